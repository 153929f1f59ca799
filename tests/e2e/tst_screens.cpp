// Where the room's windows and the presenter's view are, in a real X session,
// after each of a row's steps: Select, New Game, a cable pulled and plugged
// back in, the swap key. A laptop with a projector (Xorg's dummy driver, two
// RandR monitors), the laptop's or the projector's the primary; or one screen.

#include "common/fixtures.h"
#include "common/screen.h"
#include "common/wait.h"
#include "common/xsession.h"
#include "data/questionset.h"
#include "look/metrics.h"

#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// step() builds the X session from the layout, and monitor() answers to L and P in the two laptop
// layouts and to S alone in OneScreen, so a row's states must use the letters of its own layout.
enum class Layout { LaptopPrimary, ProjectorPrimary, OneScreen };

const QRect OneScreen(0, 0, 1366, 768);

// place() tells the chooser from the others by its address, not its name: pass the constants below
// by reference, since a copy of Chooser would be judged as a window that has to fill its screen.
struct Window
{
    const char *name; // as a row's states name it
    // Put between ^ and $ and matched as a pattern, so a title that merely contains the caption
    // does not count. A caption with pattern characters in it would have to be escaped first.
    QString caption;
};

// In the order a state names them.
const Window Board{"board", QStringLiteral("Game Grid")};
const Window Question{"question", QStringLiteral("QA Grid")};
const Window Presenter{"presenter", QStringLiteral("Quiz Grid Presenter")};
const Window Chooser{"chooser", QStringLiteral("Select Data File")};

} // namespace

// Lets a Layout be stored in a data column and fetched from it; the macro has to stand outside the
// unnamed namespace.
Q_DECLARE_METATYPE(Layout)

class tst_Screens : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void windowsStayOnTheirScreens_data();
    void windowsStayOnTheirScreens();

private:
    // "board P, presenter L": each shown window and the monitor it lies on,
    // L (laptop), P (projector) or S (the one screen), maximised there but
    // for the chooser; a window on neither is given with its place.
    QString state() const;
    QString place(const Window &window) const;
    // Does one step: "start", "start FILE", "drag P", "select", "newgame",
    // "open", "unplug", "plug", "x"; "chooser as at start" checks that the
    // chooser is where it was at start-up. An empty result once done.
    QString step(const QString &action);
    QString window(const Window &window) const;
    QRect monitor(QChar letter) const;
    QChar monitorOf(const QRect &place) const;
    // Picks the one file in the chooser's list and clicks Select.
    QString selectFirstFile();

    Layout m_layout = Layout::LaptopPrimary;
    // Null until a row's start step makes it, and the other steps and state() use it unchecked, so
    // a row has to begin with a start step.
    std::unique_ptr<XSession> m_x;
    // Holds the row's data file and the game's cache folder, so that nothing the game stored in
    // one row reaches the next.
    std::unique_ptr<QTemporaryDir> m_temp;
    QProcess m_game;
    QString m_file;
    // Set by a plain "start" alone. After "start FILE" it stays null, so "chooser as at start"
    // makes sense only in a row that began with the chooser.
    QRect m_chooserAtStart;
    QList<std::pair<QString, QImage>> m_kept; // saved by cleanup() if the test fails
};

// A missing tool fails the run here, by name and before the first row, rather than later as a
// session that will not start.
void tst_Screens::initTestCase()
{
    for (const char *tool : {"Xorg", "Xvfb", "xrandr", "openbox"}) {
        QVERIFY2(!QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty(),
                 qPrintable(QStringLiteral("%1 is missing: scripts/test installs it").arg(QLatin1String(tool))));
    }
}

// Runs after each row, passed or failed. The game ends before the X server it draws on goes, and
// the folder goes last, as the game has its working directory and its cache there.
void tst_Screens::cleanup()
{
    if (QTest::currentTestFailed()) {
        QDir().mkpath(QStringLiteral(QUIZGRID_E2E_OUTPUT));
        // The pictures are named after the row's tag, the step's number and the step, as in
        // "...-3-select.png". A step whose first wait failed has no picture, as the shot is taken
        // after that wait.
        for (const auto &[label, shot] : std::as_const(m_kept))
            shot.save(QStringLiteral(QUIZGRID_E2E_OUTPUT "/%1-%2.png").arg(QLatin1String(QTest::currentDataTag()), label));
    }
    m_kept.clear();
    // One QProcess serves all rows, and it cannot be started again while the last game still runs.
    if (m_game.state() != QProcess::NotRunning) {
        m_game.kill();
        m_game.waitForFinished(5000);
    }
    m_x.reset();
    m_temp.reset();
    m_chooserAtStart = QRect();
}

