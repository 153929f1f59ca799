/*
 * Gives question sets to checkQuestionSet() and compares the verdict, item count, warnings and
 * sizes in the report. A set is a fixture, an example, or a file written from sampleItems() with a
 * few slots changed; pathFor() turns the source named in a data row into a path. summary()
 * flattens each warning to one line of kind, place, line and suggestion, so a row can list what it
 * expects. The same reports are also read as text and as JSON, and the last tests start the
 * quizgrid-check program and look at its exit code and output.
 */
#include "check/questioncheck.h"
#include "check/reportformat.h"
#include "common/fixtures.h"
#include "data/questionset.h"
#include "data/showntext.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// Line of the record of tile (column, row) in a file made by dataFileText():
// the width and header take lines 1 to 18, then one record a line.
int recordLine(int column, int row)
{
    return FirstRecordSlot + 1 + recordIndex(column, row);
}

QString kindName(CheckWarning::Kind kind)
{
    // There is no default label, so a compiler that checks switches can point out a kind added
    // without a name here. Such a kind would come out as an empty string.
    switch (kind) {
    case CheckWarning::Kind::UnknownColor:
        return QStringLiteral("unknown-colour");
    case CheckWarning::Kind::Shifted:
        return QStringLiteral("shifted");
    case CheckWarning::Kind::LineBreakLookalike:
        return QStringLiteral("lookalike");
    case CheckWarning::Kind::TooLong:
        return QStringLiteral("too-long");
    case CheckWarning::Kind::IgnoredItems:
        return QStringLiteral("ignored");
    case CheckWarning::Kind::CutShort:
        return QStringLiteral("cut-short");
    }
    return {};
}

// "shifted 2.4 colour line 27" or "unknown-colour 1.2 colour line 21 -> Green".
QString summary(const CheckWarning &warning)
{
    QString text = kindName(warning.kind);
    if (warning.column > 0)
        text += QStringLiteral(" %1.%2 %3").arg(warning.column).arg(warning.row).arg(warning.field);
    text += QStringLiteral(" line %1").arg(warning.line);
    if (!warning.suggestion.isEmpty())
        text += QStringLiteral(" -> ") + warning.suggestion;
    return text;
}

QByteArray itemsFile(const QStringList &items)
{
    return dataFileText(items).toUtf8();
}

QStringList withItem(QStringList items, int slot, const QString &text)
{
    items[slot] = text;
    return items;
}

QStringList summaries(const CheckReport &report)
{
    // Keeps the order of the report, so a list of expected summaries also fixes the order of the
    // warnings.
    QStringList all;
    for (const CheckWarning &warning : report.warnings)
        all << summary(warning);
    return all;
}

const QString &longSentence()
{
    // The space at the end keeps the words apart when the sentence is repeated, so the text can
    // still wrap. One copy has 64 characters: 20 copies make 1,280 and 50 make 3,200.
    static const QString sentence = QStringLiteral("which famous scientist first described the photoelectric effect ");
    return sentence;
}

// Tile (7, 2)'s question fits at 1024 alone but not with its answer under it.
QStringList longAnswerItems()
{
    // Built for width 1024. The same two items have room at 1280, which the tests for clean sets
    // use by changing slot 0 alone.
    QStringList items = withItem(sampleItems(), questionSlot(7, 2), longSentence().repeated(20));
    items[answerSlot(7, 2)] = longSentence().repeated(20);
    return items;
}


} // namespace

class tst_QuestionCheck : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void wholeSetsAreAccepted_data();
    void wholeSetsAreAccepted();
    void faultySetsAreRefusedWithAReason_data();
    void faultySetsAreRefusedWithAReason();
    void cleanSetsGiveNoWarnings_data();
    void cleanSetsGiveNoWarnings();
    void faultsAreWarnedOfAtTheirPlace_data();
    void faultsAreWarnedOfAtTheirPlace();
    void suggestsTheColorNameMeant_data();
    void suggestsTheColorNameMeant();
    void usableWidthGivesItsSizes_data();
    void usableWidthGivesItsSizes();
    void unusableWidthIsExplained_data();
    void unusableWidthIsExplained();
    void largestFittingWidth_data();
    void largestFittingWidth();
    void jsonCarriesTheWholeReport();
    void commandLineReportsEachFile_data();
    void commandLineReportsEachFile();
    void badCommandLineChecksNothing_data();
    void badCommandLineChecksNothing();

