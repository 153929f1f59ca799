/*
 * Drives the presenter's window next to a real board and question window and checks both sides:
 * the texts and buttons the presenter sees, and what the room's windows do in answer. Clicks and
 * keys go in through the miniature, the buttons or a window, pass through the shared round, and
 * are read back from the round, the state and the labels. Time and the picker's choices come from
 * the test game's clock and scripted tiles, so a test must advance the clock before a flash or a
 * stop takes effect.
 */
#include "look/colornames.h"
#include "round/picker.h"
#include "board/tile.h"
#include "round/tilecolors.h"
#include "common/fixtures.h"
#include "common/heldkey.h"
#include "common/mediafixtures.h"
#include "common/testgame.h"
#include "common/wait.h"
#include "flow/scorekeeper.h"
#include "look/picturestore.h"
#include "presenter/miniboard.h"
#include "presenter/presenterview.h"
#include "presenter/readingwidgets.h"
#include "presenter/scorepanel.h"
#include "room/roomblank.h"
#include "room/scorestrip.h"
#include "ui/clickablefield.h"
#include "ui/heldkeys.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QPushButton>
#include <QScrollBar>
#include <QWheelEvent>
#include <QTest>
#include <QTextEdit>
#include <QWindow>

#include <memory>

namespace {

// One nanosecond past a flash, so that advancing the clock by it carries the picker over exactly
// one flash boundary.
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
    void miniatureIsPlayedFromTheKeyboard();
    void miniatureExposesTheBoardsTiles();
    void tabReachesEveryControlInOrder();
    void ctrlNAsksForANewGame();
    void wholeQuestionPlayedFromThePresenterKeys();
    void answerOnlyReachesTheRoomOnShowAnswer();
    void blankKeyCoversTheRoomFromEveryWindow_data();
    void blankKeyCoversTheRoomFromEveryWindow();
    void heldKeysActOnceOnTheRoom();
    void clockTicksOnlyWhileAQuestionIsOpen();
    void clockWaitsWhileTheViewIsHidden();
    void controlButtonsActOnTheRoom();
    void hiddenViewDoesNoWorkUntilShown();
    void coversStopEverythingUnderneath_data();
    void coversStopEverythingUnderneath();
    void longCardScrollsOnTheWheelAndShowsNoHalfLine();
    void mediaOfTheOpenAndTheLitTileAreNamed();
    void calmPickerBoxMovesOnlyTheFrame();

private:
    // The name must be that of an existing label: findChild gives null for an unknown one, and the
    // text is read straight through the pointer.
    QString label(const char *name) const { return m_view->findChild<QLabel *>(QLatin1String(name))->text(); }
    QPushButton *button(const char *name) const { return m_view->findChild<QPushButton *>(QLatin1String(name)); }
    // Reads the question window's text without its markup, so it can be compared with the plain
    // items of the set.
    QString roomText() const
    {
        return m_game->question.findChild<QTextEdit *>(QStringLiteral("Text1"))->toPlainText();
    }
    // Columns count from 1, and row 0 is a column's heading, so tiles start at row 1.
    void clickMini(int column, int row, Qt::MouseButton button = Qt::LeftButton);
    void press(QWidget *window, Qt::Key key) { QTest::keyClick(window, key); }
    // Everything of the round underneath the room's covers.
    QString underneath() const;

    // Members are destroyed in reverse order, so the game, whose round and windows the other two
    // are built on, has to stay declared first.
    std::unique_ptr<TestGame> m_game;
    std::unique_ptr<RoomBlank> m_blank;
    std::unique_ptr<PresenterView> m_view;
};

void tst_PresenterView::init()
{
    m_game = std::make_unique<TestGame>();
    // The set is filled in before the windows are built and before SetupGrid, so the board and the
    // miniature have tiles to show from the start.
    fillQuestionSet(m_game->state.QAData, sampleItems());
    m_game->state.FileLoaded = true;
    m_blank = std::make_unique<RoomBlank>(m_game->round, m_game->board, m_game->question);
    m_view = std::make_unique<PresenterView>(m_game->round, m_game->clock);
    // Hands the view's keys to the room's key handling, which the tests rely on when they press
    // keys on the presenter's window.
    m_game->room.watchKeys(*m_view);
    m_game->board.show();
    m_game->board.SetupGrid();
    m_view->resize(1200, 700);
    m_view->show();
    // A failed check in init makes Qt Test skip the test function, so no test runs against a view
    // that was not exposed.
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
}

void tst_PresenterView::cleanup()
{
    // The view and the blank go before the game, because both were built on its round.
    m_view.reset();
    m_blank.reset();
    m_game.reset();
}

void tst_PresenterView::clickMini(int column, int row, Qt::MouseButton mouseButton)
{
    MiniBoard &mini = m_view->miniBoard();
    // Aims at the middle of the rectangle the miniature itself reports, so the click lands on the
    // tile whatever size the layout gave it.
    QTest::mouseClick(&mini, mouseButton, Qt::NoModifier, mini.tileRect(column, row).center());
}

