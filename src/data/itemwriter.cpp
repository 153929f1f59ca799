/*
 * Turns a question set into the bytes of a data file and reads those bytes back before handing
 * them out. Each item is first tested for whether it can be written at all; one failure leaves the
 * result without bytes and lists the items at fault. The set is then written whole, falling back
 * to UTF-8 when the asked encoding would change a text, or spliced into an existing file so that
 * unedited stretches keep their bytes. Slot numbers tie the steps together: the n-th non-empty
 * item in the file is slot n, counted from 0, so a lost or added item would move those after it.
 */
#include "data/itemwriter.h"

#include "data/questionset.h"
#include "data/savefile.h"
#include "data/select.h"

#include <QBuffer>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>

namespace {

const QLatin1String LineBreak("\r\n");
const QLatin1String Marker("<BR>");

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

// Steps over a CR LF pair as one unit, so a CR with no LF after it, or an LF with no CR before it,
// is what gets reported.
bool hasLoneLineEnd(QStringView item)
{
    for (qsizetype i = 0; i < item.size(); ++i) {
        if (item[i] == u'\r' && i + 1 < item.size() && item[i + 1] == u'\n')
            ++i;
        else if (item[i] == u'\r' || item[i] == u'\n')
            return true;
    }
    return false;
}

// The item as written, before quoting: line breaks as markers.
QString markedText(const QString &item)
{
    QString text = item;
    text.replace(LineBreak, Marker);
    return text;
}

// Expects the text as markedText() gives it: a line break is a marker by then and no ground for
// quoting.
bool needsQuotes(int slot, QStringView text)
{
    if (text.isEmpty())
        return false;
    // First in the file, U+FEFF would go with a byte-order mark, and the
    // bytes of a cut save's mark would have every reader refuse the file.
    const QLatin1StringView mark(CutSaveMark.data(), CutSaveMark.size());
    // Written bare, a comma would split the item and outer blanks would be trimmed: "a, b" would
    // come back as "a" and "b" and move the later slots by one.
    return text.contains(u',') || isBlank(text.front()) || isBlank(text.back())
           || (slot == 0 && (text.front() == QChar(0xfeff) || text.startsWith(mark)));
}

// Judges each quote by the character before it, in the text as changed so far. In say "hi" the
// quote at index 4 follows a space and opens, the one at 7 follows a letter and closes.
QString typographicQuotes(const QString &item)
{
    QString text = item;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'"')
            continue;
        // Opening after a space or an opening mark, closing after anything else.
        const bool opening = i == 0 || text[i - 1].isSpace()
                             || QStringView(u"([{\u2018\u201c-\u2013\u2014").contains(text[i - 1]);
        text[i] = opening ? QChar(0x201c) : QChar(0x201d);
    }
    return text;
}

// A high surrogate with a low one after it is stepped over as a pair; a half on its own becomes
// U+FFFD, which is valid UTF-16.
void replaceLoneSurrogates(QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate())
            text[i] = QChar::ReplacementCharacter;
    }
}

// The order matters: the empty test comes first because text.front() needs a character, and the
// marker test must see the item before markedText() puts in markers of its own. A quote inside a
// bare item is no obstacle: a"b passes, while a"b,c needs quotes for its comma and would end at
// the inner one.
std::optional<UnwritableItem::Reason> reasonFor(int slot, const QString &item)
{
    using Reason = UnwritableItem::Reason;
    if (item.isEmpty())
        return Reason::Empty;
    if (!QStringView(item).isValidUtf16())
        return Reason::NotUnicode;
    if (item.contains(Marker, Qt::CaseInsensitive))
        return Reason::LineBreakMarker;
    if (hasLoneLineEnd(item))
        return Reason::LoneLineEnd;
    const QString text = markedText(item);
    // The reader skips leading blanks before it looks for a quote.
    if (needsQuotes(slot, text) && text.contains(u'"'))
        return Reason::QuoteInQuotedItem;
    if (text.front() == u'"')
        return Reason::LeadingQuote;
    return std::nullopt;
}

// Counts on reasonFor() having passed the item, since a double quote inside a quoted text would
// end it early.
QString quoted(int slot, const QString &item)
{
    const QString text = markedText(item);
    return needsQuotes(slot, text) ? u'"' + text + u'"' : text;
}

