/*
 * Looks colour names up in one fixed table, and lists the names in that table's order with the
 * used-tile name added last.
 */
#include "look/colornames.h"

#include <QString>

#include <array>

namespace {

struct NamedColor
{
    QLatin1StringView name;
    // Red is in the low byte and blue in the third: 0x80C0FF is red 255, green 192, blue 128.
    quint32 value;
};

// "Maroon" is red 128, blue 128: a purple, and data files rely on it.
constexpr std::array<NamedColor, 9> Colors = {{
    {QLatin1StringView("Green"), 0x008000},
    {QLatin1StringView("Yellow"), 0x00FFFF},
    {QLatin1StringView("Purple"), 0xC000C0},
    {QLatin1StringView("Blue"), 0xFF0000},
    {QLatin1StringView("Orange"), 0x80C0FF},
    {QLatin1StringView("Red"), 0x0000FF},
    {QLatin1StringView("Maroon"), 0x800080},
    {QLatin1StringView("DkRed"), 0x004080},
    {QLatin1StringView("White"), LitColor},
}};

} // namespace

quint32 Color2Num(const QString &ColorName)
{
    for (const NamedColor &color : Colors) {
        if (ColorName == color.name)
            return color.value;
    }
    // UsedColorName has no row of its own; it gets its value here, like an unknown name.
    return UsedColor;
}

QList<QLatin1StringView> colorNames()
{
    QList<QLatin1StringView> names;
    for (const NamedColor &color : Colors)
        names.append(color.name);
    names.append(UsedColorName);
    return names;
}
