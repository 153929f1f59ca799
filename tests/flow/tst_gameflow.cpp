/*
 * Plays a quiz game from choosing a file to New Game or exit and checks what the windows and the
 * game state show. A fixture writes one set of 186 items in green, a copy cut to 185, and a second
 * whole set in blue, then the tests drive GameFlow through the real widgets with clicks and keys.
 * Two threads run through the checks: a file is either accepted, which swaps the chooser for the
 * board, or refused, which leaves the chooser up; and New Game either clears the round or, if
 * taken back, restores it exactly. Before and after are compared as one text made by
 * roomSnapshot().
 */
#include "board/gamegrid.h"
#include "board/tile.h"
#include "common/fixtures.h"
#include "common/gamewindows.h"
#include "common/wait.h"
#include "data/gamestate.h"
#include "flow/gameflow.h"
#include "flow/qa_fileload.h"
#include "look/colornames.h"
#include "question/qagrid.h"
#include "ui/clickablefield.h"

#include <QDir>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTreeView>
#include <QWindow>

#include <memory>

// QVERIFY and QCOMPARE leave only the function they stand in, so a check that fails inside a
// helper such as choose() or playUntil() does not stop the test that called it. Tests that build a
// lot on a helper ask QTest::currentTestFailed() afterwards.
class tst_GameFlow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init() before and cleanup() after each test function, and once per data row
    // where there are rows, so no row sees the files, scores or windows of another.
    void init();
    void cleanup();

    void startUpShowsOnlyTheChooser();
    // Qt Test pairs a test with its rows by name: the slot with the _data suffix runs first and
    // fills the table that QFETCH reads. Renaming one without the other leaves the test without
    // its data.
    void selectDecidesWhetherTheGameStarts_data();
    void selectDecidesWhetherTheGameStarts();
    void aFileNamedAtStartIsSelected_data();
    void aFileNamedAtStartIsSelected();
    void aNameThatIsNotUtf8StaysChosenUntilAnotherIsMade_data();
    void aNameThatIsNotUtf8StaysChosenUntilAnotherIsMade();
    void newGameEmptiesTheSetAndReturnsToTheChooser();
    void newGameKeepsTheTeamsAndAsksWhetherToResetTheirScores_data();
    void newGameKeepsTheTeamsAndAsksWhetherToResetTheirScores();
    void nextFileReplacesEveryCaptionAndColor();
    void newGameTakenBackGivesTheGameBackAsItWas_data();
    void newGameTakenBackGivesTheGameBackAsItWas();
    void scoresQuestionCancelledLeavesEverythingAsItWas_data();
    void scoresQuestionCancelledLeavesEverythingAsItWas();
    void closingAWindowEndsTheRun_data();
    void closingAWindowEndsTheRun();

private:
    // Picks `name` in File1 and clicks Select, as the presenter does.
    void choose(const QString &name);
    // Leaves first.txt loaded. Teams and the scores question have to be set up by the caller if
    // the test needs them.
    void startGame();
    // Red and Blue with 200 for Red from tile (3, 2), then tile (5, 1) open,
    // its answer shown, or closed again, as `shown` says.
    void playUntil(const QString &shown);
    // What the room's windows show of the round, and the round itself.
    QString roomSnapshot() const;

    // Declared before m_game, so that even without cleanup() the windows would be destroyed before
    // the folder they look into is removed.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<GameWindows> m_game;
};

// The order matters: the files and the folder are complete on disk before the windows exist and
// the chooser is pointed at them.
void tst_GameFlow::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // errorString() tells why the folder could not be made, which a bare isValid() would not show.
    QVERIFY2(m_dir->isValid(), qPrintable(m_dir->errorString()));
    QStringList first = sampleItems(QStringLiteral("1024"), QStringLiteral("Green"));
    // Gives tile (3, 2) a caption unlike its neighbours', so a test can tell that the board was
    // filled from this file.
    first[labelSlot(3, 2)] = QStringLiteral("Rivers 200");
    writeFile(m_dir->path(), QStringLiteral("first.txt"), dataFileText(first).toUtf8());
    // One item short of a whole set: mid(0, 185) keeps items 0 to 184 and drops the last, which is
    // the nearest case that must be refused.
    writeFile(m_dir->path(), QStringLiteral("short.txt"), dataFileText(first.mid(0, 185)).toUtf8());

    // The second set differs from the first in color and in captions, so anything left over from
    // the first game shows up after a change of file.
    QStringList second = sampleItems(QStringLiteral("1024"), QStringLiteral("Blue"));
    for (QString &item : second) {
        // Turns a caption such as label5.1 into new5.1, and the next line turns cat5 into newcat5.
        // nextFileReplacesEveryCaptionAndColor() expects exactly these texts.
        item.replace(QLatin1String("label"), QLatin1String("new"));
        item.replace(QLatin1String("cat"), QLatin1String("newcat"));
    }
    writeFile(m_dir->path(), QStringLiteral("second.txt"), dataFileText(second).toUtf8());
    // Folders are made before the chooser reads the tree: it reads each folder
    // once, and a folder made while its parent is being read drops out of the
    // tree when that read comes in, taking the chooser up to the parent.
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("sets")));

    m_game = std::make_unique<GameWindows>();
    m_game->chooser.setDirectory(m_dir->path());
}

