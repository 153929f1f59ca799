/*
 * Tests the game board from the outside: where its tiles lie, what they show, and how clicks and
 * keys start the picker, stop it, open a tile or give a used one back. A test edits a list of
 * sample items, hands it to build(), acts on the board and then compares the tiles with the round
 * and the game state. Picker runs are repeatable because the tiles to draw are scripted and the
 * clock is moved by hand. A script therefore has to be in place before the draw it is meant for,
 * and a stopped run ends only once the clock has passed the current flash.
 */
#include "board/gamegrid.h"
#include "round/picker.h"
#include "board/tile.h"
#include "round/tilecolors.h"
#include "common/fixtures.h"
#include "common/testgame.h"
#include "common/wait.h"
#include "data/gamestate.h"
#include "look/caption.h"
#include "look/colornames.h"
#include "look/colorvalue.h"
#include "question/qagrid.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <memory>
#include <tuple>

namespace {

// One nanosecond past a flash, so a single step of the test clock by this much carries the picker
// over the end of the flash it is in.
constexpr qint64 JustOverFlash = Picker::FlashNs + 1;

// Where the board stands when a key comes.
enum class BoardSetup {
    Idle,
    Running,           // (2, 2) lit by the running picker
    Lit,               // a stopped run left (2, 2) lit
    IdleAfterQuestion, // the lit tile was opened and the board is back
};

// The effect expected of one key press; remoteKeysPlayTheBoard() checks a different set of facts
// for each value.
enum class BoardOutcome { Nothing, Started, Stopped, Opened };

// How a tile came to be used before the right-click.
enum class Opening {
    Once,
    Twice,
    WhileLit,          // clicked while the picker lit it
    AfterAnotherBuild, // a second file was loaded before the opening
};

// Whether the used tile is given back before the picker starts or while it is already lighting
// tiles.
enum class UndoTiming { BeforeARun, DuringARun };

// What follows a stop that left a tile lit.
enum class AfterStop { Nothing, LitTileOpened, BoardBuilt, NextRun };

// What the window manager does to the board, as the user asks it to.
enum class Displacement { Restored, RestoredAndMoved };

} // namespace

// Lets the enums travel through the test data tables and QFETCH. The macro specialises a Qt
// template, so it has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(BoardSetup)
Q_DECLARE_METATYPE(BoardOutcome)
Q_DECLARE_METATYPE(Opening)
Q_DECLARE_METATYPE(UndoTiming)
Q_DECLARE_METATYPE(AfterStop)
Q_DECLARE_METATYPE(Displacement)

class tst_GameGrid : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init() before and cleanup() after each test function, once for every data row,
    // so each row gets a TestGame of its own.
    void init();
    void cleanup();

    void tilesStartBlankInTheirFonts();
    void width1024PutsTheTilesAtTheirPixelPlaces();
    void headingTakesRow4CategoryAndRow1Color();
    void questionTilesTakeTheirLabelsAndColors();
    // Qt Test runs a slot whose name ends in _data first, to fill the table of rows for the slot
    // of the same name without the ending.
    void tilesAreNamedAndDescribedForAssistiveTechnology_data();
    void tilesAreNamedAndDescribedForAssistiveTechnology();
    void tilesAreDrawnFlatInTheirColor_data();
    void tilesAreDrawnFlatInTheirColor();
    void labelWithALineBreakIsDrawnOnTwoLines();
    void fontsAndNewGameButtonFollowTheMetrics();
    void roomLayoutFillsTheWindow_data();
    void roomLayoutFillsTheWindow();
    void widthThatFitsKeepsItsLayout();
    void rebuildReplacesEveryCaptionAndColor();
    void headingTilesStartAndStopThePicker();
    void middleHeadingTilesDoNothing();
    void litTileAloneIsFramed_data();
    void litTileAloneIsFramed();
    void remoteKeysPlayTheBoard_data();
    void remoteKeysPlayTheBoard();
    void heldKeyActsOnce();
    void fullScreenLastsForTheRun();
    void boardKeepsItsPlace_data();
    void boardKeepsItsPlace();
    void rightClickGivesAUsedTileItsColorBack_data();
    void rightClickGivesAUsedTileItsColorBack();
    void rightClickElsewhereChangesNothing_data();
    void rightClickElsewhereChangesNothing();
    void undoneTileIsDrawnAgain_data();
    void undoneTileIsDrawnAgain();

private:
    void build(const QStringList &items);
    void setUp(BoardSetup setup);
    // Through the board's window, as the window system delivers them.
    void pressKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // What is wrong with the board as the room layout places it; nothing
    // when it fills its window.
    QString boardFillsTheWindow();
    // False when the window was not exposed in time and no click was sent; a caller that ignored
    // this could pass without having tested anything.
    [[nodiscard]] bool rightClick(int column, int row);
    QList<quint32> tileValues() const;
    QList<TilePlace> framedTiles() const;
    // Row 0 is the heading and rows 1 to RowCount are the questions; columns count from 1.
    Tile *tile(int column, int row) const { return m_game->board.tile(column, row); }

    std::unique_ptr<TestGame> m_game;
};

void tst_GameGrid::init()
{
    m_game = std::make_unique<TestGame>();
}

void tst_GameGrid::cleanup()
{
    // Destroys the game's windows now, so none is still open when the next test makes its own.
    m_game.reset();
}

// Takes the board from a list of items to visible tiles. The question set has to be filled before
// SetupGrid(), which gives the tiles their captions, colours and places from it. It may be called
// again in the same test, and the second set then replaces the first.
void tst_GameGrid::build(const QStringList &items)
{
    fillQuestionSet(m_game->state.QAData, items);
    m_game->board.show();
    m_game->board.SetupGrid();
}

// Runs without build(): the tiles exist, named and with their starting fonts, before any question
// set is loaded.
void tst_GameGrid::tilesStartBlankInTheirFonts()
{
    for (int column = 1; column <= ColumnCount; ++column) {
        for (int row = 0; row <= RowCount; ++row) {
            const Tile *t = tile(column, row);
            // Tile (2, 3) is Command2_3 and the heading of column 2 is Command2_0.
            QCOMPARE(t->objectName(), QStringLiteral("Command%1_%2").arg(column).arg(row));
            QCOMPARE(t->text(), QStringLiteral("  "));
            QCOMPARE(t->font().family(), QStringLiteral("Arial"));
            // Compared as a real number, because pointSize() would lose the fraction of 15.75.
            QCOMPARE(t->font().pointSizeF(), row == 0 ? 15.75 : 24.0);
            QCOMPARE(t->font().weight(), QFont::Normal);
        }
    }
    QVERIFY(m_game->board.findChild<QPushButton *>(QStringLiteral("Command8")));
}

