#include "look/colornames.h"
#include "round/picker.h"
#include "board/tile.h"
#include "round/tilecolors.h"
#include "common/fixtures.h"
#include "common/testgame.h"
#include "flow/scorekeeper.h"
#include "presenter/miniboard.h"
#include "presenter/presenterview.h"
#include "room/roomblank.h"
#include "room/scorestrip.h"
#include "ui/clickablefield.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QWindow>

#include <memory>

namespace {

constexpr qint64 JustOverFlash = Picker::FlashNs + 1;

} // namespace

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
    void clockTicksOnlyWhileAQuestionIsOpen();
    void clockWaitsWhileTheViewIsHidden();
    void controlButtonsActOnTheRoom();
    void hiddenViewDoesNoWorkUntilShown();
    void coversStopEverythingUnderneath_data();
    void coversStopEverythingUnderneath();
    void calmPickerBoxMovesOnlyTheFrame();

private:
    QString label(const char *name) const { return m_view->findChild<QLabel *>(QLatin1String(name))->text(); }
    QPushButton *button(const char *name) const { return m_view->findChild<QPushButton *>(QLatin1String(name)); }
    QString roomText() const
    {
        return m_game->question.findChild<QTextEdit *>(QStringLiteral("Text1"))->toPlainText();
    }
    void clickMini(int column, int row, Qt::MouseButton button = Qt::LeftButton);
    void press(QWidget *window, Qt::Key key) { QTest::keyClick(window, key); }
    // Everything of the round underneath the room's covers.
    QString underneath() const;

    std::unique_ptr<TestGame> m_game;
    std::unique_ptr<RoomBlank> m_blank;
    std::unique_ptr<PresenterView> m_view;
};

void tst_PresenterView::init()
{
    m_game = std::make_unique<TestGame>();
    fillQuestionSet(m_game->state.QAData, sampleItems());
    m_game->state.FileLoaded = true;
    m_blank = std::make_unique<RoomBlank>(m_game->round, m_game->board, m_game->question);
    m_view = std::make_unique<PresenterView>(m_game->round, m_game->clock);
    m_game->room.watchKeys(*m_view);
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
    QCOMPARE(m_game->round.tileColors().color(3, 2), UsedColor);
    QCOMPARE(roomText(), m_game->state.QAData[questionSlot(3, 2)]);
    QCOMPARE(label("CardQuestion"), m_game->state.QAData[questionSlot(3, 2)]);
    QCOMPARE(label("TilesLeft"), QStringLiteral("27 of 28 tiles left"));

    // A heading tile of the middle does nothing, as on the board.
    QTest::keyClick(&m_game->question, Qt::Key_Escape);
    clickMini(4, 0);
    QVERIFY(m_game->board.isVisible());
    QVERIFY(!m_game->round.picker().isRunning());
}

void tst_PresenterView::miniatureRightClickGivesAUsedTileBack()
{
    clickMini(5, 4);
    QTest::keyClick(&m_game->question, Qt::Key_Escape);
    QCOMPARE(m_game->round.tileColors().color(5, 4), UsedColor);
    clickMini(5, 4, Qt::RightButton);
    QCOMPARE(m_game->round.tileColors().color(5, 4), Color2Num(QStringLiteral("Green")));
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
    QVERIFY(m_game->round.picker().isRunning());
    QCOMPARE(label("NextForward"), QStringLiteral("Forward stops the picker"));
    press(m_view.get(), Qt::Key_PageDown);
    m_game->clock.advanceSeconds(0.4);
    QVERIFY(!m_game->round.picker().isRunning());
    const TilePlace lit = m_game->round.picker().litTile();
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
    // Nothing moves on underneath while the room is dark.
    press(m_view.get(), Qt::Key_PageDown);
    QVERIFY(!m_game->state.AnswerShown);
    QVERIFY(!button("ShowAnswer")->isEnabled());

    QTest::keyClick(target, Qt::Key(key));
    QVERIFY(!m_blank->isBlank());
    QVERIFY(!m_game->question.findChild<QWidget *>(QStringLiteral("RoomBlank"))->isVisibleTo(&m_game->question));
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
    QVERIFY(m_game->round.picker().isRunning());
    QCOMPARE(button("Picker")->text(), QStringLiteral("Stop Picker"));
    QTest::mouseClick(button("Picker"), Qt::LeftButton);
    m_game->clock.advanceSeconds(0.4);
    QVERIFY(!m_game->round.picker().isRunning());
    QCOMPARE(button("Picker")->text(), QStringLiteral("Start Picker"));

    // Fit to screen is the board's Z, and shows its state however it was switched.
    QTest::mouseClick(button("FitBoard"), Qt::LeftButton);
    QVERIFY(m_game->board.roomLayout());
    QVERIFY(button("FitBoard")->isChecked());
    QTest::keyClick(&m_game->board, Qt::Key_Z);
    QVERIFY(!m_game->board.roomLayout());
    QVERIFY(!button("FitBoard")->isChecked());
}