QLatin1String lineEndText(ItemReader::LineEnd lineEnd)
{
    switch (lineEnd) {
    case ItemReader::LineEnd::Lf:
        return QLatin1String("\n");
    case ItemReader::LineEnd::Cr:
        return QLatin1String("\r");
    case ItemReader::LineEnd::CrLf:
        break;
    }
    return LineBreak;
}

// The byteOrderMark flag counts for UTF-8 alone; the UTF-16 and UTF-32 encoders write a mark
// whatever it says. Windows-1252 gives nothing when a character has no byte there.
std::optional<QByteArray> encoded(const QString &text, const TextFormat &format)
{
    using Encoding = ItemReader::Encoding;
    switch (format.encoding) {
    case Encoding::Utf8:
        return (format.byteOrderMark ? QByteArray("\xef\xbb\xbf") : QByteArray()) + text.toUtf8();
    case Encoding::Utf16LE:
        return QByteArray(QStringEncoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom).encode(text));
    case Encoding::Utf16BE:
        return QByteArray(QStringEncoder(QStringConverter::Utf16BE, QStringConverter::Flag::WriteBom).encode(text));
    case Encoding::Utf32LE:
        return QByteArray(QStringEncoder(QStringConverter::Utf32LE, QStringConverter::Flag::WriteBom).encode(text));
    case Encoding::Utf32BE:
        return QByteArray(QStringEncoder(QStringConverter::Utf32BE, QStringConverter::Flag::WriteBom).encode(text));
    case Encoding::Windows1252:
        return toWindows1252(text);
    }
    return std::nullopt;
}

bool isAscii(const QByteArray &bytes)
{
    return std::all_of(bytes.cbegin(), bytes.cend(), [](char byte) { return static_cast<unsigned char>(byte) < 0x80; });
}

// The first slot that `bytes` do not give back as `set` holds it, or -1;
// slot 0 too when the reader would take the bytes for another encoding than
// `encoding`, in which the next save would see other texts.
int firstSlotReadBackChanged(const QByteArray &bytes, const QuestionSet &set, ItemReader::Encoding encoding)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QuestionSet readBack;
    ReadTrace trace;
    readQuestionSet(&buffer, readBack, &trace);
    for (int slot = 0; slot < QuestionSet::ItemCount; ++slot) {
        if (readBack[slot] != set[slot])
            return slot;
    }
    // ASCII bytes read alike in UTF-8 and Windows-1252, so a plain ASCII set asked for in
    // Windows-1252 passes although the reader reports UTF-8.
    return trace.format.encoding == encoding || isAscii(bytes) ? -1 : 0;
}

// An item as the file holds it: where it lies in the decoded text.
struct ItemSpan
{
    qint64 start = 0;
    qint64 end = 0;
    bool quoted = false;
    bool droppedText = false; // text follows its closing quote
    QString item;
};

// When readSpans() stops at a cut item, the format still has its defaults, so test whole before
// using the rest.
struct ReadSpans
{
    QList<ItemSpan> spans; // one per stored slot
    TextFormat format;
    bool whole = false; // 186 items, nothing cut off or failed
};

ReadSpans readSpans(const QByteArray &bytes)
{
    ReadSpans read;
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    ItemReader reader(&buffer);
    while (read.spans.size() < QuestionSet::ItemCount && !reader.atEnd()) {
        QString item = reader.readItem();
        if (reader.itemCut())
            return read;
        // An empty item takes no slot and gets no span, so blank lines stay in the text between
        // spans, which is copied as it is.
        if (item.isEmpty())
            continue;
        // The set holds line breaks as CR LF, so markers must be turned into them before the two
        // are compared.
        replaceLineBreakMarkers(item);
        read.spans.append({reader.itemStart(), reader.itemEnd(), reader.itemQuoted(),
                           !reader.itemDroppedText().isEmpty(), std::move(item)});
    }
    read.format.encoding = reader.encoding();
    read.format.byteOrderMark = reader.byteOrderMark();
    read.whole = read.spans.size() == QuestionSet::ItemCount && !reader.readFailed();
    return read;
}

