#pragma once

#include "data/itemreader.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

class QuestionSet;

// An item that no data file can give back as it stands, and why.
struct UnwritableItem
{
    enum class Reason {
        Empty,             // the reader skips empty items, so every later one would move a slot
        QuoteInQuotedItem, // a quoted item ends at its next double quote
        LeadingQuote,      // a double quote first opens a quoted item
        LineBreakMarker,   // "<BR>" as text reads back as a line break
        LoneLineEnd,       // a line break is CR LF; a lone CR or LF reads back as CR LF
        NotUnicode,        // a lone surrogate, which no encoding holds
        BeyondByteLimit,   // past the 16 MiB that the game reads of a file
        ReadsBackChanged,  // the reader would give another text; a fault of the writer's
    };

    int slot = 0;
    Reason reason = Reason::Empty;
    // The nearest text that can be written (typographic quotes for straight
    // ones, line breaks for markers), or nothing when none can be offered.
    std::optional<QString> replacement;
};

// Why `item` cannot be written in slot `slot`, or nothing when it can.
std::optional<UnwritableItem> unwritableItem(int slot, const QString &item);

// The text of a data file that reads back as the 186 items of `set`, with
// the given line end: the width, the 17 header items one a line, then one
// tile record a line. Line breaks inside items are written as "<BR>"; an
// item is quoted when it holds a comma, has blanks at either end, or is the
// first item and starts with U+FEFF (which would go with a byte-order mark)
// or with the text of CutSaveMark (which every reader refuses).
// Nothing when an item cannot be written.
std::optional<QString> questionSetText(const QuestionSet &set, ItemReader::LineEnd lineEnd);

struct WrittenSet
{
    QByteArray bytes;
    TextFormat format;          // what was written: the format asked for, or UTF-8 (see below)
    bool formatKept = true;     // false when a text did not fit the asked encoding
    QList<UnwritableItem> unwritable; // when not empty, nothing was written
    bool inPlace = false;       // only the changed items of the old file were rewritten
};

// The bytes of a data file holding `set`, in `format` where every text fits
// it and reads back unchanged, otherwise in UTF-8 with the same line end.
// The bytes are read back with the game's reader before they are returned;
// they give exactly the 186 items of `set`.
WrittenSet writeQuestionSet(const QuestionSet &set, TextFormat format);

// The bytes of `original`, a data file that holds a whole set, with only
// the items that differ from `set` written anew, each in its place: quoted
// where it now needs it, or where the author had quoted it, and all else
// (blank lines, layout, quoting, items after the 186th) byte for byte. When
// that cannot be done (the file is not whole, its text does not come back as
// its bytes, a new text does not fit its encoding), the whole set is written
// as writeQuestionSet() writes it. Either way the bytes read back as `set`.
WrittenSet writeQuestionSetOver(const QByteArray &original, const QuestionSet &set, TextFormat format);

// The format of a new file: UTF-8 without a byte-order mark, CR LF.
inline constexpr TextFormat NewFileFormat{};