namespace {

// What the card's viewport shows of a line that its bottom edge cuts: empty
// when every such line lies under the cover.
QString halfLineShown(CardArea &card, const QList<QLabel *> &labels)
{
    // Lines and cover are compared in the viewport's coordinates, where its height is the bottom
    // edge whatever the scroll position.
    const int bottom = card.viewport()->height();
    const QRect cover = card.coveredLine();
    for (QLabel *label : labels) {
        const int top = label->mapTo(card.viewport(), QPoint(0, 0)).y();
        for (const auto &[lineTop, lineBottom] : labelLines(*label)) {
            // A line is cut when it starts above the edge and ends below it. With the edge at 200,
            // a line at 190..210 is cut, while one at 180..200 just fits and one at 200..220 is
            // out of sight.
            const bool cut = top + lineTop < bottom && top + lineBottom > bottom;
            // The cover must start at or above the line's top and reach the last pixel row.
            // QRect::bottom() is the last row inside the rectangle, hence bottom - 1: for an edge
            // at 200 the cover has to reach row 199.
            if (cut && (cover.isEmpty() || cover.top() > top + lineTop || cover.bottom() < bottom - 1))
                return QStringLiteral("%1's line at %2..%3 is cut at %4")
                    .arg(label->objectName())
                    .arg(top + lineTop)
                    .arg(top + lineBottom)
                    .arg(bottom);
        }
    }
    return {};
}

} // namespace

void tst_PresenterView::longCardScrollsOnTheWheelAndShowsNoHalfLine()
{
    QStringList items = sampleItems();
    // Twelve repeats of the question and a seven-line answer make the card taller than its area in
    // a 1024 by 600 window, so there is something to scroll.
    items[questionSlot(2, 1)] = QStringLiteral("a question long enough to take many lines of the card ").repeated(12);
    items[answerSlot(2, 1)] = QStringLiteral("one<BR>two<BR>three<BR>four<BR>five<BR>six<BR>seven");
    fillQuestionSet(m_game->state.QAData, items);
    m_view->resize(1024, 600);
    m_view->showNormal();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    clickMini(2, 1);
    m_game->round.toggleAnswer();

    auto *card = m_view->findChild<CardArea *>(QStringLiteral("Card"));
    QVERIFY(card);
    QList<QLabel *> labels;
    for (const char *name : {"CardTitle", "CardHeading", "CardQuestion", "CardAnswer"})
        labels << m_view->findChild<QLabel *>(QLatin1String(name));
    // The last line of the answer has to be in the label, otherwise scrolling to the end would
    // prove nothing about the whole text being reachable.
    QVERIFY(label("CardAnswer").contains(QStringLiteral("seven")));
    QScrollBar *bar = card->verticalScrollBar();
    // The scroll range follows from the layout, which settles only after the events of the resize,
    // so it is waited for. The message carries the sizes that decide whether the card fits.
    WAIT_VERIFY2(bar->maximum() > 0, qPrintable(QStringLiteral("the card fits: nothing to scroll; %1x%2 view, card %3x%4, texts %5").arg(m_view->width()).arg(m_view->height()).arg(card->width()).arg(card->height()).arg(card->widget()->height()) + QStringLiteral(" hfw %1 q %2 a %3 min %4").arg(card->widget()->heightForWidth(747)).arg(labels.at(2)->height()).arg(labels.at(3)->height()).arg(card->widget()->minimumSizeHint().height())));
    QString half = halfLineShown(*card, labels);
    QVERIFY2(half.isEmpty(), qPrintable(half));
    // Never focused: the keys stay the game's.
    QCOMPARE(card->focusPolicy(), Qt::NoFocus);

    // The wheel scrolls it, down to the last line, and still no half line.
    for (int turn = 0; turn < 40 && bar->value() < bar->maximum(); ++turn) {
        const QPoint at = card->viewport()->rect().center();
        // An angle delta of -120 is one notch of a common wheel, turned down. The event goes to
        // the viewport, where a scroll area receives its wheel events.
        QWheelEvent wheel(at, card->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(card->viewport(), &wheel);
        half = halfLineShown(*card, labels);
        QVERIFY2(half.isEmpty(), qPrintable(half));
    }
    QCOMPARE(bar->value(), bar->maximum());
    // At the very end the last line fits whole, so a cover left there would hide text for no
    // reason.
    QVERIFY(card->coveredLine().isEmpty());
}

void tst_PresenterView::miniatureClickOpensForTheRoom()
{
    clickMini(3, 2);
    QVERIFY(m_game->question.isVisible());
    // The board leaves only when the handover between the two windows is through, so its
    // visibility is checked after the wait.
    QVERIFY(m_game->waitForHandovers());
    QVERIFY(!m_game->board.isVisible());
    QCOMPARE(m_game->state.QIndex, qint16(questionSlot(3, 2)));
    QCOMPARE(m_game->round.tileColors().color(3, 2), UsedColor);
    QCOMPARE(roomText(), m_game->state.QAData[questionSlot(3, 2)]);
    QCOMPARE(label("CardQuestion"), m_game->state.QAData[questionSlot(3, 2)]);
    QCOMPARE(label("TilesLeft"), QStringLiteral("27 of 28 tiles left"));

    // A heading tile of the middle does nothing, as on the board.
    QTest::keyClick(&m_game->question, Qt::Key_Escape);
    // Row 0 of column 4 is a heading. Column 1's heading starts the picker, so the picker is
    // checked as well as the board.
    clickMini(4, 0);
    QVERIFY(m_game->board.isVisible());
    QVERIFY(!m_game->round.picker().isRunning());
}

void tst_PresenterView::miniatureRightClickGivesAUsedTileBack()
{
    clickMini(5, 4);
    // Escape goes back to the board but leaves the tile used, which is the state a right click can
    // undo.
    QTest::keyClick(&m_game->question, Qt::Key_Escape);
    QCOMPARE(m_game->round.tileColors().color(5, 4), UsedColor);
    clickMini(5, 4, Qt::RightButton);
    // The used colour replaced the tile's own, so giving it back has to bring the sample set's
    // green again, and the count returns from 27 to 28.
    QCOMPARE(m_game->round.tileColors().color(5, 4), Color2Num(QStringLiteral("Green")));
    QCOMPARE(label("TilesLeft"), QStringLiteral("28 of 28 tiles left"));
    // An unused tile has nothing to give back and stays closed.
    clickMini(5, 3, Qt::RightButton);
    // Waits first, so that an opening set off by mistake would have shown its window by the time
    // it is looked for.
    QVERIFY(m_game->waitForHandovers());
    QVERIFY(!m_game->question.isVisible());
}

void tst_PresenterView::miniatureIsPlayedFromTheKeyboard()
{
    MiniBoard &mini = m_view->miniBoard();
    // Keyboard focus is granted only within the active window, so the view is activated before the
    // miniature takes it.
    QApplication::setActiveWindow(m_view.get());
    mini.setFocus(Qt::TabFocusReason);
    QVERIFY(mini.hasFocus());

    // The arrows move the choice, not the remote's Forward and Back; the
    // edges hold it.
    for (Qt::Key key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Down, Qt::Key_Left, Qt::Key_Up, Qt::Key_Up, Qt::Key_Up})
        QTest::keyClick(&mini, key);
    QCOMPARE(mini.chosenTile(), (TilePlace{2, 0}));
    QVERIFY(!m_game->round.picker().isRunning());
    QVERIFY(!m_game->round.isOpen());
    // From 2, 0 two Downs and a Right lead to 3, 2, which is why the sample question opened below
    // is "q3.2".
    QTest::keyClick(&mini, Qt::Key_Down);
    QTest::keyClick(&mini, Qt::Key_Down);
    QTest::keyClick(&mini, Qt::Key_Right);

    // Enter opens that tile for the room.
    QTest::keyClick(&mini, Qt::Key_Return);
    QVERIFY(m_game->round.isOpen());
    QCOMPARE(m_game->round.opened().question, QStringLiteral("q3.2"));
    QVERIFY(m_game->question.isVisible());
    // The remote's Page Down keeps its meaning there: the answer, then back.
    QTest::keyClick(&mini, Qt::Key_PageDown);
    QVERIFY(m_game->state.AnswerShown);
    QTest::keyClick(&mini, Qt::Key_PageDown);
    QVERIFY(!m_game->round.isOpen());

    // Delete gives the used tile back; on an unused one it does nothing.
    QCOMPARE(m_game->round.tileColors().color(3, 2), UsedColor);
    QTest::keyClick(&mini, Qt::Key_Delete);
    QCOMPARE(m_game->round.tileColors().color(3, 2), Color2Num(QStringLiteral("Green")));
    QTest::keyClick(&mini, Qt::Key_Delete);
    QCOMPARE(m_game->round.tileColors().color(3, 2), Color2Num(QStringLiteral("Green")));

    // Enter on column 1's heading starts the picker, as a click does.
    for (int step = 0; step < 4; ++step)
        QTest::keyClick(&mini, Qt::Key_Left);
    for (int step = 0; step < 4; ++step)
        QTest::keyClick(&mini, Qt::Key_Up);
    QCOMPARE(mini.chosenTile(), (TilePlace{1, 0}));
    // The keypad's Enter is another key code than Return and carries a modifier, so it is tried
    // separately from the Return used above.
    QTest::keyClick(&mini, Qt::Key_Enter, Qt::KeypadModifier);
    QVERIFY(m_game->round.picker().isRunning());

    // Away from the miniature the arrows are the remote's again: Right
    // stops the picker.
    mini.clearFocus();
    QTest::keyClick(m_view.get(), Qt::Key_Right);
    // Stopping takes effect only once the current flash has run out, so the clock has to pass it
    // before the picker counts as stopped.
    m_game->clock.advance(JustOverFlash);
    QVERIFY(!m_game->round.picker().isRunning());
    QVERIFY(!m_game->round.litTile().isNull());
}

