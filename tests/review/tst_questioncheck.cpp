/*
 * Runs the question-set checker over sets built in code, over fixture and example files, and over
 * paths that cannot be read, and compares verdict, warnings, text report and JSON with what is
 * written in the rows. The usual path is to take a whole set from sampleItems(), damage one or two
 * items, turn the list into bytes, let pathFor() put them in a temporary file, and hand that path
 * to checkQuestionSet(). Warnings are then boiled down to one-line summaries, so kind, place,
 * line, suggestion and order are compared at once. Tests of exit codes, terminal output and memory
 * limits start a separate program instead and read its standard output. The temporary directory is
 * the one piece of state the tests share, and it is new for each row.
 */
#include "common/fixtures.h"
#include "common/memorylimit.h"
#include "data/savefile.h"
#include "data/select.h"
#include "data/questionset.h"
#include "data/showntext.h"
#include "review/filereason.h"
#include "review/questioncheck.h"
#include "review/reportformat.h"
#include "review/visibletext.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <QStringEncoder>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Line of the record of tile (column, row) in a file made by dataFileText():
// the width and header take lines 1 to 18, then one record a line.
int recordLine(int column, int row)
{
    return FirstRecordSlot + 1 + recordIndex(column, row);
}

// "shifted 2.4 colour line 27" or "unknown-colour 1.2 colour line 21 -> Green".
QString summary(const CheckWarning &warning)
{
    QString text = warningKindName(warning.kind);
    if (warning.column > 0)
        text += QStringLiteral(" %1.%2 %3").arg(warning.column).arg(warning.row).arg(warning.field);
    else if (!warning.field.isEmpty())
        text += u' ' + warning.field;
    text += QStringLiteral(" line %1").arg(warning.line);
    if (!warning.suggestion.isEmpty())
        text += QStringLiteral(" -> ") + warning.suggestion;
    return text;
}

// The items go into the file as they stand, with no quotes added. A comma inside an item therefore
// splits it when the file is read back, and a row that wants a quoted text has to put the double
// quotes into the item itself.
QByteArray itemsFile(const QStringList &items)
{
    return dataFileText(items).toUtf8();
}

// The list is taken by value, so the caller's own list stays whole and one sampleItems() can serve
// many rows. The slot must already exist: this replaces an item and never adds one. An empty text
// leaves nothing between two separators, which is how the empty-item rows are made.
QStringList withItem(QStringList items, int slot, const QString &text)
{
    items[slot] = text;
    return items;
}

// Keeps the order of the report, so comparing the result with a list also checks the order in
// which the warnings come.
QStringList summaries(const CheckReport &report)
{
    QStringList all;
    for (const CheckWarning &warning : report.warnings)
        all << summary(warning);
    return all;
}

// Holds 64 characters with the space at its end, which keeps the words apart when the text is
// repeated. 20 copies make 1280 characters and 50 make 3200, long enough for the length checks yet
// below the size at which a question is reported as cut short.
const QString &longSentence()
{
    static const QString sentence = QStringLiteral("which famous scientist first described the photoelectric effect ");
    return sentence;
}

// Tile (7, 2)'s question fits at 1024 alone but not with its answer under it.
QStringList longAnswerItems()
{
    // Question and answer get the same 1280 characters. The expected warning falls on the answer,
    // since it is the two together that overflow; the same items at width 1280 give no warning.
    QStringList items = withItem(sampleItems(), questionSlot(7, 2), longSentence().repeated(20));
    items[answerSlot(7, 2)] = longSentence().repeated(20);
    return items;
}

// The header written on one line, so that an empty header item is nothing
// between two commas rather than a blank line; the records start on line 3.
QByteArray headerOnOneLine(const QStringList &items)
{
    const QString whole = dataFileText(items);
    // Each turn moves just past the next line end, so after 18 turns this is the offset of the
    // first record. That holds while no header item contains a line end of its own; an empty item
    // still has its line here.
    qsizetype records = 0;
    for (int line = 0; line < FirstRecordSlot; ++line)
        records = whole.indexOf(u'\n', records) + 1;
    const QString header = items.at(0) + u'\n' + items.mid(1, HeaderItemCount).join(u',') + u'\n';
    return (header + whole.mid(records)).toUtf8();
}

// A file of `items` with `extra` header lines more after header item 2,
// so that every item from there on sits that many slots late.
QByteArray withExtraHeaderLines(const QStringList &items, int extra)
{
    // Works on finished lines and not on items, so the records keep one line each and move down by
    // exactly the number of added lines. Inserting into the item list would make dataFileText()
    // fill its lines anew from the wrong items.
    QStringList lines = dataFileText(items).split(u'\n');
    // Each new line goes in at the same index and pushes the earlier ones down, so the numbers are
    // counted backwards to come out ascending. With three extra lines, 3 goes in first, then 2
    // above it, then 1 above that.
    for (int i = 0; i < extra; ++i)
        lines.insert(3, QStringLiteral("an extra header line %1").arg(extra - i));
    return lines.join(u'\n').toUtf8();
}

QByteArray utf16(const QString &text, QStringConverter::Encoding encoding)
{
    // Writes no byte-order mark, because the encoder is not given the flag for it. Rows that need
    // a mark put it in front themselves, and rows about a mark left out use the result as it is.
    // The encoding is the caller's choice, so UTF-32 comes through here as well.
    QStringEncoder encoder(encoding);
    return encoder.encode(text);
}

// Text that is no question set: sentences, many of them with commas.
QByteArray prose()
{
    // Two commas cut a paragraph into three pieces and the blank lines add nothing, so 40
    // paragraphs make 120 items. That is plenty of text to judge, and still well short of 186.
    QString text;
    for (int paragraph = 0; paragraph < 40; ++paragraph)
        text += QStringLiteral("This is paragraph %1 of a text about the game, written for people who play it, "
                               "and for those who write the questions.\n\n")
                    .arg(paragraph);
    return text.toUtf8();
}

} // namespace

// Qt Test calls the private slots one after another and pairs a test with its rows by name: the
// function ending in _data fills the table, and the one without the ending runs once for each row.
// Renaming one of a pair without the other leaves the test without its rows.
class tst_QuestionCheck : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this by its name before each row as well as before each test without rows, so
    // files written for one row are not there in the next.
    void init();

    void wholeSetsAreAccepted_data();
    void wholeSetsAreAccepted();
    void faultySetsAreRefusedWithAReason_data();
    void faultySetsAreRefusedWithAReason();
    void cleanSetsGiveNoWarnings_data();
    void cleanSetsGiveNoWarnings();
    void faultsAreWarnedOfAtTheirPlace_data();
    void faultsAreWarnedOfAtTheirPlace();
    void warningsNameTheTileFieldAndLine_data();
    void warningsNameTheTileFieldAndLine();
    void warningsKeepTheirPlaceWhenTheHeaderShifts_data();
    void warningsKeepTheirPlaceWhenTheHeaderShifts();
    void shiftsInItemsFromNoFileSayWhereWithoutLines_data();
    void shiftsInItemsFromNoFileSayWhereWithoutLines();
    void suggestsTheColorNameMeant_data();
    void suggestsTheColorNameMeant();
    void usableWidthGivesItsSizes_data();
    void usableWidthGivesItsSizes();
    void unusableWidthIsExplained_data();
    void unusableWidthIsExplained();
    void jsonCarriesTheWholeReport();
    void commandLineReportsEachFile_data();
    void commandLineReportsEachFile();
    void badCommandLineChecksNothing_data();
    void badCommandLineChecksNothing();
    void terminalOutputIsInert();
    void reportedTextsShowEveryCharacterVisibly_data();
    void reportedTextsShowEveryCharacterVisibly();
    void reportsKeepPercentSignsAsWritten_data();
    void reportsKeepPercentSignsAsWritten();
    void setInMemoryIsCheckedWithEveryPlaceNamed();
    void refusalsNeedingNoLookSayWhatHappened_data();
    void refusalsNeedingNoLookSayWhatHappened();

private:
    // "fixture:NAME", "example:NAME", "missing", "directory", "fifo",
    // "socket", "link loop", "dangling link", "under a file", or "file" for
    // `content` written to a temporary file.
    QString pathFor(const QString &source, const QByteArray &content = {});
    // Runs quizgrid-check on the sources; each file's first line, or its
    // JSON status, goes to `firstLines`.
    void runChecker(const QStringList &options, const QStringList &sources, int *status, QStringList *firstLines);

    // Removes the directory and what is in it when it is replaced or destroyed. Paths from
    // pathFor() other than those of fixtures and examples are good only until the next init().
    std::unique_ptr<QTemporaryDir> m_dir;
};

// A failed check in here makes Qt Test pass over the test function, so the tests can use m_dir
// without asking whether it was created.
void tst_QuestionCheck::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY2(m_dir->isValid(), qPrintable(m_dir->errorString()));
}

// Turns the word in a table row into a path, creating whatever the path should name. This has to
// happen in the test body and not in the _data function, since the rows are built before init()
// has made a directory for them. A word that matches nothing below is treated like "file", so a
// misspelt one silently writes the content to set.txt.
QString tst_QuestionCheck::pathFor(const QString &source, const QByteArray &content)
{
    // Both prefixes are eight characters long, which is the number cut off the front. The files
    // are used where they lie and the content argument is ignored for them.
    if (source.startsWith(QLatin1String("fixture:")))
        return QStringLiteral(QUIZGRID_FIXTURES "/") + source.mid(8);
    if (source.startsWith(QLatin1String("example:")))
        return QStringLiteral(QUIZGRID_EXAMPLES "/") + source.mid(8);
    if (source == QLatin1String("missing"))
        return m_dir->filePath(QStringLiteral("no-such-set.txt"));
    if (source == QLatin1String("directory"))
        return m_dir->path();
    if (source == QLatin1String("fifo")) {
        // Opening a FIFO for reading can block until something opens it for writing, so a checker
        // that tried it would hang here instead of giving its reason. If the FIFO cannot be made,
        // the path is returned all the same and the row then fails on a different reason.
        const QString path = m_dir->filePath(QStringLiteral("fifo"));
        if (::mkfifo(QFile::encodeName(path).constData(), 0600) != 0)
            qWarning("mkfifo failed");
        return path;
    }
    if (source == QLatin1String("socket")) {
        const QString path = m_dir->filePath(QStringLiteral("socket"));
        if (!bindSocket(path))
            qWarning("socket failed");
        return path;
    }
    if (source == QLatin1String("link loop")) {
        const QString path = m_dir->filePath(QStringLiteral("loop-a"));
        // The two links name each other, and neither name is ever a file. The targets are relative
        // and so are looked up in the temporary directory itself.
        QFile::link(QStringLiteral("loop-b"), path);
        QFile::link(QStringLiteral("loop-a"), m_dir->filePath(QStringLiteral("loop-b")));
        return path;
    }
    if (source == QLatin1String("dangling link")) {
        const QString path = m_dir->filePath(QStringLiteral("dangling"));
        // The target stays a bare name because the refusal quotes it, and a full path would change
        // with each temporary directory.
        QFile::link(QStringLiteral("gone.txt"), path);
        return path;
    }
    // Uses a regular file as though it were a folder, so looking up the path fails at set.txt and
    // not at its last part.
    if (source == QLatin1String("under a file"))
        return writeFile(m_dir->path(), QStringLiteral("set.txt"), content) + QStringLiteral("/more.txt");
    // Each call writes the same name, so a test that calls this more than once must be done with
    // one file before it asks for the next.
    return writeFile(m_dir->path(), QStringLiteral("set.txt"), content);
}

