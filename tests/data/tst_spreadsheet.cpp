/*
 * Tests reading and writing a question set as a spreadsheet, and reading cells pasted from one.
 * The helpers build sheets by exporting a sample set, cutting it into lines and damaging or
 * re-encoding the text, so the expected line numbers and cells follow the export's own layout.
 * Tests named with _data fill a table of inputs and expected results, which the test of the same
 * name fetches row by row. Imports are judged by comparing the resulting set with an expected one,
 * refusals by looking for fragments in the error text. Sets are rebuilt inside the tests, so no
 * state passes between them and their order does not matter.
 */
#include "common/fixtures.h"
#include "data/itemreader.h"
#include "data/questionset.h"
#include "data/spreadsheet.h"

#include <QBuffer>
#include <QFile>
#include <QStringEncoder>
#include <QTest>

#include <algorithm>
#include <functional>

using Rows = QList<QStringList>;

// Makes the type known to Qt's meta-type system, through which test data columns pass their
// values; pastedCellsFillFieldsInOrder fetches its expected records as a QList of these.
Q_DECLARE_METATYPE(PastedRecord)

namespace {

// The undamaged sample that the other helpers start from. It returns a fresh set by value, so a
// test may overwrite slots without touching another test's data.
QuestionSet fixtureSet()
{
    QuestionSet set;
    fillQuestionSet(set, sampleItems());
    return set;
}

// The lines of a sheet whose cells hold no line breaks.
QStringList sheetLines(const QuestionSet &set, QChar separator = u',')
{
    // The export begins with a UTF-8 byte order mark of three bytes; left in, it would become part
    // of the first column's name.
    QString text = QString::fromUtf8(exportSpreadsheet(set, separator).mid(3));
    // Drops the last CR LF, as the split would otherwise give an empty line at the end and
    // lines.size() would be one too many for the line numbers the tests work out.
    text.chop(2);
    return text.split(QStringLiteral("\r\n"));
}

// The way back from sheetLines(): joins lines with CR LF and ends the last one too. It writes no
// byte order mark, so the import has to recognise plain UTF-8.
QByteArray sheet(const QStringList &lines)
{
    return lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
}

// The sample with accents in a few cells, as a sheet in another language has them.
QuestionSet accentedSet()
{
    // Accents in three different fields, far apart in the sheet, so that a wrongly guessed
    // encoding damages cells other than the one a test breaks on purpose.
    QuestionSet set = fixtureSet();
    set[questionSlot(2, 1)] = QStringLiteral("Caf\u00e9 cr\u00e8me?");
    set[answerSlot(3, 3)] = QStringLiteral("Se\u00f1or M\u00fcller");
    set[categorySlot(4, 2)] = QStringLiteral("Fran\u00e7ais");
    return set;
}

// The accented sheet in `encoding`, with a mark unless `mark` is false, where
// one answer holds `broken` between "A" and "B": bytes that are no character of it.
QByteArray sheetWithBrokenCharacter(QStringConverter::Encoding encoding, const QByteArray &broken, bool mark = true)
{
    QuestionSet set = accentedSet();
    // The section sign only marks the place to cut. The set is exported as text first and encoded
    // in two halves, because the broken bytes could not pass through a QString.
    set[answerSlot(5, 1)] = QStringLiteral("A\u00a7B");
    const QString text = QString::fromUtf8(exportSpreadsheet(set, u',').mid(3));
    const qsizetype cut = text.indexOf(u'\u00a7');
    // Only the first half may write the mark; a second one from the other encoder would land in
    // the middle of the answer. Both halves use the same encoding, so the broken bytes are the one
    // fault in the sheet.
    QStringEncoder before(encoding, mark ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
    QStringEncoder after(encoding);
    // Skips the section sign itself: "A§B" becomes "A", then the broken bytes, then "B".
    return QByteArray(before.encode(text.left(cut))) + broken + QByteArray(after.encode(text.mid(cut + 1)));
}

// The sample's sheet with `rows` more lines before its last tile row.
QByteArray sheetWithLinesBeforeTheLast(const QByteArray &line, int rows)
{
    // The last tile row stays last, so an import that stopped reading among the added lines would
    // lack that tile. `line` is repeated as it is and must bring its own line end.
    QStringList lines = sheetLines(fixtureSet());
    const QString last = lines.takeLast();
    QByteArray bytes = sheet(lines);
    bytes += line.repeated(rows);
    return bytes + last.toUtf8() + "\r\n";
}

// Bytes as random as a picture's, the same every run.
QByteArray noiseBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    quint32 state = 12345;
    for (char &byte : bytes) {
        // A linear congruential generator with a fixed start; the unsigned 32-bit product wraps
        // round, which is well defined.
        state = state * 1103515245u + 12345u;
        // Takes the top eight bits, as the low bits of such a generator repeat after short cycles.
        byte = char(state >> 24);
    }
    return bytes;
}

// The line of the tile row (column, row) in sheetLines(): after the names, the width and 17 header rows.
int tileLine(int column, int row)
{
    // Counts from 0: index 0 holds the names, 1 the width, 2 to 18 the header rows, so the first
    // tile is at 19. Error messages count lines from 1, hence the "+ 1" wherever a test expects a
    // line number.
    return 2 + HeaderItemCount + recordIndex(column, row);
}

} // namespace