void tst_GameFlow::cleanup()
{
    // The windows go first, while the folder they show still exists; resetting m_dir deletes it
    // from disk.
    m_game.reset();
    m_dir.reset();
}

void tst_GameFlow::choose(const QString &name)
{
    // If the file cannot be picked, this returns before the click, so Select is not pressed on
    // some other choice.
    QVERIFY(m_game->chooseFile(m_dir->path(), name));
    m_game->clickSelect();
}

void tst_GameFlow::startGame()
{
    m_game->flow.start();
    // The chooser has to be on screen before the clicks and keys that choose() sends can be relied
    // on.
    QVERIFY(QTest::qWaitForWindowExposed(&m_game->chooser));
    choose(QStringLiteral("first.txt"));
    QVERIFY(m_game->state.FileLoaded);
}

// Teams are set before the game starts so that the key 1 has a first team, Red, to award. Any word
// for `shown` other than "answer" or "board" leaves the question of tile (5, 1) open.
void tst_GameFlow::playUntil(const QString &shown)
{
    m_game->state.scores.setTeams({QStringLiteral("Red"), QStringLiteral("Blue")});
    startGame();
    m_game->clickTile(3, 2);
    QTest::keyClick(&m_game->question, Qt::Key_1);
    m_game->click(m_game->nextQuestionButton());
    m_game->clickTile(5, 1);
    // Makes sure the second tile really opened; otherwise the click below would go to a window
    // that is not showing.
    QVERIFY(m_game->question.isVisible());
    if (shown == QLatin1String("answer"))
        m_game->click(m_game->answerToggle());
    else if (shown == QLatin1String("board"))
        m_game->click(m_game->nextQuestionButton());
    // Read last, so it also shows that opening (5, 1) and showing its answer or closing it left
    // Red's 200 alone.
    QCOMPARE(m_game->state.scores.teams().at(0).score, qint64(200));
}

// Joins the facts into one string, so that a single QCOMPARE covers them all and a failure prints
// both states side by side. It begins, for example, "Red 200 | Blue 0 | steps ", and the text of
// the question window is added only while that window is visible.
QString tst_GameFlow::roomSnapshot() const
{
    QStringList seen;
    for (const Team &team : m_game->state.scores.teams())
        seen << QStringLiteral("%1 %2").arg(team.name).arg(team.score);
    seen << QStringLiteral("steps %1").arg(m_game->state.scores.history().size());
    QStringList used;
    // Goes column by column, so the order is fixed and does not depend on the order of play: tiles
    // (5, 1) and (3, 2) are listed as "3,2 5,1" if both are grey. Row 0, the category headings, is
    // left out.
    for (int column = 1; column <= ColumnCount; ++column) {
        for (int row = 1; row <= RowCount; ++row) {
            if (m_game->tile(column, row)->colorValue() == UsedColor)
                used << QStringLiteral("%1,%2").arg(column).arg(row);
        }
    }
    seen << QStringLiteral("used ") + used.join(QLatin1Char(' '));
    seen << QStringLiteral("caption ") + m_game->tile(3, 2)->text();
    seen << QStringLiteral("loaded %1").arg(m_game->state.FileLoaded);
    if (m_game->question.isVisible()) {
        seen << QStringLiteral("question window: ")
                + m_game->question.findChild<QTextEdit *>(QStringLiteral("Text1"))->toPlainText();
    }
    seen << QStringLiteral("board shown %1").arg(m_game->board.isVisible());
    return seen.join(QLatin1String(" | "));
}

