/*
 * Makes host sheets in two ways and reads the PDFs back with command-line tools. check() runs the
 * checker as a child process, for what a user meets: exit status, messages and what becomes of the
 * output file. paint() calls paintHostSheet() directly, for standings, media and page breaks.
 * run() returns a tool's output, and letters() strips the whitespace so that line breaks do not
 * matter in a comparison. Every row works in its own temporary folder, which init() makes before
 * the row starts.
 */
#include "common/fixtures.h"
#include "common/mediafixtures.h"
#include "data/mediatags.h"
#include "data/questionset.h"
#include "data/select.h"
#include "data/showntext.h"
#include "look/hostsheet.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QLocale>
#include <QPageLayout>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

// AddressSanitizer's own start writes to a pipe, which a full disk injected
// on every write breaks before the checker runs.
#if defined(__SANITIZE_ADDRESS__)
#define QUIZGRID_EVERY_WRITE_MAY_FAIL 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The feature test stands in an #if of its own because a preprocessor that does not know
// __has_feature could not parse it after && on the same line.
#define QUIZGRID_EVERY_WRITE_MAY_FAIL 0
#endif
#endif
#ifndef QUIZGRID_EVERY_WRITE_MAY_FAIL
// Decides only whether sheetReplacesOnlyARegularFileWhole_data() adds the row in which each write
// fails. The other injected faults run in either kind of build.
#define QUIZGRID_EVERY_WRITE_MAY_FAIL 1
#endif

// The host sheet as the presenter gets it from the checker: a PDF that holds
// every question and answer of the set, read back with poppler's tools.
class tst_HostSheet : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void sheetHoldsEveryRecord_data();
    void sheetHoldsEveryRecord();
    void paperFollowsTheLocale_data();
    void paperFollowsTheLocale();
    void noSheetWithoutAWholeSet_data();
    void noSheetWithoutAWholeSet();
    void standingsComeFirstOnAPageOfTheirOwn_data();
    void standingsComeFirstOnAPageOfTheirOwn();
    void sheetReplacesOnlyARegularFileWhole_data();
    void sheetReplacesOnlyARegularFileWhole();
    void emojiSequencesAreDrawn_data();
    void emojiSequencesAreDrawn();
    void picturesAreDrawnBesideTheirTextAndSoundsNamed();
    void noQuestionOrAnswerIsSplitAcrossPages_data();
    void noQuestionOrAnswerIsSplitAcrossPages();

private:
    // Runs the checker; its exit status, and what it printed. With `strace`,
    // under strace with those options (fault injection), -1 when killed.
    int check(const QStringList &arguments, QString *output = nullptr, const QStringList &strace = {});
    QString run(const QString &tool, const QStringList &arguments);
    // Paints the sheet into a PDF as the presenter's printer would get it.
    QString paint(const QString &name, const QuestionSet &items, const QList<StandingLine> &standings,
                  const QString &mediaFolder = {});

    // Replaced before each row, which deletes the previous row's folder with everything in it. No
    // sheet or picture from one row can satisfy the checks of the next.
    std::unique_ptr<QTemporaryDir> m_dir;
};

namespace {

// What a reader finds of a text on the sheet: its characters, whatever the
// lines and spaces the layout broke it into.
QString letters(QString text)
{
    return text.remove(QRegularExpression(QStringLiteral("\\s+")));
}

// Sample items changed to strain the layout: a question of 30 times 67 characters plus a last
// line, an answer of 204 letters with no space to break at, line breaks in both spellings of the
// tag, and letters outside ASCII.
QStringList longTexts()
{
    QStringList items = sampleItems();
    const QString sentence = QStringLiteral("The longest question of the evening runs on and on over the lines, ");
    items[questionSlot(2, 3)] = sentence.repeated(30) + QStringLiteral("<BR>and ends on a line of its own?");
    items[answerSlot(2, 3)] = QStringLiteral("First<br>Second<BR>Third, in order");
    items[labelSlot(5, 1)] = QStringLiteral("Double<BR>points");
    items[categorySlot(6, 4)] = QStringLiteral("Stra\u00dfen und Pl\u00e4tze");
    items[answerSlot(7, 4)] = QStringLiteral("Supercalifragilisticexpialidocious").repeated(6);
    items[colorSlot(4, 2)] = QStringLiteral("White");
    return items;
}

} // namespace