void tst_PresenterView::miniatureExposesTheBoardsTiles()
{
    QAccessibleInterface *mini = QAccessible::queryAccessibleInterface(&m_view->miniBoard());
    QVERIFY(mini);
    // Seven columns of four tiles and a heading each make 35 children.
    QCOMPARE(mini->childCount(), ColumnCount * (RowCount + 1));
    // Children run column by column with the heading first: tile 6, 4 is child (6 - 1) * 5 + 4 =
    // 29, counted from 0. indexOfChild below has to give the same number back.
    const auto child = [mini](int column, int row) { return mini->child((column - 1) * (RowCount + 1) + row); };
    QCOMPARE(child(1, 0)->text(QAccessible::Name), QStringLiteral("cat1, column 1, heading"));
    QCOMPARE(child(1, 0)->text(QAccessible::Description), QStringLiteral("starts the picker"));
    QCOMPARE(child(6, 4)->text(QAccessible::Name), QStringLiteral("cat6, label6.4, column 6, row 4"));
    QCOMPARE(child(6, 4)->role(), QAccessible::Button);
    QCOMPARE(child(6, 4)->rect().size(), m_view->miniBoard().tileRect(6, 4).size());
    QCOMPARE(mini->indexOfChild(child(6, 4)), 5 * (RowCount + 1) + 4);

    // Pressed through its action, a tile opens for the room and reads as used.
    child(6, 4)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QVERIFY(m_game->round.isOpen());
    QCOMPARE(m_game->round.opened().question, QStringLiteral("q6.4"));
    QCOMPARE(child(6, 4)->text(QAccessible::Description), QStringLiteral("used"));
}

