#include "look/textfit.h"

#include <QString>
#include <QTextDocument>
#include <QTextOption>

#include <cmath>

namespace {

// Past this many characters nothing fits at a readable size on any screen,
// and laying out a huge text many times over would stall the window.
constexpr qsizetype LongestFittingText = 20000;

bool blockFits(const QString &text, const QFont &font, QSize size, qreal documentMargin)
{
    QTextDocument document;
    document.setDefaultFont(font);
    document.setDocumentMargin(documentMargin);
    QTextOption option = document.defaultTextOption();
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document.setDefaultTextOption(option);
    document.setPlainText(text);
    document.setTextWidth(size.width());
    return document.size().height() <= size.height() && document.idealWidth() <= size.width();
}

template<typename Fits>
FittedFont fitDown(const QFont &font, qreal floor, Fits fits)
{
    floor = qMin(floor, font.pointSizeF());
    QFont trial = font;
    qreal size = font.pointSizeF();
    while (true) {
        trial.setPointSizeF(size);
        if (fits(trial))
            return {size, true};
        if (size <= floor)
            return {floor, false};
        size = qMax(floor, std::ceil(size) - 1);
    }
}

} // namespace

FittedFont fitTextBlock(const QString &text, const QFont &font, QSize size, qreal floor, qreal documentMargin)
{
    if (text.size() > LongestFittingText || size.isEmpty())
        return {qMin(floor, font.pointSizeF()), false};
    return fitDown(font, floor, [&](const QFont &trial) { return blockFits(text, trial, size, documentMargin); });
}

FittedFont questionSize(const QString &question, const QString &answer, const QFont &font, QSize size, qreal floor,
                        qreal documentMargin)
{
    const FittedFont together =
        fitTextBlock(question + QLatin1String("\r\n\r\n") + answer, font, size, floor, documentMargin);
    if (together.fits)
        return together;
    const FittedFont alone = fitTextBlock(question, font, size, floor, documentMargin);
    return {alone.pointSize, false};
}
