#include "common/fixtures.h"
#include "data/questionset.h"
#include "data/spreadsheet.h"

#include <QFile>
#include <QStringEncoder>
#include <QTest>

#include <algorithm>
#include <functional>

using Rows = QList<QStringList>;

Q_DECLARE_METATYPE(PastedRecord)

namespace {

QuestionSet fixtureSet()
{
    QuestionSet set;
    fillQuestionSet(set, sampleItems());
    return set;
}

// The lines of a sheet whose cells hold no line breaks.
QStringList sheetLines(const QuestionSet &set, QChar separator = u',')
{
    QString text = QString::fromUtf8(exportSpreadsheet(set, separator).mid(3));
    text.chop(2);
    return text.split(QStringLiteral("\r\n"));
}

QByteArray sheet(const QStringList &lines)
{
    return lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
}

// The sample's sheet in `encoding`, with a mark, where one answer holds
// `broken` between "A" and "B": bytes that are no character of it.
QByteArray sheetWithBrokenCharacter(QStringConverter::Encoding encoding, const QByteArray &broken)
{
    QuestionSet set = fixtureSet();
    set[answerSlot(5, 1)] = QStringLiteral("A\u00a7B");
    const QString text = QString::fromUtf8(exportSpreadsheet(set, u',').mid(3));
    const qsizetype cut = text.indexOf(u'\u00a7');
    QStringEncoder withMark(encoding, QStringConverter::Flag::WriteBom);
    QStringEncoder after(encoding);
    return QByteArray(withMark.encode(text.left(cut))) + broken + QByteArray(after.encode(text.mid(cut + 1)));
}

// The line of the tile row (column, row) in sheetLines(): after the names, the width and 17 header rows.
int tileLine(int column, int row)
{
    return 2 + HeaderItemCount + recordIndex(column, row);
}

} // namespace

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
    void importsTheSample();
    void roundTripsThroughASpreadsheet_data();
    void roundTripsThroughASpreadsheet();
    void pastedCellsFillFieldsInOrder_data();
    void pastedCellsFillFieldsInOrder();
};

void tst_Spreadsheet::readsCellsAsSpreadsheetsWriteThem_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<Rows>("rows");

    QTest::newRow("plain cells, one record a line") << "a,b\r\nc,d\r\n" << QChar(u',') << Rows{{"a", "b"}, {"c", "d"}};
    QTest::newRow("no line end after the last record") << "a,b\nc" << QChar(u',') << Rows{{"a", "b"}, {"c"}};
    QTest::newRow("empty cells are kept") << ",,x,\n" << QChar(u',') << Rows{{"", "", "x", ""}};
    QTest::newRow("a quoted separator") << "\"a,b\",c\n" << QChar(u',') << Rows{{"a,b", "c"}};
    QTest::newRow("doubled quotes are one") << "\"say \"\"hi\"\"\",x\n" << QChar(u',') << Rows{{"say \"hi\"", "x"}};
    QTest::newRow("only a doubled quote") << "\"\"\"\"\n" << QChar(u',') << Rows{{"\""}};
    QTest::newRow("a line break inside quotes, LF") << "\"a\nb\",c\nd\n" << QChar(u',') << Rows{{"a\nb", "c"}, {"d"}};
    QTest::newRow("a line break inside quotes, CR LF") << "\"a\r\nb\"\r\nd" << QChar(u',') << Rows{{"a\r\nb"}, {"d"}};
    QTest::newRow("CR alone ends a record") << "a\rb\r" << QChar(u',') << Rows{{"a"}, {"b"}};
    QTest::newRow("a quote inside a bare cell is text") << "5\" disk,x\n" << QChar(u',') << Rows{{"5\" disk", "x"}};
    QTest::newRow("spaces are part of the cell") << " a , b \n" << QChar(u',') << Rows{{" a ", " b "}};
    QTest::newRow("semicolons, commas are text") << "1,5;\"a;b\";c,d\n" << QChar(u';') << Rows{{"1,5", "a;b", "c,d"}};
    QTest::newRow("tabs, a quoted tab") << "a\t\"b\tc\"\n" << QChar(u'\t') << Rows{{"a", "b\tc"}};
    QTest::newRow("a blank line is a record of one empty cell") << "a\n\nb\n" << QChar(u',') << Rows{{"a"}, {""}, {"b"}};
}

