/*
 * Turns the state of a question set into the notes the editor lists. editorNotes() first runs the
 * checker over the items and then asks, slot by slot, whether a data file can hold each one, so an
 * item may get notes of both kinds. unwritableMessage() words the second kind.
 */
#include "edit/editornotes.h"

#include "data/questionset.h"
#include "review/questioncheck.h"

namespace {

// With an empty text this gives just the pair of quotes, which is how the messages below show
// them.
QString curlyQuoted(const QString &text)
{
    return u'\u201c' + text + u'\u201d';
}

} // namespace

// The messages are fragments without a capital or full stop, as callers put a place or a prefix in
// front.
QString unwritableMessage(const UnwritableItem &item)
{
    using Reason = UnwritableItem::Reason;
    switch (item.reason) {
    case Reason::Empty:
        return QStringLiteral("empty: the game skips empty items, so every later item would move one slot back");
    case Reason::QuoteInQuotedItem:
        return QStringLiteral("a straight double quote in a text that must be written in quotes (it holds a comma "
                              "or starts or ends with a space); use typographic quotes %1")
            .arg(curlyQuoted(QString()));
    case Reason::LeadingQuote:
        return QStringLiteral("starts with a straight double quote, which the game takes as the start of a quoted "
                              "text; use typographic quotes %1")
            .arg(curlyQuoted(QString()));
    case Reason::LineBreakMarker:
        return QStringLiteral("\"<BR>\" is always a line break for the game");
    case Reason::LoneLineEnd:
        return QStringLiteral("holds a line end that is not a line break");
    case Reason::NotUnicode:
        return QStringLiteral("holds a broken character");
    case Reason::BeyondByteLimit:
        return QStringLiteral("the file would be longer than the 16 MiB the game reads");
    case Reason::ReadsBackChanged:
        return QStringLiteral("the game would read it back differently");
    }
    return QString();
}

QList<EditorNote> editorNotes(const QuestionSet &items, const QString &mediaFolder, MediaProbeCache *mediaCache)
{
    // The checker takes a plain list in which an item's index is its slot, so empty items must be
    // appended too; leaving one out would move every later warning to the wrong place.
    QList<EditorNote> notes;
    QStringList texts;
    for (int slot = 0; slot < QuestionSet::ItemCount; ++slot)
        texts.append(items[slot]);
    const CheckReport report = checkItems(texts, nullptr, mediaFolder, mediaCache);
    // These two kinds set `shifted`, by which the editor window decides whether to offer moving
    // items.
    for (const CheckWarning &warning : report.warnings)
        notes.append({EditorNote::Kind::Warning, warning.slot, warning.message,
                      warning.kind == CheckWarning::Kind::Shifted || warning.kind == CheckWarning::Kind::EmptyItem});

    for (int slot = 0; slot < QuestionSet::ItemCount; ++slot) {
        if (const std::optional<UnwritableItem> unwritable = unwritableItem(slot, items[slot]))
            notes.append({EditorNote::Kind::CannotSave, slot, unwritableMessage(*unwritable)});
    }
    return notes;
}
