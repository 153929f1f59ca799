#pragma once

#include <QLineEdit>

// A read-only one-line field that acts as a button through its clicks.
class ClickableField : public QLineEdit
{
    Q_OBJECT

public:
    explicit ClickableField(QWidget *parent = nullptr);

    // A button to assistive technology (a push button with a Press action)
    // and in the Tab order; otherwise a heading, left out of it.
    bool actsAsButton() const { return m_button; }
    void setActsAsButton(bool button);
    // What a click does: for the Press action.
    void click();

Q_SIGNALS:
    void clicked();

protected:
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool m_endsDoubleClick = false;
    bool m_button = true;
};