void tst_GameFlow::startUpShowsOnlyTheChooser()
{
    // Puts the state in disorder on purpose: board up, an item in the set, the loaded flag on.
    // With a fresh state the checks below would pass even if start() cleared nothing.
    m_game->board.show();
    m_game->state.QAData[0] = QStringLiteral("left over");
    m_game->state.FileLoaded = true;

    m_game->flow.start();
    QVERIFY(m_game->chooser.isVisible());
    QVERIFY(!m_game->board.isVisible());
    QVERIFY(!m_game->question.isVisible());
    QVERIFY(!m_game->state.FileLoaded);
    QVERIFY(m_game->state.QAData.isEmpty());
}

void tst_GameFlow::selectDecidesWhetherTheGameStarts_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("accepted");

    // The two rows sit on either side of the limit: 186 items pass, 185 do not.
    QTest::newRow("186 items: the board is built") << "first.txt" << true;
    QTest::newRow("185 items: the chooser stays") << "short.txt" << false;
}

void tst_GameFlow::selectDecidesWhetherTheGameStarts()
{
    QFETCH(QString, file);
    QFETCH(bool, accepted);

    m_game->flow.start();
    QVERIFY(QTest::qWaitForWindowExposed(&m_game->chooser));
    choose(file);

    // Loaded flag and windows have to agree: an accepted file means the board and no chooser, a
    // refused one the chooser and no board.
    QCOMPARE(m_game->state.FileLoaded, accepted);
    QCOMPARE(m_game->chooser.isVisible(), !accepted);
    QCOMPARE(m_game->board.isVisible(), accepted);
    QVERIFY(!m_game->question.isVisible());
    // A tile that has had no set loaded shows two spaces, not an empty text, so a refused file
    // must leave exactly that.
    QCOMPARE(m_game->board.tile(3, 2)->text(), accepted ? QStringLiteral("Rivers 200") : QStringLiteral("  "));
    QCOMPARE(m_game->board.tile(5, 0)->text(), accepted ? QStringLiteral("cat5") : QStringLiteral("  "));
}

// Covers each outcome by what the path box must show: an empty `selected` expects the folder with
// a closing slash and no name. In the accepted rows `selected` and `listed` are not looked at, as
// the test returns before it gets to them.
void tst_GameFlow::aFileNamedAtStartIsSelected_data()
{
    QTest::addColumn<QByteArray>("file"); // in sets/, given relative to the working folder
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("selected"); // in the chooser's path box when it shows
    QTest::addColumn<bool>("listed");      // and highlighted in File1

    QTest::newRow("whole set: the board, with no chooser") << QByteArray("sets/first.txt") << true << QString()
                                                            << false;
    QTest::newRow("185 items: the chooser on its folder, with it selected")
        << QByteArray("sets/short.txt") << false << "short.txt" << true;
    QTest::newRow("no such file: the chooser on its folder") << QByteArray("sets/absent.txt") << false << QString()
                                                              << false;
    QTest::newRow("hidden, so never listed: the chooser on its folder")
        << QByteArray("sets/.hidden.txt") << false << QString() << false;
    QTest::newRow("no such folder: the chooser where it opens") << QByteArray("gone/first.txt") << false
                                                                 << QString() << false;
    // Neither list can show a name that is not UTF-8; the file is read by its bytes all the same.
    QTest::newRow("whole set, named in Latin-1: the board") << QByteArray("sets/caf\xe9.txt") << true << QString()
                                                             << false;
    // The hex escape ends at the r, which is no hex digit, so \xf6 is a single byte. That byte is
    // not valid UTF-8, and the path box shows U+FFFD in its place.
    QTest::newRow("185 items, named in Latin-1: the chooser on its folder, with it in the path box")
        << QByteArray("sets/sh\xf6rt.txt") << false << QStringLiteral("sh\uFFFDrt.txt") << false;
}