private:
    // "fixture:NAME", "example:NAME", "missing", "directory", "fifo", or
    // "file" for `content` written to a temporary file.
    QString pathFor(const QString &source, const QByteArray &content = {});
    // Runs quizgrid-check on the sources; each file's first line, or its
    // JSON status, goes to `firstLines`.
    void runChecker(const QStringList &options, const QStringList &sources, int *status, QStringList *firstLines);

    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_QuestionCheck::init()
{
    // Replacing the pointer deletes the directory of the previous test or data row with its
    // contents, so no file carries over from one row to the next.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY2(m_dir->isValid(), qPrintable(m_dir->errorString()));
}

QString tst_QuestionCheck::pathFor(const QString &source, const QByteArray &content)
{
    // Both prefixes are 8 characters long, hence mid(8). A source that matches none of the names
    // below, "file" among them, ends in the last line and is written as set.txt; without content
    // that is an empty file.
    if (source.startsWith(QLatin1String("fixture:")))
        return QStringLiteral(QUIZGRID_FIXTURES "/") + source.mid(8);
    if (source.startsWith(QLatin1String("example:")))
        return QStringLiteral(QUIZGRID_EXAMPLES "/") + source.mid(8);
    if (source == QLatin1String("missing"))
        return m_dir->filePath(QStringLiteral("no-such-set.txt"));
    if (source == QLatin1String("directory"))
        return m_dir->path();
    if (source == QLatin1String("fifo")) {
        // Opening a fifo for reading blocks until something opens it for writing, and nothing here
        // does. The checker must therefore tell by the type of the file that it cannot use it,
        // before opening it.
        const QString path = m_dir->filePath(QStringLiteral("fifo"));
        if (::mkfifo(QFile::encodeName(path).constData(), 0600) != 0)
            qWarning("mkfifo failed");
        return path;
    }
    return writeFile(m_dir->path(), QStringLiteral("set.txt"), content);
}

void tst_QuestionCheck::wholeSetsAreAccepted_data()
{
    QTest::addColumn<QString>("source");

    QTest::newRow("example: general knowledge") << "example:general-knowledge.txt";
    QTest::newRow("example: short demo") << "example:short-demo.txt";
}

void tst_QuestionCheck::wholeSetsAreAccepted()
{
    QFETCH(QString, source);

    const CheckReport report = checkQuestionSet(pathFor(source));
    QCOMPARE(report.verdict, CheckReport::Verdict::Accepted);
    QCOMPARE(report.count, QuestionSet::ItemCount);
    // One entry per non-empty item in both lists: the text in items, its line in lines.
    QCOMPARE(report.items.size(), QuestionSet::ItemCount);
    QCOMPARE(report.lines.size(), QuestionSet::ItemCount);
    QVERIFY2(report.reason.isEmpty(), qPrintable(report.reason));
}

