/*
 * Measures each distinct picture cluster of a text once, then answers widths and line heights at
 * other sizes by scaling those numbers. The constructor does all the shaping; the other methods
 * only read its results, so a caller gets a scale from scaleOf and passes it to the rest.
 */
#include "look/picturewidths.h"

#include "data/showntext.h"

#include <QFontMetricsF>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <cmath>

namespace {

template<typename Visit>
void forEachCluster(QStringView text, Visit visit)
{
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    // toNextBoundary gives -1 past the end, which stops the loop; empty text visits nothing.
    for (qsizetype end = clusters.toNextBoundary(); end > 0; end = clusters.toNextBoundary()) {
        visit(start, text.sliced(start, end - start));
        start = end;
    }
}

} // namespace

bool PictureWidths::isPicture(QStringView cluster)
{
    if (cluster == QStringView(u"\uFFFC"))
        return true;
    return isCostlyCluster(cluster) && !(cluster.size() == 1 && isDirectionControl(cluster.front().unicode()));
}

PictureWidths::PictureWidths(QStringView text, const QFont &font)
{
    QStringList pictures;
    forEachCluster(text, [&](qsizetype, QStringView cluster) {
        // The entry of 0 marks the cluster as seen, so repeats are skipped, and remains its width
        // if no line can be laid out.
        if (isPicture(cluster) && !m_widths.contains(cluster.toString())) {
            m_widths.insert(cluster.toString(), 0);
            pictures.append(cluster.toString());
        }
    });
    if (pictures.isEmpty())
        return;
    m_fontHeight = QFontMetricsF(font).height();

    // One line of every picture after a letter, shaped once: each picture is
    // decoded once, and the line's height is that of a paragraph holding them
    // all.
    QTextLayout layout(QLatin1Char('x') + pictures.join(QString()), font);
    // Keeps the shaped line for the cursorToX calls below.
    layout.setCacheEnabled(true);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    if (!line.isValid())
        return;
    m_lineHeight = line.ascent() + line.descent() + qMax(qreal(0), line.leading());
    // Position 0 is the leading letter. Positions count UTF-16 units, so a first picture of two
    // units runs from 1 to 3.
    int start = 1;
    for (const QString &picture : std::as_const(pictures)) {
        const int end = start + int(picture.size());
        // In right-to-left text x falls as the position grows, hence the absolute value.
        m_widths[picture] = qAbs(line.cursorToX(end) - line.cursorToX(start));
        start = end;
    }
}

qreal PictureWidths::scaleOf(const QFont &font) const
{
    return QFontMetricsF(font).height() / m_fontHeight;
}

qreal PictureWidths::linePitch(qreal scale) const
{
    // Rounded up after scaling: 20.4 at scale 1.5 is 30.6, so 31.
    return std::ceil(m_lineHeight * scale);
}

qreal PictureWidths::width(QStringView cluster, qreal scale) const
{
    // A cluster that was not in the measured text counts as 0 wide.
    return m_widths.value(cluster.toString()) * scale;
}

qreal PictureWidths::advance(QStringView line, const QFontMetricsF &metrics, qreal scale) const
{
    if (m_widths.isEmpty())
        return metrics.horizontalAdvance(line.toString());
    qreal advance = 0;
    qsizetype letters = 0; // where the letters since the last picture start
    forEachCluster(line, [&](qsizetype start, QStringView cluster) {
        if (!isPicture(cluster))
            return;
        // Letters are measured in whole runs, between pictures and after the last one; `metrics`
        // must already be at the trial size, since `scale` applies to pictures only.
        if (start > letters)
            advance += metrics.horizontalAdvance(line.sliced(letters, start - letters).toString());
        advance += width(cluster, scale);
        letters = start + cluster.size();
    });
    if (line.size() > letters)
        advance += metrics.horizontalAdvance(line.sliced(letters).toString());
    return advance;
}