void tst_GameFlow::aFileNamedAtStartIsSelected()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, accepted);
    QFETCH(QString, selected);
    QFETCH(bool, listed);

    const QString sets = m_dir->filePath(QStringLiteral("sets"));
    for (const QString &name : {QStringLiteral("first.txt"), QStringLiteral("short.txt")})
        QVERIFY(QFile::copy(m_dir->filePath(name), sets + QLatin1Char('/') + name));
    // Holds a whole set, so when the row for it is refused, the reason is the hidden name and not
    // the contents.
    QVERIFY(QFile::copy(m_dir->filePath(QStringLiteral("first.txt")), sets + QStringLiteral("/.hidden.txt")));
    // Built from bytes, because a QString path would be encoded again on its way to the file
    // system and could not carry a lone \xe9.
    const NativeFile latin1Whole(QFile::encodeName(sets) + "/caf\xe9.txt",
                                 contentOf(m_dir->filePath(QStringLiteral("first.txt"))));
    const NativeFile latin1Short(QFile::encodeName(sets) + "/sh\xf6rt.txt",
                                 contentOf(m_dir->filePath(QStringLiteral("short.txt"))));
    const QString previous = QDir::currentPath();
    // The names in the table are relative, so the working folder is changed for the start alone.
    // It is put back before the checks, since a failing check returns at once and would leave the
    // process in a folder that cleanup() deletes.
    QVERIFY(QDir::setCurrent(m_dir->path()));
    m_game->flow.start(file);
    QDir::setCurrent(previous);

    QCOMPARE(m_game->state.FileLoaded, accepted);
    QCOMPARE(m_game->board.isVisible(), accepted);
    QCOMPARE(m_game->chooser.isVisible(), !accepted);
    if (accepted) {
        QCOMPARE(m_game->board.tile(3, 2)->text(), QStringLiteral("Rivers 200"));
        return;
    }
    // With no such folder the chooser stays where init() pointed it; in the other refused rows it
    // moves to sets/.
    const QString folder = file.startsWith("gone/") ? m_dir->path() : sets;
    QCOMPARE(m_game->chooser.directory(), folder);
    // For sets/absent.txt this expects the path of sets followed by a slash and nothing more; for
    // sets/short.txt the file name follows the slash.
    QCOMPARE(m_game->pathBox()->text(), folder + QLatin1Char('/') + selected);
    if (listed)
        QCOMPARE(m_game->fileList()->currentIndex(), m_game->listedFile(selected));
    // The chooser works on from there: the listing comes in and Select takes a whole set.
    QVERIFY(m_game->chooseFile(sets, QStringLiteral("first.txt")));
    m_game->clickSelect();
    QVERIFY(m_game->state.FileLoaded);
}

void tst_GameFlow::aNameThatIsNotUtf8StaysChosenUntilAnotherIsMade_data()
{
    QTest::addColumn<QString>("meanwhile"); // what the presenter does in the chooser before Select

    QTest::newRow("nothing: Select reads it by its bytes, wherever the game now is") << QString();
    QTest::newRow("a file clicked in File1 takes its place") << "file";
    QTest::newRow("a folder clicked in Dir1 takes its place") << "folder";
    QTest::newRow("a key typed in the path box drops it") << "key";
}

// The file starts out too short, so the game refuses it and keeps it chosen in the chooser. It is
// then made whole, which turns the loaded flag into a test of which file Select reads.
void tst_GameFlow::aNameThatIsNotUtf8StaysChosenUntilAnotherIsMade()
{
    QFETCH(QString, meanwhile);

    const NativeFile unlisted(QFile::encodeName(m_dir->path()) + "/sh\xf6rt.txt",
                              contentOf(m_dir->filePath(QStringLiteral("short.txt"))));
    const QString previous = QDir::currentPath();
    // The name is given without a folder and the working folder is then changed back, so Select at
    // the end can succeed only if the choice was tied to its full path at the start.
    QVERIFY(QDir::setCurrent(m_dir->path()));
    m_game->flow.start("sh\xf6rt.txt");
    QDir::setCurrent(previous);
    QVERIFY(!m_game->state.FileLoaded);
    QVERIFY(m_game->chooser.isVisible());
    // The folder's listing comes in, and leaves the choice as it is.
    WAIT_VERIFY2(m_game->listedFile(QStringLiteral("short.txt")).isValid(),
                 qPrintable(m_game->listedFiles().join(QLatin1Char(' '))));
    const QString choice = m_dir->path() + QStringLiteral("/sh\uFFFDrt.txt");
    QCOMPARE(m_game->pathBox()->text(), choice);

    if (meanwhile == QLatin1String("file")) {
        // Picks the 185-item file, so if the click did take over the choice, Select has nothing it
        // can load.
        QVERIFY(m_game->chooseFile(m_dir->path(), QStringLiteral("short.txt")));
    } else if (meanwhile == QLatin1String("folder")) {
        QTreeView *folders = m_game->dirList();
        const QModelIndex parent = folders->currentIndex().parent();
        // The parent row may lie outside the visible part of the tree, and a click at its
        // rectangle would then miss the viewport.
        folders->scrollTo(parent);
        QTest::mouseClick(folders->viewport(), Qt::LeftButton, {}, folders->visualRect(parent).center());
        QCOMPARE(m_game->chooser.directory(), QFileInfo(m_dir->path()).path());
    } else if (meanwhile == QLatin1String("key")) {
        QTest::keyClick(m_game->pathBox(), Qt::Key_A);
    }
    // The text must be unchanged in the row that does nothing and changed in the other three.
    QCOMPARE(m_game->pathBox()->text() == choice, meanwhile.isEmpty());
    // Mended meanwhile: only the file still chosen is read.
    unlisted.write(contentOf(m_dir->filePath(QStringLiteral("first.txt"))));
    m_game->clickSelect();
    QCOMPARE(m_game->state.FileLoaded, meanwhile.isEmpty());
}