// Qt Test calls the private slots one after another; a slot with a _data partner runs once for
// each row that partner adds. The class has no members, so whatever a test needs it builds itself
// or fetches from its row.
class tst_Spreadsheet : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsCellsAsSpreadsheetsWriteThem_data();
    void readsCellsAsSpreadsheetsWriteThem();
    void importsEveryWayASpreadsheetIsSaved_data();
    void importsEveryWayASpreadsheetIsSaved();
    void readsABrokenCharacterAsTheReplacementCharacter_data();
    void readsABrokenCharacterAsTheReplacementCharacter();
    void importsRowsInAnyOrderAndFillsWhatIsNotGiven();
    void refusesASheetWithProblemsNamingThemAll_data();
    void refusesASheetWithProblemsNamingThemAll();
    void namesTheFirstProblemsAndCountsTheRest_data();
    void namesTheFirstProblemsAndCountsTheRest();
    void refusesALargerFileUnread();
    void importsTheSample();
    void roundTripsThroughASpreadsheet_data();
    void roundTripsThroughASpreadsheet();
    void formulaLikeTextsAreWrittenAsText_data();
    void formulaLikeTextsAreWrittenAsText();
    void pastedCellsFillFieldsInOrder_data();
    void pastedCellsFillFieldsInOrder();
    void pasteReadsOnlyTheRowsThatFit();
    void pasteIsRefusedAsAnImportIsRefused_data();
    void pasteIsRefusedAsAnImportIsRefused();
};

void tst_Spreadsheet::readsCellsAsSpreadsheetsWriteThem_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<Rows>("rows");

    // Both CR LF pairs end a record, and the one at the end of the text does not start a third,
    // empty one.
    QTest::newRow("plain cells, one record a line") << "a,b\r\nc,d\r\n" << QChar(u',') << Rows{{"a", "b"}, {"c", "d"}};
    QTest::newRow("no line end after the last record") << "a,b\nc" << QChar(u',') << Rows{{"a", "b"}, {"c"}};
    // Three separators make four cells: the last one opens a cell even though the line ends right
    // after it.
    QTest::newRow("empty cells are kept") << ",,x,\n" << QChar(u',') << Rows{{"", "", "x", ""}};
    QTest::newRow("a quoted separator") << "\"a,b\",c\n" << QChar(u',') << Rows{{"a,b", "c"}};
    QTest::newRow("doubled quotes are one") << "\"say \"\"hi\"\"\",x\n" << QChar(u',') << Rows{{"say \"hi\"", "x"}};
    // Of the four quotes the outer two open and close the cell, and the inner two stand for one.
    QTest::newRow("only a doubled quote") << "\"\"\"\"\n" << QChar(u',') << Rows{{"\""}};
    QTest::newRow("a line break inside quotes, LF") << "\"a\nb\",c\nd\n" << QChar(u',') << Rows{{"a\nb", "c"}, {"d"}};
    // The break inside the quotes keeps both its characters here; turning line breaks into one
    // form is not the work of readCells().
    QTest::newRow("a line break inside quotes, CR LF") << "\"a\r\nb\"\r\nd" << QChar(u',') << Rows{{"a\r\nb"}, {"d"}};
    QTest::newRow("CR alone ends a record") << "a\rb\r" << QChar(u',') << Rows{{"a"}, {"b"}};
    // A quote opens a quoted cell only as its first character; after the 5 it is an inch sign like
    // any other text.
    QTest::newRow("a quote inside a bare cell is text") << "5\" disk,x\n" << QChar(u',') << Rows{{"5\" disk", "x"}};
    QTest::newRow("spaces are part of the cell") << " a , b \n" << QChar(u',') << Rows{{" a ", " b "}};
    QTest::newRow("semicolons, commas are text") << "1,5;\"a;b\";c,d\n" << QChar(u';') << Rows{{"1,5", "a;b", "c,d"}};
    QTest::newRow("tabs, a quoted tab") << "a\t\"b\tc\"\n" << QChar(u'\t') << Rows{{"a", "b\tc"}};
    // The blank line has to survive at this level, so that records still match the lines of the
    // text; skipping empty rows is left to the import and the paste.
    QTest::newRow("a blank line is a record of one empty cell") << "a\n\nb\n" << QChar(u',') << Rows{{"a"}, {""}, {"b"}};
}

void tst_Spreadsheet::readsCellsAsSpreadsheetsWriteThem()
{
    QFETCH(QString, text);
    QFETCH(QChar, separator);
    QFETCH(Rows, rows);

    const CellTable table = readCells(text, separator);
    // Zero means that no quote was left open; otherwise it would be the line, counted from 1, on
    // which the unclosed cell begins.
    QCOMPARE(table.unclosedQuoteLine, 0);
    Rows cells;
    for (const CellRow &row : table.rows)
        cells.append(row.cells);
    QCOMPARE(cells, rows);
}

