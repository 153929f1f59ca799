#include "look/metrics.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Round to nearest, a half to the even neighbour (the default rounding mode).
int roundHalfEven(double value)
{
    return int(std::nearbyint(value));
}

// Below it the question area has no height.
constexpr qint16 SmallestWidth = 268;

// New Game's top edge, in board units; not scaled.
constexpr int NewGameTop = 10;
// The heading row and the question rows.
constexpr int RowsDown = RowCount + 1;

constexpr double UnitWidthPx = 14.8828125 / 15.0;  // 1/1440 inch is 1/15 px at 96 dpi
constexpr double UnitHeightPx = 14.4726658 / 15.0;

int unitsToPixelsX(int units)
{
    // Here a half goes away from zero, unlike in roundHalfEven. A tile's 120 units become
    // 119.0625, so 119 pixels.
    return int(std::lround(units * UnitWidthPx));
}

int unitsToPixelsY(int units)
{
    return int(std::lround(units * UnitHeightPx));
}

} // namespace

std::optional<qint16> parseDisplayWidth(const QString &text)
{
    // The C locale keeps the decimal point a dot whatever the user's language. Empty text fails
    // the conversion and gives nothing, like other text that is no number.
    bool ok = false;
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    const double rounded = std::nearbyint(value);
    // The range is tested after rounding: 32767.5 becomes 32768 and is refused. Converting a
    // double outside qint16's range would be undefined.
    if (rounded < std::numeric_limits<qint16>::min() || rounded > std::numeric_limits<qint16>::max())
        return std::nullopt;
    return qint16(rounded);
}

std::optional<BoardMetrics> boardMetrics(qint16 W)
{
    const float s = float(W) / float(DesignWidth);
    const auto scaled = [s](float base) { return qint16(roundHalfEven(base * s)); };

    BoardMetrics metrics;
    metrics.W = W;
    metrics.TileSize = scaled(BaseTileSize);
    metrics.LeftMargin = scaled(BaseLeftMargin);
    metrics.TopMargin = scaled(BaseTopMargin);
    metrics.HeaderFont = scaled(BaseHeaderFont);
    metrics.LabelFont = scaled(BaseLabelFont);
    metrics.QuestionFont = scaled(BaseQuestionFont);

    const QRect area = questionArea(metrics);
    if (metrics.TileSize <= 0 || metrics.LeftMargin <= 0 || metrics.TopMargin <= 0 || metrics.HeaderFont <= 0
        || metrics.LabelFont <= 0 || metrics.QuestionFont <= 0 || area.width() <= 0 || area.height() <= 0)
        return std::nullopt;
    return metrics;
}

BoardMetrics defaultBoardMetrics()
{
    // The dereference relies on DefaultWidth being drawable: 1024 gives a question area of 896 by
    // 568. A changed default must stay at or above SmallestWidth.
    return *boardMetrics(DefaultWidth);
}

BoardMetrics boardMetrics(const QString &widthText, QSize area)
{
    // A parsed number that is too small to draw falls through to the search, just as `auto` does.
    // Whether a drawable number fits `area` is not asked here; widthFits answers that.
    if (const auto W = parseDisplayWidth(widthText)) {
        if (const auto metrics = boardMetrics(*W))
            return *metrics;
    }
    // The search returns 0 when no width fits, and boardMetrics refuses 0, which leads on to the
    // smallest width.
    if (const auto metrics = boardMetrics(largestFittingWidth(area)))
        return *metrics;
    // A screen too small for any board: the smallest that can be drawn.
    return *boardMetrics(SmallestWidth);
}

bool fitsTheScreen(const QString &widthText)
{
    // Judges the text alone: a drawable width gives false even when it is larger than the screen.
    const auto W = parseDisplayWidth(widthText);
    return !W || !boardMetrics(*W);
}

bool isAutoWidth(const QString &widthText)
{
    return widthText.trimmed().compare(QLatin1String("auto"), Qt::CaseInsensitive) == 0;
}