void tst_Spreadsheet::readsCellsAsSpreadsheetsWriteThem()
{
    QFETCH(QString, text);
    QFETCH(QChar, separator);
    QFETCH(Rows, rows);

    const CellTable table = readCells(text, separator);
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
    set[answerSlot(5, 1)] = QStringLiteral("Caf\u00e9 cr\u00e8me");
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
    QTest::newRow("comma, Windows-1252") << commaText.toLatin1() << QChar(u',');
    QString lfText = commaText;
    lfText.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QTest::newRow("comma, LF line ends") << lfText.toUtf8() << QChar(u',');
}

void tst_Spreadsheet::importsEveryWayASpreadsheetIsSaved()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QChar, separator);

    QuestionSet expected = fixtureSet();
    expected[questionSlot(2, 3)] = QStringLiteral("Paris, France; or\tLyon?");
    expected[answerSlot(5, 1)] = QStringLiteral("Caf\u00e9 cr\u00e8me");
    const SpreadsheetImport imported = importSpreadsheet(bytes, QuestionSet());
    QVERIFY2(imported.imported, qPrintable(imported.error));
    QCOMPARE(imported.separator, separator);
    QCOMPARE(imported.filledIn, QStringList());
    QCOMPARE(firstDifference(imported.set, expected), -1);
}

void tst_Spreadsheet::readsABrokenCharacterAsTheReplacementCharacter_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("UTF-16, a lone high surrogate")
        << sheetWithBrokenCharacter(QStringConverter::Utf16LE, QByteArray("\x00\xd8", 2));
    QTest::newRow("UTF-16 big-endian, a lone low surrogate")
        << sheetWithBrokenCharacter(QStringConverter::Utf16BE, QByteArray("\xdc\x00", 2));
    QTest::newRow("UTF-32, past U+10FFFF")
        << sheetWithBrokenCharacter(QStringConverter::Utf32LE, QByteArray("\x00\x00\x11\x00", 4));
    QTest::newRow("UTF-32 big-endian, a surrogate code point")
        << sheetWithBrokenCharacter(QStringConverter::Utf32BE, QByteArray("\x00\x00\xd8\x00", 4));
    QTest::newRow("UTF-8, a byte that begins no character")
        << sheetWithBrokenCharacter(QStringConverter::Utf8, QByteArray("\xff"));
}

void tst_Spreadsheet::readsABrokenCharacterAsTheReplacementCharacter()
{
    QFETCH(QByteArray, bytes);
    const SpreadsheetImport imported = importSpreadsheet(bytes, QuestionSet());
    QVERIFY2(imported.imported, qPrintable(imported.error));
    QCOMPARE(imported.set[answerSlot(5, 1)], QStringLiteral("A\ufffdB"));
}

void tst_Spreadsheet::importsRowsInAnyOrderAndFillsWhatIsNotGiven()
{
    const QuestionSet set = fixtureSet();
    QStringList lines = sheetLines(set);
    // Only the tile rows, backwards, and the columns in another order without Spare.
    QStringList tiles = lines.mid(tileLine(1, 1));
    std::reverse(tiles.begin(), tiles.end());
    QStringList sheetText{QStringLiteral("answer ; Question;Row;Column;Label;Category;Color")};
    for (const QString &line : tiles) {
        const QStringList c = line.split(u',');
        sheetText.append(QStringList{c[6], c[5], c[1], c[0], c[4], c[2], c[3]}.join(u';'));
    }
    sheetText.append(QStringLiteral(";;;;;;")); // a spreadsheet's trailing empty row

    QuestionSet defaults;
    for (int slot = 0; slot < QuestionSet::ItemCount; ++slot)
        defaults[slot] = QStringLiteral("default %1").arg(slot);
    const SpreadsheetImport imported = importSpreadsheet(sheet(sheetText), defaults);
    QVERIFY2(imported.imported, qPrintable(imported.error));
    QCOMPARE(imported.filledIn.first(), QStringLiteral("width"));
    QCOMPARE(imported.filledIn.last(), QStringLiteral("spare items"));
    QCOMPARE(imported.filledIn.size(), 1 + HeaderItemCount + 1);
    for (int slot = 0; slot < QuestionSet::ItemCount; ++slot) {
        const bool fromDefaults = slot < FirstRecordSlot || fieldOfSlot(slot) == RecordField::Spare;
        QCOMPARE(imported.set[slot], fromDefaults ? defaults[slot] : set[slot]);
    }
}