void tst_HostSheet::initTestCase()
{
    // A failure here stops the whole test, since nearly everything below reads PDFs with these two
    // tools. The other tools are looked for in the tests that use them, which skip without them.
    for (const char *tool : {"pdfinfo", "pdftotext"}) {
        QVERIFY2(!QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty(),
                 qPrintable(QStringLiteral("%1 is missing: scripts/test installs it").arg(QLatin1String(tool))));
    }
}

void tst_HostSheet::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY2(m_dir->isValid(), qPrintable(m_dir->errorString()));
}

int tst_HostSheet::check(const QStringList &arguments, QString *output, const QStringList &strace)
{
    QProcess checker;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Fixes the child's locale whatever the machine's is. The tests expect A4 paper and the
    // system's English error text, such as "No space left on device".
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    checker.setProcessEnvironment(env);
    // LeakSanitizer cannot run under a tracer, and would fail the sanitizer build's run for it.
    if (!strace.isEmpty())
        env.insert(QStringLiteral("ASAN_OPTIONS"),
                   env.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":detect_leaks=0"));
    // QProcess keeps a copy of the environment it is given, so the option added just above reaches
    // the child only through a call made after it.
    checker.setProcessEnvironment(env);
    if (strace.isEmpty())
        checker.start(QStringLiteral(QUIZGRID_CHECK_EXE), arguments);
    else
        checker.start(QStringLiteral("strace"),
                      strace + QStringList{QStringLiteral("--"), QStringLiteral(QUIZGRID_CHECK_EXE)} + arguments);
    // False when the minute runs out and also when the program could not be started. Both give -1
    // and leave the caller's output string as it was. The second wait lets the killed child end
    // before the QProcess is destroyed.
    if (!checker.waitForFinished(60000)) {
        checker.kill();
        checker.waitForFinished();
        return -1;
    }
    if (output)
        *output = QString::fromUtf8(checker.readAllStandardOutput() + checker.readAllStandardError());
    // A child ended by a signal has no exit code of its own, so it becomes -1. strace ends itself
    // with the signal that killed its tracee, so the row that kills the checker arrives here as -1
    // too.
    return checker.exitStatus() == QProcess::NormalExit ? checker.exitCode() : -1;
}

// Gives an empty string when the tool times out or exits with an error, and drops what it wrote to
// standard error. Callers that need the text must therefore check that it is there. Those that
// want only the files a tool writes ignore the result and look for the files.
QString tst_HostSheet::run(const QString &tool, const QStringList &arguments)
{
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

void tst_HostSheet::sheetHoldsEveryRecord_data()
{
    QTest::addColumn<QString>("file");

    const QDir examples(QStringLiteral(QUIZGRID_EXAMPLES));
    for (const QString &name : examples.entryList({QStringLiteral("*.txt")}, QDir::Files))
        QTest::addRow("%s", qPrintable(name)) << examples.filePath(name);
    // An empty name stands for the generated set. It cannot be written here, because QtTest calls
    // a data function before init() has made the row's folder.
    QTest::addRow("long texts and line breaks") << QString();
}

void tst_HostSheet::sheetHoldsEveryRecord()
{
    QFETCH(QString, file);
    if (file.isEmpty())
        file = writeFile(m_dir->path(), QStringLiteral("long.txt"), dataFileText(longTexts()).toUtf8());
    // The same file is read here as well, so the expected texts come from the parsed set and not
    // from a list kept beside the test.
    QuestionSet items;
    QVERIFY(readQuestionSet(file, items).accepted());

    const QString pdf = m_dir->filePath(QStringLiteral("sheet.pdf"));
    QString said;
    QCOMPARE(check({QStringLiteral("--host-sheet"), pdf, file}, &said), 0);
    QVERIFY2(said.contains(QLatin1String("host sheet of")), qPrintable(said));

    const QString info = run(QStringLiteral("pdfinfo"), {pdf});
    // A first digit from 1 to 9 means at least one page, and pdfinfo must be able to open the file
    // to say so.
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+[1-9]"))), qPrintable(info));
    QVERIFY2(info.contains(QLatin1String("(A4)")), qPrintable(info));
    const QString sheet = letters(run(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf,
                                                                    QStringLiteral("-")}));
    QVERIFY(!sheet.isEmpty());
    // In board order: each record's texts after the last one's.
    qsizetype from = 0;
    for (int column = 1; column <= ColumnCount; ++column) {
        for (int row = 1; row <= RowCount; ++row) {
            for (const int slot : {labelSlot(column, row), categorySlot(column, row), questionSlot(column, row),
                                   answerSlot(column, row)}) {
                // Questions and answers show their pictures and sounds, never the tags as typed.
                const bool media = slot == questionSlot(column, row) || slot == answerSlot(column, row);
                // The expected text takes the same steps as the printed one: media tags out, then
                // shownText() for the kind of field, then whitespace out. A text that is empty
                // after that is found at once, wherever the search starts.
                const QString text = letters(
                    shownText(media ? withoutMediaTags(items[slot]) : items[slot], fieldOfSlot(slot)));
                const qsizetype at = sheet.indexOf(text, from);
                QVERIFY2(at >= 0, qPrintable(QStringLiteral("column %1, row %2: \"%3\" is not on the sheet after its "
                                                            "earlier records")
                                                 .arg(column)
                                                 .arg(row)
                                                 .arg(items[slot].left(60))));
                // The search moves on only to where a question starts. If one is found at 500, its
                // answer and the next record's label, category and question are all looked for
                // from 500 on. A question printed before an earlier record's question is reported
                // as missing.
                if (slot == questionSlot(column, row))
                    from = at;
            }
        }
    }
}