void tst_QuestionCheck::wholeSetsAreAccepted_data()
{
    QTest::addColumn<QString>("source");

    QTest::newRow("example: general knowledge") << "example:general-knowledge.txt";
    QTest::newRow("example: short demo") << "example:short-demo.txt";
}

// Items and lines are parallel lists with one entry for each slot, so both must reach the full
// count. An accepted set must also leave the reason empty.
void tst_QuestionCheck::wholeSetsAreAccepted()
{
    QFETCH(QString, source);

    const CheckReport report = checkQuestionSet(pathFor(source));
    QCOMPARE(report.verdict, CheckReport::Verdict::Accepted);
    QCOMPARE(report.count, QuestionSet::ItemCount);
    QCOMPARE(report.items.size(), QuestionSet::ItemCount);
    QCOMPARE(report.lines.size(), QuestionSet::ItemCount);
    QVERIFY2(report.reason.isEmpty(), qPrintable(report.reason));
}

// The verdict goes through the table as an int, which is why the test casts the report's own
// before comparing. A row with an unreadable path expects a count of 0, whatever the file on disk
// holds.
void tst_QuestionCheck::faultySetsAreRefusedWithAReason_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("verdict");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("reason");

    const int rejected = int(CheckReport::Verdict::Rejected);
    const int unreadable = int(CheckReport::Verdict::Unreadable);
    // The 185 items fill slots 0 to 184, and slot 184 is the question of tile (7, 4). The reason
    // still has to say "answer", which is slot 185: the last item is named by the place it was
    // written for, with the empty item before it allowed for.
    QTest::newRow("short: an empty item") << "fixture:short.txt" << QByteArray() << rejected << 185
                                          << "185 non-empty items; a question set needs 186; the last item, on "
                                             "line 53, is column 7, row 4, answer";
    // Slots 0, 1 and 2 are the width and the first two header items, so the last of three items is
    // header item 2. An item outside the tiles is named without a column or row.
    QTest::newRow("short: ends in the header") << "file" << QByteArray("1024\nTitle\nAuthor\n") << rejected << 3
                                               << "3 non-empty items; a question set needs 186; the last item, on "
                                                  "line 3, is header item 2";
    // With no items there is no last one to point at, so the reason ends after the two numbers.
    QTest::newRow("short: empty file") << "file" << QByteArray() << rejected << 0
                                       << "0 non-empty items; a question set needs 186";
    QTest::newRow("unreadable: no such file") << "missing" << QByteArray() << unreadable << 0 << "no such file";
    QTest::newRow("unreadable: directory") << "directory" << QByteArray() << unreadable << 0
                                           << "a directory, not a file";
    QTest::newRow("unreadable: fifo, never opened") << "fifo" << QByteArray() << unreadable << 0
                                                    << "a named pipe (FIFO), not a file";
    QTest::newRow("unreadable: socket") << "socket" << QByteArray() << unreadable << 0
                                        << "a socket, not a file; the game reads only regular files and never opens "
                                           "anything else";
    QTest::newRow("unreadable: loop of symbolic links") << "link loop" << QByteArray() << unreadable << 0
                                                        << "a loop of symbolic links";
    QTest::newRow("unreadable: link to nothing") << "dangling link" << QByteArray() << unreadable << 0
                                                 << "a symbolic link to nothing (to \"gone.txt\")";
    QTest::newRow("unreadable: a file on the way") << "under a file" << QByteArray("x") << unreadable << 0
                                                   << "no such file: a part of the path is a file, not a folder";
    // What a cut rewrite in place leaves: the mark, then a whole set and more.
    QTest::newRow("unreadable: a save cut short")
        << "file" << CutSaveMark.toByteArray() + dataFileText(sampleItems()).toUtf8() << unreadable << 0
        << "a save that rewrote it was cut short";
}

// For a rejected file the items and lines found so far are kept, as many as the count says; for an
// unreadable one both lists are empty. The reason is compared by its beginning, so it may go on
// with advice that the row does not spell out.
void tst_QuestionCheck::faultySetsAreRefusedWithAReason()
{
    QFETCH(QString, source);
    QFETCH(QByteArray, content);
    QFETCH(int, verdict);
    QFETCH(int, count);
    QFETCH(QString, reason);

    const CheckReport report = checkQuestionSet(pathFor(source, content));
    QCOMPARE(int(report.verdict), verdict);
    QCOMPARE(report.count, count);
    QCOMPARE(report.items.size(), count);
    QCOMPARE(report.lines.size(), count);
    QVERIFY2(report.reason.startsWith(reason), qPrintable(report.reason));
}

void tst_QuestionCheck::cleanSetsGiveNoWarnings_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QByteArray>("content");

    const QStringList items = sampleItems();
    QTest::newRow("general knowledge example") << "example:general-knowledge.txt" << QByteArray();
    QTest::newRow("short demo example") << "example:short-demo.txt" << QByteArray();
    // A comma between double quotes separates nothing, so this item keeps its slot and the ones
    // after it stay in place.
    QTest::newRow("quoted comma") << "file" << itemsFile(withItem(items, questionSlot(2, 3), "\"Cairo, Egypt?\""));
    // The same long question and answer are warned of at width 1024. At 1280 the two fit together,
    // so the length check has to follow the width written in the file.
    QStringList wider = longAnswerItems();
    wider[0] = QStringLiteral("1280");
    QTest::newRow("length: a wider board makes room") << "file" << itemsFile(wider);
    QTest::newRow("length: an item just short enough")
        << "file" << itemsFile(withItem(items, labelSlot(2, 1), QString(LongestShownCaption, u'w')));
    QStringList exported = items;
    // Starts at the answer of the first tile, slot 18 + 6 - 1 = 23, and goes on in steps of 6 to
    // slot 185, so all 28 records end in a comma. Nothing lies between that comma and the line
    // end, yet no item is lost, as each record already has its six.
    for (int slot = FirstRecordSlot + RecordSize - 1; slot < QuestionSet::ItemCount; slot += RecordSize)
        exported[slot] += QLatin1Char(',');
    QTest::newRow("empty: a spreadsheet's trailing commas cost nothing") << "file" << itemsFile(exported);
    // The same bytes without the two in front are expected to give a warning in the next table, so
    // here it is the mark that makes the difference.
    QTest::newRow("kind: UTF-16 with its mark")
        << "file" << QByteArray("\xff\xfe") + utf16(dataFileText(items), QStringConverter::Utf16LE);
    // Three zero bytes in four, yet text: its mark says so.
    QTest::newRow("kind: UTF-32 with its mark")
        << "file" << QByteArray("\0\0\xfe\xff", 4) + utf16(dataFileText(items), QStringConverter::Utf32BE);
    // Semicolons are ordinary text to the reader. Four of them in one question must not make the
    // file look like one that is separated by semicolons.
    QTest::newRow("kind: a semicolon in a question")
        << "file" << itemsFile(withItem(items, questionSlot(4, 1), QStringLiteral("Name three: a; b; c; d; e")));
}

// Comparing the whole list and not just its length asks for no warning of any kind. The JSON form
// is made by other code, so its list is looked at too.
void tst_QuestionCheck::cleanSetsGiveNoWarnings()
{
    QFETCH(QString, source);
    QFETCH(QByteArray, content);

    const CheckReport report = checkQuestionSet(pathFor(source, content));
    QCOMPARE(summaries(report), QStringList());
    QCOMPARE(reportToJson(report)[QLatin1String("warnings")].toArray().size(), 0);
}