void tst_Spreadsheet::importsEveryWayASpreadsheetIsSaved_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QChar>("separator");

    QuestionSet set = fixtureSet();
    // Texts that each separator must keep whole.
    set[questionSlot(2, 3)] = QStringLiteral("Paris, France; or\tLyon?");
    // These accents have the same single byte in Latin-1 and Windows-1252 and do not form valid
    // UTF-8: in "Caf\xe9 " the E9 would need two continuation bytes, but a space follows. The
    // import can therefore tell the two encodings apart.
    set[answerSlot(5, 1)] = QStringLiteral("Caf\u00e9 cr\u00e8me");
    // Decoded and without its mark, the text can be encoded again in different ways below. The
    // separator is chosen at export, so that cells holding it are quoted properly.
    const QString commaText = QString::fromUtf8(exportSpreadsheet(set, u',').mid(3));
    const QString semicolonText = QString::fromUtf8(exportSpreadsheet(set, u';').mid(3));
    const QString tabText = QString::fromUtf8(exportSpreadsheet(set, u'\t').mid(3));

    QTest::newRow("comma, UTF-8 with a mark") << exportSpreadsheet(set, u',') << QChar(u',');
    QTest::newRow("comma, UTF-8 without a mark") << commaText.toUtf8() << QChar(u',');
    QTest::newRow("semicolon, as European exports") << semicolonText.toUtf8() << QChar(u';');
    QTest::newRow("tab, as TSV") << tabText.toUtf8() << QChar(u'\t');
    QTest::newRow("tab, UTF-16 with a mark") << QByteArray(QStringEncoder(QStringConverter::Utf16LE,
                                                                          QStringConverter::Flag::WriteBom)
                                                               .encode(tabText))
                                             << QChar(u'\t');
    QTest::newRow("comma, UTF-16 big-endian with a mark")
        << QByteArray(QStringEncoder(QStringConverter::Utf16BE, QStringConverter::Flag::WriteBom).encode(commaText))
        << QChar(u',');
    QTest::newRow("comma, UTF-32 with a mark")
        << QByteArray(QStringEncoder(QStringConverter::Utf32LE, QStringConverter::Flag::WriteBom).encode(commaText))
        << QChar(u',');
    // With no mark only the pattern of zero bytes gives the encoding away: the letter C is 43 00
    // in little-endian and 00 43 in big-endian order.
    QTest::newRow("tab, UTF-16 without a mark")
        << QByteArray(QStringEncoder(QStringConverter::Utf16LE).encode(tabText)) << QChar(u'\t');
    QTest::newRow("comma, UTF-16 big-endian without a mark")
        << QByteArray(QStringEncoder(QStringConverter::Utf16BE).encode(commaText)) << QChar(u',');
    // toLatin1() can stand in for Windows-1252 as long as the set's texts stay within Latin-1; a
    // character outside it would be lost and the comparison would fail.
    QTest::newRow("comma, Windows-1252") << commaText.toLatin1() << QChar(u',');
    QString lfText = commaText;
    lfText.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QTest::newRow("comma, LF line ends") << lfText.toUtf8() << QChar(u',');
}

void tst_Spreadsheet::importsEveryWayASpreadsheetIsSaved()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QChar, separator);

    // Repeats the two changes made in the _data function; whoever alters one must alter the other.
    QuestionSet expected = fixtureSet();
    expected[questionSlot(2, 3)] = QStringLiteral("Paris, France; or\tLyon?");
    expected[answerSlot(5, 1)] = QStringLiteral("Caf\u00e9 cr\u00e8me");
    // The defaults are an empty set, so a text the sheet failed to deliver could not be covered up
    // by a default.
    const SpreadsheetImport imported = importSpreadsheet(bytes, QuestionSet());
    QVERIFY2(imported.imported, qPrintable(imported.error));
    QCOMPARE(imported.separator, separator);
    // An empty list says that nothing was taken from the defaults; firstDifference() then gives -1
    // when no slot differs.
    QCOMPARE(imported.filledIn, QStringList());
    QCOMPARE(firstDifference(imported.set, expected), -1);
}

void tst_Spreadsheet::readsABrokenCharacterAsTheReplacementCharacter_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // The bytes 00 D8 are U+D800 in little-endian order, and the "B" after it is no low surrogate
    // to complete the pair. The length is passed along because a zero byte would otherwise end the
    // string.
    QTest::newRow("UTF-16, a lone high surrogate")
        << sheetWithBrokenCharacter(QStringConverter::Utf16LE, QByteArray("\x00\xd8", 2));
    // DC 00 is U+DC00 in big-endian order, the second half of a pair with only an "A" before it.
    QTest::newRow("UTF-16 big-endian, a lone low surrogate")
        << sheetWithBrokenCharacter(QStringConverter::Utf16BE, QByteArray("\xdc\x00", 2));
    // Read as little-endian this is 0x110000, one past the last code point.
    QTest::newRow("UTF-32, past U+10FFFF")
        << sheetWithBrokenCharacter(QStringConverter::Utf32LE, QByteArray("\x00\x00\x11\x00", 4));
    QTest::newRow("UTF-32 big-endian, a surrogate code point")
        << sheetWithBrokenCharacter(QStringConverter::Utf32BE, QByteArray("\x00\x00\xd8\x00", 4));
    // FF appears nowhere in valid UTF-8, not even as a continuation byte.
    QTest::newRow("UTF-8, a byte that begins no character")
        << sheetWithBrokenCharacter(QStringConverter::Utf8, QByteArray("\xff"));
    // Every accent stays as written, not read as Windows-1252.
    QTest::newRow("UTF-8 without a mark, one stray Windows-1252 byte among accents")
        << sheetWithBrokenCharacter(QStringConverter::Utf8, QByteArray("\xe9"), false);
    // 80 can only continue a character that an earlier byte has begun, and the "A" before it is
    // complete by itself.
    QTest::newRow("UTF-8 without a mark, a continuation byte alone")
        << sheetWithBrokenCharacter(QStringConverter::Utf8, QByteArray("\x80"), false);
}

void tst_Spreadsheet::readsABrokenCharacterAsTheReplacementCharacter()
{
    QFETCH(QByteArray, bytes);
    const SpreadsheetImport imported = importSpreadsheet(bytes, QuestionSet());
    QVERIFY2(imported.imported, qPrintable(imported.error));
    // Checked by itself first, so a failure shows the text that was read. The neighbours "A" and
    // "B" must survive: the fault costs one replacement character and swallows nothing around it.
    QCOMPARE(imported.set[answerSlot(5, 1)], QStringLiteral("A\ufffdB"));
    QuestionSet expected = accentedSet();
    expected[answerSlot(5, 1)] = QStringLiteral("A\ufffdB");
    QCOMPARE(firstDifference(imported.set, expected), -1);
    // Two or four broken bytes still count as one character, which is what the user is told about.
    QCOMPARE(imported.brokenCharacters, 1);
}

