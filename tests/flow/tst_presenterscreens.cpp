/*
 * Checks, on an offscreen platform with two screens, where the room's windows, the presenter's
 * view and the chooser stand at start, through New Game, after a cancelled New Game and after a
 * swap. A test enters the game either by flow.start with the file's path, or by flow.start without
 * one followed by choose(). Fresh windows and a fresh data file come from init() before each test
 * and each data row, and the tests share them through the members. The platform is picked in
 * main(), which has to happen before the QApplication exists.
 */
#include "common/fixtures.h"
#include "board/tile.h"
#include "common/gamewindows.h"
#include "common/wait.h"
#include "presenter/presenterview.h"
#include "room/roomblank.h"
#include "ui/presentation.h"

#include <QApplication>
#include <QPushButton>
#include <QTextEdit>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <memory>

// A laptop and a projector: the room's windows on one, the presenter's view
// on the other, and the chooser of a New Game never on the room's.
class tst_PresenterScreens : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void fileGivenAtStartPutsTheRoomOffThePrimary();
    void boardFollowsTheDraggedChooserAndStaysThere();
    void newGameKeepsTheBoardOnTheProjectorBlackedOut_data();
    void newGameKeepsTheBoardOnTheProjectorBlackedOut();
    void newGameCancelledGivesTheProjectorItsGameBack_data();
    void newGameCancelledGivesTheProjectorItsGameBack();
    void swapTradesTheRoomsAndThePresentersScreens_data();
    void swapTradesTheRoomsAndThePresentersScreens();

private:
    // QList::at needs a valid index, so 0 and 1 are good only because init() first checks that
    // there are two screens.
    static QScreen *screen(int index) { return QGuiApplication::screens().at(index); }
    void choose(const QString &name = QStringLiteral("game.txt"));

    // Members are destroyed last to first, and the view and the blank are built on parts of
    // m_game, so they stand below it. The directory stands first because its destruction deletes
    // the data files.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<GameWindows> m_game;
    std::unique_ptr<RoomBlank> m_blank;
    std::unique_ptr<PresenterView> m_view;
    QString m_file;
};

void tst_PresenterScreens::init()
{
    QCOMPARE(QGuiApplication::screens().size(), 2);
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY2(m_dir->isValid(), qPrintable(m_dir->errorString()));
    m_file = writeFile(m_dir->path(), QStringLiteral("game.txt"), dataFileText(sampleItems()).toUtf8());
    m_game = std::make_unique<GameWindows>();
    m_blank = std::make_unique<RoomBlank>(m_game->round, m_game->board, m_game->question);
    m_view = std::make_unique<PresenterView>(m_game->round, m_game->clock);
    // The flow gets a plain pointer; m_view keeps the ownership.
    m_game->flow.setPresenterView(m_view.get());
    // The view is made here and not by GameWindows, so its keys are hooked up separately. The swap
    // test presses X on it.
    m_game->room.watchKeys(*m_view);
    m_game->chooser.setDirectory(m_dir->path());
}

void tst_PresenterScreens::cleanup()
{
    // Takes things down in the reverse of init()'s order, since the view and the blank were built
    // on m_game's round and windows. Resetting a pointer that is still null does nothing, so an
    // init() that stopped halfway does no harm here.
    m_view.reset();
    m_blank.reset();
    m_game.reset();
    m_dir.reset();
}

// Picks a file of m_dir in the chooser and clicks Select. A failed check returns from this helper
// only, so the calling test goes on to its next line, although it is already marked as failed.
void tst_PresenterScreens::choose(const QString &name)
{
    QVERIFY(m_game->chooseFile(m_dir->path(), name));
    m_game->clickSelect();
    QVERIFY(m_game->state.FileLoaded);
}

