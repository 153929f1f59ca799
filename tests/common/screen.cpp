/*
 * Finds the board's tiles in a screenshot and judges them by their most common colour. The
 * overloads that take BoardMetrics turn them into a placement with placedAtWidth() and hand over
 * to the BoardPlacement ones, which do the work. There tilePlace() gives a tile's rectangle,
 * `origin` moves it into the screenshot, and dominantColor() reads the colour to compare. The
 * chooser's helpers stand apart: one sorts file names, the other measures a highlighted row from
 * its pixels.
 */
#include "common/screen.h"

#include "data/questionset.h"
#include "look/metrics.h"

#include <QCollator>
#include <QDir>
#include <QHash>
#include <QImage>

#include <algorithm>

QColor usedGrey()
{
    return QColor(0xa0, 0xa0, 0xa0);
}

QColor litWhite()
{
    return QColor(255, 255, 255);
}

QColor nameColor(const QString &name)
{
    // Built once, at the first call. The lookup is exact, letter case included, and a name not
    // listed here gives the grey of a used tile.
    static const QHash<QString, QColor> colors = {
        {QStringLiteral("Green"), QColor(0, 128, 0)},      {QStringLiteral("Yellow"), QColor(255, 255, 0)},
        {QStringLiteral("Purple"), QColor(192, 0, 192)},   {QStringLiteral("Blue"), QColor(0, 0, 255)},
        {QStringLiteral("Orange"), QColor(255, 192, 128)}, {QStringLiteral("Red"), QColor(255, 0, 0)},
        {QStringLiteral("Maroon"), QColor(128, 0, 128)},   {QStringLiteral("DkRed"), QColor(128, 64, 0)},
        {QStringLiteral("White"), litWhite()},
    };
    return colors.value(name, usedGrey());
}

QColor dominantColor(const QImage &image, QRect rect)
{
    // A 100 by 100 rectangle is sampled over its inner 94 by 94 pixels. Clipping to the image
    // keeps pixel() within its valid coordinates.
    rect = rect.adjusted(3, 3, -3, -3).intersected(image.rect());
    QHash<QRgb, int> counts;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        // The mask drops alpha, so pixels that differ only there count as one colour.
        for (int x = rect.left(); x <= rect.right(); ++x)
            ++counts[image.pixel(x, y) & RGB_MASK];
    }
    // With nothing to count, as when the rectangle lies outside the image, the result is an
    // invalid QColor, which equals no valid colour. Otherwise QColor(QRgb) makes it opaque, so it
    // compares equal to the opaque constants above.
    const auto best = std::max_element(counts.cbegin(), counts.cend());
    return best == counts.cend() ? QColor() : QColor(best.key());
}

int countPixels(const QImage &image, QRect rect, QColor color)
{
    // Unlike dominantColor(), this counts up to the rectangle's edge, without a margin.
    rect = rect.intersected(image.rect());
    int count = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x)
            count += (image.pixel(x, y) & RGB_MASK) == (color.rgb() & RGB_MASK);
    }
    return count;
}

QString tileText(TilePlace tile)
{
    return QStringLiteral("(%1, %2)").arg(tile.column).arg(tile.row);
}

QRect tilePlace(const BoardMetrics &metrics, TilePlace tile)
{
    return tilePlace(placedAtWidth(metrics), tile);
}

QRect newGamePlace(const BoardMetrics &metrics)
{
    return newGamePlace(placedAtWidth(metrics));
}

QRect tilePlace(const BoardPlacement &placement, TilePlace tile)
{
    return boardUnitsToPixels(tileRect(placement, tile.column, tile.row));
}

QRect newGamePlace(const BoardPlacement &placement)
{
    // Only the position is converted from board units; the size is used as it stands.
    return QRect(boardUnitsToPixels(placement.newGame), placement.newGameSize);
}

QString boardMismatch(const QImage &shot, const BoardMetrics &metrics, QPoint origin,
                      const std::function<QColor(TilePlace)> &expected)
{
    return boardMismatch(shot, placedAtWidth(metrics), origin, expected);
}

QList<TilePlace> litQuestionTiles(const QImage &shot, const BoardMetrics &metrics, QPoint origin)
{
    return litQuestionTiles(shot, placedAtWidth(metrics), origin);
}

QString boardMismatch(const QImage &shot, const BoardPlacement &placement, QPoint origin,
                      const std::function<QColor(TilePlace)> &expected)
{
    // Collects every mismatch instead of stopping at the first, so one message describes the whole
    // board. `expected` is asked again for the message and has to give the same answer for the
    // same tile.
    QStringList wrong;
    for (int column = 1; column <= ColumnCount; ++column) {
        // Row 0 is compared here too, while litQuestionTiles() starts at row 1.
        for (int row = 0; row <= RowCount; ++row) {
            const TilePlace tile{column, row};
            const QColor shown = dominantColor(shot, tilePlace(placement, tile).translated(origin));
            if (shown != expected(tile)) {
                wrong << QStringLiteral("tile %1 shows %2, not %3")
                             .arg(tileText(tile), shown.name(), expected(tile).name());
            }
        }
    }
    return wrong.join(QStringLiteral("; "));
}

QList<TilePlace> litQuestionTiles(const QImage &shot, const BoardPlacement &placement, QPoint origin)
{
    // Filled column by column, top to bottom, whatever order the tiles were lit in.
    QList<TilePlace> lit;
    for (int column = 1; column <= ColumnCount; ++column) {
        for (int row = 1; row <= RowCount; ++row) {
            const TilePlace tile{column, row};
            if (dominantColor(shot, tilePlace(placement, tile).translated(origin)) == litWhite())
                lit << tile;
        }
    }
    return lit;
}

QStringList chooserOrder(const QString &dir)
{
    QStringList names = QDir(dir).entryList(QDir::Files);
    QCollator collator;
    // Digits compare as numbers, so "set2" comes before "set10".
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(names.begin(), names.end(), collator);
    return names;
}

// Grows a span up and down from `y` along one pixel column. `files` has to lie inside the
// screenshot, and `top` and `height` are written only on success. With lit pixels from 50 to 65
// and `y` at 57, they become 50 and 16.
bool highlightedRow(const QImage &shot, QRect files, int y, int *top, int *height)
{
    // Right of every name only the highlight differs from the background,
    // which shows below the last row.
    const int x = files.right() - 12;
    const QRgb background = shot.pixel(files.left() + 4, files.bottom() - 4);
    const auto lit = [&](int row) { return shot.pixel(x, row) != background; };
    if (!files.contains(x, y) || !lit(y))
        return false;
    int first = y;
    int last = y;
    // Both loops stop one pixel short of the list's edge, so its outermost lines are never taken
    // into the span.
    while (first > files.top() + 1 && lit(first - 1))
        --first;
    while (last < files.bottom() - 1 && lit(last + 1))
        ++last;
    *top = first;
    *height = last - first + 1;
    return true;
}