void tst_GameGrid::width1024PutsTheTilesAtTheirPixelPlaces()
{
    build(sampleItems(QStringLiteral("1024")));
    // Column 1 ends at 32 + 119 = 151, so column 2 at 155 leaves a gap of 4 pixels; row 0 ends at
    // 62 + 116 = 178, so row 1 at 181 leaves 3.
    QCOMPARE(tile(1, 0)->geometry(), QRect(32, 62, 119, 116));
    QCOMPARE(tile(2, 0)->geometry().left(), 155); // 156 units
    QCOMPARE(tile(1, 1)->geometry().top(), 181);  // 188 units
    const QRect last = tile(7, 4)->geometry();
    // The corner is added up from position and size because QRect's right() and bottom() name the
    // last pixel inside, one less: 888 and 655 here.
    QCOMPARE(QPoint(last.x() + last.width(), last.y() + last.height()), QPoint(889, 656));
}

// A heading draws on two different rows, its caption from row 4 and its colour from row 1. The
// other two slots get values of their own, so a heading read from the wrong row would show "not
// the heading" or Blue.
void tst_GameGrid::headingTakesRow4CategoryAndRow1Color()
{
    QStringList items = sampleItems();
    items[categorySlot(2, 4)] = QStringLiteral("Rivers");
    items[categorySlot(2, 1)] = QStringLiteral("not the heading");
    items[colorSlot(2, 1)] = QStringLiteral("Red");
    items[colorSlot(2, 4)] = QStringLiteral("Blue");
    build(items);

    QCOMPARE(tile(2, 0)->text(), QStringLiteral("Rivers"));
    // The colour is held in two places, the round's own table and the tile on screen, and both
    // must agree.
    QCOMPARE(m_game->round.tileColors().color(2, 0), Color2Num(QStringLiteral("Red")));
    QCOMPARE(tile(2, 0)->colorValue(), Color2Num(QStringLiteral("Red")));
    // The row 4 colour is not lost to the heading rule: it still belongs to the question tile in
    // that row.
    QCOMPARE(tile(2, 4)->colorValue(), Color2Num(QStringLiteral("Blue")));
}

void tst_GameGrid::questionTilesTakeTheirLabelsAndColors()
{
    QStringList items = sampleItems();
    items[colorSlot(5, 3)] = QStringLiteral("Orange");
    items[colorSlot(6, 2)] = QStringLiteral("Grren");
    build(items);

    for (int column = 1; column <= ColumnCount; ++column) {
        for (int row = 1; row <= RowCount; ++row)
            QCOMPARE(tile(column, row)->text(), QStringLiteral("label%1.%2").arg(column).arg(row));
    }
    QCOMPARE(tile(5, 3)->colorValue(), Color2Num(QStringLiteral("Orange")));
    // A misspelt colour shows the tile as used.
    QCOMPARE(tile(6, 2)->colorValue(), UsedColor);
}

// What a screen reader reads: tile (2, 2) and its neighbours, through the
// board's accessible interfaces, after each step of a round.
void tst_GameGrid::tilesAreNamedAndDescribedForAssistiveTechnology_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("description"); // of tile (2, 2)

    QTest::newRow("built: nothing used") << "built" << "";
    QTest::newRow("lit by a stopped picker") << "lit" << "lit";
    QTest::newRow("opened: used") << "opened" << "used";
    QTest::newRow("given back: unused again") << "given back" << "";
}

void tst_GameGrid::tilesAreNamedAndDescribedForAssistiveTechnology()
{
    QFETCH(QString, step);
    QFETCH(QString, description);

    build(sampleItems());
    if (step == QLatin1String("lit")) {
        // The script comes first because starting the run already draws a tile. After stopPicker()
        // the clock must pass the flash before the run is over and (2, 2) stays lit.
        m_game->random.scriptTiles({{2, 2}});
        m_game->round.startPicker();
        m_game->round.stopPicker();
        m_game->clock.advance(JustOverFlash);
        QCOMPARE(m_game->round.litTile(), (TilePlace{2, 2}));
    } else if (step != QLatin1String("built")) {
        // Opens and closes the tile by calling the round directly instead of clicking, which
        // leaves it used; giving it back is a further step on the same path.
        m_game->round.activate(2, 2);
        m_game->round.close();
        if (step == QLatin1String("given back"))
            m_game->round.giveBack(2, 2);
    }

    const auto read = [](QWidget *widget, QAccessible::Text text) {
        // A widget without an accessible interface yields a readable text, so the comparison fails
        // with a message instead of the test crashing on a null pointer.
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
        return iface ? iface->text(text) : QStringLiteral("(no interface)");
    };
    QCOMPARE(read(tile(2, 2), QAccessible::Name), QStringLiteral("cat2, label2.2, column 2, row 2"));
    QCOMPARE(read(tile(2, 2), QAccessible::Description), description);
    // The neighbour below must stay undescribed at every step, which shows that the state is told
    // of the right tile only.
    QCOMPARE(read(tile(2, 3), QAccessible::Description), QString());
    QCOMPARE(read(tile(3, 0), QAccessible::Name), QStringLiteral("cat3, column 3, heading"));
    QCOMPARE(read(tile(1, 0), QAccessible::Description), QStringLiteral("starts the picker"));
    QCOMPARE(read(tile(7, 0), QAccessible::Description), QStringLiteral("stops the picker"));
    // The interface cannot be null here, since the name comparison above would have failed and
    // left the test.
    QCOMPARE(QAccessible::queryAccessibleInterface(tile(2, 2))->role(), QAccessible::Button);

    auto *newGame = m_game->board.findChild<QPushButton *>(QStringLiteral("Command8"));
    // A test of the bit, not of equality: strong and wheel focus include tab focus and are
    // accepted too.
    QVERIFY2(newGame->focusPolicy() & Qt::TabFocus, "New Game is reached by Tab");
}

// The names are the game's own and need not match colours of the same name elsewhere: Maroon is an
// even mix of red and blue here, and Orange a pale (255, 192, 128).
void tst_GameGrid::tilesAreDrawnFlatInTheirColor_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QColor>("expected");

    QTest::newRow("Green") << "Green" << QColor(0, 128, 0);
    QTest::newRow("Yellow") << "Yellow" << QColor(255, 255, 0);
    QTest::newRow("Purple") << "Purple" << QColor(192, 0, 192);
    QTest::newRow("Blue") << "Blue" << QColor(0, 0, 255);
    QTest::newRow("Orange") << "Orange" << QColor(255, 192, 128);
    QTest::newRow("Red") << "Red" << QColor(255, 0, 0);
    QTest::newRow("Maroon") << "Maroon" << QColor(128, 0, 128);
    QTest::newRow("DkRed") << "DkRed" << QColor(128, 64, 0);
    QTest::newRow("White") << "White" << QColor(Qt::white);
    QTest::newRow("Gray") << "Gray" << QColor(0xa0, 0xa0, 0xa0);
}

