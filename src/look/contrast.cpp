/*
 * Chooses black or white ink by contrast ratio, which rests on the luminance of linearised
 * channels.
 */
#include "look/contrast.h"

#include <cmath>

namespace {

qreal linear(qreal channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

} // namespace

qreal relativeLuminance(const QColor &color)
{
    const QColor rgb = color.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}

qreal contrastRatio(const QColor &a, const QColor &b)
{
    const qreal la = relativeLuminance(a);
    const qreal lb = relativeLuminance(b);
    // Sorting by luminance makes the argument order irrelevant; 0.05 keeps the divisor above zero
    // for black.
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

QColor captionColor(const QColor &background)
{
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    // Pure red, luminance 0.2126, scores about 5.25 against black and 4.0 against white, so black;
    // ties go to black.
    return contrastRatio(background, black) >= contrastRatio(background, white) ? black : white;
}
