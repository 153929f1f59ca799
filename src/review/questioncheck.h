#pragma once

#include "data/mediatags.h"
#include "look/metrics.h"

#include <QByteArray>
#include <QLatin1StringView>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

class MediaProbeCache;
struct ReadTrace;

// One thing in a question set that a presenter can put right.
struct CheckWarning
{
    // A new kind also needs its row in WarningKinds below.
    enum class Kind {
        UnknownColor,      // a colour slot that names no colour
        Shifted,            // colour names one or more slots from their place
        LineBreakLookalike, // "< BR>" and the like, shown as typed
        TooLong,            // more than the question area holds at the floor
        IgnoredItems,       // items after the 186th
        EmptyItem,          // nothing between two separators, which takes no slot
        UnclosedQuote,      // a double quote that swallows the rest of the file
        DroppedText,        // text after a closing quote, which the game drops
        BinaryFile,         // not text at all
        Utf16WithoutMark,   // UTF-16 that the game reads as UTF-8 or Windows-1252
        OtherSeparator,     // items separated by semicolons or tabs
        NotQuestionSet,     // text of some other kind: no colour name anywhere
        CutShort,           // longer than the game shows
        CaptionShrunk,      // a heading or label the board draws smaller to fit its tile
        CaptionElided,      // one that does not fit even at the floor, and is cut
        MixedCategories,    // rows of one column with different categories
        BrokenCharacter,    // U+FFFD, for bytes that were no character of the file's encoding
        MediaMissing,       // a picture or sound with no such file in the set's folder
        MediaOutsideSet,    // one whose path leads out of the set's folder, which is not followed
        MediaUnreadable,    // one that cannot be read, or is no picture or sound the game plays
        MediaTooLarge,      // one past the bounds on bytes or pixels
    };

    Kind kind = Kind::UnknownColor;
    int line = 0; // of the file, from 1; 0 when the items came from no file
    // The slot the item was meant for, -1 when no one item is meant. Column,
    // row and field name that place: where the presenter wrote the item,
    // allowing for any shift before it.
    int slot = -1;
    int column = 0; // 1..7; 0 outside the tile records
    int row = 0;    // 1..4; 0 outside the tile records
    QString field;  // "width", "header", "spare", "category", "colour", "label", "question", "answer"
    QString message;
    QString suggestion; // the colour name meant, when one is likely
};

struct WarningKindInfo
{
    CheckWarning::Kind kind;
    QLatin1StringView name; // as --json gives it
};

// Every kind of warning, in the order of the enum.
inline constexpr std::array WarningKinds = {
    WarningKindInfo{CheckWarning::Kind::UnknownColor, QLatin1StringView("unknown-colour")},
    WarningKindInfo{CheckWarning::Kind::Shifted, QLatin1StringView("shifted")},
    WarningKindInfo{CheckWarning::Kind::LineBreakLookalike, QLatin1StringView("line-break-lookalike")},
    WarningKindInfo{CheckWarning::Kind::TooLong, QLatin1StringView("too-long")},
    WarningKindInfo{CheckWarning::Kind::IgnoredItems, QLatin1StringView("ignored-items")},
    WarningKindInfo{CheckWarning::Kind::EmptyItem, QLatin1StringView("empty-item")},
    WarningKindInfo{CheckWarning::Kind::UnclosedQuote, QLatin1StringView("unclosed-quote")},
    WarningKindInfo{CheckWarning::Kind::DroppedText, QLatin1StringView("dropped-text")},
    WarningKindInfo{CheckWarning::Kind::BinaryFile, QLatin1StringView("binary-file")},
    WarningKindInfo{CheckWarning::Kind::Utf16WithoutMark, QLatin1StringView("utf16-without-mark")},
    WarningKindInfo{CheckWarning::Kind::OtherSeparator, QLatin1StringView("other-separator")},
    WarningKindInfo{CheckWarning::Kind::NotQuestionSet, QLatin1StringView("not-a-question-set")},
    WarningKindInfo{CheckWarning::Kind::CutShort, QLatin1StringView("cut-short")},
    WarningKindInfo{CheckWarning::Kind::CaptionShrunk, QLatin1StringView("caption-shrunk")},
    WarningKindInfo{CheckWarning::Kind::CaptionElided, QLatin1StringView("caption-elided")},
    WarningKindInfo{CheckWarning::Kind::MixedCategories, QLatin1StringView("mixed-categories")},
    WarningKindInfo{CheckWarning::Kind::BrokenCharacter, QLatin1StringView("broken-character")},
    WarningKindInfo{CheckWarning::Kind::MediaMissing, QLatin1StringView("media-missing")},
    WarningKindInfo{CheckWarning::Kind::MediaOutsideSet, QLatin1StringView("media-outside-set")},
    WarningKindInfo{CheckWarning::Kind::MediaUnreadable, QLatin1StringView("media-unreadable")},
    WarningKindInfo{CheckWarning::Kind::MediaTooLarge, QLatin1StringView("media-too-large")},
};