QString tst_PresenterView::underneath() const
{
    const Round &round = m_game->round;
    QStringList seen;
    seen << QStringLiteral("open %1 at %2, answer %3").arg(round.isOpen()).arg(m_game->state.QIndex).arg(round.answerShown());
    seen << QStringLiteral("picker %1, lit %2,%3").arg(round.pickerRunning()).arg(round.litTile().column).arg(round.litTile().row);
    QStringList used;
    for (int column = 1; column <= ColumnCount; ++column) {
        for (int row = 1; row <= RowCount; ++row) {
            if (round.tileColors().color(column, row) == UsedColor)
                used << QStringLiteral("%1,%2").arg(column).arg(row);
        }
    }
    seen << QStringLiteral("used ") + used.join(QLatin1Char(' '));
    for (const Team &team : round.scores().teams())
        seen << QStringLiteral("%1 %2").arg(team.name).arg(team.score);
    seen << QStringLiteral("steps %1").arg(round.scores().history().size());
    seen << QStringLiteral("question window %1, board %2").arg(m_game->question.isVisible()).arg(m_game->board.isVisible());
    seen << m_game->question.findChild<QTextEdit *>(QStringLiteral("Text1"))->toPlainText();
    return seen.join(QLatin1String(" | "));
}

void tst_PresenterView::hiddenViewDoesNoWorkUntilShown()
{
    clickMini(5, 4);
    QTest::keyClick(&m_game->question, Qt::Key_Escape);
    QVERIFY(m_game->waitForHandovers());
    m_view->hide();
    // Texts a hidden view must leave as they are: a rewrite shows at once.
    const char *const names[] = {"CardTitle", "CardQuestion", "NextForward", "RoomSees", "TilesLeft"};
    for (const char *name : names)
        m_view->findChild<QLabel *>(QLatin1String(name))->setText(QStringLiteral("stale"));

    m_game->random.scriptTiles({{4, 3}, {2, 1}, {6, 2}, {1, 3}});
    press(&m_game->board, Qt::Key_PageDown);
    for (int flash = 0; flash < 2; ++flash)
        m_game->clock.advance(JustOverFlash);
    QCOMPARE(m_game->round.litTile(), (TilePlace{6, 2}));
    for (const char *name : names)
        QVERIFY2(label(name) == QLatin1String("stale"), name);

    // Shown, it reads the round at once, and follows the flashes again.
    m_view->show();
    QCOMPARE(label("NextForward"), QStringLiteral("Forward stops the picker"));
    QCOMPARE(label("RoomSees"), QStringLiteral("The room sees the board, the picker flashing"));
    QCOMPARE(label("TilesLeft"), QStringLiteral("27 of 28 tiles left"));
    QCOMPARE(label("CardQuestion"), m_game->state.QAData[questionSlot(6, 2)]);
    m_game->clock.advance(JustOverFlash);
    QCOMPARE(label("CardQuestion"), m_game->state.QAData[questionSlot(1, 3)]);
}

void tst_PresenterView::coversStopEverythingUnderneath_data()
{
    QTest::addColumn<QString>("cover");     // standings (F) or black (B)
    QTest::addColumn<QString>("situation"); // where the game stands when the cover comes

    const std::pair<const char *, const char *> situations[] = {
        {"board", "the board"}, {"lit", "a lit tile"}, {"question", "a question"}, {"answer", "its answer"}};
    for (const char *cover : {"standings", "black"}) {
        for (const auto &[situation, tag] : situations)
            QTest::addRow("%s over %s", cover, tag) << QString::fromLatin1(cover) << QString::fromLatin1(situation);
    }
}

