// Measures the real program under Xvfb and openbox from outside, through X:
// clicks are sent with XTEST, and a window counts as drawn at the DAMAGE
// event after which its pixels show what they should. CPU time is the
// program's process CPU clock, memory its peak resident set (VmHWM) and the
// physical pages it maps. Prints one table of min / median / max.
//
//   bench_game [RUNS]   (default 5; each run is a whole game of about 50 s)

#include "common/screen.h"
#include "common/xsession.h"
#include "data/questionset.h"
#include "data/select.h"
#include "look/metrics.h"
#include "processfigures.h"
#include "xdisplay.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QThread>

#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <poll.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string_view>
#include <tuple>
#include <vector>

namespace {

using namespace bench;
// Times and CPU times are counted in nanoseconds, which the figures' scales turn into ms (1e-6) or
// s (1e-9). Over 10 s, the 0.01 % target leaves the program 1 ms of CPU time.
constexpr qint64 IdleSpan = 10 * Second; // each CPU figure is taken over this
constexpr qint64 Settle = 1 * Second;    // before it, for the state to settle
// The first question of a run goes to the "first" figures and the other three to "later", so at
// least 2 are needed for the later ones to get samples.
constexpr int QuestionsPerRun = 4;
// A round loads the 1 GiB file and then the sample set. Two rounds give two Selects of each, two
// differences between them, and four New Game clicks, of which one counts as first and three as
// later.
constexpr int HugeRoundsPerRun = 2;
constexpr qint64 HugeSize = qint64(1) << 30;

// One row of the table. Samples are stored raw; scale, bounds and verdict are applied only when
// the row is printed, so 12,300,000 ns with scale 1e-6 is shown and judged as 12.3 ms.
struct Figure
{
    // With the target left out, `upper` stays 0 and the row is printed without a verdict. A lower
    // bound alone would not be judged, since print() looks at `upper` first.
    Figure(const char *label_, const char *unit_, double scale_, const char *target_ = "", double upper_ = 0,
           double lower_ = 0)
        : label(label_)
        , unit(unit_)
        , scale(scale_)
        , target(target_)
        , upper(upper_)
        , lower(lower_)
    {
    }

    // The texts are not copied, so they must outlive the figure; string literals do.
    const char *label;
    const char *unit;
    // print() also picks the number of decimals by this: a scale of 1e-9 is shown with four.
    double scale; // a sample times this is shown
    const char *target;
    double upper; // the target's bounds on the shown figure; 0 when none
    // The default of 0 is met by any duration; a figure that can go negative needs its own bound.
    double lower;
    bool byMedian = false; // the median meets the target, not every sample
    std::vector<double> samples;
};

// A click answered: the time to the frame that shows the answer, and the
// program's own CPU time over it. Within one 60 Hz frame looks instant.
struct Response
{
    // The frame limit is 1000 ms / 60 = 16.7 ms, and the work is allowed about half of it.
    explicit Response(const char *label)
        : latency(label, "ms", 1e-6, "< 16.7 ms", 16.7)
        , work("  its work (program CPU)", "ms", 1e-6, "<= 8 ms", 8)
    {
    }

    // `clicked` and `drawn` are points on one clock, while `cpu` is already a difference of two
    // readings.
    void add(qint64 clicked, qint64 drawn, qint64 cpu)
    {
        // Both lists grow together, so the last entry of each belongs to the same click. run()
        // relies on this when it reads back the work of the latest Select.
        latency.samples.push_back(double(drawn - clicked));
        work.samples.push_back(double(cpu));
    }

    Figure latency;
    Figure work;
};

// One object gathers the samples of the whole bench: the run methods append to it run after run,
// and print() reads it once at the end, so a median spans all runs.
struct Figures
{
    Figure startup{"start to chooser drawn, files listed", "ms", 1e-6, "< 60 ms", 60};
    // The process's CPU clock read once, not a difference, so it covers everything since the
    // process began.
    Figure startupWork{"  its work (program CPU)", "ms", 1e-6};
    Figure fileStart{"quizgrid FILE: start to board drawn", "ms", 1e-6, "< 100 ms", 100};
    Figure fileStartWork{"  its work (program CPU)", "ms", 1e-6};
    Response firstSelect{"Select to board, first of a run"};
    Response sampleSelect{"Select to board, sample set, later"};
    Response hugeSelect{"Select to board, 1 GiB file"};
    // A difference of two measured times can fall below zero, hence the lower bound of -1.
    Figure hugeExtra{"  1 GiB file's work less the sample's", "ms", 1e-6, "median +-1 ms", 1, -1};
    Response firstQuestion{"tile click to question, first of a run"};
    Response question{"tile click to question, later"};
    Response firstAnswer{"Show Answer to answer, first of a run"};
    Response answer{"Show Answer to answer, later"};
    Response firstNext{"Next Question to board, first of a run"};
    Response next{"Next Question to board, later"};
    Response firstNewGame{"New Game to chooser, first of a run"};
    Response newGame{"New Game to chooser, later"};
    Figure cpuChooser{"CPU while the chooser waits", "%", 1, "0 % (<= 0.01)", 0.01};
    Figure cpuBoard{"CPU while the board waits", "%", 1, "0 % (<= 0.01)", 0.01};
    Figure cpuQuestion{"CPU while a question is shown", "%", 1, "0 % (<= 0.01)", 0.01};
    Figure cpuPicker{"CPU while the picker runs", "%", 1, "<= 0.25 %", 0.25};
    Figure flash{"picker flash length, on screen", "s", 1e-9};
    Figure peak{"peak resident memory, whole game", "MiB", 1, "<= 32 MiB", 32};
    Figure pages{"distinct physical pages, game's end", "MiB", 1};
    Figure exit{"board closed to process ended", "ms", 1e-6};
    Response award{"with teams: key 2 to the room's total redrawn"};
    Response undo{"with teams: Backspace to the total redrawn back"};
    Figure cpuTeamsBoard{"CPU while the board waits, with teams", "%", 1, "0 % (<= 0.01)", 0.01};
    Figure cpuTeamsQuestion{"CPU while a question is shown, with teams", "%", 1, "0 % (<= 0.01)", 0.01};
    // The same set with the width `auto`: each window laid out from its own size.
    Response roomQuestion{"room layout: tile click to question"};
    Response roomAnswer{"room layout: Show Answer to answer"};
    Response roomNext{"room layout: Next Question to board"};

