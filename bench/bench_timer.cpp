// Measures the countdown in the real program, from outside through X, with
// its end sound on a sound server of the benchmark's own (a null output):
// the program's CPU while no countdown runs (without --timer, and with one
// set but idle), while a question's countdown runs, is paused, shows Time's
// up, and while the break clock runs; and how often the question window is
// drawn while its countdown runs.
//
//   bench_timer [RUNS]   (default 3; each run is about 90 s)

#include "common/screen.h"
#include "common/soundserver.h"
#include "common/xsession.h"
#include "data/questionset.h"
#include "data/select.h"
#include "look/metrics.h"
#include "processfigures.h"
#include "xdisplay.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {

using namespace bench;

// Each CPU figure is taken over this span. It has to stay shorter than the countdown, so that the
// running figure ends before Time's up: half a second and 10 s pass of the 15 s.
constexpr qint64 IdleSpan = 10 * Second;
constexpr int TimerSeconds = 15;
constexpr xcb_keysym_t KeyT = 0x0074;
constexpr xcb_keysym_t Escape = 0xff1b;

const QString BoardName = QStringLiteral("Game Grid");
const QString QuestionName = QStringLiteral("QA Grid");

// One row of the printed table. Each run adds one value, and the verdict is on the extremes of all
// runs.
struct Samples
{
    const char *label;
    const char *unit;
    const char *target;
    double upper; // every sample at most this; 0: no target
    // Compared only where upper is above 0, so a lower limit alone gives no verdict.
    double lower; // every sample at least this
    std::vector<double> values;
};

// Plays the games and gathers their figures, which add up over repeated calls of run(). The
// session and the sound server are held by reference: both must be started before a Bench is made
// and must outlive it.
class Bench
{
public:
    Bench(XSession &session, const SoundServer &sound, const QString &gameDir, const QString &file)
        : m_session(session)
        , m_sound(sound)
        , m_display(session.display())
        , m_gameDir(gameDir)
        , m_file(file)
    {
        if (!readQuestionSet(m_file, m_set).accepted())
            fail(QStringLiteral("the sample set is not accepted"));
        // The places of the tiles are worked out from the set's first entry and the screen size,
        // and openQuestion() clicks by them.
        m_metrics = boardMetrics(m_set[0], m_session.screenSize());
    }

