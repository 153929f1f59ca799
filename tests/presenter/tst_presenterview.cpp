#include "look/colornames.h"
#include "board/picker.h"
#include "board/tile.h"
#include "board/tilecolors.h"
#include "common/fixtures.h"
#include "common/heldkey.h"
#include "common/testgame.h"
#include "presenter/miniboard.h"
#include "presenter/presenterview.h"
#include "presenter/roomblank.h"
#include "ui/heldkeys.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

#include <memory>

// The presenter's window over a real board and question window: what it
// shows, and that what it does reaches the room's windows as their own
// clicks and keys would.
class tst_PresenterView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void miniatureClickOpensForTheRoom();
    void miniatureRightClickGivesAUsedTileBack();
    void wholeQuestionPlayedFromThePresenterKeys();
    void answerOnlyReachesTheRoomOnShowAnswer();
    void blankKeyCoversTheRoomFromEveryWindow_data();
    void blankKeyCoversTheRoomFromEveryWindow();
    void heldKeysActOnceOnTheRoom();
    void clockTicksOnlyWhileAQuestionIsOpen();
    void clockWaitsWhileTheViewIsHidden();
    void controlButtonsActOnTheRoom();

private:
    QString label(const char *name) const { return m_view->findChild<QLabel *>(QLatin1String(name))->text(); }
    QPushButton *button(const char *name) const { return m_view->findChild<QPushButton *>(QLatin1String(name)); }
    QString roomText() const
    {
        return m_game->question.findChild<QTextEdit *>(QStringLiteral("Text1"))->toPlainText();
    }
    void clickMini(int column, int row, Qt::MouseButton button = Qt::LeftButton);
    void press(QWidget *window, Qt::Key key) { QTest::keyClick(window, key); }

    std::unique_ptr<TestGame> m_game;
    std::unique_ptr<RoomBlank> m_blank;
    std::unique_ptr<PresenterView> m_view;
};

void tst_PresenterView::init()
{
    m_game = std::make_unique<TestGame>();
    fillQuestionSet(m_game->state.QAData, sampleItems());
    m_game->state.FileLoaded = true;
    m_blank = std::make_unique<RoomBlank>(m_game->board, m_game->question);
    m_view = std::make_unique<PresenterView>(m_game->state, m_game->board, m_game->question, *m_blank, m_game->clock);
    m_game->board.show();
    m_game->board.SetupGrid();
    m_view->resize(1200, 700);
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
}

void tst_PresenterView::cleanup()
{
    m_view.reset();
    m_blank.reset();
    m_game.reset();
}

void tst_PresenterView::clickMini(int column, int row, Qt::MouseButton mouseButton)
{
    MiniBoard &mini = m_view->miniBoard();
    QTest::mouseClick(&mini, mouseButton, Qt::NoModifier, mini.tileRect(column, row).center());
}

void tst_PresenterView::miniatureClickOpensForTheRoom()
{
    clickMini(3, 2);
    QVERIFY(m_game->question.isVisible());
    QVERIFY(m_game->waitForHandovers());
    QVERIFY(!m_game->board.isVisible());
    QCOMPARE(m_game->state.QIndex, qint16(questionSlot(3, 2)));
    QCOMPARE(m_game->board.tileColors().color(3, 2), UsedColor);
    QCOMPARE(roomText(), m_game->state.QAData[questionSlot(3, 2)]);
    QCOMPARE(label("CardQuestion"), m_game->state.QAData[questionSlot(3, 2)]);
    QCOMPARE(label("TilesLeft"), QStringLiteral("27 of 28 tiles left"));

    // A heading tile of the middle does nothing, as on the board.
    QTest::keyClick(&m_game->question, Qt::Key_Escape);
    clickMini(4, 0);
    QVERIFY(m_game->board.isVisible());
    QVERIFY(!m_game->board.picker().isRunning());
}

void tst_PresenterView::miniatureRightClickGivesAUsedTileBack()
{
    clickMini(5, 4);
    QTest::keyClick(&m_game->question, Qt::Key_Escape);
    QCOMPARE(m_game->board.tileColors().color(5, 4), UsedColor);
    clickMini(5, 4, Qt::RightButton);
    QCOMPARE(m_game->board.tileColors().color(5, 4), Color2Num(QStringLiteral("Green")));
    QCOMPARE(label("TilesLeft"), QStringLiteral("28 of 28 tiles left"));
    // An unused tile has nothing to give back and stays closed.
    clickMini(5, 3, Qt::RightButton);
    QVERIFY(m_game->waitForHandovers());
    QVERIFY(!m_game->question.isVisible());
}

