#pragma once

#include <QString>

// How much of one item the game shows. A question, answer, label or category
// past this many characters is more than a screenful at the smallest size the
// question window shrinks text to, and laying out megabytes would stall the
// window for minutes: the game shows this much, then the mark.
inline constexpr qsizetype LongestShownText = 10000;
// Ends a text that was cut short, so that the audience sees it goes on.
inline constexpr QChar CutShortMark = QChar(0x2026); // "…"

// True when the game shows only the first part of `item`.
inline bool isCutShort(const QString &item)
{
    return item.size() > LongestShownText;
}

// `item` as the game shows it: whole, or its first LongestShownText
// characters (never half a character or half a line break) and the mark.
QString shownText(const QString &item);