    // The constructor of Figure has no parameter for this, so the one figure judged by its median
    // is marked here.
    Figures() { hugeExtra.byMedian = true; }

    // The order here is the order of the table's rows, and a figure left out of this list is
    // measured but not printed. The pointers lead into this object and hold only while it lives in
    // place.
    std::vector<Figure *> all()
    {
        std::vector<Figure *> figures{&startup, &startupWork, &fileStart, &fileStartWork};
        for (Response *response : {&firstSelect, &sampleSelect, &hugeSelect}) {
            figures.push_back(&response->latency);
            figures.push_back(&response->work);
        }
        // Placed right after the Selects because its indented label reads as a line belonging to
        // the 1 GiB file's Select.
        figures.push_back(&hugeExtra);
        for (Response *response :
             {&firstQuestion, &question, &firstAnswer, &answer, &firstNext, &next, &firstNewGame, &newGame}) {
            figures.push_back(&response->latency);
            figures.push_back(&response->work);
        }
        for (Figure *figure : {&cpuChooser, &cpuBoard, &cpuQuestion, &cpuPicker, &flash, &peak, &pages, &exit})
            figures.push_back(figure);
        for (Response *response : {&award, &undo}) {
            figures.push_back(&response->latency);
            figures.push_back(&response->work);
        }
        figures.push_back(&cpuTeamsBoard);
        figures.push_back(&cpuTeamsQuestion);
        for (Response *response : {&roomQuestion, &roomAnswer, &roomNext}) {
            figures.push_back(&response->latency);
            figures.push_back(&response->work);
        }
        return figures;
    }
};

// Plays the game from outside. It works out from the question set and the layout functions where
// each control lies and what colour it has, then clicks there and waits for those colours. Each
// run method starts a program of its own and ends it before returning, so the next one finds no
// old window with the same caption.
class Bench
{
public:
    // Settles before any program starts what the bench will look for: the set, the places at the
    // set's width, the tiles to open and the tile that shows the board is drawn.
    Bench(XSession &session, const QString &gameDir, const QString &sampleName, const QString &hugeName,
          const QString &roomName)
        : m_session(session)
        , m_display(session.display())
        , m_sizes(xcb_connect(qPrintable(session.display()), nullptr), &xcb_disconnect)
        , m_gameDir(gameDir)
        , m_sampleName(sampleName)
        , m_hugeName(hugeName)
        , m_roomName(roomName)
    {
        // xcb_connect() returns a connection object even when it fails, so the error has to be
        // asked for; a null check would not find it.
        if (xcb_connection_has_error(m_sizes.get()))
            fail(QStringLiteral("cannot connect to ") + session.display());
        if (!readQuestionSet(gameDir + QLatin1Char('/') + sampleName, m_set).accepted())
            fail(QStringLiteral("the sample set is not accepted"));
        // The first entry is the width, the one that writeRoomFile() replaces with `auto`.
        m_metrics = boardMetrics(m_set[0], session.screenSize());
        m_places = questionLayout(m_metrics);
        // Tiles with a colour of their own: the last one tells that the
        // board is drawn and is never opened; the first few are opened.
        std::vector<TilePlace> colored;
        // Goes down each column before moving to the next and starts at row 1, since row 0 holds
        // the headings. The tiles opened are therefore the first coloured ones from column 1 on,
        // and the witness is the last one of the rightmost column that has any.
        for (int column = 1; column <= ColumnCount; ++column) {
            for (int row = 1; row <= RowCount; ++row) {
                const QColor color = tileColor({column, row});
                if (color != usedGrey() && color != litWhite())
                    colored.push_back({column, row});
            }
        }
        // One more than is opened: with 4 questions, tiles 0 to 3 are opened and the witness has
        // index 4 or higher, so it is not among them.
        if (int(colored.size()) < QuestionsPerRun + 1)
            fail(QStringLiteral("the sample set has too few coloured tiles"));
        m_witness = colored.back();
        m_toOpen.assign(colored.begin(), colored.begin() + QuestionsPerRun);
    }

