#pragma once

#include <QColor>

// Legibility by the WCAG measures: relative luminance and contrast ratio.

// 0 for black to 1 for white, from the sRGB channels made linear.
qreal relativeLuminance(const QColor &color);
// (lighter + 0.05) / (darker + 0.05): 1 to 21; WCAG asks 4.5 for text.
qreal contrastRatio(const QColor &a, const QColor &b);
// Black or white, whichever stands out more on `background`; either gives
// at least 4.58:1 on any colour.
QColor captionColor(const QColor &background);
