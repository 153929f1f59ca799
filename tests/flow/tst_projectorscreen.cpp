#include "board/gamegrid.h"
#include "board/tile.h"
#include "common/fixtures.h"
#include "common/gamewindows.h"
#include "common/wait.h"
#include "data/gamestate.h"
#include "flow/gameflow.h"
#include "flow/qa_fileload.h"
#include "question/qagrid.h"

#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <memory>

// The game on a laptop with a projector beside it: the board and the question
// window show on the screen the chooser was on when Select was clicked.
class tst_ProjectorScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void gameShowsOnTheChoosersScreen_data();
    void gameShowsOnTheChoosersScreen();
    void gameFollowsTheChooserAtEveryNewGame();

private:
    static QScreen *screen(int index) { return QGuiApplication::screens().at(index); }
    // Drags the chooser onto `screen`, as the presenter does.
    void moveChooserTo(QScreen *screen);
    // Picks `name` in File1 and clicks Select.
    void choose(const QString &name);
    void openTile(int column, int row);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<GameWindows> m_game;
};

namespace {

// Where a window shows, frame included. The window system's geometry: the
// offscreen platform does not pass on to a widget a size it was given while
// hidden.
QRect shownFrame(const QWidget &window)
{
    return window.windowHandle()->frameGeometry();
}

QRect shown(const QWidget &window)
{
    return window.windowHandle()->geometry();
}

} // namespace

void tst_ProjectorScreen::initTestCase()
{
    QCOMPARE(QGuiApplication::screens().size(), 2);
    QCOMPARE(screen(1)->geometry(), QRect(1280, 0, 1920, 1080));
}

void tst_ProjectorScreen::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY2(m_dir->isValid(), qPrintable(m_dir->errorString()));
    writeFile(m_dir->path(), QStringLiteral("game.txt"), dataFileText(sampleItems(QStringLiteral("1024"))).toUtf8());
    // A width the board cannot be drawn at: the board takes the largest that
    // fits its screen.
    writeFile(m_dir->path(), QStringLiteral("nowidth.txt"),
              dataFileText(sampleItems(QStringLiteral("99999"))).toUtf8());

    m_game = std::make_unique<GameWindows>();
    m_game->chooser.setDirectory(m_dir->path());
}

void tst_ProjectorScreen::cleanup()
{
    m_game.reset();
    m_dir.reset();
}

void tst_ProjectorScreen::moveChooserTo(QScreen *target)
{
    QVERIFY(QTest::qWaitForWindowExposed(&m_game->chooser));
    m_game->chooser.move(target->availableGeometry().topLeft() + QPoint(120, 80));
    WAIT_COMPARE(m_game->chooser.screen(), target);
}

void tst_ProjectorScreen::choose(const QString &name)
{
    QVERIFY(m_game->chooseFile(m_dir->path(), name));
    m_game->clickSelect();
    QVERIFY(m_game->state.FileLoaded);
}

void tst_ProjectorScreen::openTile(int column, int row)
{
    QTest::mouseClick(m_game->board.tile(column, row), Qt::LeftButton);
    QVERIFY(QTest::qWaitForWindowExposed(&m_game->question));
}

void tst_ProjectorScreen::gameShowsOnTheChoosersScreen_data()
{
    QTest::addColumn<int>("screenIndex");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("boardWidth");

    QTest::newRow("laptop") << 0 << "game.txt" << 1024;
    QTest::newRow("projector") << 1 << "game.txt" << 1024;
    // 0: the room layout, as large as the screen allows.
    QTest::newRow("laptop, no width: fills its screen") << 0 << "nowidth.txt" << 0;
    QTest::newRow("16:9 projector, no width: fills its screen") << 1 << "nowidth.txt" << 0;
}

void tst_ProjectorScreen::gameShowsOnTheChoosersScreen()
{
    QFETCH(int, screenIndex);
    QFETCH(QString, file);
    QFETCH(int, boardWidth);
    QScreen *target = screen(screenIndex);

    m_game->flow.start();
    moveChooserTo(target);
    choose(file);

    QVERIFY(m_game->board.isVisible());
    QCOMPARE(m_game->board.screen(), target);
    QVERIFY(m_game->board.windowState() & Qt::WindowMaximized);
    WAIT_COMPARE(shownFrame(m_game->board), target->availableGeometry());
    if (boardWidth == 0)
        WAIT_COMPARE(m_game->board.placement(), placedToFill(m_game->board.size()));
    else
        QCOMPARE(int(m_game->board.metrics().W), boardWidth);

    openTile(3, 2);
    QCOMPARE(m_game->question.screen(), target);
    QVERIFY(m_game->question.windowState() & Qt::WindowMaximized);
    WAIT_COMPARE(shownFrame(m_game->question), target->availableGeometry());

    // Full screen covers that screen too, the board's as well as the question's.
    QTest::keyClick(m_game->question.windowHandle(), Qt::Key_F11);
    WAIT_COMPARE(shown(m_game->question), target->geometry());
    QTest::keyClick(m_game->question.windowHandle(), Qt::Key_Escape);
    QVERIFY(m_game->board.isVisible());
    WAIT_COMPARE(shown(m_game->board), target->geometry());
}

void tst_ProjectorScreen::gameFollowsTheChooserAtEveryNewGame()
{
    m_game->flow.start();
    moveChooserTo(screen(1));
    choose(QStringLiteral("game.txt"));
    WAIT_COMPARE(shownFrame(m_game->board), screen(1)->availableGeometry());
    openTile(1, 1);
    WAIT_COMPARE(shownFrame(m_game->question), screen(1)->availableGeometry());
    QTest::keyClick(m_game->question.windowHandle(), Qt::Key_Escape);
    QTest::keyClick(m_game->board.windowHandle(), Qt::Key_F11);

    // The chooser comes back where it was left; the presenter drags it home.
    QTest::mouseClick(m_game->board.findChild<QPushButton *>(QStringLiteral("Command8")), Qt::LeftButton);
    QVERIFY(m_game->chooser.isVisible());
    QCOMPARE(m_game->chooser.screen(), screen(1));
    moveChooserTo(screen(0));
    choose(QStringLiteral("game.txt"));

    // Full screen lasts for the run; the screen follows the chooser.
    QCOMPARE(m_game->board.screen(), screen(0));
    QVERIFY(m_game->board.windowState() & Qt::WindowFullScreen);
    WAIT_COMPARE(shown(m_game->board), screen(0)->geometry());
    openTile(2, 2);
    QCOMPARE(m_game->question.screen(), screen(0));
    WAIT_COMPARE(shown(m_game->question), screen(0)->geometry());
}

int main(int argc, char *argv[])
{
    // The laptop's screen and, to its right, a larger projector.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" QUIZGRID_FIXTURES "/twoscreens.json");
    QApplication app(argc, argv);
    tst_ProjectorScreen test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_projectorscreen.moc"