void tst_HostSheet::paperFollowsTheLocale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("paper");

    // The territory decides, not the language: en_US takes Letter but en_GB takes A4, and fr_CA
    // takes Letter.
    QTest::addRow("United States") << "en_US" << int(QPageSize::Letter);
    QTest::addRow("Canada, French") << "fr_CA" << int(QPageSize::Letter);
    QTest::addRow("Mexico") << "es_MX" << int(QPageSize::Letter);
    QTest::addRow("United Kingdom") << "en_GB" << int(QPageSize::A4);
    QTest::addRow("Germany") << "de_DE" << int(QPageSize::A4);
    QTest::addRow("Japan") << "ja_JP" << int(QPageSize::A4);
    QTest::addRow("C") << "C" << int(QPageSize::A4);
}

void tst_HostSheet::paperFollowsTheLocale()
{
    QFETCH(QString, locale);
    QFETCH(int, paper);

    QCOMPARE(int(hostSheetPageSize(QLocale(locale)).id()), paper);
}

void tst_HostSheet::noSheetWithoutAWholeSet_data()
{
    QTest::addColumn<QString>("problem");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("says");

    // The exit status tells the two kinds of failure apart: 1 for a set that was read and
    // rejected, 2 for files or arguments that cannot be used.
    QTest::addRow("a set one item short") << "short" << 1 << "rejected: 185 non-empty items";
    QTest::addRow("no such file") << "missing" << 2 << "none.txt: cannot be read: no such file; no host sheet";
    QTest::addRow("the sheet's folder is missing") << "unwritable" << 2 << "sheet.pdf: cannot be written";
    QTest::addRow("two sets for one sheet") << "two" << 2 << "takes one question set";
}

void tst_HostSheet::noSheetWithoutAWholeSet()
{
    QFETCH(QString, problem);
    QFETCH(int, status);
    QFETCH(QString, says);

    QStringList items = sampleItems();
    if (problem == QLatin1String("short"))
        items.removeLast();
    const QString file = writeFile(m_dir->path(), QStringLiteral("set.txt"), dataFileText(items).toUtf8());
    QString pdf = m_dir->filePath(QStringLiteral("sheet.pdf"));
    QStringList arguments{QStringLiteral("--host-sheet"), pdf, file};
    if (problem == QLatin1String("missing"))
        arguments.last() = m_dir->filePath(QStringLiteral("none.txt"));
    // The path is changed in both places, so the last check looks for the sheet where the checker
    // was told to put it.
    if (problem == QLatin1String("unwritable"))
        arguments[1] = pdf = m_dir->filePath(QStringLiteral("no/such/folder/sheet.pdf"));
    if (problem == QLatin1String("two"))
        arguments << file;

    QString said;
    QCOMPARE(check(arguments, &said), status);
    QVERIFY2(said.contains(says), qPrintable(said));
    QVERIFY(!QFile::exists(pdf));
}

QString tst_HostSheet::paint(const QString &name, const QuestionSet &items, const QList<StandingLine> &standings,
                             const QString &mediaFolder)
{
    // The paper is always A4 with 15 mm margins, so the page breaks do not depend on the machine's
    // locale. A return of 0 from paintHostSheet() counts as failure and gives an empty path. The
    // writer is local and is destroyed on return, so a caller never reads a file that is still
    // being written.
    const QString path = m_dir->filePath(name);
    QPdfWriter writer(path);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                                     QPageLayout::Millimeter));
    if (paintHostSheet(writer, items, QStringLiteral("Quiz night"), standings, mediaFolder) == 0)
        return {};
    return path;
}

