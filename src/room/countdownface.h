#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

// The countdown as the room reads it: one line, as large as its place
// allows, white, on the window's own colour or on `fill`.
class CountdownFace : public QWidget
{
    Q_OBJECT

public:
    explicit CountdownFace(QWidget *parent = nullptr);

    QString text() const { return m_text; }
    // Drawn again only when the text changes: once a second while running.
    void setText(const QString &text);
    void setFill(const QColor &fill);
    // The size the text is drawn at, in pixels.
    int pixelSize() const { return m_font.pixelSize(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void fit();
    QRect textRect() const;

    QString m_text;
    QRect m_drawn; // where the text shown now is drawn
    QColor m_fill; // invalid: none
    QFont m_font;
};