void tst_PresenterView::tabReachesEveryControlInOrder()
{
    auto *panel = new ScorePanel(m_game->round);
    m_view->addSidePanel(panel);
    panel->show(); // the view shows already; the game adds it before
    m_game->state.scores.setTeams({QStringLiteral("Red"), QStringLiteral("Blue")});
    // Without this pass the rows for Red and Blue would not be visible yet, and Tab skips widgets
    // that are not visible.
    QCoreApplication::processEvents(); // a layout shows its new rows at the next pass
    QApplication::setActiveWindow(m_view.get());
    QVERIFY(QTest::qWaitForWindowActive(m_view.get()));

    QStringList order;
    QWidget *first = &m_view->miniBoard();
    first->setFocus(Qt::TabFocusReason);
    // Follows the focus itself instead of asking for a tab chain, so disabled controls drop out by
    // themselves. The walk ends when it is back at the miniature; the limit of 60 stops it if the
    // focus circles without returning there.
    for (QWidget *at = first; order.size() < 60;) {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(at);
        // A control is listed under the name a screen reader would speak, and under its object
        // name when it has none.
        order << (iface->text(QAccessible::Name).isEmpty() ? at->objectName() : iface->text(QAccessible::Name));
        QTest::keyClick(at, Qt::Key_Tab);
        at = QApplication::focusWidget();
        if (at == first)
            break;
    }
    const QStringList expected{
        QStringLiteral("Board"), QStringLiteral("Show Answer"), QStringLiteral("Next Question"),
        QStringLiteral("Start Picker"), QStringLiteral("Calm picker: the frame moves, no tile flashes"),
        QStringLiteral("Fit Board to Screen (Z)"), QStringLiteral("Full Screen (F11)"),
        QStringLiteral("Blank the Room (B)"), QStringLiteral("Swap Screens (X)"), QStringLiteral("New Game"),
        QStringLiteral("Countdown length in seconds"), QStringLiteral("Start Timer (T)"),
        QStringLiteral("Start with each question"),
        QStringLiteral("Name of team Red"), QStringLiteral("Award team Red (1)"),
        QStringLiteral("Take away from team Red (Shift+1)"), QStringLiteral("Correction for team Red"),
        QStringLiteral("Correct team Red by the amount"), QStringLiteral("Remove team Red"),
        QStringLiteral("Name of team Blue"), QStringLiteral("Award team Blue (2)"),
        QStringLiteral("Take away from team Blue (Shift+2)"), QStringLiteral("Correction for team Blue"),
        QStringLiteral("Correct team Blue by the amount"), QStringLiteral("Remove team Blue"),
        QStringLiteral("New team's name"), QStringLiteral("Add Team"), QStringLiteral("Undo (Backspace)"),
        QStringLiteral("Standings (F)"), QStringLiteral("Print standings\u2026")};
    QStringList expectedShown = expected;
    expectedShown.last() = QStringLiteral("Print standings\u2026");
    // Disabled controls (nothing open to award or answer) are skipped by Tab.
    QStringList enabled;
    // The list above holds the disabled controls too, in their place, and those are taken out here
    // by the start of their names. "Start Timer" does not match "Start Picker" or "Start with each
    // question", so both of these stay.
    for (const QString &name : expectedShown) {
        if (!name.startsWith(QLatin1String("Show Answer")) && !name.startsWith(QLatin1String("Next Question"))
            && !name.startsWith(QLatin1String("Award")) && !name.startsWith(QLatin1String("Take away"))
            && !name.startsWith(QLatin1String("Undo")) && !name.startsWith(QLatin1String("Start Timer")))
            enabled << name;
    }
    // Joined into one string, so a failure prints the whole order and not just the first entry
    // that differs.
    QCOMPARE(order.join(u'|'), enabled.join(u'|'));

    // A team's name is typed into whatever its letters mean to the remote.
    auto *name = panel->findChild<QLineEdit *>(QStringLiteral("TeamName1"));
    name->setFocus(Qt::TabFocusReason);
    name->selectAll();
    // The text is chosen for its clashes: B would blank the room and 2 would award the second
    // team, so both effects are checked to be absent below.
    QTest::keyClicks(name, QStringLiteral("Bob 2"));
    QTest::keyClick(name, Qt::Key_Return);
    QCOMPARE(m_game->state.scores.teams().at(0).name, QStringLiteral("Bob 2"));
    QVERIFY2(!m_game->round.isBlack(), "B went to the field, not to the room");
    QCOMPARE(m_game->state.scores.teams().at(1).score, 0);
    // The button's spoken name is made from the team's name, so it has to follow the renaming.
    // Object names count from 1: Remove1 belongs to the team at index 0.
    QCOMPARE(QAccessible::queryAccessibleInterface(panel->findChild<QPushButton *>(QStringLiteral("Remove1")))
                 ->text(QAccessible::Name),
             QStringLiteral("Remove team Bob 2"));
}

