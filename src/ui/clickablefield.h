#pragma once

#include <QLineEdit>

// A read-only one-line field that acts as a button through its clicks.
class ClickableField : public QLineEdit
{
    Q_OBJECT

public:
    explicit ClickableField(QWidget *parent = nullptr);

Q_SIGNALS:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool m_endsDoubleClick = false;
};