// The whole text the reader decodes from `bytes`, after any byte-order mark.
std::optional<QString> decodedText(const QByteArray &bytes, const TextFormat &format)
{
    using Encoding = ItemReader::Encoding;
    // The mark is 3 bytes long in UTF-8, 2 in UTF-16 and 4 in UTF-32. Span offsets count from
    // behind it, so it is cut off before decoding.
    const auto body = [&](qsizetype mark) { return bytes.mid(format.byteOrderMark ? mark : 0); };
    switch (format.encoding) {
    case Encoding::Utf8:
        return QStringDecoder(QStringConverter::Utf8).decode(body(3));
    case Encoding::Utf16LE:
        return QStringDecoder(QStringConverter::Utf16LE).decode(body(2));
    case Encoding::Utf16BE:
        return QStringDecoder(QStringConverter::Utf16BE).decode(body(2));
    case Encoding::Utf32LE:
        return QStringDecoder(QStringConverter::Utf32LE).decode(body(4));
    case Encoding::Utf32BE:
        return QStringDecoder(QStringConverter::Utf32BE).decode(body(4));
    case Encoding::Windows1252:
        return fromWindows1252(bytes);
    }
    return std::nullopt;
}

// The item as written in place of one that `span` held.
QString writtenInPlace(int slot, const QString &item, const ItemSpan &span)
{
    // If the file has "a" note and a becomes b, the result is "b" note; bare, it would read as b
    // note. A new text that holds a double quote cannot keep the quotes; should it then join the
    // dropped text, the read-back in rewrittenInPlace() refuses the result.
    const QString text = markedText(item);
    // A text after the closing quote would join a bare item.
    const bool keepQuotes = (span.quoted || span.droppedText) && !text.contains(u'"');
    return needsQuotes(slot, text) || keepQuotes ? u'"' + text + u'"' : text;
}

// Gives nothing when the old file cannot be kept, and the caller then writes the set whole. The
// format is changed on the way: it takes the mark of the file, and keeps it even if a later step
// fails.
std::optional<QByteArray> rewrittenInPlace(const QByteArray &original, const QuestionSet &set, TextFormat &format)
{
    const ReadSpans read = readSpans(original);
    if (!read.whole || read.format.encoding != format.encoding)
        return std::nullopt;
    format.byteOrderMark = read.format.byteOrderMark;
    // Nothing edited: the file as it is, even where its bytes would not come
    // back from its decoded text (a broken sequence).
    const bool edited = std::any_of(read.spans.cbegin(), read.spans.cend(), [&, slot = 0](const ItemSpan &span) mutable {
        // The counter runs along with the spans; read.whole has made sure that there is one for
        // each slot.
        return span.item != set[slot++];
    });
    if (!edited)
        return original;
    const std::optional<QString> text = decodedText(original, read.format);
    // Bytes the decoding does not keep (a broken sequence) would change too.
    if (!text || encoded(*text, read.format) != original)
        return std::nullopt;

    QString written;
    // Offset up to which the old text is dealt with. If b, at 2 to 3 in a,b,c, becomes x, the loop
    // copies "a,", adds x and sets this to 3; the tail ",c" follows after the loop.
    qint64 done = 0;
    for (int slot = 0; slot < QuestionSet::ItemCount; ++slot) {
        const ItemSpan &span = read.spans.at(slot);
        if (span.item == set[slot])
            continue;
        written += QStringView(*text).mid(done, span.start - done);
        written += writtenInPlace(slot, set[slot], span);
        done = span.end;
    }
    written += QStringView(*text).mid(done);
    std::optional<QByteArray> bytes = encoded(written, read.format);
    // In a file without a mark, edited characters can change which encoding the reader settles on,
    // so the new bytes are tested as a whole file.
    if (!bytes || firstSlotReadBackChanged(*bytes, set, read.format.encoding) >= 0)
        return std::nullopt;
    return bytes;
}

} // namespace

