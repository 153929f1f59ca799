// libFuzzer target for the writer that changes a file only where it was
// edited, and for the spreadsheet reader and writer.
//
// An input is an edit script and a data file: a first byte giving the number
// of edits (1 to 4), then for each a slot (two bytes) and a text (a length
// byte and that many bytes of UTF-8), and the rest is the file. The file's
// set, with the edits, written over the file, must read back as the edited
// set; written in place, an edit to the text the slot already holds changes
// no byte. The whole input is also read as a spreadsheet, whose set, when it
// imports, exports and imports again as the same.
// Any broken rule aborts, which libFuzzer reports as a crash.

#include "data/itemreader.h"
#include "data/itemwriter.h"
#include "data/questionset.h"
#include "data/select.h"
#include "data/spreadsheet.h"
#include "fuzzrules.h"

#include <QByteArray>
#include <QString>

namespace {

struct Edit
{
    int slot = 0;
    QString text;
};

QuestionSet readSet(const QByteArray &bytes, ReadTrace *trace = nullptr)
{
    QuestionSet set;
    readFromMemory(bytes, set, trace);
    return set;
}

void editAndWrite(const QByteArray &input)
{
    if (input.isEmpty())
        return;
    const int count = uchar(input[0]) % 4 + 1;
    qsizetype at = 1;
    QList<Edit> edits;
    for (int i = 0; i < count; ++i) {
        if (at + 3 > input.size())
            return;
        const int slot = ((uchar(input[at]) << 8) | uchar(input[at + 1])) % QuestionSet::ItemCount;
        const int length = uchar(input[at + 2]);
        at += 3;
        if (at + length > input.size())
            return;
        edits.append({slot, QString::fromUtf8(input.mid(at, length))});
        at += length;
    }
    const QByteArray original = input.mid(at);

    ReadTrace trace;
    const QuestionSet read = readSet(original, &trace);
    QuestionSet set = read;
    // A file the game refuses is written whole, once its missing items are given.
    for (int slot = 0; slot < QuestionSet::ItemCount; ++slot) {
        if (set[slot].isEmpty())
            set[slot] = QStringLiteral("x");
    }
    bool changed = false;
    for (const Edit &edit : edits) {
        if (!edit.text.isEmpty()) {
            changed = changed || set[edit.slot] != edit.text;
            set[edit.slot] = edit.text;
        }
    }

    const WrittenSet written = writeQuestionSetOver(original, set, trace.format);
    if (!written.unwritable.isEmpty()) {
        require(written.bytes.isEmpty(), "nothing written when an item is refused");
        for (const UnwritableItem &item : written.unwritable)
            require(unwritableItem(item.slot, set[item.slot]).has_value()
                        || item.reason == UnwritableItem::Reason::BeyondByteLimit,
                    "only unwritable items are refused");
        return;
    }
    ReadTrace backTrace;
    const QuestionSet back = readSet(written.bytes, &backTrace);
    require(sameItems(back, set), "the saved file reads back as the edited set");
    if (written.inPlace) {
        require(written.format.encoding == trace.format.encoding, "in place keeps the encoding");
        require(changed || !sameItems(read, set) || written.bytes == original, "no edit, no change");
        // Written again with nothing changed, in place, it is the same bytes.
        const WrittenSet again = writeQuestionSetOver(written.bytes, set, backTrace.format);
        require(again.inPlace && again.bytes == written.bytes, "a second save changes nothing");
    }
}

// What an import fills in, as the editor's new set does: no empty item,
// which a sheet's export would give as an empty cell that no import takes.
const QuestionSet &importDefaults()
{
    static const QuestionSet defaults = [] {
        QuestionSet set;
        for (int slot = 0; slot < QuestionSet::ItemCount; ++slot)
            set[slot] = QStringLiteral("default %1").arg(slot);
        return set;
    }();
    return defaults;
}

void spreadsheetRoundTrip(const QByteArray &input)
{
    const SpreadsheetImport imported = importSpreadsheet(input, importDefaults());
    require(imported.imported == imported.error.isEmpty(), "imported, or a reason why not");
    if (!imported.imported)
        return;
    // Items as the data file has them: line breaks only as CR LF, no "<BR>".
    for (int slot = 0; slot < QuestionSet::ItemCount; ++slot) {
        const QString &item = imported.set[slot];
        require(!item.contains(QLatin1String("<BR>"), Qt::CaseInsensitive), "markers become line breaks");
        require(item.count(u'\r') == item.count(u'\n') && item.count(u'\r') == item.count(QLatin1String("\r\n")),
                "line breaks are CR LF");
    }
    const QByteArray exported = exportSpreadsheet(imported.set, imported.separator);
    const SpreadsheetImport again = importSpreadsheet(exported, importDefaults());
    require(again.imported, "an export imports");
    require(sameItems(again.set, imported.set), "an export imports as the same set");
    require(exportSpreadsheet(again.set, imported.separator) == exported, "and exports as the same bytes");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    editAndWrite(bytes);
    spreadsheetRoundTrip(bytes);
    return 0;
}
