#include "look/caption.h"

#include "look/metrics.h"
#include "look/picturewidths.h"

#include <QFontMetricsF>
#include <QHash>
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

using Advance = std::function<qreal(const QString &)>;

// Greedy wrapping at spaces; a word wider than the box stays whole on its
// line, and the caption then does not fit.
Layout layOut(const QStringList &paragraphs, const Advance &advance, qreal lineHeight, QSizeF inner,
              CaptionLines mode)
{
    Layout layout;
    // Each line's advance where the wrapping measured it already, else -1.
    QList<qreal> advances;
    for (const QString &paragraph : paragraphs) {
        if (mode == CaptionLines::Single) {
            layout.lines << paragraph;
            advances << -1;
            continue;
        }
        const QStringList words = paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QString line;
        qreal lineAdvance = -1;
        for (const QString &word : words) {
            if (line.isEmpty()) {
                line = word;
                continue;
            }
            const QString longer = line + QLatin1Char(' ') + word;
            const qreal longerAdvance = advance(longer);
            if (longerAdvance <= inner.width()) {
                line = longer;
                lineAdvance = longerAdvance;
            } else {
                layout.lines << line;
                advances << lineAdvance;
                line = word;
                lineAdvance = -1;
            }
        }
        layout.lines << line;
        advances << lineAdvance;
    }
    for (qsizetype i = 0; i < layout.lines.size(); ++i) {
        if ((advances.at(i) < 0 ? advance(layout.lines.at(i)) : advances.at(i)) > inner.width())
            layout.fits = false;
    }
    if (qreal(layout.lines.size()) * lineHeight > inner.height())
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

qsizetype firstFittingSize(qsizetype count, const std::function<bool(qsizetype)> &fits,
                           const std::function<bool(qsizetype)> &guess)
{
    // `fits` is known false at tooBig and true at fitting (count: past the
    // last size).
    qsizetype tooBig = -1;
    qsizetype fitting = count;
    if (guess) {
        qsizetype guessed = count;
        for (qsizetype notGuessed = -1; guessed - notGuessed > 1;) {
            const qsizetype middle = (notGuessed + guessed) / 2;
            (guess(middle) ? guessed : notGuessed) = middle;
        }
        // Nothing fits by the guess: the last size tells. Where the two
        // disagree, the answer lies near the guess (a picture's width is off
        // by a pixel at some sizes): step away from it by doubling strides,
        // then halve.
        const qsizetype checked = qMin(guessed, count - 1);
        if (fits(checked)) {
            fitting = checked;
            for (qsizetype stride = 1; fitting > 0 && tooBig < 0; stride *= 2) {
                const qsizetype probe = qMax(qsizetype(0), checked - stride);
                (fits(probe) ? fitting : tooBig) = probe;
            }
        } else {
            tooBig = checked;
            for (qsizetype stride = 1; tooBig < count - 1 && fitting == count; stride *= 2) {
                const qsizetype probe = qMin(count - 1, checked + stride);
                (fits(probe) ? fitting : tooBig) = probe;
            }
        }
    } else if (count > 0) {
        if (fits(0))
            return 0;
        tooBig = 0;
    }
    while (fitting - tooBig > 1) {
        const qsizetype middle = (tooBig + fitting) / 2;
        (fits(middle) ? fitting : tooBig) = middle;
    }
    return fitting;
}

int pointsForCapHeight(const QFont &font, int points, int capPixels)
{
    if (capPixels <= 0)
        return points;
    QFont measured(font);
    measured.setPointSize(100);
    const qreal per100 = QFontMetricsF(measured).capHeight();
    if (per100 <= 0)
        return points;
    // The estimate, then up a point at a time where hinting rounds it down.
    int size = qMax(points, int(std::floor(100 * capPixels / per100)));
    for (int tries = 0; tries < 8; ++tries) {
        measured.setPointSize(size);
        if (QFontMetricsF(measured).capHeight() >= capPixels)
            break;
        ++size;
    }
    return size;
}

int captionMargin(QSize box)
{
    return qMax(2, int(std::lround(qMin(box.width(), box.height()) / 24.0)));
}

namespace {

// Across only: a line's height already holds room above and below its
// letters.
QSizeF innerSize(QSize box)
{
    return {qreal(qMax(0, box.width() - 2 * captionMargin(box))), qreal(box.height())};
}

Layout layOutReal(const QStringList &parts, const QFont &font, QSizeF inner, CaptionLines mode)
{
    const QFontMetricsF metrics(font);
    return layOut(parts, [&metrics](const QString &line) { return metrics.horizontalAdvance(line); },
                  metrics.height(), inner, mode);
}

FittedCaption fit(const QString &caption, const QFont &font, QSize box, CaptionLines mode, qreal floor)
{
    const QSizeF inner = innerSize(box);
    const QStringList parts = paragraphs(caption, mode);
    const QList<qreal> sizes = fittingSizes(font.pointSizeF(), floor);

    // Each real layout shapes the whole caption and, for emoji, decodes their
    // pictures again; the trial sizes are laid out with the pictures at the
    // widths measured once, at the first size.
    const PictureWidths pictures(caption, font);
    int realLayouts = 0;
    QHash<qsizetype, Layout> laidOut;
    QFont trial = font;
    const auto fits = [&](qsizetype index) {
        trial.setPointSizeF(sizes.at(index));
        ++realLayouts;
        const Layout layout = layOutReal(parts, trial, inner, mode);
        laidOut.insert(index, layout);
        return layout.fits;
    };
    const auto guess = [&](qsizetype index) {
        trial.setPointSizeF(sizes.at(index));
        const QFontMetricsF metrics(trial);
        const qreal scale = pictures.scaleOf(trial);
        const auto advance = [&](const QString &line) { return pictures.advance(line, metrics, scale); };
        return layOut(parts, advance, metrics.height(), inner, mode).fits;
    };
    const qsizetype fitting =
        firstFittingSize(sizes.size(), fits, pictures.isEmpty() ? std::function<bool(qsizetype)>() : guess);
    if (fitting < sizes.size())
        return {sizes.at(fitting), false, laidOut.value(fitting).lines, realLayouts};
    // Nothing fits: the floor, the last size, was laid out.
    trial.setPointSizeF(sizes.last());
    return {sizes.last(), true, elide(laidOut.value(sizes.size() - 1).lines, QFontMetricsF(trial), inner), realLayouts};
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

bool captionFits(const QString &caption, const QFont &font, QSize box, CaptionLines mode)
{
    return layOutReal(paragraphs(caption, mode), font, innerSize(box), mode).fits;
}

FittedCaption fitTileCaption(const QString &caption, const QRect &tile, qint16 pointSize, qreal floor)
{
    QFont font(FontFamily);
    font.setPointSize(pointSize);
    return fitCaption(caption, font, boardUnitsToPixels(tile).size(), CaptionLines::Wrapped, floor);
}

FittedCaption fitTileCaption(const QString &caption, qint16 tileSize, qint16 pointSize, qreal floor)
{
    return fitTileCaption(caption, QRect(0, 0, tileSize, tileSize), pointSize, floor);
}

QList<QRectF> captionLineRects(const QRect &box, const FittedCaption &fitted, const QFont &font)
{
    QFont drawn = font;
    drawn.setPointSizeF(fitted.pointSize);
    const QFontMetricsF metrics(drawn);
    QList<QRectF> rects;
    qreal top = box.top() + (box.height() - qreal(fitted.lines.size()) * metrics.height()) / 2;
    for (const QString &line : fitted.lines) {
        const qreal width = metrics.horizontalAdvance(line);
        rects << QRectF(box.left() + (box.width() - width) / 2, top, width, metrics.height());
        top += metrics.height();
    }
    return rects;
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
