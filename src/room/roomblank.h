#pragma once

#include <QObject>

#include <array>

class QWidget;
class Round;

// The round's black cover, as presentation programs do for a remote's
// blank-screen button: a black cover over the board and over the question
// window, so that whichever the room's screen shows goes dark, and clicks on
// it do nothing, until the key comes again.
class RoomBlank : public QObject
{
    Q_OBJECT

public:
    RoomBlank(Round &round, QWidget &board, QWidget &question, QObject *parent = nullptr);

    bool isBlank() const;
    void setBlank(bool blank);
    void toggle() { setBlank(!isBlank()); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showCovers();

    Round &m_round;
    std::array<QWidget *, 2> m_covers{};
};
