// The board and the question window fill the screen of themselves, in a
// real X window: where no window manager runs, and after it has died, a
// maximise request does nothing, and the windows would show at a token size.

#include "common/fixtures.h"
#include "common/screen.h"
#include "common/xsession.h"
#include "look/metrics.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

Q_DECLARE_METATYPE(XSession::WindowManager)
Q_DECLARE_METATYPE(XSession::Death)

namespace {
// QTest::toString hands back a buffer the caller must free; a QString does not.
QString describe(const QRect &r)
{
    return QStringLiteral("%1x%2 at %3,%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
}
} // namespace

class tst_ScreenFill : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void windowsFillTheScreenWithoutAWindowManager_data();
    void windowsFillTheScreenWithoutAWindowManager();
    void laterQuestionsFillTheScreenAfterTheWindowManagerDiesMidQuestion_data();
    void laterQuestionsFillTheScreenAfterTheWindowManagerDiesMidQuestion();

private:
    // Starts `x`, and the game on the whole set in it, until its board shows.
    void startGame(XSession &x, QString *board);
    // Waits until `caption` shows over the whole screen.
    bool fillsTheScreen(const XSession &x, const QString &caption, QRect *last);

    QTemporaryDir m_temp;
    QProcess m_game;
};

void tst_ScreenFill::initTestCase()
{
    QVERIFY2(m_temp.isValid(), qPrintable(m_temp.errorString()));
    writeFile(m_temp.path(), QStringLiteral("whole.txt"), dataFileText(sampleItems()).toUtf8());
}

void tst_ScreenFill::cleanup()
{
    if (m_game.state() != QProcess::NotRunning) {
        m_game.kill();
        m_game.waitForFinished(5000);
    }
}

void tst_ScreenFill::startGame(XSession &x, QString *board)
{
    QString error;
    QVERIFY2(x.start(&error), qPrintable(error));
    QProcessEnvironment env = x.environment();
    env.insert(QStringLiteral("XDG_CACHE_HOME"), m_temp.filePath(QStringLiteral("cache")));
    m_game.setProcessEnvironment(env);
    // What the game says, should it fail to start, goes to the test's log.
    m_game.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_game.start(QStringLiteral(QUIZGRID_BINARY), {m_temp.filePath(QStringLiteral("whole.txt"))});
    QVERIFY2(m_game.waitForStarted(int(Patience.count())), qPrintable(m_game.errorString()));
    *board = x.waitForWindow(QStringLiteral("Game Grid"));
    QVERIFY2(!board->isEmpty(), "no board");
}

bool tst_ScreenFill::fillsTheScreen(const XSession &x, const QString &caption, QRect *last)
{
    const QRect screen(QPoint(), x.screenSize());
    const QString pattern = QLatin1Char('^') + caption + QLatin1Char('$');
    return waitFor([&] {
        const QString window = x.visibleWindows(pattern).value(0);
        if (window.isEmpty())
            return false;
        *last = x.geometry(window);
        return *last == screen;
    });
}

void tst_ScreenFill::windowsFillTheScreenWithoutAWindowManager_data()
{
    QTest::addColumn<XSession::WindowManager>("manager");
    QTest::addColumn<XSession::Death>("death");
    QTest::newRow("none from the start") << XSession::WindowManager::None << XSession::Death::Ended;
    QTest::newRow("the window manager ends with the board shown")
        << XSession::WindowManager::Openbox << XSession::Death::Ended;
    QTest::newRow("the window manager is killed with the board shown")
        << XSession::WindowManager::Openbox << XSession::Death::Killed;
}

void tst_ScreenFill::windowsFillTheScreenWithoutAWindowManager()
{
    QFETCH(XSession::WindowManager, manager);
    QFETCH(XSession::Death, death);

    XSession x(XSession::DefaultScreen, manager);
    QString board;
    startGame(x, &board);
    if (QTest::currentTestFailed())
        return;

    QRect shown;
    if (manager == XSession::WindowManager::None) {
        QVERIFY2(fillsTheScreen(x, QStringLiteral("Game Grid"), &shown), qPrintable(describe(shown)));
    } else {
        WAIT_VERIFY2(x.isMaximised(board), "the board is not maximised");
        x.stopWindowManager(death);
    }

    // Tile (2, 1) of the width-1024 board, then Next Question.
    x.click(board, QPoint(214, 239));
    QVERIFY2(fillsTheScreen(x, QStringLiteral("QA Grid"), &shown), qPrintable(describe(shown)));
    // Clicked once drawn, as a person clicks what is there.
    QVERIFY(!x.grabSettled().isNull());
    x.click(x.waitForWindow(QStringLiteral("QA Grid")), QuestionNext.center());
    QVERIFY2(fillsTheScreen(x, QStringLiteral("Game Grid"), &shown), qPrintable(describe(shown)));
    QVERIFY(x.waitUntilGone(QStringLiteral("QA Grid")));
    QCOMPARE(m_game.state(), QProcess::Running);
}

void tst_ScreenFill::laterQuestionsFillTheScreenAfterTheWindowManagerDiesMidQuestion_data()
{
    QTest::addColumn<XSession::Death>("death");
    QTest::newRow("asked to end") << XSession::Death::Ended;
    QTest::newRow("killed") << XSession::Death::Killed;
}

void tst_ScreenFill::laterQuestionsFillTheScreenAfterTheWindowManagerDiesMidQuestion()
{
    // The question window was left inside the dead window manager's frame,
    // a title bar short of the screen's top, for every later question.
    QFETCH(XSession::Death, death);
    XSession x;
    QString board;
    startGame(x, &board);
    if (QTest::currentTestFailed())
        return;

    WAIT_VERIFY2(x.isMaximised(board), "the board is not maximised");
    const BoardMetrics metrics = defaultBoardMetrics();
    x.click(board, tilePlace(metrics, {2, 1}).center());
    const QString first = x.waitForWindow(QStringLiteral("QA Grid"));
    QVERIFY2(!first.isEmpty(), "no question window");
    WAIT_VERIFY2(x.isMaximised(first), "the question window is not maximised");
    x.stopWindowManager(death);

    QRect shown;
    QVERIFY(!x.grabSettled().isNull());
    x.click(first, QuestionNext.center());
    QVERIFY2(fillsTheScreen(x, QStringLiteral("Game Grid"), &shown), qPrintable(describe(shown)));
    QVERIFY(x.waitUntilGone(QStringLiteral("QA Grid")));
    // No panel runs here: the available area is the whole screen.
    for (const TilePlace tile : {TilePlace{3, 2}, TilePlace{5, 4}}) {
        QVERIFY(!x.grabSettled().isNull());
        x.click(x.waitForWindow(QStringLiteral("Game Grid")), tilePlace(metrics, tile).center());
        QVERIFY2(fillsTheScreen(x, QStringLiteral("QA Grid"), &shown),
                 qPrintable(QStringLiteral("question %1: %2").arg(tileText(tile), describe(shown))));
        QVERIFY(!x.grabSettled().isNull());
        x.click(x.waitForWindow(QStringLiteral("QA Grid")), QuestionNext.center());
        QVERIFY2(fillsTheScreen(x, QStringLiteral("Game Grid"), &shown), qPrintable(describe(shown)));
        QVERIFY(x.waitUntilGone(QStringLiteral("QA Grid")));
    }
    QCOMPARE(m_game.state(), QProcess::Running);
}

QTEST_GUILESS_MAIN(tst_ScreenFill)
#include "tst_screenfill.moc"