void tst_PresenterView::coversStopEverythingUnderneath()
{
    QFETCH(QString, cover);
    QFETCH(QString, situation);
    const bool standings = cover == QLatin1String("standings");

    m_game->state.scores.setTeams({QStringLiteral("Red"), QStringLiteral("Blue")});
    ScoreKeeper keeper(m_game->round, m_game->board, m_game->question);
    // A used tile to give back, then the situation.
    clickMini(5, 4);
    QTest::keyClick(&m_game->question, Qt::Key_Escape);
    m_game->random.scriptTiles({{4, 3}});
    if (situation == QLatin1String("lit")) {
        press(m_view.get(), Qt::Key_PageDown);
        press(m_view.get(), Qt::Key_PageDown);
        m_game->clock.advanceSeconds(0.4);
        QCOMPARE(m_game->round.playState(), PlayState::TileLit);
    } else if (situation != QLatin1String("board")) {
        clickMini(2, 1);
        if (situation == QLatin1String("answer"))
            press(m_view.get(), Qt::Key_PageDown);
    }
    QVERIFY(m_game->waitForHandovers());
    QWidget &room = m_game->round.isOpen() ? static_cast<QWidget &>(m_game->question)
                                           : static_cast<QWidget &>(m_game->board);
    QVERIFY(room.isVisible());
    QTest::keyClick(&room, standings ? Qt::Key_F : Qt::Key_B);
    QCOMPARE(m_game->round.roomView(), standings ? RoomView::Standings : RoomView::Black);
    QVERIFY(label("RoomSees").contains(standings ? QLatin1String("standings") : QLatin1String("BLANK")));
    QCOMPARE(label("NextForward"), standings ? QStringLiteral("Forward takes the standings down")
                                             : QStringLiteral("Forward does nothing while the room is black"));
    const QString before = underneath();

    // Clicks where the tiles and the question window's controls are, as the
    // window system delivers them, and on the miniature, which nothing covers.
    QList<QWidget *> targets;
    if (&room == &m_game->board) {
        for (const TilePlace tile : {TilePlace{3, 2}, TilePlace{4, 3}, TilePlace{1, 0}, TilePlace{5, 4}})
            targets << m_game->board.tile(tile.column, tile.row);
    } else {
        targets << m_game->question.findChild<ClickableField *>(QStringLiteral("Text3"))
                << m_game->question.findChild<ClickableField *>(QStringLiteral("Text4"));
    }
    for (QWidget *target : std::as_const(targets)) {
        for (const Qt::MouseButton mouse : {Qt::LeftButton, Qt::RightButton})
            QTest::mouseClick(room.windowHandle(), mouse, {}, target->mapTo(&room, target->rect().center()));
    }
    for (const TilePlace tile : {TilePlace{3, 2}, TilePlace{4, 3}, TilePlace{1, 0}, TilePlace{7, 0}})
        clickMini(tile.column, tile.row);
    clickMini(5, 4, Qt::RightButton);
    QTest::mouseClick(button("ShowAnswer"), Qt::LeftButton);
    QTest::mouseClick(button("Picker"), Qt::LeftButton);
    // The keys beside the scoring keys, and Back, on every window.
    for (QWidget *window : {&room, static_cast<QWidget *>(m_view.get())}) {
        for (const Qt::Key key : {Qt::Key_9, Qt::Key_0, Qt::Key_Minus, Qt::Key_Equal, Qt::Key_PageUp, Qt::Key_Left})
            press(window, key);
    }
    m_game->clock.advanceSeconds(1.0);
    QVERIFY(m_game->waitForHandovers());
    QCOMPARE(underneath(), before);
    QCOMPARE(m_game->round.roomView(), standings ? RoomView::Standings : RoomView::Black);

    if (standings) {
        // Forward takes the standings down, and only that.
        QVERIFY(keeper.standings().isVisible());
        press(m_view.get(), Qt::Key_PageDown);
        QVERIFY(!keeper.standings().isVisible());
        QCOMPARE(underneath(), before);
        QVERIFY(!label("RoomSees").contains(QLatin1String("standings")));
    } else {
        for (const Qt::Key key : {Qt::Key_PageDown, Qt::Key_Space, Qt::Key_Escape}) {
            press(&room, key);
            press(m_view.get(), key);
        }
        QCOMPARE(underneath(), before);
        QVERIFY(m_blank->isBlank());
        press(m_view.get(), Qt::Key_B);
        QVERIFY(!m_blank->isBlank());
        QCOMPARE(underneath(), before);
    }
    // Then the game plays on.
    press(m_view.get(), Qt::Key_PageDown);
    QVERIFY(underneath() != before);
}

void tst_PresenterView::calmPickerBoxMovesOnlyTheFrame()
{
    auto *calm = m_view->findChild<QCheckBox *>(QStringLiteral("CalmPicker"));
    QVERIFY(calm);
    QVERIFY(!calm->isChecked());
    QTest::mouseClick(calm, Qt::LeftButton);
    QVERIFY(m_game->round.calmPicker());

    const auto colors = [this] {
        QList<quint32> values;
        for (int column = 1; column <= ColumnCount; ++column) {
            for (int row = 0; row <= RowCount; ++row)
                values << m_game->board.tile(column, row)->colorValue();
        }
        return values;
    };
    const auto framed = [this] {
        QList<TilePlace> lit;
        for (int column = 1; column <= ColumnCount; ++column) {
            for (int row = 0; row <= RowCount; ++row) {
                if (m_game->board.tile(column, row)->isLit())
                    lit << TilePlace{column, row};
            }
        }
        return lit;
    };
    const QList<quint32> before = colors();
    m_game->random.scriptTiles({{2, 2}, {6, 3}, {4, 1}});
    QTest::mouseClick(button("Picker"), Qt::LeftButton);
    for (const TilePlace expected : {TilePlace{2, 2}, TilePlace{6, 3}, TilePlace{4, 1}}) {
        QCOMPARE(framed(), QList<TilePlace>{expected});
        QCOMPARE(colors(), before);
        m_game->clock.advance(Picker::CalmStepNs + 1);
    }
    QTest::mouseClick(button("Picker"), Qt::LeftButton);
    m_game->clock.advance(Picker::CalmStepNs + 1);
    QVERIFY(!m_game->round.pickerRunning());
    QCOMPARE(framed().size(), 1);
    QCOMPARE(colors(), before);

    // The round's setting, whoever switched it.
    m_game->round.setCalmPicker(false);
    QVERIFY(!calm->isChecked());
}

QTEST_MAIN(tst_PresenterView)
#include "tst_presenterview.moc"
