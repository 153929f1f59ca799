/*
 * Tests the arithmetic that turns one width, given as text, into the places and sizes of a board
 * and its question window. boardMetrics() yields the rounded measures for that width, or for the
 * largest one that fits the given area when the text is unusable; tiles, question layout,
 * countdown and screen-filling placement are derived from these measures. Tile places are in board
 * units and go through boardUnitsToPixels() before they are compared with a screen. The tests
 * share no state and need no order.
 */
#include "look/metrics.h"

#include <QTest>

Q_DECLARE_METATYPE(BoardMetrics)

namespace {

// The arguments fill BoardMetrics by position, so their order has to match its members; two
// swapped numbers would still compile.
BoardMetrics metrics(qint16 W, qint16 tile, qint16 left, qint16 top, qint16 header, qint16 label, qint16 question)
{
    return BoardMetrics{W, tile, left, top, header, label, question};
}

} // namespace

class tst_Metrics : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void metricsScaleWithTheWidth_data();
    void metricsScaleWithTheWidth();
    void unusableWidthGivesWayToTheScreen_data();
    void unusableWidthGivesWayToTheScreen();
    void largest16BitWidthIsUsed();
    void tilePlacesConvertFromBoardUnitsToPixels();
    void gapIsNotScaled_data();
    void gapIsNotScaled();
    void roomLayoutGrowsWithTheScreen_data();
    void roomLayoutGrowsWithTheScreen();
    void questionWindowFollowsTheWidth();
    void questionWindowKeepsOneScale_data();
    void questionWindowKeepsOneScale();
    void countdownCoversNoControlNorTheQuestion_data();
    void countdownCoversNoControlNorTheQuestion();
    void largestFittingWidthIsTheWidestThatFits_data();
    void largestFittingWidthIsTheWidestThatFits();
    void unusableWidthFitsTheArea_data();
    void unusableWidthFitsTheArea();
};

// A measure is the one at 1024 times width / 1024, rounded to the nearest whole number with halves
// going to the even one. At 800 the factor is 0.78125: the tile is 93.75, so 94, and the header
// font 12.5, so 12. At 1152 it is 1.125: 36 gives 40.5, so 40, and 28 gives 31.5, so 32.
void tst_Metrics::metricsScaleWithTheWidth_data()
{
    QTest::addColumn<QString>("width");
    QTest::addColumn<BoardMetrics>("expected");

    QTest::newRow("1024, scale 1") << "1024" << metrics(1024, 120, 32, 64, 16, 36, 28);
    QTest::newRow("800: 12.5 rounds to 12") << "800" << metrics(800, 94, 25, 50, 12, 28, 22);
    QTest::newRow("1152: 40.5 to 40, 31.5 to 32") << "1152" << metrics(1152, 135, 36, 72, 18, 40, 32);
    QTest::newRow("1280") << "1280" << metrics(1280, 150, 40, 80, 20, 45, 35);
    QTest::newRow("a half rounds to even") << "1024.5" << metrics(1024, 120, 32, 64, 16, 36, 28);
    QTest::newRow("blanks around the number") << " 800 " << metrics(800, 94, 25, 50, 12, 28, 22);
    QTest::newRow("smallest width with a question area") << "268" << metrics(268, 31, 8, 17, 4, 9, 7);
}

void tst_Metrics::metricsScaleWithTheWidth()
{
    QFETCH(QString, width);
    QFETCH(BoardMetrics, expected);
    QCOMPARE(boardMetrics(width, QSize(1920, 1080)), expected);
}

void tst_Metrics::unusableWidthGivesWayToTheScreen_data()
{
    QTest::addColumn<QString>("width");

    QTest::newRow("not a number") << "wide";
    QTest::newRow("empty") << "";
    QTest::newRow("zero") << "0";
    QTest::newRow("negative") << "-1024";
    QTest::newRow("beyond 16 bits") << "99999";
    QTest::newRow("just beyond 16 bits") << "32768";
    // At this width the question window is 200.25, so 200 high, and the question starts at 200,
    // which leaves nothing. At 268 the height is 201 and one pixel remains.
    QTest::newRow("question area has no height") << "267";
    QTest::newRow("fonts would be 0") << "20";
    QTest::newRow("infinite") << "inf";
}

