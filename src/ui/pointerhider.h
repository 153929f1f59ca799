#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>

class QTimer;
class QWidget;
class QWindow;

// Hides the mouse pointer over the room's windows once it has been still for
// a while, and shows it again as soon as it moves; only while `active` says
// so (full screen). A single-shot timer, restarted by each movement: nothing
// runs while the pointer is still.
class PointerHider : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds StillTime{3000};

    PointerHider(QList<QWidget *> windows, std::function<bool()> active,
                 std::chrono::milliseconds stillTime = StillTime, QObject *parent = nullptr);
    ~PointerHider() override;

    bool isHidden() const { return m_hidden; }
    // The windows went full screen or back: the wait starts again, and the
    // pointer shows when they are no longer full screen.
    void activeChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool isRoomWindow(const QWindow *window) const;
    void hidePointer();
    void showPointer();

    QList<QPointer<QWidget>> m_windows;
    std::function<bool()> m_active;
    QTimer *m_timer;
    const QWindow *m_lastWindow = nullptr; // the pointer's last movement was over it
    bool m_hidden = false;
};
