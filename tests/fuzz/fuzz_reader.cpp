// libFuzzer target for the data-file reader and Select's rules.
//
// Each input is tried three ways:
//  - as the bytes of a data file, read by readQuestionSet as Select reads it;
//    an accepted set then goes through what the game does with it (metrics
//    from the width, colour names, opening every tile);
//  - through the byte limit: a limit of n reads exactly what the first n
//    bytes alone give;
//  - as a list of item texts, written out in the data-file syntax in one of
//    four encodings, which must read back as the same items;
//  - through the editor's writer: an accepted file written again in its own
//    format reads back as the same set, and writes again as the same bytes;
//    and the item texts, mended where the writer refuses them, do the same.
// Any broken rule aborts, which libFuzzer reports as a crash.

#include "board/tileopening.h"
#include "data/gamestate.h"
#include "data/itemreader.h"
#include "data/itemwriter.h"
#include "data/questionset.h"
#include "data/select.h"
#include "look/colornames.h"
#include "look/metrics.h"

#include <QBuffer>
#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <sys/mman.h>
#include <unistd.h>

namespace {

void require(bool condition, const char *rule)
{
    if (!condition) {
        std::fprintf(stderr, "broken rule: %s\n", rule);
        std::abort();
    }
}

// One in-memory file for the whole run, reached by path like any data file.
struct MemoryFile
{
    int fd = -1;
    QString path;

    MemoryFile()
    {
        fd = ::memfd_create("quizgrid-fuzz", MFD_CLOEXEC);
        require(fd >= 0, "memfd_create works");
        path = QStringLiteral("/proc/self/fd/%1").arg(fd);
    }

    void write(const QByteArray &bytes)
    {
        require(::ftruncate(fd, 0) == 0, "truncate the memory file");
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::pwrite(fd, bytes.constData() + done, size_t(bytes.size() - done), off_t(done));
            require(n > 0, "write the memory file");
            done += n;
        }
    }
};

MemoryFile &memoryFile()
{
    static MemoryFile file;
    return file;
}

bool hasMarker(const QString &text)
{
    return text.contains(QLatin1String("<BR>"), Qt::CaseInsensitive);
}

// What the game does with an accepted set, under the rules it must keep.
void playAcceptedSet(GameState &state)
{
    for (const QSize screen : {QSize(), QSize(640, 480), QSize(1024, 768), QSize(32767, 32767)}) {
        const BoardMetrics metrics = boardMetrics(state.QAData[0], screen);
        require(metrics.TileSize > 0 && metrics.LeftMargin > 0 && metrics.TopMargin > 0, "usable board sizes");
        require(metrics.HeaderFont > 0 && metrics.LabelFont > 0 && metrics.QuestionFont > 0, "usable font sizes");
        const QRect area = questionArea(metrics);
        require(area.width() > 0 && area.height() > 0, "a question area to show");
        const QRect farCorner = boardUnitsToPixels(tileRect(metrics, 7, 4));
        require(farCorner.width() > 0 && farCorner.height() > 0, "tiles to click");
    }

    const QuestionSet loaded = state.QAData;
    for (int column = 1; column <= ColumnCount; ++column) {
        for (int row = 1; row <= RowCount; ++row) {
            const QString color = state.QAData[colorSlot(column, row)];
            const OpenedQuestion opened = openRecord(state, column, row);
            require(isQuestionSlot(state.QIndex), "QIndex is a question slot");
            require(opened.headingColor == Color2Num(color), "heading takes the tile's colour");
            require(state.QAData[colorSlot(column, row)] == QLatin1String("Gray"), "an opened tile is Gray");
        }
    }
    for (int slot = 0; slot < QuestionSet::SlotCount; ++slot) {
        require(isColorSlot(slot) ? state.QAData[slot] == QLatin1String("Gray") : state.QAData[slot] == loaded[slot],
                "opening changes only colour slots");
    }
}

QuestionSet readBack(const QByteArray &bytes, ReadTrace &trace)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QuestionSet set;
    require(readQuestionSet(&buffer, set, &trace).accepted(), "a written set is accepted");
    return set;
}

bool sameItems(const QuestionSet &a, const QuestionSet &b)
{
    for (int slot = 0; slot < QuestionSet::ItemCount; ++slot) {
        if (a[slot] != b[slot])
            return false;
    }
    return true;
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

// The bytes as a data file, through Select's path.
void readAsDataFile(const QByteArray &bytes)
{
    memoryFile().write(bytes);
    GameState state;
    ReadTrace trace;
    const ReadResult result = readQuestionSet(memoryFile().path, state.QAData, &trace);
    state.FileLoaded = result.accepted();

    require(result.status == ReadResult::Status::Read, "a regular file is read");
    require(result.count >= 0 && result.count <= QuestionSet::ItemCount, "at most 186 items");
    require(state.FileLoaded == (result.count == QuestionSet::ItemCount), "accepted exactly at 186 items");
    for (int slot = 0; slot < QuestionSet::SlotCount; ++slot) {
        const QString &text = state.QAData[slot];
        require(text.isEmpty() == (slot >= result.count), "the first `count` slots are filled, no others");
        require(!hasMarker(text), "no <BR> is left in a stored item");
    }
    if (state.FileLoaded) {
        writeAndReadBack(state.QAData, trace.format);
        playAcceptedSet(state);
    }
}

QStringList readItems(const QByteArray &bytes, qint64 byteLimit)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    ItemReader reader(&buffer, byteLimit);
    QStringList items;
    while (!reader.atEnd())
        items << reader.readItem();
    return items;
}

// A limit of n reads what the first n bytes alone give, and never more.
void readUnderLimit(const QByteArray &bytes)
{
    if (bytes.size() < 2)
        return;
    const qint64 limit = (quint8(bytes[0]) << 8 | quint8(bytes[1])) % (bytes.size() + 1);
    require(readItems(bytes, limit) == readItems(bytes.left(limit), ItemReader::DefaultByteLimit),
            "the byte limit cuts where it says");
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

// What Select stores for an item as written: line ends inside quotes come
// back as CR LF, and <BR> markers as line breaks.
QString storedForm(QString item)
{
    item.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    item.replace(u'\r', u'\n');
    item.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    replaceLineBreakMarkers(item);
    return item;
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

    QStringList expected;
    for (const QString &item : std::as_const(items)) {
        if (!item.isEmpty())
            expected << storedForm(item);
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

    memoryFile().write(file);
    QuestionSet set;
    const ReadResult result = readQuestionSet(memoryFile().path, set);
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
        QString text = texts.at(slot % texts.size());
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
    readAsDataFile(bytes);
    readUnderLimit(bytes);
    roundTrip(bytes);
    writeTexts(bytes);
    return 0;
}