void tst_PresenterView::ctrlNAsksForANewGame()
{
    QSignalSpy asked(&m_game->room, &RoomWindows::newGameRequested);
    QTest::keyClick(m_view.get(), Qt::Key_N, Qt::ControlModifier);
    QTest::keyClick(&m_game->board, Qt::Key_N, Qt::ControlModifier);
    // Opens a question, so that the third press goes to the question window in the state where the
    // room would be using it.
    m_game->round.activate(2, 1);
    QTest::keyClick(&m_game->question, Qt::Key_N, Qt::ControlModifier);
    // One request for each of the three windows: a press handled by both a window and the shared
    // key handling would count twice.
    QCOMPARE(asked.size(), 3);
    // Without Ctrl, N is nobody's key.
    QTest::keyClick(m_view.get(), Qt::Key_N);
    QCOMPARE(asked.size(), 3);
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
    // The second press only asks the picker to stop. It comes to rest when the running flash is
    // over, and 0.4 s is enough for that.
    m_game->clock.advanceSeconds(0.4);
    QVERIFY(!m_game->round.picker().isRunning());
    // The tile is read from the picker rather than assumed, so the rest of the test follows
    // whichever tile it came to rest on.
    const TilePlace lit = m_game->round.picker().litTile();
    QVERIFY(!lit.isNull());
    QCOMPARE(label("CardQuestion"), m_game->state.QAData[questionSlot(lit.column, lit.row)]);
    QCOMPARE(label("NextForward"), QStringLiteral("Forward opens the lit tile for the room"));

    // Each step uses a different key on purpose: Page Down, Space, Right and Return are all
    // Forward, while Left is Back and hides the answer again.
    press(m_view.get(), Qt::Key_Space);
    QVERIFY(m_game->question.isVisible());
    QCOMPARE(m_game->state.QIndex, qint16(questionSlot(lit.column, lit.row)));
    QCOMPARE(label("NextForward"), QStringLiteral("Forward shows the answer to the room"));
    press(m_view.get(), Qt::Key_Right);
    QVERIFY(m_game->state.AnswerShown);
    QCOMPARE(button("ShowAnswer")->text(), QStringLiteral("Hide Answer"));
    press(m_view.get(), Qt::Key_Left);
    QVERIFY(!m_game->state.AnswerShown);
    // Left has hidden the answer, so the first Return shows it again and the second goes back to
    // the board.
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
    // The card puts "Answer: " before the text, so the answer is looked for inside the label and
    // not compared whole.
    QVERIFY(label("CardAnswer").contains(answer));
    QVERIFY(!roomText().contains(answer));

    QTest::mouseClick(button("ShowAnswer"), Qt::LeftButton);
    QVERIFY(roomText().contains(answer));
    QTest::mouseClick(button("ShowAnswer"), Qt::LeftButton);
    QVERIFY(!roomText().contains(answer));
    // Hiding the answer concerns the room alone, so the presenter's card has to keep it.
    QVERIFY(label("CardAnswer").contains(answer));

    // The answer is hidden again at this point, so this also shows that the button leads straight
    // back to the board without showing it.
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

    // With a question open, the board's row presses the key on the window that the room is not
    // looking at, and the room still has to go dark.
    clickMini(1, 1);
    QWidget *target = window == QLatin1String("presenter") ? static_cast<QWidget *>(m_view.get())
        : window == QLatin1String("board")                 ? static_cast<QWidget *>(&m_game->board)
                                                           : static_cast<QWidget *>(&m_game->question);
    QTest::keyClick(target, Qt::Key(key));
    QVERIFY(m_blank->isBlank());
    QVERIFY(label("RoomSees").contains(QLatin1String("BLANK")));
    // Both windows need their cover, as either may come to the front. isVisibleTo ignores whether
    // the window itself is shown, which matters for the board behind an open question.
    for (QWidget *room : {static_cast<QWidget *>(&m_game->board), static_cast<QWidget *>(&m_game->question)}) {
        auto *cover = room->findChild<QWidget *>(QStringLiteral("RoomBlank"));
        QVERIFY(cover->isVisibleTo(room));
        QCOMPARE(cover->geometry(), room->rect());
    }
    // Nothing moves on underneath while the room is dark.
    press(m_view.get(), Qt::Key_PageDown);
    QVERIFY(!m_game->state.AnswerShown);
    QVERIFY(!button("ShowAnswer")->isEnabled());

    // The same key on the same window lifts the cover, so it is a toggle from wherever it was
    // pressed.
    QTest::keyClick(target, Qt::Key(key));
    QVERIFY(!m_blank->isBlank());
    QVERIFY(!m_game->question.findChild<QWidget *>(QStringLiteral("RoomBlank"))->isVisibleTo(&m_game->question));
}

void tst_PresenterView::heldKeysActOnceOnTheRoom()
{
    // Has to live until the end of the test, because the held keys below are told from new presses
    // while it exists.
    const HeldKeys held;
    clickMini(1, 1);
    QVERIFY(m_game->question.isVisible());

    // X's repeats read apart, handed on by the presenter's view: the answer
    // shows and stays, the room goes dark and stays dark.
    holdKeyReadApart(m_view->windowHandle(), Qt::Key_PageDown, 20);
    QVERIFY(m_game->question.isVisible());
    QVERIFY(m_game->state.AnswerShown);
    // B toggles, so a repeat that got through would light the room again.
    holdKeyReadApart(m_view->windowHandle(), Qt::Key_B, 20, 3000);
    QVERIFY(m_blank->isBlank());
    // The second hold is on the question window and lifts the cover once. That it acts at all
    // shows that the earlier hold was taken as finished.
    holdKeyReadApart(m_game->question.windowHandle(), Qt::Key_B, 20, 5000);
    QVERIFY(!m_blank->isBlank());
}

