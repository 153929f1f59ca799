#include "look/textfit.h"

#include "data/showntext.h"
#include "look/caption.h"
#include "look/picturewidths.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QString>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextObjectInterface>
#include <QTextOption>

#include <new>

namespace {

// Past this many characters nothing fits at a readable size on any screen,
// and laying out a huge text many times over would stall the window.
constexpr qsizetype LongestFittingText = 20000;

constexpr int PictureObject = QTextFormat::UserObject + 1;
constexpr int PictureWidth = QTextFormat::UserProperty + 1;

void prepare(QTextDocument &document, const QFont &font, QSize size, qreal documentMargin)
{
    document.setDocumentMargin(documentMargin);
    QTextOption option = document.defaultTextOption();
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document.setDefaultTextOption(option);
    document.setTextWidth(size.width());
    document.setDefaultFont(font);
}

bool fitsIn(const QTextDocument &document, QSize size)
{
    return document.size().height() <= size.height() && document.idealWidth() <= size.width();
}

// Stands in for a picture in the model: as wide as the picture measured,
// scaled to the size tried; its line's height is set apart.
class PictureStandIn : public QObject, public QTextObjectInterface
{
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    qreal scale = 1;

    QSizeF intrinsicSize(QTextDocument *document, int, const QTextFormat &format) override
    {
        return {format.doubleProperty(PictureWidth) * scale, QFontMetricsF(document->defaultFont()).ascent()};
    }

    void drawObject(QPainter *, const QRectF &, QTextDocument *, int, const QTextFormat &) override {}
};

// The text with each picture as an object of its measured width, laid out
// at any size for the cost of plain text.
class TextModel
{
public:
    TextModel(const QString &text, const PictureWidths &pictures, const QFont &font, QSize size, qreal documentMargin)
        : m_pictures(pictures)
        , m_size(size)
    {
        prepare(m_document, font, size, documentMargin);
        m_document.documentLayout()->registerHandler(PictureObject, &m_standIn);
        QTextCursor cursor(&m_document);
        // One edit: the document is laid out once it is whole.
        cursor.beginEditBlock();
        QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, text);
        qsizetype letters = 0; // where the letters since the last picture start
        qsizetype start = 0;
        for (qsizetype end = clusters.toNextBoundary(); end > 0; end = clusters.toNextBoundary()) {
            const QStringView cluster = QStringView(text).sliced(start, end - start);
            if (PictureWidths::isPicture(cluster)) {
                cursor.insertText(text.mid(letters, start - letters), QTextCharFormat());
                QTextCharFormat format;
                format.setObjectType(PictureObject);
                format.setProperty(PictureWidth, pictures.width(cluster, 1));
                cursor.insertText(QString(QChar::ObjectReplacementCharacter), format);
                if (m_withPictures.isEmpty() || m_withPictures.last() != cursor.block())
                    m_withPictures.append(cursor.block());
                letters = end;
            }
            start = end;
        }
        cursor.insertText(text.mid(letters), QTextCharFormat());
        cursor.endEditBlock();
    }

    bool fits(const QFont &font)
    {
        m_standIn.scale = m_pictures.scaleOf(font);
        m_document.setDefaultFont(font);
        // Lines of a paragraph with pictures are as high as the pictures'
        // fonts make them, on every line of it.
        qreal height = m_document.size().height();
        const qreal pitch = m_pictures.linePitch(m_standIn.scale);
        for (const QTextBlock &block : std::as_const(m_withPictures))
            height += block.layout()->lineCount() * pitch - m_document.documentLayout()->blockBoundingRect(block).height();
        return height <= m_size.height() && m_document.idealWidth() <= m_size.width();
    }

private:
    const PictureWidths &m_pictures;
    QSize m_size;
    PictureStandIn m_standIn;
    QTextDocument m_document;
    QList<QTextBlock> m_withPictures;
};

