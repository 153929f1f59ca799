#pragma once

#include <QObject>
#include <QString>

#include <memory>

class Clock;

// The host's countdown: on the open question, or as the break clock over the
// board. It runs on the injected clock and keeps one wake-up armed while it
// runs, none while it is idle, paused or at zero, so a waiting game uses no
// time at all.
class Countdown : public QObject
{
    Q_OBJECT

public:
    static constexpr int MinSeconds = 5;
    static constexpr int MaxSeconds = 600;

    enum class Mode { Question, Break };
    Q_ENUM(Mode)
    // Expired: at zero, and stays there until reset() or start().
    enum class State { Idle, Running, Paused, Expired };
    Q_ENUM(State)

    explicit Countdown(Clock &clock, QObject *parent = nullptr);
    ~Countdown() override;

    // The full time in seconds; 0 for no countdown at all. A length above 0
    // is held to MinSeconds..MaxSeconds. Clearing it ends a countdown under
    // way; a new length shows at once when idle, else from the next start.
    void setLength(int seconds);
    int length() const { return m_lengthSeconds; }
    bool isEnabled() const { return m_lengthSeconds > 0; }

    State state() const { return m_state; }
    Mode mode() const { return m_mode; }
    bool isRunning() const { return m_state == State::Running; }

    // Whole seconds left, rounded up: 10 until a full second has gone, 1 in
    // the last second, 0 only at the end.
    int remainingSeconds() const;
    // Question: "17", "Time's up" at zero. Break: "Back in 4:59", "Back now".
    QString text() const;
    static QString text(Mode mode, int remainingSeconds);

    // From the full time, whatever the state: a new question, or the break
    // clock. Nothing happens without a length.
    void start(Mode mode = Mode::Question);
    void pause();
    void resume();
    // Idle: start; running: pause; paused: resume; at zero nothing.
    void toggle(Mode mode = Mode::Question);
    // Idle at the full time: the question closed, Next Question, the break
    // clock ended.
    void reset();

Q_SIGNALS:
    // Once a second while running, and when a start or reset changes the number.
    void remainingChanged(int seconds);
    void stateChanged(Countdown::State state);
    // Once, as it reaches zero: the moment for the end sound.
    void expired(Countdown::Mode mode);

private:
    qint64 remainingNs() const;
    void arm();
    void disarm();
    void wake();
    struct Shown
    {
        State state;
        int seconds;
    };
    Shown shown() const { return {m_state, m_shownSeconds}; }
    void announce(Shown was);

    Clock &m_clock;
    int m_lengthSeconds = 0;
    State m_state = State::Idle;
    Mode m_mode = Mode::Question;
    qint64 m_deadlineNs = 0; // running: on the clock's time line
    qint64 m_leftNs = 0;     // not running
    int m_shownSeconds = 0;  // the number last signalled
    // The armed wake-up's context: destroying it cancels the wake-up.
    std::unique_ptr<QObject> m_wake;
};
