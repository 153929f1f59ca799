#pragma once

#include "look/systemcolors.h"

#include <QLatin1StringView>
#include <QList>

class QString;

// The value of a colour name. Names match exactly, letter case included;
// "Gray" and every unknown name give UsedColor.
quint32 Color2Num(const QString &ColorName);

// Every name that Color2Num knows, in the order it tries them, then "Gray".
QList<QLatin1StringView> colorNames();