void tst_PresenterView::wholeQuestionPlayedFromThePresenterKeys()
{
    // Forward: the picker starts, stops on a tile and opens it; then the
    // answer and back, all pressed on the presenter's window.
    m_game->random.scriptTiles({{4, 3}});
    press(m_view.get(), Qt::Key_PageDown);
    QVERIFY(m_game->board.picker().isRunning());
    QCOMPARE(label("NextForward"), QStringLiteral("Forward stops the picker"));
    press(m_view.get(), Qt::Key_PageDown);
    m_game->clock.advanceSeconds(0.4);
    QVERIFY(!m_game->board.picker().isRunning());
    const TilePlace lit = m_game->board.picker().litTile();
    QVERIFY(!lit.isNull());
    QCOMPARE(label("CardQuestion"), m_game->state.QAData[questionSlot(lit.column, lit.row)]);
    QCOMPARE(label("NextForward"), QStringLiteral("Forward opens the lit tile for the room"));

    press(m_view.get(), Qt::Key_Space);
    QVERIFY(m_game->question.isVisible());
    QCOMPARE(m_game->state.QIndex, qint16(questionSlot(lit.column, lit.row)));
    QCOMPARE(label("NextForward"), QStringLiteral("Forward shows the answer to the room"));
    press(m_view.get(), Qt::Key_Right);
    QVERIFY(m_game->state.AnswerShown);
    QCOMPARE(button("ShowAnswer")->text(), QStringLiteral("Hide Answer"));
    press(m_view.get(), Qt::Key_Left);
    QVERIFY(!m_game->state.AnswerShown);
    press(m_view.get(), Qt::Key_Return);
    press(m_view.get(), Qt::Key_Return);
    QVERIFY(m_game->waitForHandovers());
    QVERIFY(!m_game->question.isVisible());
    QVERIFY(m_game->board.isVisible());
    QCOMPARE(label("NextForward"), QStringLiteral("Forward starts the picker"));
}

void tst_PresenterView::answerOnlyReachesTheRoomOnShowAnswer()
{
    const QString answer = m_game->state.QAData[answerSlot(2, 1)];
    clickMini(2, 1);
    QVERIFY(label("CardAnswer").contains(answer));
    QVERIFY(!roomText().contains(answer));

    QTest::mouseClick(button("ShowAnswer"), Qt::LeftButton);
    QVERIFY(roomText().contains(answer));
    QTest::mouseClick(button("ShowAnswer"), Qt::LeftButton);
    QVERIFY(!roomText().contains(answer));
    QVERIFY(label("CardAnswer").contains(answer));

    QTest::mouseClick(button("NextQuestion"), Qt::LeftButton);
    QVERIFY(m_game->board.isVisible());
    QVERIFY(!button("ShowAnswer")->isEnabled());
}

void tst_PresenterView::blankKeyCoversTheRoomFromEveryWindow_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("key");

    QTest::addRow("presenter, B") << "presenter" << int(Qt::Key_B);
    QTest::addRow("board, period") << "board" << int(Qt::Key_Period);
    QTest::addRow("question, B") << "question" << int(Qt::Key_B);
}

void tst_PresenterView::blankKeyCoversTheRoomFromEveryWindow()
{
    QFETCH(QString, window);
    QFETCH(int, key);

    clickMini(1, 1);
    QWidget *target = window == QLatin1String("presenter") ? static_cast<QWidget *>(m_view.get())
        : window == QLatin1String("board")                 ? static_cast<QWidget *>(&m_game->board)
                                                           : static_cast<QWidget *>(&m_game->question);
    QTest::keyClick(target, Qt::Key(key));
    QVERIFY(m_blank->isBlank());
    QVERIFY(label("RoomSees").contains(QLatin1String("BLANK")));
    for (QWidget *room : {static_cast<QWidget *>(&m_game->board), static_cast<QWidget *>(&m_game->question)}) {
        auto *cover = room->findChild<QWidget *>(QStringLiteral("RoomBlank"));
        QVERIFY(cover->isVisibleTo(room));
        QCOMPARE(cover->geometry(), room->rect());
    }
    // The presenter goes on playing while the room is dark.
    press(m_view.get(), Qt::Key_PageDown);
    QVERIFY(m_game->state.AnswerShown);

    QTest::keyClick(target, Qt::Key(key));
    QVERIFY(!m_blank->isBlank());
    QVERIFY(!m_game->question.findChild<QWidget *>(QStringLiteral("RoomBlank"))->isVisibleTo(&m_game->question));
}

