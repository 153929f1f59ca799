#include "ui/heldkeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <memory>

namespace {

// A key event as the window system hands it to a window: which, its key
// code, its time in ms, and whether Qt marked it as a repeat.
struct Stroke
{
    QEvent::Type type;
    int key;
    quint32 code;
    quint64 time;
    bool marked = false;
};
using Strokes = QList<Stroke>;

constexpr int PageDown = Qt::Key_PageDown;
constexpr quint32 PageDownCode = 117; // X's key codes
constexpr int Right = Qt::Key_Right;
constexpr quint32 RightCode = 114;

Stroke press(quint64 time, bool marked = false, int key = PageDown, quint32 code = PageDownCode)
{
    return Stroke{QEvent::KeyPress, key, code, time, marked};
}

Stroke release(quint64 time, bool marked = false, int key = PageDown, quint32 code = PageDownCode)
{
    return Stroke{QEvent::KeyRelease, key, code, time, marked};
}

std::unique_ptr<QKeyEvent> eventOf(const Stroke &stroke)
{
    auto event = std::make_unique<QKeyEvent>(stroke.type, stroke.key, Qt::NoModifier, stroke.code, 0, 0, QString(),
                                             stroke.marked);
    event->setTimestamp(stroke.time);
    return event;
}

// A window that notes, for each press it is given, whether it repeats.
class Room : public QWidget
{
public:
    QList<bool> repeats;

protected:
    void keyPressEvent(QKeyEvent *event) override { repeats << HeldKeys::isRepeat(*event); }
};

// Hands its keys on to the room, as the presenter's view does.
class Presenter : public QWidget
{
public:
    explicit Presenter(Room &room)
        : m_room(room)
    {
    }

protected:
    void keyPressEvent(QKeyEvent *event) override { QCoreApplication::sendEvent(&m_room, event); }

private:
    Room &m_room;
};

} // namespace

Q_DECLARE_METATYPE(Strokes)

class tst_HeldKeys : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void pressIsToldFromRepeat_data();
    void pressIsToldFromRepeat();
    void repeatPassedOnStaysRepeat();

private:
    void handToWindow(QWidget &widget, const Strokes &strokes);

    std::unique_ptr<HeldKeys> m_held;
    std::unique_ptr<Room> m_room;
};

void tst_HeldKeys::init()
{
    m_held = std::make_unique<HeldKeys>();
    m_room = std::make_unique<Room>();
    m_room->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_room.get()));
}

void tst_HeldKeys::cleanup()
{
    m_room.reset();
    m_held.reset();
}

void tst_HeldKeys::handToWindow(QWidget &widget, const Strokes &strokes)
{
    for (const Stroke &stroke : strokes) {
        const std::unique_ptr<QKeyEvent> event = eventOf(stroke);
        QCoreApplication::sendEvent(widget.windowHandle(), event.get());
    }
}

void tst_HeldKeys::pressIsToldFromRepeat_data()
{
    QTest::addColumn<Strokes>("strokes");
    QTest::addColumn<QList<bool>>("repeats"); // for each press, in turn

    using R = QList<bool>;
    // Held for a second: X's repeat after 660 ms, then every 40 ms.
    QTest::newRow("held, every repeat marked")
        << Strokes{press(1000), release(1660, true), press(1660, true), release(1700, true), press(1700, true),
                   release(1980)}
        << R{false, true, true};
    QTest::newRow("held, the pairs read apart and unmarked")
        << Strokes{press(1000), release(1660), press(1660), release(1700), press(1700), release(1980)}
        << R{false, true, true};
    QTest::newRow("held, at 100 repeats a second")
        << Strokes{press(1000), release(1250), press(1250), release(1260), press(1260), release(1265)}
        << R{false, true, true};
    QTest::newRow("held, marked and unmarked pairs in turn")
        << Strokes{press(1000), release(1660), press(1660), release(1700, true), press(1700, true), release(1740),
                   press(1740)}
        << R{false, true, true, true};
    QTest::newRow("pressed, let go and pressed again a millisecond later")
        << Strokes{press(1000), release(1100), press(1101)} << R{false, false};
    // XTEST's taps, as tests and tools send them, are down for a moment.
    QTest::newRow("tapped twice within a millisecond")
        << Strokes{press(1000), release(1000), press(1000), release(1000)} << R{false, false};
    QTest::newRow("tapped again as the last tap ends")
        << Strokes{press(1000), release(1004), press(1004), release(1004)} << R{false, false};
    QTest::newRow("pressed again as another key is let go")
        << Strokes{press(1000, false, Right, RightCode), press(1050), release(1100, false, Right, RightCode),
                   press(1100)}
        << R{false, false, false};
    QTest::newRow("another key let go between the release and the press")
        << Strokes{press(1000), press(1010, false, Right, RightCode), release(1100),
                   release(1100, false, Right, RightCode), press(1100)}
        << R{false, false, false};
    // Events the program makes itself have no time.
    QTest::newRow("made by the program") << Strokes{press(0), release(0), press(0)} << R{false, false};
}

void tst_HeldKeys::pressIsToldFromRepeat()
{
    QFETCH(Strokes, strokes);
    QFETCH(QList<bool>, repeats);
    handToWindow(*m_room, strokes);
    QCOMPARE(m_room->repeats, repeats);
}

void tst_HeldKeys::repeatPassedOnStaysRepeat()
{
    Presenter presenter(*m_room);
    presenter.show();
    QVERIFY(QTest::qWaitForWindowExposed(&presenter));
    handToWindow(presenter, {press(1000), release(1660), press(1660)});
    QCOMPARE(m_room->repeats, (QList<bool>{false, true}));

    // What the presenter's buttons press on the room is a press of its own.
    QKeyEvent made(QEvent::KeyPress, PageDown, Qt::NoModifier);
    QCoreApplication::sendEvent(m_room.get(), &made);
    QCOMPARE(m_room->repeats, (QList<bool>{false, true, false}));
}

QTEST_MAIN(tst_HeldKeys)
#include "tst_heldkeys.moc"