    // Plays one whole game and samples it on the way. The steps depend on their order: each starts
    // from the window the one before left on the screen, and `chooser`, `board` and `question` are
    // refreshed by every wait, because a window found earlier may have been replaced.
    void run(Figures &figures)
    {
        QProcess game;
        const qint64 started = startProgram(game, m_session, m_gameDir, {});
        const qint64 pid = game.processId();

        xcb_window_t chooser = 0;
        const qint64 chooserDrawn = waitChooserDrawn(started, &chooser);
        figures.startup.samples.push_back(double(chooserDrawn - started));
        // Read after the wait has ended, so any work the program did between the frame and this
        // reading is included.
        figures.startupWork.samples.push_back(double(cpuTime(pid)));

        // Measured before a file is picked, while the chooser is still as it came up.
        figures.cpuChooser.samples.push_back(cpuPercent(pid));

        // Picking the file comes before the clock starts, so that the Select figure holds the
        // click on Select alone.
        pickFile(chooser, m_sampleName);
        xcb_window_t board = select(chooser, pid, figures.firstSelect);
        figures.cpuBoard.samples.push_back(cpuPercent(pid));

        for (int i = 0; i < QuestionsPerRun; ++i) {
            const TilePlace tile = m_toOpen[i];
            // Read before the click is sent; read afterwards, it could miss work the program had
            // already begun in answer to it.
            qint64 cpuBefore = cpuTime(pid);
            qint64 clicked = m_display.click(board, tileCentre(tile));
            xcb_window_t question = 0;
            // The question's heading carries the colour of its tile, which tells that this tile's
            // question is shown. The grab holds just the heading, so the rectangle searched starts
            // at 0, 0.
            qint64 drawn = waitDrawn(QStringLiteral("QA Grid"), clicked, &question, [&](xcb_window_t window) {
                return dominantColor(m_display.grab(window, m_places.heading), QRect(QPoint(), m_places.heading.size()))
                       == tileColor(tile);
            });
            (i == 0 ? figures.firstQuestion : figures.question).add(clicked, drawn, cpuTime(pid) - cpuBefore);
            // The ten-second CPU figure is taken on one question per run; the others get a quarter
            // of a second for late repaints to pass before the next pictures are taken.
            if (i == 0)
                figures.cpuQuestion.samples.push_back(cpuPercent(pid));
            else
                m_display.idle(Second / 4);

            // The answer shows under the question, and the toggle's caption changes.
            const QRect area = questionArea(m_metrics).intersected(QRect(0, 0, m_session.screenSize().width(), 960));
            // Both pictures must be taken before the click, as the answer is recognised by the
            // difference from them. Both have to change: a frame in which just the toggle or just
            // the text is new does not count yet.
            const QImage questionShown = m_display.grab(question, area);
            const QImage toggleShown = m_display.grab(question, m_places.toggle);
            cpuBefore = cpuTime(pid);
            clicked = m_display.click(question, m_places.toggle.center());
            drawn = waitDrawn(QStringLiteral("QA Grid"), clicked, &question, [&](xcb_window_t window) {
                return m_display.grab(window, area) != questionShown
                       && m_display.grab(window, m_places.toggle) != toggleShown;
            });
            (i == 0 ? figures.firstAnswer : figures.answer).add(clicked, drawn, cpuTime(pid) - cpuBefore);
            m_display.idle(Second / 4);

            // The work of going back to the board is counted until the witness tile shows again,
            // and `board` takes the window found then.
            cpuBefore = cpuTime(pid);
            clicked = m_display.click(question, m_places.next.center());
            board = waitBoardDrawn(clicked, &drawn);
            (i == 0 ? figures.firstNext : figures.next).add(clicked, drawn, cpuTime(pid) - cpuBefore);
            m_display.idle(Second / 4);
        }

        // The picker: every repaint of the board is a flash ending.
        std::vector<qint64> damage;
        // Row 0 is the row of headings; the picker is set going from the heading of column 1.
        m_display.click(board, tileCentre({1, 0}));
        m_display.idle(Settle);
        // The log is attached after the settling time and cpuPercent() is told not to settle
        // again, so the log covers the same ten seconds as the CPU figure and leaves out the
        // repaints of the start.
        m_display.window(board).damageLog = &damage;
        figures.cpuPicker.samples.push_back(cpuPercent(pid, false));
        // Detached before the next click, whose repaint would otherwise be taken for a flash
        // ending. The log is also a local vector, to which no pointer may be left when run()
        // returns.
        m_display.window(board).damageLog = nullptr;
        m_display.click(board, tileCentre({ColumnCount, 0}));
        m_display.idle(Second / 2);
        addFlashes(damage, figures.flash);

        const QPoint newGame = newGamePlace(m_metrics).center();
        bool firstNewGame = true;
        for (int round = 0; round < HugeRoundsPerRun; ++round) {
            double hugeWork = 0;
            // The 1 GiB file must come first: its work is kept in `hugeWork` and the sample set's
            // is subtracted in the same round. With 9.5 ms and 9.2 ms of work the sample is 0.3
            // ms. Taking the two back to back compares Selects made in the same state of the
            // program.
            for (const QString &name : {m_hugeName, m_sampleName}) {
                const qint64 cpuBefore = cpuTime(pid);
                const qint64 clicked = m_display.click(board, newGame);
                const qint64 drawn = waitChooserDrawn(clicked, &chooser);
                (firstNewGame ? figures.firstNewGame : figures.newGame).add(clicked, drawn, cpuTime(pid) - cpuBefore);
                // Set after the first click of the run, so that the other three go to the "later"
                // figure.
                firstNewGame = false;
                m_display.idle(Second / 4);
                pickFile(chooser, name);
                const bool huge = name == m_hugeName;
                Response &response = huge ? figures.hugeSelect : figures.sampleSelect;
                // select() adds the response before it returns, so the last work sample read below
                // is this Select's.
                board = select(chooser, pid, response);
                if (huge)
                    hugeWork = response.work.samples.back();
                else
                    figures.hugeExtra.samples.push_back(hugeWork - response.work.samples.back());
                m_display.idle(Second / 4);
            }
        }

        // Both memory figures need the process alive, so they are read before the board is closed,
        // and after the 1 GiB file has been loaded, so that the peak includes it.
        figures.peak.samples.push_back(statusMiB(pid, "VmHWM:"));
        figures.pages.samples.push_back(distinctPagesMiB(pid));
        m_display.close(board);
        const qint64 closed = now();
        // This limit is in milliseconds, Qt's unit here, unlike the nanoseconds of the other
        // waits.
        if (!game.waitForFinished(5000))
            fail(QStringLiteral("the program did not end when its board was closed"));
        figures.exit.samples.push_back(double(now() - closed));
        m_display.idle(Second / 4);
    }