    // Two games, one after the other. In the second the steps depend on their order, as T starts,
    // pauses and resumes the same countdown and each figure belongs to the state the step before
    // it left.
    void run()
    {
        // As today: no --timer.
        {
            // In a scope of its own, so that this game is ended and its QProcess gone before the
            // next one starts.
            QProcess game;
            const qint64 pid = start(game, {m_file});
            const xcb_window_t board = waitMapped(BoardName);
            noTimerBoard.values.push_back(cpuPercent(pid));
            openQuestion(board, {2, 1});
            noTimerQuestion.values.push_back(cpuPercent(pid));
            m_display.endProgram(game, board);
        }

        QProcess game;
        const qint64 pid = start(game, {QStringLiteral("--timer"), QString::number(TimerSeconds), m_file});
        xcb_window_t board = waitMapped(BoardName);
        idleBoard.values.push_back(cpuPercent(pid));
        const xcb_window_t question = openQuestion(board, {3, 2});
        idleQuestion.values.push_back(cpuPercent(pid));

        // Running: its CPU, and the question window's drawings, a burst of
        // DAMAGE events within 100 ms counted once.
        std::vector<qint64> damage;
        // The log is a local vector, so the pointer to it is taken back below, before the vector
        // goes out of scope.
        m_display.window(question).damageLog = &damage;
        m_display.keySym(KeyT);
        m_display.idle(Second / 2);
        // Drops what was drawn in the first half second, when the countdown started, so that only
        // its steady running is counted.
        damage.clear();
        const qint64 from = now();
        // No settling here: the half second above has done that, and more would use up the
        // countdown.
        running.values.push_back(cpuPercent(pid, 0));
        const double span = double(now() - from) / Second;
        // The gap is measured from the event before, not from the start of the burst: events at
        // 1000, 1060 and 1120 ms are one drawing, and one at 2000 ms is the next.
        int frames = 0;
        qint64 lastFrame = 0;
        for (const qint64 at : damage) {
            if (at - lastFrame > 100 * Ms)
                ++frames;
            lastFrame = at;
        }
        m_display.window(question).damageLog = nullptr;
        // Divided by the time that really passed: 10 drawings in 10 s give 1.0 and meet the
        // target, 12 give 1.2 and miss it.
        redraws.values.push_back(frames / span);

        m_display.keySym(KeyT);
        paused.values.push_back(cpuPercent(pid));
        // About 10.5 s had run before the pause, so some 4.5 s are left. The wait of 15 - 10 + 3 =
        // 8 s outlasts them by about 3.5 s, which is the time for the sound.
        m_display.keySym(KeyT);
        // The rest of it, then Time's up and its sound, played out.
        m_display.idle(TimerSeconds * Second - IdleSpan + 3 * Second);
        timesUp.values.push_back(cpuPercent(pid));
        m_display.keySym(Escape);
        board = waitMapped(BoardName);
        m_display.idle(Second / 2);
        // Keys go to the window with the focus, so the board must have it before T can start the
        // break clock.
        m_session.activate(QString::number(board));
        m_display.keySym(KeyT);
        breakClock.values.push_back(cpuPercent(pid, Second / 2));
        m_display.keySym(Escape);
        // VmHWM is a high-water mark, so one reading covers the whole game, but it must be taken
        // while the process still exists.
        peak.values.push_back(statusMiB(pid, "VmHWM:"));
        m_display.endProgram(game, board);
    }

    // The limit of 0.01 % allows 1 ms of CPU in the 10 s span.
    Samples noTimerBoard{"CPU while the board waits, no --timer", "%", "0 % (<= 0.01)", 0.01, 0, {}};
    Samples noTimerQuestion{"CPU while a question is shown, no --timer", "%", "0 % (<= 0.01)", 0.01, 0, {}};
    Samples idleBoard{"CPU while the board waits, --timer, none running", "%", "0 % (<= 0.01)", 0.01, 0, {}};
    Samples idleQuestion{"CPU, a question's countdown waiting for T", "%", "0 % (<= 0.01)", 0.01, 0, {}};
    Samples running{"CPU while a question's countdown runs", "%", "", 0, 0, {}};
    // The one figure with a lower limit too: a countdown drawn too seldom misses as well as one
    // drawn too often.
    Samples redraws{"question window drawn, a second, while it runs", "/s", "1 a second", 1.1, 0.9, {}};
    Samples paused{"CPU while it is paused", "%", "0 % (<= 0.01)", 0.01, 0, {}};
    Samples timesUp{"CPU while Time's up shows (the sound played)", "%", "0 % (<= 0.01)", 0.01, 0, {}};
    Samples breakClock{"CPU while the break clock runs", "%", "", 0, 0, {}};
    Samples peak{"peak resident memory, with the countdown", "MiB", "", 0, 0, {}};

private:
    // Starts the game with the session's environment, extended by the sound server's, and returns
    // its process id for the CPU and memory readings. The caller owns the QProcess and has to keep
    // it until the game has ended.
    qint64 start(QProcess &game, const QStringList &arguments)
    {
        game.setProcessEnvironment(m_sound.environment(m_session.environment()));
        game.setWorkingDirectory(m_gameDir);
        game.setStandardOutputFile(QProcess::nullDevice());
        game.setStandardErrorFile(QProcess::nullDevice());
        game.start(QStringLiteral(QUIZGRID_BINARY), arguments);
        if (!game.waitForStarted(5000))
            fail(QStringLiteral("the program did not start"));
        return game.processId();
    }

