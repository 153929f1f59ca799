#pragma once

#include "data/questionset.h"

#include <QString>

// How much of one item the game shows; laying out megabytes would stall the
// window for minutes. A question or an answer past LongestShownText is more
// than a screenful at the smallest size the question window shrinks text to;
// a label or a category past LongestShownCaption is far more than a tile
// holds at its smallest caption size, or the heading's one line. The game
// shows that much, then the mark.
inline constexpr qsizetype LongestShownText = 5000;
inline constexpr qsizetype LongestShownCaption = 500;
// Ends a text that was cut short, so that the audience sees it goes on.
inline constexpr QChar CutShortMark = QChar(0x2026); // "…"

constexpr qsizetype longestShown(RecordField field)
{
    return field == RecordField::Label || field == RecordField::Category ? LongestShownCaption : LongestShownText;
}

// True when the game shows only the first part of `item`, an item of `field`.
inline bool isCutShort(const QString &item, RecordField field = RecordField::Question)
{
    return item.size() > longestShown(field);
}

// `item` as the game shows it: whole, or its first longestShown(field)
// characters (never half a character or half a line break) and the mark.
QString shownText(const QString &item, RecordField field = RecordField::Question);