void tst_PresenterView::clockTicksOnlyWhileAQuestionIsOpen()
{
    // The number of wake-ups waiting with no question open is the measure that the test returns to
    // at its end.
    const int idle = m_game->clock.pending();
    clickMini(6, 2);
    QCOMPARE(label("Elapsed"), QStringLiteral("Open for 0:00"));
    // 65.2 s reads as 1:05, the part of a second being dropped.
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
    // The hidden view cannot be clicked, so the question is opened on the board's own tile.
    QTest::mouseClick(m_game->board.tile(6, 2), Qt::LeftButton);
    QVERIFY(m_game->question.isOpen());
    // An unchanged count means that opening the question asked for no tick, and the check after
    // five seconds shows that none was added later.
    QCOMPARE(m_game->clock.pending(), idle);
    m_game->clock.advanceSeconds(5.0);
    QCOMPARE(m_game->clock.pending(), idle);

    // Shown again, it reads the time the question has been open.
    m_view->show();
    // Read right after showing, before the clock moves: the 0:05 has to come from the time of
    // opening, not from ticks counted while hidden.
    QCOMPARE(label("Elapsed"), QStringLiteral("Open for 0:05"));
    m_game->clock.advanceSeconds(2.0);
    QCOMPARE(label("Elapsed"), QStringLiteral("Open for 0:07"));
    m_view->hide();
    // Hiding may leave one tick waiting, which has to run out without asking for another.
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
    // The button only requests the stop. Its text changes back once the flash has run out.
    m_game->clock.advanceSeconds(0.4);
    QVERIFY(!m_game->round.picker().isRunning());
    QCOMPARE(button("Picker")->text(), QStringLiteral("Start Picker"));

    // Fit to screen is the board's Z, and shows its state however it was switched.
    QTest::mouseClick(button("FitBoard"), Qt::LeftButton);
    // The setting is switched on by the button and off by the board's key, so the button's checked
    // state has to come from the board and not from its own clicks.
    QVERIFY(m_game->board.roomLayout());
    QVERIFY(button("FitBoard")->isChecked());
    QTest::keyClick(&m_game->board, Qt::Key_Z);
    QVERIFY(!m_game->board.roomLayout());
    QVERIFY(!button("FitBoard")->isChecked());
}

