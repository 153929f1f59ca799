#pragma once

#include <QObject>

#include <array>

class QWidget;

// The room's screen blacked out and back, as presentation programs do for a
// remote's blank-screen button: a black cover over the board and over the
// question window, so that whichever the room's screen shows goes dark, and
// clicks on it do nothing, until the key comes again.
class RoomBlank : public QObject
{
    Q_OBJECT

public:
    RoomBlank(QWidget &board, QWidget &question, QObject *parent = nullptr);

    bool isBlank() const { return m_blank; }
    void setBlank(bool blank);
    void toggle() { setBlank(!m_blank); }

    // Takes the blank-screen key in `window`, whatever its child has focus.
    void watchKeys(QWidget &window);

Q_SIGNALS:
    void blankChanged(bool blank);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::array<QWidget *, 2> m_covers{};
    bool m_blank = false;
};