void tst_QuestionCheck::faultySetsAreRefusedWithAReason_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("verdict");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("reason");

    const int rejected = int(CheckReport::Verdict::Rejected);
    const int unreadable = int(CheckReport::Verdict::Unreadable);
    // An empty item is not counted, so one of them leaves 185 of the 186 and moves the items after
    // it one slot forward.
    QTest::newRow("short: an empty item") << "fixture:short.txt" << QByteArray() << rejected << 185
                                          << "185 non-empty items; a question set needs 186";
    QTest::newRow("short: empty file") << "file" << QByteArray() << rejected << 0
                                       << "0 non-empty items; a question set needs 186";
    QTest::newRow("unreadable: no such file") << "missing" << QByteArray() << unreadable << 0 << "no such file";
    QTest::newRow("unreadable: directory") << "directory" << QByteArray() << unreadable << 0
                                           << "a directory, not a file";
    QTest::newRow("unreadable: fifo, never opened") << "fifo" << QByteArray() << unreadable << 0
                                                    << "not a regular file";
}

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
    // A rejected set still carries what was read: 185 items for the short fixture. An unreadable
    // one carries none.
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
    // The quotes keep the comma inside the item. Without them it would split in two and shift the
    // records after it.
    QTest::newRow("quoted comma") << "file" << itemsFile(withItem(items, questionSlot(2, 3), "\"Cairo, Egypt?\""));
    QStringList wider = longAnswerItems();
    // Slot 0 is the width. These items give a too-long warning at 1024; at 1280 the question and
    // its answer both fit.
    wider[0] = QStringLiteral("1280");
    QTest::newRow("length: a wider board makes room") << "file" << itemsFile(wider);
    // Exactly at the limit the label is shown whole; one character more gives the cut-short
    // warning in the table of faults.
    QTest::newRow("length: an item just short enough")
        << "file" << itemsFile(withItem(items, labelSlot(2, 1), QString(LongestShownText, u'w')));
}

void tst_QuestionCheck::cleanSetsGiveNoWarnings()
{
    QFETCH(QString, source);
    QFETCH(QByteArray, content);
    // Comparing with an empty list, not just counting, makes a failure print the warnings that
    // came up.
    QCOMPARE(summaries(checkQuestionSet(pathFor(source, content))), QStringList());
}