FittedFont fitBlock(const QString &text, const QFont &font, QSize size, qreal floor, qreal documentMargin)
{
    const QList<qreal> sizes = fittingSizes(font.pointSizeF(), floor);
    if (text.size() > LongestFittingText || size.isEmpty())
        return {sizes.last(), false, 0};

    // One document for every size tried: the text is split into blocks once,
    // and each size only lays it out again.
    QTextDocument document;
    QFont trial = font;
    prepare(document, trial, size, documentMargin);
    document.setPlainText(text);
    int realLayouts = 0;
    const auto fitsAt = [&](qsizetype index) {
        trial.setPointSizeF(sizes.at(index));
        document.setDefaultFont(trial);
        ++realLayouts;
        return fitsIn(document, size);
    };

    // A real layout decodes every emoji's picture again; the model only
    // measures each distinct one, once.
    const PictureWidths pictures(text, font);
    qsizetype fitting = sizes.size();
    if (pictures.isEmpty()) {
        fitting = firstFittingSize(sizes.size(), fitsAt);
    } else {
        TextModel model(text, pictures, font, size, documentMargin);
        QFont modelled = font;
        fitting = firstFittingSize(sizes.size(), fitsAt, [&](qsizetype index) {
            modelled.setPointSizeF(sizes.at(index));
            return model.fits(modelled);
        });
    }
    if (fitting < sizes.size())
        return {sizes.at(fitting), true, realLayouts};
    return {sizes.last(), false, realLayouts};
}

} // namespace

bool textBlockFits(const QString &text, const QFont &font, QSize size, qreal documentMargin)
{
    QTextDocument document;
    prepare(document, font, size, documentMargin);
    document.setPlainText(text);
    return fitsIn(document, size);
}

FittedFont fitTextBlock(const QString &text, const QFont &font, QSize size, qreal floor, qreal documentMargin)
{
    try {
        return fitBlock(text, font, size, floor, documentMargin);
    } catch (const std::bad_alloc &) {
        // The memory ran out laying the text out: the floor, with a scroll bar.
        return {qMin(floor, font.pointSizeF()), false, 0};
    }
}

FittedFont questionSize(const QString &question, const QString &answer, const QFont &font, QSize size, qreal floor,
                        qreal documentMargin)
{
    const FittedFont together =
        fitTextBlock(questionWithAnswer(question, answer), font, size, floor, documentMargin);
    if (together.fits)
        return together;
    const FittedFont alone = fitTextBlock(question, font, size, floor, documentMargin);
    return {alone.pointSize, false, together.realLayouts + alone.realLayouts};
}

qreal textBlockHeight(const QString &text, const QFont &font, int width, qreal documentMargin)
{
    QTextDocument document;
    prepare(document, font, QSize(width, 0), documentMargin);
    document.setPlainText(text);
    return document.size().height();
}

namespace {

// A picture's line holds it on the baseline, with the font's descent under it.
qreal pictureLinePad(const QFont &font)
{
    return QFontMetricsF(font).descent() + 1;
}

qreal sum(const QList<int> &heights)
{
    qreal total = 0;
    for (const int height : heights)
        total += height;
    return total;
}

// The text's size beside `pictures`, and the pictures' scale in what it leaves.
FittedQuestion fitBeside(const QString &text, const QList<int> &pictures, const QFont &font, QSize size, qreal floor,
                         qreal documentMargin)
{
    const qreal needed = sum(pictures);
    const qreal least = qMin(needed, size.height() * PictureShareOfArea);
    const qreal pads = qreal(pictures.size()) * pictureLinePad(font);
    const int textRoom = int(size.height() - least - pads);
    const FittedFont fittedText = textRoom > 0
        ? fitTextBlock(text, font, QSize(size.width(), textRoom), floor, documentMargin)
        : FittedFont{qMin(floor, font.pointSizeF()), false, 0};
    FittedQuestion fitted{fittedText.pointSize, 1, fittedText.fits};
    if (needed <= 0)
        return fitted;
    QFont chosen = font;
    chosen.setPointSizeF(fitted.pointSize);
    const qreal taken = text.isEmpty() ? 0 : textBlockHeight(text, chosen, size.width(), documentMargin);
    const qreal left = size.height() - taken - qreal(pictures.size()) * pictureLinePad(chosen);
    // Past the floor the pictures keep their least share, and the text scrolls.
    fitted.pictureScale = qBound(0.0, qMax(left, fitted.fits ? 0.0 : least) / needed, 1.0);
    return fitted;
}

} // namespace

FittedQuestion questionSizeWithPictures(const QString &question, const QString &answer,
                                        const QList<int> &questionPictures, const QList<int> &answerPictures,
                                        const QFont &font, QSize size, qreal floor, qreal documentMargin)
{
    const FittedQuestion together = fitBeside(question + QLatin1String("\r\n\r\n") + answer,
                                              questionPictures + answerPictures, font, size, floor, documentMargin);
    if (together.fits)
        return together;
    FittedQuestion alone = fitBeside(question, questionPictures, font, size, floor, documentMargin);
    alone.fits = false;
    return alone;
}

#include "textfit.moc"
