// A long run of random clicks, seeded and reproducible, on every control of
// whichever window is showing, with the clock moved on by random steps. The
// game's rules are checked after every event.
//
// QUIZGRID_SOAK_SEED and QUIZGRID_SOAK_EVENTS replay or stretch a run; a
// failure names the seed, the event and the events before it.

#include "common/gamewindows.h"

#include "round/picker.h"
#include "board/tile.h"
#include "round/tilecolors.h"
#include "common/fixtures.h"
#include "common/wait.h"
#include "look/colornames.h"
#include "ui/clickablefield.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <random>
#include <sys/stat.h>

namespace {

constexpr quint64 DefaultSeed = 20240607;
constexpr int DefaultEvents = 100000;

// toULongLong() clears `ok` for a variable that is unset, empty or not a whole number, so each of
// these gives the default seed. A seed of 0 is taken as given.
quint64 seedFromEnvironment()
{
    bool ok = false;
    const quint64 seed = qEnvironmentVariable("QUIZGRID_SOAK_SEED").toULongLong(&ok);
    return ok ? seed : DefaultSeed;
}

// A count of zero or below falls back to the default just as unreadable text does, so the loop in
// run() has at least one event to play.
int eventsFromEnvironment()
{
    bool ok = false;
    const int events = qEnvironmentVariableIntValue("QUIZGRID_SOAK_EVENTS", &ok);
    return ok && events > 0 ? events : DefaultEvents;
}

// A whole set whose tiles take the named colours in turn, one of them
// already "Gray" and one misspelt: both show as used. No tile is "White",
// so a lit tile is always the picker's.
QByteArray mixedSet(const QString &width, const QString &tag)
{
    static const QStringList names = {QStringLiteral("Green"), QStringLiteral("Yellow"), QStringLiteral("Purple"),
                                      QStringLiteral("Blue"),  QStringLiteral("Orange"), QStringLiteral("Red"),
                                      QStringLiteral("Maroon"), QStringLiteral("DkRed"), QStringLiteral("Gray"),
                                      QStringLiteral("green")};
    QStringList items = sampleItems(width);
    int next = 0;
    for (int column = 1; column <= ColumnCount; ++column) {
        for (int row = 1; row <= RowCount; ++row) {
            // Colours are dealt down each column in turn, ten names to a round: column 1, row 1
            // gets "Green", and the ninth tile dealt is the first that starts as "Gray".
            items[colorSlot(column, row)] = names.at(next++ % names.size());
            // The quotes keep the comma inside one item; without them the text would split and
            // push the later items on. Tag, column and row make each question different, so text
            // that lands in the wrong slot shows up as a change in brokenRule().
            items[questionSlot(column, row)] = QStringLiteral("\"%1 question %2.%3, on<BR>two lines\"")
                                                   .arg(tag).arg(column).arg(row);
        }
    }
    return dataFileText(items).toUtf8();
}

// The folders the chooser is played in, and what each one lists.
struct Folders
{
    QTemporaryDir dir;
    QString root;
    QString sub;
    // Keyed by the same path strings as `root` and `sub`, which chooser.directory() is compared
    // with.
    QMap<QString, QStringList> files;

    // Has to succeed before a Soak is given the folders, because it fills in the paths and lists
    // that Soak reads. The files go away with `dir`.
    bool make()
    {
        if (!dir.isValid())
            return false;
        root = dir.path();
        sub = dir.filePath(QStringLiteral("more"));
        if (!QDir().mkdir(sub))
            return false;
        writeFile(root, QStringLiteral("game-a.txt"), mixedSet(QStringLiteral("1024"), QStringLiteral("A")));
        writeFile(root, QStringLiteral("game-b.txt"), mixedSet(QStringLiteral("800"), QStringLiteral("B")));
        const QStringList unknownColors = sampleItems(QStringLiteral("1024"), QStringLiteral("Grey"));
        writeFile(root, QStringLiteral("all-used.txt"), dataFileText(unknownColors).toUtf8());
        writeFile(root, QStringLiteral("short.txt"), dataFileText(sampleItems().mid(0, 185)).toUtf8());
        writeFile(sub, QStringLiteral("game-c.txt"), mixedSet(QStringLiteral("1152"), QStringLiteral("C")));
        writeFile(sub, QStringLiteral("empty.txt"), QByteArray());
        // An ordinary open of a pipe for reading blocks until something opens it for writing, so a
        // game that tried to load this entry would hang. Listing it would also make the row count
        // 3 instead of 2, and waitForListing() would give up.
        if (::mkfifo(QFile::encodeName(sub + QStringLiteral("/pipe")).constData(), 0600) != 0)
            return false;
        // Keep these lists in step with the files written above. waitForListing() compares their
        // length with the rows shown, and actOnChooser() picks from them by index, so a changed
        // order also changes what a seed plays.
        files[root] = {QStringLiteral("all-used.txt"), QStringLiteral("game-a.txt"), QStringLiteral("game-b.txt"),
                       QStringLiteral("short.txt")};
        // The pipe is there but not listed: the chooser lists regular files.
        files[sub] = {QStringLiteral("empty.txt"), QStringLiteral("game-c.txt")};
        return true;
    }
};

// Plays one game from one random generator. Each event goes through act(), which chooses a control
// and operates it, and then brokenRule(), which compares the windows with the state behind them.
// Use a new object for each run: the counters, the recent events and the copies of the loaded set
// carry over from event to event and are not reset.
class Soak
{
public:
    Soak(const Folders &folders, quint64 seed)
        : m_folders(folders)
        , m_random(seed)
    {
    }

