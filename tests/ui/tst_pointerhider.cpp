/*
 * Checks that the pointer goes blank over a watched window after a time without movement, and
 * shows again on a movement, over another window or when full screen ends. init() shows one
 * watched and one unwatched window and gives the hider a function that reads m_fullScreen. The
 * tests move the pointer or flip that flag and read the outcome from the application's override
 * cursor.
 */
#include "common/wait.h"
#include "ui/pointerhider.h"

#include <QApplication>
#include <QCursor>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <memory>

using namespace std::chrono_literals;

class tst_PointerHider : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void stillPointerHidesAndShowsWhenMoved();
    void pointerShowsWhenFullScreenEnds();

private:
    bool pointerBlank() const
    {
        // There is no cursor object while no override is set, so the pointer is tested before its
        // shape.
        return QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::BlankCursor;
    }
    // Each time somewhere else: a movement to where the pointer is is none.
    void move(QWidget &window)
    {
        // The step runs from 0 to 49, so the points lie between (20, 20) and (69, 69), inside the
        // 200 by 200 windows, and two moves in a row always differ.
        m_step = (m_step + 1) % 50;
        QTest::mouseMove(window.windowHandle(), QPoint(20 + m_step, 20 + m_step));
    }
    int m_step = 0;

    std::unique_ptr<QWidget> m_room;
    std::unique_ptr<QWidget> m_other;
    bool m_fullScreen = true;
    std::unique_ptr<PointerHider> m_hider;
};

void tst_PointerHider::init()
{
    m_fullScreen = true;
    m_room = std::make_unique<QWidget>();
    m_other = std::make_unique<QWidget>();
    for (QWidget *window : {m_room.get(), m_other.get()}) {
        window->resize(200, 200);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
    }
    m_hider = std::make_unique<PointerHider>(QList<QWidget *>{m_room.get()}, [this] { return m_fullScreen; }, 50ms);
}

void tst_PointerHider::cleanup()
{
    // The hider goes before the windows it was given, and must take its override cursor along, or
    // the next test would start with a blank pointer.
    m_hider.reset();
    QVERIFY(!QGuiApplication::overrideCursor());
    m_other.reset();
    m_room.reset();
}

void tst_PointerHider::stillPointerHidesAndShowsWhenMoved()
{
    move(*m_room);
    WAIT_VERIFY2(pointerBlank(), "the pointer still shows over the room's window");
    QVERIFY(m_hider->isHidden());

    // Moved: shown at once, and hidden again once still.
    move(*m_room);
    QVERIFY(!QGuiApplication::overrideCursor());
    WAIT_VERIFY2(pointerBlank(), "the pointer still shows after it stopped again");

    // Over another window it shows and stays shown: only one window-wait
    // later is the room's own again.
    move(*m_other);
    QVERIFY(!QGuiApplication::overrideCursor());
    move(*m_room);
    WAIT_VERIFY2(pointerBlank(), "the pointer still shows back over the room's window");
}

void tst_PointerHider::pointerShowsWhenFullScreenEnds()
{
    move(*m_room);
    WAIT_VERIFY2(pointerBlank(), "the pointer still shows over the room's window");
    m_fullScreen = false;
    // The hider sees the flag only through its function, so it is told of the change, and must
    // show the pointer before this call returns.
    m_hider->activeChanged();
    QVERIFY(!QGuiApplication::overrideCursor());
    QVERIFY(!m_hider->isHidden());

    // Full screen again: hidden after the wait, without a movement.
    m_fullScreen = true;
    m_hider->activeChanged();
    WAIT_VERIFY2(pointerBlank(), "the pointer still shows in full screen again");
}

QTEST_MAIN(tst_PointerHider)
#include "tst_pointerhider.moc"