void tst_PresenterScreens::fileGivenAtStartPutsTheRoomOffThePrimary()
{
    // With the primary known to be screen 0, "off the primary" can be checked as screen 1 below.
    QCOMPARE(QGuiApplication::primaryScreen(), screen(0));
    m_game->flow.start(m_file.toLocal8Bit());
    QVERIFY(m_game->state.FileLoaded);
    QCOMPARE(m_game->board.screen(), screen(1));
    QVERIFY(m_view->isVisible());
    QCOMPARE(m_view->screen(), screen(0));
    QCOMPARE(m_view->windowTitle(), QStringLiteral("Quiz Grid Presenter"));

    QTest::mouseClick(m_game->board.tile(2, 3), Qt::LeftButton);
    QCOMPARE(m_game->question.screen(), screen(1));
    QTest::keyClick(&m_game->question, Qt::Key_Escape);

    // New Game from the presenter's view: the chooser opens there, and the
    // board goes back to the projector though the chooser never went there.
    QTest::mouseClick(m_view->findChild<QPushButton *>(QStringLiteral("NewGame")), Qt::LeftButton);
    QVERIFY(m_game->chooser.isVisible());
    QVERIFY(!m_view->isVisible());
    QCOMPARE(m_game->chooser.screen(), screen(0));
    // screen() only tells which screen Qt ties the widget to. The centre of the frame shows that
    // the window really lies there.
    QVERIFY(screen(0)->availableGeometry().contains(m_game->chooser.windowHandle()->frameGeometry().center()));
    choose();
    QCOMPARE(m_game->board.screen(), screen(1));
    QVERIFY(m_view->isVisible());
    QCOMPARE(m_view->screen(), screen(0));
}

// The drag settles the room's screen once. The second chooser opens on screen 0 and is not moved,
// yet the board must come up on screen 1 again: a chooser left where New Game put it does not pull
// the board along.
void tst_PresenterScreens::boardFollowsTheDraggedChooserAndStaysThere()
{
    m_game->flow.start();
    QVERIFY(QTest::qWaitForWindowExposed(&m_game->chooser));
    QVERIFY(!m_view->isVisible());
    // The offset keeps the chooser's corner well inside the screen: from a free area starting at
    // (1280, 0) it goes to (1380, 100).
    m_game->chooser.move(screen(1)->availableGeometry().topLeft() + QPoint(100, 100));
    // The new screen may be known only after events are handled, so wait for it. Select clicked
    // too early could still find the chooser on screen 0.
    WAIT_COMPARE(m_game->chooser.screen(), screen(1));
    choose();
    QCOMPARE(m_game->board.screen(), screen(1));
    QCOMPARE(m_view->screen(), screen(0));

    QTest::mouseClick(m_game->newGameButton(), Qt::LeftButton);
    QCOMPARE(m_game->chooser.screen(), screen(0));
    choose();
    QCOMPARE(m_game->board.screen(), screen(1));
    QCOMPARE(m_view->screen(), screen(0));
}

void tst_PresenterScreens::newGameKeepsTheBoardOnTheProjectorBlackedOut_data()
{
    QTest::addColumn<bool>("blankedBefore");
    QTest::newRow("room shown") << false;
    // New Game covers the room by itself in both rows. This row shows that ending it does not lift
    // a blank the presenter had set before.
    QTest::newRow("room blanked by the presenter") << true;
}