// A letter the layout does not have gives a null rectangle, which contains nothing, so monitorOf()
// can try all three letters without looking at the layout.
QRect tst_Screens::monitor(QChar letter) const
{
    if (m_layout == Layout::OneScreen)
        return letter == QLatin1Char('S') ? OneScreen : QRect();
    if (letter == QLatin1Char('L'))
        return XSession::Laptop;
    return letter == QLatin1Char('P') ? XSession::Projector : QRect();
}

// The whole of `place` must lie on one monitor: a window across the border of two, or partly off
// the screen, gives '?', and so does a null rectangle.
QChar tst_Screens::monitorOf(const QRect &place) const
{
    for (const QChar letter : {QLatin1Char('L'), QLatin1Char('P'), QLatin1Char('S')}) {
        if (monitor(letter).contains(place))
            return letter;
    }
    return QLatin1Char('?');
}

QString tst_Screens::window(const Window &window) const
{
    const QStringList shown = m_x->visibleWindows(QLatin1Char('^') + window.caption + QLatin1Char('$'));
    return shown.isEmpty() ? QString() : shown.first();
}

QString tst_Screens::place(const Window &window) const
{
    // The parameter hides the method of the same name, hence this->.
    const QString id = this->window(window);
    if (id.isEmpty())
        return {};
    const QRect place = m_x->geometry(id);
    const QChar on = monitorOf(place);
    // The room's windows and the presenter's fill their screen; the
    // chooser keeps its size.
    const bool filled = on != QLatin1Char('?') && place.width() > monitor(on).width() / 2;
    // Wider than half its monitor counts as filling it: on the 1366 wide screen that is 684 pixels
    // or more. The chooser needs only to lie on one monitor whole.
    if (on != QLatin1Char('?') && (filled || &window == &Chooser))
        return QLatin1String(window.name) + QLatin1Char(' ') + on;
    // This longer form equals no state a row expects, so the step fails, and its message says
    // where the window was.
    return QStringLiteral("%1 at %2,%3 %4x%5")
        .arg(QLatin1String(window.name))
        .arg(place.x())
        .arg(place.y())
        .arg(place.width())
        .arg(place.height());
}

// The order of this list is the order a row must write its states in, as the two are compared as
// plain text. Windows not shown are left out; with none shown the state is empty.
QString tst_Screens::state() const
{
    QStringList shown;
    for (const Window *window : {&Board, &Question, &Presenter, &Chooser}) {
        const QString place = this->place(*window);
        if (!place.isEmpty())
            shown << place;
    }
    return shown.join(QStringLiteral(", "));
}

QString tst_Screens::selectFirstFile()
{
    const QString chooser = window(Chooser);
    if (chooser.isEmpty())
        return QStringLiteral("no chooser shows");
    // Select once the file is highlighted: a click before the list is laid
    // out picks nothing. Clicked again a second apart at most, never a
    // double click, which would open it.
    const QRect files = ChooserFiles.translated(m_x->geometry(chooser).topLeft());
    // The first file's row in screen coordinates, as the shot is of the whole screen. With the
    // chooser at y 100, its list at 60 and the first file at 70 within it, files.top() is 160 and
    // the row is 160 + 70 - 60 = 170.
    const int firstRow = files.top() + ChooserFirstFile.y() - ChooserFiles.top();
    QElapsedTimer clicked;
    // An empty text ends the wait, and the last text returned is the reason given if time runs
    // out.
    const QString picked = waitFor([&] {
        const QImage shot = m_x->grabSettled();
        int top = 0;
        int height = 0;
        if (highlightedRow(shot, files, firstRow, &top, &height))
            return QString();
        // Not yet started, the timer is invalid, so the first pass clicks at once; later passes
        // click again only after a second without a highlight.
        if (!clicked.isValid() || clicked.hasExpired(1000)) {
            m_x->click(chooser, ChooserFirstFile);
            clicked.start();
        }
        return QStringLiteral("the file is not highlighted");
    });
    if (!picked.isEmpty())
        return picked;
    // Returns without waiting for the board to show: the caller waits for the state the row
    // expects.
    m_x->click(chooser, ChooserSelect.center());
    return {};
}

