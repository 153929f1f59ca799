#include "board/colornames.h"
#include "board/gamegrid.h"
#include "board/picker.h"
#include "board/tile.h"
#include "board/tilecolors.h"
#include "common/fakeclock.h"
#include "common/fixtures.h"
#include "common/scriptedrandom.h"
#include "data/gamestate.h"
#include "question/qagrid.h"
#include "ui/colorvalue.h"

#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <memory>

class tst_GameGrid : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void tilesBeforeTheFirstBuild();
    void tileGeometryAtWidth1024();
    void headingTakesRow4CategoryAndRow1Colour();
    void questionTilesTakeTheirLabelsAndColours();
    void tilesAreDrawnFlatInTheirColour_data();
    void tilesAreDrawnFlatInTheirColour();
    void twoLineLabel();
    void fontsAndNewGameButtonFollowTheMetrics();
    void unusableWidthFallsBackToTheScreen();
    void rebuildReplacesEveryCaptionAndColour();
    void headingTilesStartAndStopThePicker();
    void middleHeadingTilesDoNothing();

private:
    void build(const QStringList &items);
    Tile *tile(int column, int row) const { return m_board->tile(column, row); }

    std::unique_ptr<GameState> m_state;
    std::unique_ptr<FakeClock> m_clock;
    std::unique_ptr<ScriptedRandom> m_random;
    std::unique_ptr<QAGrid> m_question;
    std::unique_ptr<GameGrid> m_board;
};

void tst_GameGrid::init()
{
    m_state = std::make_unique<GameState>();
    m_clock = std::make_unique<FakeClock>();
    m_random = std::make_unique<ScriptedRandom>();
    m_question = std::make_unique<QAGrid>(*m_state);
    m_board = std::make_unique<GameGrid>(*m_state, *m_question, *m_clock, *m_random);
}

void tst_GameGrid::cleanup()
{
    m_board.reset();
    m_question.reset();
    m_random.reset();
    m_clock.reset();
    m_state.reset();
}

void tst_GameGrid::build(const QStringList &items)
{
    fillQuestionSet(m_state->QAData, items);
    m_board->show();
    m_board->SetupGrid();
}

void tst_GameGrid::tilesBeforeTheFirstBuild()
{
    for (int column = 1; column <= 7; ++column) {
        for (int row = 0; row <= 4; ++row) {
            const Tile *t = tile(column, row);
            QCOMPARE(t->objectName(), QStringLiteral("Command%1_%2").arg(column).arg(row));
            QCOMPARE(t->text(), QStringLiteral("  "));
            QCOMPARE(t->font().family(), QStringLiteral("Arial"));
            QCOMPARE(t->font().pointSizeF(), row == 0 ? 15.75 : 24.0);
            QCOMPARE(t->font().weight(), QFont::Normal);
        }
    }
    QVERIFY(m_board->findChild<QPushButton *>(QStringLiteral("Command8")));
}

void tst_GameGrid::tileGeometryAtWidth1024()
{
    build(sampleItems(QStringLiteral("1024")));
    QCOMPARE(tile(1, 0)->geometry(), QRect(32, 62, 119, 116));
    QCOMPARE(tile(2, 0)->geometry().left(), 155); // 156 units
    QCOMPARE(tile(1, 1)->geometry().top(), 181);  // 188 units
    const QRect last = tile(7, 4)->geometry();
    QCOMPARE(QPoint(last.x() + last.width(), last.y() + last.height()), QPoint(889, 656));
}

void tst_GameGrid::headingTakesRow4CategoryAndRow1Colour()
{
    QStringList items = sampleItems();
    items[categorySlot(2, 4)] = QStringLiteral("Rivers");
    items[categorySlot(2, 1)] = QStringLiteral("not the heading");
    items[colourSlot(2, 1)] = QStringLiteral("Red");
    items[colourSlot(2, 4)] = QStringLiteral("Blue");
    build(items);

    QCOMPARE(tile(2, 0)->text(), QStringLiteral("Rivers"));
    QCOMPARE(m_board->tileColors().color(2, 0), Color2Num(QStringLiteral("Red")));
    QCOMPARE(tile(2, 0)->colorValue(), Color2Num(QStringLiteral("Red")));
    QCOMPARE(tile(2, 4)->colorValue(), Color2Num(QStringLiteral("Blue")));
}

void tst_GameGrid::questionTilesTakeTheirLabelsAndColours()
{
    QStringList items = sampleItems();
    items[colourSlot(5, 3)] = QStringLiteral("Orange");
    items[colourSlot(6, 2)] = QStringLiteral("Grren");
    build(items);

    for (int column = 1; column <= 7; ++column) {
        for (int row = 1; row <= 4; ++row)
            QCOMPARE(tile(column, row)->text(), QStringLiteral("label%1.%2").arg(column).arg(row));
    }
    QCOMPARE(tile(5, 3)->colorValue(), Color2Num(QStringLiteral("Orange")));
    // A misspelt colour shows the tile as used.
    QCOMPARE(tile(6, 2)->colorValue(), UsedColor);
}

void tst_GameGrid::tilesAreDrawnFlatInTheirColour_data()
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