void tst_GameFlow::newGameEmptiesTheSetAndReturnsToTheChooser()
{
    startGame();
    QTest::mouseClick(m_game->board.tile(3, 2), Qt::LeftButton);
    QTest::mouseClick(m_game->question.findChild<QWidget *>(QStringLiteral("Text4")), Qt::LeftButton);
    QVERIFY(m_game->board.isVisible());

    QTest::mouseClick(m_game->board.findChild<QPushButton *>(QStringLiteral("Command8")), Qt::LeftButton);
    // The flag is read straight after the click, with no wait; the slots and the windows are
    // looked at once the handovers are over.
    QVERIFY(!m_game->state.FileLoaded);
    QVERIFY(m_game->waitForHandovers());
    // Goes through the slots one by one, so a failure names the slot that still holds text.
    for (int slot = 0; slot < QuestionSet::SlotCount; ++slot)
        QVERIFY2(m_game->state.QAData[slot].isEmpty(), qPrintable(QString::number(slot)));
    QVERIFY(m_game->chooser.isVisible());
    QVERIFY(!m_game->board.isVisible());
    QVERIFY(!m_game->question.isVisible());
}

// The first row answers yes to a question that must not come up; the count of questions tells the
// two apart, since Red has 0 either way.
void tst_GameFlow::newGameKeepsTheTeamsAndAsksWhetherToResetTheirScores_data()
{
    QTest::addColumn<bool>("award");
    QTest::addColumn<bool>("reset"); // the presenter's answer
    QTest::addColumn<bool>("asked");
    QTest::addColumn<qint64>("redAfter");

    QTest::newRow("nobody has scored: not asked") << false << true << false << qint64(0);
    QTest::newRow("scores kept") << true << false << true << qint64(200);
    QTest::newRow("scores reset") << true << true << true << qint64(0);
}

void tst_GameFlow::newGameKeepsTheTeamsAndAsksWhetherToResetTheirScores()
{
    QFETCH(bool, award);
    QFETCH(bool, reset);
    QFETCH(bool, asked);
    QFETCH(qint64, redAfter);

    Scoreboard &scores = m_game->state.scores;
    scores.setTeams({QStringLiteral("Red"), QStringLiteral("Blue")});
    // The lambda below refers to this local counter, so New Game must not be set off again after
    // this function has returned.
    int questions = 0;
    m_game->flow.setResetScoresQuestion([&questions, reset] {
        ++questions;
        return reset;
    });
    startGame();
    QTest::mouseClick(m_game->board.tile(3, 2), Qt::LeftButton);
    // The award goes to the tile opened just above, so it has to come before nextQuestion(). Index
    // 0 is Red, the first name given to setTeams().
    if (award)
        QVERIFY(scores.awardCurrent(m_game->state.QAData, 0, false));
    m_game->question.nextQuestion();

    QTest::mouseClick(m_game->board.findChild<QPushButton *>(QStringLiteral("Command8")), Qt::LeftButton);
    QCOMPARE(questions, asked ? 1 : 0);
    // Both teams stay whatever the answer; the question is about their points alone.
    QCOMPARE(scores.teams().size(), 2);
    QCOMPARE(scores.teams().at(0).score, redAfter);
    // The old board's steps go with it: nothing left to undo or to award.
    QVERIFY(scores.history().empty());
    QVERIFY(!scores.currentTile());
}

