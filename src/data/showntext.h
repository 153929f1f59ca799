#pragma once

#include "data/questionset.h"

#include <QString>
#include <QStringView>

// How much of one item the game shows; laying out megabytes would stall the
// window for minutes. A question or an answer past LongestShownText is more
// than a screenful at the smallest size the question window shrinks text to;
// a label or a category past LongestShownCaption is far more than a tile
// holds at its smallest caption size, or the heading's one line. The game
// shows that much, then the mark.
inline constexpr qsizetype LongestShownText = 5000;
inline constexpr qsizetype LongestShownCaption = 500;
// Emoji and other pictures, and changes of direction, cost far more to lay
// out than letters: a colour-emoji glyph is a picture decoded again for each
// measurement, and each change of direction starts a run of its own. A text
// shows at most this many of them: a caption's bound keeps a board of 35 such
// captions within half a second of work (about 30 ms for each one allowed),
// and a question and its answer together stay within it too.
inline constexpr int MostCostlyShownText = 150;
inline constexpr int MostCostlyShownCaption = 8;
// Ends a text that was cut short, so that the audience sees it goes on.
inline constexpr QChar CutShortMark = QChar(0x2026); // "…"

constexpr qsizetype longestShown(RecordField field)
{
    return field == RecordField::Label || field == RecordField::Category ? LongestShownCaption : LongestShownText;
}

constexpr int mostCostlyShown(RecordField field)
{
    return field == RecordField::Label || field == RecordField::Category ? MostCostlyShownCaption
                                                                         : MostCostlyShownText;
}

// A grapheme cluster (what a reader takes for one character) that is drawn
// as a picture or changes the direction of the text: one beyond the Basic
// Multilingual Plane, one with an emoji selector, keycap or joiner, a symbol
// that the emoji font draws, or a direction control.
bool isCostlyCluster(QStringView cluster);

// A character that changes the direction of the text around it.
bool isDirectionControl(char16_t c);

// Where the shown part of `item` ends: whole, or cut at a cluster boundary
// (never inside a character, a line break or an emoji sequence) after
// longestShown(field) characters or mostCostlyShown(field) costly clusters.
qsizetype shownLength(QStringView item, RecordField field = RecordField::Question);

// True when the game shows only the first part of `item`, an item of `field`.
inline bool isCutShort(QStringView item, RecordField field = RecordField::Question)
{
    return shownLength(item, field) < item.size();
}

// `item` as the game shows it: whole, or its first shownLength() characters
// and the mark.
QString shownText(const QString &item, RecordField field = RecordField::Question);

// The question and, after a blank line, its answer: the question window's
// text once the answer shows, and what its size is chosen for. Both as they
// are shown (shownText).
QString questionWithAnswer(const QString &question, const QString &answer);

// The heading of tile (column, row), row 1..4, over its question: "category
// -- label", each as it is shown.
QString tileHeading(const QuestionSet &items, int column, int row);