void tst_PresenterScreens::newGameKeepsTheBoardOnTheProjectorBlackedOut()
{
    QFETCH(bool, blankedBefore);
    // Only the labels differ from game.txt, so tile (2, 3) reading "next2.3" proves that the
    // second set was loaded.
    writeFile(m_dir->path(), QStringLiteral("next.txt"),
              dataFileText(sampleItems().replaceInStrings(QStringLiteral("label"), QStringLiteral("next"))).toUtf8());
    m_game->flow.start(m_file.toLocal8Bit());
    QVERIFY(QTest::qWaitForWindowExposed(&m_game->board));
    QCOMPARE(m_game->board.screen(), screen(1));
    m_blank->setBlank(blankedBefore);
    // Only the board's own child is wanted, not a cover deeper down. It must exist in the
    // unblanked row too, where it is merely hidden, and the same pointer serves for the rest of
    // the test.
    auto *cover = m_game->board.findChild<QWidget *>(QStringLiteral("RoomBlank"), Qt::FindDirectChildrenOnly);
    QVERIFY(cover);

    QTest::mouseClick(m_view->findChild<QPushButton *>(QStringLiteral("NewGame")), Qt::LeftButton);
    QVERIFY(m_game->chooser.isVisible());
    QCOMPARE(m_game->chooser.screen(), screen(0));
    // The chooser's handover is over: the board still shows, covered.
    QVERIFY(QTest::qWaitForWindowExposed(&m_game->chooser));
    // Wait until neither window is in a handover. Checked sooner, a board that was about to be
    // hidden would still pass as visible.
    WAIT_COMPARE(handingOver(m_game->chooser) || handingOver(m_game->board), false);
    QVERIFY(m_game->board.isVisible());
    QCOMPARE(m_game->board.screen(), screen(1));
    QVERIFY(cover->isVisible());
    // The cover is a child of the board, so its geometry is in the board's own coordinates and
    // must equal rect() to leave no edge bare.
    QCOMPARE(cover->geometry(), m_game->board.rect());
    // A click where a tile is, as the window system delivers it, reaches
    // the cover, not the tile.
    const QWidget *tile = m_game->board.tile(2, 3);
    // Sent to the QWindow, the click goes to whichever widget is on top at that point. Sent to the
    // tile widget, it would bypass the cover and prove nothing. mapTo turns the tile's centre into
    // the board's coordinates, which the window uses.
    QTest::mouseClick(m_game->board.windowHandle(), Qt::LeftButton, {},
                      tile->mapTo(&m_game->board, tile->rect().center()));
    QVERIFY(!m_game->question.isVisible());
    QVERIFY(m_game->board.isVisible());

    choose(QStringLiteral("next.txt"));
    // The chooser may still be on show while it hands over to the board, so either state is
    // accepted.
    QVERIFY(!m_game->chooser.isVisible() || handingOver(m_game->chooser));
    QCOMPARE(m_game->board.screen(), screen(1));
    QVERIFY(m_game->board.isVisible());
    QCOMPARE(m_game->board.tile(2, 3)->text(), QStringLiteral("next2.3"));
    QCOMPARE(m_blank->isBlank(), blankedBefore);
    QCOMPARE(cover->isVisible(), blankedBefore);
    QVERIFY(m_view->isVisible());
    QCOMPARE(m_view->screen(), screen(0));
}

void tst_PresenterScreens::newGameCancelledGivesTheProjectorItsGameBack_data()
{
    QTest::addColumn<QString>("shown"); // board, question or answer at New Game
    QTest::addColumn<bool>("blankedBefore");

    // QTestData turns a plain literal into a QString, which the "shown" column needs.
    QTest::newRow("board") << "board" << false;
    QTest::newRow("question") << "question" << false;
    QTest::newRow("answer") << "answer" << false;
    QTest::newRow("answer, room blanked by the presenter") << "answer" << true;
}