void tst_GameGrid::tilesAreDrawnFlatInTheirColor()
{
    QFETCH(QString, name);
    QFETCH(QColor, expected);

    build(sampleItems(QStringLiteral("1024"), name));
    // Checks the conversion by itself first, so a wrong table entry is told apart from a tile that
    // is drawn wrongly.
    QCOMPARE(colorFromValue(Color2Num(name)), expected);
    // A heading, a tile in the middle and the last tile stand for the whole board.
    for (const auto &[column, row] : {std::pair{1, 0}, std::pair{4, 2}, std::pair{7, 4}}) {
        const QImage image = tile(column, row)->grab().toImage();
        // Corners and edges too: no bevel, gradient or frame.
        for (const QPoint p : {QPoint(0, 0), QPoint(image.width() - 1, image.height() - 1), QPoint(image.width() / 2, 1)})
            QCOMPARE(image.pixelColor(p), expected);
    }
}

void tst_GameGrid::labelWithALineBreakIsDrawnOnTwoLines()
{
    QStringList items = sampleItems();
    // Both characters of the break must survive in the tile's text; only the drawing turns them
    // into a new line.
    items[labelSlot(4, 1)] = QStringLiteral("400\r\nx2");
    build(items);
    QCOMPARE(tile(4, 1)->text(), QStringLiteral("400\r\nx2"));

    // Drawn on two lines: dark text pixels in two bands, one above the other.
    const QImage image = tile(4, 1)->grab().toImage();
    // The corner pixel can stand for the background because tiles are filled flat, as
    // tilesAreDrawnFlatInTheirColor() checks.
    const QColor background = image.pixelColor(0, 0);
    QList<int> inkRows;
    // Lists each pixel row that holds anything other than background. The break enters a row once
    // however many pixels differ, so the list rises strictly from top to bottom.
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) != background) {
                inkRows << y;
                break;
            }
        }
    }
    // Needed because the count below starts at one band and would report one even for a blank
    // tile.
    QVERIFY(!inkRows.isEmpty());
    int bands = 1;
    // A jump of more than one row starts a new band: rows 10, 11, 12, 20, 21 give two, since 20 is
    // greater than 12 + 1.
    for (qsizetype i = 1; i < inkRows.size(); ++i)
        bands += inkRows.at(i) > inkRows.at(i - 1) + 1 ? 1 : 0;
    QCOMPARE(bands, 2);
}

void tst_GameGrid::fontsAndNewGameButtonFollowTheMetrics()
{
    // Sizes grow in proportion to the width. 1152 / 1024 is 1.125, so the 119 x 116 pixels of a
    // tile at 1024 become 134 x 131, and the left margin goes from 32 to 36.
    build(sampleItems(QStringLiteral("1152")));
    QCOMPARE(tile(3, 0)->font().pointSize(), 18);
    QCOMPARE(tile(3, 1)->font().pointSize(), 40);
    QCOMPARE(tile(3, 1)->font().family(), QStringLiteral("Arial"));
    auto *newGame = m_game->board.findChild<QPushButton *>(QStringLiteral("Command8"));
    QCOMPARE(newGame->geometry(), QRect(36, 10, 81, 25));
    QCOMPARE(tile(1, 0)->geometry().size(), QSize(134, 131));
    QVERIFY(m_game->board.windowState() & Qt::WindowMaximized);
}

QString tst_GameGrid::boardFillsTheWindow()
{
    // The tiles' block wholly inside, in the middle, as large as the
    // margins around it allow; New Game over column 1, above row 0.
    const QSize window = m_game->board.size();
    const QRect first = tile(1, 0)->geometry();
    const QRect last = tile(ColumnCount, RowCount)->geometry();
    const QRect block(first.topLeft(), last.bottomRight());
    const int left = block.left();
    // right() is the last pixel inside the block, hence the - 1: in a window 1024 wide, a block
    // whose last pixel is 1023 leaves a margin of 0.
    const int right = window.width() - 1 - block.right();
    const int top = block.top();
    const int bottom = window.height() - 1 - block.bottom();
    const QRect newGame = m_game->board.findChild<QPushButton *>(QStringLiteral("Command8"))->geometry();
    // Made up before the checks so that each failure below can report the whole geometry along
    // with its reason.
    const QString where = QStringLiteral("board %1, %2 to %3, %4 in %5 x %6")
                              .arg(block.left())
                              .arg(block.top())
                              .arg(block.right())
                              .arg(block.bottom())
                              .arg(window.width())
                              .arg(window.height());
    if (left < 0 || top < 0 || right < 0 || bottom < 0)
        return where + QStringLiteral(": off the window");
    // Two pixels of difference are allowed for rounding: margins of 30 and 32 pass, 30 and 33 do
    // not.
    if (qAbs(left - right) > 2 || qAbs(top - bottom) > 2)
        return where + QStringLiteral(": not in the middle");
    // Either the height or the width is used up to the margins.
    const int margin = boardUnitsToPixels(QPoint(m_game->board.metrics().TopMargin, 0)).x();
    // Fails only when there is room to spare both ways, as the tighter direction alone limits the
    // size. For a first tile of 119 x 116 pixels the slack is 5 at the top and 59 at the left.
    if (top > margin + first.height() / 20 && left > margin + first.width() / 2)
        return where + QStringLiteral(": smaller than the window allows");
    if (newGame.left() != block.left() || newGame.bottom() >= block.top() || newGame.top() < 0)
        return where + QStringLiteral(": New Game at %1, %2").arg(newGame.left()).arg(newGame.top());
    return {};
}

// In the first three rows the width cannot be used as written and the board fills the window
// unasked. In the last the width fits, and filling has to be switched on with Z.
void tst_GameGrid::roomLayoutFillsTheWindow_data()
{
    QTest::addColumn<QString>("width");
    QTest::addColumn<bool>("pressZ");

    QTest::newRow("auto") << "auto" << false;
    QTest::newRow("not a number") << "wide" << false;
    // Relies on a screen too small for a board of width 1600. The test also needs the filled board
    // to come out wider than 1024, so a very small screen would not do either.
    QTest::newRow("too large for the screen") << "1600" << false;
    QTest::newRow("1024, Z pressed") << "1024" << true;
}