// Each row lists every warning the file should give, in the report's order, and a part of the
// first one's message. What is left out counts as much: a shift must not bring a crowd of unknown
// colours with it, and a file of the wrong kind gets one warning and no complaints about single
// tiles.
void tst_QuestionCheck::faultsAreWarnedOfAtTheirPlace_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("message"); // part of the first warning's message

    const QStringList items = sampleItems();

    // A suggestion appears after the arrow only where a colour name is near enough. The last two
    // summaries have none, so those warnings must come without one.
    QTest::newRow("colour: misspelt, cased, unknown")
        << "fixture:misspelt-colour.txt" << QByteArray()
        << QStringList{"unknown-colour 1.2 colour line 21 -> Green", "unknown-colour 3.1 colour line 30 -> Green",
                       "unknown-colour 5.3 colour line 42", "unknown-colour 6.4 colour line 48"}
        << "\"green\" is not a colour name: the tile shows as used and the picker will skip it; "
           "did you mean \"Green\"?";
    // A label that happens to be a colour name must not pass for a shift.
    QStringList nearName = withItem(items, colorSlot(4, 2), "Gren");
    // The colour of tile (4, 2) is in slot 98 and its label in slot 99. With "Red" there, a colour
    // name sits one slot after its place, just as it would after an unquoted comma, but a single
    // tile is no evidence that everything moved.
    nearName[labelSlot(4, 2)] = QStringLiteral("Red");
    QTest::newRow("colour: misspelt beside a colour-named label")
        << "file" << itemsFile(nearName)
        << QStringList{QStringLiteral("unknown-colour 4.2 colour line %1 -> Green").arg(recordLine(4, 2))}
        << "\"Gren\" is not a colour name";

    // A question that slipped into a colour slot is quoted on one line, cut short.
    QTest::newRow("colour: long text quoted short")
        << "file" << itemsFile(withItem(items, colorSlot(2, 2), QStringLiteral("Line one<BR>") + QString(500, u'x')))
        << QStringList{QStringLiteral("unknown-colour 2.2 colour line %1").arg(recordLine(2, 2))}
        << QStringLiteral("\"Line one<BR>%1...\" is not a colour name").arg(QString(25, u'x'));

    // The warning falls on the first row that differs from row 4, whose category is the one the
    // heading shows. Row 1 still agrees with row 4 on "cat3", so row 2 is named, and the message
    // lists the rows that differ together with row 4.
    QTest::newRow("categories: a column's rows differ")
        << "file" << itemsFile(withItem(withItem(items, categorySlot(3, 2), "Musik"), categorySlot(3, 3), "Music"))
        << QStringList{QStringLiteral("mixed-categories 3.2 category line %1").arg(recordLine(3, 2))}
        << "the rows of column 3 carry different categories (\"Musik\" in row 2, \"Music\" in row 3, and \"cat3\" "
           "in row 4, which the heading shows): the question window's heading shows each row's own";

    // The split text leaves 187 items, so besides the shift the item left over at the end is
    // reported as ignored. The shift is placed at the text that was split, not at tile (2, 4),
    // where the colour names first stand wrong.
    QTest::newRow("shift: unquoted comma")
        << "fixture:shifted.txt" << QByteArray()
        << QStringList{"shifted 2.3 question line 27", "ignored-items line 53"}
        << "an unquoted comma splits this text in two, \"Which river flows through Cairo\" and \"the capital of "
           "Egypt?\", and moves every later item on: from column 2, row 4 on, colour names sit 1 slot after where "
           "they belong";
    // Here the cause is known, so the empty item is reported and no separate shift beside it. Its
    // message carries the effect on the later tiles.
    QTest::newRow("shift: empty item in a short set")
        << "fixture:short.txt" << QByteArray() << QStringList{"empty-item 4.2 question line 36"}
        << "an empty item (nothing between two separators) takes no slot, so the items after it move one slot "
           "back: from column 4, row 3 on, colour names sit 1 slot before where they belong";
    QStringList header = items;
    // No empty item is left behind, just one line fewer, and the header has no colour names that
    // could narrow the search. The warning can therefore do no better than give a stretch of
    // lines, beginning with the first header line.
    header.removeAt(5);
    QTest::newRow("shift: a header item missing")
        << "file" << itemsFile(header) << QStringList{"shifted header line 2"}
        << "look for a missing or empty item near line 2 (lines 2 to 19) (the width and the 17 header items must make "
           "exactly 18 items)";
    // A comma too many in column 2 and an item too few in column 5 cancel out.
    QStringList cancel = items;
    // The question of tile (2, 1) is slot 46, so its second half takes slot 47 and moves the rest
    // one on. The question of tile (5, 2), slot 124, is by then in slot 125, hence the + 1 when it
    // is removed. The count is 186 again, so it cannot give the faults away, and the colour names
    // in between have to.
    cancel[questionSlot(2, 1)] = QStringLiteral("q2.1 first half");
    cancel.insert(questionSlot(2, 1) + 1, QStringLiteral(" second half"));
    cancel.removeAt(questionSlot(5, 2) + 1);
    QTest::newRow("shift: two faults that cancel")
        << "file" << itemsFile(cancel)
        << QStringList{QStringLiteral("shifted 2.1 question line %1").arg(recordLine(2, 1)),
                       QStringLiteral("shifted 5.2 label line %1").arg(recordLine(5, 2))}
        << "sit 1 slot after where they belong";

    // Three items hold something like a line break, but two warnings are expected. "<Br>" in the
    // third differs from "<BR>" in case alone and works as a break, while an inner space or a
    // slash makes the other two plain text.
    QStringList lookalikes = withItem(items, questionSlot(3, 2), "First line< BR>second line");
    lookalikes[answerSlot(6, 1)] = QStringLiteral("Paris<br/>France");
    lookalikes[labelSlot(7, 4)] = QStringLiteral("400<Br>x2");
    QTest::newRow("line break: lookalikes, not a real <Br>")
        << "file" << itemsFile(lookalikes)
        << QStringList{QStringLiteral("line-break-lookalike 3.2 question line %1").arg(recordLine(3, 2)),
                       QStringLiteral("line-break-lookalike 6.1 answer line %1").arg(recordLine(6, 1))}
        << "\"< BR>\" is not a line break and shows as typed; write \"<BR>\"";

    // After a shift the item sits in another record's spare slot; it is
    // named by the place it was meant for, where it shows once mended.
    QStringList shiftedLookalike = withItem(items, questionSlot(4, 2), "First line< BR>second line");
    shiftedLookalike[questionSlot(2, 1)] = QStringLiteral("q2.1 first half");
    // Moves the question of tile (4, 2) from slot 100 to slot 101, yet the warning must still call
    // it the question of 4.2. The list now has 187 items, and dataFileText() gives the last one a
    // line of its own, which is why ignored-items is expected one line below the last record.
    shiftedLookalike.insert(questionSlot(2, 1) + 1, QStringLiteral(" second half"));
    QTest::newRow("line break: lookalike after a shift")
        << "file" << itemsFile(shiftedLookalike)
        << QStringList{QStringLiteral("shifted 2.1 question line %1").arg(recordLine(2, 1)),
                       QStringLiteral("line-break-lookalike 4.2 question line %1").arg(recordLine(4, 2)),
                       QStringLiteral("ignored-items line %1").arg(recordLine(7, 4) + 1)}
        << "sit 1 slot after where they belong";

    // 3200 characters do not fit even at the smallest size, so the question alone is too long and
    // the answer under it is not mentioned.
    QTest::newRow("length: question too long")
        << "file" << itemsFile(withItem(items, questionSlot(1, 3), longSentence().repeated(50)))
        << QStringList{QStringLiteral("too-long 1.3 question line %1").arg(recordLine(1, 3))}
        << "at 12 pt, the smallest size the question window shrinks it to, the question area holds 28 lines";
    QTest::newRow("length: answer does not fit under its question")
        << "file" << itemsFile(longAnswerItems())
        << QStringList{QStringLiteral("too-long 7.2 answer line %1").arg(recordLine(7, 2))}
        << "the presenter will have to scroll to the answer";

    // The game shows a bounded part of a huge item; a huge colour is not shown.
    QStringList huge = withItem(items, labelSlot(2, 1), QString(LongestShownCaption + 1, u'w'));
    // Five characters repeated as often as the limit allows single characters make the text five
    // times too big. It is both too long for the window and cut short, and the two warnings are
    // expected in that order for the same slot.
    huge[questionSlot(5, 4)] = QStringLiteral("word ").repeated(LongestShownText);
    // A colour slot gets its own check: this one is over the limit too, but it is reported as an
    // unknown colour and not as cut short.
    huge[colorSlot(6, 1)] = QString(LongestShownText + 1, u'c');
    QTest::newRow("length: items cut short")
        << "file" << itemsFile(huge)
        << QStringList{QStringLiteral("cut-short 2.1 label line %1").arg(recordLine(2, 1)),
                       QStringLiteral("too-long 5.4 question line %1").arg(recordLine(5, 4)),
                       QStringLiteral("cut-short 5.4 question line %1").arg(recordLine(5, 4)),
                       QStringLiteral("unknown-colour 6.1 colour line %1").arg(recordLine(6, 1))}
        << "the label has 501 characters; the game shows it cut short, the first 500 and then \"\u2026\"";

    // The last line ends in a comma here, as in the spreadsheet row of the sets without warnings,
    // but it has five items and not six. Nothing comes after it that could move, so the message
    // speaks of one item fewer and not of colour names.
    QTest::newRow("empty: an answer at the end of a short set")
        << "file" << itemsFile(withItem(items, answerSlot(7, 4), QString()))
        << QStringList{QStringLiteral("empty-item 7.4 answer line %1").arg(recordLine(7, 4))}
        << "an empty item (nothing between two separators) takes no slot, so the file holds one item fewer; write "
           "\"-\" where nothing is meant";
    // The emptied colour is in tile (3, 2), and the first colour name seen out of place is that of
    // the next tile. The advice fits the field: it asks for a colour name, where other fields are
    // told to use "-".
    QTest::newRow("empty: a colour")
        << "file" << itemsFile(withItem(items, colorSlot(3, 2), QString()))
        << QStringList{QStringLiteral("empty-item 3.2 colour line %1").arg(recordLine(3, 2))}
        << "from column 3, row 3 on, colour names sit 1 slot before where they belong, so tiles show the wrong "
           "colours, labels, questions and answers; write a colour name";
    QStringList twoEmpty = withItem(items, labelSlot(5, 1), QString());
    // Both neighbours are empty, so each gets its own warning while the later items move back by
    // two. The first message has to give that sum, not one slot for each empty item.
    twoEmpty[questionSlot(5, 1)] = QString();
    QTest::newRow("empty: two in a row")
        << "file" << itemsFile(twoEmpty)
        << QStringList{QStringLiteral("empty-item 5.1 label line %1").arg(recordLine(5, 1)),
                       QStringLiteral("empty-item 5.1 question line %1").arg(recordLine(5, 1))}
        << "colour names sit 2 slots before where they belong";

    QStringList unclosed = withItem(items, questionSlot(6, 2), QStringLiteral("\"q6.2"));
    QTest::newRow("quote: never closed")
        << "file" << itemsFile(unclosed)
        << QStringList{QStringLiteral("unclosed-quote 6.2 question line %1").arg(recordLine(6, 2))}
        << QStringLiteral("a double quote opens here and is never closed: the rest of the file (lines %1 to %2, "
                          "251 characters) became this one item")
               .arg(recordLine(6, 2))
               .arg(recordLine(7, 4));
    // The quote opened in slot 70 closes at the one meant to open slot 82, so thirteen items
    // become one. What follows the closing quote, q3.3 and its own last quote, belongs to no item
    // and is dropped up to the next separator.
    QStringList closedLate = withItem(items, questionSlot(3, 1), QStringLiteral("\"q3.1"));
    closedLate[questionSlot(3, 3)] = QStringLiteral("\"q3.3\"");
    // The first argument is the line where the quote closes, 29, and appears twice in the text;
    // the second is the line where it opens, 27. Swapping the two calls would turn the range
    // round.
    QTest::newRow("quote: closed lines later")
        << "file" << itemsFile(closedLate)
        << QStringList{QStringLiteral("dropped-text 3.1 question line %1").arg(recordLine(3, 1))}
        << QStringLiteral("the double quote that opens here closes only at the next double quote, on line %1, so "
                          "lines %2 to %1 make one item and \"q3.3\"\" after it is dropped")
               .arg(recordLine(3, 3))
               .arg(recordLine(3, 1));
    // The item ends at the quote before Up, and the text from there to the comma is dropped. The
    // comma now lies outside the quotes, so " from 2009" becomes an item of its own. One slip
    // therefore gives three warnings: lost text, a shift and an item too many.
    QTest::newRow("quote: a double quote inside a quoted text")
        << "file" << itemsFile(withItem(items, questionSlot(2, 2), QStringLiteral("\"The film \"Up\", from 2009\"")))
        << QStringList{QStringLiteral("dropped-text 2.2 question line %1").arg(recordLine(2, 2)),
                       QStringLiteral("shifted 2.2 question line %1").arg(recordLine(2, 2)),
                       QStringLiteral("ignored-items line %1").arg(recordLine(7, 4))}
        << "the quoted text ends at its second double quote, and \"Up\"\" after it is dropped";

    const QString text = dataFileText(items);
    // The length is given because the data has zero bytes, at which a plain C string would end.
    // The literal is broken before the last letter because "a" is a hexadecimal digit and would
    // otherwise be read as part of the escape in front of it.
    QTest::newRow("kind: a picture")
        << "file" << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10\0\0\0\x10\x08\x06\0\0\0\x1f\xf3\xff" "a", 33)
        << QStringList{"binary-file line 1"} << "looks like a binary file, not text";
    // Half of the bytes are zero for this text, as they may be in a binary file, but their regular
    // places tell UTF-16 apart. The warning says how to save the file, and nothing is said about
    // its items.
    QTest::newRow("kind: UTF-16LE without a mark")
        << "file" << utf16(text, QStringConverter::Utf16LE) << QStringList{"utf16-without-mark line 1"}
        << "looks like UTF-16 without a byte-order mark: save it again as UTF-8";
    QTest::newRow("kind: UTF-16BE without a mark")
        << "file" << utf16(text, QStringConverter::Utf16BE) << QStringList{"utf16-without-mark line 1"}
        << "looks like UTF-16 without a byte-order mark";
    QTest::newRow("kind: semicolons")
        << "file" << QString(text).replace(u',', u';').toUtf8() << QStringList{"other-separator line 19"}
        << "items look separated by semicolons: the game separates items by commas and line ends, so it reads "
           "each of these lines as one item";
    QTest::newRow("kind: tabs") << "file" << QString(text).replace(u',', u'\t').toUtf8()
                                << QStringList{"other-separator line 19"} << "items look separated by tabs";
    QTest::newRow("kind: prose") << "file" << prose() << QStringList{"not-a-question-set line 1"}
                                 << "hardly a tile has a colour name in or near its colour slot: this does not look "
                                    "like a question set";
    QStringList unknown;
    // Builds the warnings in the order of the file, column by column with the rows inside, 28 in
    // all. A different nesting of the loops would give the same warnings in the wrong order and
    // fail.
    for (int column = 1; column <= ColumnCount; ++column) {
        for (int row = 1; row <= RowCount; ++row)
            unknown << QStringLiteral("unknown-colour %1.%2 colour line %3")
                           .arg(column)
                           .arg(row)
                           .arg(recordLine(column, row));
    }
    // A single wrong name used throughout still leaves the shape of a question set. The warnings
    // stay with the tiles and are not replaced by one saying that this is no set.
    QTest::newRow("kind: colours all unknown, still a question set")
        << "file" << itemsFile(sampleItems(QStringLiteral("1024"), QStringLiteral("Teal"))) << unknown
        << "\"Teal\" is not a colour name";

    // Bytes that are no character of the file's encoding, put in place of "@@".
    const auto broken = [&](QStringConverter::Encoding encoding, int slot, const QByteArray &bytes) {
        // The marker is encoded without a mark of its own, so that it matches the bytes inside the
        // file. It takes 4 bytes in UTF-16 and 8 in UTF-32. replace() changes each match, so "@@"
        // must not occur anywhere else in the items.
        const QByteArray marker = QStringEncoder(encoding).encode(QStringLiteral("@@"));
        // The mark goes in front so that the encoding is settled and the bytes put in afterwards
        // are what is judged. "ab" comes before the marker, so the first broken character is
        // character 3.
        QByteArray file = QStringEncoder(encoding, QStringConverter::Flag::WriteBom)
                              .encode(dataFileText(withItem(items, slot, QStringLiteral("ab@@c"))));
        return file.replace(marker, bytes);
    };
    // A high surrogate followed by an ordinary letter, with no second half. Its two bytes take the
    // place of four, so the units after it keep their even offsets and the rest of the file still
    // reads correctly.
    QTest::newRow("broken: UTF-16LE lone surrogate in a question")
        << "file" << broken(QStringConverter::Utf16LE, questionSlot(5, 1), QByteArray("\x00\xd8", 2))
        << QStringList{QStringLiteral("broken-character 5.1 question line %1").arg(recordLine(5, 1))}
        << "holds a broken character at character 3: bytes that are no character of the file's encoding";
    // Eight bytes make two units of four, both above the last code point there is. They count as
    // two broken characters in one warning, placed at the first.
    QTest::newRow("broken: UTF-32BE code points past U+10FFFF in a label")
        << "file"
        << broken(QStringConverter::Utf32BE, labelSlot(2, 2), QByteArray("\x00\x11\x00\x00\x7f\xff\xff\xff", 8))
        << QStringList{QStringLiteral("broken-character 2.2 label line %1").arg(recordLine(2, 2))}
        << "holds a broken character 2 times, the first at character 3";
    // A header item of 70000 characters pushes the stray byte far into the file, past the point
    // where looking at the beginning could notice it. It stands after the four characters of
    // "a1.2" and so is character 5. The long header item itself brings no warning.
    QTest::newRow("broken: UTF-8 invalid after its first block, in an answer")
        << "file" << itemsFile(withItem(items, 1, QString(70000, u'x'))).replace("a1.2", "a1.2\xff")
        << QStringList{QStringLiteral("broken-character 1.2 answer line %1").arg(recordLine(1, 2))}
        << "at character 5";

    // Read as Windows-1252 it would show every accent garbled and warn of nothing.
    QStringList accented = withItem(items, questionSlot(2, 1), QStringLiteral("Caf\u00e9 cr\u00e8me?"));
    // These accents are proper UTF-8 and must not be reported. They show that one stray byte
    // elsewhere does not change how the rest of the file is read.
    accented[answerSlot(3, 3)] = QStringLiteral("Se\u00f1or M\u00fcller");
    accented[questionSlot(4, 1)] = QStringLiteral("ab@@c");
    QTest::newRow("broken: UTF-8 with one stray byte in its first block, in a question")
        << "file" << itemsFile(accented).replace("@@", "\xe9")
        << QStringList{QStringLiteral("broken-character 4.1 question line %1").arg(recordLine(4, 1))}
        << "holds a broken character at character 3";

    QTest::newRow("extra: notes after the last answer")
        << "file" << itemsFile(items) + "Note one,note two\n\nNote three\n"
        << QStringList{QStringLiteral("ignored-items line %1").arg(recordLine(7, 4) + 1)}
        << "3 non-empty items after the 186th will be ignored";
}

