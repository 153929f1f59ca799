#include "look/tilepainter.h"

#include "look/caption.h"
#include "look/contrast.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

int litFrameWidth(QSize tile)
{
    // A shorter side of 90 gives 7.5, rounded to 8; under 30 the floor of 3 holds.
    return qMax(3, int(std::lround(qMin(tile.width(), tile.height()) / 12.0)));
}

int litFrameLightWidth(QSize tile)
{
    return qMax(2, litFrameWidth(tile) / 2);
}

int strikeCoreWidth(qreal lineHeight)
{
    // As thick as a bold stroke of the caption, so it shows from the back.
    return qMax(3, int(std::lround(lineHeight / 6)));
}

int strikeEdgeWidth(qreal lineHeight)
{
    return qMax(1, int(std::lround(lineHeight / 24)));
}

namespace {

void paintLitFrame(QPainter &painter, const QRect &rect)
{
    const int dark = litFrameWidth(rect.size());
    const int light = litFrameLightWidth(rect.size());
    const QRect lightOuter = rect.adjusted(dark, dark, -dark, -dark);
    const QRect lightInner = lightOuter.adjusted(light, light, -light, -light);
    painter.save();
    painter.setClipRegion(QRegion(rect).subtracted(QRegion(lightOuter)));
    painter.fillRect(rect, QColor::fromRgb(CueDark));
    painter.setClipRegion(QRegion(lightOuter).subtracted(QRegion(lightInner)));
    painter.fillRect(lightOuter, QColor::fromRgb(CueLight));
    painter.restore();
}

// A bar through the middle of each caption line, or across the middle of a
// tile without one, over the text: the core in the caption's ink, edged in
// the other tone so that the bar stands out from the grey and from the ink.
void paintStrike(QPainter &painter, const QRect &rect, const FittedCaption &fitted, const QFont &font,
                 const QColor &ink)
{
    QFont drawn = font;
    drawn.setPointSizeF(fitted.pointSize > 0 ? fitted.pointSize : font.pointSizeF());
    const QFontMetricsF metrics(drawn);
    QList<QRectF> bars;
    for (const QRectF &line : captionLineRects(rect, fitted, font)) {
        if (line.width() <= 0)
            continue;
        const qreal overhang = metrics.height() / 6;
        const qreal middle = line.top() + metrics.ascent() - metrics.capHeight() / 2;
        bars << QRectF(line.left() - overhang, middle, line.width() + 2 * overhang, 0);
    }
    if (bars.isEmpty())
        bars << QRectF(rect.left() + rect.width() / 4.0, rect.center().y(), rect.width() / 2.0, 0);

    const int core = strikeCoreWidth(metrics.height());
    const int edge = strikeEdgeWidth(metrics.height());
    const QColor other = ink == QColor::fromRgb(CueDark) ? QColor::fromRgb(CueLight) : QColor::fromRgb(CueDark);
    // Clear of the band where the lit frame is drawn: a used tile never
    // looks framed.
    const int margin = qMax(captionMargin(rect.size()), litFrameWidth(rect.size()));
    painter.save();
    painter.setClipRect(rect.adjusted(margin, 0, -margin, 0));
    for (const QRectF &bar : bars) {
        const QRect coreRect(int(std::lround(bar.left())), int(std::lround(bar.top() - core / 2.0)),
                             int(std::lround(bar.width())), core);
        painter.fillRect(coreRect.adjusted(-edge, -edge, edge, edge), other);
        painter.fillRect(coreRect, ink);
    }
    painter.restore();
}

} // namespace

void paintTile(QPainter &painter, const QRect &rect, const TileLook &look)
{
    paintTile(painter, rect, look, fitCaption(look.caption, look.font, rect.size()));
}

void paintTile(QPainter &painter, const QRect &rect, const TileLook &look, const FittedCaption &fitted)
{
    painter.fillRect(rect, look.background);
    const QColor ink = captionColor(look.background);
    if (look.lit)
        paintLitFrame(painter, rect);
    painter.setPen(ink);
    drawCaption(painter, rect, fitted, look.font);
    if (look.used)
        paintStrike(painter, rect, fitted, look.font, ink);
}