// One continuous walk through a filled board: maximised, question window, back, full screen,
// maximised again, then Z twice. Each step starts from the state the one before it left, so the
// steps cannot be reordered freely.
void tst_GameGrid::roomLayoutFillsTheWindow()
{
    QFETCH(QString, width);
    QFETCH(bool, pressZ);

    build(sampleItems(width));
    if (pressZ) {
        // Shows that the width was in use as written, so the filling seen afterwards is the work
        // of the key.
        QCOMPARE(int(m_game->board.metrics().W), 1024);
        pressKey(Qt::Key_Z);
    }
    QVERIFY(m_game->board.placement().fillsWindow);
    // Fitted to the window once the window system has maximised it.
    WAIT_VERIFY2(m_game->board.size().width() > m_game->board.screen()->availableGeometry().width() / 2, "the board is not maximised");
    WAIT_OK([this] { return boardFillsTheWindow(); });
    // Kept for two later uses: as the scale of the question window, and as the width the board
    // must come back to after full screen.
    const qint16 maximised = m_game->board.metrics().W;
    // Makes the scale s larger than 1; at exactly 1 the checks on scaled sizes would also accept
    // unscaled ones.
    QVERIFY(maximised > 1024);

    // The question window is scaled as the board is, from its own size.
    QTest::mouseClick(tile(2, 1), Qt::LeftButton);
    WAIT_VERIFY2(m_game->question.isVisible(), "the question window is not shown");
    const QuestionLayout &layout = m_game->question.controlsLayout();
    // With a fitted width of 1280, s is 1.25: the toggle is expected at about 361 x 56 pixels and
    // the control font at 30.
    const double s = maximised / 1024.0;
    // Edges rounded to pixels: a pixel either way.
    QVERIFY(qAbs(layout.toggle.width() - 289 * s) <= 1 && qAbs(layout.toggle.height() - 45 * s) <= 1);
    QCOMPARE(layout.controlFont, 24 * s);
    // Captions shrink no lower than the floor scaled as the board is.
    for (const auto &[column, row] : {std::pair{1, 0}, std::pair{7, 4}})
        QCOMPARE(tile(column, row)->captionFloor(), CaptionReadableFloor * s);
    const QRect window = m_game->question.rect();
    QVERIFY(window.contains(layout.toggle) && window.contains(layout.next) && window.contains(layout.heading));
    QVERIFY(qAbs(layout.heading.center().x() - window.center().x()) < window.width() / 20);
    QCOMPARE(layout.area.width(), m_game->question.width() - 4 * m_game->board.metrics().LeftMargin);
    // Leaves the question and brings the board back, which must be visible before it is sent keys
    // again.
    m_game->question.nextQuestion();
    WAIT_VERIFY2(m_game->board.isVisible(), "the board is not shown");

    // Full screen gives it the frame's room too.
    pressKey(Qt::Key_F11);
    WAIT_COMPARE(m_game->board.size(), m_game->board.screen()->geometry().size());
    WAIT_OK([this] { return boardFillsTheWindow(); });
    pressKey(Qt::Key_F11);
    // Leaving full screen must fit the board to the maximised window anew and arrive at the same
    // width as before.
    WAIT_COMPARE(m_game->board.metrics().W, maximised);

    // Z again: a width that fits stands as written; one that does not, fills.
    pressKey(Qt::Key_Z);
    // In the 1024 row the first Z switched filling on, so this one switches it off and false is
    // expected. In the other rows the width does not fit and the board goes on filling.
    QCOMPARE(m_game->board.placement().fillsWindow, !pressZ);
    if (pressZ) {
        QCOMPARE(tile(1, 0)->geometry(), QRect(32, 62, 119, 116));
        QCOMPARE(tile(1, 0)->captionFloor(), CaptionReadableFloor);
    }
    // With the third press, or the second in the rows that began without one, all rows end on a
    // filled board.
    pressKey(Qt::Key_Z);
    QVERIFY(m_game->board.placement().fillsWindow);
}

void tst_GameGrid::widthThatFitsKeepsItsLayout()
{
    // Whatever the window: the width as written, at its margins.
    build(sampleItems(QStringLiteral("1024")));
    QVERIFY(!m_game->board.placement().fillsWindow);
    WAIT_VERIFY2(m_game->board.size().width() > m_game->board.screen()->availableGeometry().width() / 2, "the board is not maximised");
    // A board that fills its window would be fitted again to the smaller size; this one must keep
    // width 1024 and the same tile places.
    m_game->board.resize(m_game->board.size() - QSize(100, 100));
    QCOMPARE(int(m_game->board.metrics().W), 1024);
    QCOMPARE(tile(1, 0)->geometry(), QRect(32, 62, 119, 116));
}

void tst_GameGrid::rebuildReplacesEveryCaptionAndColor()
{
    build(sampleItems(QStringLiteral("1024"), QStringLiteral("Green")));
    // Uses up one tile beforehand, so the rebuild also has to clear a used colour and not just
    // replace loaded ones.
    QTest::mouseClick(tile(3, 2), Qt::LeftButton);
    QCOMPARE(tile(3, 2)->colorValue(), UsedColor);
    m_game->question.nextQuestion();

    QStringList other = sampleItems(QStringLiteral("800"), QStringLiteral("Blue"));
    for (QString &item : other)
        item.replace(QLatin1String("label"), QLatin1String("new"));
    // Done after the replacement above, so that heading texts cannot be mistaken for question
    // labels: column 3 gets "heading3", while its tiles read "new3.1" and so on.
    for (int column = 1; column <= ColumnCount; ++column)
        other[headingCaptionSlot(column)] = QStringLiteral("heading%1").arg(column);
    build(other);

    for (int column = 1; column <= ColumnCount; ++column) {
        QCOMPARE(tile(column, 0)->text(), QStringLiteral("heading%1").arg(column));
        // Starts at row 0, so the headings must have turned from Green to Blue too, and tile (3,
        // 2) from used to Blue.
        for (int row = 0; row <= RowCount; ++row)
            QCOMPARE(tile(column, row)->colorValue(), Color2Num(QStringLiteral("Blue")));
        for (int row = 1; row <= RowCount; ++row)
            QCOMPARE(tile(column, row)->text(), QStringLiteral("new%1.%2").arg(column).arg(row));
    }
    // The new width sets new places too: 800 / 1024 is 0.78125, which takes 32, 62, 119 and 116 to
    // 25, 48, 93 and 91.
    QCOMPARE(tile(1, 0)->geometry(), QRect(25, 48, 93, 91));
}