// Every row must expect at least one warning, because the message is taken from the first.
// Comparing the summaries beforehand makes sure it exists: QCOMPARE leaves the function when the
// lists differ.
void tst_QuestionCheck::faultsAreWarnedOfAtTheirPlace()
{
    QFETCH(QString, source);
    QFETCH(QByteArray, content);
    QFETCH(QStringList, expected);
    QFETCH(QString, message);

    const CheckReport report = checkQuestionSet(pathFor(source, content));
    QCOMPARE(summaries(report), expected);
    QVERIFY2(report.warnings.first().message.contains(message), qPrintable(report.warnings.first().message));

    // --json carries every kind, with its place.
    const QJsonArray json = reportToJson(report)[QLatin1String("warnings")].toArray();
    QCOMPARE(json.size(), report.warnings.size());
    for (qsizetype i = 0; i < json.size(); ++i) {
        const QJsonObject object = json.at(i).toObject();
        const CheckWarning &warning = report.warnings.at(i);
        QCOMPARE(object[QLatin1String("kind")].toString(), QString(warningKindName(warning.kind)));
        QCOMPARE(object[QLatin1String("line")].toInt(), warning.line);
        // A warning about no particular slot has -1, which is also what toInt() gives here when
        // JSON has no such number. Slot 0 is the width, so the usual default of 0 would name a
        // real place.
        QCOMPARE(object[QLatin1String("slot")].toInt(-1), warning.slot);
        QCOMPARE(object[QLatin1String("field")].toString(), warning.field);
        QCOMPARE(object[QLatin1String("column")].toInt(), warning.column);
        QCOMPARE(object[QLatin1String("message")].toString(), warning.message);
    }
}

// Puts the same few faults into different fields and tiles and derives the expected place from the
// place where each was written. A checker that named the slot where an item ended up, and not the
// one it was meant for, would fail on the shifted rows.
void tst_QuestionCheck::warningsNameTheTileFieldAndLine_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("expected");

    const QStringList items = sampleItems();
    struct Place
    {
        int column;
        int row;
        RecordField field;
        const char *name;
    };
    const Place places[] = {
        {1, 1, RecordField::Spare, "spare"},   {2, 3, RecordField::Category, "category"},
        {3, 2, RecordField::Color, "colour"},  {4, 4, RecordField::Label, "label"},
        {5, 1, RecordField::Question, "question"}, {6, 3, RecordField::Answer, "answer"},
        {7, 4, RecordField::Answer, "answer"},
    };
    // A place yields up to three rows: the item empty, the item with a false line break, and the
    // item split by a comma. The two skips below leave out the combinations that would call for
    // other warnings.
    for (const Place &place : places) {
        const int slot = fieldSlot(recordSlot(place.column, place.row), place.field);
        const QString where = QStringLiteral("%1.%2 %3 line %4")
                                  .arg(place.column)
                                  .arg(place.row)
                                  .arg(QLatin1String(place.name))
                                  .arg(recordLine(place.column, place.row));
        QTest::addRow("empty %s of %d.%d", place.name, place.column, place.row)
            << itemsFile(withItem(items, slot, QString())) << QStringList{QStringLiteral("empty-item ") + where};
        // The spare and colour slots get the empty row alone. Text in the colour slot would be
        // reported as an unknown colour, and the expectations built below do not provide for that.
        if (place.field == RecordField::Spare || place.field == RecordField::Color)
            continue;
        QStringList lookalike{QStringLiteral("line-break-lookalike ") + where};
        // A category unlike the column's others is warned of where the rows first differ.
        if (place.field == RecordField::Category) {
            // Rows are compared with row 4. A change in row 3 is reported in row 3, but a change
            // in row 4 itself makes row 1 the first to differ.
            const int row = place.row == RowCount ? 1 : place.row;
            const QString mixed = QStringLiteral("mixed-categories %1.%2 category line %3")
                                      .arg(place.column)
                                      .arg(row)
                                      .arg(recordLine(place.column, row));
            // Goes in front because the report gives the differing categories before the false
            // line break, although both name the same slot.
            lookalike.prepend(mixed);
        }
        QTest::addRow("lookalike in the %s of %d.%d", place.name, place.column, place.row)
            << itemsFile(withItem(items, slot, QStringLiteral("one<br />two"))) << lookalike;
        // After the last tile no colour name shows a shift; the item left over does.
        if (place.column == ColumnCount && place.row == RowCount)
            continue;
        QTest::addRow("comma splits the %s of %d.%d", place.name, place.column, place.row)
            << itemsFile(withItem(items, slot, QStringLiteral("first half, second half")))
            << QStringList{QStringLiteral("shifted ") + where,
                           QStringLiteral("ignored-items line %1").arg(recordLine(7, 4))};
    }
    QTest::newRow("unknown colour of 7.2")
        << itemsFile(withItem(items, colorSlot(7, 2), QStringLiteral("Gren")))
        << QStringList{QStringLiteral("unknown-colour 7.2 colour line %1 -> Green").arg(recordLine(7, 2))};
    // A fault in a tile after an earlier shift is named where it was written.
    QStringList afterShift = withItem(items, questionSlot(1, 2), QStringLiteral("first half, second half"));
    // The comma in tile (1, 2) adds an item and this one takes an item away, so the count is 186
    // and nothing is left over at the end. Both must be reported nevertheless, the second under
    // the tile it was written for.
    afterShift[questionSlot(4, 3)] = QString();
    QTest::newRow("empty question of 4.3 after a shift")
        << itemsFile(afterShift)
        << QStringList{QStringLiteral("shifted 1.2 question line %1").arg(recordLine(1, 2)),
                       QStringLiteral("empty-item 4.3 question line %1").arg(recordLine(4, 3))};
    QTest::newRow("empty header item 5") << headerOnOneLine(withItem(items, 5, QString()))
                                         << QStringList{"empty-item header line 2"};
    QTest::newRow("empty width") << QByteArray(",") + itemsFile(items).mid(5)
                                 << QStringList{"empty-item width line 1"};
}

