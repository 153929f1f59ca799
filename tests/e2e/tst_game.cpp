// A whole game played on the real program, in a real X window, from
// outside: clicks at places computed from the layout, windows looked up by
// caption, screenshots give the pixels, and strace watches
// every file the program opens.

#include "round/picker.h"
#include "common/fixtures.h"
#include "common/screen.h"
#include "common/xsession.h"
#include "data/questionset.h"
#include "data/select.h"
#include "look/metrics.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>

using Tile = TilePlace;

// Drives the quiz program as a user would, under strace in a private X session, and judges it by
// its windows, its pixels and its system calls. Qt Test runs the private slots in the order
// declared, and each test goes on from the screen the one before left, so their order is part of
// the script. Window ids, the loaded question set, its layout and the list of opened tiles are
// carried along in members. Expected colours are worked out from the same data file the program is
// given, then compared with screenshots until they agree or time runs out. The strace log is read
// last, once the program has ended.
class tst_Game : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();

    void chooserAppearsAtStart();
    void shortFileIsRefused();
    void selectShowsTheBoardMaximised();
    void openingATileShowsItsQuestion();
    void nextQuestionLeavesTheTileGrey();
    void pickerLeavesOneTileLit();
    void newGameBringsTheChooserBack();
    void selectingAgainRestoresTheColors();
    void everyTileOfTheFullSetShowsItsColor();
    void closingTheBoardEndsTheProgram();
    void programWritesNothing();

private:
    using Check = std::function<QString(const QImage &)>;

    // Screenshots until `check` finds nothing wrong or the patience runs
    // out; the last screenshot is kept as `label`. Returns what was still wrong.
    QString tryUntil(const QString &label, const Check &check);
    void keep(const QImage &shot, const QString &label);

    // Highlights `name` in the chooser's file list and sees it highlighted.
    void pickFile(const QString &name);
    // Picks `name` and clicks Select.
    void selectFile(const QString &name);
    // Clicks New Game and sees the chooser come back in the board's place.
    void pressNewGame();
    // Selects the set `name` and sees its board come, every tile in its colour.
    void playSet(const QString &name, const QString &label);
    // Replaces m_set and m_metrics and empties m_opened. It must run before expectedColor() or any
    // click on a board of that set, and on false the old set is already gone.
    bool loadSet(const QString &name);

    QColor expectedColor(Tile tile) const;
    // What on the board differs from `expected`, for every tile.
    QString boardMismatch(const QImage &shot, const std::function<QColor(Tile)> &expected) const;
    // Row 0, the headings, is left out; a tile counts as lit by its colour alone.
    QList<Tile> litQuestionTiles(const QImage &shot) const;

    // Declared before m_game, so on destruction the process object goes first, while the session
    // and the temporary directory still exist.
    XSession m_x;
    QTemporaryDir m_temp;
    QString m_gameDir;
    QString m_cacheDir;
    QString m_runtimeDir;
    QString m_outputDir;
    QProcess m_game;
    // Set by a failure in any test and not reset by later ones that pass; decides whether the
    // output directory survives.
    bool m_failed = false;
    int m_shots = 0;

    // Window ids, each stored when the window first appears. Later tests compare against the same
    // chooser and board ids, so the program has to show those windows again rather than make new
    // ones.
    QString m_chooser;
    QString m_board;
    QString m_question;
    int m_rowTop = -1; // the file list's first row, from its highlight
    int m_rowHeight = 0;

    QuestionSet m_set;
    BoardMetrics m_metrics;
    // Tiles used up in the present game; expectedColor() wants grey for these.
    QList<Tile> m_opened;
    // Column 3, row 2. Columns count from 1, and row 0 is the heading, so this is a question tile.
    Tile m_openedTile{3, 2};
};