void tst_GameGrid::headingTilesStartAndStopThePicker()
{
    build(sampleItems());
    m_game->random.scriptTiles({{2, 2}});
    QTest::mouseClick(tile(1, 0), Qt::LeftButton);
    QVERIFY(m_game->state.PickerOn);
    QVERIFY(m_game->round.picker().isRunning());
    // The first tile lights as soon as the run starts, before the clock has moved.
    QCOMPARE(tile(2, 2)->colorValue(), LitColor);

    QTest::mouseClick(tile(7, 0), Qt::LeftButton);
    // PickerOn drops at the click, while the picker itself may still be in its last flash. That is
    // why isRunning() is checked only after the clock has moved past the flash.
    QVERIFY(!m_game->state.PickerOn);
    m_game->clock.advance(Picker::FlashNs + 1);
    QVERIFY(!m_game->round.picker().isRunning());
    QCOMPARE(tile(2, 2)->colorValue(), LitColor);
    // Stopping leaves the tile lit but does not open it; that takes another action.
    QVERIFY(m_game->board.isVisible());
}

void tst_GameGrid::middleHeadingTilesDoNothing()
{
    build(sampleItems());
    const QuestionSet before = m_game->state.QAData;
    // Columns 1 and 7 are left out because their headings start and stop the picker.
    for (int column = 2; column <= 6; ++column)
        QTest::mouseClick(tile(column, 0), Qt::LeftButton);
    QVERIFY(m_game->board.isVisible());
    QVERIFY(!m_game->question.isVisible());
    QVERIFY(!m_game->state.PickerOn);
    // Still at its starting value, since no question has been opened.
    QCOMPARE(m_game->state.QIndex, qint16(0));
    for (int slot = 0; slot < QuestionSet::SlotCount; ++slot)
        QCOMPARE(m_game->state.QAData[slot], before[slot]);
    for (int column = 1; column <= ColumnCount; ++column) {
        // Green is what sampleItems() gives the tiles when no colour is named.
        for (int row = 0; row <= RowCount; ++row)
            QCOMPARE(tile(column, row)->colorValue(), Color2Num(QStringLiteral("Green")));
    }
}

// Collects the places column by column, from row 0 down, so a list of several expected places
// would have to follow the same order.
QList<TilePlace> tst_GameGrid::framedTiles() const
{
    QList<TilePlace> framed;
    for (int column = 1; column <= ColumnCount; ++column) {
        for (int row = 0; row <= RowCount; ++row) {
            if (tile(column, row)->isLit())
                framed << TilePlace{column, row};
        }
    }
    return framed;
}

void tst_GameGrid::litTileAloneIsFramed_data()
{
    QTest::addColumn<AfterStop>("after");
    QTest::addColumn<QList<TilePlace>>("framed");

    QTest::newRow("stays lit") << AfterStop::Nothing << QList<TilePlace>{{2, 2}};
    QTest::newRow("the lit tile opened") << AfterStop::LitTileOpened << QList<TilePlace>{};
    QTest::newRow("a new board built") << AfterStop::BoardBuilt << QList<TilePlace>{};
    // This row expects the second scripted tile, and with it that the frame has left (2, 2).
    QTest::newRow("the next run lights another") << AfterStop::NextRun << QList<TilePlace>{{3, 1}};
}

void tst_GameGrid::litTileAloneIsFramed()
{
    QFETCH(AfterStop, after);
    QFETCH(QList<TilePlace>, framed);

    // A tile coloured "White" shows the lit colour too, but no frame.
    QStringList items = sampleItems(QStringLiteral("760"));
    items[colorSlot(5, 3)] = QStringLiteral("White");
    build(items);
    // Two draws for two runs: the first run takes (2, 2), and (3, 1) is used only in the row that
    // starts another run.
    m_game->random.scriptTiles({{2, 2}, {3, 1}});
    QTest::mouseClick(tile(1, 0), Qt::LeftButton);
    QCOMPARE(framedTiles(), (QList<TilePlace>{{2, 2}}));
    QTest::mouseClick(tile(7, 0), Qt::LeftButton);
    m_game->clock.advance(JustOverFlash);
    QCOMPARE(framedTiles(), (QList<TilePlace>{{2, 2}}));
    // Both tiles now have the same colour value, so only the frame can tell the lit one apart.
    QCOMPARE(tile(5, 3)->colorValue(), tile(2, 2)->colorValue());

    // Drawn: a dark band inside the lit tile's edge, none on the White one.
    const QImage lit = tile(2, 2)->grab().toImage();
    const QImage white = tile(5, 3)->grab().toImage();
    // Two pixels in from the left edge, halfway down: a spot the frame covers on a lit tile and
    // the plain fill on any other.
    const QPoint inEdge(2, lit.height() / 2);
    QCOMPARE(lit.pixelColor(inEdge), QColor(Qt::black));
    QCOMPARE(white.pixelColor(inEdge), colorFromValue(LitColor));

    switch (after) {
    case AfterStop::Nothing:
        break;
    case AfterStop::LitTileOpened:
        QTest::mouseClick(tile(2, 2), Qt::LeftButton);
        m_game->question.nextQuestion();
        break;
    case AfterStop::BoardBuilt:
        // The same items again, with (2, 2) still lit: building must drop the frame even though
        // nothing in the set has changed.
        build(items);
        break;
    case AfterStop::NextRun:
        QTest::mouseClick(tile(1, 0), Qt::LeftButton);
        break;
    }
    QCOMPARE(framedTiles(), framed);
    // A flag that is off does not prove the frame is gone from the picture. The same spot must
    // show the tile's own colour again, whether that is the used one or the loaded one.
    if (framed.isEmpty())
        QCOMPARE(tile(2, 2)->grab().toImage().pixelColor(inEdge), colorFromValue(tile(2, 2)->colorValue()));
}

// Walks through the stages in the order of the enum and returns at the one asked for, so every
// later stage has passed through the earlier ones. A check that fails in here is recorded but
// leaves only this helper; the calling test goes on.
void tst_GameGrid::setUp(BoardSetup setup)
{
    // Narrow enough for every tile to lie inside the offscreen screen's window.
    QStringList items = sampleItems(QStringLiteral("760"));
    // Shown grey from the start, as if used; nothing to undo on it.
    items[colorSlot(6, 2)] = QStringLiteral("Grren");
    build(items);
    if (setup == BoardSetup::Idle)
        return;
    // With a single scripted place, (2, 2) is the tile that the later stages light, leave lit and
    // open.
    m_game->random.scriptTiles({{2, 2}});
    QTest::mouseClick(tile(1, 0), Qt::LeftButton);
    if (setup == BoardSetup::Running)
        return;
    QTest::mouseClick(tile(7, 0), Qt::LeftButton);
    // Lets the last flash run out; until then the run is stopping but not over.
    m_game->clock.advance(JustOverFlash);
    QCOMPARE(m_game->round.picker().litTile(), (TilePlace{2, 2}));
    if (setup == BoardSetup::Lit)
        return;
    QTest::mouseClick(tile(2, 2), Qt::LeftButton);
    m_game->question.nextQuestion();
    // A default TilePlace stands for no lit tile: opening the tile has taken the light off it.
    QCOMPARE(m_game->round.picker().litTile(), TilePlace());
}

