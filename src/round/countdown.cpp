#include "round/countdown.h"

#include "ui/clock.h"

namespace {

constexpr qint64 SecondNs = 1'000'000'000;

int wholeSeconds(qint64 ns)
{
    return int((ns + SecondNs - 1) / SecondNs);
}

} // namespace

Countdown::Countdown(Clock &clock, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
{
}

Countdown::~Countdown() = default;

void Countdown::setLength(int seconds)
{
    const int length = seconds <= 0 ? 0 : qBound(MinSeconds, seconds, MaxSeconds);
    if (length == m_lengthSeconds)
        return;
    m_lengthSeconds = length;
    if (length == 0 || m_state == State::Idle)
        reset();
}

int Countdown::remainingSeconds() const
{
    // The number as last signalled, so that it never reads 0 while the
    // state still says running.
    return m_shownSeconds;
}

QString Countdown::text() const
{
    return isEnabled() ? text(m_mode, m_shownSeconds) : QString();
}

QString Countdown::text(Mode mode, int remainingSeconds)
{
    if (mode == Mode::Question)
        return remainingSeconds > 0 ? QString::number(remainingSeconds) : QStringLiteral("Time's up");
    if (remainingSeconds <= 0)
        return QStringLiteral("Back now");
    return QStringLiteral("Back in %1:%2")
        .arg(remainingSeconds / 60)
        .arg(remainingSeconds % 60, 2, 10, QLatin1Char('0'));
}

void Countdown::start(Mode mode)
{
    if (!isEnabled())
        return;
    const Shown was = shown();
    disarm();
    m_mode = mode;
    m_deadlineNs = m_clock.nanoseconds() + m_lengthSeconds * SecondNs;
    m_state = State::Running;
    m_shownSeconds = m_lengthSeconds;
    arm();
    announce(was);
}

void Countdown::pause()
{
    if (m_state != State::Running)
        return;
    const qint64 left = remainingNs();
    if (left == 0) {
        // Its last second is over and its wake-up not yet come: it has ended.
        wake();
        return;
    }
    const Shown was = shown();
    disarm();
    m_leftNs = left;
    m_state = State::Paused;
    m_shownSeconds = wholeSeconds(left);
    announce(was);
}

void Countdown::resume()
{
    if (m_state != State::Paused)
        return;
    const Shown was = shown();
    m_deadlineNs = m_clock.nanoseconds() + m_leftNs;
    m_state = State::Running;
    arm();
    announce(was);
}

void Countdown::toggle(Mode mode)
{
    switch (m_state) {
    case State::Idle:
        start(mode);
        break;
    case State::Running:
        pause();
        break;
    case State::Paused:
        resume();
        break;
    case State::Expired:
        break;
    }
}

void Countdown::reset()
{
    const Shown was = shown();
    disarm();
    m_mode = Mode::Question;
    m_leftNs = m_lengthSeconds * SecondNs;
    m_state = State::Idle;
    m_shownSeconds = m_lengthSeconds;
    announce(was);
}

qint64 Countdown::remainingNs() const
{
    if (m_state == State::Running)
        return qMax<qint64>(0, m_deadlineNs - m_clock.nanoseconds());
    return m_leftNs;
}

void Countdown::arm()
{
    // Wakes when the whole seconds shown next go down by one, never between.
    const qint64 left = remainingNs();
    const qint64 untilChange = left - (wholeSeconds(left) - 1) * SecondNs;
    if (!m_wake)
        m_wake = std::make_unique<QObject>();
    m_clock.callAfter(untilChange, m_wake.get(), [this] { wake(); });
}

void Countdown::disarm()
{
    m_wake.reset();
}

void Countdown::wake()
{
    if (m_state != State::Running)
        return;
    const Shown was = shown();
    const qint64 left = remainingNs();
    if (left > 0) {
        // Armed before the signal, so that a pause in a slot disarms it.
        arm();
        m_shownSeconds = wholeSeconds(left);
        announce(was);
        return;
    }
    // Nothing is armed now: the wake-up that came was the only one.
    m_leftNs = 0;
    m_state = State::Expired;
    m_shownSeconds = 0;
    const Mode mode = m_mode;
    announce(was);
    Q_EMIT expired(mode);
}

void Countdown::announce(Shown was)
{
    // Every field is set before the first signal, so a slot reads them whole.
    if (m_state != was.state)
        Q_EMIT stateChanged(m_state);
    if (m_shownSeconds != was.seconds)
        Q_EMIT remainingChanged(m_shownSeconds);
}