void tst_Game::initTestCase()
{
    // A failing QVERIFY leaves the function at once, and cleanup() does not run for
    // initTestCase(). Setting the flag first keeps the output of a failed start; the last line
    // clears it.
    m_failed = true; // until the session is up
    for (const char *tool : {"Xvfb", "openbox", "strace"}) {
        QVERIFY2(!QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty(),
                 qPrintable(QStringLiteral("%1 is missing: scripts/test installs it").arg(QLatin1String(tool))));
    }

    m_outputDir = QStringLiteral(QUIZGRID_E2E_OUTPUT);
    // Leftovers of an earlier run must go, or old screenshots would mix with the new numbering.
    QDir(m_outputDir).removeRecursively();
    QVERIFY(QDir().mkpath(m_outputDir));

    QVERIFY2(m_temp.isValid(), qPrintable(m_temp.errorString()));
    m_gameDir = m_temp.filePath(QStringLiteral("examples"));
    m_cacheDir = m_temp.filePath(QStringLiteral("cache"));
    m_runtimeDir = m_temp.filePath(QStringLiteral("runtime"));
    for (const QString &dir : {m_gameDir, m_cacheDir, m_runtimeDir})
        QVERIFY(QDir().mkpath(dir));
    // The XDG rules ask for a runtime directory that only its owner can enter.
    QVERIFY(QFile::setPermissions(m_runtimeDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    const QDir examples(QStringLiteral(QUIZGRID_EXAMPLES));
    // The samples that leave the width to the screen at 1024, where the
    // question window's places the test looks at are measured; the short
    // demo keeps its own 800.
    for (const QString &name : examples.entryList(QDir::Files)) {
        if (name.endsWith(QLatin1String(".txt")) && contentOf(examples.filePath(name)).startsWith("auto"))
            writeFile(m_gameDir, name, withWidth(examples.filePath(name), "1024"));
        else
            QVERIFY(QFile::copy(examples.filePath(name), m_gameDir + QLatin1Char('/') + name));
    }
    // One item less than a full set is the smallest shortage, so it tests the limit itself.
    QStringList shortItems = sampleItems();
    shortItems.removeLast();
    const QString shortFile =
        writeFile(m_gameDir, QStringLiteral("too-short.txt"), dataFileText(shortItems).toUtf8());
    // Proves the file reads as exactly one item short, so that a later refusal can be put down to
    // the count.
    QuestionSet probe;
    QCOMPARE(readQuestionSet(shortFile, probe).count, QuestionSet::ItemCount - 1);

    QString error;
    QVERIFY2(m_x.start(&error), qPrintable(error));

    QProcessEnvironment env = m_x.environment();
    // Both directories are moved under m_temp so that programWritesNothing() can tell permitted
    // writes by their path.
    env.insert(QStringLiteral("XDG_CACHE_HOME"), m_cacheDir);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtimeDir);
    m_game.setProcessEnvironment(env);
    // The chooser lists the working directory, and programWritesNothing() resolves relative paths
    // against it.
    m_game.setWorkingDirectory(m_gameDir);
    m_game.setStandardOutputFile(m_outputDir + QStringLiteral("/quizgrid.out"));
    m_game.setStandardErrorFile(m_outputDir + QStringLiteral("/quizgrid.err"));
    // Every call that names a file, in every thread, with fds shown as paths.
    m_game.start(QStringLiteral("strace"),
                 {QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-y"), QStringLiteral("-s"),
                  QStringLiteral("4096"), QStringLiteral("-e"), QStringLiteral("trace=%file,creat"),
                  QStringLiteral("-o"), m_outputDir + QStringLiteral("/strace.log"), QStringLiteral("--"),
                  QStringLiteral(QUIZGRID_BINARY)});
    // This sees only strace start. Whether the program itself came up is found out by
    // chooserAppearsAtStart(), which waits for its window.
    QVERIFY2(m_game.waitForStarted(int(Patience.count())), qPrintable(m_game.errorString()));
    m_failed = false;
}

void tst_Game::cleanup()
{
    // Runs after each test function, while the result of that test can still be asked for.
    if (QTest::currentTestFailed())
        m_failed = true;
}

void tst_Game::cleanupTestCase()
{
    // Still running when closingTheBoardEndsTheProgram() did not get it to end, or when the set-up
    // stopped after the start.
    if (m_game.state() != QProcess::NotRunning) {
        m_game.kill();
        m_game.waitForFinished(5000);
    }
    if (m_failed)
        qInfo("Screenshots, the program's output and its strace log are kept in %s", qPrintable(m_outputDir));
    else
        QDir(m_outputDir).removeRecursively();
}

void tst_Game::keep(const QImage &shot, const QString &label)
{
    // The counter is padded to two digits so that the files sort in the order taken: the first one
    // is 01-chooser.png.
    shot.save(QStringLiteral("%1/%2-%3.png").arg(m_outputDir).arg(++m_shots, 2, 10, QLatin1Char('0')).arg(label));
}

QString tst_Game::tryUntil(const QString &label, const Check &check)
{
    // Lives outside the lambda so that the screenshot judged last is the one saved, whether the
    // check passed or not.
    QImage shot;
    // An empty string means nothing is wrong and ends the wait; any other text means try again. A
    // failed grab counts as a problem too, so `check` never gets a null image.
    const QString problem = waitFor([&] {
        shot = m_x.grab();
        return shot.isNull() ? QStringLiteral("no screenshot") : check(shot);
    });
    keep(shot, label);
    return problem;
}

void tst_Game::pickFile(const QString &name)
{
    // The row is found by computing the program's own listing order for the same directory. A name
    // that is not there gives -1 and fails below.
    const int index = int(chooserOrder(m_gameDir).indexOf(name));
    QVERIFY2(index >= 0, qPrintable(name));
    // Clicks are given relative to the window, but screenshots cover the whole screen, so only the
    // places looked up in pixels are moved by the origin.
    const QPoint origin = m_x.geometry(m_chooser).topLeft();
    const QRect files = ChooserFiles.translated(origin);

    // Zero means not measured yet. The rows are measured on the first pick and the result serves
    // all later ones.
    if (m_rowHeight == 0) {
        // The first row's highlight gives the rows' top and height.
        const int firstRowY = ChooserFirstFile.y();
        m_x.click(m_chooser, ChooserFirstFile);
        const QString problem = tryUntil(QStringLiteral("first-row"), [&](const QImage &shot) {
            int top = 0;
            if (!highlightedRow(shot, files, origin.y() + firstRowY, &top, &m_rowHeight))
                return QStringLiteral("the first file is not highlighted");
            // Stored relative to the window, so it still holds if the chooser comes back somewhere
            // else.
            m_rowTop = top - origin.y();
            return QString();
        });
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        // A highlight misread as a sliver or as a large block would send every later click to the
        // wrong row.
        QVERIFY2(m_rowHeight >= 8 && m_rowHeight <= 60, qPrintable(QString::number(m_rowHeight)));
    }

    // The middle of the wanted row. With a top of 100, rows 20 high and index 3, that is 100 + 60
    // + 10 = 170, inside the row from 160 to 179.
    const int rowY = m_rowTop + m_rowHeight * index + m_rowHeight / 2;
    m_x.click(m_chooser, QPoint(ChooserFiles.center().x(), rowY));
    const QString problem = tryUntil(QStringLiteral("picked-") + name, [&](const QImage &shot) {
        int top = 0;
        int height = 0;
        // A highlight must be found at the clicked height and also begin exactly where this row
        // should, so a wrong row height is noticed here.
        const bool picked = highlightedRow(shot, files, origin.y() + rowY, &top, &height)
                            && top == origin.y() + m_rowTop + m_rowHeight * index;
        return picked ? QString() : name + QStringLiteral(" is not highlighted");
    });
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void tst_Game::selectFile(const QString &name)
{
    pickFile(name);
    // A failed QVERIFY returns only from the helper it stands in. Each caller has to ask for the
    // failure itself, or it would click on in an unknown state.
    if (QTest::currentTestFailed())
        return;
    // Does not wait for a result, because callers expect different ones: a board, or nothing at
    // all for the short file.
    m_x.click(m_chooser, ChooserSelect.center());
}

bool tst_Game::loadSet(const QString &name)
{
    m_set.clear();
    if (!readQuestionSet(m_gameDir + QLatin1Char('/') + name, m_set).accepted())
        return false;
    // Item 0 and the screen size fix the layout from which all board clicks and colour samples are
    // computed.
    m_metrics = boardMetrics(m_set[0], m_x.screenSize());
    // A fresh game has no used tiles.
    m_opened.clear();
    return true;
}

QColor tst_Game::expectedColor(Tile tile) const
{
    // Headings are answered before m_opened is looked at, so they are never expected to be grey.
    if (tile.row == 0)
        return nameColor(m_set[headingColorSlot(tile.column)]);
    if (m_opened.contains(tile))
        return usedGrey();
    return nameColor(m_set[colorSlot(tile.column, tile.row)]);
}

QString tst_Game::boardMismatch(const QImage &shot, const std::function<QColor(Tile)> &expected) const
{
    // The leading :: reaches the free function of the same name, which the member would otherwise
    // hide. The board's position is read on every call, so a retry follows a window that is still
    // being moved or maximised.
    return ::boardMismatch(shot, m_metrics, m_x.geometry(m_board).topLeft(), expected);
}

QList<Tile> tst_Game::litQuestionTiles(const QImage &shot) const
{
    return ::litQuestionTiles(shot, m_metrics, m_x.geometry(m_board).topLeft());
}

void tst_Game::chooserAppearsAtStart()
{
    m_chooser = m_x.waitForWindow(QStringLiteral("Select Data File"));
    QVERIFY2(!m_chooser.isEmpty(), "the chooser did not appear");
    QCOMPARE(m_x.visibleWindows(), QStringList{m_chooser});
    const QRect chooser = m_x.geometry(m_chooser);
    QCOMPARE(chooser.size(), QSize(574, 530));
    // The list fills from the working directory: wait until it shows names.
    const QString problem = tryUntil(QStringLiteral("chooser"), [&chooser](const QImage &shot) {
        const QRect files = ChooserFiles.translated(chooser.topLeft());
        // Taken near the lower left corner, below the names as long as they do not fill the list.
        const QColor background = shot.pixel(files.left() + 4, files.bottom() - 4);
        const int pixels = files.adjusted(2, 2, -2, -2).width() * files.adjusted(2, 2, -2, -2).height();
        // The two-pixel inset leaves out the frame. More than 50 pixels unlike the background are
        // taken as names being drawn.
        return pixels - countPixels(shot, files.adjusted(2, 2, -2, -2), background) > 50
                   ? QString()
                   : QStringLiteral("the file list is empty");
    });
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void tst_Game::shortFileIsRefused()
{
    // Qt Test goes on after a failed test, so each test first checks that the window it builds on
    // was ever found.
    QVERIFY(!m_chooser.isEmpty());
    selectFile(QStringLiteral("too-short.txt"));
    if (QTest::currentTestFailed())
        return;
    // Nothing may follow. The program handles clicks in turn: once a later
    // one shows, Select's is done, and once the screen stays the same, so is
    // anything Select could have begun.
    pickFile(QStringLiteral("general-knowledge.txt"));
    if (QTest::currentTestFailed())
        return;
    const QImage shot = m_x.grabSettled();
    QVERIFY2(!shot.isNull(), "the screen did not settle");
    keep(shot, QStringLiteral("refused"));
    // Neither a board nor a further window may have joined the chooser.
    QCOMPARE(m_x.visibleWindows(), QStringList{m_chooser});
}

void tst_Game::selectShowsTheBoardMaximised()
{
    QVERIFY(loadSet(QStringLiteral("short-demo.txt")));
    selectFile(QStringLiteral("short-demo.txt"));
    if (QTest::currentTestFailed())
        return;
    m_board = m_x.waitForWindow(QStringLiteral("Game Grid"));
    QVERIFY2(!m_board.isEmpty(), "the board did not appear");
    QVERIFY2(m_x.waitUntilGone(QStringLiteral("Select Data File")), "the chooser stayed");
    QCOMPARE(m_x.visibleWindows(), QStringList{m_board});
    // Maximising is up to the window manager and may come after the window shows, so this is
    // polled rather than asked once.
    WAIT_VERIFY2(m_x.isMaximised(m_board), "the board is not maximised");
    // Allows 16 pixels for borders: on a work area 1024 wide, 1008 is enough.
    WAIT_VERIFY2(m_x.geometry(m_board).width() >= m_x.workArea().width() - 16,
                 qPrintable(QStringLiteral("the board is %1 wide").arg(m_x.geometry(m_board).width())));

    const QString problem = tryUntil(QStringLiteral("board"), [this](const QImage &shot) {
        return boardMismatch(shot, [this](Tile tile) { return expectedColor(tile); });
    });
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void tst_Game::openingATileShowsItsQuestion()
{
    QVERIFY(!m_board.isEmpty());
    const QColor color = expectedColor(m_openedTile);
    // Grey could not be told from a used tile afterwards, nor white from the question's text or a
    // lit tile.
    QVERIFY2(color != usedGrey() && color != litWhite(), "the tile to open must have a colour of its own");

    m_x.click(m_board, tilePlace(m_metrics, m_openedTile).center());
    m_question = m_x.waitForWindow(QStringLiteral("QA Grid"));
    QVERIFY2(!m_question.isEmpty(), "the question window did not appear");
    QVERIFY2(m_x.waitUntilGone(QStringLiteral("Game Grid")), "the board stayed");
    QCOMPARE(m_x.visibleWindows(), QStringList{m_question});
    WAIT_VERIFY2(m_x.isMaximised(m_question), "the question window is not maximised");

    const QuestionLayout places = questionLayout(m_metrics);
    const QRect area = places.area;
    int questionPixels = 0;
    QString problem = tryUntil(QStringLiteral("question"), [&](const QImage &shot) {
        const QPoint origin = m_x.geometry(m_question).topLeft();
        QStringList wrong;
        // The heading and both buttons take the opened tile's colour. The dominant colour is
        // compared, so the lettering on them does not matter.
        for (const QRect &field : {places.heading, places.toggle, places.next}) {
            const QColor shown = dominantColor(shot, field.translated(origin));
            if (shown != color)
                wrong << QStringLiteral("a field at %1, %2 shows %3").arg(field.x()).arg(field.y()).arg(shown.name());
        }
        // Written on each try, so after the wait it holds the count from the last screenshot, the
        // baseline for the answer below.
        questionPixels = countPixels(shot, area.translated(origin), Qt::white);
        if (questionPixels == 0)
            wrong << QStringLiteral("no question text");
        return wrong.join(QStringLiteral("; "));
    });
    QVERIFY2(problem.isEmpty(), qPrintable(problem + QStringLiteral(", want ") + color.name()));

    // The answer comes under the question: more white text in the area.
    m_x.click(m_question, places.toggle.center());
    problem = tryUntil(QStringLiteral("answer"), [&](const QImage &shot) {
        const int pixels = countPixels(shot, area.translated(m_x.geometry(m_question).topLeft()), Qt::white);
        // The margin of 50 keeps small drawing differences from passing as an answer: after 400
        // white pixels, at least 451 are needed.
        return pixels > questionPixels + 50 ? QString() : QStringLiteral("no answer shown");
    });
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void tst_Game::nextQuestionLeavesTheTileGrey()
{
    QVERIFY(!m_question.isEmpty());
    m_x.click(m_question, questionLayout(m_metrics).next.center());
    QVERIFY2(!m_x.waitForWindow(QStringLiteral("Game Grid")).isEmpty(), "the board did not come back");
    QVERIFY2(m_x.waitUntilGone(QStringLiteral("QA Grid")), "the question window stayed");
    QCOMPARE(m_x.visibleWindows(), QStringList{m_board});
    // Must come before the comparison, since this is what turns the expected colour of that one
    // tile to grey; all others must keep theirs.
    m_opened << m_openedTile;
    const QString problem = tryUntil(QStringLiteral("tile-used"), [this](const QImage &shot) {
        return boardMismatch(shot, [this](Tile tile) { return expectedColor(tile); });
    });
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void tst_Game::pickerLeavesOneTileLit()
{
    QVERIFY(!m_board.isEmpty());
    // Lit tiles are recognised by being white, so a tile white by its own data would be counted as
    // lit all through this test.
    QVERIFY2(litQuestionTiles(m_x.grab()).isEmpty(), "the set must have no White tile of its own");

    // The heading of column 1 starts the picker; the heading of column 7, clicked further down,
    // stops it.
    m_x.click(m_board, tilePlace(m_metrics, Tile{1, 0}).center());
    // While it runs, one tile after another lights up.
    QList<Tile> seen;
    QElapsedTimer running;
    running.start();
    while (running.elapsed() < 2000) {
        const QImage shot = m_x.grab();
        // A screenshot may fall between the two tiles of a flash change, so
        // only the final state below is counted.
        for (const Tile &tile : litQuestionTiles(shot)) {
            // Used tiles must be passed over by the picker, so this is checked on every
            // screenshot, not just at the end.
            QVERIFY2(!m_opened.contains(tile), "an opened tile was lit");
            if (!seen.contains(tile)) {
                seen << tile;
                keep(shot, QStringLiteral("picking"));
            }
        }
    }
    // One lit tile could be a picker that stuck at once; two different ones show that it moved.
    QVERIFY2(seen.size() >= 2, "the picker did not flash");

    m_x.click(m_board, tilePlace(m_metrics, Tile{7, 0}).center());
    // The run ends with the flash under way; stopped, one tile stays lit.
    // Seen unchanged for three flashes' time, it is the one left lit.
    constexpr qint64 stillMs = 3 * Picker::FlashNs / 1'000'000;
    // `first` is the screenshot that began the present still period, `shot` the latest one.
    QImage first;
    QImage shot;
    QList<Tile> lit;
    QElapsedTimer still;
    (void)waitFor([&] {
        shot = m_x.grab();
        const QList<Tile> now = litQuestionTiles(shot);
        // Anything but the same single tile as last time starts the period anew. `lit` begins
        // empty, so the first pass always lands here and the timer is running before it is read.
        if (now.size() != 1 || now != lit) {
            lit = now;
            first = shot;
            still.start();
            return false;
        }
        return still.elapsed() >= stillMs;
    });
    keep(first, QStringLiteral("picked"));
    keep(shot, QStringLiteral("stopped"));
    // The result of the wait is dropped because this check and the next tell the two failures
    // apart: not exactly one tile lit, or one that did not stay.
    QCOMPARE(lit.size(), 1);
    QVERIFY2(still.elapsed() >= stillMs, "the picker did not stop");
    const Tile chosen = lit.constFirst();
    const auto expected = [this, chosen](Tile tile) { return tile == chosen ? litWhite() : expectedColor(tile); };
    // Checks the whole board at both ends of the still period, so no other tile may have changed
    // colour when the picker stopped.
    for (const QImage &picked : {first, shot}) {
        const QString problem = boardMismatch(picked, expected);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
}

void tst_Game::pressNewGame()
{
    QVERIFY(!m_board.isEmpty());
    // The button's place depends on the set on the board, so this must run before loadSet()
    // replaces m_metrics with those of the next set.
    m_x.click(m_board, newGamePlace(m_metrics).center());
    QVERIFY2(!m_x.waitForWindow(QStringLiteral("Select Data File")).isEmpty(), "the chooser did not come back");
    QVERIFY2(m_x.waitUntilGone(QStringLiteral("Game Grid")), "the board stayed");
    QCOMPARE(m_x.visibleWindows(), QStringList{m_chooser});
    keep(m_x.grab(), QStringLiteral("new-game"));
}

void tst_Game::playSet(const QString &name, const QString &label)
{
    // Loaded before the click so that colours and layout already belong to the new set when its
    // board is compared.
    QVERIFY(loadSet(name));
    selectFile(name);
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(!m_x.waitForWindow(QStringLiteral("Game Grid")).isEmpty(), "the board did not appear");
    QVERIFY2(m_x.waitUntilGone(QStringLiteral("Select Data File")), "the chooser stayed");
    // No separate wait for maximising is needed: until the board has its final place the
    // comparison fails and is tried again.
    const QString problem = tryUntil(label, [this](const QImage &shot) {
        return boardMismatch(shot, [this](Tile tile) { return expectedColor(tile); });
    });
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void tst_Game::newGameBringsTheChooserBack()
{
    pressNewGame();
}

void tst_Game::selectingAgainRestoresTheColors()
{
    // The tile opened in the last game has its colour again.
    playSet(QStringLiteral("short-demo.txt"), QStringLiteral("board-again"));
}

void tst_Game::everyTileOfTheFullSetShowsItsColor()
{
    // Needs the board that selectingAgainRestoresTheColors() left on screen.
    pressNewGame();
    if (QTest::currentTestFailed())
        return;
    playSet(QStringLiteral("general-knowledge.txt"), QStringLiteral("full-board"));
}

void tst_Game::closingTheBoardEndsTheProgram()
{
    QVERIFY(!m_board.isEmpty());
    // The request a window manager sends when the presenter closes the
    // window. Sent directly: now and then an Alt+F4 typed through XTEST
    // left the board shown, focused and idle, as if nothing had been asked.
    QElapsedTimer closing;
    closing.start();
    QVERIFY2(m_x.close(m_board), "the close request could not be sent");
    // A hang guard only: how soon it ends is for the benchmarks.
    const bool ended = m_game.waitForFinished(int(Patience.count()));
    QVERIFY2(ended, "still running a minute after the board was closed");
    qInfo("ended %lld ms after the close", closing.elapsed());
    // The process watched is strace, which ends with the exit code of the program it traced, or by
    // the same signal, so these two checks speak for the program.
    QCOMPARE(m_game.exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_game.exitCode(), 0);
}

void tst_Game::programWritesNothing()
{
    // The log is complete only after strace has ended, so a run still going is stopped before
    // reading.
    if (m_game.state() != QProcess::NotRunning) {
        m_game.kill();
        m_game.waitForFinished(5000);
    }
    QFile log(m_outputDir + QStringLiteral("/strace.log"));
    QVERIFY2(log.open(QIODevice::ReadOnly), "no strace log");

    // Calls that change the file system, and opens that may write.
    static const QRegularExpression changing(QStringLiteral(
        "\\b(creat|mkdir|mkdirat|mknod|mknodat|rmdir|unlink|unlinkat|rename|renameat|renameat2|link|linkat|"
        "symlink|symlinkat|truncate|chmod|fchmodat|fchmodat2|chown|lchown|fchownat|utime|utimes|utimensat|"
        "setxattr|lsetxattr|removexattr|lremovexattr)\\((.*)"));
    // As in the pattern above, group 2 holds everything after the opening bracket, so the path is
    // extracted the same way for both kinds of call.
    static const QRegularExpression opening(QStringLiteral("\\b(open|openat|openat2)\\((.*)"));
    static const QRegularExpression writeFlag(QStringLiteral("O_WRONLY|O_RDWR|O_CREAT|O_TRUNC|O_APPEND"));
    // Group 1 is the directory strace prints for a descriptor, group 2 the quoted name. From
    // `openat(3</tmp/a>, "b.txt", ...` come /tmp/a and b.txt; a plain `open("b.txt", ...` leaves
    // group 1 empty.
    static const QRegularExpression firstPath(QStringLiteral("^(?:[^\"]*?<([^>]*)>, )?\"([^\"]*)\""));

    // Makes the path absolute and removes dots, so that /t/cache/../x becomes /t/x and cannot pass
    // as lying in the cache.
    const auto resolve = [this](const QRegularExpressionMatch &path) {
        const QString name = path.captured(2);
        if (QDir::isAbsolutePath(name))
            return QDir::cleanPath(name);
        const QString base = path.captured(1).isEmpty() ? m_gameDir : path.captured(1);
        return QDir::cleanPath(base + QLatin1Char('/') + name);
    };
    // The closing slash keeps a neighbour such as /t/cache2/f from matching the prefix /t/cache/.
    const QStringList allowed{QDir::cleanPath(m_cacheDir) + QLatin1Char('/'),
                              QDir::cleanPath(m_runtimeDir) + QLatin1Char('/')};
    // Writing to the null device keeps nothing.
    const QString nullDevice = QStringLiteral("/dev/null");

    QStringList writes;
    int calls = 0;
    while (!log.atEnd()) {
        const QString line = QString::fromUtf8(log.readLine()).trimmed();
        // Calls that always change something are tried first and skip the flag test; an open
        // counts only if its flags allow writing.
        QRegularExpressionMatch call = changing.match(line);
        if (!call.hasMatch()) {
            call = opening.match(line);
            if (!call.hasMatch())
                continue;
            // Counts read-only opens as well, as a measure of how much of the run was logged.
            ++calls;
            if (!writeFlag.match(call.captured(2)).hasMatch())
                continue;
        }
        const QRegularExpressionMatch path = firstPath.match(call.captured(2));
        // A line whose path cannot be read gives an empty name, which matches no allowed directory
        // and is therefore reported.
        const QString file = path.hasMatch() ? resolve(path) : QString();
        if (file == nullDevice)
            continue;
        // The second comparison admits the directory itself, which has no closing slash when the
        // program creates it.
        const bool inAllowed = std::any_of(allowed.cbegin(), allowed.cend(), [&file](const QString &dir) {
            return file.startsWith(dir) || file + QLatin1Char('/') == dir;
        });
        if (!inAllowed)
            writes << line;
    }
    // Without this an empty or broken log would hold no writes and pass.
    QVERIFY2(calls > 100, "the log holds too few calls to be the whole run");
    QVERIFY2(writes.isEmpty(), qPrintable(QStringLiteral("writes outside the cache and runtime directories:\n")
                                          + writes.join(QLatin1Char('\n'))));
}

// The test process opens no window of its own, so a core application is enough; only the program
// under test gets the session's display.
QTEST_GUILESS_MAIN(tst_Game)
#include "tst_game.moc"
