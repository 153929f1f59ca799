// Counts the instructions the real program spends on each flash of the
// picker, a figure a busy machine does not disturb as it does CPU time: the
// game runs under callgrind on one Xvfb screen with openbox (so with no
// presenter's view on screen), started on the sample set as `PROGRAM FILE`.
// Callgrind collects nothing until the board has settled; the picker is
// started with a click on a heading tile, its first flashes are dumped apart,
// and the next FLASHES are counted on their own. A flash is a call of
// Picker::nextFlash(); everything the program does meanwhile (the board's
// repaints included) is the flashes' cost.
//
//   bench_flashes [FLASHES] [PROGRAM]   (default 40 and the game built beside it)
//   BENCH_KEEP=DIR keeps callgrind's files there, for callgrind_annotate.
//
// Prints the instructions per flash, those of drawing the board's tiles apart,
// and per flash the calls and inclusive instructions of the presenter view's
// and its miniature's own functions.

#include "common/screen.h"
#include "common/xsession.h"
#include "data/questionset.h"
#include "data/select.h"
#include "look/metrics.h"
#include "xdisplay.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <map>

namespace {

using namespace bench;

constexpr qint64 Flash = 300 * Ms; // the picker's own, far longer than a flash's work under callgrind
const QString BoardName = QStringLiteral("Game Grid");
const QString FlashFunction = QStringLiteral("Picker::nextFlash()");
// Drawing the board's tiles: its cost depends on the caption of the tile the
// draw lit, so it is shown apart from the rest.
const QString TilePaint = QStringLiteral("Tile::paintEvent(QPaintEvent*)");
// Whose functions are listed: the presenter's view and its miniature.
const QStringList Watched{QStringLiteral("PresenterView::"), QStringLiteral("MiniBoard::")};

struct Cost
{
    qint64 calls = 0;
    qint64 inclusive = 0;
};

struct Profile
{
    qint64 total = 0;
    std::map<QString, Cost> called; // by function, over every call of it
};

// Reads a callgrind file written with uncompressed names and positions and
// the one event Ir: the total, and for every function called the calls and
// their inclusive cost, summed over its callers.
Profile readProfile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        fail(QStringLiteral("cannot read ") + path);
    Profile profile;
    QString callee;
    bool costOfCall = false;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        if (costOfCall) {
            // The line after calls=: position, then the call's inclusive Ir.
            profile.called[callee].inclusive += line.mid(line.lastIndexOf(' ') + 1).toLongLong();
            costOfCall = false;
        } else if (line.startsWith("cfn=")) {
            callee = QString::fromUtf8(line.mid(4));
        } else if (line.startsWith("calls=")) {
            profile.called[callee].calls += line.mid(6, line.indexOf(' ') - 6).toLongLong();
            costOfCall = true;
        } else if (line.startsWith("summary:") || line.startsWith("totals:")) {
            profile.total = line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
        }
    }
    return profile;
}