void tst_QuestionCheck::warningsNameTheTileFieldAndLine()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, expected);

    const CheckReport report = checkQuestionSet(pathFor(QStringLiteral("file"), content));
    QStringList actual;
    for (const CheckWarning &warning : report.warnings)
        actual << summary(warning);
    QCOMPARE(actual, expected);
}

// The extra lines move all records by one, two or three slots, and the warnings about single items
// have to be traced back to where those items belong. The slot column is what both the report and
// its JSON must give; -1 goes with rows that expect no such warning.
void tst_QuestionCheck::warningsKeepTheirPlaceWhenTheHeaderShifts_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("expected"); // the warnings of the item's kind, summed up
    QTest::addColumn<int>("slot");             // the first of them's, in the report and in JSON

    const QStringList items = sampleItems();
    for (const int extra : {1, 2, 3}) {
        // The header item is in slot 2, before the extra lines. Moving it back by one gives slot
        // 1, still a header item. With two or three extra lines it would reach the width in slot 0
        // or fall below it, so slot 2 is expected. The line is 3 in each case, since nothing is
        // added above it.
        QTest::addRow("dropped text in header item 2, %d extra header lines", extra)
            << withExtraHeaderLines(withItem(items, 2, QStringLiteral("\"quoted\" and dropped")), extra)
            << QStringList{QStringLiteral("dropped-text header line 3")}
            // Moved back as far as the shift's start, where its cause is looked for, and no further.
            << (extra == 1 ? 1 : 2);
        // A header item is never shown: its broken character concerns nobody,
        // and is never the width's either.
        QStringList broken = withItem(items, 1, QStringLiteral(u"Caf\uFFFD"));
        // The replacement character stands at the very beginning of this item and at the end of
        // the one before. Both would be moved towards the width by the shift, and neither may be
        // reported there.
        broken[2] = QStringLiteral(u"\uFFFDdition 2");
        QTest::addRow("broken characters in header items 1 and 2, %d extra header lines", extra)
            << withExtraHeaderLines(broken, extra) << QStringList() << -1;
    }
    // The replacement character is written out as proper UTF-8, so it counts as a broken character
    // even when it was in the file from the start. The question is read from slot 25 but must be
    // given as slot 22, while its line is the real one, 19 + 3.
    QTest::newRow("broken character in the first question, 3 extra header lines")
        << withExtraHeaderLines(withItem(items, questionSlot(1, 1), QStringLiteral(u"Caf\uFFFD?")), 3)
        << QStringList{QStringLiteral("broken-character 1.1 question line %1").arg(recordLine(1, 1) + 3)}
        << questionSlot(1, 1);
    QTest::newRow("dropped text in the first label, 3 extra header lines")
        << withExtraHeaderLines(withItem(items, labelSlot(1, 1), QStringLiteral("\"100\" points")), 3)
        << QStringList{QStringLiteral("dropped-text 1.1 label line %1").arg(recordLine(1, 1) + 3)} << labelSlot(1, 1);
}

void tst_QuestionCheck::warningsKeepTheirPlaceWhenTheHeaderShifts()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, expected);
    QFETCH(int, slot);

    const CheckReport report = checkQuestionSet(pathFor(QStringLiteral("file"), content));
    QStringList actual;
    // The extra lines bring warnings of their own, the shift among them. Picking out the two kinds
    // under test keeps the rows down to one expected summary or none.
    for (const CheckWarning &warning : report.warnings) {
        if (warning.kind == CheckWarning::Kind::DroppedText || warning.kind == CheckWarning::Kind::BrokenCharacter)
            actual << summary(warning);
    }
    // Without this a checker that failed to notice the shift could still pass the rows that expect
    // no item warning.
    QVERIFY2(summaries(report).contains(QLatin1String("shifted header line 2")), qPrintable(summaries(report).join(u'\n')));
    QCOMPARE(actual, expected);

    // Every warning that names a slot names one that is there, and JSON carries it with its field.
    const QJsonArray json = reportToJson(report)[QLatin1String("warnings")].toArray();
    // Report and JSON list the warnings in the same order, so one index serves both. The range is
    // checked for all of them, as a correction by the size of the shift could carry a slot past
    // either end.
    for (qsizetype i = 0; i < report.warnings.size(); ++i) {
        const CheckWarning &warning = report.warnings.at(i);
        QVERIFY2(warning.slot >= -1 && warning.slot < QuestionSet::ItemCount, qPrintable(summary(warning)));
        const bool itemWarning = warning.kind == CheckWarning::Kind::DroppedText
            || warning.kind == CheckWarning::Kind::BrokenCharacter;
        if (!itemWarning)
            continue;
        QCOMPARE(warning.slot, slot);
        const QJsonObject entry = json.at(i).toObject();
        QCOMPARE(entry[QLatin1String("slot")].toInt(-1), slot);
        // The field is worked out anew from the slot, so the name and the number in JSON cannot
        // drift apart after one of them has been corrected.
        QCOMPARE(entry[QLatin1String("field")].toString(), slotPlace(slot).field);
    }
}

void tst_QuestionCheck::shiftsInItemsFromNoFileSayWhereWithoutLines_data()
{
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QString>("where"); // in the shift's message

    const QStringList items = sampleItems();
    QStringList extraHeader = items;
    extraHeader.insert(3, QStringLiteral("an extra header item"));
    // Dropping the last item brings the list back to 186, so the set is not refused for its size
    // and the colour names are the one sign of the shift.
    extraHeader.removeLast();
    QTest::newRow("an extra header item") << extraHeader << QStringLiteral("look for an unquoted comma or an extra item "
                                                                           "from header item 1 to column 1, row 1");
    QStringList missing = items;
    // The colour of tile (2, 3) is still in place and that of the next tile is not. The stretch to
    // search therefore starts at the label, the item after the last colour that is right, although
    // the item taken out is the question. A "-" at the end restores the count.
    missing.removeAt(questionSlot(2, 3));
    missing.append(QStringLiteral("-"));
    QTest::newRow("a missing question") << missing << QStringLiteral("look for a missing or empty item from column 2, "
                                                                     "row 3, label to column 2, row 4");
}

void tst_QuestionCheck::shiftsInItemsFromNoFileSayWhereWithoutLines()
{
    QFETCH(QStringList, items);
    QFETCH(QString, where);

    // These items never were in a file, so a line number would be meaningless. The test wants the
    // stretch given in header items, columns and rows.
    const CheckReport report = checkItems(items);
    QStringList shifts;
    for (const CheckWarning &warning : report.warnings) {
        if (warning.kind == CheckWarning::Kind::Shifted)
            shifts << warning.message;
    }
    QVERIFY2(!shifts.isEmpty(), qPrintable(summaries(report).join(u'\n')));
    // Searches for the bare word, so none of the texts in sampleItems() that a shift message may
    // quote can contain "line". There must be at least one shift for this loop to mean anything,
    // hence the check before it.
    for (const QString &message : std::as_const(shifts))
        QVERIFY2(!message.contains(QLatin1String("line")), qPrintable(message));
    QVERIFY2(shifts.first().contains(where), qPrintable(shifts.first()));
}

void tst_QuestionCheck::suggestsTheColorNameMeant_data()
{
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("meant"); // empty: no suggestion

    // Case and outer spaces are forgiven first, then small slips in proportion to the length: one
    // letter is forgiven in "Rd", but two in "Rose" are too many. A name that is nearest to Gray
    // gets no suggestion at all and does not fall back on the next best colour.
    QTest::newRow("case") << "green" << "Green";
    QTest::newRow("case and space") << " BLUE " << "Blue";
    QTest::newRow("letter missing") << "Gren" << "Green";
    QTest::newRow("letters swapped") << "Purpel" << "Purple";
    QTest::newRow("no: Gray, which means used, is never offered") << "Grey" << "";
    QTest::newRow("no: nor another colour for a name nearest to it") << "gray" << "";
    QTest::newRow("long form") << "Dark red" << "DkRed";
    QTest::newRow("short name, one slip") << "Rd" << "Red";
    QTest::newRow("no: another colour") << "Pink" << "";
    QTest::newRow("no: two slips in a short name") << "Rose" << "";
    QTest::newRow("no: a category in the colour slot") << "Geography" << "";
    QTest::newRow("no: a question in the colour slot") << "What is the capital of Peru?" << "";
    QTest::newRow("no: empty") << "" << "";
}

void tst_QuestionCheck::suggestsTheColorNameMeant()
{
    QFETCH(QString, written);
    QFETCH(QString, meant);
    // An absent suggestion becomes an empty string, which is what the rows use for it.
    QCOMPARE(nearestColorName(written).value_or(QString()), meant);
}

// In these rows the screen needed is as wide as the width and three quarters as high: 1024 needs
// 768 and 268 needs 201. The board is smaller than that in both directions.
void tst_QuestionCheck::usableWidthGivesItsSizes_data()
{
    QTest::addColumn<QString>("written");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("text"); // in the report's width line
    QTest::addColumn<QSize>("board");
    QTest::addColumn<QSize>("screen");

    QTest::newRow("1024") << "1024" << 1024 << "width 1024: TileSize 120, LeftMargin 32, TopMargin 64, HeaderFont 16"
                          << QSize(889, 656) << QSize(1024, 768);
    QTest::newRow("800") << "800" << 800 << "width 800: TileSize 94, LeftMargin 25, TopMargin 50, HeaderFont 12"
                         << QSize(701, 517) << QSize(800, 600);
    // The text runs over several lines of the report and fixes their order and indentation. Width
    // 1280 needs 960 lines, which is why 720 and 768 do not suffice while the 1920 × 1080 screen
    // gets no such remark.
    QTest::newRow("1280: too wide for the small screens")
        << "1280" << 1280
        << "    1280 × 720: 960 (TileSize 112, LabelFont 34, QuestionFont 26); auto 1028; on a 1280 × 720 screen this "
           "width does not fit; the game fits the board to the screen\n    1366 × 768: 1024 (TileSize 120, LabelFont "
           "36, QuestionFont 28); auto 1096; on a 1366 × 768 screen this width does not fit; the game fits the board "
           "to the screen\n    1920 × 1080: 1440 (TileSize 169, LabelFont 51, QuestionFont 39); auto 1548\n"
        << QSize(1105, 816) << QSize(1280, 960);
    // A width need not be a whole number. Both 1024 and 1025 are equally near here and the even
    // one is taken; the report shows the written form and the number used.
    QTest::newRow("half rounds to even") << "1024.5" << 1024 << "width 1024.5 (read as 1024): TileSize 120"
                                         << QSize(889, 656) << QSize(1024, 768);
    // One less is the first row of the test for unusable widths, so the two rows pin the border
    // from both sides.
    QTest::newRow("smallest usable") << "268" << 268 << "width 268: TileSize 31" << QSize(247, 181)
                                     << QSize(268, 201);
}