    // `quizgrid FILE`: straight to the board. False, and nothing measured,
    // when the program shows its chooser instead: it takes no file argument.
    bool runWithFile(Figures &figures)
    {
        // Returns what main() needs to decide whether to try this again in later runs.
        QProcess game;
        const qint64 started =
            startProgram(game, m_session, m_gameDir, {m_gameDir + QLatin1Char('/') + m_sampleName});
        const qint64 pid = game.processId();
        xcb_window_t chooser = 0;
        // Either window may come up, and which one does is the answer. If neither appears in time,
        // `chooser` stays 0 and the program counts as taking a file; waitBoardDrawn() then waits
        // for the board up to 10 s more and fails.
        m_display.waitFor(10 * Second, [&] {
            chooser = m_display.find(QStringLiteral("Select Data File"));
            return chooser || m_display.find(QStringLiteral("Game Grid"));
        });
        const bool takesFile = !chooser;
        xcb_window_t window = chooser;
        if (takesFile) {
            qint64 drawn = 0;
            // `started` serves as the earliest time that counts, so the figure runs from the start
            // of the process to the board's frame even though the window was already found above.
            window = waitBoardDrawn(started, &drawn);
            figures.fileStart.samples.push_back(double(drawn - started));
            figures.fileStartWork.samples.push_back(double(cpuTime(pid)));
        }
        // Closes whichever window came up, the board or the chooser, so the program ends in both
        // cases.
        m_display.close(window);
        if (!game.waitForFinished(5000))
            fail(QStringLiteral("the program did not end when its window was closed"));
        m_display.idle(Second / 4);
        return takesFile;
    }

    // `quizgrid --teams ... FILE`: a question awarded to team 2 with its key
    // and the award undone, each timed to the frame that shows the room's
    // strip changed; and the waiting CPU with the strip shown.
    void runWithTeams(Figures &figures)
    {
        // X keycodes, not characters: the kernel's key code plus 8, so 3 + 8 for the key 2 and 14
        // + 8 for Backspace.
        constexpr quint8 Key2 = 11;
        constexpr quint8 Backspace = 22;
        QProcess game;
        const qint64 started = startProgram(game, m_session, m_gameDir,
                                            {QStringLiteral("--teams"), QStringLiteral("Red,Blue,Green"),
                                             m_gameDir + QLatin1Char('/') + m_sampleName});
        const qint64 pid = game.processId();
        xcb_window_t board = waitBoardDrawn(started);
        figures.cpuTeamsBoard.samples.push_back(cpuPercent(pid));

        // Any tile opened by run() will do here; one question is enough for an award and its
        // undoing.
        const TilePlace tile = m_toOpen.front();
        qint64 clicked = m_display.click(board, tileCentre(tile));
        xcb_window_t question = 0;
        waitDrawn(QStringLiteral("QA Grid"), clicked, &question, [&](xcb_window_t window) {
            return dominantColor(m_display.grab(window, m_places.heading), QRect(QPoint(), m_places.heading.size()))
                   == tileColor(tile);
        });
        // Taken before the award, while the strip still shows the totals the game started with.
        figures.cpuTeamsQuestion.samples.push_back(cpuPercent(pid));
        // The strip lies between the heading and the question.
        const QRect area = questionArea(m_metrics);
        // QRect::bottom() is the last row inside, hence the + 1. With a heading on rows 0 to 59
        // and the question from row 100, `top` is 60 and the strip is 40 high, rows 60 to 99.
        const int top = m_places.heading.bottom() + 1;
        const QRect strip(area.left(), top, area.width(), area.top() - top);
        // The reference for both figures: the award is on the screen when the strip differs from
        // it, the undo when the strip equals it again.
        const QImage before = m_display.grab(question, strip);

        qint64 cpuBefore = cpuTime(pid);
        // No window is named: the key goes to whichever has the keyboard focus, which must be the
        // question.
        qint64 pressed = m_display.key(Key2);
        qint64 drawn = waitDrawn(QStringLiteral("QA Grid"), pressed, &question,
                                 [&](xcb_window_t window) { return m_display.grab(window, strip) != before; });
        figures.award.add(pressed, drawn, cpuTime(pid) - cpuBefore);
        m_display.idle(Second / 4);

        cpuBefore = cpuTime(pid);
        pressed = m_display.key(Backspace);
        // The strip equalled this picture before the award too, but only a drawing later than
        // `pressed` is looked at, so an old frame cannot pass.
        drawn = waitDrawn(QStringLiteral("QA Grid"), pressed, &question,
                          [&](xcb_window_t window) { return m_display.grab(window, strip) == before; });
        figures.undo.add(pressed, drawn, cpuTime(pid) - cpuBefore);
        m_display.idle(Second / 4);

        // The end of the program is not timed here, so it needs no clock around it.
        m_display.endProgram(game, board);
    }