void tst_PresenterView::heldKeysActOnceOnTheRoom()
{
    const HeldKeys held;
    clickMini(1, 1);
    QVERIFY(m_game->question.isVisible());

    // X's repeats read apart, handed on by the presenter's view: the answer
    // shows and stays, the room goes dark and stays dark.
    holdKeyReadApart(m_view->windowHandle(), Qt::Key_PageDown, 20);
    QVERIFY(m_game->question.isVisible());
    QVERIFY(m_game->state.AnswerShown);
    holdKeyReadApart(m_view->windowHandle(), Qt::Key_B, 20, 3000);
    QVERIFY(m_blank->isBlank());
    holdKeyReadApart(m_game->question.windowHandle(), Qt::Key_B, 20, 5000);
    QVERIFY(!m_blank->isBlank());
}

void tst_PresenterView::clockTicksOnlyWhileAQuestionIsOpen()
{
    const int idle = m_game->clock.pending();
    clickMini(6, 2);
    QCOMPARE(label("Elapsed"), QStringLiteral("Open for 0:00"));
    m_game->clock.advanceSeconds(65.2);
    QCOMPARE(label("Elapsed"), QStringLiteral("Open for 1:05"));

    QTest::keyClick(&m_game->question, Qt::Key_Escape);
    QVERIFY(label("Elapsed").isEmpty());
    // What is still pending falls due once and asks for nothing more.
    m_game->clock.advanceSeconds(1.0);
    QCOMPARE(m_game->clock.pending(), idle);
}

void tst_PresenterView::clockWaitsWhileTheViewIsHidden()
{
    // With one screen there is no view, and nothing may wake the game
    // while the room reads a question.
    const int idle = m_game->clock.pending();
    m_view->hide();
    QTest::mouseClick(m_game->board.tile(6, 2), Qt::LeftButton);
    QVERIFY(m_game->question.isOpen());
    QCOMPARE(m_game->clock.pending(), idle);
    m_game->clock.advanceSeconds(5.0);
    QCOMPARE(m_game->clock.pending(), idle);

    // Shown again, it reads the time the question has been open.
    m_view->show();
    QCOMPARE(label("Elapsed"), QStringLiteral("Open for 0:05"));
    m_game->clock.advanceSeconds(2.0);
    QCOMPARE(label("Elapsed"), QStringLiteral("Open for 0:07"));
    m_view->hide();
    m_game->clock.advanceSeconds(1.0);
    QCOMPARE(m_game->clock.pending(), idle);
}

void tst_PresenterView::controlButtonsActOnTheRoom()
{
    m_game->random.scriptTiles({{2, 2}});
    QTest::mouseClick(button("Picker"), Qt::LeftButton);
    QVERIFY(m_game->board.picker().isRunning());
    QCOMPARE(button("Picker")->text(), QStringLiteral("Stop Picker"));
    QTest::mouseClick(button("Picker"), Qt::LeftButton);
    m_game->clock.advanceSeconds(0.4);
    QVERIFY(!m_game->board.picker().isRunning());
    QCOMPARE(button("Picker")->text(), QStringLiteral("Start Picker"));

    // Fit to screen is the board's Z, and shows its state however it was switched.
    QTest::mouseClick(button("FitBoard"), Qt::LeftButton);
    QVERIFY(m_game->board.roomLayout());
    QVERIFY(button("FitBoard")->isChecked());
    QTest::keyClick(&m_game->board, Qt::Key_Z);
    QVERIFY(!m_game->board.roomLayout());
    QVERIFY(!button("FitBoard")->isChecked());
}

QTEST_MAIN(tst_PresenterView)
#include "tst_presenterview.moc"
