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
    void mouseReleaseEvent(QMouseEvent *event) override;
};