QLatin1StringView warningKindName(CheckWarning::Kind kind);

// A picture or a sound that a question or an answer names, and what its file is.
struct MediaUse
{
    int slot = -1; // the slot meant, as a warning's
    int column = 0;
    int row = 0;
    QString field; // "question" or "answer"
    MediaTag::Kind kind = MediaTag::Kind::Picture;
    QString path;       // as written
    bool found = false; // the path led to a file in the set's folder, usable or not
    bool usable = false; // found, and within what the game reads and shows
    QSize size;          // a picture's pixels, when known
    std::optional<qint64> durationMs; // a sound's length, when known
};

// What the game makes of one data file, and why.
struct CheckReport
{
    enum class Verdict { Accepted, Rejected, Unreadable };

    QString path; // for showing: bytes that are not UTF-8 as "\xNN"
    Verdict verdict = Verdict::Unreadable;
    QString reason; // why it was rejected or could not be read
    int count = 0;  // non-empty items stored, at most 186
    QStringList items; // the items read, in slot order, line breaks as CR LF
    QList<int> lines;  // the line on which each of them began; empty for items from no file
    int ignoredItems = 0;

    QString widthText;                   // slot 0 as written
    std::optional<qint16> width;         // as the game reads it
    std::optional<BoardMetrics> metrics; // nothing when the width is unusable
    QString widthProblem;                // why it is unusable

    // Where items sit away from their place: from stored slot `from` on, each
    // item is `offset` slots after the slot it was meant for.
    struct Shift
    {
        int from = 0;
        int offset = 0;
    };
    QList<Shift> shifts;

    QList<CheckWarning> warnings; // in the order of the file's lines

    // Where the set's pictures and sounds are looked for: the file's folder;
    // empty for items of a set never saved, whose media cannot be found.
    QString mediaFolder;
    QList<MediaUse> media; // in slot order, then as written
};

// Captions are measured with the board's own fitting and fonts, which needs a
// QGuiApplication; a program with only a QCoreApplication gets no caption
// warnings. Everything else needs Qt Core only.
//
// Reads the file with the game's own reader and judges it by the game's rules.
// The native path is opened byte for byte, whatever its encoding.
CheckReport checkFile(const QByteArray &nativePath);
CheckReport checkQuestionSet(const QString &path);

// Judges items already in memory, as an editor holds them: `items` in slot
// order (an accepted set has 186), line breaks as CR LF. A trace from the
// reader adds lines and what only the file shows (empty items, quotes, its
// bytes); without one, warnings have line 0. Pictures and sounds are looked
// for in `mediaFolder`; a cache keeps them from being decoded at every call.
CheckReport checkItems(const QStringList &items, const ReadTrace *trace = nullptr, const QString &mediaFolder = {},
                       MediaProbeCache *mediaCache = nullptr);

// What a file's first bytes say it is, when that is not text the game reads
// as meant (a binary file, UTF-16 without a byte-order mark): the checker's
// warning on the whole file, on line 1, or nothing.
std::optional<CheckWarning> fileKindWarning(const ReadTrace &trace);

// The colour name a misspelt one most likely meant, or nothing; never
// "Gray", which means a used tile.
std::optional<QString> nearestColorName(const QString &text);

// Where a slot lies: its field, and its tile when it belongs to one.
struct SlotPlace
{
    QString field;
    int column = 0;
    int row = 0;
};
SlotPlace slotPlace(int slot);
// The same in words: "width", "header item 5", "column 3, row 2, label";
// nothing for no slot (below 0).
QString placeName(int slot);
