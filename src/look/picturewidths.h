#pragma once

#include <QFont>
#include <QHash>
#include <QString>
#include <QStringView>

class QFontMetricsF;

// The pictures of a text (emoji and other clusters that fall back to a font
// of their own), each distinct one measured once, in one font at its size.
// A colour emoji's picture is decoded again each time it is measured, so the
// fitting lays out its trial sizes with these widths, scaled, and lays out
// the real text only to confirm the size they point to.
class PictureWidths
{
public:
    PictureWidths(QStringView text, const QFont &font);

    // A cluster that the model stands in for: costly, but no direction
    // control, which stays in the text (it has no picture to decode).
    static bool isPicture(QStringView cluster);

    bool isEmpty() const { return m_widths.isEmpty(); }
    // How much larger `font` (of the same family) is drawn than the font measured.
    qreal scaleOf(const QFont &font) const;
    // The width of `cluster`, a picture of the text, at the measured size times `scale`.
    qreal width(QStringView cluster, qreal scale) const;
    // The height of a line of a text document that holds the pictures, at
    // the measured size times `scale`: a fallback font's ascent, descent and
    // leading count for every line of its paragraph, in whole pixels.
    qreal linePitch(qreal scale) const;
    // `line`'s advance in `metrics`' font: its letters measured, its pictures
    // at their widths times `scale`.
    qreal advance(QStringView line, const QFontMetricsF &metrics, qreal scale) const;

private:
    QHash<QString, qreal> m_widths;
    qreal m_fontHeight = 1;
    qreal m_lineHeight = 0;
};