    // Polls by name for up to 20 s and fails instead of returning 0, so callers use the window
    // without a check.
    xcb_window_t waitMapped(const QString &name)
    {
        xcb_window_t window = 0;
        if (!m_display.waitFor(20 * Second, [&] { return (window = m_display.find(name)) != 0; }))
            fail(name + QStringLiteral(" did not show"));
        return window;
    }

    // Needs the board on show. The question window is activated at the end because the keys that
    // follow are meant for it.
    xcb_window_t openQuestion(xcb_window_t board, TilePlace tile)
    {
        m_display.idle(Second);
        m_display.click(board, tilePlace(m_metrics, tile).center());
        const xcb_window_t question = waitMapped(QuestionName);
        m_display.idle(Second);
        m_session.activate(QString::number(question));
        return question;
    }

    // The program's CPU over IdleSpan, after `settle`.
    double cpuPercent(qint64 pid, qint64 settle = Second)
    {
        // Keeps the work of the step before, such as a window's first drawing, out of the figure.
        m_display.idle(settle);
        const qint64 cpuBefore = cpuTime(pid);
        const qint64 from = now();
        m_display.idle(IdleSpan);
        // Both differences are in the same unit, and the real time passed is used since the wait
        // can run over: 50 ms of CPU in 10 s is 0.5 %.
        return 100.0 * double(cpuTime(pid) - cpuBefore) / double(now() - from);
    }

    XSession &m_session;
    const SoundServer &m_sound;
    Display m_display;
    QString m_gameDir;
    QString m_file;
    QuestionSet m_set;
    BoardMetrics m_metrics;
};

void print(const std::vector<const Samples *> &all)
{
    std::printf("%-52s %9s %9s %9s  %-5s %-14s %s\n", "figure", "min", "median", "max", "unit", "target", "");
    for (const Samples *samples : all) {
        const Spread s = spread(samples->values);
        // Three decimals for all but memory, as a limit of 0.01 would not show with one.
        const int precision = samples->unit == std::string_view("MiB") ? 1 : 3;
        const bool hasTarget = samples->upper > 0;
        const char *verdict = hasTarget ? (s.max <= samples->upper && s.min >= samples->lower ? "met" : "MISSED") : "";
        std::printf("%-52s %9.*f %9.*f %9.*f  %-5s %-14s %s\n", samples->label, precision, s.min, precision, s.median,
                    precision, s.max, samples->unit, samples->target, verdict);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Never below one run, so each row has a value to print.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    now();

    return guarded([runs] {
        QTemporaryDir temp;
        if (!temp.isValid())
            fail(QStringLiteral("no temporary folder"));
        const QString file = temp.filePath(QStringLiteral("general-knowledge.txt"));
        if (!QFile::copy(QStringLiteral(QUIZGRID_EXAMPLES "/general-knowledge.txt"), file))
            fail(QStringLiteral("cannot copy the sample set"));
        // Declared before the session and the bench, so it is destroyed after them and outlasts
        // what uses it.
        SoundServer sound;
        QString error;
        if (!sound.start(&error))
            fail(QStringLiteral("no sound server: ") + error);
        XSession session(XSession::Projector.size());
        if (!session.start(&error))
            fail(error);
        Bench bench(session, sound, temp.path(), file);
        for (int run = 1; run <= runs; ++run) {
            std::fprintf(stderr, "run %d of %d\n", run, runs);
            bench.run();
        }
        std::printf("Quiz Grid's countdown, the real program: %d run%s, --timer %d, one screen of 1920x1080 "
                    "(Xvfb with openbox), the end sound on a null output\n\n",
                    runs, runs == 1 ? "" : "s", TimerSeconds);
        print({&bench.noTimerBoard, &bench.noTimerQuestion, &bench.idleBoard, &bench.idleQuestion, &bench.running,
               &bench.redraws, &bench.paused, &bench.timesUp, &bench.breakClock, &bench.peak});
        return 0;
    });
}