void tst_QuestionCheck::usableWidthGivesItsSizes()
{
    QFETCH(QString, written);
    QFETCH(int, width);
    QFETCH(QString, text);
    QFETCH(QSize, board);
    QFETCH(QSize, screen);

    const CheckReport report = checkQuestionSet(pathFor(QStringLiteral("file"), itemsFile(sampleItems(written))));
    QCOMPARE(report.widthText, written);
    // The lines below look inside the metrics, which exist for a usable width only, so this check
    // has to come first.
    QVERIFY(report.metrics.has_value());
    QCOMPARE(int(report.metrics->W), width);
    QCOMPARE(boardPixelSize(*report.metrics), board);
    QCOMPARE(screenSizeNeeded(*report.metrics), screen);
    const QString formatted = formatReport(report);
    QVERIFY2(formatted.contains(text), qPrintable(formatted));
}

void tst_QuestionCheck::unusableWidthIsExplained_data()
{
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("text"); // in the report's width line

    QTest::newRow("no room for the question area")
        << "267" << "width 267 is so small that a tile, a margin, a font or the question area comes out as 0";
    QTest::newRow("not a number")
        << "wide"
        << "width \"wide\" is not a number: the game will fit the board to the screen it shows on instead";
    // The limit is that of a signed number, 32767. 40000 would fit an unsigned one of 16 bits.
    QTest::newRow("beyond 16 bits") << "40000" << "width \"40000\" does not fit 16 bits";
    // No metrics are expected for auto either, since the size depends on the screen. The report
    // shows what each screen would give instead of a complaint.
    QTest::newRow("auto: whatever the screen")
        << "auto"
        << "  width auto: the game fits the board to the screen it shows on\n  largest width that fits each screen as "
           "written, and the width auto fills it with (a little less where a panel takes room):\n    1024 × 768: "
           "1024 (TileSize 120, LabelFont 36, QuestionFont 28); auto 1096\n";
}

void tst_QuestionCheck::unusableWidthIsExplained()
{
    QFETCH(QString, written);
    QFETCH(QString, text);

    // A width that cannot be used does not make the set unreadable: its text is kept as written
    // and the metrics stay empty.
    const CheckReport report = checkQuestionSet(pathFor(QStringLiteral("file"), itemsFile(sampleItems(written))));
    QCOMPARE(report.widthText, written);
    QVERIFY(!report.metrics.has_value());
    const QString formatted = formatReport(report);
    QVERIFY2(formatted.contains(text), qPrintable(formatted));
}

void tst_QuestionCheck::jsonCarriesTheWholeReport()
{
    QStringList items = sampleItems();
    items[questionSlot(1, 1)] = QStringLiteral("Line one<BR>line two, \"quoted\"");
    // Puts the whole question in double quotes, so the comma in it no longer splits. The quotes
    // around the inner word are not protected, however, and the first of them closes the item.
    // Nothing but a separator follows the dropped rest, so no later item moves.
    items[questionSlot(1, 1)].prepend(u'"').append(u'"');
    items[colorSlot(2, 3)] = QStringLiteral("Gren");
    const CheckReport report = checkQuestionSet(pathFor(QStringLiteral("file"), itemsFile(items)));

    // Through text and back, as a script would read it.
    const QJsonDocument document = QJsonDocument::fromJson(QJsonDocument(reportToJson(report)).toJson());
    const QJsonObject object = document.object();
    QCOMPARE(object[QLatin1String("accepted")].toBool(), true);
    QCOMPARE(object[QLatin1String("status")].toString(), QLatin1String("accepted"));
    QCOMPARE(object[QLatin1String("count")].toInt(), 186);
    QCOMPARE(object[QLatin1String("width")].toInt(), 1024);
    QCOMPARE(object[QLatin1String("metrics")].toObject()[QLatin1String("QuestionFont")].toInt(), 28);
    QCOMPARE(object[QLatin1String("questionWindow")].toObject()[QLatin1String("height")].toInt(), 768);
    // The largest width is limited by the height here: 1080 × 4 / 3 = 1440 and 2160 × 4 / 3 =
    // 2880.
    QCOMPARE(object[QLatin1String("largestFittingWidth")].toObject()[QLatin1String("1920x1080")].toInt(), 1440);
    QCOMPARE(object[QLatin1String("largestFittingWidth")].toObject()[QLatin1String("3840x2160")].toInt(), 2880);
    // Width 1024 needs 768 lines, so a screen with 720 is too low and one with 768 just suffices.
    // The defaults are the opposite of what is expected, so a key that is absent fails the test
    // and does not pass by chance.
    QCOMPARE(object[QLatin1String("fitsScreen")].toObject()[QLatin1String("1280x720")].toBool(true), false);
    QCOMPARE(object[QLatin1String("fitsScreen")].toObject()[QLatin1String("1366x768")].toBool(false), true);

    // The double quotes inside the quoted question end it early.
    const QJsonArray warnings = object[QLatin1String("warnings")].toArray();
    QCOMPARE(warnings.size(), 2);
    const QJsonObject dropped = warnings.first().toObject();
    QCOMPARE(dropped[QLatin1String("kind")].toString(), QLatin1String("dropped-text"));
    QCOMPARE(dropped[QLatin1String("slot")].toInt(), questionSlot(1, 1));
    QCOMPARE(dropped[QLatin1String("field")].toString(), QLatin1String("question"));
    const QJsonObject warning = warnings.last().toObject();
    QCOMPARE(warning[QLatin1String("kind")].toString(), QLatin1String("unknown-colour"));
    QCOMPARE(warning[QLatin1String("column")].toInt(), 2);
    QCOMPARE(warning[QLatin1String("row")].toInt(), 3);
    QCOMPARE(warning[QLatin1String("field")].toString(), QLatin1String("colour"));
    QCOMPARE(warning[QLatin1String("slot")].toInt(), colorSlot(2, 3));
    QCOMPARE(warning[QLatin1String("line")].toInt(), recordLine(2, 3));
    QCOMPARE(warning[QLatin1String("suggestion")].toString(), QLatin1String("Green"));

    // The items as the game stores them: <BR> made CR LF, the quote ends the item.
    const QJsonArray stored = object[QLatin1String("slots")].toArray();
    // The slots are what the reader made of the file and not its raw text. The question stops
    // before the inner quote and keeps the space that stood there, and the last answer is still in
    // slot 185.
    QCOMPARE(stored.size(), 186);
    QCOMPARE(stored.at(0).toString(), QLatin1String("1024"));
    QCOMPARE(stored.at(questionSlot(1, 1)).toString(), QLatin1String("Line one\r\nline two, "));
    QCOMPARE(stored.at(185).toString(), QLatin1String("a7.4"));

    const QJsonObject missing = reportToJson(checkQuestionSet(pathFor(QStringLiteral("missing"))));
    QCOMPARE(missing[QLatin1String("status")].toString(), QLatin1String("unreadable"));
    QCOMPARE(missing[QLatin1String("accepted")].toBool(), false);
    // The key has to be there with the value null. For a key that is absent Qt returns an
    // undefined value, for which isNull() is false.
    QVERIFY(missing[QLatin1String("width")].isNull());
    QCOMPARE(missing[QLatin1String("slots")].toArray().size(), 0);

    // auto is a width the presenter chose, not a problem; a word is one.
    for (const auto &[width, problem] : {std::pair<QString, QJsonValue>{QStringLiteral(" Auto "), QJsonValue()},
                                         {QStringLiteral("wide"), QStringLiteral("is not a number")}}) {
        // Neither width gives a number, so "width" is null for both and "widthProblem" is what
        // tells them apart. It is null for auto, despite the spaces and capital letter, and a text
        // for a word. The written width comes back without the spaces around it.
        items = sampleItems(width);
        const QJsonObject fitted = reportToJson(checkQuestionSet(pathFor(QStringLiteral("file"), itemsFile(items))));
        QVERIFY(fitted[QLatin1String("width")].isNull());
        QCOMPARE(fitted[QLatin1String("widthText")].toString(), width.trimmed());
        QCOMPARE(fitted[QLatin1String("widthProblem")], problem);
    }
}

// The exit status covers the whole run: 0 when all is well, 1 when a set was rejected, 2 when a
// file could not be read, and the higher one wins whatever the order. With --strict, warnings
// raise the status to 1, although the file's own line still says accepted.
void tst_QuestionCheck::commandLineReportsEachFile_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("sources");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("firstLines"); // each file's first line, or its JSON status

    QTest::newRow("all accepted") << QStringList()
                                  << QStringList{"example:general-knowledge.txt", "example:short-demo.txt"} << 0
                                  << QStringList{"general-knowledge.txt: accepted, 186 non-empty items",
                                                 "short-demo.txt: accepted, 186 non-empty items"};
    QTest::newRow("one rejected") << QStringList() << QStringList{"example:short-demo.txt", "fixture:short.txt"} << 1
                                  << QStringList{"short-demo.txt: accepted, 186 non-empty items",
                                                 "short.txt: rejected: 185 non-empty items; a question set needs "
                                                 "186; the last item, on line 53, is column 7, row 4, answer"};
    QTest::newRow("one unreadable outweighs one rejected")
        << QStringList() << QStringList{"missing", "fixture:short.txt"} << 2
        << QStringList{"no-such-set.txt: cannot be read: no such file",
                       "short.txt: rejected: 185 non-empty items; a question set needs 186; the last item, on line "
                       "53, is column 7, row 4, answer"};
    QTest::newRow("json: one object a line")
        << QStringList{"--json"} << QStringList{"fixture:shifted.txt", "fixture:short.txt", "missing"} << 2
        << QStringList{"accepted", "rejected", "unreadable"};
    QTest::newRow("accepted with warnings: 0 by default")
        << QStringList() << QStringList{"fixture:shifted.txt"} << 0
        << QStringList{"shifted.txt: accepted, 186 non-empty items"};
    QTest::newRow("strict: accepted with warnings counts as rejected")
        << QStringList{"--strict"} << QStringList{"example:short-demo.txt", "fixture:shifted.txt"} << 1
        << QStringList{"short-demo.txt: accepted, 186 non-empty items", "shifted.txt: accepted, 186 non-empty items"};
    QTest::newRow("strict: clean files pass") << QStringList{"--strict"} << QStringList{"example:short-demo.txt"} << 0
                                              << QStringList{"short-demo.txt: accepted, 186 non-empty items"};
    QTest::newRow("strict: an unreadable file still outweighs")
        << QStringList{"--strict", "--json"} << QStringList{"fixture:misspelt-colour.txt", "missing"} << 2
        << QStringList{"accepted", "unreadable"};
}