void tst_GameGrid::pressKey(int key, Qt::KeyboardModifiers modifiers)
{
    // The widget has no window handle until its native window is created, so the board must have
    // been shown through build() first.
    QTest::keyClick(m_game->board.windowHandle(), Qt::Key(key), modifiers);
}

bool tst_GameGrid::rightClick(int column, int row)
{
    // A window not yet exposed drops mouse events.
    if (!QTest::qWaitForWindowExposed(&m_game->board))
        return false;
    // The tile's centre serves directly as a point in the board's window, so the tile has to lie
    // inside that window for the click to reach it.
    const QPoint centre = tile(column, row)->geometry().center();
    QTest::mouseClick(m_game->board.windowHandle(), Qt::RightButton, Qt::NoModifier, centre);
    return true;
}

// A snapshot of the whole board, headings included, in a fixed order, so two of them can be
// compared before and after an action.
QList<quint32> tst_GameGrid::tileValues() const
{
    QList<quint32> values;
    for (int column = 1; column <= ColumnCount; ++column) {
        for (int row = 0; row <= RowCount; ++row)
            values << tile(column, row)->colorValue();
    }
    return values;
}

void tst_GameGrid::remoteKeysPlayTheBoard_data()
{
    QTest::addColumn<BoardSetup>("setup");
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<BoardOutcome>("outcome");

    // The order matters: forward[] below is read with the same index, so a new entry here needs
    // one there at the same position.
    const std::pair<const char *, BoardSetup> setups[] = {
        {"idle", BoardSetup::Idle},
        {"running", BoardSetup::Running},
        {"lit", BoardSetup::Lit},
        {"idle after the question", BoardSetup::IdleAfterQuestion},
    };
    // What a forward key does in each setup: it starts an idle board, stops a running one, opens
    // the tile left lit and starts again after the question.
    const BoardOutcome forward[] = {BoardOutcome::Started, BoardOutcome::Stopped, BoardOutcome::Opened,
                                    BoardOutcome::Started};
    // The last value says whether the key plays the board forward. Keypad Enter arrives with the
    // keypad modifier and still counts, while Ctrl makes PageDown an ordinary key that does
    // nothing.
    const std::tuple<const char *, int, Qt::KeyboardModifiers, bool> keys[] = {
        {"PageDown", Qt::Key_PageDown, Qt::NoModifier, true},
        {"Right", Qt::Key_Right, Qt::NoModifier, true},
        {"Space", Qt::Key_Space, Qt::NoModifier, true},
        {"Return", Qt::Key_Return, Qt::NoModifier, true},
        {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, true},
        {"PageUp", Qt::Key_PageUp, Qt::NoModifier, false},
        {"Left", Qt::Key_Left, Qt::NoModifier, false},
        {"Escape", Qt::Key_Escape, Qt::NoModifier, false},
        {"B", Qt::Key_B, Qt::NoModifier, false},
        {"Ctrl+PageDown", Qt::Key_PageDown, Qt::ControlModifier, false},
    };
    // Ten keys in four setups make 40 rows, named like "Space/lit". The 20 rows of the other five
    // keys expect no change at all.
    for (const auto &[keyName, key, modifiers, isForward] : keys) {
        for (std::size_t i = 0; i < std::size(setups); ++i) {
            QTest::addRow("%s/%s", keyName, setups[i].first)
                << setups[i].second << key << modifiers << (isForward ? forward[i] : BoardOutcome::Nothing);
        }
    }
}

void tst_GameGrid::remoteKeysPlayTheBoard()
{
    QFETCH(BoardSetup, setup);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(BoardOutcome, outcome);

    setUp(setup);
    // A reference to the live picker, so it shows the state after the key; the values below are
    // copies from before it.
    const Picker &picker = m_game->round.picker();
    const bool wasRunning = picker.isRunning();
    const bool wasOn = m_game->state.PickerOn;
    const TilePlace wasLit = picker.litTile();
    const qint16 wasIndex = m_game->state.QIndex;
    const QList<quint32> wasValues = tileValues();
    // Differs from the (2, 2) of setUp(), so a fresh draw can be told from a tile that was lit
    // already. In the running setup, a picker that failed to stop would move on to this tile.
    m_game->random.scriptTiles({{4, 1}}); // a new run's first draw

    pressKey(key, modifiers);

    switch (outcome) {
    case BoardOutcome::Nothing:
        QCOMPARE(picker.isRunning(), wasRunning);
        QCOMPARE(m_game->state.PickerOn, wasOn);
        QCOMPARE(picker.litTile(), wasLit);
        QCOMPARE(m_game->state.QIndex, wasIndex);
        // Compares all tiles at once, so a key that changed the colour of just one would be
        // noticed.
        QCOMPARE(tileValues(), wasValues);
        QVERIFY(m_game->board.isVisible());
        QVERIFY(!m_game->question.isVisible());
        break;
    case BoardOutcome::Started:
        QVERIFY(picker.isRunning());
        QVERIFY(m_game->state.PickerOn);
        QCOMPARE(picker.litTile(), (TilePlace{4, 1}));
        QVERIFY(m_game->board.isVisible());
        break;
    case BoardOutcome::Stopped:
        QVERIFY(!m_game->state.PickerOn);
        // The stop takes effect at the end of the flash, and the tile of that flash must be the
        // one that stays lit.
        m_game->clock.advance(JustOverFlash);
        QVERIFY(!picker.isRunning());
        QCOMPARE(picker.litTile(), (TilePlace{2, 2}));
        QVERIFY(m_game->board.isVisible());
        break;
    case BoardOutcome::Opened:
        QVERIFY(!m_game->board.isVisible());
        QVERIFY(m_game->question.isVisible());
        // The index points at the question of the tile that was lit, which shows that the key
        // opened that one and no other.
        QCOMPARE(m_game->state.QIndex, qint16(questionSlot(2, 2)));
        QCOMPARE(tile(2, 2)->colorValue(), UsedColor);
        // Opening also writes to the question set: the colour slot itself now reads Gray, not just
        // the tile on screen.
        QCOMPARE(m_game->state.QAData[colorSlot(2, 2)], QStringLiteral("Gray"));
        break;
    }
}