// Writes the round's state into one line, so that two moments compare with a single QCOMPARE and a
// failure shows what moved. What is left out here, such as which cover is up, has to be checked
// separately.
QString tst_PresenterView::underneath() const
{
    const Round &round = m_game->round;
    QStringList seen;
    seen << QStringLiteral("open %1 at %2, answer %3").arg(round.isOpen()).arg(m_game->state.QIndex).arg(round.answerShown());
    seen << QStringLiteral("picker %1, lit %2,%3").arg(round.pickerRunning()).arg(round.litTile().column).arg(round.litTile().row);
    QStringList used;
    // Starts at row 1, as headings are not tiles that can be used.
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
    // Uses one tile up first, so the count to read later is 27 and differs from that of a fresh
    // board.
    clickMini(5, 4);
    QTest::keyClick(&m_game->question, Qt::Key_Escape);
    QVERIFY(m_game->waitForHandovers());
    m_view->hide();
    // Texts a hidden view must leave as they are: a rewrite shows at once.
    const char *const names[] = {"CardTitle", "CardQuestion", "NextForward", "RoomSees", "TilesLeft"};
    // The view writes these labels when it updates, so "stale" survives only if no update ran
    // while it was hidden.
    for (const char *name : names)
        m_view->findChild<QLabel *>(QLatin1String(name))->setText(QStringLiteral("stale"));

    m_game->random.scriptTiles({{4, 3}, {2, 1}, {6, 2}, {1, 3}});
    press(&m_game->board, Qt::Key_PageDown);
    // The start lights 4, 3, the first flash moves on to 2, 1 and the second to 6, 2. The last
    // scripted tile, 1, 3, is left for the check after the view is shown.
    for (int flash = 0; flash < 2; ++flash)
        m_game->clock.advance(JustOverFlash);
    QCOMPARE(m_game->round.litTile(), (TilePlace{6, 2}));
    for (const char *name : names)
        QVERIFY2(label(name) == QLatin1String("stale"), name);

    // Shown, it reads the round at once, and follows the flashes again.
    m_view->show();
    // No clock step lies between showing and reading, so the texts have to be made on showing and
    // not at the next flash.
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
    // Two covers over four situations give eight rows, tagged like "black over a question".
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
    // Brings the standings that F puts up. It has to stay alive through the test, as its window is
    // asked for below.
    ScoreKeeper keeper(m_game->round, m_game->board, m_game->question);
    // A used tile to give back, then the situation.
    clickMini(5, 4);
    QTest::keyClick(&m_game->question, Qt::Key_Escape);
    m_game->random.scriptTiles({{4, 3}});
    if (situation == QLatin1String("lit")) {
        // The first press starts the picker and the second asks it to stop, so the scripted tile
        // 4, 3 is left lit after 0.4 s.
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
    // The cover is called up on the window the room is looking at: the question window when one is
    // open, the board otherwise.
    QWidget &room = m_game->round.isOpen() ? static_cast<QWidget &>(m_game->question)
                                           : static_cast<QWidget &>(m_game->board);
    QVERIFY(room.isVisible());
    QTest::keyClick(&room, standings ? Qt::Key_F : Qt::Key_B);
    QCOMPARE(m_game->round.roomView(), standings ? RoomView::Standings : RoomView::Black);
    QVERIFY(label("RoomSees").contains(standings ? QLatin1String("standings") : QLatin1String("BLANK")));
    QCOMPARE(label("NextForward"), standings ? QStringLiteral("Forward takes the standings down")
                                             : QStringLiteral("Forward does nothing while the room is black"));
    // Taken with the cover already up, so it holds the state that must not change while the cover
    // stays.
    const QString before = underneath();

    // Clicks where the tiles and the question window's controls are, as the
    // window system delivers them, and on the miniature, which nothing covers.
    QList<QWidget *> targets;
    if (&room == &m_game->board) {
        // An unused tile, the tile lit in the "lit" rows, the heading that starts the picker, and
        // the used tile, which a right click would give back.
        for (const TilePlace tile : {TilePlace{3, 2}, TilePlace{4, 3}, TilePlace{1, 0}, TilePlace{5, 4}})
            targets << m_game->board.tile(tile.column, tile.row);
    } else {
        targets << m_game->question.findChild<ClickableField *>(QStringLiteral("Text3"))
                << m_game->question.findChild<ClickableField *>(QStringLiteral("Text4"));
    }
    for (QWidget *target : std::as_const(targets)) {
        // Sent to the window and not to the target: a click on the widget would reach it directly,
        // past the cover, while through the window it goes to whatever lies on top at that point.
        for (const Qt::MouseButton mouse : {Qt::LeftButton, Qt::RightButton})
            QTest::mouseClick(room.windowHandle(), mouse, {}, target->mapTo(&room, target->rect().center()));
    }
    for (const TilePlace tile : {TilePlace{3, 2}, TilePlace{4, 3}, TilePlace{1, 0}, TilePlace{7, 0}})
        clickMini(tile.column, tile.row);
    // Tile 5, 4 was used at the start, so a right click getting through would show up as a change
    // in the list of used tiles.
    clickMini(5, 4, Qt::RightButton);
    QTest::mouseClick(button("ShowAnswer"), Qt::LeftButton);
    QTest::mouseClick(button("Picker"), Qt::LeftButton);
    // The keys beside the scoring keys, and Back, on every window.
    for (QWidget *window : {&room, static_cast<QWidget *>(m_view.get())}) {
        for (const Qt::Key key : {Qt::Key_9, Qt::Key_0, Qt::Key_Minus, Qt::Key_Equal, Qt::Key_PageUp, Qt::Key_Left})
            press(window, key);
    }
    // A picker that started or a step that was put off would act within this second, so the
    // comparison catches late effects too.
    m_game->clock.advanceSeconds(1.0);
    QVERIFY(m_game->waitForHandovers());
    QCOMPARE(underneath(), before);
    QCOMPARE(m_game->round.roomView(), standings ? RoomView::Standings : RoomView::Black);

    if (standings) {
        // Forward takes the standings down, and only that.
        QVERIFY(keeper.standings().isVisible());
        // Forward is used up by taking the standings down. Did it also act on the round, the
        // picker would start or the question move on, and the line would differ.
        press(m_view.get(), Qt::Key_PageDown);
        QVERIFY(!keeper.standings().isVisible());
        QCOMPARE(underneath(), before);
        QVERIFY(!label("RoomSees").contains(QLatin1String("standings")));
    } else {
        // None of these keys may lift the black or reach the round, on either window. Only B takes
        // it off, and that too leaves the round as it was.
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

void tst_PresenterView::mediaOfTheOpenAndTheLitTileAreNamed()
{
    QTemporaryDir dir;
    QVERIFY2(dir.isValid(), qPrintable(dir.errorString()));
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("pictures")));
    const auto write = [&dir](const QString &name, const QByteArray &bytes) {
        QFile file(dir.filePath(name));
        QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(file.errorString()));
        file.write(bytes);
    };
    write(QStringLiteral("pictures/paris.png"), pictureBytes(QSize(400, 300), Qt::red));
    write(QStringLiteral("tune.wav"), wavBytes(500));
    write(QStringLiteral("broken.png"), truncatedPng());
    QuestionSet &items = m_game->state.QAData;
    // "city 1.jpg" is never written, so it is the one problem to report here. The tags must vanish
    // from the card's texts, together with the line break before them.
    items[questionSlot(3, 2)] = QStringLiteral("Which city is this?\r\n<IMG pictures/city 1.jpg><SOUND tune.wav>");
    items[answerSlot(3, 2)] = QStringLiteral("Paris<IMG pictures/paris.png>");
    // Three media that fail in three ways: a path that leaves the set's folder, a file that does
    // not exist and a picture that is cut short.
    items[questionSlot(4, 3)] = QStringLiteral("<IMG ../secret.png><SOUND gone.ogg>What is it?");
    items[answerSlot(4, 3)] = QStringLiteral("<IMG broken.png>");
    // The folder is set before the grid is set up again, because the names in the tags are looked
    // up relative to it.
    m_game->state.setFolder = dir.path();
    m_view->setPictures(&m_game->question.pictures());
    m_game->board.SetupGrid();
    // Pictures are read in the background, so the card's small picture and the decoding problem
    // can be relied on only when loading is over.
    WAIT_VERIFY2(!m_game->question.pictures().isLoading(), "the pictures are still being read");

    clickMini(3, 2);
    QVERIFY(m_game->waitForHandovers());
    QCOMPARE(label("CardQuestion"), QStringLiteral("Which city is this?"));
    QCOMPARE(label("CardAnswer"), QStringLiteral("Answer: Paris"));
    QCOMPARE(label("MediaProblems"), QStringLiteral("pictures/city 1.jpg: no such file in the set's folder"));
    // The answer's picture, small, before the room sees it.
    const QLabel *pictures = m_view->findChild<QLabel *>(QStringLiteral("CardPictures"));
    QVERIFY(pictures->isVisible());
    const QPixmap small = pictures->pixmap();
    QVERIFY2(small.width() <= SmallPictureSide && small.height() <= SmallPictureSide && !small.isNull(),
             qPrintable(QStringLiteral("%1 x %2").arg(small.width()).arg(small.height())));
    // The pixel in the middle shows that it is the red picture, scaled down, and not an empty
    // pixmap of the right size. The names are compared, as two QColors may differ in how they
    // store the same colour.
    QCOMPARE(small.toImage().pixelColor(small.width() / 2, small.height() / 2).name(), QColor(Qt::red).name());

    // The round's sound: the view's buttons act on it and play nothing themselves.
    QVERIFY(label("SoundPosition").contains(QLatin1String("tune.wav")));
    // Opening the question has started its sound already, so the button offers to pause.
    QCOMPARE(button("PlaySound")->text(), QStringLiteral("Pause Sound (P)"));
    QTest::mouseClick(button("PlaySound"), Qt::LeftButton);
    QCOMPARE(m_game->round.sound().state, RoundSound::State::Paused);
    QCOMPARE(button("PlaySound")->text(), QStringLiteral("Play Sound (P)"));
    // The start counter tells a restart from a mere resume: both end in Playing, but only a
    // restart raises the number by one.
    const int start = m_game->round.sound().start;
    QTest::mouseClick(button("RestartSound"), Qt::LeftButton);
    QCOMPARE(m_game->round.sound().state, RoundSound::State::Playing);
    QCOMPARE(m_game->round.sound().start, start + 1);
    // 12500 ms of 30000 reads as 0:12 / 0:30, the half second being dropped.
    m_game->round.reportSoundPosition(12500, 30000);
    QVERIFY2(label("SoundPosition").contains(QLatin1String("0:12 / 0:30")), qPrintable(label("SoundPosition")));

    // The lit tile's problems too, to mend before it opens.
    QTest::keyClick(&m_game->question, Qt::Key_Escape);
    QVERIFY(!button("PlaySound")->isEnabled());
    m_game->random.scriptTiles({{4, 3}});
    // Started and stopped at once, the picker comes to rest on the scripted tile when its flash
    // has run out.
    m_game->round.startPicker();
    m_game->round.stopPicker();
    m_game->clock.advanceSeconds(0.4);
    QCOMPARE(m_game->round.litTile(), (TilePlace{4, 3}));
    const QStringList problems = label("MediaProblems").split(u'\n');
    // One line for each problem, the question's tags first in the order they stand in the text,
    // then the answer's.
    QCOMPARE(problems.size(), 3);
    QVERIFY2(problems.at(0).startsWith(QLatin1String("Lit tile: ../secret.png: outside the set's folder")), qPrintable(problems.at(0)));
    QCOMPARE(problems.at(1), QStringLiteral("Lit tile: gone.ogg: no such file in the set's folder"));
    QVERIFY2(problems.at(2).startsWith(QLatin1String("Lit tile: broken.png: cannot be decoded")), qPrintable(problems.at(2)));
}

