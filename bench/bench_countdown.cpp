// Runs the real countdown on the real clock, with the end sound played at
// zero on a sound server of its own (a null output), and reports when each
// second showed, how often the process woke, and the CPU it used: while it
// runs, while it is paused, and while none runs, the sound library loaded.
//
//   bench_countdown [SECONDS]   (default 10, the running phase's length; 5 to 600)

#include "common/soundserver.h"
#include "round/countdown.h"
#include "ui/clock.h"
#include "ui/soundplayer.h"

#include <QCoreApplication>
#include <QTimer>

#include <sys/resource.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

// The real clock, counting the wake-ups asked of it.
class CountingClock final : public Clock
{
public:
    qint64 nanoseconds() const override { return m_clock.nanoseconds(); }
    void callAfter(qint64 delayNs, QObject *context, std::function<void()> callback) override
    {
        ++calls;
        m_clock.callAfter(delayNs, context, std::move(callback));
    }
    int calls = 0;

private:
    SystemClock m_clock;
};

struct Figures
{
    double wallSeconds = 0;
    double cpuSeconds = 0;
    long wakeUps = 0; // the process's voluntary context switches: every time it slept and was woken
};

Figures now()
{
    timespec cpu{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    timespec wall{};
    clock_gettime(CLOCK_MONOTONIC, &wall);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return {double(wall.tv_sec) + double(wall.tv_nsec) / 1e9, double(cpu.tv_sec) + double(cpu.tv_nsec) / 1e9,
            usage.ru_nvcsw};
}

Figures since(const Figures &start)
{
    const Figures end = now();
    return {end.wallSeconds - start.wallSeconds, end.cpuSeconds - start.cpuSeconds, end.wakeUps - start.wakeUps};
}

// Runs the event loop for `seconds`, on one timer of its own: the one
// process wake-up of a quiet phase.
void idle(double seconds)
{
    QTimer::singleShot(int(seconds * 1000), Qt::PreciseTimer, QCoreApplication::instance(),
                       [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

void report(const char *phase, const Figures &figures, int clockCalls)
{
    std::printf("%-10s %6.1f s  CPU %.4f %% of a core  %5.2f process wake-ups a second  %d countdown wake-ups\n", phase,
                figures.wallSeconds, 100 * figures.cpuSeconds / figures.wallSeconds,
                double(figures.wakeUps) / figures.wallSeconds, clockCalls);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    SoundServer server;
    QString error;
    if (!server.start(&error)) {
        std::fprintf(stderr, "bench_countdown: no sound server: %s\n", qPrintable(error));
        return 1;
    }
    server.useInThisProcess();
    SoundPlayer endSound(soundFile(EndSoundName));
    const int seconds = argc > 1 ? qBound(Countdown::MinSeconds, atoi(argv[1]), Countdown::MaxSeconds) : 10;
    CountingClock clock;
    Countdown countdown(clock);
    countdown.setLength(seconds);

    // Running: each change of the number, against the whole second it is due at.
    std::vector<double> late;
    qint64 startedAt = 0;
    const QMetaObject::Connection timing = QObject::connect(&countdown, &Countdown::remainingChanged, &app, [&](int left) {
        const double due = double(seconds - left);
        late.push_back(double(clock.nanoseconds() - startedAt) / 1e9 - due);
    });
    Figures start;
    Figures running;
    const QMetaObject::Connection ending = QObject::connect(&countdown, &Countdown::expired, &app, [&] {
        running = since(start);
        endSound.play();
        QCoreApplication::exit(0);
    });
    // The sound loaded and the server's client connected first.
    idle(1.0);
    start = now();
    startedAt = clock.nanoseconds();
    countdown.start();
    app.exec();
    const int runningCalls = clock.calls;
    QObject::disconnect(timing);
    QObject::disconnect(ending);
    // The sound ends before the quiet phases begin.
    QObject::connect(&endSound, &SoundPlayer::playingChanged, &app, [](bool playing) {
        if (!playing)
            QCoreApplication::exit(0);
    });
    if (endSound.isPlaying())
        app.exec();
    const int streams = int(server.streamsBegun().size());

    // Paused a second in, for as long again; then reset, and nothing runs.
    countdown.start();
    idle(1.0);
    countdown.pause();
    clock.calls = 0;
    start = now();
    idle(seconds);
    const Figures paused = since(start);
    const int pausedCalls = clock.calls;
    countdown.reset();
    start = now();
    idle(seconds);
    const Figures none = since(start);
    const int noneCalls = clock.calls - pausedCalls;

    double latest = 0;
    double earliest = 1;
    for (double lateness : late) {
        latest = std::max(latest, lateness);
        earliest = std::min(earliest, lateness);
    }
    std::printf("seconds shown      %zu of %d, the number changed %.4f - %.4f s after its whole second\n", late.size(),
                seconds, earliest, latest);
    std::printf("end sound          %d stream on the null output\n", streams);
    report("running", running, runningCalls);
    report("paused", paused, pausedCalls);
    report("none", none, noneCalls);
    const bool met = int(late.size()) == seconds && earliest >= 0 && latest <= 0.020 && runningCalls == seconds
                     && pausedCalls == 0 && noneCalls == 0 && streams == 1;
    std::printf("target             a wake-up a second while running, within 20 ms, none otherwise: %s\n",
                met ? "met" : "MISSED");
    return met ? 0 : 1;
}
