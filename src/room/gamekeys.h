#pragma once

#include <QObject>
#include <QSet>

class QKeyEvent;
class QWidget;
class Round;

// The game's keys on any of its windows, whatever control has the focus,
// handed to the round once a press (ui/remotekeys.h, ui/scorekeys.h): the
// one place a key is decoded. Other windows (the chooser, a dialog) keep
// their keys.
class GameKeys : public QObject
{
    Q_OBJECT

public:
    explicit GameKeys(Round &round, QObject *parent = nullptr);

    void watch(QWidget &window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool keyPressed(QKeyEvent *event);

    Round &m_round;
    QSet<QWidget *> m_windows;
};