    // `quizgrid FILE` with the width `auto`: the responses of a question,
    // each window placed from its own size as the game does; the first
    // opening is left out, as in "later".
    void runRoomLayout(Figures &figures)
    {
        // Works like the questions of run(), except that no position is known beforehand: each is
        // computed from the size the window has when it is looked at.
        QProcess game;
        const qint64 started = startProgram(game, m_session, m_gameDir, {m_gameDir + QLatin1Char('/') + m_roomName});
        const qint64 pid = game.processId();
        BoardPlacement placement;
        // Besides finding the board, this leaves in `placement` the layout of the window as last
        // checked. The tile clicks and the question layouts below use it, so it must have run
        // after the last change of size.
        const auto boardDrawn = [&](qint64 since, qint64 *drawn) {
            xcb_window_t board = 0;
            *drawn = waitDrawn(QStringLiteral("Game Grid"), since, &board, [&](xcb_window_t window) {
                placement = placedToFill(windowSize(window));
                const QRect witness = tilePlace(placement, m_witness);
                return dominantColor(m_display.grab(window, witness), QRect(QPoint(), witness.size()))
                       == tileColor(m_witness);
            });
            return board;
        };
        qint64 drawn = 0;
        xcb_window_t board = boardDrawn(started, &drawn);
        // Maximised by the window manager after its first picture: settled.
        m_display.idle(Settle);
        // Every drawing counts after time 0, so the frame already on the screen is accepted
        // without waiting for a new one. The aim is to compute `placement` afresh from the
        // maximised size; with the earlier one the clicks could miss their tiles.
        board = boardDrawn(0, &drawn);

        for (int i = 0; i < QuestionsPerRun; ++i) {
            const TilePlace tile = m_toOpen[i];
            qint64 cpuBefore = cpuTime(pid);
            qint64 clicked = m_display.click(board, tilePlace(placement, tile).center());
            xcb_window_t question = 0;
            // Filled in by the check below, so after the wait it fits the window in which the
            // heading was found.
            QuestionLayout layout;
            drawn = waitDrawn(QStringLiteral("QA Grid"), clicked, &question, [&](xcb_window_t window) {
                layout = questionLayout(placement.metrics, windowSize(window));
                return dominantColor(m_display.grab(window, layout.heading), QRect(QPoint(), layout.heading.size()))
                       == tileColor(tile);
            });
            // The first question is played through like the others, since the later ones follow
            // from it, but its three responses are not recorded.
            const bool counted = i > 0;
            if (counted)
                figures.roomQuestion.add(clicked, drawn, cpuTime(pid) - cpuBefore);
            m_display.idle(Second / 4);

            // Taken from the layout measured for this window, not from m_places, which holds for
            // the set's own width.
            const QRect area = layout.area.intersected(QRect(0, 0, m_session.screenSize().width(), 960));
            const QImage questionShown = m_display.grab(question, area);
            const QImage toggleShown = m_display.grab(question, layout.toggle);
            cpuBefore = cpuTime(pid);
            clicked = m_display.click(question, layout.toggle.center());
            drawn = waitDrawn(QStringLiteral("QA Grid"), clicked, &question, [&](xcb_window_t window) {
                return m_display.grab(window, area) != questionShown
                       && m_display.grab(window, layout.toggle) != toggleShown;
            });
            if (counted)
                figures.roomAnswer.add(clicked, drawn, cpuTime(pid) - cpuBefore);
            m_display.idle(Second / 4);

            cpuBefore = cpuTime(pid);
            clicked = m_display.click(question, layout.next.center());
            // Looks for the board again and computes its placement anew for the next tile.
            board = boardDrawn(clicked, &drawn);
            if (counted)
                figures.roomNext.add(clicked, drawn, cpuTime(pid) - cpuBefore);
            m_display.idle(Second / 4);
        }

        m_display.endProgram(game, board);
    }

private:
    // Asks the X server for the size and waits for the reply. A window that is gone gives no
    // reply, and the result is then an invalid QSize. xcb allocates replies with malloc, so they
    // are released with free.
    QSize windowSize(xcb_window_t window) const
    {
        const std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> geometry(
            xcb_get_geometry_reply(m_sizes.get(), xcb_get_geometry(m_sizes.get(), window), nullptr), &std::free);
        return geometry ? QSize(geometry->width, geometry->height) : QSize();
    }

    // The colour a tile should have according to the set, not one read from the screen; row 0
    // stands for the column's heading, which has a slot of its own.
    QColor tileColor(TilePlace tile) const
    {
        return tile.row == 0 ? nameColor(m_set[headingColorSlot(tile.column)])
                             : nameColor(m_set[colorSlot(tile.column, tile.row)]);
    }

    QPoint tileCentre(TilePlace tile) const
    {
        return tilePlace(m_metrics, tile).center();
    }