int roomCapHeight(int screenHeight)
{
    return (qMax(0, screenHeight) + 39) / 40;
}

QRect tileRect(const BoardMetrics &metrics, int column, int row)
{
    // Columns count from 1 and rows from 0, hence the -1 for the column only. At W = 1024 the step
    // is 124, so tile (7, 4) starts at 776, 560.
    const int step = metrics.TileSize + TileGap;
    return QRect(metrics.LeftMargin + step * (column - 1), metrics.TopMargin + step * row, metrics.TileSize,
                 metrics.TileSize);
}

BoardPlacement placedAtWidth(const BoardMetrics &metrics)
{
    return {metrics, QPoint(metrics.LeftMargin, metrics.TopMargin), QPoint(metrics.LeftMargin, NewGameTop), false};
}

namespace {

// The room layout's gap: as a width stands up to 1024, then as the tiles grow.
int scaledGap(const BoardMetrics &metrics)
{
    return qMax(TileGap, roundHalfEven(TileGap * metrics.W / double(DesignWidth)));
}

// The board's tiles and gaps, without margins, in board units.
QSize tileBlock(const BoardMetrics &metrics, int gap, bool roomBelow)
{
    const int below = roomBelow ? gap + metrics.TileSize / 2 : 0;
    return QSize(ColumnCount * metrics.TileSize + (ColumnCount - 1) * gap,
                 RowsDown * metrics.TileSize + (RowsDown - 1) * gap + below);
}

bool fillFits(const BoardMetrics &metrics, QSize window, bool roomBelow)
{
    const QSize block = tileBlock(metrics, scaledGap(metrics), roomBelow);
    const QPoint farCorner =
        boardUnitsToPixels(QPoint(2 * metrics.LeftMargin + block.width(), 2 * metrics.TopMargin + block.height()));
    return farCorner.x() <= window.width() && farCorner.y() <= window.height();
}

} // namespace

BoardPlacement placedToFill(QSize window, bool roomBelow, int screenHeight)
{
    // s from the sizes in board units: the margins and tiles scale, the gaps
    // too once the board is larger than at 1024.
    const double across = window.width() / UnitWidthPx;
    const double down = window.height() / UnitHeightPx;
    const int gapsDown = RowsDown - 1 + (roomBelow ? 1 : 0);
    const double unitsAcross = 2.0 * BaseLeftMargin + ColumnCount * double(BaseTileSize);
    const double unitsDown = 2.0 * BaseTopMargin + (RowsDown + (roomBelow ? 0.5 : 0)) * double(BaseTileSize);
    double s = std::min((across - (ColumnCount - 1) * TileGap) / unitsAcross, (down - gapsDown * TileGap) / unitsDown);
    if (s > 1)
        s = std::max(1.0, std::min(across / (unitsAcross + (ColumnCount - 1) * TileGap),
                                   down / (unitsDown + gapsDown * TileGap)));
    // Rounding may take a unit or two either way: from just above the
    // estimate down to the first that fits.
    int W = int(std::clamp(std::floor(s * DesignWidth) + 2, double(SmallestWidth), double(std::numeric_limits<qint16>::max())));
    std::optional<BoardMetrics> metrics;
    for (; W > SmallestWidth; --W) {
        metrics = boardMetrics(qint16(W));
        if (metrics && fillFits(*metrics, window, roomBelow))
            break;
    }
    if (W <= SmallestWidth)
        metrics = boardMetrics(SmallestWidth);

    const int gap = scaledGap(*metrics);
    const QSize block = tileBlock(*metrics, gap, roomBelow);
    const QPoint origin(qMax(0, int((across - block.width()) / 2)), qMax(0, int((down - block.height()) / 2)));
    // New Game keeps its place beside the board, over column 1, and grows
    // with a board larger than at 1024; never smaller than as a width stands.
    const double grown = std::max(1.0, metrics->W / double(DesignWidth));
    const QPoint newGame(origin.x(),
                         qMax(0, origin.y() - metrics->TopMargin + roundHalfEven(NewGameTop * grown)));
    const QSize newGameSize(roundHalfEven(NewGameSize.width() * grown), roundHalfEven(NewGameSize.height() * grown));
    const int capHeight = roomCapHeight(screenHeight > 0 ? screenHeight : window.height());
    return {*metrics, origin, newGame, true, gap, newGameSize, capHeight};
}

