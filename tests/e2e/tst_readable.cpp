// What the room reads from the back: the board of a set that leaves the
// width to the screen, with eight long team names, measured on the screen
// itself at three projector sizes; and what the presenter reads at arm's
// length on a laptop of 1366 x 768 beside a projector. The screenshots stay
// in the test's output folder, to be looked at.

#include "common/fixtures.h"
#include "common/screen.h"
#include "common/wait.h"
#include "common/xsession.h"
#include "look/metrics.h"
#include "room/scorestrip.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <limits>

namespace {

// Captions by column, the first at index 0. They are all capitals, so the tallest run of inked
// rows in a heading tile is the height of a capital, with no descender adding to it.
const QStringList Headings{"ART", "SKY", "MAPS", "FOOD", "TV", "SPORT", "MUSIC"};
// Passed to the game as one argument. The strip is measured as eight equal cells, so the number of
// names here and the 8 in that loop must change together.
const QString Teams = QStringLiteral("The Quizzly Bears,Les Quizerables,Universally Challenged,Agatha Quiztie,"
                                     "Trivia Newton John,Tequila Mockingbirds,Sherlock Homies,The Brainy Bunch");

// Adds up the differences of the three channels, 0 to 765, so light text on dark counts as well as
// dark on light. White on a dark blue of 0, 0, 128 differs by 637 and is ink; an edge pixel
// blended to a quarter of that, about 159, is not.
bool isInk(QRgb pixel, QRgb background)
{
    return qAbs(qRed(pixel) - qRed(background)) + qAbs(qGreen(pixel) - qGreen(background))
               + qAbs(qBlue(pixel) - qBlue(background))
           > 192;
}

// The runs of rows in `rect` that hold ink on `background`, top to bottom.
QList<int> inkRuns(const QImage &shot, const QRect &rect, QRgb background)
{
    // Each entry is a height in rows, and a row without ink ends a run: ink on rows 3 to 5 and 8
    // to 9 gives 3, 2. An empty rectangle gives an empty list, which callers must check before
    // taking a largest or last entry.
    QList<int> runs;
    int run = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        bool ink = false;
        for (int x = rect.left(); x <= rect.right() && !ink; ++x)
            ink = isInk(shot.pixel(x, y), background);
        if (ink) {
            ++run;
        } else if (run > 0) {
            runs << run;
            run = 0;
        }
    }
    // A run that reaches the last row has no blank row after it to close it.
    if (run > 0)
        runs << run;
    return runs;
}

} // namespace

// initTestCase() writes one data file for each test; a test then starts the game on its file in an
// X session of its own, waits until the windows have their final places, and measures a settled
// screenshot. Expected places are computed from the window's real size, while heights and gaps are
// counted from pixels.
class tst_Readable : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void roomReadsTheBoardFromTheBack_data();
    void roomReadsTheBoardFromTheBack();
    void presenterReadsTheCardAtArmsLength();

private:
    QTemporaryDir m_temp;
    // Shared by the tests and run once per data row, so cleanup() must have ended it before the
    // next start.
    QProcess m_game;
};

void tst_Readable::initTestCase()
{
    QVERIFY2(m_temp.isValid(), qPrintable(m_temp.errorString()));
    QStringList items = sampleItems(QStringLiteral("auto"));
    for (int column = 1; column <= ColumnCount; ++column)
        items[headingCaptionSlot(column)] = Headings.at(column - 1);
    // Written before the items are changed below, so the room's set keeps its capitals-only
    // headings.
    writeFile(m_temp.path(), QStringLiteral("room.txt"), dataFileText(items).toUtf8());

    // The small letters and descenders here would upset the measuring of capitals, so this heading
    // goes into the presenter's file only.
    items[headingCaptionSlot(3)] = QStringLiteral("Geography");
    // No commas: they end a data file's item.
    items[questionSlot(1, 1)] = QStringLiteral("Which province of Canada is the most populous of the ten and holds "
                                               "both the country's capital and its largest city; it borders four of "
                                               "the five Great Lakes and stretches from the St. Lawrence River to the "
                                               "shores of Hudson Bay: which one gave its name to the lake between?");
    items[answerSlot(1, 1)] = QStringLiteral("Ontario<BR>Ottawa is the capital<BR>Toronto is the largest city<BR>"
                                             "Superior and Huron and Erie and Ontario<BR>the St. Lawrence<BR>"
                                             "Hudson Bay<BR>Lake Ontario");
    writeFile(m_temp.path(), QStringLiteral("presenter.txt"), dataFileText(items).toUtf8());
}