void tst_HostSheet::noQuestionOrAnswerIsSplitAcrossPages_data()
{
    QTest::addColumn<int>("padding"); // extra lines in the first question, moving every later record down

    // Between them the answers of four lines come to a page's foot at many
    // heights: one line more or less moves each to another place on its page.
    for (int padding = 0; padding < 6; ++padding)
        QTest::addRow("first question %d lines longer", padding) << padding;
}

void tst_HostSheet::noQuestionOrAnswerIsSplitAcrossPages()
{
    QFETCH(int, padding);

    QStringList texts = sampleItems();
    const QString provinces = QStringLiteral("Newfoundland and Labrador, Prince Edward Island, Nova Scotia, New "
                                             "Brunswick, Quebec, Ontario, Manitoba, Saskatchewan, Alberta, British "
                                             "Columbia, and the three territories to the north of them");
    for (int column = 1; column <= ColumnCount; ++column) {
        for (int row = 1; row <= RowCount; ++row) {
            // The column and row make each text unique. Without them, a split answer would go
            // unnoticed whenever the same words stood whole on some other page.
            texts[questionSlot(column, row)] = QStringLiteral("Name, from east to west, every province of Canada "
                                                              "and what lies north of them (%1, %2)")
                                                   .arg(column)
                                                   .arg(row);
            texts[answerSlot(column, row)] = provinces + QStringLiteral(" (%1, %2)").arg(column).arg(row);
        }
    }
    texts[questionSlot(1, 1)] += QStringLiteral("<BR>One line more.").repeated(padding);
    QuestionSet items;
    fillQuestionSet(items, texts);
    const QString pdf = paint(QStringLiteral("sheet.pdf"), items, {});
    QVERIFY(!pdf.isEmpty());
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(run(QStringLiteral("pdfinfo"), {pdf}));
    // Stays 0 if pdfinfo failed, since an unmatched capture is empty, and the next check then
    // fails. That check also makes sure the set fills more than two pages, because without page
    // breaks nothing could be split.
    const int pages = match.captured(1).toInt();
    QVERIFY2(pages > 2, qPrintable(QString::number(pages)));
    // One string per page, page 1 at index 0. Each comes from its own pdftotext run with the first
    // and last page the same, so text from two pages is never joined.
    QStringList pageTexts;
    for (int page = 1; page <= pages; ++page)
        pageTexts << letters(run(QStringLiteral("pdftotext"),
                                 {QStringLiteral("-enc"), QStringLiteral("UTF-8"), QStringLiteral("-f"),
                                  QString::number(page), QStringLiteral("-l"), QString::number(page), pdf,
                                  QStringLiteral("-")}));
    for (int column = 1; column <= ColumnCount; ++column) {
        for (int row = 1; row <= RowCount; ++row) {
            // The answer is looked for together with its "Answer: " prefix, so the prefix may not
            // be left alone at the foot of a page either. The question goes through shownText()
            // because the first one holds line break tags, while the answers here have none.
            for (const QString &field : {shownText(items[questionSlot(column, row)], RecordField::Question),
                                         QStringLiteral("Answer: ") + items[answerSlot(column, row)]}) {
                const QString whole = letters(field);
                const bool onOnePage = std::any_of(pageTexts.cbegin(), pageTexts.cend(),
                                                   [&whole](const QString &page) { return page.contains(whole); });
                QVERIFY2(onOnePage, qPrintable(QStringLiteral("split across pages: %1").arg(field.left(80))));
            }
        }
    }
}

void tst_HostSheet::standingsComeFirstOnAPageOfTheirOwn_data()
{
    QTest::addColumn<QStringList>("teams");
    QTest::addColumn<QList<qint64>>("scores");
    QTest::addColumn<QStringList>("expected"); // page 1's lines, in order

    QTest::addRow("one team") << QStringList{"Solo"} << QList<qint64>{300} << QStringList{"1 Solo 300"};
    // Equal totals share a place and keep the order in which the teams were given, Green before
    // Gold. The next place counts everyone ahead: after one team at 1 and two at =2 comes 4, not
    // 3.
    QTest::addRow("a tie in the middle, a team below 0")
        << QStringList{"Red", "Blue", "Green", "Gold"} << QList<qint64>{-100, 400, 200, 200}
        << QStringList{"1 Blue 400", "=2 Green 200", "=2 Gold 200", "4 Red -100"};
    // The tags in the name must come out as visible characters. A layout that took the name for
    // rich text would print only "Bold & Co".
    QTest::addRow("all tied, names kept as typed")
        << QStringList{"<b>Bold</b> & Co", "Straßenbahn"} << QList<qint64>{0, 0}
        << QStringList{"=1 <b>Bold</b> & Co 0", "=1 Straßenbahn 0"};
}

