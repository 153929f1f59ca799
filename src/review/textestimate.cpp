/*
 * Adds up estimated character widths for each paragraph, divides by the usable width to get its
 * lines, and sets them against the lines the height holds.
 */
#include "review/textestimate.h"

#include <QString>
#include <QList>
#include <QStringView>

#include <cmath>

namespace {

constexpr qreal DocumentMargin = 4; // px, on every side
constexpr qreal LineHeightEm = 1.25;

qreal widthEm(QChar c)
{
    switch (c.script()) {
    case QChar::Script_Han:
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
    case QChar::Script_Hangul:
        return 1.2;
    default:
        return c.isUpper() ? 0.75 : 0.6;
    }
}

} // namespace

TextEstimate estimateTextBlock(const QString &text, QSize area, qreal pointSize)
{
    const qreal em = pointSize * 96.0 / 72.0;
    const qreal width = area.width() - 2 * DocumentMargin;
    const qreal height = area.height() - 2 * DocumentMargin;

    TextEstimate estimate;
    estimate.capacity = height > 0 ? int(std::floor(height / (LineHeightEm * em))) : 0;
    if (width <= 0)
        return {int(text.count(u'\n')) + 1, estimate.capacity};

    // Lone CRs and LFs break lines in a text edit as CR LF does.
    QString normalised = text;
    // CR LF goes first; with lone CRs replaced before it, each pair would count as two breaks.
    normalised.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    for (const QStringView paragraph : QStringView(normalised).split(u'\n')) {
        qreal advance = 0;
        for (const QChar c : paragraph)
            advance += widthEm(c) * em;
        // At 18 points an em is 24 px: 40 small letters make 576 px, which is 2 lines at a width
        // of 392. An empty paragraph still takes one.
        estimate.lines += qMax(1, int(std::ceil(advance / width)));
    }
    return estimate;
}