void tst_Readable::cleanup()
{
    // Also reached after a failed check, which leaves the test function early with the game still
    // running.
    if (m_game.state() != QProcess::NotRunning) {
        m_game.kill();
        m_game.waitForFinished(5000);
    }
}

void tst_Readable::roomReadsTheBoardFromTheBack_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::newRow("1024x768") << QSize(1024, 768);
    QTest::newRow("1920x1080") << QSize(1920, 1080);
    QTest::newRow("3840x2160") << QSize(3840, 2160);
}

void tst_Readable::roomReadsTheBoardFromTheBack()
{
    QFETCH(QSize, screen);

    XSession x(screen);
    QString error;
    QVERIFY2(x.start(&error), qPrintable(error));
    QProcessEnvironment env = x.environment();
    env.insert(QStringLiteral("XDG_CACHE_HOME"), m_temp.filePath(QStringLiteral("cache")));
    m_game.setProcessEnvironment(env);
    m_game.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_game.start(QStringLiteral(QUIZGRID_BINARY),
                 {QStringLiteral("--teams"), Teams, m_temp.filePath(QStringLiteral("room.txt"))});
    QVERIFY2(m_game.waitForStarted(int(Patience.count())), qPrintable(m_game.errorString()));
    const QString board = x.waitForWindow(QStringLiteral("Game Grid"));
    QVERIFY2(!board.isEmpty(), "no board");
    // The window can show before it has its maximised size, and the places computed below depend
    // on that size.
    WAIT_VERIFY2(x.isMaximised(board), "the board is not maximised");
    const QImage shot = x.grabSettled();
    QVERIFY(!shot.isNull());
    // Saving an image does not create folders. The picture is saved before anything is measured,
    // so a failing size leaves one too.
    QDir().mkpath(QStringLiteral(QUIZGRID_E2E_OUTPUT));
    shot.save(QStringLiteral(QUIZGRID_E2E_OUTPUT "/room-%1x%2.png").arg(screen.width()).arg(screen.height()));

    const QRect window = x.geometry(board);
    const BoardPlacement placed = placedToFill(window.size(), true, screen.height());
    // The placement counts from the window's corner, the screenshot from the screen's, hence the
    // shift.
    const auto place = [&](int column, int row) { return tilePlace(placed, {column, row}).translated(window.topLeft()); };
    const int cap = roomCapHeight(screen.height());

    // Headings: the capitals' ink, the smallest over the seven.
    int heading = std::numeric_limits<int>::max();
    for (int column = 1; column <= ColumnCount; ++column) {
        const QRect tile = place(column, 0).adjusted(3, 3, -3, -3);
        // The tile's most common colour is taken as its background, which holds while the caption
        // covers less than the rest. The three pixels trimmed from each side keep the tile's edge
        // from counting as ink.
        const QList<int> runs = inkRuns(shot, tile, dominantColor(shot, tile).rgb());
        // A tile without ink counts as 0 and so fails the check, where skipping it would hide a
        // missing heading.
        heading = qMin(heading, runs.isEmpty() ? 0 : *std::max_element(runs.cbegin(), runs.cend()));
    }
    // The gap between two tiles of a row, as the desktop shows through it.
    const QRect first = place(1, 1);
    const QRgb desktop = shot.pixel(first.right() + 1 + placed.gap / 2, first.center().y());
    int gap = 0;
    // Looks two pixels into the next tile, so a gap drawn slightly too wide is counted in full.
    // The mask drops the alpha bits, which say nothing about the colour shown.
    for (int px = first.right() + 1; px < place(2, 1).left() + 2; ++px)
        gap += (shot.pixel(px, first.center().y()) & RGB_MASK) == (desktop & RGB_MASK);
    // The strip: each team's total, the last line of its cell, as tall as
    // every other team's.
    const QRect strip = boardUnitsToPixels(stripUnderBoard(placed)).translated(window.topLeft());
    QList<int> totals;
    for (int team = 0; team < 8; ++team) {
        // Multiplying before dividing keeps rounding from adding up across the strip. At a width
        // of 1003, team 3 starts at 376 + 2 and is 125 - 4 = 121 wide, clear of both neighbours.
        const QRect cell(strip.left() + strip.width() * team / 8 + 2, strip.top(), strip.width() / 8 - 4, strip.height());
        const QList<int> runs = inkRuns(shot, cell, desktop);
        // Digits have no break from top to bottom, so the last run is the whole height of the
        // total. An empty cell gives 0 and fails the lower bound.
        totals << (runs.isEmpty() ? 0 : runs.last());
    }
    const int smallestTotal = *std::min_element(totals.cbegin(), totals.cend());
    const int largestTotal = *std::max_element(totals.cbegin(), totals.cend());

    // screen x element x lower bound, as measured.
    const int gapBound = int(placed.gap * 0.99) - 1;
    const int totalBound = 7; // the 10-point floor's digits
    // All three figures are logged before the first check, since a failed check ends the function.
    qInfo("%dx%d heading capitals %d px (at least %d)", screen.width(), screen.height(), heading, cap - 1);
    qInfo("%dx%d gap between tiles %d px (at least %d)", screen.width(), screen.height(), gap, gapBound);
    qInfo("%dx%d team totals %d..%d px (at least %d, all one size)", screen.width(), screen.height(), smallestTotal,
          largestTotal, totalBound);
    // A pixel below the rule for the rasteriser's rounding of the ink.
    QVERIFY2(heading >= cap - 1, qPrintable(QString::number(heading)));
    // The bound allows one percent and one pixel: a gap of 20 must show at least 18.
    QVERIFY2(gap >= gapBound, qPrintable(QString::number(gap)));
    QVERIFY2(smallestTotal >= totalBound, qPrintable(QString::number(smallestTotal)));
    QVERIFY2(largestTotal - smallestTotal <= 1, qPrintable(QStringLiteral("%1 to %2").arg(smallestTotal).arg(largestTotal)));
}