void tst_PresenterView::calmPickerBoxMovesOnlyTheFrame()
{
    auto *calm = m_view->findChild<QCheckBox *>(QStringLiteral("CalmPicker"));
    QVERIFY(calm);
    QVERIFY(!calm->isChecked());
    QTest::mouseClick(calm, Qt::LeftButton);
    QVERIFY(m_game->round.calmPicker());

    // Headings are included, since a flash on one of them would break the calm just as much.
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
    // The first tile is framed at the start and the next after each step. The colours are compared
    // at every stop, so a tile that flashed in between the frames' moves would be caught.
    for (const TilePlace expected : {TilePlace{2, 2}, TilePlace{6, 3}, TilePlace{4, 1}}) {
        QCOMPARE(framed(), QList<TilePlace>{expected});
        QCOMPARE(colors(), before);
        m_game->clock.advance(Picker::CalmStepNs + 1);
    }
    QTest::mouseClick(button("Picker"), Qt::LeftButton);
    m_game->clock.advance(Picker::CalmStepNs + 1);
    QVERIFY(!m_game->round.pickerRunning());
    // The loop has already stepped past the three scripted tiles, so which tile ends up framed is
    // not fixed. Only that exactly one is.
    QCOMPARE(framed().size(), 1);
    QCOMPARE(colors(), before);

    // The round's setting, whoever switched it.
    m_game->round.setCalmPicker(false);
    QVERIFY(!calm->isChecked());
}

QTEST_MAIN(tst_PresenterView)
#include "tst_presenterview.moc"
