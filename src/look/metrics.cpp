#include "look/metrics.h"

#include <QLocale>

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

constexpr double UnitWidthPx = 14.8828125 / 15.0;  // 1/1440 inch is 1/15 px at 96 dpi
constexpr double UnitHeightPx = 14.4726658 / 15.0;

int unitsToPixelsX(int units)
{
    return int(std::lround(units * UnitWidthPx));
}

int unitsToPixelsY(int units)
{
    return int(std::lround(units * UnitHeightPx));
}

} // namespace

std::optional<qint16> parseDisplayWidth(const QString &text)
{
    bool ok = false;
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    const double rounded = std::nearbyint(value);
    if (rounded < std::numeric_limits<qint16>::min() || rounded > std::numeric_limits<qint16>::max())
        return std::nullopt;
    return qint16(rounded);
}

std::optional<BoardMetrics> boardMetrics(qint16 W)
{
    const float s = float(W) / 1024.0f;
    const auto scaled = [s](float base) { return qint16(roundHalfEven(base * s)); };

    BoardMetrics metrics;
    metrics.W = W;
    metrics.TileSize = scaled(120);
    metrics.LeftMargin = scaled(32);
    metrics.TopMargin = scaled(64);
    metrics.HeaderFont = scaled(16);
    metrics.LabelFont = scaled(36);
    metrics.QuestionFont = scaled(28);

    const QRect area = questionArea(metrics);
    if (metrics.TileSize <= 0 || metrics.LeftMargin <= 0 || metrics.TopMargin <= 0 || metrics.HeaderFont <= 0
        || metrics.LabelFont <= 0 || metrics.QuestionFont <= 0 || area.width() <= 0 || area.height() <= 0)
        return std::nullopt;
    return metrics;
}

BoardMetrics defaultBoardMetrics()
{
    return *boardMetrics(DefaultWidth);
}

BoardMetrics boardMetrics(const QString &widthText, QSize area)
{
    if (const auto W = parseDisplayWidth(widthText)) {
        if (const auto metrics = boardMetrics(*W))
            return *metrics;
    }
    if (const auto metrics = boardMetrics(largestFittingWidth(area)))
        return *metrics;
    // A screen too small for any board: the smallest that can be drawn.
    return *boardMetrics(SmallestWidth);
}

bool fitsTheScreen(const QString &widthText)
{
    const auto W = parseDisplayWidth(widthText);
    return !W || !boardMetrics(*W);
}

bool isAutoWidth(const QString &widthText)
{
    return widthText.trimmed().compare(QLatin1String("auto"), Qt::CaseInsensitive) == 0;
}

QRect tileRect(const BoardMetrics &metrics, int column, int row)
{
    const int step = metrics.TileSize + TileGap;
    return QRect(metrics.LeftMargin + step * (column - 1), metrics.TopMargin + step * row, metrics.TileSize,
                 metrics.TileSize);
}

QPoint boardUnitsToPixels(const QPoint &units)
{
    return QPoint(unitsToPixelsX(units.x()), unitsToPixelsY(units.y()));
}

QRect boardUnitsToPixels(const QRect &units)
{
    // Convert the edges, so that neighbours keep the same gap in pixels.
    const QPoint topLeft = boardUnitsToPixels(units.topLeft());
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
    return QRect(2 * metrics.LeftMargin, 200, metrics.W - 4 * metrics.LeftMargin, window.height() - 200);
}

QSize boardPixelSize(const BoardMetrics &metrics)
{
    const QRect farTile = tileRect(metrics, 7, 4);
    const QPoint farCorner = boardUnitsToPixels(farTile.topLeft() + QPoint(farTile.width(), farTile.height()));
    return QSize(farCorner.x(), farCorner.y());
}

QSize screenSizeNeeded(const BoardMetrics &metrics)
{
    return boardPixelSize(metrics).expandedTo(questionWindowSize(metrics));
}

qint16 largestFittingWidth(QSize area)
{
    const int widest = qMin(area.width(), int(std::numeric_limits<qint16>::max()));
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
