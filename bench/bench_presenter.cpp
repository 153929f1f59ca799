// Measures the presenter's view on the real program, from outside through X,
// on two monitors (Xorg's dummy driver: a laptop and a projector, see
// tests/common/xsession.h): a Forward pressed on the presenter's view until
// both the room's window and the presenter's view show its result, the CPU
// while the game waits, and the memory the presenter's view adds, against
// the same game on one screen of the projector's size, where it has none.
//
//   bench_presenter [RUNS]   (default 5; each run is a game of about 30 s)
//   BENCH_VERBOSE=1 also prints each Forward's two windows apart.

#include "common/screen.h"
#include "common/xsession.h"
#include "data/questionset.h"
#include "data/select.h"
#include "look/metrics.h"
#include "processfigures.h"
#include "xdisplay.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {

using namespace bench;

constexpr qint64 IdleSpan = 10 * Second;
constexpr int QuestionsPerRun = 4;
constexpr xcb_keysym_t PageDown = 0xff56; // XK_Next, a remote's Forward

const QString BoardName = QStringLiteral("Game Grid");
const QString QuestionName = QStringLiteral("QA Grid");
const QString PresenterName = QStringLiteral("Quiz Grid Presenter");

struct Samples
{
    const char *label;
    const char *unit;
    const char *target;
    double upper; // every sample at most this; 0: no target
    std::vector<double> values;
};

class Bench
{
public:
    Bench(XSession &session, const QString &gameDir, const QString &file)
        : m_session(session)
        , m_display(session.display())
        , m_gameDir(gameDir)
        , m_file(file)
    {
        if (!readQuestionSet(m_file, m_set).accepted())
            fail(QStringLiteral("the sample set is not accepted"));
    }

    // A whole game on `quizgrid FILE`; on two monitors the board goes to the
    // projector and the presenter's view to the laptop.
    void run(bool twoMonitors)
    {
        QProcess game;
        startProgram(game, m_session, m_gameDir, {m_file});
        const qint64 pid = game.processId();
        xcb_window_t board = waitMapped(BoardName);
        m_metrics = boardMetrics(m_set[0], twoMonitors ? XSession::Projector.size() : m_session.screenSize());
        xcb_window_t presenter = twoMonitors ? waitMapped(PresenterName) : 0;
        m_display.idle(2 * Second);

        if (!twoMonitors) {
            oneScreenPeak.values.push_back(statusMiB(pid, "VmHWM:"));
            oneScreenPages.values.push_back(distinctPagesMiB(pid));
            m_display.endProgram(game, board);
            return;
        }
        cpuBoard.values.push_back(cpuPercent(pid));
        if (!m_session.activate(QString::number(presenter)))
            fail(QStringLiteral("the presenter's view does not take the focus"));

        for (int i = 0; i < QuestionsPerRun; ++i) {
            // Forward, Forward: the picker starts and stops, a tile stays lit.
            m_display.keySym(PageDown);
            m_display.idle(Second / 2);
            m_display.keySym(PageDown);
            QPoint lit;
            if (!m_display.waitFor(5 * Second, [&] {
                    const QRect drawn(QPoint(), tilePlace(m_metrics, TilePlace{ColumnCount, RowCount}).bottomRight()
                                                    + QPoint(8, 8));
                    QList<TilePlace> tiles = litQuestionTiles(m_display.grab(board, drawn), m_metrics, QPoint());
                    // A White tile shows the lit colour too, without the frame.
                    tiles.removeIf([this](TilePlace tile) {
                        return m_set[colorSlot(tile.column, tile.row)] == QLatin1String("White");
                    });
                    lit = tiles.size() == 1 ? QPoint(tiles.first().column, tiles.first().row) : QPoint();
                    return !lit.isNull();
                }))
                fail(QStringLiteral("the picker left no tile lit"));
            m_display.idle(Second / 2);
            const QColor tileColor = nameColor(m_set[colorSlot(lit.x(), lit.y())]);

            // Forward opens it: the question on the projector, its answer on
            // the laptop.
            xcb_window_t question = 0;
            (i == 0 ? firstOpen : open).values.push_back(forward(presenter, QuestionName, &question, [&](xcb_window_t window) {
                return dominantColor(m_display.grab(window, QuestionHeading), QRect(QPoint(), QuestionHeading.size()))
                       == tileColor;
            }));
            m_display.idle(Second / 4);

            // Forward shows the answer to the room.
            // Where the answer's first line comes, under the question.
            QRect area = questionArea(m_metrics);
            area.setHeight(qMin(area.height(), 260));
            const QImage questionOnly = m_display.grab(question, area);
            (i == 0 ? firstAnswer : answer).values.push_back(forward(presenter, QuestionName, &question, [&](xcb_window_t window) {
                return m_display.grab(window, area) != questionOnly;
            }));
            m_display.idle(Second / 4);
            if (i == QuestionsPerRun - 1)
                cpuQuestion.values.push_back(cpuPercent(pid));

            // Forward: back to the board, the tile grey.
            const QRect tile = tilePlace(m_metrics, TilePlace{lit.x(), lit.y()});
            (i == 0 ? firstBack : back).values.push_back(forward(presenter, BoardName, &board, [&](xcb_window_t window) {
                return dominantColor(m_display.grab(window, tile), QRect(QPoint(), tile.size())) == usedGrey();
            }));
            m_display.idle(Second / 4);
        }
        twoScreenPeak.values.push_back(statusMiB(pid, "VmHWM:"));
        twoScreenPages.values.push_back(distinctPagesMiB(pid));
        m_display.endProgram(game, board);
    }