    // The program's CPU over IdleSpan, in percent of one core; first the
    // state settles, unless it already has.
    double cpuPercent(qint64 pid, bool settle = true)
    {
        // The picker passes false because it has already settled before its damage log was
        // attached.
        if (settle)
            m_display.idle(Settle);
        const qint64 cpuBefore = cpuTime(pid);
        const qint64 from = now();
        m_display.idle(IdleSpan);
        // Divided by the time that really passed, as the wait may overrun IdleSpan. With 1 ms of
        // CPU time over 10 s the result is 0.01. Time on several cores adds up, so a busy program
        // could exceed 100.
        return 100.0 * double(cpuTime(pid) - cpuBefore) / double(now() - from);
    }

    // Waits for the window captioned `name` to be drawn so that `looksRight`;
    // returns the time of the DAMAGE event after which it did.
    // Only drawing after `since` counts.
    qint64 waitDrawn(const QString &name, qint64 since, xcb_window_t *found,
                     const std::function<bool(xcb_window_t)> &looksRight)
    {
        // The time of the last drawing examined. looksRight() fetches pixels from the X server, so
        // it is run once per new drawing and not on each turn of the wait; -1 matches no event.
        qint64 checked = -1;
        qint64 drawn = 0;
        const bool ok = m_display.waitFor(10 * Second, [&] {
            const xcb_window_t window = m_display.find(name);
            if (!window)
                return false;
            // Drawing up to `since` belongs to the state before the click. Without this test the
            // board's old picture could answer at once for the new one.
            const qint64 damaged = m_display.window(window).damagedAt;
            if (damaged <= since || damaged == checked)
                return false;
            // Noted before the check, so a picture that does not look right yet is not fetched
            // again until something more is drawn.
            checked = damaged;
            if (!looksRight(window))
                return false;
            *found = window;
            // The event's own time is kept, not the present one, so fetching and comparing the
            // pixels adds nothing to the latency.
            drawn = damaged;
            return true;
        });
        if (!ok)
            fail(name + QStringLiteral(" was not drawn"));
        return drawn;
    }

    // The board counts as drawn when the witness tile shows its colour. That works for the 1 GiB
    // file too, which begins with the sample set and so has the same tiles. `drawn` may be null
    // when the time is not wanted.
    xcb_window_t waitBoardDrawn(qint64 since, qint64 *drawn = nullptr)
    {
        xcb_window_t board = 0;
        const QRect witness = tilePlace(m_metrics, m_witness);
        const qint64 at = waitDrawn(QStringLiteral("Game Grid"), since, &board, [&](xcb_window_t window) {
            return dominantColor(m_display.grab(window, witness), QRect(QPoint(), witness.size()))
                   == tileColor(m_witness);
        });
        if (drawn)
            *drawn = at;
        return board;
    }

    // Expects a file to be picked already. The time runs from the click on Select to the board
    // with its tiles, reading the file included.
    xcb_window_t select(xcb_window_t chooser, qint64 pid, Response &response)
    {
        const qint64 cpuBefore = cpuTime(pid);
        const qint64 clicked = m_display.click(chooser, ChooserSelect.center());
        qint64 drawn = 0;
        const xcb_window_t board = waitBoardDrawn(clicked, &drawn);
        response.add(clicked, drawn, cpuTime(pid) - cpuBefore);
        return board;
    }

    // The chooser drawn with its files listed: what the presenter needs.
    qint64 waitChooserDrawn(qint64 since, xcb_window_t *chooser)
    {
        // Leaves out two pixels on each side, so that the list's border is not counted as text.
        const QRect inner(QPoint(2, 2), ChooserFiles.size() - QSize(4, 4));
        return waitDrawn(QStringLiteral("Select Data File"), since, chooser, [&](xcb_window_t window) {
            const QImage files = m_display.grab(window, ChooserFiles);
            if (files.isNull())
                return false;
            // Sampled near the lower left corner, below the few rows this folder fills, where the
            // list shows its plain background.
            const QColor background = files.pixel(4, files.height() - 4);
            // More than 50 pixels that differ from the background mean that file names are there.
            // An inner area of 60,000 pixels with 59,900 of background leaves 100, which is
            // enough; an empty list leaves about none.
            return inner.width() * inner.height() - countPixels(files, inner, background) > 50;
        });
    }

    // Clicks the row of `name` and returns when that row is highlighted, so a Select that follows
    // loads this file. The row is computed from the place of the name in the chooser's order, so
    // the name must be a file in the game folder.
    void pickFile(xcb_window_t chooser, const QString &name)
    {
        const int index = int(chooserOrder(m_gameDir).indexOf(name));
        const QRect files(QPoint(), ChooserFiles.size());
        // The top and height of the highlighted row at `y`, in the list's pixels.
        const auto highlighted = [&](int y, int *top, int *height) {
            // The grab holds just the list, so `y` and the results count from the list's top, not
            // the window's.
            const QImage shot = m_display.grab(chooser, ChooserFiles);
            return !shot.isNull() && highlightedRow(shot, files, y, top, height);
        };
        // A height of 0 means not measured yet. The first file is clicked once to read the top and
        // height of its row from the highlight; later calls, in later runs too, reuse them. The
        // probe at y = 8 has to lie inside the first row.
        if (m_rowHeight == 0) {
            m_display.click(chooser, ChooserFirstFile);
            if (!m_display.waitFor(5 * Second, [&] { return highlighted(8, &m_rowTop, &m_rowHeight); }))
                fail(QStringLiteral("the file list shows no highlight"));
        }
        // With the first row at 2 and rows 20 high, index 2 starts at 2 + 20 * 2 = 42 and is
        // clicked at its middle, 52.
        const int rowTop = m_rowTop + m_rowHeight * index;
        m_display.click(chooser, ChooserFiles.topLeft() + QPoint(ChooserFiles.width() / 2, rowTop + m_rowHeight / 2));
        // Waits for the highlight at exactly the expected top. The results go to locals here, so
        // the measured first row in m_rowTop and m_rowHeight is kept.
        if (!m_display.waitFor(5 * Second, [&] {
                int top = -1;
                int height = 0;
                return highlighted(rowTop + m_rowHeight / 2, &top, &height) && top == rowTop;
            }))
            fail(name + QStringLiteral(" could not be picked"));
    }

