#include "common/fixtures.h"
#include "common/mediafixtures.h"
#include "data/mediatags.h"
#include "data/questionset.h"
#include "data/select.h"
#include "data/showntext.h"
#include "look/hostsheet.h"

#include <QDir>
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
    void picturesAreDrawnBesideTheirTextAndSoundsNamed();

private:
    // Runs the checker; its exit status, and what it printed.
    int check(const QStringList &arguments, QString *output = nullptr);
    QString run(const QString &tool, const QStringList &arguments);
    // Paints the sheet into a PDF as the presenter's printer would get it.
    QString paint(const QString &name, const QuestionSet &items, const QList<StandingLine> &standings,
                  const QString &mediaFolder = {});

    std::unique_ptr<QTemporaryDir> m_dir;
};

namespace {

// What a reader finds of a text on the sheet: its characters, whatever the
// lines and spaces the layout broke it into.
QString letters(QString text)
{
    return text.remove(QRegularExpression(QStringLiteral("\\s+")));
}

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

int tst_HostSheet::check(const QStringList &arguments, QString *output)
{
    QProcess checker;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    checker.setProcessEnvironment(env);
    checker.start(QStringLiteral(QUIZGRID_CHECK_EXE), arguments);
    if (!checker.waitForFinished(60000))
        return -1;
    if (output)
        *output = QString::fromUtf8(checker.readAllStandardOutput() + checker.readAllStandardError());
    return checker.exitStatus() == QProcess::NormalExit ? checker.exitCode() : -1;
}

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
    QTest::addRow("long texts and line breaks") << QString();
}

void tst_HostSheet::sheetHoldsEveryRecord()
{
    QFETCH(QString, file);
    if (file.isEmpty())
        file = writeFile(m_dir->path(), QStringLiteral("long.txt"), dataFileText(longTexts()).toUtf8());
    QuestionSet items;
    QVERIFY(readQuestionSet(file, items).accepted());

    const QString pdf = m_dir->filePath(QStringLiteral("sheet.pdf"));
    QString said;
    QCOMPARE(check({QStringLiteral("--host-sheet"), pdf, file}, &said), 0);
    QVERIFY2(said.contains(QLatin1String("host sheet of")), qPrintable(said));

    const QString info = run(QStringLiteral("pdfinfo"), {pdf});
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
                const QString text = letters(
                    shownText(media ? withoutMediaTags(items[slot]) : items[slot], fieldOfSlot(slot)));
                const qsizetype at = sheet.indexOf(text, from);
                QVERIFY2(at >= 0, qPrintable(QStringLiteral("column %1, row %2: \"%3\" is not on the sheet after its "
                                                            "earlier records")
                                                 .arg(column)
                                                 .arg(row)
                                                 .arg(items[slot].left(60))));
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
    const QString path = m_dir->filePath(name);
    QPdfWriter writer(path);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                                     QPageLayout::Millimeter));
    if (paintHostSheet(writer, items, QStringLiteral("Quiz night"), standings, mediaFolder) == 0)
        return {};
    return path;
}

void tst_HostSheet::standingsComeFirstOnAPageOfTheirOwn_data()
{
    QTest::addColumn<QStringList>("teams");
    QTest::addColumn<QList<qint64>>("scores");
    QTest::addColumn<QStringList>("expected"); // page 1's lines, in order

    QTest::addRow("one team") << QStringList{"Solo"} << QList<qint64>{300} << QStringList{"1 Solo 300"};
    QTest::addRow("a tie in the middle, a team below 0")
        << QStringList{"Red", "Blue", "Green", "Gold"} << QList<qint64>{-100, 400, 200, 200}
        << QStringList{"1 Blue 400", "=2 Green 200", "=2 Gold 200", "4 Red -100"};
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
    for (int index = 0; index < teams.size(); ++index)
        QVERIFY(board.correct(index, scores.at(index)) || scores.at(index) == 0);

    const QString plainPdf = paint(QStringLiteral("plain.pdf"), items, {});
    const QString withPdf = paint(QStringLiteral("standings.pdf"), items, board.standingLines());
    QVERIFY(!plainPdf.isEmpty() && !withPdf.isEmpty());
    const auto pages = [this](const QString &pdf) {
        const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
                                                  .match(run(QStringLiteral("pdfinfo"), {pdf}));
        return match.hasMatch() ? match.captured(1).toInt() : 0;
    };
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
    for (const QString &line : text(withPdf, 1, 1, true).split(u'\n', Qt::SkipEmptyParts)) {
        const QString simple = line.simplified();
        if (!simple.isEmpty())
            lines << simple;
    }
    QCOMPARE(lines.value(0), QStringLiteral("Quiz night"));
    QCOMPARE(lines.value(1), QStringLiteral("Standings"));
    QCOMPARE(lines.mid(2), expected);

    // After it, the sheet as it is without standings, the title left on page 1.
    QCOMPARE(letters(text(withPdf, 2, plainPages + 1, false)),
             letters(text(plainPdf, 1, plainPages, false)).remove(0, letters(QStringLiteral("Quiz night")).size()));
    QVERIFY(!letters(text(plainPdf, 1, plainPages, false)).contains(QLatin1String("Standings")));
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
    texts[questionSlot(1, 1)] = QStringLiteral("Which flag is this?<BR><IMG media/red.png>");
    texts[answerSlot(1, 1)] = QStringLiteral("<SOUND media/tune.wav>");
    texts[questionSlot(1, 2)] = QStringLiteral("Whose face?<BR><IMG media/nobody.png>");
    QuestionSet items;
    fillQuestionSet(items, texts);

    const QString pdf = paint(QStringLiteral("media.pdf"), items, {}, m_dir->path());
    QVERIFY(!pdf.isEmpty());
    const QString sheet = run(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf,
                                                            QStringLiteral("-")});
    QVERIFY2(sheet.contains(QLatin1String("Which flag is this?")), qPrintable(sheet));
    QVERIFY2(sheet.contains(QStringLiteral("\u266a media/tune.wav")), qPrintable(sheet));
    QVERIFY2(sheet.contains(QLatin1String("Picture not shown, media/nobody.png: no such file")), qPrintable(sheet));
    QVERIFY2(!sheet.contains(QLatin1String("<IMG")) && !sheet.contains(QLatin1String("<SOUND")), qPrintable(sheet));

    run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-png"), QStringLiteral("-f"),
                                     QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                                     QStringLiteral("-singlefile"), pdf, m_dir->filePath(QStringLiteral("page"))});
    const QImage page(m_dir->filePath(QStringLiteral("page.png")));
    QVERIFY(!page.isNull());
    QRect red;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            if (c.red() > 200 && c.green() < 60 && c.blue() < 60)
                red |= QRect(x, y, 1, 1);
        }
    }
    // An inch wide at 50 dpi, half as high, in the right-hand part of the page beside the question.
    QVERIFY2(qAbs(red.width() - 50) <= 3 && qAbs(red.height() - 25) <= 3,
             qPrintable(QStringLiteral("%1 x %2").arg(red.width()).arg(red.height())));
    QVERIFY2(red.left() > page.width() / 2, qPrintable(QString::number(red.left())));
    QVERIFY2(red.top() < page.height() / 2, qPrintable(QString::number(red.top())));
}

QTEST_MAIN(tst_HostSheet)
#include "tst_hostsheet.moc"