void tst_PresenterScreens::newGameCancelledGivesTheProjectorItsGameBack()
{
    QFETCH(QString, shown);
    QFETCH(bool, blankedBefore);

    m_game->flow.start(m_file.toLocal8Bit());
    QVERIFY(QTest::qWaitForWindowExposed(&m_game->board));
    auto *text = m_game->question.findChild<QTextEdit *>(QStringLiteral("Text1"));
    const QString answer = m_game->state.QAData[answerSlot(2, 3)];
    if (shown != QLatin1String("board")) {
        m_game->click(m_game->tile(2, 3));
        if (shown == QLatin1String("answer"))
            m_game->round.toggleAnswer();
        QVERIFY(m_game->question.isVisible());
    }
    // Blanked only once the question or answer is up, so the last row starts New Game with an
    // answer showing under the blank.
    m_blank->setBlank(blankedBefore);

    QTest::mouseClick(m_view->findChild<QPushButton *>(QStringLiteral("NewGame")), Qt::LeftButton);
    QVERIFY(m_game->waitForHandovers());
    // The question, and its answer, leave the room before the chooser shows.
    QVERIFY(!m_game->question.isVisible());
    // In every row the board, covered, stands in for whatever the room showed, even if nothing was
    // blanked before.
    QVERIFY(m_game->board.isVisible());
    QVERIFY(m_blank->isBlank());
    QCOMPARE(m_game->chooser.screen(), screen(0));

    QTest::mouseClick(m_game->chooser.findChild<QPushButton *>(QStringLiteral("Command2")), Qt::LeftButton);
    QVERIFY(m_game->waitForHandovers());
    QVERIFY(!m_game->chooser.isVisible());
    // The board and the question are of different classes, so the conditional needs both pointers
    // as QWidget *.
    QWidget *room = shown == QLatin1String("board") ? static_cast<QWidget *>(&m_game->board)
                                                    : static_cast<QWidget *>(&m_game->question);
    // The list must match exactly: when the question comes back, the board may not show beside it.
    // The presenter's view is not in this list, and is checked below.
    QCOMPARE(m_game->visibleWindows(), QList<QWidget *>{room});
    QCOMPARE(room->screen(), screen(1));
    if (shown != QLatin1String("board")) {
        QVERIFY(text->toPlainText().startsWith(m_game->state.QAData[questionSlot(2, 3)]));
        // The text starts with the question in both cases. The answer must be in it for the
        // "answer" rows and absent for "question", so cancelling neither reveals nor hides it.
        QCOMPARE(text->toPlainText().contains(answer), shown == QLatin1String("answer"));
    }
    QCOMPARE(m_blank->isBlank(), blankedBefore);
    QVERIFY(m_view->isVisible());
    QCOMPARE(m_view->screen(), screen(0));
}

void tst_PresenterScreens::swapTradesTheRoomsAndThePresentersScreens_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Swap Screens") << "button";
    QTest::newRow("X on the board") << "board";
    QTest::newRow("X on the presenter view") << "view";
}

void tst_PresenterScreens::swapTradesTheRoomsAndThePresentersScreens()
{
    QFETCH(QString, how);
    m_game->flow.start(m_file.toLocal8Bit());
    QCOMPARE(m_game->board.screen(), screen(1));
    // Each call swaps once by the row's means. X goes to a window handle, as a real key press
    // would.
    const auto swap = [&] {
        if (how == QLatin1String("button"))
            QTest::mouseClick(m_view->findChild<QPushButton *>(QStringLiteral("SwapScreens")), Qt::LeftButton);
        else
            QTest::keyClick(how == QLatin1String("board") ? m_game->board.windowHandle() : m_view->windowHandle(), Qt::Key_X);
    };
    swap();
    QVERIFY(m_game->board.isVisible());
    QCOMPARE(m_game->board.screen(), screen(0));
    QVERIFY(m_view->isVisible());
    QCOMPARE(m_view->screen(), screen(1));

    // The question window opens on the room's new screen, and goes back.
    QTest::mouseClick(m_game->board.tile(2, 3), Qt::LeftButton);
    QVERIFY(m_game->question.isVisible());
    QCOMPARE(m_game->question.screen(), screen(0));
    // The question is now the room's window on show, so the "board" row presses X there. The
    // button and the view are still at hand for the other rows.
    if (how == QLatin1String("board"))
        QTest::keyClick(m_game->question.windowHandle(), Qt::Key_X);
    else
        swap();
    QVERIFY(m_game->question.isVisible());
    QCOMPARE(m_game->question.screen(), screen(1));
    QCOMPARE(m_view->screen(), screen(0));
    // The board goes back as well, though the question was the window showing at the second swap.
    QCOMPARE(m_game->board.screen(), screen(1));
}

int main(int argc, char *argv[])
{
    // The platform plugin is loaded by the QApplication constructor, so the variable must be set
    // before it. QUIZGRID_FIXTURES must be a string literal for the three parts to join.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" QUIZGRID_FIXTURES "/twoscreens.json");
    QApplication app(argc, argv);
    tst_PresenterScreens test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_presenterscreens.moc"
