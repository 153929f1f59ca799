#pragma once

#include <QLatin1StringView>
#include <QList>
#include <QtGlobal>

class QString;

// Colour values: direct colours as 0x00BBGGRR, system colours as 0x80000000
// plus the system's index.
inline constexpr quint32 DesktopColor = 0x80000001u;
inline constexpr quint32 UsedColor = 0x80000004u; // what "Gray" gives; a used tile
inline constexpr quint32 LitColor = 0x8000000Eu;  // what "White" gives; the picker's flash

// The value of a colour name. Names match exactly, letter case included;
// "Gray" and every unknown name give UsedColor.
quint32 Color2Num(const QString &ColorName);

// Every name that Color2Num knows, in the order it tries them, then "Gray".
QList<QLatin1StringView> colorNames();
