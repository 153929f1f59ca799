#pragma once

#include <QObject>

class CountdownFace;
class QWidget;
class Round;

// The break clock: over the whole board window while the round has it up
// ("Back in 4:59", then "Back now"), under the black cover and the
// standings, as the round's room view says. Clicks on it reach no tile.
class BreakClock : public QObject
{
    Q_OBJECT

public:
    BreakClock(Round &round, QWidget &board, QObject *parent = nullptr);

    CountdownFace &face() const { return *m_face; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void show();

    Round &m_round;
    CountdownFace *m_face;
};