void tst_GameFlow::nextFileReplacesEveryCaptionAndColor()
{
    startGame();
    QTest::mouseClick(m_game->board.tile(3, 2), Qt::LeftButton);
    // Clicking Text4 closes the question, and the tile behind it must now be grey. Without that,
    // the later check that no grey is left would prove nothing.
    QTest::mouseClick(m_game->question.findChild<QWidget *>(QStringLiteral("Text4")), Qt::LeftButton);
    QCOMPARE(m_game->board.tile(3, 2)->colorValue(), UsedColor);

    QTest::mouseClick(m_game->board.findChild<QPushButton *>(QStringLiteral("Command8")), Qt::LeftButton);
    choose(QStringLiteral("second.txt"));
    QVERIFY(m_game->state.FileLoaded);
    QVERIFY(m_game->board.isVisible());

    // The tile opened in the last game is no longer grey.
    const quint32 blue = Color2Num(QStringLiteral("Blue"));
    for (int column = 1; column <= ColumnCount; ++column) {
        QCOMPARE(m_game->board.tile(column, 0)->text(), QStringLiteral("newcat%1").arg(column));
        // Colors are checked from row 0, headings included; captions start at row 1, because row 0
        // has its own text, checked above.
        for (int row = 0; row <= RowCount; ++row)
            QCOMPARE(m_game->board.tile(column, row)->colorValue(), blue);
        for (int row = 1; row <= RowCount; ++row)
            QCOMPARE(m_game->board.tile(column, row)->text(), QStringLiteral("new%1.%2").arg(column).arg(row));
    }
    // The set keeps the color by name while the tile holds the number Color2Num() makes of it, so
    // both are checked.
    QCOMPARE(m_game->state.QAData[colorSlot(3, 2)], QStringLiteral("Blue"));
}

// Both ways of going back are tried from each of the three screens, and the yes to resetting is
// spread over both, so the return has to bring back scores as well as windows.
void tst_GameFlow::newGameTakenBackGivesTheGameBackAsItWas_data()
{
    QTest::addColumn<QString>("shown");  // board, question or answer when New Game comes
    QTest::addColumn<QString>("how");    // Cancel, or the chooser closed by its frame
    QTest::addColumn<bool>("reset");     // the answer to the scores question

    QTest::newRow("board, Cancel") << "board" << "Cancel" << false;
    QTest::newRow("board, closed, scores to be reset") << "board" << "close" << true;
    QTest::newRow("question, Cancel, scores to be reset") << "question" << "Cancel" << true;
    QTest::newRow("question, closed") << "question" << "close" << false;
    QTest::newRow("answer, Cancel") << "answer" << "Cancel" << false;
    QTest::newRow("answer, closed, scores to be reset") << "answer" << "close" << true;
}