// Fills both outputs through pointers and returns nothing, because QVERIFY2 and QCOMPARE leave a
// function with a plain return. A failure in here ends this helper but not the test that called
// it, so callers have to ask for it afterwards.
void tst_QuestionCheck::runChecker(const QStringList &options, const QStringList &sources, int *status,
                                   QStringList *firstLines)
{
    const bool json = options.contains(QLatin1String("--json"));
    QStringList arguments = options;
    // The sources come without content, so the word "file" would produce an empty set. Options go
    // before the paths.
    for (const QString &source : sources)
        arguments << pathFor(source);
    QProcess checker;
    checker.start(QStringLiteral(QUIZGRID_CHECK_EXE), arguments);
    QVERIFY2(checker.waitForFinished(), qPrintable(checker.errorString()));
    // An exit code means something only when the program ended by itself, so this is settled
    // before the code is read.
    QCOMPARE(checker.exitStatus(), QProcess::NormalExit);
    *status = checker.exitCode();

    const QString output = QString::fromUtf8(checker.readAllStandardOutput());
    // In text form a file starts with an unindented line, while its details are indented and its
    // warnings have their own marker; both are passed over. Cutting at the last slash removes the
    // directory, which differs from run to run, and relies on there being no slash later in the
    // line.
    for (const QString &line : output.split(u'\n', Qt::SkipEmptyParts)) {
        if (json)
            *firstLines << QJsonDocument::fromJson(line.toUtf8()).object()[QLatin1String("status")].toString();
        else if (!line.startsWith(u' ') && !line.contains(QLatin1String(": warning: ")))
            *firstLines << line.section(u'/', -1);
    }
}

void tst_QuestionCheck::commandLineReportsEachFile()
{
    QFETCH(QStringList, options);
    QFETCH(QStringList, sources);
    QFETCH(int, status);
    QFETCH(QStringList, firstLines);

    // Starts at -1, a status the checker is not expected to give, so a value that was never filled
    // in cannot look like success.
    int exitCode = -1;
    QStringList found;
    runChecker(options, sources, &exitCode, &found);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(exitCode, status);
    QCOMPARE(found, firstLines);
}

void tst_QuestionCheck::badCommandLineChecksNothing_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("sources");

    QTest::newRow("no file given") << QStringList() << QStringList();
    QTest::newRow("unknown option") << QStringList{"--bogus"} << QStringList{"example:short-demo.txt"};
    // Asking for help does not excuse the unknown option next to it: the status is still 2 and
    // standard output stays empty.
    QTest::newRow("unknown option with --help") << QStringList{"--help", "--bogus"} << QStringList();
}

void tst_QuestionCheck::badCommandLineChecksNothing()
{
    QFETCH(QStringList, options);
    QFETCH(QStringList, sources);

    int exitCode = -1;
    QStringList found;
    runChecker(options, sources, &exitCode, &found);
    if (QTest::currentTestFailed())
        return;
    // 1 would say a file was rejected.
    QCOMPARE(exitCode, 2);
    // Standard output must have no line that could pass for a file's result, even when a good file
    // was named next to the unknown option.
    QCOMPARE(found, QStringList());
}

void tst_QuestionCheck::terminalOutputIsInert()
{
    // Sequences that would retitle the terminal, clear it and write the
    // clipboard, in a width of 1 MiB, in a colour and in the file's name.
    const QString title = QStringLiteral("\x1b]0;owned\x07");
    const QString clear = QStringLiteral("\x1b[2J\x1b]52;c;ZXZpbA==\x07");
    // The sequence stands at the front of the width, so it falls within the part that the report
    // quotes. The million digits after it show whether the quote is really kept short.
    QStringList items = sampleItems(title + QString(1 << 20, u'9'));
    items[colorSlot(2, 1)] = clear;
    // C1 controls, DEL, direction controls and characters that show nothing.
    const QString hidden =
        QStringLiteral("a\u009b31m\u007f txt\u202eexe\u2066\u200b\u200d\u2060\ufeff\u00ad\U000E0041\u3164b");
    // Goes into a question, which the text report has no reason to quote here; it is the JSON
    // output further down that has to carry it.
    items[questionSlot(3, 3)] = hidden;
    const QString path = writeFile(m_dir->path(), QStringLiteral("set\x1b[31m.txt"), itemsFile(items));
    // A name that is not UTF-8 cannot pass through a QString; the shell makes it.
    const NativeFile latin1(QFile::encodeName(m_dir->path()) + "/caf\xe9.txt", itemsFile(sampleItems()));

    QProcess checker;
    // After -c and the command, the first argument becomes $0, the checker, then $1 the path and
    // $2 the directory. printf turns the octal 351 into the single byte 0xE9. exec puts the
    // checker in place of the shell, so the exit code read below is the checker's own.
    checker.start(QStringLiteral("/bin/sh"),
                  {QStringLiteral("-c"), QStringLiteral("exec \"$0\" \"$1\" \"$(printf '%s/caf\\351.txt' \"$2\")\""),
                   QStringLiteral(QUIZGRID_CHECK_EXE), path, m_dir->path()});
    QVERIFY2(checker.waitForFinished(), qPrintable(checker.errorString()));
    const QByteArray output = checker.readAllStandardOutput();
    QCOMPARE(checker.exitCode(), 0);
    // Nothing echoed whole: the 1 MiB width shows as a short quote.
    QVERIFY2(output.size() < 64 * 1024, output.left(200).constData());
    // Goes through bytes, not characters. Without the cast, bytes from 0x80 on would be negative
    // where char is signed, and the letters of ordinary UTF-8 would fail.
    for (const char c : output)
        QVERIFY2(static_cast<unsigned char>(c) >= 0x20 || c == '\n', output.constData());
    QVERIFY2(output.contains("set\\x1b[31m.txt: accepted"), output.constData());
    QVERIFY2(output.contains("width \"\\x1b]0;owned\\x0799999"), output.constData());
    // The sequence appears spelled out, so a reader can see what the file holds, and it still
    // counts as a wrong colour name and no more.
    QVERIFY2(output.contains("\"\\x1b[2J\\x1b]52;c;ZXZpbA==\\x07\" is not a colour name"), output.constData());
    QVERIFY2(output.contains("caf\\xe9.txt: accepted, 186 non-empty items"), output.constData());

    // JSON keeps every text whole; JSON's own escapes keep it inert.
    checker.start(QStringLiteral(QUIZGRID_CHECK_EXE), {QStringLiteral("--json"), path});
    QVERIFY2(checker.waitForFinished(), qPrintable(checker.errorString()));
    const QByteArray json = checker.readAllStandardOutput();
    QVERIFY(!json.contains('\x1b'));
    const QString jsonText = QString::fromUtf8(json);
    // Leaves out the plain letters at both ends. Of the rest, the letters, digits and space also
    // occur in ordinary JSON and are let through; the others must not appear as themselves. The
    // tag character is made of two surrogates, and each half is looked for.
    for (const QChar c : hidden.mid(1, hidden.size() - 2)) {
        if (c != u't' && c != u'x' && c != u'e' && c != u' ' && !c.isDigit() && c != u'm')
            QVERIFY2(!jsonText.contains(c), qPrintable(QString::number(c.unicode(), 16)));
    }
    QVERIFY2(json.contains("\\u009b31m\\u007f txt\\u202eexe"), json.left(200).constData());
    const QJsonObject object = QJsonDocument::fromJson(json).object();
    // Escaping must lose nothing: parsing the JSON gives back the same characters, and the width
    // comes back at its full length of 10 + 1048576 characters.
    QCOMPARE(object[QLatin1String("slots")].toArray().at(questionSlot(3, 3)).toString(), hidden);
    QCOMPARE(object[QLatin1String("slots")].toArray().at(colorSlot(2, 1)).toString(), clear);
    QCOMPARE(object[QLatin1String("widthText")].toString().size(), title.size() + (1 << 20));
}

void tst_QuestionCheck::reportedTextsShowEveryCharacterVisibly_data()
{
    QTest::addColumn<QString>("function"); // "visible", "quoted" or "path"
    QTest::addColumn<QByteArray>("input");  // UTF-8, or a path's own bytes
    QTest::addColumn<QString>("shown");

    QTest::newRow("visible: plain text and accents stand") << "visible" << QByteArray("Café, 20 °C")
                                                           << "Café, 20 °C";
    QTest::newRow("visible: escape, bell, delete") << "visible" << QByteArray("a\x1b[2Jb\x07\x7f")
                                                   << "a\\x1b[2Jb\\x07\\x7f";
    QTest::newRow("visible: tab and line ends") << "visible" << QByteArray("a\tb\r\nc") << "a\\x09b\\x0d\\x0ac";
    // The literal is in two parts because a hexadecimal escape takes in as many digits as follow.
    // Written in one piece, "31" would become part of the second byte.
    QTest::newRow("visible: C1 control introducer") << "visible" << QByteArray("a\xc2\x9b" "31m") << "a\\x9b31m";
    QTest::newRow("visible: right-to-left override") << "visible" << QByteArray("txt\xe2\x80\xae" "exe")
                                                     << "txt\\u202eexe";
    QTest::newRow("visible: characters that show nothing")
        << "visible" << QByteArray("a\xef\xbb\xbf" "b\xe2\x80\x8b" "c") << "a\\ufeffb\\u200bc";
    QTest::newRow("visible: emoji stand") << "visible" << QByteArray("\xf0\x9f\x8e\xb2") << "\U0001F3B2";
    QTest::newRow("visible: tag characters, which hide a word")
        << "visible" << QByteArray("a\xf3\xa0\x81\x81\xf3\xa0\x81\x82" "b") << "a\\U000e0041\\U000e0042b";
    QTest::newRow("visible: soft hyphen, Mongolian vowel separator, Hangul fillers")
        << "visible" << QByteArray("a\xc2\xad" "b\xe1\xa0\x8e" "c\xe3\x85\xa4" "d\xef\xbe\xa0" "e")
        << "a\\xadb\\u180ec\\u3164d\\uffa0e";
    QTest::newRow("visible: variation selectors that carry bytes")
        << "visible" << QByteArray("x\xf3\xa0\x84\x80\xef\xb8\x80") << "x\\U000e0100\\ufe00";
    // The same kind of character is escaped in the row before, where it follows a plain letter.
    // After a symbol that has an emoji form it belongs to what is shown and stays.
    QTest::newRow("visible: an emoji's own selector stands")
        << "visible" << QByteArray("\xe2\x9d\xa4\xef\xb8\x8f") << "\u2764\ufe0f";
    QTest::newRow("quoted: short") << "quoted" << QByteArray("Green") << "\"Green\"";
    // The break is written out before the text is cut, so it counts as four characters. In the
    // long colour text of an earlier test, "Line one<BR>" takes 12 of the 37 and leaves room for
    // 25 more.
    QTest::newRow("quoted: line break as <BR>") << "quoted" << QByteArray("a\r\nb") << "\"a<BR>b\"";
    // The limit is 40 characters between the quotes, three of them the dots, which leaves 37 of
    // the text itself.
    QTest::newRow("quoted: long text cut") << "quoted" << QByteArray(100, 'x')
                                           << u'"' + QString(37, u'x') + QStringLiteral("...\"");
    // The picture takes two units in a QString, so a cut after 37 would fall between them. The
    // whole character is left out and the quote ends after 36.
    QTest::newRow("quoted: never half a character")
        << "quoted" << QByteArray(36, 'x') + QByteArray("\xf0\x9f\x8e\xb2").repeated(10)
        << u'"' + QString(36, u'x') + QStringLiteral("...\"");
    // Cut first and escaped afterwards: 37 characters are kept although each is shown as four, so
    // the result can be longer than 40.
    QTest::newRow("quoted: escapes cut too") << "quoted" << QByteArray("\x1b").repeated(100)
                                             << u'"' + QStringLiteral("\\x1b").repeated(37) + QStringLiteral("...\"");
    QTest::newRow("path: UTF-8") << "path" << QByteArray("/tmp/caf\xc3\xa9.txt") << "/tmp/café.txt";
    QTest::newRow("path: a Latin-1 byte") << "path" << QByteArray("/tmp/caf\xe9.txt") << "/tmp/caf\\xe9.txt";
    // Two bytes that a careless decoder would take for a slash. They are not valid UTF-8, so each
    // is shown on its own and no slash appears.
    QTest::newRow("path: an overlong slash") << "path" << QByteArray("a\xc0\xaf" "b") << "a\\xc0\\xafb";
    // The sequence needs a third byte. Both that are there are shown, and nothing past the end is
    // read.
    QTest::newRow("path: a sequence cut at the end") << "path" << QByteArray("a\xe2\x82") << "a\\xe2\\x82";
    QTest::newRow("path: a control character") << "path" << QByteArray("a\x1b]0;x") << "a\\x1b]0;x";
}