void tst_GameGrid::heldKeyActsOnce()
{
    build(sampleItems());
    m_game->random.scriptTiles({{3, 3}});
    // The first press is a real one and starts the run; only the presses that follow are repeats.
    pressKey(Qt::Key_PageDown);
    QVERIFY(m_game->state.PickerOn);

    // A held button repeats: the repeats neither stop the run nor open a tile.
    for (int repeat = 0; repeat < 3; ++repeat) {
        // The last argument marks the event as an automatic repeat. QTest's key functions do not
        // set it, so the event is built here and sent straight to the board.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier, QString(), true);
        QCoreApplication::sendEvent(&m_game->board, &press);
        // The repeat is swallowed by the board and not left for another handler to act on.
        QVERIFY(press.isAccepted());
        // A stop shows in isRunning() only after the flash, so the clock has to move for the check
        // below to catch one.
        m_game->clock.advance(JustOverFlash);
    }
    QVERIFY(m_game->state.PickerOn);
    QVERIFY(m_game->round.picker().isRunning());
    QVERIFY(m_game->board.isVisible());
}

void tst_GameGrid::fullScreenLastsForTheRun()
{
    build(sampleItems());
    const QRect screen = m_game->board.screen()->geometry();
    QVERIFY(!m_game->state.fullScreen);
    // The window system's geometry: the offscreen platform does not pass on to
    // the widget a size it was given while hidden.
    const auto shown = [](const QWidget &window) { return window.windowHandle()->geometry(); };

    pressKey(Qt::Key_F11);
    QVERIFY(m_game->state.fullScreen);
    QVERIFY(m_game->board.windowState() & Qt::WindowFullScreen);
    WAIT_COMPARE(shown(m_game->board), screen);

    // The question window follows, and F11 there sets both windows back.
    QTest::mouseClick(tile(5, 1), Qt::LeftButton);
    QVERIFY(m_game->question.windowState() & Qt::WindowFullScreen);
    WAIT_COMPARE(shown(m_game->question), screen);
    // Sent to the question window, as the board is hidden while a question is open.
    QTest::keyClick(m_game->question.windowHandle(), Qt::Key_F11);
    QVERIFY(!m_game->state.fullScreen);
    // Equality instead of a bit test: the full-screen bit must be gone and nothing but the
    // maximised state left.
    QCOMPARE(m_game->question.windowState(), Qt::WindowStates(Qt::WindowMaximized));
    // The hidden board is switched as well, so it is already right when it comes back.
    QCOMPARE(m_game->board.windowState(), Qt::WindowStates(Qt::WindowMaximized));
    WAIT_VERIFY2(shown(m_game->question) != screen, "the question window still fills the screen");
    // Full screen again, chosen from the question window this time; the board must then return in
    // that state.
    QTest::keyClick(m_game->question.windowHandle(), Qt::Key_F11);
    m_game->question.nextQuestion();
    QVERIFY(m_game->board.windowState() & Qt::WindowFullScreen);

    // A new game keeps the choice.
    build(sampleItems(QStringLiteral("800")));
    QVERIFY(m_game->board.windowState() & Qt::WindowFullScreen);
    QTest::mouseClick(tile(2, 4), Qt::LeftButton);
    QVERIFY(m_game->question.windowState() & Qt::WindowFullScreen);
    WAIT_COMPARE(shown(m_game->question), screen);

    // After the new game the key must still lead out of full screen, so the kept choice is not
    // stuck.
    QTest::keyClick(m_game->question.windowHandle(), Qt::Key_F11);
    QCOMPARE(m_game->question.windowState(), Qt::WindowStates(Qt::WindowMaximized));
}

void tst_GameGrid::boardKeepsItsPlace_data()
{
    QTest::addColumn<Displacement>("displacement");
    QTest::addColumn<bool>("fullScreen");

    QTest::newRow("restored") << Displacement::Restored << false;
    QTest::newRow("restored, then moved") << Displacement::RestoredAndMoved << false;
    QTest::newRow("full screen, restored") << Displacement::Restored << true;
}

// The board is expected to undo what the window manager does to it, going back to the state and
// place it had, be that maximised or full screen.
void tst_GameGrid::boardKeepsItsPlace()
{
    QFETCH(Displacement, displacement);
    QFETCH(bool, fullScreen);

    build(sampleItems());
    if (fullScreen)
        pressKey(Qt::Key_F11);
    QWindow *window = m_game->board.windowHandle();
    // Full screen covers the whole screen, whereas a maximised window takes only the part that
    // panels leave free.
    const QRect place = fullScreen ? window->screen()->geometry() : window->screen()->availableGeometry();
    // The board must have reached its place first, otherwise the displacement below would hit a
    // window that is still on its way there.
    WAIT_COMPARE(window->frameGeometry(), place);

    // As the window manager does it, past the widget.
    window->setWindowStates(Qt::WindowNoState);
    // The move comes on top of the restore, so the board has to win back both its state and its
    // position.
    if (displacement == Displacement::RestoredAndMoved)
        window->setFramePosition(place.topLeft() + QPoint(200, 150));

    const Qt::WindowState state = fullScreen ? Qt::WindowFullScreen : Qt::WindowMaximized;
    // Waited for, because the board learns of the change through window events and can react only
    // once they are handled.
    WAIT_VERIFY2(m_game->board.windowState() & state,
                 qPrintable(QStringLiteral("window state %1").arg(int(m_game->board.windowState()))));
    WAIT_COMPARE(window->frameGeometry(), place);
    // And it stays there.
    QTest::qWait(50);
    // Compared at once this time, without waiting: a board that swung between two places would be
    // caught here.
    QCOMPARE(window->frameGeometry(), place);
    QVERIFY(m_game->board.windowState() & state);
}

// The second column is the colour the tile has in the file loaded last, which is the one it must
// get back.
void tst_GameGrid::rightClickGivesAUsedTileItsColorBack_data()
{
    QTest::addColumn<Opening>("opening");
    QTest::addColumn<QString>("loaded");

    QTest::newRow("opened once") << Opening::Once << QStringLiteral("Orange");
    QTest::newRow("opened twice") << Opening::Twice << QStringLiteral("Orange");
    QTest::newRow("opened while lit") << Opening::WhileLit << QStringLiteral("Orange");
    QTest::newRow("after another file") << Opening::AfterAnotherBuild << QStringLiteral("Blue");
}

