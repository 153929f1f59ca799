#pragma once

#include <QtGlobal>

// A colour value is a direct colour, laid out as 0x00BBGGRR, or a system
// colour: SystemColorFlag plus the index of one of the windowing system's
// own colours, drawn in whatever colour the system gives that index.
inline constexpr quint32 SystemColorFlag = 0x80000000u;

// The system colours the game uses, by their index.
enum class SystemColor : quint32 {
    Desktop = 1,          // the board window's background
    MenuBackground = 4,   // a used tile
    HighlightedText = 14, // a lit tile
};

constexpr quint32 systemColorValue(SystemColor color) { return SystemColorFlag | quint32(color); }

inline constexpr quint32 DesktopColor = systemColorValue(SystemColor::Desktop);
inline constexpr quint32 UsedColor = systemColorValue(SystemColor::MenuBackground); // what "Gray" gives
inline constexpr quint32 LitColor = systemColorValue(SystemColor::HighlightedText); // what "White" gives; the picker's flash