void tst_QuestionCheck::faultsAreWarnedOfAtTheirPlace_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("message"); // part of the first warning's message

    const QStringList items = sampleItems();

    // The last of the four colours is close to no known name, so its warning comes without a
    // suggestion.
    QTest::newRow("colour: misspelt, cased, unknown")
        << "fixture:misspelt-colour.txt" << QByteArray()
        << QStringList{"unknown-colour 1.2 colour line 21 -> Green", "unknown-colour 3.1 colour line 30 -> Green",
                       "unknown-colour 5.3 colour line 42 -> Gray", "unknown-colour 6.4 colour line 48"}
        << "\"green\" is not a colour name: the tile shows as used and the picker will skip it; "
           "did you mean \"Green\"?";
    // A label that happens to be a colour name must not pass for a shift.
    QStringList nearName = withItem(items, colorSlot(4, 2), "Gren");
    // A colour name one slot after the colour slot is just what a shift by one looks like. Here it
    // is chance, since the records around it are in place, so the report has to blame the colour
    // slot alone.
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

    // The comma makes one item into two, and what follows moves one slot on. That pushes the last
    // item past the 186th, which is why a second warning tells of ignored items.
    QTest::newRow("shift: unquoted comma")
        << "fixture:shifted.txt" << QByteArray()
        << QStringList{"shifted 2.4 colour line 27", "ignored line 53"}
        << "colour names sit 1 slot after where they belong, so tiles show the wrong colours, labels, questions and "
           "answers; look for an unquoted comma or an extra item near line 27 (lines 27 to 28)";
    // This set is rejected for its count, yet the report still says where the shift begins, which
    // is the help its writer needs to find the empty item.
    QTest::newRow("shift: empty item in a short set")
        << "fixture:short.txt" << QByteArray() << QStringList{"shifted 4.3 colour line 36"}
        << "1 slot before where they belong, so tiles show the wrong colours, labels, questions and answers; look "
           "for a missing or empty item near line 36 (lines 36 to 37)";
    QStringList header = items;
    header.removeAt(5);
    QTest::newRow("shift: a header item missing")
        << "file" << itemsFile(header) << QStringList{"shifted 1.1 colour line 2"}
        << "look for a missing or empty item near line 2 (lines 2 to 19) (the width and the 17 header items must make "
           "exactly 18 items)";
    // A comma too many in column 2 and an item too few in column 5 cancel out.
    QStringList cancel = items;
    // Splitting this question adds an item, so the records from (2, 2) on sit one slot late until
    // the removal in column 5 puts them right. The count is 186 again, and the places of the
    // colours are what give the two faults away. The warnings name the first tile after each
    // change, 2.2 and 5.3, but the line of the record before it, where the cause is.
    cancel[questionSlot(2, 1)] = QStringLiteral("q2.1 first half");
    cancel.insert(questionSlot(2, 1) + 1, QStringLiteral("second half"));
    // The insert above moved the later items up by one, so this index, a slot past its usual
    // place, holds the question of (5, 2).
    cancel.removeAt(questionSlot(5, 2) + 1);
    QTest::newRow("shift: two faults that cancel")
        << "file" << itemsFile(cancel)
        << QStringList{QStringLiteral("shifted 2.2 colour line %1").arg(recordLine(2, 1)),
                       QStringLiteral("shifted 5.3 colour line %1").arg(recordLine(5, 2))}
        << "sit 1 slot after where they belong";

    QStringList lookalikes = withItem(items, questionSlot(3, 2), "First line< BR>second line");
    lookalikes[answerSlot(6, 1)] = QStringLiteral("Paris<br/>France");
    // Case does not matter in a real line break, so this label must not appear among the expected
    // warnings. The two items above do: one has a space inside the tag, the other a slash.
    lookalikes[labelSlot(7, 4)] = QStringLiteral("400<Br>x2");
    QTest::newRow("line break: lookalikes, not a real <Br>")
        << "file" << itemsFile(lookalikes)
        << QStringList{QStringLiteral("lookalike 3.2 question line %1").arg(recordLine(3, 2)),
                       QStringLiteral("lookalike 6.1 answer line %1").arg(recordLine(6, 1))}
        << "\"< BR>\" is not a line break and shows as typed; write \"<BR>\"";

    // After a shift the item sits in another record's spare slot; it is
    // named by the place it was meant for, where it shows once mended.
    QStringList shiftedLookalike = withItem(items, questionSlot(4, 2), "First line< BR>second line");
    shiftedLookalike[questionSlot(2, 1)] = QStringLiteral("q2.1 first half");
    // The question of (4, 2) now sits one slot late but is still reported as 4.2. The set has 187
    // items, and the last one lands alone on the line after the last record, hence the + 1 in the
    // expected line.
    shiftedLookalike.insert(questionSlot(2, 1) + 1, QStringLiteral("second half"));
    QTest::newRow("line break: lookalike after a shift")
        << "file" << itemsFile(shiftedLookalike)
        << QStringList{QStringLiteral("shifted 2.2 colour line %1").arg(recordLine(2, 1)),
                       QStringLiteral("lookalike 4.2 question line %1").arg(recordLine(4, 2)),
                       QStringLiteral("ignored line %1").arg(recordLine(7, 4) + 1)}
        << "sit 1 slot after where they belong";

    // 3,200 characters: too much for the question area at width 1024 even at the smallest font
    // size.
    QTest::newRow("length: question too long")
        << "file" << itemsFile(withItem(items, questionSlot(1, 3), longSentence().repeated(50)))
        << QStringList{QStringLiteral("too-long 1.3 question line %1").arg(recordLine(1, 3))}
        << "at 12 pt, the smallest size the question window shrinks it to, the question area holds 28 lines";
    QTest::newRow("length: answer does not fit under its question")
        << "file" << itemsFile(longAnswerItems())
        << QStringList{QStringLiteral("too-long 7.2 answer line %1").arg(recordLine(7, 2))}
        << "the presenter will have to scroll to the answer";

    // The game shows a bounded part of a huge item; a huge colour is not shown.
    QStringList huge = withItem(items, labelSlot(2, 1), QString(LongestShownText + 1, u'w'));
    // 50,000 characters, five times the limit. The part that is shown is still too long for the
    // window, so this one item gets two warnings, too-long before cut-short.
    huge[questionSlot(5, 4)] = QStringLiteral("word ").repeated(LongestShownText);
    huge[colorSlot(6, 1)] = QString(LongestShownText + 1, u'c');
    QTest::newRow("length: items cut short")
        << "file" << itemsFile(huge)
        << QStringList{QStringLiteral("cut-short 2.1 label line %1").arg(recordLine(2, 1)),
                       QStringLiteral("too-long 5.4 question line %1").arg(recordLine(5, 4)),
                       QStringLiteral("cut-short 5.4 question line %1").arg(recordLine(5, 4)),
                       QStringLiteral("unknown-colour 6.1 colour line %1").arg(recordLine(6, 1))}
        << "the label has 10001 characters; the game shows it cut short, the first 10000 and then \"\u2026\"";

    // Three notes on two lines with a blank line between them: the warning counts items, not
    // lines, and gives the line of the first one.
    QTest::newRow("extra: notes after the last answer")
        << "file" << itemsFile(items) + "Note one,note two\n\nNote three\n"
        << QStringList{QStringLiteral("ignored line %1").arg(recordLine(7, 4) + 1)}
        << "3 non-empty items after the 186th will be ignored";
}

