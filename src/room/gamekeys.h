#pragma once

#include <QObject>
#include <QSet>

class QKeyEvent;
class QWidget;
class Round;

// The game's keys on any of its windows, whatever control has the focus,
// handed to the round once a press (ui/remotekeys.h, ui/scorekeys.h): the
// one place a key is decoded. Other windows (the chooser, a dialog) keep
// their keys. A focused control that asks for a key through a shortcut
// override (a field being typed into, the presenter's miniature) has it,
// unless it is one that the remote always keeps (round/keytable.h).
class GameKeys : public QObject
{
    Q_OBJECT

public:
    explicit GameKeys(Round &round, QObject *parent = nullptr);

    void watch(QWidget &window);

Q_SIGNALS:
    // Ctrl+N on any of the game's windows.
    void newGameRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool keyPressed(QObject *watched, QKeyEvent *event);
    // The focused control asks for the key itself.
    static bool controlWants(QObject *watched, const QKeyEvent &event);

    Round &m_round;
    QSet<QWidget *> m_windows;
};
