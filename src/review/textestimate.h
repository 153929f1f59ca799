#pragma once

#include <QSize>

class QString;

// How many lines a text takes in the question area at a given size, estimated
// without fonts. The checker links Qt6::Core only; the question window's own
// fit (look/textfit.h) lays the text out with real fonts, which needs the
// GUI libraries and a platform plugin.
//
// The rule errs towards "too long", so that a text the checker passes does
// show at that size. The question area is Arial. A character counts as
// 0.6 em wide, a capital as 0.75 em and a wide East Asian character as
// 1.2 em (Arial's small letters average about 0.5 em, its capitals about
// 0.67 em; the rest pays for the room that word wrap leaves at line ends and
// for fallback fonts). A line is 1.25 em high (Arial's line spacing is about
// 1.15 em). The text edit keeps a 4 px margin on every side, and points
// become pixels at 96 dpi. Measured against the window's own fit with
// Liberation Sans, the rule passes 70% to 95% of the longest text that fits.
struct TextEstimate
{
    int lines = 0;    // the text's lines, each line break starting a new one
    int capacity = 0; // the lines the area holds

    bool fits() const { return lines <= capacity; }
};

TextEstimate estimateTextBlock(const QString &text, QSize area, qreal pointSize);