void tst_HostSheet::standingsComeFirstOnAPageOfTheirOwn()
{
    QFETCH(QStringList, teams);
    QFETCH(QList<qint64>, scores);
    QFETCH(QStringList, expected);

    QuestionSet items;
    fillQuestionSet(items, sampleItems());
    Scoreboard board;
    board.setTeams(teams);
    // correct() may return false only for a score of 0. Negative totals go in through the same
    // call, as with the -100 for Red.
    for (int index = 0; index < teams.size(); ++index)
        QVERIFY(board.correct(index, scores.at(index)) || scores.at(index) == 0);

    // The same questions are painted with and without standings. The plain sheet is the reference
    // for both the page count and the text that must follow the standings.
    const QString plainPdf = paint(QStringLiteral("plain.pdf"), items, {});
    const QString withPdf = paint(QStringLiteral("standings.pdf"), items, board.standingLines());
    QVERIFY(!plainPdf.isEmpty() && !withPdf.isEmpty());
    const auto pages = [this](const QString &pdf) {
        const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
                                                  .match(run(QStringLiteral("pdfinfo"), {pdf}));
        return match.hasMatch() ? match.captured(1).toInt() : 0;
    };
    // With layout set, pdftotext keeps what stands side by side on one line. The standings need
    // that, so that place, name and total are read as one line and not as three columns.
    const auto text = [this](const QString &pdf, int from, int to, bool layout) {
        QStringList arguments{QStringLiteral("-enc"), QStringLiteral("UTF-8"), QStringLiteral("-f"),
                              QString::number(from), QStringLiteral("-l"), QString::number(to)};
        if (layout)
            arguments << QStringLiteral("-layout");
        return run(QStringLiteral("pdftotext"), arguments << pdf << QStringLiteral("-"));
    };
    const int plainPages = pages(plainPdf);
    QVERIFY(plainPages > 0);
    QCOMPARE(pages(withPdf), plainPages + 1);

    // Page 1: the title, then a line per team in the standings' order, the
    // place, the name and the total on it, and nothing of the questions.
    QStringList lines;
    // simplified() turns the gaps between the columns into single spaces, so "1   Solo      300"
    // becomes "1 Solo 300". A line with only spaces, or only the form feed that ends a page,
    // becomes empty and is dropped.
    for (const QString &line : text(withPdf, 1, 1, true).split(u'\n', Qt::SkipEmptyParts)) {
        const QString simple = line.simplified();
        if (!simple.isEmpty())
            lines << simple;
    }
    // value() gives an empty string past the end of the list, so a page with too little text fails
    // the comparison and does not crash the test.
    QCOMPARE(lines.value(0), QStringLiteral("Quiz night"));
    QCOMPARE(lines.value(1), QStringLiteral("Standings"));
    QCOMPARE(lines.mid(2), expected);

    // After it, the sheet as it is without standings, the title left on page 1.
    QCOMPARE(letters(text(withPdf, 2, plainPages + 1, false)),
             letters(text(plainPdf, 1, plainPages, false)).remove(0, letters(QStringLiteral("Quiz night")).size()));
    QVERIFY(!letters(text(plainPdf, 1, plainPages, false)).contains(QLatin1String("Standings")));
}

