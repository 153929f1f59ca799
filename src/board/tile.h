#pragma once

#include "look/caption.h"

#include <QPushButton>

// A board tile: a button drawn flat in exactly the colour its value names,
// with a centred caption that may span lines (board/tilepainter.h).
class Tile : public QPushButton
{
    Q_OBJECT

public:
    explicit Tile(QWidget *parent = nullptr);

    quint32 colorValue() const { return m_colorValue; }
    void setColorValue(quint32 value);
    // The picker's lit tile carries a frame that no other tile has.
    bool isLit() const { return m_lit; }
    void setLit(bool lit);
    // An opened question tile: struck through as well as grey.
    bool isUsed() const { return m_used; }
    void setUsed(bool used);
    // The smallest size its caption shrinks to before it is cut short.
    qreal captionFloor() const { return m_captionFloor; }
    void setCaptionFloor(qreal floor);

Q_SIGNALS:
    // A click with the right button; the left one is the button's own click.
    void rightClicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    struct FitKey
    {
        QString text;
        QFont font;
        QSize size;
        qreal floor = 0;
        bool operator==(const FitKey &) const = default;
    };

    quint32 m_colorValue = 0;
    bool m_lit = false;
    bool m_used = false;
    qreal m_captionFloor = CaptionReadableFloor;
    FitKey m_fitFor;
    FittedCaption m_fitted;
};