void tst_QuestionCheck::reportedTextsShowEveryCharacterVisibly()
{
    QFETCH(QString, function);
    QFETCH(QByteArray, input);
    QFETCH(QString, shown);

    // A path is handed over as bytes because decoding it into a QString first would lose exactly
    // the ones these rows are about.
    if (function == QLatin1String("path"))
        QCOMPARE(displayPath(input), shown);
    else if (function == QLatin1String("quoted"))
        QCOMPARE(quotedExcerpt(QString::fromUtf8(input)), shown);
    else
        QCOMPARE(visibleText(QString::fromUtf8(input)), shown);
}

// Messages are put together with QString::arg(), which looks for %1 and its like in the text it is
// called on. A file name or item that has been filled in already could be taken for a place to
// fill by the next call; these names and texts would then come out changed.
void tst_QuestionCheck::reportsKeepPercentSignsAsWritten_data()
{
    QTest::addColumn<QString>("name"); // of the file
    QTest::addColumn<QString>("text"); // in a heading and a colour name

    QTest::newRow("%1") << "100%1 quiz.txt" << "%1";
    QTest::newRow("%2 and %L1") << "%2 %L1.txt" << "%L1 or %2";
    QTest::newRow("%% and %9") << "50%% off.txt" << "%%9";
    QTest::newRow("every number a message holds") << "%1%2%3%4%5%6.txt" << "%3%4%1%2";
}

void tst_QuestionCheck::reportsKeepPercentSignsAsWritten()
{
    QFETCH(QString, name);
    QFETCH(QString, text);

    QStringList items = sampleItems();
    const QString heading = QStringLiteral("Extraordinarilylongheading") + text;
    // The heading is one long word so that it is too wide for its caption, which gives a warning
    // that quotes it in full.
    items[headingCaptionSlot(2)] = heading;
    items[colorSlot(3, 1)] = QStringLiteral("Gren") + text;
    const QString path = writeFile(m_dir->path(), name, itemsFile(items));
    // The program itself: captions are measured only with a GUI application.
    QProcess checker;
    // No shell is between the test and the checker, so the percent signs in the name arrive as
    // they are.
    checker.start(QStringLiteral(QUIZGRID_CHECK_EXE), {path});
    QVERIFY2(checker.waitForFinished(), qPrintable(checker.errorString()));
    const QString shown = QString::fromUtf8(checker.readAllStandardOutput());

    QVERIFY2(shown.startsWith(path + QStringLiteral(": accepted, 186 non-empty items\n")), qPrintable(shown));
    QVERIFY2(shown.contains(QStringLiteral("the category \"%1\", the heading of column 2,").arg(heading)),
             qPrintable(shown));
    // The three values go into one arg() call, which fills all places in a single pass. A chain of
    // calls would look through the path and fill the percent signs in it, and the expected text
    // would be wrong in the very way tested for.
    QVERIFY2(shown.contains(QStringLiteral("%1:%2: warning: column 3, row 1, colour: \"%3\" is not a colour name")
                                .arg(path, QString::number(recordLine(3, 1)), items[colorSlot(3, 1)])),
             qPrintable(shown));
    // Every warning line names the file as it is.
    for (const QString &line : shown.split(u'\n')) {
        // A name that was damaged in just some of the messages would be found here, since the
        // checks above look at three lines only.
        if (line.contains(QLatin1String(": warning: ")))
            QVERIFY2(line.startsWith(path + u':'), qPrintable(line));
    }
}

void tst_QuestionCheck::setInMemoryIsCheckedWithEveryPlaceNamed()
{
    // As an editor holds a set: no file, so no lines, but every place named.
    QStringList items = sampleItems();
    items[colorSlot(5, 3)] = QStringLiteral("Purpel");
    items[answerSlot(2, 2)] = QStringLiteral("one< BR>two");
    CheckReport report = checkItems(items);
    QCOMPARE(report.verdict, CheckReport::Verdict::Accepted);
    QCOMPARE(report.count, 186);
    QVERIFY(report.path.isEmpty());
    QStringList actual;
    for (const CheckWarning &warning : report.warnings)
        actual << summary(warning);
    QCOMPARE(actual, (QStringList{"unknown-colour 5.3 colour line 0 -> Purple",
                                  "line-break-lookalike 2.2 answer line 0"}));

    // Too few items: where they end, without a line.
    report = checkItems(items.mid(0, 100));
    QCOMPARE(report.verdict, CheckReport::Verdict::Rejected);
    QCOMPARE(report.reason, QStringLiteral("100 non-empty items; a question set needs 186; the last item is column 4, "
                                           "row 2, label"));
}

void tst_QuestionCheck::refusalsNeedingNoLookSayWhatHappened_data()
{
    QTest::addColumn<QString>("source"); // what the path names when the reason is given, or "memory"
    QTest::addColumn<QString>("reason");

    const QString swapped = QStringLiteral("it changed while being opened");
    QTest::newRow("swapped: a FIFO there now") << "fifo" << swapped;
    QTest::newRow("swapped: a directory there now") << "directory" << swapped;
    QTest::newRow("swapped: nothing there now") << "missing" << swapped;
    QTest::newRow("memory: ran out while reading") << "memory: a huge label"
                                                   << "the memory ran out while reading it";
    // Read whole, but turning the width into a number copies it again.
    QTest::newRow("memory: ran out while checking") << "memory: a huge width"
                                                    << "the memory ran out while checking it";
}

void tst_QuestionCheck::refusalsNeedingNoLookSayWhatHappened()
{
    // Two ways lead to the sentence to be judged: a run of the checker with little memory, or a
    // read result made up by hand. Both end in the same three checks.
    QFETCH(QString, source);
    QFETCH(QString, reason);

    QString said;
    if (source.startsWith(QLatin1String("memory"))) {
        if (!QUIZGRID_MEMORY_LIMITS_WORK)
            QSKIP("address-space limits mean nothing under AddressSanitizer");
        // 24 MiB as text. Reading it takes some 33 MiB to spare (see tst_select),
        // checking a width that long some 70 MiB.
        const bool width = source.endsWith(QLatin1String("width"));
        QStringList items = sampleItems();
        // 12 Mi characters take 24 MiB in memory and half of that in the file. As a label they are
        // merely stored; as the width in slot 0 they are also turned into a number, which is the
        // step that needs more.
        items[width ? 0 : labelSlot(1, 1)] = QString(12 * 1024 * 1024, u'x');
        const QString path = pathFor(QStringLiteral("file"), itemsFile(items));
        QProcess checker;
        // The first argument is the memory in bytes: 8 MiB for the label is less than reading
        // takes, while 48 MiB for the width lies between what reading and what checking take.
        // Changes in how much either one copies may call for new numbers here.
        checker.start(QStringLiteral(QUIZGRID_LITTLEMEMORY),
                      {QString::number((width ? 48 : 8) * 1024 * 1024), "check", path});
        QVERIFY2(checker.waitForFinished(60000), "the checker ended");
        // Running out of memory has to end in a report and a normal exit, not in an abort.
        QCOMPARE(checker.exitStatus(), QProcess::NormalExit);
        const QString output = QString::fromUtf8(checker.readAllStandardOutput());
        const QString unreadable = QStringLiteral(": cannot be read: ");
        QVERIFY2(output.contains(unreadable), qPrintable(output));
        // Takes what follows the first such marker and then its first line, so the path before it
        // and lines after it do not count.
        said = output.section(unreadable, 1).section(u'\n', 0, 0);
    } else {
        // The checker gives what reading found, never a look at the path afterwards.
        ReadResult result;
        // Nothing is read here. The result says that the path was exchanged, and pathFor() puts
        // something there that has a reason of its own. A look at the path would give that reason,
        // a named pipe or no such file, and not what happened while reading.
        result.status = ReadResult::Status::Swapped;
        said = unreadableReason(QFile::encodeName(pathFor(source)), result);
    }
    QVERIFY2(said.startsWith(reason), qPrintable(said));
    // These two phrases belong to refusals that come from looking at what the path names, so they
    // would be out of place in all five rows.
    QVERIFY2(!said.contains(QLatin1String("never opens anything else")), qPrintable(said));
    QVERIFY2(!said.contains(QLatin1String("not a regular file")), qPrintable(said));
}

// Starts the tests with a core application and no window system. The generated file is included
// after it because the class with Q_OBJECT is declared in this source and not in a header.
QTEST_GUILESS_MAIN(tst_QuestionCheck)
#include "tst_questioncheck.moc"