void tst_GameGrid::rightClickGivesAUsedTileItsColorBack()
{
    QFETCH(Opening, opening);
    QFETCH(QString, loaded);

    QStringList items = sampleItems();
    items[colorSlot(3, 2)] = QStringLiteral("Orange");
    build(items);
    // The second file gives the same tile another colour. Blue must come back, so an Orange
    // remembered from the first file would fail.
    if (opening == Opening::AfterAnotherBuild) {
        items[colorSlot(3, 2)] = QStringLiteral("Blue");
        build(items);
    }
    // The tile now shows the lit colour when it is clicked, and that must not be taken for its
    // own.
    if (opening == Opening::WhileLit) {
        m_game->random.scriptTiles({{3, 2}});
        QTest::mouseClick(tile(1, 0), Qt::LeftButton);
    }
    QTest::mouseClick(tile(3, 2), Qt::LeftButton);
    m_game->question.nextQuestion();
    // On the second opening the tile is already grey, and this grey must not replace the Orange
    // kept from the first.
    if (opening == Opening::Twice) {
        QTest::mouseClick(tile(3, 2), Qt::LeftButton);
        m_game->question.nextQuestion();
    }
    QCOMPARE(tile(3, 2)->colorValue(), UsedColor);

    // Taken with the tile used, so the comparison below shows exactly what the right-click
    // changes.
    const QuestionSet before = m_game->state.QAData;
    const bool pickerWasOn = m_game->state.PickerOn;
    const qint16 index = m_game->state.QIndex;
    QVERIFY(rightClick(3, 2));

    QCOMPARE(tile(3, 2)->colorValue(), Color2Num(loaded));
    QCOMPARE(m_game->state.QAData[colorSlot(3, 2)], loaded);
    // Only the tile's own colour slot may differ; captions, questions and the other colours must
    // be left alone.
    for (int slot = 0; slot < QuestionSet::SlotCount; ++slot) {
        if (slot != colorSlot(3, 2))
            QCOMPARE(m_game->state.QAData[slot], before[slot]);
    }
    QCOMPARE(m_game->state.QIndex, index);
    QCOMPARE(m_game->state.PickerOn, pickerWasOn);
    QVERIFY(m_game->board.isVisible());
    QVERIFY(!m_game->question.isVisible());

    // Opened again, it shows as it did the first time.
    QTest::mouseClick(tile(3, 2), Qt::LeftButton);
    // The field's background takes the tile's colour, so a tile that was not fully given back
    // would show grey here.
    QCOMPARE(m_game->question.findChild<QWidget *>(QStringLiteral("Text2"))->palette().color(QPalette::Base),
             colorFromValue(Color2Num(loaded)));
}

void tst_GameGrid::rightClickElsewhereChangesNothing_data()
{
    QTest::addColumn<BoardSetup>("setup");
    QTest::addColumn<TilePlace>("clicked");

    QTest::newRow("unused tile") << BoardSetup::Idle << TilePlace{4, 4};
    // Looks used without ever having been opened, so there is no earlier colour to return.
    QTest::newRow("grey by a misspelt colour") << BoardSetup::Idle << TilePlace{6, 2};
    QTest::newRow("start heading") << BoardSetup::Idle << TilePlace{1, 0};
    QTest::newRow("middle heading") << BoardSetup::Idle << TilePlace{3, 0};
    QTest::newRow("stop heading while running") << BoardSetup::Running << TilePlace{7, 0};
    // The right-click must neither stop the run nor take the light off the tile the picker is on.
    QTest::newRow("tile being flashed") << BoardSetup::Running << TilePlace{2, 2};
    QTest::newRow("tile left lit") << BoardSetup::Lit << TilePlace{2, 2};
}

void tst_GameGrid::rightClickElsewhereChangesNothing()
{
    QFETCH(BoardSetup, setup);
    QFETCH(TilePlace, clicked);

    setUp(setup);
    // Confirms that tile (6, 2) is grey in every setup, without which the row on the misspelt
    // colour would test nothing.
    QCOMPARE(tile(6, 2)->colorValue(), UsedColor);
    const QuestionSet before = m_game->state.QAData;
    const QList<quint32> values = tileValues();
    const bool running = m_game->round.picker().isRunning();
    const bool pickerOn = m_game->state.PickerOn;

    QVERIFY(rightClick(clicked.column, clicked.row));

    // The whole question set must be untouched, not only the slots of the tile that was clicked.
    for (int slot = 0; slot < QuestionSet::SlotCount; ++slot)
        QCOMPARE(m_game->state.QAData[slot], before[slot]);
    QCOMPARE(tileValues(), values);
    QCOMPARE(m_game->round.picker().isRunning(), running);
    QCOMPARE(m_game->state.PickerOn, pickerOn);
    // An absolute value is enough here, because none of the setups in the table opens a question.
    QCOMPARE(m_game->state.QIndex, qint16(0));
    QVERIFY(m_game->board.isVisible());
    QVERIFY(!m_game->question.isVisible());
}

void tst_GameGrid::undoneTileIsDrawnAgain_data()
{
    QTest::addColumn<UndoTiming>("timing");
    QTest::newRow("undone before a run") << UndoTiming::BeforeARun;
    QTest::newRow("undone during a run") << UndoTiming::DuringARun;
}

// A used tile is kept out of the draw, and giving it back must let the picker choose it again.
// Both timings end with (2, 3) lit and go on to the same closing steps.
void tst_GameGrid::undoneTileIsDrawnAgain()
{
    QFETCH(UndoTiming, timing);

    build(sampleItems());
    QTest::mouseClick(tile(2, 3), Qt::LeftButton);
    m_game->question.nextQuestion();

    if (timing == UndoTiming::BeforeARun) {
        QVERIFY(rightClick(2, 3));
        // The run's restore reads the colour slot, so the slot must be back too.
        m_game->random.scriptTiles({{2, 3}});
        // The run's first draw is (2, 3), which is lit only if the tile no longer counts as used.
        pressKey(Qt::Key_PageDown);
    } else {
        // Used, the tile is passed over; undone, the same run lights it.
        m_game->random.scriptTiles({{2, 3}, {4, 4}});
        pressKey(Qt::Key_PageDown);
        QCOMPARE(m_game->round.picker().litTile(), (TilePlace{4, 4}));
        QVERIFY(rightClick(2, 3));
        // Scripted while the run is on, for its next draw; moving the clock past the flash then
        // makes the picker take it.
        m_game->random.scriptTiles({{2, 3}});
        m_game->clock.advance(JustOverFlash);
    }
    // All scripted places have been drawn, so the lit tile came from the script and not from a
    // chance draw.
    QCOMPARE(m_game->random.scriptLeft(), 0);
    QCOMPARE(m_game->round.picker().litTile(), (TilePlace{2, 3}));

    // The remote plays on: stop, then open the tile drawn again.
    pressKey(Qt::Key_PageDown);
    // The run must be over before the next key, so that PageDown opens the lit tile.
    m_game->clock.advance(JustOverFlash);
    QCOMPARE(m_game->round.picker().litTile(), (TilePlace{2, 3}));
    pressKey(Qt::Key_PageDown);
    QVERIFY(m_game->question.isVisible());
    QCOMPARE(m_game->state.QIndex, qint16(questionSlot(2, 3)));
}

// Supplies main() with a QApplication, which the widgets need. The .moc include below is required
// because a class with Q_OBJECT is defined in a source file.
QTEST_MAIN(tst_GameGrid)
#include "tst_gamegrid.moc"