void tst_Readable::presenterReadsTheCardAtArmsLength()
{
    XSession x(XSession::LaptopAndProjector{});
    QString error;
    QVERIFY2(x.start(&error), qPrintable(error));
    QProcessEnvironment env = x.environment();
    env.insert(QStringLiteral("XDG_CACHE_HOME"), m_temp.filePath(QStringLiteral("cache")));
    m_game.setProcessEnvironment(env);
    m_game.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_game.start(QStringLiteral(QUIZGRID_BINARY),
                 {QStringLiteral("--teams"), Teams, m_temp.filePath(QStringLiteral("presenter.txt"))});
    QVERIFY2(m_game.waitForStarted(int(Patience.count())), qPrintable(m_game.errorString()));
    const QString board = x.waitForWindow(QStringLiteral("Game Grid"));
    const QString presenter = x.waitForWindow(QStringLiteral("Quiz Grid Presenter"));
    QVERIFY2(!board.isEmpty() && !presenter.isEmpty(), "no board or no presenter view");
    // An empty string means done; otherwise the text says what is still wrong. On a laptop 768
    // pixels high the view must be taller than 576.
    WAIT_OK([&] {
        const QRect place = x.geometry(presenter);
        return XSession::Laptop.contains(place) && place.height() > XSession::Laptop.height() * 3 / 4
                   ? QString()
                   : QStringLiteral("the presenter view at %1,%2 %3x%4")
                         .arg(place.x()).arg(place.y()).arg(place.width()).arg(place.height());
    });
    WAIT_OK([&] {
        const QRect place = x.geometry(board);
        return XSession::Projector.contains(place) ? QString() : QStringLiteral("the board is not on the projector");
    });
    // The picture is not used: the call lets the screen settle before the geometry is read and
    // clicked on.
    x.grabSettled();
    const QRect boardWindow = x.geometry(board);
    const BoardPlacement placed = placedToFill(boardWindow.size(), true, XSession::Projector.height());
    // Column 1, row 1 holds the long question and the answer of several lines.
    x.click(board, tilePlace(placed, {1, 1}).center());
    QVERIFY(!x.waitForWindow(QStringLiteral("QA Grid")).isEmpty());
    // The click went to the board, so the presenter view is made active before the key is sent.
    QVERIFY(x.activate(presenter));
    x.key(QStringLiteral("Next")); // Forward: the answer
    QDir().mkpath(QStringLiteral(QUIZGRID_E2E_OUTPUT));
    QImage shot;
    const QRect view = x.geometry(presenter);
    const QColor answerInk(0x8a, 0x1c, 0x00);
    // The picture is assigned inside the condition, so the one that first shows the answer is the
    // one measured below.
    WAIT_VERIFY2(countPixels(shot = x.grabSettled(), view, answerInk) > 0, "no answer on the presenter view");
    shot.copy(XSession::Laptop).save(QStringLiteral(QUIZGRID_E2E_OUTPUT "/presenter-1366x768.png"));

    // The answer's lines: the rows of its own colour, and the card's column
    // (the answer's extent across).
    int left = view.right();
    // Both edges start at the opposite side, so the first answer pixel found sets them both.
    int right = view.left();
    QList<int> answerRows;
    for (int y = view.top(); y <= view.bottom(); ++y) {
        bool ink = false;
        for (int px = view.left(); px <= view.right(); ++px) {
            // Only the exact colour counts here, so blended edge pixels are left out, unlike in
            // isInk().
            if ((shot.pixel(px, y) & RGB_MASK) == (answerInk.rgb() & RGB_MASK)) {
                ink = true;
                left = qMin(left, px);
                right = qMax(right, px);
            }
        }
        if (ink)
            answerRows << y;
    }
    QList<int> runs;
    // Consecutive rows join into one run: rows 40, 41, 42, 50, 51 give 3, 2. The test for the
    // first index also keeps the look back inside the list.
    for (qsizetype i = 0; i < answerRows.size(); ++i) {
        if (i == 0 || answerRows.at(i) != answerRows.at(i - 1) + 1)
            runs << 0;
        ++runs.last();
    }
    // "Answer: Ontario": a capital, and no descender.
    const int answerCap = runs.isEmpty() ? 0 : runs.first();
    // The card runs to the window's bottom, less the layout's margin: below
    // the last whole line the card shows only its background.
    const QRect below(left, answerRows.isEmpty() ? view.bottom() : answerRows.last() + 1, right - left + 1,
                      view.bottom() - 12 - (answerRows.isEmpty() ? view.bottom() : answerRows.last()));
    const QRgb background = shot.pixel(left, view.bottom() - 12);
    // With the view's bottom at 700 and the last answer row at 650, rows 651 to 688 are searched.
    // When the answer reaches the margin no rows are left, and the list stays empty.
    const QList<int> cut = below.height() > 0 ? inkRuns(shot, below, background) : QList<int>();

    qInfo("1366x768 answer capitals %d px (at least 18)", answerCap);
    qInfo("1366x768 answer lines shown %lld, ink below the last %lld runs", qlonglong(runs.size()), qlonglong(cut.size()));
    // 20 points at 96 dpi: a capital of about 19 px.
    QVERIFY2(answerCap >= 18, qPrintable(QString::number(answerCap)));
    QVERIFY2(runs.size() >= 3, qPrintable(QString::number(runs.size())));
    QVERIFY2(cut.isEmpty(), qPrintable(QStringLiteral("%1 rows of ink under the card's last whole line").arg(cut.size())));
}

// The class is declared in this source file, so its moc output is included here for the signals
// and slots to link.
QTEST_MAIN(tst_Readable)
#include "tst_readable.moc"