    // Repaints come in bursts, one per flash ending; a flash is the time
    // from one burst to the next.
    static void addFlashes(const std::vector<qint64> &damage, Figure &flash)
    {
        // Holds the first repaint of each burst, and a later one is compared with that. Repaints
        // at 0, 3, 400, 405 and 800 ms give bursts at 0, 400 and 800, and so two flashes of 400
        // ms.
        std::vector<qint64> bursts;
        for (const qint64 at : damage) {
            if (bursts.empty() || at - bursts.back() > 50 * Ms)
                bursts.push_back(at);
        }
        // Starts at the second burst, as a length needs two; with none or one, no sample is added.
        // The flash under way when the log began is left out, since its start was not seen.
        for (size_t i = 1; i < bursts.size(); ++i)
            flash.samples.push_back(double(bursts[i] - bursts[i - 1]));
    }

    // Held by reference, so the session must outlive the bench.
    XSession &m_session;
    Display m_display;
    // For the windows' sizes, which the room layout is placed from.
    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> m_sizes;
    QString m_gameDir;
    QString m_sampleName;
    QString m_hugeName;
    QString m_roomName;
    QuestionSet m_set;
    BoardMetrics m_metrics;
    QuestionLayout m_places; // the question window's controls at the set's width
    // Not among the tiles in m_toOpen, so it keeps its own colour for the whole game.
    TilePlace m_witness;
    // The same tiles are opened in every run, which keeps the runs comparable.
    std::vector<TilePlace> m_toOpen;
    // Row geometry in the file list's own pixels, measured once by pickFile().
    int m_rowTop = 0;
    int m_rowHeight = 0;
};

// The sample set, then filler lines until the file holds `size` bytes.
void writeHugeFile(const QString &sample, const QString &path, qint64 size)
{
    QFile in(sample);
    QFile out(path);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly))
        fail(QStringLiteral("cannot write ") + path);
    out.write(in.readAll());
    const QByteArray line("100,Filler,Green,100,A question after the end of the set,Never read\n");
    // Whole lines gathered to a little over 1 MiB, so that 1 GiB takes about a thousand writes
    // instead of one for each short line.
    QByteArray block;
    while (block.size() < (1 << 20))
        block += line;
    // The last block is cut to what is missing, so the file ends at exactly `size` bytes, perhaps
    // within a line. The minimum is taken in 64 bits because the rest can be large; the result is
    // at most one block and fits an int.
    while (out.size() < size)
        out.write(block.left(int(std::min<qint64>(block.size(), size - out.size()))));
}

// The sample set with the width `auto`.
void writeRoomFile(const QString &sample, const QString &path)
{
    QFile in(sample);
    QFile out(path);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly))
        fail(QStringLiteral("cannot write ") + path);
    QByteArray text = in.readAll();
    // Replaces the first line, the width, and keeps everything from its line break on: "1000", a
    // break and the rest become "auto", the same break and the same rest.
    out.write("auto" + text.mid(text.indexOf('\n')));
}

// Describes the machine for the head of the table, since the figures mean little without it.
QString machine()
{
    QString cpu;
    QFile cpuinfo(QStringLiteral("/proc/cpuinfo"));
    if (cpuinfo.open(QIODevice::ReadOnly)) {
        // Read whole and then split, because files in /proc report a size of 0. The model name is
        // repeated for each core, so the first match is enough; where no such line exists, the
        // text says "unknown CPU".
        for (const QByteArray &line : cpuinfo.readAll().split('\n')) {
            if (line.startsWith("model name")) {
                cpu = QString::fromLatin1(line.mid(line.indexOf(':') + 1).trimmed());
                break;
            }
        }
    }
    // The first line of meminfo is the total, and the nine characters skipped are "MemTotal:". The
    // number is in KiB, so 16777216 divided twice by 1024 gives 16 GiB.
    double memory = 0;
    QFile meminfo(QStringLiteral("/proc/meminfo"));
    if (meminfo.open(QIODevice::ReadOnly))
        memory = meminfo.readLine().mid(9).trimmed().split(' ').value(0).toDouble() / 1024 / 1024;
    return QStringLiteral("%1, %2 cores, %3 GiB; %4, kernel %5; Qt %6; Xvfb %7x%8x24 with openbox")
        .arg(cpu.isEmpty() ? QStringLiteral("unknown CPU") : cpu)
        .arg(QThread::idealThreadCount())
        .arg(memory, 0, 'f', 0)
        .arg(QSysInfo::prettyProductName(), QSysInfo::kernelVersion(), QString::fromLatin1(qVersion()))
        .arg(XSession::DefaultScreen.width())
        .arg(XSession::DefaultScreen.height());
}