QString tst_Screens::step(const QString &action)
{
    // Takes both "start" and "start FILE". "chooser as at start" begins otherwise and falls
    // through to its own branch.
    if (action.startsWith(QLatin1String("start"))) {
        if (m_layout == Layout::OneScreen)
            m_x = std::make_unique<XSession>(OneScreen.size());
        else
            m_x = std::make_unique<XSession>(XSession::LaptopAndProjector{m_layout == Layout::ProjectorPrimary});
        QString error;
        if (!m_x->start(&error))
            return error;
        QProcessEnvironment env = m_x->environment();
        env.insert(QStringLiteral("XDG_CACHE_HOME"), m_temp->filePath(QStringLiteral("cache")));
        m_game.setProcessEnvironment(env);
        m_game.setWorkingDirectory(m_temp->path());
        m_game.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_game.start(QStringLiteral(QUIZGRID_BINARY),
                     action.endsWith(QLatin1String("FILE")) ? QStringList{m_file} : QStringList{});
        if (!m_game.waitForStarted(int(Patience.count())))
            return m_game.errorString();
        if (action == QLatin1String("start")) {
            const QString chooser = m_x->waitForWindow(Chooser.caption);
            if (chooser.isEmpty())
                return QStringLiteral("no chooser");
            (void)m_x->grabSettled();
            m_chooserAtStart = m_x->geometry(chooser);
        }
        return {};
    }
    if (action.startsWith(QLatin1String("drag "))) {
        const QString chooser = window(Chooser);
        if (chooser.isEmpty())
            return QStringLiteral("no chooser to drag");
        // The corner goes 300 right and 100 down from the monitor's own, so the chooser must be
        // small enough to fit whole from there; otherwise monitorOf() gives '?' and the wait
        // fails.
        m_x->move(chooser, monitor(action.back()).topLeft() + QPoint(300, 100));
        return waitFor([&] { return monitorOf(m_x->geometry(chooser)) == action.back(); })
            ? QString()
            : QStringLiteral("the chooser did not reach ") + action.back();
    }
    if (action == QLatin1String("select"))
        return selectFirstFile();
    if (action == QLatin1String("newgame") || action == QLatin1String("open")) {
        const QString board = window(Board);
        if (board.isEmpty())
            return QStringLiteral("no board");
        (void)m_x->grabSettled();
        // The click lands on the tile or button only if the placement worked out here is the
        // game's own, so it starts from the board's real size and the monitor it is on now, which
        // a pulled cable may have changed.
        const QRect client = m_x->geometry(board);
        const BoardPlacement placement =
            boardPlacement(QStringLiteral("1024"), false, client.size(), monitor(monitorOf(client)).size());
        m_x->click(board, action == QLatin1String("open") ? tilePlace(placement, {3, 2}).center()
                                                          : newGamePlace(placement).center());
        return {};
    }
    if (action == QLatin1String("unplug"))
        return m_x->unplugProjector() ? QString() : QStringLiteral("xrandr could not unplug the projector");
    if (action == QLatin1String("plug"))
        return m_x->plugProjector() ? QString() : QStringLiteral("xrandr could not plug the projector in");
    if (action == QLatin1String("x")) {
        // From the presenter's keyboard, whichever game window has the focus.
        QString focus = window(Presenter);
        // With the presenter's view gone, as after "unplug", the question takes the key if it
        // shows, and the board otherwise.
        for (const Window *room : {&Question, &Board}) {
            if (focus.isEmpty())
                focus = window(*room);
        }
        // key() names no window, so the one meant to get the key is activated first.
        if (focus.isEmpty() || !m_x->activate(focus))
            return QStringLiteral("no game window to press X in");
        m_x->key(QStringLiteral("x"));
        return {};
    }
    if (action == QLatin1String("chooser as at start")) {
        const QString chooser = window(Chooser);
        if (chooser.isEmpty())
            return QStringLiteral("no chooser");
        QRect shown;
        // The assignment keeps the last place seen for the message below. The whole rectangle is
        // compared, so the chooser's size must match too.
        if (waitFor([&] { return (shown = m_x->geometry(chooser)) == m_chooserAtStart; }))
            return {};
        return QStringLiteral("the chooser at %1,%2, at start-up at %3,%4")
            .arg(shown.x())
            .arg(shown.y())
            .arg(m_chooserAtStart.x())
            .arg(m_chooserAtStart.y());
    }
    // A misspelt step fails its row instead of passing as done.
    return QStringLiteral("no such step: ") + action;
}