// Checks that cells are placed by the names in the first row and the numbers in the Column and Row
// cells, not by position, and that the width, the header rows and Spare may be left out.
void tst_Spreadsheet::importsRowsInAnyOrderAndFillsWhatIsNotGiven()
{
    const QuestionSet set = fixtureSet();
    QStringList lines = sheetLines(set);
    // Only the tile rows, backwards, and the columns in another order without Spare.
    QStringList tiles = lines.mid(tileLine(1, 1));
    std::reverse(tiles.begin(), tiles.end());
    // The first name is in lower case with a space behind it, and "Color" replaces the export's
    // "Colour"; the import has to accept these.
    QStringList sheetText{QStringLiteral("answer ; Question;Row;Column;Label;Category;Color")};
    for (const QString &line : tiles) {
        // A plain split is enough only because the sample's tile rows hold no quoted commas. The
        // export's order is column, row, category, colour, label, question, answer, spare, so c[6]
        // is the answer.
        const QStringList c = line.split(u',');
        sheetText.append(QStringList{c[6], c[5], c[1], c[0], c[4], c[2], c[3]}.join(u';'));
    }
    sheetText.append(QStringLiteral(";;;;;;")); // a spreadsheet's trailing empty row

    QuestionSet defaults;
    // A different text in each slot, so that a default put into the wrong slot shows up as well.
    for (int slot = 0; slot < QuestionSet::ItemCount; ++slot)
        defaults[slot] = QStringLiteral("default %1").arg(slot);
    const SpreadsheetImport imported = importSpreadsheet(sheet(sheetText), defaults);
    QVERIFY2(imported.imported, qPrintable(imported.error));
    QCOMPARE(imported.filledIn.first(), QStringLiteral("width"));
    QCOMPARE(imported.filledIn.last(), QStringLiteral("spare items"));
    // One entry for the width, one for each of the 17 header rows and a single one for the spare
    // items of all tiles: 19.
    QCOMPARE(imported.filledIn.size(), 1 + HeaderItemCount + 1);
    for (int slot = 0; slot < QuestionSet::ItemCount; ++slot) {
        // Slots before FirstRecordSlot hold the width and the headers, which the sheet left out,
        // as it did Spare; the others must come from the sheet.
        const bool fromDefaults = slot < FirstRecordSlot || fieldOfSlot(slot) == RecordField::Spare;
        QCOMPARE(imported.set[slot], fromDefaults ? defaults[slot] : set[slot]);
    }
}