void print(Figures &figures, int runs)
{
    std::printf("Quiz Grid, the real program: %d run%s of a whole game\n", runs, runs == 1 ? "" : "s");
    std::printf("%s\n\n", qPrintable(machine()));
    std::printf("%-40s %9s %9s %9s  %-5s %-16s %s\n", "figure", "min", "median", "max", "unit", "target", "");
    for (Figure *figure : figures.all()) {
        // A figure without samples has no spread to show. The start with a file gets a line saying
        // why; the row of its work is left out without one.
        if (figure->samples.empty()) {
            if (figure == &figures.fileStart)
                std::printf("%-40s %s\n", figure->label, "not measured: the program takes no file argument");
            continue;
        }
        // Scaled in a copy: the second table reads the raw samples again and applies the scale
        // itself.
        std::vector<double> shown = figure->samples;
        for (double &x : shown)
            x *= figure->scale;
        const Spread s = spread(shown);
        // Flash lengths get four decimals and percentages three, so that 0.01 % can be told from
        // 0; the rest get one. The string_view makes this compare the unit's characters, not two
        // pointers.
        const int precision = figure->scale == 1e-9 ? 4 : (figure->unit == std::string_view("%") ? 3 : 1);
        QString verdict;
        if (figure->upper > 0) {
            // The smallest and largest sample stand for all of them. The comparison uses unrounded
            // values, so 16.74 ms is printed as 16.7 and still misses a limit of 16.7.
            const bool met = figure->byMedian ? s.median <= figure->upper && s.median >= figure->lower
                                              : s.max <= figure->upper && s.min >= figure->lower;
            verdict = met ? QStringLiteral("met") : QStringLiteral("MISSED");
        }
        std::printf("%-40s %9.*f %9.*f %9.*f  %-5s %-16s %s\n", figure->label, precision, s.min, precision, s.median,
                    precision, s.max, figure->unit, figure->target, qPrintable(verdict));
    }
    // The counts tell how much each median rests on. The first Select and first question of each
    // run are not in them.
    std::printf("\nSamples: %zu and %zu later Selects of the sample set and the 1 GiB file, %zu later questions,\n"
                "%zu flashes. \"Its work\" is the program's CPU time from the click to the frame. A target is\n"
                "met when every sample meets it (the 1 GiB file's extra: when the median does).\n",
                figures.sampleSelect.latency.samples.size(), figures.hugeSelect.latency.samples.size(),
                figures.question.latency.samples.size(), figures.flash.samples.size());

    std::printf("\nPer response, medians in ms, the set's width as it stands and the same set with `auto`:\n");
    std::printf("%-28s %13s %13s %13s %13s\n", "", "as it stands", "its work", "room layout", "its work");
    // Each row sets the same action side by side in both layouts. Both columns leave out the first
    // question of a run, so they compare like with like.
    for (const auto &[label, standing, room] :
         {std::tuple{"tile click to question", &figures.question, &figures.roomQuestion},
          std::tuple{"Show Answer to answer", &figures.answer, &figures.roomAnswer},
          std::tuple{"Next Question to board", &figures.next, &figures.roomNext}}) {
        // The spread is taken on raw nanoseconds and then scaled, which gives the same median as
        // scaling first.
        const auto median = [](const Figure &figure) {
            return spread(figure.samples).median * figure.scale;
        };
        std::printf("%-28s %13.1f %13.1f %13.1f %13.1f\n", label, median(standing->latency), median(standing->work),
                    median(room->latency), median(room->work));
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // atoi() gives 0 for text that is not a number, which the minimum turns into one run, as it
    // does a negative count.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    now();

    // Everything below is ended on the way out, a failure's too: the X
    // servers, the program, the 1 GiB file.
    return guarded([runs] {
        // Declared first, so it is destroyed last: the folder is still there while the bench and
        // the session go down.
        QTemporaryDir temp;
        if (!temp.isValid())
            fail(QStringLiteral("no temporary folder"));
        // A folder of its own, so that the chooser lists just the files written here and their
        // rows can be computed.
        const QString gameDir = temp.filePath(QStringLiteral("game"));
        QDir().mkpath(gameDir);
        const QString sampleName = QStringLiteral("general-knowledge.txt");
        const QString hugeName = QStringLiteral("huge.txt");
        const QString sample = QStringLiteral(QUIZGRID_EXAMPLES "/") + sampleName;
        if (!QFile::copy(sample, gameDir + QLatin1Char('/') + sampleName))
            fail(QStringLiteral("cannot copy ") + sample);
        // Written before the session starts, so that this long write falls into none of the
        // measurements.
        writeHugeFile(sample, gameDir + QLatin1Char('/') + hugeName, HugeSize);
        const QString roomName = QStringLiteral("room.txt");
        writeRoomFile(sample, gameDir + QLatin1Char('/') + roomName);

        // Must be declared before the bench, which keeps a reference to it and, being destroyed
        // first, lets go of its display connections before the session ends.
        XSession session;
        QString error;
        if (!session.start(&error))
            fail(error);

        Bench bench(session, gameDir, sampleName, hugeName, roomName);
        Figures figures;
        // Once a run has shown that the program takes no file argument, the && below skips that
        // test for all later runs, and print() finds its figure empty.
        bool takesFile = true;
        for (int run = 1; run <= runs; ++run) {
            // Progress goes to stderr, so that standard output holds nothing but the report and
            // can be redirected to a file.
            std::fprintf(stderr, "run %d of %d\n", run, runs);
            bench.run(figures);
            takesFile = takesFile && bench.runWithFile(figures);
            bench.runWithTeams(figures);
            bench.runRoomLayout(figures);
        }
        print(figures, runs);
        return 0;
    });
}