void tst_Metrics::unusableWidthGivesWayToTheScreen()
{
    QFETCH(QString, width);

    // An unusable width gives way to the largest that fits; here the screen's.
    const BoardMetrics result = boardMetrics(width, QSize(1280, 1024));
    QCOMPARE(result.W, qint16(1280));
    QVERIFY(result.TileSize > 0 && result.HeaderFont > 0 && questionArea(result).height() > 0);
}

// 32767 is the largest qint16. It is far wider than the screen given, yet a usable number is taken
// as it stands.
void tst_Metrics::largest16BitWidthIsUsed()
{
    const BoardMetrics result = boardMetrics(QStringLiteral("32767"), QSize(1280, 1024));
    QCOMPARE(result.W, qint16(32767));
    QVERIFY(result.TileSize > 0 && result.HeaderFont > 0 && questionArea(result).height() > 0);
}

// Columns count from 1 and rows from 0. A step is the tile and the gap, 120 + 4 = 124, so column 7
// starts at 32 + 6 * 124 = 776 and row 4 at 64 + 4 * 124 = 560.
void tst_Metrics::tilePlacesConvertFromBoardUnitsToPixels()
{
    const BoardMetrics m = boardMetrics(QStringLiteral("1024"), QSize());
    QCOMPARE(tileRect(m, 1, 0), QRect(32, 64, 120, 120));
    QCOMPARE(tileRect(m, 3, 2), QRect(32 + 124 * 2, 64 + 124 * 2, 120, 120));
    QCOMPARE(tileRect(m, 7, 4), QRect(776, 560, 120, 120));

    // About 119 x 116 pixels a tile; the far corner at about 889, 656.
    const QRect first = boardUnitsToPixels(tileRect(m, 1, 0));
    // The conversion shrinks by about 0.992 across and 0.965 down, as the last check shows with
    // 1016 / 1024 and 741 / 768. So a tile that is square in board units is not quite square on
    // the screen.
    QCOMPARE(first, QRect(32, 62, 119, 116));
    const QRect last = boardUnitsToPixels(tileRect(m, 7, 4));
    QCOMPARE(last.x() + last.width(), 889);
    QCOMPARE(last.y() + last.height(), 656);
    QCOMPARE(boardUnitsToPixels(QPoint(1024, 768)), QPoint(1016, 741));
}

void tst_Metrics::gapIsNotScaled_data()
{
    QTest::addColumn<QString>("width");
    QTest::newRow("800") << "800";
    QTest::newRow("1024") << "1024";
    QTest::newRow("2048") << "2048";
}

// At 800 the tile is 94 wide and the next starts 98 further on; at 2048 these are 240 and 244. The
// gap stays 4 while the tile grows.
void tst_Metrics::gapIsNotScaled()
{
    QFETCH(QString, width);
    const BoardMetrics m = boardMetrics(width, QSize());
    const QRect a = tileRect(m, 2, 3);
    QCOMPARE(tileRect(m, 3, 3).left() - (a.left() + a.width()), 4);
    QCOMPARE(tileRect(m, 2, 4).top() - (a.top() + a.height()), 4);
}

// The cap heights for 1080 and 2160 are a fortieth of the screen's height; at 768 that would be
// 19.2, and 20 is expected. Room below makes no difference to them at 3840 x 2160.
void tst_Metrics::roomLayoutGrowsWithTheScreen_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<bool>("roomBelow");
    QTest::addColumn<int>("capHeight");

    QTest::newRow("1024x768") << QSize(1024, 768) << false << 20;
    QTest::newRow("1920x1080, teams") << QSize(1920, 1080) << true << 27;
    QTest::newRow("3840x2160") << QSize(3840, 2160) << false << 54;
    QTest::newRow("3840x2160, teams") << QSize(3840, 2160) << true << 54;
}