void tst_GameFlow::newGameTakenBackGivesTheGameBackAsItWas()
{
    QFETCH(QString, shown);
    QFETCH(QString, how);
    QFETCH(bool, reset);

    m_game->flow.setResetScoresQuestion([reset] { return std::optional<bool>(reset); });
    playUntil(shown);
    // playUntil() may have given up half way, and a snapshot of a half-played round would be
    // compared to no purpose.
    if (QTest::currentTestFailed())
        return;
    const QString before = roomSnapshot();
    const QString answer = m_game->state.QAData[answerSlot(5, 1)];
    // Shows that the snapshot can tell the question from the answer; if it could not, the
    // comparison after the return would miss an answer wrongly shown or hidden.
    QCOMPARE(before.contains(answer), shown == QLatin1String("answer"));
    QSignalSpy exitSpy(&m_game->flow, &GameFlow::exitRequested);

    // As the presenter view's New Game does it, whatever the room shows.
    m_game->flow.NewGame();
    QCOMPARE(m_game->visibleWindows(), QList<QWidget *>{&m_game->chooser});
    auto *cancel = m_game->chooser.findChild<QPushButton *>(QStringLiteral("Command2"));
    QVERIFY(cancel->isVisible());
    // With a yes the points are already 0 while the chooser waits, so getting 200 back later means
    // they were restored and not merely left alone.
    QCOMPARE(m_game->state.scores.teams().at(0).score, qint64(reset ? 0 : 200));

    if (how == QLatin1String("Cancel"))
        m_game->click(cancel);
    else
        m_game->chooser.windowHandle()->close();
    QVERIFY(m_game->waitForHandovers());
    // Closing the chooser ends the run when no game is waiting behind it, as
    // closingAWindowEndsTheRun() shows. Here it must only lead back to the game.
    QCOMPARE(exitSpy.size(), 0);
    QCOMPARE(m_game->visibleWindows(),
             QList<QWidget *>{shown == QLatin1String("board") ? static_cast<QWidget *>(&m_game->board)
                                                              : static_cast<QWidget *>(&m_game->question)});
    QCOMPARE(roomSnapshot(), before);

    // The game goes on from there, and the next New Game starts afresh.
    if (shown != QLatin1String("board"))
        m_game->click(m_game->nextQuestionButton());
    QVERIFY(m_game->board.isVisible());
    m_game->flow.NewGame();
    QVERIFY(m_game->waitForHandovers());
    QVERIFY(m_game->chooser.isVisible());
    choose(QStringLiteral("second.txt"));
    QVERIFY(m_game->state.FileLoaded);
    QVERIFY(m_game->board.isVisible());
    // Tile (5, 1) was opened in the game before. Blue shows that neither its grey nor the first
    // set's green came through.
    QCOMPARE(m_game->tile(5, 1)->colorValue(), Color2Num(QStringLiteral("Blue")));
    QVERIFY(m_game->state.scores.history().empty());
}

void tst_GameFlow::scoresQuestionCancelledLeavesEverythingAsItWas_data()
{
    QTest::addColumn<QString>("shown");

    QTest::newRow("board") << "board";
    QTest::newRow("question") << "question";
    QTest::newRow("answer") << "answer";
}

void tst_GameFlow::scoresQuestionCancelledLeavesEverythingAsItWas()
{
    QFETCH(QString, shown);

    int questions = 0;
    // An empty optional is the third answer beside yes and no: the presenter cancelled, so New
    // Game must not go ahead.
    m_game->flow.setResetScoresQuestion([&questions] {
        ++questions;
        return std::optional<bool>();
    });
    playUntil(shown);
    if (QTest::currentTestFailed())
        return;
    const QString before = roomSnapshot();
    // The windows, the snapshot and the current tile are all taken before NewGame() and compared
    // right after it, with no wait between, so even a brief change of windows left standing would
    // show.
    const QList<QWidget *> windows = m_game->visibleWindows();
    const std::optional<TilePlace> current = m_game->state.scores.currentTile();

    m_game->flow.NewGame();
    QCOMPARE(questions, 1);
    QCOMPARE(m_game->visibleWindows(), windows);
    QVERIFY(!m_game->chooser.isVisible());
    QCOMPARE(roomSnapshot(), before);
    // Neither the current tile nor isBlack() is part of the snapshot, so both are checked on their
    // own.
    QCOMPARE(m_game->state.scores.currentTile(), current);
    QVERIFY(!m_game->round.isBlack());
}

void tst_GameFlow::closingAWindowEndsTheRun_data()
{
    QTest::addColumn<bool>("playing");

    QTest::newRow("the board, while playing") << true;
    QTest::newRow("the chooser, while it waits") << false;
}

void tst_GameFlow::closingAWindowEndsTheRun()
{
    QFETCH(bool, playing);

    // Set up before the start, so that a signal sent too early, while starting or loading, is
    // counted and caught by the check for 0 below.
    QSignalSpy exitSpy(&m_game->flow, &GameFlow::exitRequested);
    if (playing)
        startGame();
    else
        m_game->flow.start();
    QWidget *window = playing ? static_cast<QWidget *>(&m_game->board) : &m_game->chooser;
    // windowHandle() is null until the platform window has been made, so the window must be
    // exposed before it is closed through that handle.
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QCOMPARE(exitSpy.size(), 0);

    // As the window's frame does it: through the platform window.
    window->windowHandle()->close();
    // Exactly one: the close must neither go unnoticed nor be reported twice.
    QCOMPARE(exitSpy.size(), 1);
}

// Creates the application object the widgets need and runs the slots. The .moc include that
// follows is needed because a class with Q_OBJECT is defined in a .cpp file and not in a header.
QTEST_MAIN(tst_GameFlow)
#include "tst_gameflow.moc"
