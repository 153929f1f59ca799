#include "presenter/readingwidgets.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionFrame>
#include <QTextLayout>

#include <cmath>

QList<std::pair<int, int>> labelLines(const QLabel &label)
{
    // As QLabel lays out plain text with word wrap: one layout, lines a
    // leading apart.
    const QRect box = label.contentsRect();
    const QFontMetricsF metrics(label.font());
    QString text = label.text();
    text.replace(u'\n', QChar::LineSeparator);
    QTextLayout layout(text, label.font());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    QList<std::pair<int, int>> lines;
    qreal y = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(box.width());
        lines.append({box.top() + int(std::floor(y)), box.top() + int(std::ceil(y + line.height()))});
        y += line.height() + metrics.leading();
    }
    layout.endLayout();
    return lines;
}

CardArea::CardArea(QWidget *parent)
    : QScrollArea(parent)
    , m_cover(new QWidget(viewport()))
{
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    // Sized by fitTexts: a resizable widget would be squeezed to the
    // viewport's height, its word-wrapped lines cut, before it scrolls.
    setWidgetResizable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_cover->setObjectName(QStringLiteral("CardCover"));
    m_cover->setAutoFillBackground(true);
    m_cover->hide();
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &CardArea::coverCutLine);
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, &CardArea::coverCutLine);
}

void CardArea::setLabels(const QList<QLabel *> &labels)
{
    m_labels = labels;
    for (QLabel *label : labels)
        label->installEventFilter(this);
    if (widget())
        widget()->installEventFilter(this);
    fitTexts();
}

QRect CardArea::coveredLine() const
{
    return m_cover->isVisible() ? m_cover->geometry() : QRect();
}

bool CardArea::eventFilter(QObject *watched, QEvent *event)
{
    // New texts take another height; a label laid out anew may move the
    // cut line.
    if (watched == widget() && event->type() == QEvent::LayoutRequest)
        fitTexts();
    else if (event->type() == QEvent::Resize || event->type() == QEvent::Move)
        coverCutLine();
    return QScrollArea::eventFilter(watched, event);
}

void CardArea::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    fitTexts();
}

void CardArea::fitTexts()
{
    QWidget *texts = widget();
    if (!texts)
        return;
    // As wide as the viewport less the scroll bar it may need, as high as
    // its lines at that width.
    int width = viewport()->width();
    if (texts->heightForWidth(width) > viewport()->height() && !verticalScrollBar()->isVisible())
        width -= verticalScrollBar()->sizeHint().width();
    const int height = qMax(viewport()->height(), texts->heightForWidth(width));
    if (texts->size() != QSize(width, height))
        texts->resize(width, height);
    coverCutLine();
}

void CardArea::coverCutLine()
{
    const int bottom = viewport()->height();
    for (QLabel *label : std::as_const(m_labels)) {
        if (!label->isVisible() || label->text().isEmpty())
            continue;
        const int top = label->mapTo(viewport(), QPoint(0, 0)).y();
        for (const auto &[lineTop, lineBottom] : labelLines(*label)) {
            if (top + lineTop < bottom && top + lineBottom > bottom) {
                // A pixel above the line's own top: the rasteriser's rounding.
                const int from = qMax(0, top + lineTop - 1);
                m_cover->setGeometry(0, from, viewport()->width(), bottom - from);
                m_cover->show();
                m_cover->raise();
                return;
            }
        }
    }
    m_cover->hide();
}

NameField::NameField(const QString &text, QWidget *parent)
    : QLineEdit(text, parent)
{
    setToolTip(text);
    connect(this, &QLineEdit::textChanged, this, [this](const QString &now) { setToolTip(now); });
}

QRect NameField::textBox() const
{
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QMargins margins = textMargins();
    // QLineEdit's own inner margin of two pixels, each side.
    return style()->subElementRect(QStyle::SE_LineEditContents, &option, this).marginsRemoved(margins).adjusted(2, 0, -2, 0);
}

QString NameField::shownText() const
{
    if (hasFocus())
        return text();
    return fontMetrics().elidedText(text(), Qt::ElideMiddle, textBox().width());
}

bool NameField::event(QEvent *event)
{
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
        update();
    return QLineEdit::event(event);
}

void NameField::paintEvent(QPaintEvent *event)
{
    const QString shown = shownText();
    if (hasFocus() || shown == text()) {
        QLineEdit::paintEvent(event);
        return;
    }
    // Drawn as the line edit draws its frame, the text shortened in its box.
    QPainter painter(this);
    QStyleOptionFrame option;
    initStyleOption(&option);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, this);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    painter.drawText(textBox(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}