void tst_HostSheet::sheetReplacesOnlyARegularFileWhole_data()
{
    QTest::addColumn<QString>("out");       // what OUT is before the checker runs
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("says");      // in what the checker printed
    QTest::addColumn<bool>("oldKept");      // OUT (or what it points to) holds the old bytes
    QTest::addColumn<QStringList>("strace"); // the faults injected, or none

    // Follows child processes, silences strace's own remarks and throws the trace away, so that
    // the captured output is the checker's alone.
    const QStringList quiet{QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-o"), QStringLiteral("/dev/null")};
    QTest::newRow("an old sheet: replaced, its mode kept")
        << "file" << 0 << "host sheet of" << false << QStringList();
    QTest::newRow("no file yet") << "none" << 0 << "host sheet of" << false << QStringList();
    QTest::newRow("a named pipe: refused, never opened")
        << "fifo" << 2 << "sheet.pdf: cannot be written: it is a named pipe, not a file" << true << QStringList();
    QTest::newRow("a device: refused, never opened")
        << "device" << 2 << "sheet.pdf: cannot be written: it is a device, not a file" << true << QStringList();
    QTest::newRow("a symbolic link: refused, its target left alone")
        << "link" << 2 << "sheet.pdf: cannot be written: it is a symbolic link" << true << QStringList();
    QTest::newRow("a folder: refused") << "folder" << 2 << "sheet.pdf: cannot be written: it is a folder" << true
                                       << QStringList();
    // An ordinary if and not a preprocessor one, so the row is compiled in every build. It expects
    // no message, because the fault also hits the writes to standard output and standard error,
    // and the empty string is contained in anything.
    if (QUIZGRID_EVERY_WRITE_MAY_FAIL) {
        QTest::newRow("a full disk: the old sheet whole")
            << "file" << 2 << QString() << true
            << quiet + QStringList{QStringLiteral("-e"), QStringLiteral("inject=write:error=ENOSPC")};
    }
    // The writes succeed here and the error comes only at fsync(). The old sheet survives only if
    // the new one is flushed before it takes the old name.
    QTest::newRow("a full disk found at the flush: the old sheet whole")
        << "file" << 2 << "sheet.pdf: cannot be written: No space left on device" << true
        << quiet + QStringList{QStringLiteral("-e"), QStringLiteral("inject=fsync:error=ENOSPC")};
    // All three rename calls are listed because the C library may use any of them. The injected
    // error keeps the rename itself from happening, and the signal kills the checker at that
    // point.
    QTest::newRow("killed before the rename: the old sheet whole")
        << "file" << -1 << QString() << true
        << quiet + QStringList{QStringLiteral("-e"), QStringLiteral("inject=rename,renameat,renameat2:error=EIO:signal=KILL")};
}

void tst_HostSheet::sheetReplacesOnlyARegularFileWhole()
{
    QFETCH(QString, out);
    QFETCH(int, status);
    QFETCH(QString, says);
    QFETCH(bool, oldKept);
    QFETCH(QStringList, strace);

    if (!strace.isEmpty() && QStandardPaths::findExecutable(QStringLiteral("strace")).isEmpty())
        QSKIP("strace is missing: scripts/test installs it");
    const QString file = writeFile(m_dir->path(), QStringLiteral("set.txt"), dataFileText(sampleItems()).toUtf8());
    // The sheet's own folder, to see what is left in it.
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("out")));
    const QString folder = m_dir->filePath(QStringLiteral("out"));
    const QString pdf = folder + QStringLiteral("/sheet.pdf");
    const QString target = m_dir->filePath(QStringLiteral("target.pdf"));
    const QByteArray oldBytes = "%PDF-1.4 the old sheet\n";
    // The POSIX calls below need the path as bytes in the file system's encoding.
    const QByteArray native = QFile::encodeName(pdf);
    QStringList expectedLeft{QStringLiteral("sheet.pdf")};
    if (out == QLatin1String("file")) {
        writeFile(folder, QStringLiteral("sheet.pdf"), oldBytes);
        // Under the common umask of 022 a new file would get 0644, so a replacement that did not
        // carry over the old mode shows up in the last checks.
        QVERIFY(::chmod(native.constData(), 0640) == 0);
    } else if (out == QLatin1String("fifo")) {
        QVERIFY(::mkfifo(native.constData(), 0644) == 0);
    } else if (out == QLatin1String("device")) {
        // One of its own, the null device's numbers: the machine's own is never at stake.
        if (::mknod(native.constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
            QSKIP("making a device needs root");
    } else if (out == QLatin1String("link")) {
        writeFile(m_dir->path(), QStringLiteral("target.pdf"), oldBytes);
        QVERIFY(QFile::link(target, pdf));
    } else if (out == QLatin1String("folder")) {
        QVERIFY(QDir(folder).mkdir(QStringLiteral("sheet.pdf")));
    }

    QString said;
    const int exited = check({QStringLiteral("--host-sheet"), pdf, file}, &said, strace);
    if (!strace.isEmpty() && exited == 2 && said.contains(QLatin1String("strace:")) && !said.contains(QLatin1String("sheet")))
        QSKIP(qPrintable(QStringLiteral("strace cannot trace here: ") + said));
    QCOMPARE(exited, status);
    QVERIFY2(said.contains(says), qPrintable(said));

    struct stat after;
    // lstat() and not stat(), which would follow a symbolic link and report on its target. The
    // file type checks below must see what now bears the sheet's own name.
    QVERIFY(::lstat(native.constData(), &after) == 0);
    if (out == QLatin1String("fifo"))
        QVERIFY(S_ISFIFO(after.st_mode));
    if (out == QLatin1String("device"))
        QVERIFY(S_ISCHR(after.st_mode));
    if (out == QLatin1String("link"))
        QVERIFY(S_ISLNK(after.st_mode));
    if (out == QLatin1String("folder"))
        QVERIFY(S_ISDIR(after.st_mode));
    QFile kept(out == QLatin1String("link") ? target : pdf);
    // The old bytes are read back only for a file and a link. Opening the named pipe would block
    // the test until someone wrote to it, and a folder or a device holds no such bytes.
    if (oldKept && (out == QLatin1String("file") || out == QLatin1String("link"))) {
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), oldBytes);
    }
    if (status == 0) {
        QVERIFY(S_ISREG(after.st_mode));
        const QString info = run(QStringLiteral("pdfinfo"), {pdf});
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+[1-9]"))), qPrintable(info));
        // The mask keeps the permission bits and the set-id and sticky bits, and drops the file
        // type that st_mode also holds.
        if (out == QLatin1String("file"))
            QCOMPARE(after.st_mode & 07777, mode_t(0640));
    }
    // Nothing else beside it: no temporary file, unless a kill stopped the
    // checker before it could take its own away.
    QStringList left = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    if (status == -1)
        left.removeIf([](const QString &name) { return name.startsWith(QLatin1String(".sheet.pdf.")); });
    QCOMPARE(left, expectedLeft);
}