void tst_Spreadsheet::refusesASheetWithProblemsNamingThemAll_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("named");

    const QStringList lines = sheetLines(fixtureSet());
    // Works on a copy, so each row starts from the undamaged sheet and shows only its own fault.
    auto changed = [&](const std::function<void(QStringList &)> &change) {
        QStringList copy = lines;
        change(copy);
        return sheet(copy);
    };

    QTest::newRow("27 rows: one tile missing")
        << changed([](QStringList &l) { l.removeAt(tileLine(3, 2)); }) << QStringList{"no row for column 3, row 2"};
    QTest::newRow("26 rows: two missing")
        << changed([](QStringList &l) {
               // The later line goes first; removing the earlier one would shift this one up and
               // the index would hit the wrong row.
               l.removeAt(tileLine(7, 4));
               l.removeAt(tileLine(1, 1));
           })
        << QStringList{"no rows for column 1, row 1; column 7, row 4"};
    // The copy is appended at index lines.size(), which is line lines.size() + 1 when counted from
    // 1; the message must name both places.
    QTest::newRow("29 rows: one tile twice")
        << changed([](QStringList &l) { l.append(l.at(tileLine(2, 1))); })
        << QStringList{QStringLiteral("column 2, row 1 is given twice, on lines %1 and %2")
                           .arg(tileLine(2, 1) + 1)
                           .arg(lines.size() + 1)};
    QTest::newRow("29 rows: a tile off the board")
        << changed([](QStringList &l) { l.append(QStringLiteral("8,1,a,Green,b,c,d,e")); })
        << QStringList{QStringLiteral("line %1: the column \u201c8\u201d is none of 1 to 7, Width or Header")
                           .arg(lines.size() + 1)};
    // One wrong number causes two problems: the row cannot be placed, and the tile it should have
    // filled is now missing. Both are reported.
    QTest::newRow("a row of 5")
        << changed([](QStringList &l) { l[tileLine(4, 4)].replace(QStringLiteral("4,4,"), QStringLiteral("4,5,")); })
        << QStringList{"the row \u201c5\u201d is not 1 to 4", "no row for column 4, row 4"};
    // The cell of the first row becomes empty, not absent, so the columns after it keep their
    // places and only the name is missed.
    QTest::newRow("a missing column")
        << changed([](QStringList &l) { l[0].replace(QStringLiteral("Answer"), QString()); })
        << QStringList{"missing column \u201cAnswer\u201d"};
    QTest::newRow("unknown and missing columns, together")
        << changed([](QStringList &l) {
               l[0].replace(QStringLiteral("Label"), QStringLiteral("Points"));
               l[0].replace(QStringLiteral("Colour"), QStringLiteral("Hue"));
           })
        << QStringList{"unknown columns \u201cHue\u201d, \u201cPoints\u201d", "missing columns \u201cColour\u201d, \u201cLabel\u201d"};
    // A cell's own text is shown as written, however many per cent signs it holds.
    QTest::newRow("a column of %1, as written")
        << changed([](QStringList &l) { l.append(QStringLiteral("%1,1,a,Green,b,c,d,e")); })
        << QStringList{QStringLiteral("line ") + QString::number(lines.size() + 1)
                       + QStringLiteral(": the column \u201c%1\u201d is none of 1 to 7, Width or Header")};
    // QString::arg() takes %L1 for a place marker too, so a message that filled in a cell's text
    // and then called arg() again would alter it.
    QTest::newRow("a row of %L1%%, as written")
        << changed([](QStringList &l) { l[tileLine(4, 4)].replace(QStringLiteral("4,4,"), QStringLiteral("4,%L1%%,")); })
        << QStringList{"the row \u201c%L1%%\u201d is not 1 to 4"};
    QTest::newRow("a header row of %2, as written")
        << changed([](QStringList &l) { l[3].replace(QStringLiteral("Header,2,"), QStringLiteral("Header,%2,")); })
        << QStringList{"line 4: header row \u201c%2\u201d is not 1 to 17"};
    QTest::newRow("a column named twice")
        << changed([](QStringList &l) { l[0].replace(QStringLiteral("Spare"), QStringLiteral("Question")); })
        << QStringList{"the column \u201cQuestion\u201d is named twice"};
    QTest::newRow("the header twice")
        << changed([](QStringList &l) { l.append(l.at(3)); })
        << QStringList{QStringLiteral("header row 2 is given twice, on lines 4 and %1").arg(lines.size() + 1)};
    QTest::newRow("cells beyond the named columns")
        << changed([](QStringList &l) { l[tileLine(5, 3)] += QStringLiteral(",stray"); })
        << QStringList{QStringLiteral("line %1 has cells beyond the named columns").arg(tileLine(5, 3) + 1)};
    // The line named is the one where the quote opens, since that is where the user has to look,
    // and not the end of the text, where the reader finds out.
    QTest::newRow("a quote never closed")
        << changed([](QStringList &l) { l[tileLine(6, 1)].replace(QStringLiteral("6,1,"), QStringLiteral("6,1,\"")); })
        << QStringList{QStringLiteral("opens a cell on line %1 is never closed").arg(tileLine(6, 1) + 1)};
    // A blank cell gives an empty item, which no data file holds: the set could not be saved.
    QTest::newRow("an empty Answer cell")
        << changed([](QStringList &l) {
               l[tileLine(6, 2)] = QStringLiteral("6,2,Music,Red,200,\"Who sang \"\"Yellow Submarine\"\"?\",,200");
           })
        << QStringList{QStringLiteral("an empty cell, which no question set's file can hold (write \"-\" where "
                                      "nothing is meant): the Answer of column 6, row 2 (line %1)")
                           .arg(tileLine(6, 2) + 1)};
    QTest::newRow("empty cells in several rows, every one named")
        << changed([](QStringList &l) {
               l[1] = QStringLiteral("Width,,,,,,,");
               l[4] = QStringLiteral("Header,3,,,,,,");
               l[tileLine(7, 4)] = QStringLiteral("7,4,cat7,,,q7.4,,spare7.4");
               l[tileLine(1, 1)].chop(QStringLiteral(",spare1.1").size()); // no cell at all under Spare
           })
        << QStringList{"empty cells", "the width (line 2)", "header row 3 (line 5)",
                       QStringLiteral("the Colour, Label and Answer of column 7, row 4 (line %1)").arg(tileLine(7, 4) + 1),
                       QStringLiteral("the Spare of column 1, row 1 (line %1)").arg(tileLine(1, 1) + 1)};
    // The eight bytes every PNG file begins with, followed by noise; the import should say what is
    // wrong rather than list thousands of broken cells.
    QTest::newRow("a picture's bytes") << QByteArray("\x89PNG\r\n\x1a\n") + noiseBytes(4000)
                                       << QStringList{"looks like a binary file"};
    // The first row is always taken as the names, so a sheet that starts with data is refused
    // instead of having its columns guessed.
    QTest::newRow("no names in the first row")
        << QByteArray("1,1,a,b\r\n") << QStringList{"names none of the columns Column, Row, Category"};
    QTest::newRow("an empty file") << QByteArray() << QStringList{"names none of the columns"};
}

void tst_Spreadsheet::refusesASheetWithProblemsNamingThemAll()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, named);

    // The defaults are a complete set, yet a missing tile is still refused: defaults fill in the
    // width, the headers and Spare, not a tile's row.
    const SpreadsheetImport imported = importSpreadsheet(bytes, fixtureSet());
    QVERIFY(!imported.imported);
    for (const QString &part : named)
        QVERIFY2(imported.error.contains(part), qPrintable(imported.error));
    // Nothing half: the set is left empty.
    QVERIFY(imported.set.isEmpty());
}

void tst_Spreadsheet::namesTheFirstProblemsAndCountsTheRest_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("named");

    // The added rows push the last tile row down, so the first of them takes its old index; "+ 1"
    // turns that into a line number.
    const int first = tileLine(7, 4) + 1; // the line of the first added row
    // The added rows are wrong one by one, so the last one listed is on line first +
    // MostProblemsListed - 1 and the remainder is only counted.
    QTest::newRow("a thousand rows off the board")
        << sheetWithLinesBeforeTheLast("8,1,a,Green,b,c,d,e\r\n", 1000)
        << QStringList{QStringLiteral("line %1: the column").arg(first),
                       QStringLiteral("line %1: the column").arg(first + MostProblemsListed - 1),
                       QStringLiteral("and %1 more problems like these").arg(1000 - MostProblemsListed)};
    // The original row is in order and the thousand copies are the problems, so the remainder is
    // the same as above.
    QTest::newRow("a thousand copies of one tile")
        << sheetWithLinesBeforeTheLast(sheetLines(fixtureSet()).at(tileLine(2, 2)).toUtf8() + "\r\n", 1000)
        << QStringList{QStringLiteral("column 2, row 2 is given twice"),
                       QStringLiteral("and %1 more problems like these").arg(1000 - MostProblemsListed)};
    // The eight known names come first, so that nothing is missing and the unknown ones are the
    // whole complaint.
    QString names = QStringLiteral("Column,Row,Category,Colour,Label,Question,Answer,Spare");
    for (int extra = 0; extra < 1000; ++extra)
        names += QStringLiteral(",Points%1").arg(extra);
    // Of the 64 names kept, 8 are known and 56 are not; with ten of those listed, 46 are left to
    // count. Names past the 64th are not counted but reported in a line of their own.
    QTest::newRow("a thousand unknown columns")
        << (names + QStringLiteral("\r\n")).toUtf8()
        << QStringList{"\u201cPoints0\u201d", "\u201cPoints9\u201d",
                       QStringLiteral("and %1 more").arg(MostCellsKept - 8 - MostProblemsListed),
                       "the first row names columns beyond the 64th"};
    QStringList wide = sheetLines(fixtureSet());
    // One row with a hundred thousand cells too many must make one problem, not one for each cell.
    wide.last() += QStringLiteral(",x").repeated(100000);
    QTest::newRow("a row of a hundred thousand cells")
        << sheet(wide) << QStringList{QStringLiteral("line %1 has cells beyond the named columns").arg(wide.size())};
}