// Repairs a copy, puts it through reasonFor() again and offers it if it passes. "Yes", he said
// would need quoting for its comma, so it is offered with typographic quotes; an empty item stays
// empty and gets no offer.
std::optional<UnwritableItem> unwritableItem(int slot, const QString &item)
{
    const std::optional<UnwritableItem::Reason> reason = reasonFor(slot, item);
    if (!reason)
        return std::nullopt;

    UnwritableItem unwritable{slot, *reason, std::nullopt};
    QString fixed = withLineBreaks(item);
    replaceLoneSurrogates(fixed);
    const QString text = markedText(fixed);
    // The same two quote tests as in reasonFor(), so straight quotes that can be written as they
    // are stay straight.
    if (!fixed.isEmpty() && ((needsQuotes(slot, text) && text.contains(u'"')) || text.front() == u'"'))
        fixed = typographicQuotes(fixed);
    if (!reasonFor(slot, fixed))
        unwritable.replacement = fixed;
    return unwritable;
}

std::optional<QString> questionSetText(const QuestionSet &set, ItemReader::LineEnd lineEnd)
{
    const QLatin1String end = lineEndText(lineEnd);
    QString text;
    for (int slot = 0; slot < QuestionSet::ItemCount; ++slot) {
        if (reasonFor(slot, set[slot]))
            return std::nullopt;
        text += quoted(slot, set[slot]);
        // A comma follows a record's field while more of the record is to come; its Answer, and a
        // slot outside the records, ends the line.
        const bool recordGoesOn = isRecordSlot(slot) && fieldOfSlot(slot) != RecordField::Answer;
        text += recordGoesOn ? QLatin1String(",") : end;
    }
    return text;
}

namespace {

// Goes on past the first fault, so the caller gets the whole list, in slot order.
QList<UnwritableItem> unwritableItems(const QuestionSet &set)
{
    QList<UnwritableItem> unwritable;
    for (int slot = 0; slot < QuestionSet::ItemCount; ++slot) {
        if (std::optional<UnwritableItem> item = unwritableItem(slot, set[slot]))
            unwritable.append(std::move(*item));
    }
    return unwritable;
}

} // namespace

WrittenSet writeQuestionSet(const QuestionSet &set, TextFormat format)
{
    WrittenSet written;
    written.unwritable = unwritableItems(set);
    if (!written.unwritable.isEmpty())
        return written;

    // UTF-16 and UTF-32 always have their mark; Windows-1252 never has one.
    if (format.encoding != ItemReader::Encoding::Utf8)
        format.byteOrderMark = format.encoding != ItemReader::Encoding::Windows1252;
    // There is a value here: questionSetText() refuses items by the same reasonFor() that has just
    // found no fault.
    const QString text = *questionSetText(set, format.lineEnd);
    written.format = format;
    std::optional<QByteArray> bytes = encoded(text, format);
    // A result of -1 means that the slots all came back. When the encoding cannot hold the text
    // there are no bytes to test, and 0 leads to the UTF-8 attempt just as a changed slot does.
    int changed = bytes ? firstSlotReadBackChanged(*bytes, set, format.encoding) : 0;
    if (changed >= 0) {
        written.format = TextFormat{ItemReader::Encoding::Utf8, false, format.lineEnd};
        written.formatKept = false;
        bytes = encoded(text, written.format);
        changed = firstSlotReadBackChanged(*bytes, set, written.format.encoding);
    }
    if (changed >= 0) {
        // The reader stops at the byte limit, so the slots beyond it cannot come back and show up
        // as changed.
        const bool tooLong = bytes->size() > ItemReader::DefaultByteLimit;
        written.unwritable.append({changed,
                                   tooLong ? UnwritableItem::Reason::BeyondByteLimit
                                           : UnwritableItem::Reason::ReadsBackChanged,
                                   std::nullopt});
        return written;
    }
    written.bytes = std::move(*bytes);
    return written;
}

WrittenSet writeQuestionSetOver(const QByteArray &original, const QuestionSet &set, TextFormat format)
{
    WrittenSet written;
    written.unwritable = unwritableItems(set);
    if (!written.unwritable.isEmpty())
        return written;
    // The format goes in by reference: on success it carries the file's own mark, and otherwise
    // writeQuestionSet() goes on with whatever it holds by then.
    if (std::optional<QByteArray> bytes = rewrittenInPlace(original, set, format)) {
        written.bytes = std::move(*bytes);
        written.format = format;
        written.inPlace = true;
        return written;
    }
    return writeQuestionSet(set, format);
}