void tst_Spreadsheet::refusesASheetWithProblemsNamingThemAll_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("named");

    const QStringList lines = sheetLines(fixtureSet());
    auto changed = [&](const std::function<void(QStringList &)> &change) {
        QStringList copy = lines;
        change(copy);
        return sheet(copy);
    };

    QTest::newRow("27 rows: one tile missing")
        << changed([](QStringList &l) { l.removeAt(tileLine(3, 2)); }) << QStringList{"no row for column 3, row 2"};
    QTest::newRow("26 rows: two missing")
        << changed([](QStringList &l) {
               l.removeAt(tileLine(7, 4));
               l.removeAt(tileLine(1, 1));
           })
        << QStringList{"no rows for column 1, row 1; column 7, row 4"};
    QTest::newRow("29 rows: one tile twice")
        << changed([](QStringList &l) { l.append(l.at(tileLine(2, 1))); })
        << QStringList{QStringLiteral("column 2, row 1 is given twice, on lines %1 and %2")
                           .arg(tileLine(2, 1) + 1)
                           .arg(lines.size() + 1)};
    QTest::newRow("29 rows: a tile off the board")
        << changed([](QStringList &l) { l.append(QStringLiteral("8,1,a,Green,b,c,d,e")); })
        << QStringList{QStringLiteral("line %1: the column \u201c8\u201d is none of 1 to 7, Width or Header")
                           .arg(lines.size() + 1)};
    QTest::newRow("a row of 5")
        << changed([](QStringList &l) { l[tileLine(4, 4)].replace(QStringLiteral("4,4,"), QStringLiteral("4,5,")); })
        << QStringList{"the row \u201c5\u201d is not 1 to 4", "no row for column 4, row 4"};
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
    QTest::newRow("a quote never closed")
        << changed([](QStringList &l) { l[tileLine(6, 1)].replace(QStringLiteral("6,1,"), QStringLiteral("6,1,\"")); })
        << QStringList{QStringLiteral("opens a cell on line %1 is never closed").arg(tileLine(6, 1) + 1)};
    QTest::newRow("no names in the first row")
        << QByteArray("1,1,a,b\r\n") << QStringList{"names none of the columns Column, Row, Category"};
    QTest::newRow("an empty file") << QByteArray() << QStringList{"names none of the columns"};
}

void tst_Spreadsheet::refusesASheetWithProblemsNamingThemAll()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, named);

    const SpreadsheetImport imported = importSpreadsheet(bytes, fixtureSet());
    QVERIFY(!imported.imported);
    for (const QString &part : named)
        QVERIFY2(imported.error.contains(part), qPrintable(imported.error));
    // Nothing half: the set is left empty.
    QVERIFY(imported.set.isEmpty());
}

