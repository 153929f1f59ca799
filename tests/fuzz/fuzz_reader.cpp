// libFuzzer target for the data-file reader and Select's rules, fed the
// bytes straight from memory, so that it tries thousands of inputs a second.
//
// Each input is read twice:
//  - as a data file, by Select's rules: at most 186 items, whole characters,
//    no <BR> left, nothing read after the mark of a cut save; an accepted set then goes through what the game does with
//    it (metrics from the width, colour names, opening every tile);
//  - through the byte limit: a limit of n reads exactly what the first n
//    bytes alone give.
// What the writer does with a set is fuzz_roundtrip's; the checker's report
// is fuzz_checker's. Any broken rule aborts, which libFuzzer reports as a crash.

#include "round/tileopening.h"
#include "data/gamestate.h"
#include "data/itemreader.h"
#include "data/questionset.h"
#include "data/savefile.h"
#include "data/select.h"
#include "fuzzrules.h"
#include "look/colornames.h"
#include "look/metrics.h"

#include <QBuffer>
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace {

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

void readAsDataFile(const QByteArray &bytes)
{
    GameState state;
    const ReadResult result = readFromMemory(bytes, state.QAData);
    state.FileLoaded = result.accepted();

    // A cut rewrite's mark first is refused unread, whatever follows.
    const bool marked = bytes.startsWith(CutSaveMark);
    require(result.status == (marked ? ReadResult::Status::SaveCutShort : ReadResult::Status::Read),
            "a buffer is read, unless a cut save marked it");
    require(result.count >= 0 && result.count <= QuestionSet::ItemCount, "at most 186 items");
    require(state.FileLoaded == (result.count == QuestionSet::ItemCount), "accepted exactly at 186 items");
    for (int slot = 0; slot < QuestionSet::SlotCount; ++slot) {
        const QString &text = state.QAData[slot];
        require(text.isEmpty() == (slot >= result.count), "the first `count` slots are filled, no others");
        require(!hasMarker(text), "no <BR> is left in a stored item");
        require(wholeCharacters(text), "no lone surrogate in a stored item");
    }
    if (state.FileLoaded)
        playAcceptedSet(state);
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    readAsDataFile(bytes);
    readUnderLimit(bytes);
    return 0;
}
