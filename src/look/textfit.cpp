#include "look/textfit.h"

#include "look/caption.h"

#include <QString>
#include <QTextDocument>
#include <QTextOption>

#include <new>

namespace {

// Past this many characters nothing fits at a readable size on any screen,
// and laying out a huge text many times over would stall the window.
constexpr qsizetype LongestFittingText = 20000;

FittedFont fitBlock(const QString &text, const QFont &font, QSize size, qreal floor, qreal documentMargin)
{
    const QList<qreal> sizes = fittingSizes(font.pointSizeF(), floor);
    if (text.size() > LongestFittingText || size.isEmpty())
        return {sizes.last(), false};

    // One document for every size tried: the text is split into blocks once,
    // and each size only lays it out again.
    QTextDocument document;
    document.setDocumentMargin(documentMargin);
    QTextOption option = document.defaultTextOption();
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document.setDefaultTextOption(option);
    document.setTextWidth(size.width());
    QFont trial = font;
    document.setDefaultFont(trial);
    document.setPlainText(text);
    const auto fitsAt = [&](qsizetype index) {
        trial.setPointSizeF(sizes.at(index));
        document.setDefaultFont(trial);
        return document.size().height() <= size.height() && document.idealWidth() <= size.width();
    };

    if (fitsAt(0))
        return {sizes.first(), true};
    qsizetype tooBig = 0;
    qsizetype fitting = sizes.size();
    while (fitting - tooBig > 1) {
        const qsizetype middle = (tooBig + fitting) / 2;
        (fitsAt(middle) ? fitting : tooBig) = middle;
    }
    if (fitting < sizes.size())
        return {sizes.at(fitting), true};
    return {sizes.last(), false};
}

} // namespace

FittedFont fitTextBlock(const QString &text, const QFont &font, QSize size, qreal floor, qreal documentMargin)
{
    try {
        return fitBlock(text, font, size, floor, documentMargin);
    } catch (const std::bad_alloc &) {
        // The memory ran out laying the text out: the floor, with a scroll bar.
        return {qMin(floor, font.pointSizeF()), false};
    }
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