QRect tileRect(const BoardPlacement &placement, int column, int row)
{
    const int step = placement.metrics.TileSize + placement.gap;
    return QRect(placement.origin.x() + step * (column - 1), placement.origin.y() + step * row,
                 placement.metrics.TileSize, placement.metrics.TileSize);
}

bool widthFits(const BoardMetrics &metrics, QSize boardWindow, QSize screen)
{
    // The question area is tested against the screen, not the board's window. QRect's right() and
    // bottom() are the last pixels inside, hence the strict comparison: at W = 1024 bottom() is
    // 767 and just fits a height of 768.
    const QSize board = boardPixelSize(metrics);
    const QRect area = questionArea(metrics);
    return board.width() <= boardWindow.width() && board.height() <= boardWindow.height()
           && area.right() < screen.width() && area.bottom() < screen.height();
}

QString widthMisfitText(const BoardMetrics &metrics, QSize screen)
{
    if (widthFits(metrics, screen, screen))
        return {};
    return QStringLiteral("on a %1 \u00d7 %2 screen this width does not fit; the game fits the board to the screen")
        .arg(QString::number(screen.width()), QString::number(screen.height()));
}

BoardPlacement boardPlacement(const QString &widthText, bool roomLayout, QSize boardWindow, QSize screen,
                              bool roomBelow)
{
    if (!roomLayout) {
        if (const auto W = parseDisplayWidth(widthText)) {
            if (const auto metrics = boardMetrics(*W); metrics && widthFits(*metrics, boardWindow, screen))
                return placedAtWidth(*metrics);
        }
    }
    return placedToFill(boardWindow, roomBelow, screen.height());
}

QPoint boardUnitsToPixels(const QPoint &units)
{
    return QPoint(unitsToPixelsX(units.x()), unitsToPixelsY(units.y()));
}

QRect boardUnitsToPixels(const QRect &units)
{
    // Convert the edges, so that neighbours keep the same gap in pixels.
    const QPoint topLeft = boardUnitsToPixels(units.topLeft());
    // QRect's own bottomRight() lies one unit short of the far edge, so the corner is built from
    // the size. A tile from 32 to 152 units across runs from pixel 32 to 151.
    const QPoint bottomRight = boardUnitsToPixels(units.topLeft() + QPoint(units.width(), units.height()));
    return QRect(topLeft, QSize(bottomRight.x() - topLeft.x(), bottomRight.y() - topLeft.y()));
}

QSize questionWindowSize(const BoardMetrics &metrics)
{
    return QSize(metrics.W, roundHalfEven(0.75 * metrics.W));
}

QRect questionArea(const BoardMetrics &metrics)
{
    const QSize window = questionWindowSize(metrics);
    // Below the heading, which grows with a width above DesignWidth as the
    // text does; below it the top stays, so that a narrow width keeps the
    // area it has always had.
    const int top = int(std::lround(QuestionAreaTop * std::max(1.0, metrics.W / double(DesignWidth))));
    return QRect(2 * metrics.LeftMargin, top, metrics.W - 4 * metrics.LeftMargin, window.height() - top);
}

double layoutScale(const BoardMetrics &metrics, bool fillsWindow)
{
    return fillsWindow ? metrics.W / double(DesignWidth) : 1.0;
}