    // Runs `events` events after start-up; returns the first broken rule,
    // or nothing. `trace` gets one line per event.
    QString run(int events, QStringList *trace = nullptr)
    {
        m_game.flow.start();
        // The first file click picks a name from the lists in Folders, so the root folder must be
        // fully listed before any event is played.
        if (!showFolder(m_folders.root))
            return QStringLiteral("the chooser never listed %1").arg(m_folders.root);
        if (QString broken = brokenRule(); !broken.isEmpty())
            return QStringLiteral("at start-up: ") + broken;
        for (m_event = 1; m_event <= events; ++m_event) {
            const QString done = act();
            // Looked at before the event is recorded: the message in m_stuck already names the
            // control, and the events listed under it are those that led up to it.
            if (!m_stuck.isEmpty())
                return QStringLiteral("event %1: %2\nlast events:\n  %3")
                    .arg(m_event)
                    .arg(m_stuck, m_recent.join(QLatin1String("\n  ")));
            m_recent.append(done);
            // Keeps the last 25 events. When a rule breaks, the event that broke it is the last of
            // them.
            if (m_recent.size() > 25)
                m_recent.removeFirst();
            // Written before the rules are checked, so a trace also holds the event that breaks
            // one.
            if (trace)
                trace->append(done + QLatin1String(" -> ") + summary());
            if (QString broken = brokenRule(); !broken.isEmpty()) {
                return QStringLiteral("event %1 (%2): %3\nlast events:\n  %4")
                    .arg(m_event)
                    .arg(done, broken, m_recent.join(QLatin1String("\n  ")));
            }
        }
        return {};
    }

    // Counts the Select clicks that turned FileLoaded from false to true. The other three counters
    // count clicks made, whatever the game did with them.
    int accepted = 0;
    int opened = 0;
    int pickerStarts = 0;
    int newGames = 0;

private:
    // Gives 0 to count - 1. `count` must be at least 1, since the distribution needs its lower
    // bound to be no greater than its upper one. Each call moves the generator on, so adding,
    // dropping or reordering calls changes the game that a seed plays.
    int pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(m_random); }
    // chance(15) holds for the draws 0 to 14 out of 0 to 99, which is 15 in 100.
    bool chance(int percent) { return pick(100) < percent; }

    QString act()
    {
        const QList<QWidget *> shown = m_game.visibleWindows();
        // The size test also protects shown.front() below, which must not be called on an empty
        // list.
        if (chance(15) || shown.size() != 1)
            return advanceClock();
        if (shown.front() == &m_game.chooser)
            return actOnChooser();
        if (shown.front() == &m_game.board)
            return actOnBoard();
        return actOnQuestion();
    }

    QString advanceClock()
    {
        // The step is in nanoseconds, from nothing up to 0.8 seconds. The text drops the fraction,
        // so 799,999,999 is reported as 799 ms.
        const qint64 step = std::uniform_int_distribution<qint64>(0, 800'000'000)(m_random);
        m_game.clock.advance(step);
        return QStringLiteral("clock +%1 ms").arg(step / 1'000'000);
    }