void tst_Metrics::roomLayoutGrowsWithTheScreen()
{
    QFETCH(QSize, screen);
    QFETCH(bool, roomBelow);
    QFETCH(int, capHeight);

    const BoardPlacement placed = placedToFill(screen, roomBelow, screen.height());
    const BoardMetrics &m = placed.metrics;
    QCOMPARE(placed.capHeight, capHeight);
    // The gap keeps its share of a tile once the board is larger than at
    // 1024, and never drops below the standing gap.
    QVERIFY(placed.gap >= TileGap);
    // Half a pixel is allowed because the gap is a whole number: a width of 2048 gives exactly 4 *
    // 2048 / 1024 = 8, but other widths need rounding.
    if (m.W > 1024)
        QVERIFY2(qAbs(placed.gap - TileGap * m.W / 1024.0) <= 0.5, qPrintable(QString::number(placed.gap)));
    const QRect a = tileRect(placed, 2, 3);
    QCOMPARE(tileRect(placed, 3, 3).left() - (a.left() + a.width()), placed.gap);
    // New Game as much larger as the board, above row 0, over column 1.
    const double grown = qMax(1.0, m.W / 1024.0);
    QVERIFY(qAbs(placed.newGameSize.height() - 25 * grown) <= 0.5);
    QVERIFY(qAbs(placed.newGameSize.width() - 81 * grown) <= 0.5);
    // Only the corner is in board units; the size is already in pixels, and converting it too
    // would shrink it.
    const QRect newGame(boardUnitsToPixels(placed.newGame), placed.newGameSize);
    const QRect first = boardUnitsToPixels(tileRect(placed, 1, 0));
    QVERIFY2(newGame.top() >= 0 && newGame.bottom() < first.top() && newGame.left() == first.left(),
             qPrintable(QStringLiteral("New Game %1, %2 %3 x %4")
                            .arg(newGame.x()).arg(newGame.y()).arg(newGame.width()).arg(newGame.height())));
    // Still the largest board that fits: the last row inside the window.
    const QRect last = boardUnitsToPixels(tileRect(placed, 7, 4));
    QVERIFY(last.right() < screen.width() && last.bottom() < screen.height());
    const BoardPlacement asStands = placedAtWidth(m);
    QCOMPARE(asStands.gap, TileGap);
    QCOMPARE(asStands.newGameSize, QSize(81, 25));
    QCOMPARE(asStands.capHeight, 0);
}

// The window is W by 0.75 W, and the margins left and right are a sixteenth of W each: 50 of 800,
// leaving 700. The top is 200 at 800 as at 1024, so the height is 600 - 200 = 400.
void tst_Metrics::questionWindowFollowsTheWidth()
{
    const BoardMetrics m = boardMetrics(QStringLiteral("1024"), QSize());
    QCOMPARE(questionWindowSize(m), QSize(1024, 768));
    QCOMPARE(questionArea(m), QRect(64, 200, 896, 568));
    const BoardMetrics small = boardMetrics(QStringLiteral("800"), QSize());
    QCOMPARE(questionArea(small), QRect(50, 200, 700, 400));
}

// The expected places come from scaling and rounding the edges, not the sizes. At 800 the toggle's
// left 112 becomes 87.5, so 88, and its right 401 becomes 313.3, so 313, giving a width of 225;
// 289 scaled on its own would round to 226.
void tst_Metrics::questionWindowKeepsOneScale_data()
{
    QTest::addColumn<QString>("width");
    QTest::addColumn<QRect>("toggle");
    QTest::addColumn<QRect>("heading");
    QTest::newRow("1024: the places as they stand") << "1024" << QRect(112, 32, 289, 45) << QRect(264, 96, 441, 45);
    QTest::newRow("800: Next inside the window") << "800" << QRect(88, 25, 225, 35) << QRect(206, 75, 345, 35);
    QTest::newRow("1440 on 1080p") << "1440" << QRect(158, 45, 406, 63) << QRect(371, 135, 620, 63);
}