void callgrindControl(const QStringList &arguments)
{
    QProcess control;
    control.setStandardOutputFile(QProcess::nullDevice());
    control.start(QStringLiteral("callgrind_control"), arguments);
    if (!control.waitForFinished(120'000) || control.exitCode() != 0)
        fail(QStringLiteral("callgrind_control %1 failed").arg(arguments.join(QLatin1Char(' '))));
}

class Bench
{
public:
    Bench(XSession &session, const QString &program, const QString &file, const QString &outDir)
        : m_session(session)
        , m_display(session.display())
        , m_program(program)
        , m_file(file)
        , m_outDir(outDir)
    {
        QuestionSet set;
        if (!readQuestionSet(m_file, set).accepted())
            fail(QStringLiteral("the sample set is not accepted"));
        m_metrics = boardMetrics(set[0], session.screenSize());
    }

    Profile run(int flashes)
    {
        QProcess game;
        game.setProcessEnvironment(m_session.environment());
        game.setWorkingDirectory(m_outDir);
        game.setStandardOutputFile(QProcess::nullDevice());
        game.setStandardErrorFile(m_outDir + QStringLiteral("/valgrind.log"));
        game.start(QStringLiteral("valgrind"),
                   {QStringLiteral("--tool=callgrind"), QStringLiteral("--instr-atstart=no"),
                    QStringLiteral("--compress-strings=no"), QStringLiteral("--compress-pos=no"),
                    QStringLiteral("--callgrind-out-file=") + m_outDir + QStringLiteral("/callgrind.out"), m_program,
                    m_file});
        if (!game.waitForStarted(5000))
            fail(QStringLiteral("valgrind did not start"));
        const QString pid = QString::number(game.processId());

        xcb_window_t board = 0;
        if (!m_display.waitFor(300 * Second, [&] { return (board = m_display.find(BoardName)) != 0; }))
            fail(QStringLiteral("the board did not show"));
        settle(board);
        callgrindControl({QStringLiteral("--instr=on"), pid});
        settle(board);

        m_display.click(board, tilePlace(m_metrics, TilePlace{1, 0}).center());
        m_display.idle(8 * Flash);
        callgrindControl({QStringLiteral("--dump=start and first flashes"), pid});
        m_display.idle(flashes * Flash);
        callgrindControl({QStringLiteral("--dump=flashes"), pid});
        m_display.click(board, tilePlace(m_metrics, TilePlace{ColumnCount, 0}).center());
        settle(board);
        m_display.close(board);
        if (!game.waitForFinished(300'000))
            fail(QStringLiteral("the program did not end when its board was closed"));
        return readProfile(m_outDir + QStringLiteral("/callgrind.out.2"));
    }

private:
    // Until the board has not been drawn for two flashes' time.
    void settle(xcb_window_t board)
    {
        const bool settled = m_display.waitFor(300 * Second, [&] {
            return now() - std::max(m_display.window(board).damagedAt, m_display.window(board).mappedAt) > 2 * Flash;
        });
        if (!settled)
            fail(QStringLiteral("the board did not settle"));
    }

    XSession &m_session;
    Display m_display;
    QString m_program;
    QString m_file;
    QString m_outDir;
    BoardMetrics m_metrics;
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int flashes = argc > 1 ? std::max(4, std::atoi(argv[1])) : 40;
    const QString program = argc > 2 ? QDir(QString::fromLocal8Bit(argv[2])).absolutePath()
                                     : QStringLiteral(QUIZGRID_BINARY);
    now();

    return guarded([flashes, program] {
        QTemporaryDir temp;
        if (!temp.isValid())
            fail(QStringLiteral("no temporary folder"));
        const QString keep = qEnvironmentVariable("BENCH_KEEP");
        const QString outDir = keep.isEmpty() ? temp.path() : QDir(keep).absolutePath();
        if (!QDir().mkpath(outDir))
            fail(QStringLiteral("cannot make ") + outDir);
        const QString file = temp.filePath(QStringLiteral("general-knowledge.txt"));
        if (!QFile::copy(QStringLiteral(QUIZGRID_EXAMPLES "/general-knowledge.txt"), file))
            fail(QStringLiteral("cannot copy the sample set"));

        XSession session;
        QString error;
        if (!session.start(&error))
            fail(error);
        Bench bench(session, program, file, outDir);
        const Profile profile = bench.run(flashes);
        const auto flash = profile.called.find(FlashFunction);
        if (flash == profile.called.end() || flash->second.calls == 0)
            fail(QStringLiteral("no flash was counted: is the program built with symbols?"));
        const double count = double(flash->second.calls);

        std::printf("%s under callgrind, one screen of %dx%d: %lld flashes counted\n\n", qPrintable(program),
                    session.screenSize().width(), session.screenSize().height(), flash->second.calls);
        const auto paint = profile.called.find(TilePaint);
        const double painted = paint == profile.called.end() ? 0 : double(paint->second.inclusive);
        std::printf("%-60s %23.0f\n", "instructions per flash, whole program", double(profile.total) / count);
        std::printf("%-60s %23.0f\n", "  drawing the board's tiles", painted / count);
        std::printf("%-60s %23.0f\n", "  the rest", (double(profile.total) - painted) / count);
        std::printf("\n%-60s %8s %14s\n", "function (per flash)", "calls", "inclusive Ir");
        for (const auto &called : profile.called) {
            // Their lambdas connected as slots too, named from where they are defined.
            qsizetype at = -1;
            for (const QString &prefix : Watched) {
                if ((at = called.first.indexOf(prefix)) >= 0)
                    break;
            }
            if (at >= 0)
                std::printf("%-60s %8.2f %14.0f\n", qPrintable(called.first.mid(at).left(60)),
                            double(called.second.calls) / count, double(called.second.inclusive) / count);
        }
        return 0;
    });
}
