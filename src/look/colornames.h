#pragma once

#include "look/systemcolors.h"

#include <QLatin1StringView>
#include <QList>

class QString;

// The name that marks a tile used: opening a tile writes it into the tile's
// colour slot, and a file may give it to start a tile as used.
inline constexpr QLatin1StringView UsedColorName("Gray");

// The value of a colour name. Names match exactly, letter case included;
// UsedColorName and every unknown name give UsedColor.
quint32 Color2Num(const QString &ColorName);

// Every name that Color2Num knows, in the order it tries them, then UsedColorName.
QList<QLatin1StringView> colorNames();