void tst_HostSheet::emojiSequencesAreDrawn_data()
{
    QTest::addColumn<QString>("emoji");

    // Each row is several code points that must appear as one picture. The family is four people
    // and three joiners, the flag is two regional letters, and the astronaut is a person, a skin
    // tone, a joiner and a rocket.
    QTest::newRow("a family joined with zero-width joiners")
        << QStringLiteral(u"\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466");
    QTest::newRow("a flag") << QStringLiteral(u"\U0001F1EB\U0001F1F7");
    QTest::newRow("an astronaut with a skin tone") << QStringLiteral(u"\U0001F9D1\U0001F3FD\u200D\U0001F680");
}

void tst_HostSheet::emojiSequencesAreDrawn()
{
    QFETCH(QString, emoji);

    for (const char *tool : {"pdfimages", "fc-list"}) {
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            QSKIP(qPrintable(QStringLiteral("%1 is missing: scripts/test installs it").arg(QLatin1String(tool))));
    }
    // Without a colour emoji font there is nothing to draw the sequences with, so its absence
    // skips the test and says nothing about the sheet.
    if (!run(QStringLiteral("fc-list"), {}).contains(QLatin1String("Noto Color Emoji")))
        QSKIP("no colour emoji font (fonts-noto-color-emoji): scripts/test installs it");
    QStringList items = sampleItems();
    items[questionSlot(1, 1)] = QStringLiteral("Which picture is this: %1?").arg(emoji);
    const QString file = writeFile(m_dir->path(), QStringLiteral("emoji.txt"), dataFileText(items).toUtf8());
    const QString pdf = m_dir->filePath(QStringLiteral("sheet.pdf"));
    QCOMPARE(check({QStringLiteral("--host-sheet"), pdf, file}), 0);

    // Drawn as a picture of its own on page 1, with something in it, the text around it kept.
    const QString prefix = m_dir->filePath(QStringLiteral("picture"));
    // Only page 1 is searched, since the emoji goes into the first question. The exit status is
    // not looked at: if nothing is extracted, the loop below finds no file and the test fails
    // there.
    run(QStringLiteral("pdfimages"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                                      QStringLiteral("-png"), pdf, prefix});
    bool drawn = false;
    QDirIterator pictures(m_dir->path(), {QStringLiteral("picture-*.png")}, QDir::Files);
    while (pictures.hasNext() && !drawn) {
        const QImage picture = QImage(pictures.next()).convertToFormat(QImage::Format_Grayscale8);
        // The two start at opposite ends so that the first pixel sets both. An evenly coloured
        // picture gives a difference of 0, and one that cannot be loaded has no pixels and gives
        // -255, so neither passes for a drawn emoji.
        int darkest = 255;
        int lightest = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                darkest = std::min(darkest, qGray(picture.pixel(x, y)));
                lightest = std::max(lightest, qGray(picture.pixel(x, y)));
            }
        }
        drawn = lightest - darkest > 128;
    }
    QVERIFY2(drawn, "no picture with anything in it on the sheet's first page: the emoji vanished");
    const QString text = run(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                                                           QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                                           QStringLiteral("1"), pdf, QStringLiteral("-")});
    QVERIFY2(text.contains(QLatin1String("Which picture is this")), qPrintable(text));
}