    QString actOnChooser()
    {
        // One draw is held against rising bounds: 0 to 9 clicks a folder, 10 to 19 types in the
        // path box, 20 to 64 clicks in the file list, and 65 to 99 clicks Select.
        const int choice = pick(100);
        if (choice < 10) {
            const QString folder = chance(50) ? m_folders.root : m_folders.sub;
            if (!clickFolder(folder))
                m_stuck = QStringLiteral("Dir1 never showed %1 with its files").arg(folder);
            return QStringLiteral("Dir1 %1").arg(QFileInfo(folder).fileName());
        }
        if (choice < 20) {
            m_game.click(m_game.pathBox());
            // The typed letters must leave no trace: brokenRule() still expects the path box to
            // read as the folder and the selected file.
            QTest::keyClicks(m_game.pathBox(), QStringLiteral("typed"));
            return QStringLiteral("Text1 typed");
        }
        if (choice < 65) {
            const QStringList names = m_folders.files.value(m_game.chooser.directory());
            // An empty list has to be caught here, because pick(0) has no valid range. value()
            // returns one for a directory that is not in the map.
            if (names.isEmpty() || chance(10)) {
                QListView *list = m_game.fileList();
                // Aims 10 pixels above the bottom edge of the viewport, which is clear of the rows
                // while the list is short. More files in Folders could reach down to this point.
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(20, list->viewport()->height() - 10));
                return QStringLiteral("File1 below the files");
            }
            const QString name = names.at(pick(int(names.size())));
            if (!clickFile(name))
                m_stuck = QStringLiteral("File1 never showed %1").arg(name);
            return QStringLiteral("File1 %1").arg(name);
        }
        // Remembered before the click, so that only a change caused by this Select counts as an
        // accepted file.
        const bool before = m_game.state.FileLoaded;
        m_game.clickSelect();
        if (!before && m_game.state.FileLoaded)
            ++accepted;
        return QStringLiteral("Select %1").arg(QFileInfo(m_game.pathBox()->text()).fileName());
    }

    QString actOnBoard()
    {
        if (chance(3)) {
            ++newGames;
            m_game.click(m_game.newGameButton());
            return QStringLiteral("New Game");
        }
        // Columns run from 1 to 7 and rows from 0 to 4, where row 0 is the heading tile.
        int column = 1 + pick(7);
        int row = pick(5);
        // A plain draw hits a given heading only once in 35, so two of them get a share of their
        // own. Column 1 is forced in 12 of 100 draws, and column 7 in 12 of 100 of the remaining
        // 88, or about 10.6 in 100.
        if (chance(12)) {
            column = 1;
            row = 0;
        } else if (chance(12)) {
            column = 7;
            row = 0;
        }
        if (row > 0)
            ++opened;
        else if (column == 1)
            ++pickerStarts;
        m_game.clickTile(column, row);
        return QStringLiteral("tile %1,%2").arg(column).arg(row);
    }

    QString actOnQuestion()
    {
        if (chance(3)) {
            // close() sends the window a close event, as the button on its frame would, so no
            // control inside the window is involved.
            m_game.question.close();
            return QStringLiteral("QA Grid closed by its frame");
        }
        // Text3 and Text4 stand here twice and are each chosen in 2 draws of 6, the others in 1 of
        // 6. The draw below must match the length of this list.
        static const char *const names[] = {"Text1", "Text2", "Text3", "Text4", "Text3", "Text4"};
        const char *name = names[pick(6)];
        // The lookup goes by object name, so a control that is renamed is no longer found and
        // findChild() returns null.
        m_game.click(m_game.question.findChild<QWidget *>(QLatin1String(name)));
        return QLatin1String(name);
    }

    // What Dir1 and File1 need before a click: the entry laid out in view.
    template<typename View>
    bool clickEntry(View *view, const QModelIndex &index)
    {
        if (!index.isValid())
            return false;
        view->scrollTo(index);
        // A view may lay its items out later than the call that asks for them, and until then the
        // rectangle is empty and has no useful centre to click.
        if (!waitFor([&] { return !view->visualRect(index).isEmpty(); })) {
            qWarning("%s has no place in %s", qPrintable(index.data().toString()), qPrintable(view->objectName()));
            return false;
        }
        // visualRect() is in the coordinates of the viewport, so the click goes there and not to
        // the view itself.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
        return true;
    }

    bool clickFolder(const QString &folder)
    {
        QTreeView *tree = m_game.dirList();
        // Holds only while the tree shows the file system model directly. With a proxy model in
        // between, this cast would be wrong.
        auto *model = static_cast<QFileSystemModel *>(tree->model());
        if (!waitFor([&] { return model->index(folder).isValid(); })) {
            qWarning("Dir1 has no %s", qPrintable(folder));
            return false;
        }
        // The index is asked for again after the wait, as one taken earlier may no longer be
        // valid. The listing is waited for only if the click was made.
        return clickEntry(tree, model->index(folder)) && waitForListing(folder);
    }

    bool clickFile(const QString &name)
    {
        return clickEntry(m_game.fileList(), m_game.listedFile(name));
    }

    bool showFolder(const QString &folder)
    {
        return m_game.showDirectory(folder) && waitForListing(folder);
    }

    // The listing comes in from a thread: wait for all of it, so that the
    // same seed always finds the same entries.
    bool waitForListing(const QString &folder)
    {
        QListView *list = m_game.fileList();
        const qsizetype expected = m_folders.files.value(folder).size();
        const auto listed = [&] {
            // Rows are counted under the list's root index, because the model covers the whole
            // file system. The two folders hold 4 and 2 files, so the rows of one cannot pass for
            // those of the other.
            return m_game.chooser.directory() == folder && list->model()->rowCount(list->rootIndex()) == expected;
        };
        if (waitFor(listed))
            return true;
        qWarning("the chooser shows %s, listing [%s], not the %d files of %s", qPrintable(m_game.chooser.directory()),
                 qPrintable(m_game.listedFiles().join(QStringLiteral(", "))), int(expected), qPrintable(folder));
        return false;
    }

    // These lines are compared word for word between two runs of one seed, so put in only values
    // that the seed decides, never real times or addresses.
    QString summary()
    {
        const QList<QWidget *> shown = m_game.visibleWindows();
        QStringList names;
        for (const QWidget *window : shown)
            names << window->objectName();
        const TilePlace lit = m_game.round.picker().litTile();
        return QStringLiteral("%1 QIndex %2 lit %3,%4 picker %5 loaded %6")
            .arg(names.join(QLatin1Char('+')))
            .arg(m_game.state.QIndex)
            .arg(lit.column)
            .arg(lit.row)
            .arg(int(m_game.round.picker().isRunning()))
            .arg(int(m_game.state.FileLoaded));
    }

    // The game's rules, as they must hold between events.
    QString brokenRule()
    {
        GameState &state = m_game.state;
        const QList<QWidget *> shown = m_game.visibleWindows();
        if (shown.size() != 1)
            return QStringLiteral("%1 windows showing: %2").arg(shown.size()).arg(summary());
        QWidget *window = shown.front();

        // The slots past the last item must stay empty, whether or not a set is loaded.
        for (int slot = QuestionSet::ItemCount; slot < QuestionSet::SlotCount; ++slot) {
            if (!state.QAData[slot].isEmpty())
                return QStringLiteral("slot %1 holds text").arg(slot);
        }

        // A set is loaded exactly when a window other than the chooser shows. Either one without
        // the other breaks the rule.
        if (state.FileLoaded != (window != &m_game.chooser))
            return QStringLiteral("FileLoaded is %1 with %2 showing")
                .arg(int(state.FileLoaded))
                .arg(window->objectName());
        // The set as it stands after the event that loaded it becomes the measure for the events
        // that follow. Going back to the chooser clears m_wasLoaded, so the next set accepted is
        // copied afresh.
        if (state.FileLoaded && !m_wasLoaded)
            m_loaded = m_previous = state.QAData;
        m_wasLoaded = state.FileLoaded;
        if (state.FileLoaded) {
            for (int slot = 0; slot < QuestionSet::ItemCount; ++slot) {
                const QString &now = state.QAData[slot];
                const bool greyed = isColorSlot(slot) && now == QLatin1String("Gray");
                // The one change allowed is a colour turning to "Gray". Both copies are needed: if
                // a tile went from "Green" to "Gray" and back, it would match m_loaded again, and
                // only m_previous would show that a used tile had come back.
                if ((now != m_previous[slot] || now != m_loaded[slot]) && !greyed)
                    return QStringLiteral("slot %1 changed from \"%2\" to \"%3\"").arg(slot).arg(m_loaded[slot], now);
            }
            m_previous = state.QAData;
        }

        if (window == &m_game.question && !isQuestionSlot(state.QIndex))
            return QStringLiteral("the question window shows with QIndex %1").arg(state.QIndex);

        if (window == &m_game.board) {
            // By the time the board is back, the answer must be hidden again and the toggle reset,
            // or the next question would open with its answer showing.
            if (state.AnswerShown || m_game.answerToggle()->text() != QLatin1String("Show Answer"))
                return QStringLiteral("the board shows with the answer toggle at \"%1\"")
                    .arg(m_game.answerToggle()->text());
        }

        if (window == &m_game.chooser) {
            const QModelIndexList selected = m_game.fileList()->selectionModel()->selectedIndexes();
            const QString name = selected.isEmpty() ? QString() : selected.front().data().toString();
            // With nothing selected the name is empty, and the path box must then read as the
            // folder with a slash at its end.
            const QString composed = m_game.chooser.directory() + QLatin1Char('/') + name;
            if (m_game.pathBox()->text() != composed)
                return QStringLiteral("the path box reads \"%1\", the lists \"%2\"")
                    .arg(m_game.pathBox()->text(), composed);
        }

        int lit = 0;
        const TileColors &colors = m_game.round.tileColors();
        for (int column = 1; column <= ColumnCount; ++column) {
            for (int row = 0; row <= RowCount; ++row) {
                const quint32 value = colors.color(column, row);
                // Compares the colour the tile widget draws with the one held in TileColors, which
                // catches a change that never reached the screen.
                if (m_game.tile(column, row)->colorValue() != value)
                    return QStringLiteral("tile %1,%2 is drawn in another colour than it has").arg(column).arg(row);
                if (value == LitColor) {
                    if (row == 0)
                        return QStringLiteral("heading tile %1 is lit").arg(column);
                    ++lit;
                }
                // Tested in one direction only: a misspelt colour shows as used too, without its
                // slot reading "Gray".
                if (row > 0 && state.FileLoaded && state.QAData[colorSlot(column, row)] == QLatin1String("Gray")
                    && value != UsedColor)
                    return QStringLiteral("used tile %1,%2 does not show as used").arg(column).arg(row);
            }
        }
        // The picker lights one tile at a time, and leaves one lit when stopped.
        if (lit > 1)
            return QStringLiteral("%1 tiles lit, the picker %2").arg(lit).arg(
                m_game.round.picker().isRunning() ? QStringLiteral("running") : QStringLiteral("stopped"));
        return {};
    }

    // Held by reference, so the Folders must outlive the Soak.
    const Folders &m_folders;
    std::mt19937_64 m_random;
    GameWindows m_game;
    QuestionSet m_loaded;
    QuestionSet m_previous;
    bool m_wasLoaded = false;
    int m_event = 0;
    QStringList m_recent;
    QString m_stuck; // a control that never came into view
};

} // namespace