namespace {

// The controls' places in a window DesignWidth pixels wide.
constexpr QRect DesignToggle(112, 32, 289, 45);
constexpr QRect DesignNext(552, 32, 289, 45);
constexpr QRect DesignHeading(264, 96, 441, 45);
constexpr qreal DesignControlFont = 24;

QuestionLayout scaledControls(double s, double left)
{
    const auto scaled = [s, left](QRect rect) {
        const int x = int(std::lround(left + rect.left() * s));
        const int y = int(std::lround(rect.top() * s));
        return QRect(x, y, int(std::lround(left + (rect.left() + rect.width()) * s)) - x,
                     int(std::lround((rect.top() + rect.height()) * s)) - y);
    };
    QuestionLayout layout;
    layout.toggle = scaled(DesignToggle);
    layout.next = scaled(DesignNext);
    layout.heading = scaled(DesignHeading);
    layout.controlFont = DesignControlFont * s;
    layout.scale = s;
    return layout;
}

} // namespace

QuestionLayout questionLayout(const BoardMetrics &metrics)
{
    // The heading and controls at the scale the question's text is drawn
    // at, W / DesignWidth: one size for the whole window.
    QuestionLayout layout = scaledControls(metrics.W / double(DesignWidth), 0);
    layout.area = questionArea(metrics);
    return layout;
}

QuestionLayout questionLayout(const BoardMetrics &metrics, QSize window)
{
    // The fixed places are made for a window DesignWidth pixels wide: scaled
    // as the board is, and that width centred in the window.
    const double s = layoutScale(metrics, true);
    const double left = qMax(0.0, (window.width() - DesignWidth * s) / 2);
    QuestionLayout layout = scaledControls(s, left);
    const int top = int(std::lround(QuestionAreaTop * s));
    layout.area = QRect(2 * metrics.LeftMargin, top, qMax(1, window.width() - 4 * metrics.LeftMargin),
                        qMax(1, window.height() - top));
    return layout;
}

QRect countdownPlace(const QuestionLayout &layout)
{
    const int gap = int(std::lround(8 * layout.scale));
    const int top = qMax(layout.toggle.bottom(), layout.next.bottom()) + 1 + gap;
    const int bottom = layout.heading.bottom();
    if (bottom < top)
        return {};
    const int leftEnd = layout.heading.left() - gap; // one past the band
    const QRect left(layout.area.left(), top, leftEnd - layout.area.left(), bottom - top + 1);
    const int rightStart = layout.heading.right() + 1 + gap;
    const int rightEdge = qMax(layout.area.right(), layout.next.right());
    const QRect right(rightStart, top, rightEdge + 1 - rightStart, bottom - top + 1);
    const QRect wider = right.width() >= left.width() ? right : left;
    return wider.width() > 0 ? wider : QRect();
}

QSize boardPixelSize(const BoardMetrics &metrics)
{
    const QRect farTile = tileRect(metrics, ColumnCount, RowCount);
    const QPoint farCorner = boardUnitsToPixels(farTile.topLeft() + QPoint(farTile.width(), farTile.height()));
    return QSize(farCorner.x(), farCorner.y());
}

QSize screenSizeNeeded(const BoardMetrics &metrics)
{
    // Takes the larger of the two for each direction: at W = 1024 the board's 889 by 656 gives way
    // to the window's 1024 by 768.
    return boardPixelSize(metrics).expandedTo(questionWindowSize(metrics));
}

qint16 largestFittingWidth(QSize area)
{
    const int widest = qMin(area.width(), int(std::numeric_limits<qint16>::max()));
    // The first hit from the top is the largest. For 1366 by 768 that is 1024, since 1025 needs a
    // height of 769. An area narrower than SmallestWidth skips the loop and gives 0.
    for (int W = widest; W >= SmallestWidth; --W) {
        const auto metrics = boardMetrics(qint16(W));
        if (!metrics)
            continue;
        const QSize needed = screenSizeNeeded(*metrics);
        if (needed.width() <= area.width() && needed.height() <= area.height())
            return qint16(W);
    }
    return 0;
}