void tst_QuestionCheck::faultsAreWarnedOfAtTheirPlace()
{
    QFETCH(QString, source);
    QFETCH(QByteArray, content);
    QFETCH(QStringList, expected);
    QFETCH(QString, message);

    const CheckReport report = checkQuestionSet(pathFor(source, content));
    // Compares the whole list, so a warning too many fails as surely as a missing one. Each row
    // expects at least one warning, so first() below is not reached with an empty list.
    QCOMPARE(summaries(report), expected);
    QVERIFY2(report.warnings.first().message.contains(message), qPrintable(report.warnings.first().message));
}

void tst_QuestionCheck::suggestsTheColorNameMeant_data()
{
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("meant"); // empty: no suggestion

    // Differences in case, spaces around or inside the name, and a single slip such as a missing
    // letter or two swapped ones still lead to the name.
    QTest::newRow("case") << "green" << "Green";
    QTest::newRow("case and space") << " BLUE " << "Blue";
    QTest::newRow("letter missing") << "Gren" << "Green";
    QTest::newRow("letters swapped") << "Purpel" << "Purple";
    QTest::newRow("British spelling") << "Grey" << "Gray";
    QTest::newRow("long form") << "Dark red" << "DkRed";
    QTest::newRow("short name, one slip") << "Rd" << "Red";
    // From here on there must be no suggestion: the text is another colour, too far from a short
    // name, no colour at all, or empty.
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
    // No suggestion comes back as an empty optional, which matches the empty text in the table.
    QCOMPARE(nearestColorName(written).value_or(QString()), meant);
}

void tst_QuestionCheck::usableWidthGivesItsSizes_data()
{
    QTest::addColumn<QString>("written");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("text"); // in the report's width line
    QTest::addColumn<QSize>("board");
    QTest::addColumn<QSize>("screen");

    // The screen needed is the width by three quarters of it: 1024 x 768 here, 800 x 600 and 268 x
    // 201 below.
    QTest::newRow("1024") << "1024" << 1024 << "width 1024: TileSize 120, LeftMargin 32, TopMargin 64, HeaderFont 16"
                          << QSize(889, 656) << QSize(1024, 768);
    QTest::newRow("800") << "800" << 800 << "width 800: TileSize 94, LeftMargin 25, TopMargin 50, HeaderFont 12"
                         << QSize(701, 517) << QSize(800, 600);
    // The half goes to the even neighbour, 1024; rounding it up would give 1025. The report keeps
    // the text as written beside the number used.
    QTest::newRow("half rounds to even") << "1024.5" << 1024 << "width 1024.5 (read as 1024): TileSize 120"
                                         << QSize(889, 656) << QSize(1024, 768);
    // One less, 267, is refused in the table of unusable widths, so the two rows together fix the
    // limit.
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
    // Has to come before metrics is read below: it is empty for a width that cannot be used.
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
        << "width \"wide\" is not a number: the game will use the largest width that fits the screen the board "
           "shows on instead";
    // The limit is that of a signed 16-bit number, 32767.
    QTest::newRow("beyond 16 bits") << "40000" << "width \"40000\" does not fit 16 bits";
}