    // The first of a run apart: its text is laid out and drawn for the first time.
    Samples firstOpen{"Forward: open the lit tile, first of a run", "ms", "< 16.7 ms", 16.7, {}};
    Samples open{"Forward: open the lit tile, later", "ms", "< 16.7 ms", 16.7, {}};
    Samples firstAnswer{"Forward: show the answer, first of a run", "ms", "< 16.7 ms", 16.7, {}};
    Samples answer{"Forward: show the answer, later", "ms", "< 16.7 ms", 16.7, {}};
    Samples firstBack{"Forward: back to the board, first of a run", "ms", "< 16.7 ms", 16.7, {}};
    Samples back{"Forward: back to the board, later", "ms", "< 16.7 ms", 16.7, {}};
    Samples cpuBoard{"CPU while the board waits, presenter view shown", "%", "0 % (<= 0.01)", 0.01, {}};
    Samples cpuQuestion{"CPU while a question is open (clock ticks)", "%", "", 0, {}};
    Samples twoScreenPeak{"peak resident memory, two screens", "MiB", "", 0, {}};
    Samples oneScreenPeak{"peak resident memory, one screen", "MiB", "", 0, {}};
    Samples twoScreenPages{"distinct physical pages, two screens", "MiB", "", 0, {}};
    Samples oneScreenPages{"distinct physical pages, one screen", "MiB", "", 0, {}};

private:
    xcb_window_t waitMapped(const QString &name)
    {
        xcb_window_t window = 0;
        if (!m_display.waitFor(20 * Second, [&] { return (window = m_display.find(name)) != 0; }))
            fail(name + QStringLiteral(" did not show"));
        return window;
    }

