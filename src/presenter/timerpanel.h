#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;
class Round;

// The presenter's countdown: what the room reads of it, its length (none,
// or 5 to 600 seconds) to set or clear during the game, Start/Pause Timer
// as T does, and "Start with each question". Hidden, it does nothing: it
// reads the round again when shown.
class TimerPanel : public QWidget
{
    Q_OBJECT

public:
    explicit TimerPanel(Round &round, QWidget *parent = nullptr);

public Q_SLOTS:
    void refresh();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void roundChanged();
    void lengthChosen(int seconds);

    Round &m_round;
    QLabel *m_shown;
    QSpinBox *m_seconds;
    QPushButton *m_start;
    QCheckBox *m_withQuestion;
};