void tst_QuestionCheck::unusableWidthIsExplained()
{
    QFETCH(QString, written);
    QFETCH(QString, text);

    const CheckReport report = checkQuestionSet(pathFor(QStringLiteral("file"), itemsFile(sampleItems(written))));
    QCOMPARE(report.widthText, written);
    // The sizes are absent, not 0, while widthText keeps what was written so that the message can
    // quote it.
    QVERIFY(!report.metrics.has_value());
    const QString formatted = formatReport(report);
    QVERIFY2(formatted.contains(text), qPrintable(formatted));
}

void tst_QuestionCheck::largestFittingWidth_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<int>("width");

    // The question window, W × 0.75·W, is what limits: the board is smaller.
    QTest::newRow("1920 x 1080") << QSize(1920, 1080) << 1440;
    // The height decides: 720 / 0.75 = 960, well under the 1280 across. In the row above, 1080 /
    // 0.75 = 1440.
    QTest::newRow("1280 x 720") << QSize(1280, 720) << 960;
    QTest::newRow("1024 x 768") << QSize(1024, 768) << 1024;
    // The height of 200 would allow a width of 266, but the smallest usable one is 268, so the
    // answer is 0 for none.
    QTest::newRow("too small for any width") << QSize(300, 200) << 0;
}

void tst_QuestionCheck::largestFittingWidth()
{
    QFETCH(QSize, screen);
    QFETCH(int, width);
    // The :: is needed: inside the class the plain name means this test function, which hides the
    // free function of the same name.
    QCOMPARE(::largestFittingWidth(screen), width);
}

void tst_QuestionCheck::jsonCarriesTheWholeReport()
{
    QStringList items = sampleItems();
    items[questionSlot(1, 1)] = QStringLiteral("Line one<BR>line two, \"quoted\"");
    // Quotes around the item let its comma through. The inner quote before the word "quoted" then
    // closes the item early, and the rest of it is dropped, so the stored text ends in "line two,
    // " and the count stays 186.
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
    QCOMPARE(object[QLatin1String("largestFittingWidth")].toObject()[QLatin1String("1920x1080")].toInt(), 1440);

    const QJsonArray warnings = object[QLatin1String("warnings")].toArray();
    QCOMPARE(warnings.size(), 1);
    const QJsonObject warning = warnings.first().toObject();
    QCOMPARE(warning[QLatin1String("kind")].toString(), QLatin1String("unknown-colour"));
    QCOMPARE(warning[QLatin1String("column")].toInt(), 2);
    QCOMPARE(warning[QLatin1String("row")].toInt(), 3);
    QCOMPARE(warning[QLatin1String("field")].toString(), QLatin1String("colour"));
    // slot is an index from 0 into the list of items, line a line of the file counted from 1; a
    // reader of the JSON gets both.
    QCOMPARE(warning[QLatin1String("slot")].toInt(), colorSlot(2, 3));
    QCOMPARE(warning[QLatin1String("line")].toInt(), recordLine(2, 3));
    QCOMPARE(warning[QLatin1String("suggestion")].toString(), QLatin1String("Green"));

    // The items as the game stores them: <BR> made CR LF, the quote ends the item.
    const QJsonArray stored = object[QLatin1String("slots")].toArray();
    QCOMPARE(stored.size(), 186);
    QCOMPARE(stored.at(0).toString(), QLatin1String("1024"));
    QCOMPARE(stored.at(questionSlot(1, 1)).toString(), QLatin1String("Line one\r\nline two, "));
    // The last answer in the last slot shows that the item cut off at its quote did not shift
    // those after it.
    QCOMPARE(stored.at(185).toString(), QLatin1String("a7.4"));

    const QJsonObject missing = reportToJson(checkQuestionSet(pathFor(QStringLiteral("missing"))));
    QCOMPARE(missing[QLatin1String("status")].toString(), QLatin1String("unreadable"));
    QCOMPARE(missing[QLatin1String("accepted")].toBool(), false);
    // A missing key would be undefined and not null, so this also checks that "width" is written
    // for an unreadable file.
    QVERIFY(missing[QLatin1String("width")].isNull());
    QCOMPARE(missing[QLatin1String("slots")].toArray().size(), 0);
}