void tst_Spreadsheet::namesTheFirstProblemsAndCountsTheRest()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, named);

    const SpreadsheetImport imported = importSpreadsheet(bytes, fixtureSet());
    QVERIFY(!imported.imported);
    // Prints no more than 2000 characters, so that a message which did grow without bound does not
    // flood the test's output.
    for (const QString &part : named)
        QVERIFY2(imported.error.contains(part), qPrintable(imported.error.left(2000)));
    // A message a box shows whole, however many rows are wrong.
    QVERIFY2(imported.error.size() < 2000, qPrintable(imported.error.left(2000)));
}

void tst_Spreadsheet::refusesALargerFileUnread()
{
    // The sheet's last row lies past the limit: read up to it, it would import without it.
    const qsizetype padding = (LargestSpreadsheet - sheet(sheetLines(fixtureSet())).size()) / 2 + 1;
    // A blank line is two bytes. With D bytes left up to the limit, D / 2 + 1 lines add D + 2
    // bytes for an even D and D + 1 for an odd one, so the file is over the limit by two bytes or
    // one.
    const QByteArray bytes = sheetWithLinesBeforeTheLast("\r\n", int(padding));
    QVERIFY(bytes.size() > LargestSpreadsheet);

    const SpreadsheetImport fromBytes = importSpreadsheet(bytes, fixtureSet());
    QVERIFY(!fromBytes.imported);
    // The message gives the real size, not the size at which reading would have stopped. The
    // limit, 16777216, is 16 * 1024 * 1024.
    QVERIFY2(fromBytes.error.contains(QStringLiteral("holds %1 bytes").arg(bytes.size())), qPrintable(fromBytes.error));
    QVERIFY2(fromBytes.error.contains(QStringLiteral("only up to 16777216 bytes (16 MiB)")), qPrintable(fromBytes.error));

    // QBuffer needs a pointer to an array it may change, and `bytes` is const.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    const SpreadsheetImport fromDevice = importSpreadsheet(&buffer, fixtureSet());
    QCOMPARE(fromDevice.error, fromBytes.error);
    // The position is still at the start: the device was refused by its size alone, before a byte
    // was taken from it.
    QCOMPARE(buffer.pos(), 0);

    // Two line ends fewer, it is read whole.
    QByteArray fits = bytes;
    // The file ends with blank lines, the last row and its CR LF. Going back the row's length plus
    // 6 skips that CR LF and two line ends before the row, and those 4 bytes are removed. This
    // leaves the file 2 or 3 bytes under the limit. The row must be ASCII, as its length is
    // counted in characters.
    fits.remove(fits.size() - sheetLines(fixtureSet()).last().size() - 6, 4);
    QVERIFY(fits.size() <= LargestSpreadsheet);
    const SpreadsheetImport whole = importSpreadsheet(fits, QuestionSet());
    QVERIFY2(whole.imported, qPrintable(whole.error));
    // Millions of blank lines before the last row neither count as problems nor keep it from being
    // read.
    QCOMPARE(firstDifference(whole.set, fixtureSet()), -1);
}

void tst_Spreadsheet::importsTheSample()
{
    // QUIZGRID_EXAMPLES must be defined by the build as a string literal, since it is joined with
    // the file name at compile time.
    QFile file(QStringLiteral(QUIZGRID_EXAMPLES "/spreadsheet-sample.csv"));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.errorString()));
    const SpreadsheetImport imported = importSpreadsheet(file.readAll(), QuestionSet());
    QVERIFY2(imported.imported, qPrintable(imported.error));
    QVERIFY(imported.filledIn.isEmpty());
    for (int slot = 0; slot < QuestionSet::ItemCount; ++slot)
        QVERIFY2(!imported.set[slot].isEmpty(), qPrintable(QString::number(slot)));
    QCOMPARE(imported.set[0], QStringLiteral("1024"));
    QCOMPARE(imported.set[categorySlot(1, 1)], QStringLiteral("Space"));
    // A line break inside a quoted cell arrives in the set as CR LF.
    QCOMPARE(imported.set[answerSlot(1, 4)], QStringLiteral("Phobos\r\nDeimos"));
    QCOMPARE(imported.set[questionSlot(3, 1)], QStringLiteral("How do you say \"thank you\" in Spanish?"));
}

void tst_Spreadsheet::roundTripsThroughASpreadsheet_data()
{
    QTest::addColumn<QChar>("separator");
    QTest::newRow("comma") << QChar(u',');
    QTest::newRow("semicolon") << QChar(u';');
    QTest::newRow("tab") << QChar(u'\t');
}