void tst_Metrics::questionWindowKeepsOneScale()
{
    QFETCH(QString, width);
    QFETCH(QRect, toggle);
    QFETCH(QRect, heading);
    const BoardMetrics metrics = boardMetrics(width, QSize(1920, 1080));
    const QuestionLayout layout = questionLayout(metrics);
    QCOMPARE(layout.toggle, toggle);
    QCOMPARE(layout.heading, heading);
    // The controls' text grows as the question's does.
    const qreal s = metrics.W / qreal(DesignWidth);
    QCOMPARE(layout.scale, s);
    QCOMPARE(layout.controlFont, 24 * s);
    QVERIFY(qAbs(metrics.QuestionFont - BaseQuestionFont * s) <= 0.5);
    QVERIFY2(layout.next.right() < metrics.W, qPrintable(QString::number(layout.next.right())));
    // The question starts below the heading, at least as far as at 1024.
    QCOMPARE(layout.area, questionArea(metrics));
    // bottom() is the last row inside the heading, so at 1024 this is 200 - 140 = 60 against a
    // demand of 58. At 1440 the heading ends at 197 and about 82 is demanded, so there the
    // question has to start lower than 200.
    const int below = layout.area.top() - layout.heading.bottom();
    QVERIFY2(below >= (200 - 141) * s - 1, qPrintable(QString::number(below)));
}

void tst_Metrics::countdownCoversNoControlNorTheQuestion_data()
{
    QTest::addColumn<QString>("width");
    QTest::addColumn<QSize>("window"); // empty: the width as it stands
    QTest::addColumn<bool>("rightOfHeading");

    QTest::newRow("1024 as it stands: right of the heading") << "1024" << QSize() << true;
    // At one scale 800 is 1024 made smaller: the right is as wide as there.
    QTest::newRow("800 as it stands: right of the heading, as at 1024") << "800" << QSize() << true;
    QTest::newRow("1024 filling 1920 x 1080") << "1024" << QSize(1920, 1080) << true;
    QTest::newRow("2880 filling 3840 x 2160") << "2880" << QSize(3840, 2160) << true;
    QTest::newRow("640 filling 640 x 480") << "640" << QSize(640, 480) << true;
}

void tst_Metrics::countdownCoversNoControlNorTheQuestion()
{
    QFETCH(QString, width);
    QFETCH(QSize, window);
    QFETCH(bool, rightOfHeading);

    const BoardMetrics m = boardMetrics(width, QSize());
    const QuestionLayout layout = window.isEmpty() ? questionLayout(m) : questionLayout(m, window);
    const QRect place = countdownPlace(layout);
    // An empty place has to be ruled out first, because a null rectangle intersects nothing and
    // would pass the loop below.
    QVERIFY(!place.isEmpty());
    for (const QRect &other : {layout.toggle, layout.next, layout.heading, layout.area})
        QVERIFY2(!place.intersects(other), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(place.x()).arg(place.y()).arg(place.width()).arg(place.height())));
    QCOMPARE(place.left() > layout.heading.right(), rightOfHeading);
    const int windowWidth = window.isEmpty() ? questionWindowSize(m).width() : window.width();
    QVERIFY(place.left() >= 0 && place.right() < windowWidth);
    // As tall as the heading at least, in the layout's own scale: large
    // beside the controls' text.
    QVERIFY2(place.height() >= layout.heading.height(), qPrintable(QString::number(place.height())));
    QVERIFY(place.width() >= 2 * place.height());
}

