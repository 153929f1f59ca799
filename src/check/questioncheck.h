#pragma once

#include "board/metrics.h"

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

// One thing in a question set that a presenter can put right.
struct CheckWarning
{
    enum class Kind {
        UnknownColor,      // a colour slot that names no colour
        Shifted,            // colour names one or more slots from their place
        LineBreakLookalike, // "< BR>" and the like, shown as typed
        TooLong,            // more than the question area holds at the floor
        IgnoredItems,       // items after the 186th
        CutShort,           // longer than the game shows
    };

    Kind kind = Kind::UnknownColor;
    int line = 0;   // of the file, from 1
    // The slot of the item, -1 when no one item is meant. Column, row and
    // field name its place: for a line-break lookalike the place it was
    // meant for, allowing for a shift.
    int slot = -1;
    int column = 0; // 1..7; 0 outside the tile records
    int row = 0;    // 1..4; 0 outside the tile records
    QString field;  // "width", "header", "spare", "category", "colour", "label", "question", "answer"
    QString message;
    QString suggestion; // the colour name meant, when one is likely
};

// What the game makes of one data file, and why.
struct CheckReport
{
    enum class Verdict { Accepted, Rejected, Unreadable };

    QString path;
    Verdict verdict = Verdict::Unreadable;
    QString reason; // why it was rejected or could not be read
    int count = 0;  // non-empty items stored, at most 186
    QStringList items; // the items read, in slot order, line breaks as CR LF
    QList<int> lines;  // the line on which each of them began
    int ignoredItems = 0;

    QString widthText;                   // slot 0 as written
    std::optional<qint16> width;         // as the game reads it
    std::optional<BoardMetrics> metrics; // nothing when the width is unusable
    QString widthProblem;                // why it is unusable

    QList<CheckWarning> warnings; // in the order of the file's lines
};

// Reads the file with the game's own reader and judges it by the game's rules.
CheckReport checkQuestionSet(const QString &path);

// The colour name a misspelt one most likely meant, or nothing.
std::optional<QString> nearestColorName(const QString &text);

// Where a slot lies: its field, and its tile when it belongs to one.
struct SlotPlace
{
    QString field;
    int column = 0;
    int row = 0;
};
SlotPlace slotPlace(int slot);
