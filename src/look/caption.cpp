#include "look/caption.h"

#include "look/metrics.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QRegularExpression>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <new>

namespace {

QStringList paragraphs(const QString &caption, CaptionLines mode)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    const QStringList split = caption.split(lineBreak);
    if (mode == CaptionLines::Single)
        return {split.join(QLatin1Char(' '))};
    return split;
}

struct Layout
{
    QStringList lines;
    bool fits = true;
};

// Greedy wrapping at spaces; a word wider than the box stays whole on its
// line, and the caption then does not fit.
Layout layOut(const QStringList &paragraphs, const QFontMetricsF &metrics, QSizeF inner, CaptionLines mode)
{
    Layout layout;
    for (const QString &paragraph : paragraphs) {
        if (mode == CaptionLines::Single) {
            layout.lines << paragraph;
            continue;
        }
        const QStringList words = paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QString line;
        for (const QString &word : words) {
            const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            if (line.isEmpty() || metrics.horizontalAdvance(longer) <= inner.width())
                line = longer;
            else {
                layout.lines << line;
                line = word;
            }
        }
        layout.lines << line;
    }
    for (const QString &line : std::as_const(layout.lines)) {
        if (metrics.horizontalAdvance(line) > inner.width())
            layout.fits = false;
    }
    if (qreal(layout.lines.size()) * metrics.height() > inner.height())
        layout.fits = false;
    return layout;
}

// At the floor: the lines that do not fit under each other run on in the
// last one shown, and every line is cut to the width.
QStringList elide(const QStringList &lines, const QFontMetricsF &metrics, QSizeF inner)
{
    const auto room = qMax(1, int(inner.height() / metrics.height()));
    QStringList shown = lines.mid(0, room);
    if (lines.size() > room)
        shown.last() = lines.mid(room - 1).join(QLatin1Char(' '));
    for (QString &line : shown)
        line = metrics.elidedText(line, Qt::ElideRight, inner.width());
    return shown;
}

} // namespace

QList<qreal> fittingSizes(qreal base, qreal floor)
{
    QList<qreal> sizes{base};
    for (qreal size = std::ceil(base) - 1; size > floor; --size)
        sizes.append(size);
    if (floor < base)
        sizes.append(floor);
    return sizes;
}

int captionMargin(QSize box)
{
    return qMax(2, int(std::lround(qMin(box.width(), box.height()) / 24.0)));
}

namespace {

FittedCaption fit(const QString &caption, const QFont &font, QSize box, CaptionLines mode, qreal floor)
{
    // Across only: a line's height already holds room above and below its
    // letters.
    const QSizeF inner(qMax(0, box.width() - 2 * captionMargin(box)), box.height());
    const QStringList parts = paragraphs(caption, mode);
    const QList<qreal> sizes = fittingSizes(font.pointSizeF(), floor);

    QFont trial = font;
    const auto layOutAt = [&](qsizetype index) {
        trial.setPointSizeF(sizes.at(index));
        return layOut(parts, QFontMetricsF(trial), inner, mode);
    };
    Layout chosen = layOutAt(0);
    if (chosen.fits)
        return {sizes.first(), false, chosen.lines};
    // Sizes [0, tooBig] are known not to fit; each layout costs a shaping of
    // the whole caption (and, for emoji, decoding of its glyphs), so search.
    qsizetype tooBig = 0;
    qsizetype fitting = sizes.size();
    Layout atTooBig = chosen;
    while (fitting - tooBig > 1) {
        const qsizetype middle = (tooBig + fitting) / 2;
        Layout layout = layOutAt(middle);
        if (layout.fits) {
            fitting = middle;
            chosen = std::move(layout);
        } else {
            tooBig = middle;
            atTooBig = std::move(layout);
        }
    }
    if (fitting < sizes.size())
        return {sizes.at(fitting), false, chosen.lines};
    // Nothing fits: the floor, the last size, was the last one laid out.
    trial.setPointSizeF(sizes.last());
    return {sizes.last(), true, elide(atTooBig.lines, QFontMetricsF(trial), inner)};
}

} // namespace

FittedCaption fitCaption(const QString &caption, const QFont &font, QSize box, CaptionLines mode, qreal floor)
{
    try {
        return fit(caption, font, box, mode, floor);
    } catch (const std::bad_alloc &) {
        // The memory ran out laying the caption out: nothing drawn, as cut to nothing.
        return {qMin(font.pointSizeF(), floor), true, {}};
    }
}

FittedCaption fitTileCaption(const QString &caption, qint16 tileSize, qint16 pointSize, qreal floor)
{
    QFont font(FontFamily);
    font.setPointSize(pointSize);
    const QSize box = boardUnitsToPixels(QRect(0, 0, tileSize, tileSize)).size();
    return fitCaption(caption, font, box, CaptionLines::Wrapped, floor);
}

void drawCaption(QPainter &painter, const QRect &box, const FittedCaption &fitted, const QFont &font)
{
    QFont drawn = font;
    drawn.setPointSizeF(fitted.pointSize);
    painter.setFont(drawn);
    const QFontMetricsF metrics(drawn);
    qreal baseline = box.top() + (box.height() - qreal(fitted.lines.size()) * metrics.height()) / 2 + metrics.ascent();
    for (const QString &line : fitted.lines) {
        const qreal left = box.left() + (box.width() - metrics.horizontalAdvance(line)) / 2;
        painter.drawText(QPointF(left, baseline), line);
        baseline += metrics.height();
    }
}

QRect inkBox(const QString &line, const QFont &font)
{
    QTextLayout layout(line, font);
    layout.beginLayout();
    QTextLine textLine = layout.createLine();
    layout.endLayout();
    if (!textLine.isValid())
        return {};
    // Room on every side: a fallback glyph may reach far past the font's own
    // ascent and descent, or past the advance.
    const QFontMetrics metrics(font);
    const int pad = metrics.height();
    const int width = int(std::ceil(textLine.naturalTextWidth())) + 2 * pad;
    const int baseline = pad + int(std::ceil(textLine.ascent()));
    const int height = baseline + int(std::ceil(textLine.descent())) + pad;
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setPen(Qt::black);
        layout.draw(&painter, QPointF(pad, baseline - textLine.ascent()));
    }
    int top = height, bottom = -1, left = width, right = -1;
    for (int y = 0; y < height; ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            if (qAlpha(row[x]) == 0)
                continue;
            top = std::min(top, y);
            bottom = y;
            left = std::min(left, x);
            right = std::max(right, x);
        }
    }
    if (bottom < 0)
        return {};
    return QRect(QPoint(left - pad, top - baseline), QPoint(right - pad, bottom - baseline));
}

bool drawnFromFontAlone(const QString &line, const QFont &font)
{
    const QRawFont raw = QRawFont::fromFont(font);
    const QList<uint> characters = line.toUcs4();
    return std::all_of(characters.cbegin(), characters.cend(),
                       [&raw](uint character) { return raw.supportsCharacter(character); });
}