void tst_GameGrid::tilesAreDrawnFlatInTheirColour()
{
    QFETCH(QString, name);
    QFETCH(QColor, expected);

    build(sampleItems(QStringLiteral("1024"), name));
    QCOMPARE(colorFromValue(Color2Num(name)), expected);
    for (const auto &[column, row] : {std::pair{1, 0}, std::pair{4, 2}, std::pair{7, 4}}) {
        const QImage image = tile(column, row)->grab().toImage();
        // Corners and edges too: no bevel, gradient or frame.
        for (const QPoint p : {QPoint(0, 0), QPoint(image.width() - 1, image.height() - 1), QPoint(image.width() / 2, 1)})
            QCOMPARE(image.pixelColor(p), expected);
    }
}

void tst_GameGrid::twoLineLabel()
{
    QStringList items = sampleItems();
    items[labelSlot(4, 1)] = QStringLiteral("400\r\nx2");
    build(items);
    QCOMPARE(tile(4, 1)->text(), QStringLiteral("400\r\nx2"));

    // Drawn on two lines: dark text pixels in two bands, one above the other.
    const QImage image = tile(4, 1)->grab().toImage();
    const QColor background = image.pixelColor(0, 0);
    QList<int> inkRows;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) != background) {
                inkRows << y;
                break;
            }
        }
    }
    QVERIFY(!inkRows.isEmpty());
    int bands = 1;
    for (qsizetype i = 1; i < inkRows.size(); ++i)
        bands += inkRows.at(i) > inkRows.at(i - 1) + 1 ? 1 : 0;
    QCOMPARE(bands, 2);
}

void tst_GameGrid::fontsAndNewGameButtonFollowTheMetrics()
{
    build(sampleItems(QStringLiteral("1152")));
    QCOMPARE(tile(3, 0)->font().pointSize(), 18);
    QCOMPARE(tile(3, 1)->font().pointSize(), 40);
    QCOMPARE(tile(3, 1)->font().family(), QStringLiteral("Arial"));
    auto *newGame = m_board->findChild<QPushButton *>(QStringLiteral("Command8"));
    QCOMPARE(newGame->geometry(), QRect(36, 10, 81, 25));
    QCOMPARE(tile(1, 0)->geometry().size(), QSize(134, 131));
    QVERIFY(m_board->windowState() & Qt::WindowMaximized);
}

void tst_GameGrid::unusableWidthFallsBackToTheScreen()
{
    build(sampleItems(QStringLiteral("99999")));
    const int screenWidth = m_board->screen()->geometry().width();
    QCOMPARE(int(m_board->metrics().W), screenWidth);
    QVERIFY(tile(1, 1)->width() > 0);
}

void tst_GameGrid::rebuildReplacesEveryCaptionAndColour()
{
    build(sampleItems(QStringLiteral("1024"), QStringLiteral("Green")));
    QTest::mouseClick(tile(3, 2), Qt::LeftButton);
    QCOMPARE(tile(3, 2)->colorValue(), UsedColor);
    m_question->nextQuestion();

    QStringList other = sampleItems(QStringLiteral("800"), QStringLiteral("Blue"));
    for (QString &item : other)
        item.replace(QLatin1String("label"), QLatin1String("new"));
    for (int column = 1; column <= 7; ++column)
        other[headingCaptionSlot(column)] = QStringLiteral("heading%1").arg(column);
    build(other);

    for (int column = 1; column <= 7; ++column) {
        QCOMPARE(tile(column, 0)->text(), QStringLiteral("heading%1").arg(column));
        for (int row = 0; row <= 4; ++row)
            QCOMPARE(tile(column, row)->colorValue(), Color2Num(QStringLiteral("Blue")));
        for (int row = 1; row <= 4; ++row)
            QCOMPARE(tile(column, row)->text(), QStringLiteral("new%1.%2").arg(column).arg(row));
    }
    QCOMPARE(tile(1, 0)->geometry(), QRect(25, 48, 93, 91));
}

void tst_GameGrid::headingTilesStartAndStopThePicker()
{
    build(sampleItems());
    m_random->scriptTiles({{2, 2}});
    QTest::mouseClick(tile(1, 0), Qt::LeftButton);
    QVERIFY(m_state->PickerOn);
    QVERIFY(m_board->picker().isRunning());
    QCOMPARE(tile(2, 2)->colorValue(), LitColor);

    QTest::mouseClick(tile(7, 0), Qt::LeftButton);
    QVERIFY(!m_state->PickerOn);
    m_clock->advance(Picker::FlashNs + 1);
    QVERIFY(!m_board->picker().isRunning());
    QCOMPARE(tile(2, 2)->colorValue(), LitColor);
    QVERIFY(m_board->isVisible());
}

void tst_GameGrid::middleHeadingTilesDoNothing()
{
    build(sampleItems());
    const QuestionSet before = m_state->QAData;
    for (int column = 2; column <= 6; ++column)
        QTest::mouseClick(tile(column, 0), Qt::LeftButton);
    QVERIFY(m_board->isVisible());
    QVERIFY(!m_question->isVisible());
    QVERIFY(!m_state->PickerOn);
    QCOMPARE(m_state->QIndex, qint16(0));
    for (int slot = 0; slot < QuestionSet::SlotCount; ++slot)
        QCOMPARE(m_state->QAData[slot], before[slot]);
    for (int column = 1; column <= 7; ++column) {
        for (int row = 0; row <= 4; ++row)
            QCOMPARE(tile(column, row)->colorValue(), Color2Num(QStringLiteral("Green")));
    }
}

QTEST_MAIN(tst_GameGrid)
#include "tst_gamegrid.moc"