void tst_Metrics::largestFittingWidthIsTheWidestThatFits_data()
{
    QTest::addColumn<QSize>("area");
    QTest::addColumn<int>("width");

    // The question window, W x 0.75 W, is what limits on every landscape
    // screen: the board is smaller.
    QTest::newRow("1024 x 768") << QSize(1024, 768) << 1024;
    QTest::newRow("1280 x 720") << QSize(1280, 720) << 960;
    QTest::newRow("1366 x 768") << QSize(1366, 768) << 1024;
    QTest::newRow("1920 x 1080") << QSize(1920, 1080) << 1440;
    QTest::newRow("1920 x 1200") << QSize(1920, 1200) << 1600;
    QTest::newRow("3840 x 2160") << QSize(3840, 2160) << 2880;
    QTest::newRow("1920 x 1080 less a title bar") << QSize(1920, 1056) << 1408;
    QTest::newRow("portrait: the width limits") << QSize(1080, 1920) << 1080;
    QTest::newRow("beyond 16 bits") << QSize(60000, 60000) << 32767;
    // A height of 200 allows a width of about 267, just below 268, the smallest usable one, so the
    // answer is 0.
    QTest::newRow("too small for any width") << QSize(300, 200) << 0;
    QTest::newRow("no area") << QSize() << 0;
}

void tst_Metrics::largestFittingWidthIsTheWidestThatFits()
{
    QFETCH(QSize, area);
    QFETCH(int, width);

    QCOMPARE(int(::largestFittingWidth(area)), width);
    // 0 means that no width fits, so there are no metrics to check.
    if (width == 0)
        return;
    const BoardMetrics fitted = *boardMetrics(qint16(width));
    const QSize windowSize = questionWindowSize(fitted);
    QVERIFY(windowSize.width() <= area.width() && windowSize.height() <= area.height());
    const QRect board = boardUnitsToPixels(tileRect(fitted, 7, 4));
    QVERIFY(board.right() < area.width() && board.bottom() < area.height());
    const QRect question = questionArea(fitted);
    QVERIFY(question.right() < area.width() && question.bottom() < area.height());
    // 32767 has no next width in a qint16. For the others one step is enough as long as the size
    // needed does not shrink when the width grows: 1440 fits a height of 1080, while 1441 would
    // need 1080.75.
    if (width < 32767) {
        const QSize wider = screenSizeNeeded(*boardMetrics(qint16(width + 1)));
        QVERIFY(wider.width() > area.width() || wider.height() > area.height());
    }
}

void tst_Metrics::unusableWidthFitsTheArea_data()
{
    QTest::addColumn<QString>("width");
    QTest::addColumn<QSize>("area");
    QTest::addColumn<int>("expected");

    QTest::newRow("auto on 1920 x 1080") << "auto" << QSize(1920, 1080) << 1440;
    QTest::newRow("auto on 3840 x 2160") << "auto" << QSize(3840, 2160) << 2880;
    QTest::newRow("any word on 1280 x 720") << "wide" << QSize(1280, 720) << 960;
    // This is a number, but at 100 the window is 75 high and the question starts at 200, so it
    // counts as unusable like a word.
    QTest::newRow("too small to draw, on 1366 x 768") << "100" << QSize(1366, 768) << 1024;
    QTest::newRow("a number keeps its layout on any screen") << "1024" << QSize(1280, 720) << 1024;
    // No width fits here, yet boardMetrics() still has to give a board that can be drawn, so it
    // falls back to 268 although that is larger than the area.
    QTest::newRow("an area too small: the smallest board") << "auto" << QSize(200, 100) << 268;
}

void tst_Metrics::unusableWidthFitsTheArea()
{
    QFETCH(QString, width);
    QFETCH(QSize, area);
    QFETCH(int, expected);
    QCOMPARE(int(boardMetrics(width, area).W), expected);
}

// A core application is enough, since QRect, QSize and QPoint belong to Qt Core.
QTEST_GUILESS_MAIN(tst_Metrics)
#include "tst_metrics.moc"