class tst_Soak : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void randomClicksKeepTheRules();
    void sameSeedPlaysTheSameGame();
};

void tst_Soak::randomClicksKeepTheRules()
{
    Folders folders;
    QVERIFY2(folders.make(), "the soak's folders");
    // Read once and printed with either outcome, so that the same run can be played again.
    const quint64 seed = seedFromEnvironment();
    const int events = eventsFromEnvironment();

    Soak soak(folders, seed);
    const QString broken = soak.run(events);
    QVERIFY2(broken.isEmpty(), qPrintable(QStringLiteral("seed %1, %2").arg(seed).arg(broken)));
    qInfo("%d events from seed %llu: %d files accepted, %d tile clicks, %d picker starts, %d New Games", events, seed,
          soak.accepted, soak.opened, soak.pickerStarts, soak.newGames);
    // A run that never got going proves nothing.
    QVERIFY(soak.accepted > 0 && soak.opened > 0 && soak.pickerStarts > 0 && soak.newGames > 0);
}

void tst_Soak::sameSeedPlaysTheSameGame()
{
    // Both runs share these folders, so they meet the same files under the same paths.
    Folders folders;
    QVERIFY2(folders.make(), "the soak's folders");
    QStringList first;
    QStringList second;
    {
        // Seed and length are fixed here and do not follow the environment. The block ends the
        // first game, windows included, before the second is built.
        Soak soak(folders, 99);
        QVERIFY2(soak.run(1500, &first).isEmpty(), "the first run keeps the rules");
    }
    {
        Soak soak(folders, 99);
        QVERIFY2(soak.run(1500, &second).isEmpty(), "the second run keeps the rules");
    }
    // The lengths are compared first, so that the loop can index both lists. It then stops at the
    // first event that differs, which is where the two games parted.
    QCOMPARE(second.size(), first.size());
    for (qsizetype i = 0; i < first.size(); ++i)
        QVERIFY2(first.at(i) == second.at(i),
                 qPrintable(QStringLiteral("event %1: %2 / %3").arg(i + 1).arg(first.at(i), second.at(i))));
}

QTEST_MAIN(tst_Soak)
#include "tst_soak.moc"
