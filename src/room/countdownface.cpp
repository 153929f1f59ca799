#include "room/countdownface.h"

#include "look/metrics.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

CountdownFace::CountdownFace(QWidget *parent)
    : QWidget(parent)
    , m_font(FontFamily)
{
    setObjectName(QStringLiteral("Countdown"));
    m_font.setBold(true);
    m_font.setPixelSize(1);
}

void CountdownFace::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    fit();
    // Only where the old and the new text lie: over the whole screen, the
    // break clock's fill would cost more than its digits.
    const QRect drawn = textRect();
    update(m_drawn | drawn);
    m_drawn = drawn;
}

QRect CountdownFace::textRect() const
{
    // A few pixels beyond the metrics' box, for antialiased edges.
    return QFontMetrics(m_font).boundingRect(rect(), Qt::AlignCenter | Qt::TextSingleLine, m_text).adjusted(-4, -4, 4, 4);
}

void CountdownFace::setFill(const QColor &fill)
{
    m_fill = fill;
    setAttribute(Qt::WA_OpaquePaintEvent, fill.isValid() && fill.alpha() == 255);
    update();
}

void CountdownFace::fit()
{
    // Measured at a large size and scaled down: the advance of Arial's
    // digits grows in step with the size.
    constexpr int Probe = 200;
    QFont probe = m_font;
    probe.setPixelSize(Probe);
    const qreal advance = QFontMetricsF(probe).horizontalAdvance(m_text.isEmpty() ? QStringLiteral("0") : m_text);
    const qreal byHeight = 0.8 * height();
    const qreal byWidth = advance > 0 ? 0.95 * width() * Probe / advance : byHeight;
    m_font.setPixelSize(qMax(1, int(std::floor(qMin(byHeight, byWidth)))));
}

void CountdownFace::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fit();
    m_drawn = textRect();
}

void CountdownFace::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_fill.isValid())
        painter.fillRect(rect(), m_fill);
    // Text from the round: plain, never markup.
    painter.setFont(m_font);
    painter.setPen(Qt::white);
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, m_text);
}