void tst_Spreadsheet::importsTheSample()
{
    QFile file(QStringLiteral(QUIZGRID_EXAMPLES "/spreadsheet-sample.csv"));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.errorString()));
    const SpreadsheetImport imported = importSpreadsheet(file.readAll(), QuestionSet());
    QVERIFY2(imported.imported, qPrintable(imported.error));
    QVERIFY(imported.filledIn.isEmpty());
    for (int slot = 0; slot < QuestionSet::ItemCount; ++slot)
        QVERIFY2(!imported.set[slot].isEmpty(), qPrintable(QString::number(slot)));
    QCOMPARE(imported.set[0], QStringLiteral("1024"));
    QCOMPARE(imported.set[categorySlot(1, 1)], QStringLiteral("Space"));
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
    const QStringList awkward{
        QStringLiteral("a, b; c\td"),      QStringLiteral("say \"hi\""),   QStringLiteral("\"quoted\""),
        QStringLiteral("two\r\nlines"),    QStringLiteral("\r\nfirst"),    QStringLiteral(" spaced "),
        QStringLiteral("\u65e5\u672c \U0001f600"), QStringLiteral("Width"), QStringLiteral("Column"),
        QStringLiteral("\ufeffmark"),      QStringLiteral("trailing\r\n"),
        // Pictures and sounds are text to a sheet, carried as typed.
        QStringLiteral("Which city?\r\n<IMG media/city 1.jpg>"), QStringLiteral("<SOUND tunes/a, b.wav>"),
    };
    for (int i = 0; i < awkward.size(); ++i)
        set[FirstRecordSlot + 7 * i] = awkward.at(i);
    set[0] = QStringLiteral("auto");
    set[5] = QStringLiteral("header, with a comma");

    const QByteArray bytes = exportSpreadsheet(set, separator);
    const SpreadsheetImport imported = importSpreadsheet(bytes, QuestionSet());
    QVERIFY2(imported.imported, qPrintable(imported.error));
    QCOMPARE(imported.separator, separator);
    QCOMPARE(firstDifference(imported.set, set), -1);
    QCOMPARE(exportSpreadsheet(imported.set, separator), bytes);

    // The sample comes back from an export as it went in.
    QFile file(QStringLiteral(QUIZGRID_EXAMPLES "/spreadsheet-sample.csv"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QuestionSet sample = importSpreadsheet(file.readAll(), QuestionSet()).set;
    const SpreadsheetImport again = importSpreadsheet(exportSpreadsheet(sample, separator), QuestionSet());
    QCOMPARE(firstDifference(again.set, sample), -1);
}

void tst_Spreadsheet::pastedCellsFillFieldsInOrder_data()
{
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QList<PastedRecord>>("records");

    using F = RecordField;
    const PastedRecord five{{F::Category, "Cat"}, {F::Color, "Blue"}, {F::Label, "100"}, {F::Question, "Q?"},
                            {F::Answer, "A"}};
    PastedRecord six = five;
    six.append({F::Spare, "s"});

    QTest::newRow("five cells") << "Cat\tBlue\t100\tQ?\tA\n" << QList<PastedRecord>{five};
    QTest::newRow("six cells, no line end") << "Cat\tBlue\t100\tQ?\tA\ts" << QList<PastedRecord>{six};
    QTest::newRow("fewer cells fill fewer fields")
        << "Cat\tBlue\n" << QList<PastedRecord>{{{F::Category, "Cat"}, {F::Color, "Blue"}}};
    QTest::newRow("whole sheet rows, column and row left out")
        << "3\t1\tCat\tBlue\t100\tQ?\tA\ts\r\n3\t2\tCat\tBlue\t100\tQ?\tA\ts\r\n" << QList<PastedRecord>{six, six};
    QTest::newRow("a row of names says which is which")
        << "Question\tRow\tAnswer\nQ?\t4\tA\n" << QList<PastedRecord>{{{F::Question, "Q?"}, {F::Answer, "A"}}};
    QTest::newRow("a quoted line break is a line break")
        << "Cat\tBlue\t100\t\"one\ntwo\"\tA<br>B\n"
        << QList<PastedRecord>{{{F::Category, "Cat"}, {F::Color, "Blue"}, {F::Label, "100"},
                                {F::Question, "one\r\ntwo"}, {F::Answer, "A\r\nB"}}};
    QTest::newRow("blank lines are skipped") << "\n\nCat\n" << QList<PastedRecord>{{{F::Category, "Cat"}}};
}

void tst_Spreadsheet::pastedCellsFillFieldsInOrder()
{
    QFETCH(QString, clipboard);
    QFETCH(QList<PastedRecord>, records);
    QCOMPARE(pastedRecords(clipboard), records);
}

QTEST_GUILESS_MAIN(tst_Spreadsheet)
#include "tst_spreadsheet.moc"