    // Presses Forward in the focused presenter view; the time until both the
    // room's window `name` looks right and the presenter's view has drawn
    // anew, each at the DAMAGE event after which it did.
    double forward(xcb_window_t presenter, const QString &name, xcb_window_t *room,
                   const std::function<bool(xcb_window_t)> &looksRight)
    {
        // Small grabs, so that the events of the drawing are taken in as
        // they come: the view's top strip, which holds the first of its
        // buttons (Show Answer, Hide Answer) that changes at every Forward.
        const QRect controls(0, 0, XSession::Laptop.width(), 64);
        const QImage before = m_display.grab(presenter, controls);
        const qint64 sent = m_display.keySym(PageDown);
        qint64 roomChecked = -1;
        qint64 roomDrawn = 0;
        qint64 presenterChecked = -1;
        qint64 presenterDrawn = 0;
        const bool ok = m_display.waitFor(10 * Second, [&] {
            if (!roomDrawn) {
                const xcb_window_t window = m_display.find(name);
                const qint64 damaged = window ? m_display.window(window).damagedAt : 0;
                if (window && damaged > sent && damaged != roomChecked) {
                    roomChecked = damaged;
                    if (looksRight(window)) {
                        *room = window;
                        roomDrawn = damaged;
                    }
                }
            }
            if (!presenterDrawn) {
                const qint64 damaged = m_display.window(presenter).damagedAt;
                if (damaged > sent && damaged != presenterChecked) {
                    presenterChecked = damaged;
                    if (m_display.grab(presenter, controls) != before)
                        presenterDrawn = damaged;
                }
            }
            return roomDrawn && presenterDrawn;
        });
        if (!ok)
            fail(QStringLiteral("a Forward on the presenter view, to %1, was not drawn: %2")
                     .arg(name, roomDrawn ? QStringLiteral("the presenter view did not change")
                                          : QStringLiteral("the room's window did not")));
        if (qEnvironmentVariableIsSet("BENCH_VERBOSE"))
            std::fprintf(stderr, "  %s %.1f ms, presenter %.1f ms\n", qPrintable(name), double(roomDrawn - sent) / Ms,
                         double(presenterDrawn - sent) / Ms);
        return double(std::max(roomDrawn, presenterDrawn) - sent) / Ms;
    }

    double cpuPercent(qint64 pid)
    {
        m_display.idle(Second);
        const qint64 cpuBefore = cpuTime(pid);
        const qint64 from = now();
        m_display.idle(IdleSpan);
        return 100.0 * double(cpuTime(pid) - cpuBefore) / double(now() - from);
    }

    XSession &m_session;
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
        if (samples->values.empty())
            continue;
        const Spread s = spread(samples->values);
        const int precision = samples->unit == std::string_view("%") ? 3 : 1;
        const char *verdict = samples->upper > 0 ? (s.max <= samples->upper ? "met" : "MISSED") : "";
        std::printf("%-52s %9.*f %9.*f %9.*f  %-5s %-14s %s\n", samples->label, precision, s.min, precision, s.median,
                    precision, s.max, samples->unit, samples->target, verdict);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    now();

    // Everything below is ended on the way out, a failure's too: the X
    // servers and the program.
    return guarded([runs] {
        QTemporaryDir temp;
        if (!temp.isValid())
            fail(QStringLiteral("no temporary folder"));
        const QString file = temp.filePath(QStringLiteral("general-knowledge.txt"));
        if (!QFile::copy(QStringLiteral(QUIZGRID_EXAMPLES "/general-knowledge.txt"), file))
            fail(QStringLiteral("cannot copy the sample set"));

        XSession oneScreen(XSession::Projector.size());
        QString error;
        if (!oneScreen.start(&error))
            fail(error);
        Bench reference(oneScreen, temp.path(), file);
        XSession twoScreens(XSession::LaptopAndProjector{});
        if (!twoScreens.start(&error))
            fail(error);
        Bench bench(twoScreens, temp.path(), file);
        for (int run = 1; run <= runs; ++run) {
            std::fprintf(stderr, "run %d of %d\n", run, runs);
            reference.run(false);
            bench.run(true);
        }

        std::printf("Quiz Grid's presenter view, the real program: %d run%s, laptop 1366x768 and projector 1920x1080\n"
                    "(Xorg's dummy driver with openbox), against one screen of 1920x1080 (Xvfb)\n\n",
                    runs, runs == 1 ? "" : "s");
        print({&bench.firstOpen, &bench.open, &bench.firstAnswer, &bench.answer, &bench.firstBack, &bench.back,
               &bench.cpuBoard, &bench.cpuQuestion, &bench.twoScreenPeak, &reference.oneScreenPeak,
               &bench.twoScreenPages, &reference.oneScreenPages});
        std::printf("\nMemory the presenter view adds (medians, two screens less one): %.1f MiB resident at its peak, "
                    "%.1f MiB of distinct pages.\nA Forward counts as drawn when both the room's window and the "
                    "presenter's view have drawn their new state, each\nas the DAMAGE event after which it shows it.\n",
                    spread(bench.twoScreenPeak.values).median - spread(reference.oneScreenPeak.values).median,
                    spread(bench.twoScreenPages.values).median - spread(reference.oneScreenPages.values).median);
        return 0;
    });
}