void tst_QuestionCheck::runChecker(const QStringList &options, const QStringList &sources, int *status,
                                   QStringList *firstLines)
{
    const bool json = options.contains(QLatin1String("--json"));
    QStringList arguments = options;
    for (const QString &source : sources)
        arguments << pathFor(source);
    QProcess checker;
    checker.start(QStringLiteral(QUIZGRID_CHECK_EXE), arguments);
    QVERIFY2(checker.waitForFinished(), qPrintable(checker.errorString()));
    // The exit code means something only after a normal exit, so a crash has to be ruled out
    // before it is read.
    QCOMPARE(checker.exitStatus(), QProcess::NormalExit);
    *status = checker.exitCode();

    const QString output = QString::fromUtf8(checker.readAllStandardOutput());
    // With --json each line is an object of its own, and one that does not parse adds an empty
    // status, which no row expects. In plain output the indented details and the warnings are
    // passed over, which leaves the first line of each file. Cutting at the last slash drops the
    // directory, which for temporary files differs from run to run.
    for (const QString &line : output.split(u'\n', Qt::SkipEmptyParts)) {
        if (json)
            *firstLines << QJsonDocument::fromJson(line.toUtf8()).object()[QLatin1String("status")].toString();
        else if (!line.startsWith(u' ') && !line.contains(QLatin1String(": warning: ")))
            *firstLines << line.section(u'/', -1);
    }
}

void tst_QuestionCheck::commandLineReportsEachFile_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("sources");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("firstLines"); // each file's first line, or its JSON status

    // The exit code tells of the worst file: 0 if all are accepted, 1 if one is rejected, 2 if one
    // cannot be read.
    QTest::newRow("all accepted") << QStringList()
                                  << QStringList{"example:general-knowledge.txt", "example:short-demo.txt"} << 0
                                  << QStringList{"general-knowledge.txt: accepted, 186 non-empty items",
                                                 "short-demo.txt: accepted, 186 non-empty items"};
    QTest::newRow("one rejected") << QStringList() << QStringList{"example:short-demo.txt", "fixture:short.txt"} << 1
                                  << QStringList{"short-demo.txt: accepted, 186 non-empty items",
                                                 "short.txt: rejected: 185 non-empty items; a question set needs 186"};
    QTest::newRow("one unreadable outweighs one rejected")
        << QStringList() << QStringList{"missing", "fixture:short.txt"} << 2
        << QStringList{"no-such-set.txt: cannot be read: no such file",
                       "short.txt: rejected: 185 non-empty items; a question set needs 186"};
    // The shifted set has warnings but all its items, so it counts as accepted; warnings do not
    // change the status.
    QTest::newRow("json: one object a line")
        << QStringList{"--json"} << QStringList{"fixture:shifted.txt", "fixture:short.txt", "missing"} << 2
        << QStringList{"accepted", "rejected", "unreadable"};
}

void tst_QuestionCheck::commandLineReportsEachFile()
{
    QFETCH(QStringList, options);
    QFETCH(QStringList, sources);
    QFETCH(int, status);
    QFETCH(QStringList, firstLines);

    // No row expects -1, so a status that was never set cannot pass for a real one.
    int exitCode = -1;
    QStringList found;
    runChecker(options, sources, &exitCode, &found);
    // A failed check inside runChecker() returns from that function alone, so the test has to stop
    // here itself.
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
    // The file given is a good one, so an empty result shows that the bad option kept it from
    // being checked.
    QTest::newRow("unknown option") << QStringList{"--bogus"} << QStringList{"example:short-demo.txt"};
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
    QCOMPARE(found, QStringList());
}

QTEST_GUILESS_MAIN(tst_QuestionCheck)
#include "tst_questioncheck.moc"