void tst_Spreadsheet::roundTripsThroughASpreadsheet()
{
    QFETCH(QChar, separator);

    QuestionSet set = fixtureSet();
    // Texts that could be mistaken for the sheet's own structure: separators, quotes, line breaks
    // at either end, the words "Width" and "Column", and a byte order mark as the first character
    // of a cell. Outer spaces must not be trimmed either.
    const QStringList awkward{
        QStringLiteral("a, b; c\td"),      QStringLiteral("say \"hi\""),   QStringLiteral("\"quoted\""),
        QStringLiteral("two\r\nlines"),    QStringLiteral("\r\nfirst"),    QStringLiteral(" spaced "),
        QStringLiteral("\u65e5\u672c \U0001f600"), QStringLiteral("Width"), QStringLiteral("Column"),
        QStringLiteral("\ufeffmark"),      QStringLiteral("trailing\r\n"),
        // Pictures and sounds are text to a sheet, carried as typed.
        QStringLiteral("Which city?\r\n<IMG media/city 1.jpg>"), QStringLiteral("<SOUND tunes/a, b.wav>"),
    };
    // Slots seven apart spread the 13 texts over the tiles; the last one lands on FirstRecordSlot
    // + 84.
    for (int i = 0; i < awkward.size(); ++i)
        set[FirstRecordSlot + 7 * i] = awkward.at(i);
    // The width is carried as text, so a word must come back as well as a number does.
    set[0] = QStringLiteral("auto");
    set[5] = QStringLiteral("header, with a comma");

    const QByteArray bytes = exportSpreadsheet(set, separator);
    const SpreadsheetImport imported = importSpreadsheet(bytes, QuestionSet());
    QVERIFY2(imported.imported, qPrintable(imported.error));
    QCOMPARE(imported.separator, separator);
    QCOMPARE(firstDifference(imported.set, set), -1);
    // Exporting what was imported must give the same bytes, so repeated saving does not slowly
    // change a sheet.
    QCOMPARE(exportSpreadsheet(imported.set, separator), bytes);

    // The sample comes back from an export as it went in.
    QFile file(QStringLiteral(QUIZGRID_EXAMPLES "/spreadsheet-sample.csv"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QuestionSet sample = importSpreadsheet(file.readAll(), QuestionSet()).set;
    const SpreadsheetImport again = importSpreadsheet(exportSpreadsheet(sample, separator), QuestionSet());
    QCOMPARE(firstDifference(again.set, sample), -1);
}

// Spreadsheets take a cell that begins with =, +, - or @ for a formula. The export puts an
// apostrophe before such a text, and before one that begins with a tab or a lone CR, and the
// import removes it.
void tst_Spreadsheet::formulaLikeTextsAreWrittenAsText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("cell"); // as the sheet holds it, once unquoted

    QTest::newRow("a command through DDE") << "=cmd|' /C calc'!A0" << "'=cmd|' /C calc'!A0";
    QTest::newRow("a sum with a plus") << "+1+1" << "'+1+1";
    QTest::newRow("a minus") << "-2+3" << "'-2+3";
    QTest::newRow("an at sign") << "@SUM(A1:A2)" << "'@SUM(A1:A2)";
    QTest::newRow("a tab first") << "\tindented" << "'\tindented";
    QTest::newRow("a lone CR first") << "\rodd" << "'\rodd";
    // Gets one more apostrophe although it already begins with two. The import takes off exactly
    // one, so without the extra one "''=x" would come back as "'=x".
    QTest::newRow("apostrophes before an equals sign") << "\x27\x27=x" << "\x27\x27\x27=x";
    QTest::newRow("a lone dash, the usual stand-in, stands") << "-" << "-";
    // No formula character follows the apostrophe, so the export adds nothing and the import must
    // not remove it.
    QTest::newRow("an apostrophe before plain text stands") << "'tis" << "'tis";
    QTest::newRow("an equals sign inside stands") << "a=b" << "a=b";
    // CR LF at the start is an ordinary line break, not a lone CR, so no apostrophe is added;
    // inside a cell the export writes the break as LF alone.
    QTest::newRow("a line break first stands") << "\r\nfirst" << "\nfirst";
}

void tst_Spreadsheet::formulaLikeTextsAreWrittenAsText()
{
    QFETCH(QString, text);
    QFETCH(QString, cell);

    for (const QChar separator : {QChar(u','), QChar(u'\t')}) {
        QuestionSet set = fixtureSet();
        set[questionSlot(1, 1)] = text;
        set[answerSlot(1, 1)] = text;
        const QByteArray bytes = exportSpreadsheet(set, separator);
        // Reads the raw cells without the import, which would hide the apostrophe by taking it
        // off. Cells 5 and 6 are the question and the answer.
        const CellTable table = readCells(QString::fromUtf8(bytes.mid(3)), separator);
        const QStringList &cells = table.rows.at(tileLine(1, 1)).cells;
        QCOMPARE(cells.at(5), cell);
        QCOMPARE(cells.at(6), cell);
        // And the import takes the apostrophe off again.
        const SpreadsheetImport imported = importSpreadsheet(bytes, QuestionSet());
        QVERIFY2(imported.imported, qPrintable(imported.error));
        QCOMPARE(imported.set[questionSlot(1, 1)], withLineBreaks(text));
        // A text that begins with a lone CR is the one case that does not come back unchanged,
        // because the import turns the CR into a full line break. The question is then the first
        // slot to differ; for the other texts nothing may.
        QCOMPARE(firstDifference(imported.set, set), text.startsWith(u'\r') && !text.startsWith(QLatin1String("\r\n")) ? questionSlot(1, 1) : -1);
    }
}

void tst_Spreadsheet::pastedCellsFillFieldsInOrder_data()
{
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QList<PastedRecord>>("records");

    using F = RecordField;
    // The fields in the order that a paste without names fills them, which is the sheet's order
    // without column and row.
    const PastedRecord five{{F::Category, "Cat"}, {F::Color, "Blue"}, {F::Label, "100"}, {F::Question, "Q?"},
                            {F::Answer, "A"}};
    PastedRecord six = five;
    six.append({F::Spare, "s"});

    QTest::newRow("five cells") << "Cat\tBlue\t100\tQ?\tA\n" << QList<PastedRecord>{five};
    QTest::newRow("six cells, no line end") << "Cat\tBlue\t100\tQ?\tA\ts" << QList<PastedRecord>{six};
    QTest::newRow("fewer cells fill fewer fields")
        << "Cat\tBlue\n" << QList<PastedRecord>{{{F::Category, "Cat"}, {F::Color, "Blue"}}};
    // Eight cells are a whole row of the sheet. The leading 3 and 1 say where the tile was, not
    // where it is pasted, so they must not end up in Category and Colour.
    QTest::newRow("whole sheet rows, column and row left out")
        << "3\t1\tCat\tBlue\t100\tQ?\tA\ts\r\n3\t2\tCat\tBlue\t100\tQ?\tA\ts\r\n" << QList<PastedRecord>{six, six};
    // With names the order is free. "Row" is recognised as a name but fills no field, so the 4 is
    // dropped.
    QTest::newRow("a row of names says which is which")
        << "Question\tRow\tAnswer\nQ?\t4\tA\n" << QList<PastedRecord>{{{F::Question, "Q?"}, {F::Answer, "A"}}};
    // Two ways of writing a break, an LF within quotes and the tag <br>, both become CR LF, the
    // form used within a set.
    QTest::newRow("a quoted line break is a line break")
        << "Cat\tBlue\t100\t\"one\ntwo\"\tA<br>B\n"
        << QList<PastedRecord>{{{F::Category, "Cat"}, {F::Color, "Blue"}, {F::Label, "100"},
                                {F::Question, "one\r\ntwo"}, {F::Answer, "A\r\nB"}}};
    QTest::newRow("blank lines are skipped") << "\n\nCat\n" << QList<PastedRecord>{{{F::Category, "Cat"}}};
    // Same rule as in the import: the apostrophe goes only where a formula character follows, so
    // "'-5" becomes "-5" while "'tis" keeps its own.
    QTest::newRow("the apostrophe that keeps a formula a text is dropped")
        << "'=A1\t'-5\t'tis\n"
        << QList<PastedRecord>{{{F::Category, "=A1"}, {F::Color, "-5"}, {F::Label, "'tis"}}};
}

void tst_Spreadsheet::pastedCellsFillFieldsInOrder()
{
    QFETCH(QString, clipboard);
    QFETCH(QList<PastedRecord>, records);
    QCOMPARE(pastedCells(clipboard).records, records);
}

void tst_Spreadsheet::pasteReadsOnlyTheRowsThatFit()
{
    const QString rows = QStringLiteral("Cat\tBlue\t100\tQ?\tA\n").repeated(1000);
    // The second argument is how many records there is room for. The other 998 rows are counted
    // but not returned, and that is no error.
    const PastedCells pasted = pastedCells(rows, 2);
    QCOMPARE(pasted.records.size(), 2);
    QCOMPARE(pasted.moreRows, 998);
    QVERIFY(pasted.error.isEmpty());
    // Under a row of names, the names are no row.
    const PastedCells named =
        pastedCells(QStringLiteral("Question\tAnswer\nQ?\tA\nQ?\tA\n"), 1);
    // Three lines with room for one: the names take none of the room, one row is returned and one
    // is left over.
    QCOMPARE(named.records.size(), 1);
    QCOMPARE(named.moreRows, 1);
}

void tst_Spreadsheet::pasteIsRefusedAsAnImportIsRefused_data()
{
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("named");

    QTest::newRow("a quote never closed") << "Cat\tBlue\t100\t\"Q?\tA\nCat\tRed\n"
                                         << "opens a cell on line 1 is never closed";
    QTest::newRow("a quote never closed below the rows that fit")
        << QStringLiteral("Cat\tBlue\n").repeated(10) + QStringLiteral("\"unclosed\n") << "on line 11 is never closed";
    // As Latin-1 each byte becomes one character; as UTF-8, in the next row, invalid bytes become
    // replacement characters. Noise must be recognised in both forms.
    QTest::newRow("random bytes, as Latin-1") << QString::fromLatin1(noiseBytes(3000)) << "looks like a binary file";
    QTest::newRow("random bytes, as UTF-8") << QString::fromUtf8(noiseBytes(3000)) << "looks like a binary file";
    // Evenly spread noise of this size would hold about 12 zero bytes; with these replaced, the
    // recognition cannot rest on zeros alone.
    QByteArray withoutZeros = noiseBytes(3000);
    withoutZeros.replace('\0', 'x');
    QTest::newRow("random bytes without a zero")
        << QString::fromLatin1(withoutZeros) << "looks like a binary file";
    // The first line is 9 characters with its tab and line end, so the text is over the limit by
    // just those 9. The length is counted in characters, not bytes.
    QTest::newRow("more than the limit")
        << QStringLiteral("Cat\tBlue\n") + QString(LargestPaste, u'x')
        << QStringLiteral("holds %1 characters of text; a paste reads at most 1048576").arg(LargestPaste + 9);
}

void tst_Spreadsheet::pasteIsRefusedAsAnImportIsRefused()
{
    QFETCH(QString, clipboard);
    QFETCH(QString, named);
    const PastedCells pasted = pastedCells(clipboard);
    QVERIFY2(pasted.error.contains(named), qPrintable(pasted.error));
    // A refused paste gives no records at all, not even from the complete rows above the fault.
    QVERIFY(pasted.records.isEmpty());
}

// Runs the tests with a QCoreApplication, so they need no display. As the class with Q_OBJECT is
// defined in a source file, the generated moc code has to be included after it.
QTEST_GUILESS_MAIN(tst_Spreadsheet)
#include "tst_spreadsheet.moc"