void tst_Screens::windowsStayOnTheirScreens_data()
{
    QTest::addColumn<Layout>("layout");
    // Each "action => the windows shown after it, and where".
    QTest::addColumn<QStringList>("steps");

    QTest::newRow("pulled and plugged back during New Game, then Select")
        << Layout::LaptopPrimary
        << QStringList{"start => chooser L",
                       "drag P => chooser P",
                       "select => board P, presenter L",
                       "newgame => board P, chooser L",
                       "chooser as at start => board P, chooser L",
                       "unplug => board L, chooser L",
                       "plug => board P, chooser L",
                       "select => board P, presenter L",
                       "open => question P, presenter L"};
    // With the projector gone, Select shows the board on the laptop and no presenter's view;
    // plugging it in must move the board and bring the view up.
    QTest::newRow("Select while unplugged, then plugged back")
        << Layout::LaptopPrimary
        << QStringList{"start => chooser L",
                       "drag P => chooser P",
                       "select => board P, presenter L",
                       "newgame => board P, chooser L",
                       "unplug => board L, chooser L",
                       "select => board L",
                       "plug => board P, presenter L",
                       "open => question P, presenter L"};
    // X has nothing to swap while one screen is left, and must leave no swap pending: once plugged
    // in, the question is on the projector, and the next two presses swap there and back.
    QTest::newRow("pulled mid-question, X, plugged back")
        << Layout::LaptopPrimary
        << QStringList{"start FILE => board P, presenter L",
                       "open => question P, presenter L",
                       "unplug => question L",
                       "x => question L",
                       "plug => question P, presenter L",
                       "x => question L, presenter P",
                       "x => question P, presenter L"};
    QTest::newRow("projector primary, started on a file, then X")
        << Layout::ProjectorPrimary
        << QStringList{"start FILE => board P, presenter L",
                       "x => board L, presenter P",
                       "open => question L, presenter P",
                       "x => question P, presenter L"};
    QTest::newRow("projector primary, New Game, Select on the projector")
        << Layout::ProjectorPrimary
        << QStringList{"start FILE => board P, presenter L",
                       "newgame => board P, chooser L",
                       "drag P => board P, chooser P",
                       "select => board P, presenter L",
                       "open => question P, presenter L"};
    QTest::newRow("projector primary, the first Select where the chooser opened")
        << Layout::ProjectorPrimary
        << QStringList{"start => chooser P",
                       "select => board P, presenter L",
                       "newgame => board P, chooser L",
                       "select => board P, presenter L"};
    // With one screen there is no presenter's view, X changes nothing, and the board makes way for
    // New Game's chooser.
    QTest::newRow("one screen: New Game's chooser where the first one was")
        << Layout::OneScreen
        << QStringList{"start => chooser S",
                       "select => board S",
                       "x => board S",
                       "newgame => chooser S",
                       "chooser as at start => chooser S",
                       "select => board S",
                       "open => question S"};
}

void tst_Screens::windowsStayOnTheirScreens()
{
    QFETCH(Layout, layout);
    QFETCH(QStringList, steps);

    // Set before the first step, as step() and monitor() both read it.
    m_layout = layout;
    m_temp = std::make_unique<QTemporaryDir>();
    QVERIFY2(m_temp->isValid(), qPrintable(m_temp->errorString()));
    // One file in the folder: the chooser's first row.
    m_file = writeFile(m_temp->path(), QStringLiteral("evening.txt"), dataFileText(sampleItems()).toUtf8());

    for (const QString &line : std::as_const(steps)) {
        // "unplug => board L, chooser L" splits into the action "unplug" and the expected state
        // "board L, chooser L".
        const QString action = line.section(QStringLiteral(" => "), 0, 0);
        const QString expected = line.section(QStringLiteral(" => "), 1);
        const QString failed = step(action);
        QVERIFY2(failed.isEmpty(), qPrintable(action + QStringLiteral(": ") + failed));
        // Shown as expected, and still so once the screen has settled: a
        // window passing through its place on the way elsewhere is no pass.
        const auto where = [&] {
            const QString now = state();
            return now == expected ? QString() : action + QStringLiteral(": ") + now;
        };
        WAIT_OK(where);
        // The shot also does the waiting between the two checks, as grabSettled() returns once the
        // screen has come to rest.
        m_kept.append({QString::number(m_kept.size() + 1) + QLatin1Char('-') + action, m_x->grabSettled()});
        WAIT_OK(where);
        if (m_game.state() != QProcess::Running)
            QFAIL(qPrintable(QStringLiteral("the game ended after ") + action));
    }
}

QTEST_GUILESS_MAIN(tst_Screens)
#include "tst_screens.moc"