void tst_HostSheet::picturesAreDrawnBesideTheirTextAndSoundsNamed()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        QSKIP("pdftoppm is missing: scripts/test installs poppler-utils");
    const QDir folder(m_dir->path());
    QVERIFY(folder.mkpath(QStringLiteral("media")));
    // Red appears nowhere else on a sheet of Green tiles.
    writeFile(folder.filePath(QStringLiteral("media")), QStringLiteral("red.png"), pictureBytes(QSize(200, 100), Qt::red));
    writeFile(folder.filePath(QStringLiteral("media")), QStringLiteral("tune.wav"), wavBytes(200));
    QStringList texts = sampleItems();
    // Covers the three outcomes for a tag: a picture that exists, a sound, and a picture whose
    // file is absent. The tags name paths relative to the folder handed to paint().
    texts[questionSlot(1, 1)] = QStringLiteral("Which flag is this?<BR><IMG media/red.png>");
    texts[answerSlot(1, 1)] = QStringLiteral("<SOUND media/tune.wav>");
    texts[questionSlot(1, 2)] = QStringLiteral("Whose face?<BR><IMG media/nobody.png>");
    QuestionSet items;
    fillQuestionSet(items, texts);

    const QString pdf = paint(QStringLiteral("media.pdf"), items, {}, m_dir->path());
    QVERIFY(!pdf.isEmpty());
    const QString sheet = run(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf,
                                                            QStringLiteral("-")});
    // These texts are searched for as pdftotext prints them, without letters(), so each must come
    // out unbroken on one line.
    QVERIFY2(sheet.contains(QLatin1String("Which flag is this?")), qPrintable(sheet));
    QVERIFY2(sheet.contains(QStringLiteral("\u266a media/tune.wav")), qPrintable(sheet));
    QVERIFY2(sheet.contains(QLatin1String("Picture not shown, media/nobody.png: no such file")), qPrintable(sheet));
    QVERIFY2(!sheet.contains(QLatin1String("<IMG")) && !sheet.contains(QLatin1String("<SOUND")), qPrintable(sheet));

    // With -singlefile the picture is named page.png, with no page number added, so the name
    // loaded below does not depend on the page count.
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-png"), QStringLiteral("-f"),
                                     QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                                     QStringLiteral("-singlefile"), pdf, m_dir->filePath(QStringLiteral("page"))});
    const QImage page(m_dir->filePath(QStringLiteral("page.png")));
    QVERIFY(!page.isNull());
    // Grows into the box around all red pixels, since uniting a null rectangle with another gives
    // the other. With no red at all it stays 0 wide and fails the size check.
    QRect red;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            // Pixels blended half with white, about (255, 128, 128), do not count as red. The box
            // can therefore come out slightly small, which the tolerance of 3 pixels allows for.
            if (c.red() > 200 && c.green() < 60 && c.blue() < 60)
                red |= QRect(x, y, 1, 1);
        }
    }
    // An inch wide at 50 dpi, half as high, in the right-hand part of the page beside the question.
    QVERIFY2(qAbs(red.width() - 50) <= 3 && qAbs(red.height() - 25) <= 3,
             qPrintable(QStringLiteral("%1 x %2").arg(red.width()).arg(red.height())));
    // An A4 page at 50 dpi is about 413 pixels wide, so the picture must start beyond pixel 206 or
    // so.
    QVERIFY2(red.left() > page.width() / 2, qPrintable(QString::number(red.left())));
    QVERIFY2(red.top() < page.height() / 2, qPrintable(QString::number(red.top())));
}

QTEST_MAIN(tst_HostSheet)
#include "tst_hostsheet.moc"
