// libFuzzer target for reading and writing question sets back and forth.
//
// Each input is tried three ways:
//  - as the bytes of a data file: a set the reader accepts, written again in
//    its own format, reads back as the same set, and writes again as the
//    same bytes;
//  - as a list of item texts, written out in the data-file syntax in one of
//    four encodings, which must read back as the same items;
//  - through the editor's writer: the item texts, cut short, repeated to
//    fill a set and mended where the writer refuses them, do the same as the
//    first.
// Any broken rule aborts, which libFuzzer reports as a crash.

#include "data/itemreader.h"
#include "data/itemwriter.h"
#include "data/questionset.h"
#include "data/select.h"
#include "fuzzrules.h"

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QStringList>

namespace {

QuestionSet readBack(const QByteArray &bytes, ReadTrace &trace)
{
    QuestionSet set;
    require(readFromMemory(bytes, set, &trace).accepted(), "a written set is accepted");
    return set;
}

// Written in `format`, the set reads back as it is, in the format the
// writer says, and writes again as the same bytes.
void writeAndReadBack(const QuestionSet &set, const TextFormat &format)
{
    const WrittenSet written = writeQuestionSet(set, format);
    require(written.unwritable.isEmpty(), "a set of writable items is written");
    require(written.formatKept || written.format.encoding == ItemReader::Encoding::Utf8,
            "the format asked for is kept, or else UTF-8 used");
    ReadTrace trace;
    const QuestionSet back = readBack(written.bytes, trace);
    require(sameItems(back, set), "a written set reads back as it was");
    // All-ASCII Windows-1252 reads back as UTF-8, which writes the same bytes too.
    require(writeQuestionSet(back, trace.format).bytes == written.bytes,
            "writing what was read back gives the same bytes");
}

// A set the reader accepts writes and reads back as itself.
void rereadAcceptedSet(const QByteArray &bytes)
{
    QuestionSet set;
    ReadTrace trace;
    if (readFromMemory(bytes, set, &trace).accepted())
        writeAndReadBack(set, trace.format);
}

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

// Writes `items` in the data-file syntax: bare where the text allows it,
// quoted where it holds a separator or blanks at its ends. A quoted text
// cannot hold a double quote, so those are dropped from such texts.
QString writeItems(QStringList &items, quint8 style)
{
    static const char *const separators[] = {",", "\n", "\r\n", "\r", ",\r\n\r\n", "\n,\n"};
    QString text;
    for (qsizetype i = 0; i < items.size(); ++i) {
        QString &item = items[i];
        const bool blankEnds = !item.isEmpty() && (isBlank(item.front()) || isBlank(item.back()));
        const bool needsQuotes = item.contains(u',') || item.contains(u'\r') || item.contains(u'\n')
                                 || item.startsWith(u'"') || blankEnds;
        if (needsQuotes) {
            item.remove(u'"');
            text += u'"' + item + u'"';
        } else {
            text += item;
        }
        text += QLatin1String(separators[(style + i) % std::size(separators)]);
    }
    return text;
}

QByteArray encode(const QString &text, int encoding)
{
    switch (encoding) {
    case 0:
        return text.toUtf8();
    case 1:
        return QByteArray("\xef\xbb\xbf") + text.toUtf8();
    case 2:
        return QStringEncoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom).encode(text);
    default:
        return QStringEncoder(QStringConverter::Utf16BE, QStringConverter::Flag::WriteBom).encode(text);
    }
}

// The bytes as item texts, one byte 0x1F between texts: written out and read
// back through Select, they must come back as they were.
void roundTrip(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return;
    const auto style = quint8(bytes[0]);
    // Decoded keeping a leading U+FEFF, which fromUtf8 would drop.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    QStringList items = QString(decoder.decode(bytes.mid(1))).split(u'\x1f');
    const int encoding = (style >> 4) & 3;
    const QString text = writeItems(items, style);
    const QByteArray file = encode(text, encoding);
    // A UTF-16LE text that starts with U+0000 begins FF FE 00 00, the UTF-32LE
    // mark, and is rightly read as UTF-32: no other reading is possible.
    if (file.startsWith(QByteArray("\xff\xfe\x00\x00", 4)))
        return;

    // Line ends inside quotes come back as CR LF, <BR> markers as line breaks.
    QStringList expected;
    for (const QString &item : std::as_const(items)) {
        if (!item.isEmpty())
            expected << withLineBreaks(item);
    }
    // A byte-order mark goes, and so does one U+FEFF right after it (a mark
    // doubled by joining files). A UTF-8 text that starts with U+FEFF cannot
    // be told from one that has a mark.
    qsizetype dropped = 0;
    while (dropped < text.size() && text.at(dropped) == QChar(0xfeff) && dropped < (encoding == 0 ? 2 : 1))
        ++dropped;
    if (dropped > 0) {
        // What is left then starts the item: a quote or a blank there would
        // make it another item than the one written.
        const QChar next = dropped < text.size() ? text.at(dropped) : QChar();
        if (next == u'"' || isBlank(next))
            return;
        expected.front().remove(0, dropped);
        if (expected.front().isEmpty())
            expected.removeFirst();
    }
    expected = expected.mid(0, QuestionSet::ItemCount);

    QuestionSet set;
    const ReadResult result = readFromMemory(file, set);
    require(result.count == expected.size(), "as many items come back as were written");
    for (qsizetype i = 0; i < expected.size(); ++i)
        require(set[int(i)] == expected.at(i), "every item comes back as written");
}

// The item texts, repeated to fill a set, through the editor's writer: each
// one refused is refused with its slot and has a mended text that writes.
void writeTexts(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return;
    const auto style = quint8(bytes[0]);
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    const QStringList texts = QString(decoder.decode(bytes.mid(1))).split(u'\x1f');
    QuestionSet set;
    for (int slot = 0; slot < QuestionSet::ItemCount; ++slot) {
        // Short pieces: a whole input in each of 186 slots would make every run
        // a megabyte; long texts come through rereadAcceptedSet.
        QString text = texts.at(slot % texts.size()).left(64);
        if (const std::optional<UnwritableItem> unwritable = unwritableItem(slot, text)) {
            require(unwritable->slot == slot, "a refusal names its slot");
            text = unwritable->replacement.value_or(QStringLiteral("x"));
            require(!unwritableItem(slot, text), "a mended text can be written");
        }
        set[slot] = text;
    }
    static const ItemReader::Encoding encodings[] = {
        ItemReader::Encoding::Utf8,    ItemReader::Encoding::Utf16LE, ItemReader::Encoding::Utf16BE,
        ItemReader::Encoding::Utf32LE, ItemReader::Encoding::Utf32BE, ItemReader::Encoding::Windows1252,
    };
    static const ItemReader::LineEnd lineEnds[] = {ItemReader::LineEnd::CrLf, ItemReader::LineEnd::Lf,
                                                   ItemReader::LineEnd::Cr};
    writeAndReadBack(set, TextFormat{encodings[style % std::size(encodings)], (style & 0x40) != 0,
                                     lineEnds[(style >> 3) % 3]});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    rereadAcceptedSet(bytes);
    roundTrip(bytes);
    writeTexts(bytes);
    return 0;
}
