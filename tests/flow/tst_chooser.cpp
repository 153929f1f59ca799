/*
 * Drives the data file chooser through its real window: the tests click rows in the folder tree
 * and file list, read the path composed in Text1, press Select and look at the resulting GameState
 * and accepted signal. init() fills a temporary folder, makes it the working directory and only
 * then builds the chooser, because the chooser opens on that directory. The file system models
 * read folders in the background, so tests wait for the expected names before clicking and wait
 * again after changing files. The working directory and the HOME variable belong to the whole
 * process, so code that changes them has to put them back.
 */
#include "common/fixtures.h"
#include "common/wait.h"
#include "data/gamestate.h"
#include "flow/qa_fileload.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <memory>

#include <sys/stat.h>
#include <unistd.h>

// Qt Test runs init() before and cleanup() after a test function, once per data row, so a row
// starts with a fresh folder, game state and window. A slot ending in _data fills the table for
// the test of the same name, whose QFETCH calls must match the column names and types.
class tst_Chooser : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void controlsAreLaidOut_data();
    void controlsAreLaidOut();
    void windowOpensOnTheWorkingDirectory();
    void workingDirectoryWithoutAPathOpensOnTheHomeFolder_data();
    void workingDirectoryWithoutAPathOpensOnTheHomeFolder();
    void directoryListShowsTheFolderItOpensOn();
    void fileListShowsVisibleFilesOnly();
    void fileListShowsRegularFilesOnly();
    void pathIsDirectorySeparatorAndSelectedFile();
    void choosingAnotherDirectoryFollowsThroughToThePath();
    void rootDirectoryGivesADoubledSeparator();
    void editedTextDoesNotStay();
    void selectReadsTheSelectedFile_data();
    void selectReadsTheSelectedFile();
    void tabMovesTheFocusFromDir1ToCommand1();
    void enterDoesNotSelect_data();
    void enterDoesNotSelect();
    void returnSelectsInThePathBoxAndOnSelect_data();
    void returnSelectsInThePathBoxAndOnSelect();
    void fileListIsReadAsOneRowPerFile();
    void controlsAreNamedForScreenReaders_data();
    void controlsAreNamedForScreenReaders();

private:
    QString path(const QString &name) const { return m_dir->path() + QLatin1Char('/') + name; }
    // The names File1 shows, in the order it shows them.
    QStringList listedNames() const;
    // The names File1's rows have for assistive technology, in order.
    QStringList readNames() const;
    // Looks a control up by object name and gives null if there is none with that name.
    QWidget *control(const QString &name) const { return m_chooser->findChild<QWidget *>(name); }
    void clickFile(const QString &name);
    static void clickItem(QAbstractItemView *view, const QModelIndex &index);
    // File1's model, fetched each time: the chooser makes a new one per folder.
    QFileSystemModel *files() const { return qobject_cast<QFileSystemModel *>(m_file1->model()); }

    // Set in init() before the working directory changes and used in cleanup() to go back.
    QString m_previousDirectory;
    std::unique_ptr<QTemporaryDir> m_dir;
    // Declared before the chooser, which loads into it through a reference: members are destroyed
    // in reverse order, so the chooser goes first.
    std::unique_ptr<GameState> m_state;
    std::unique_ptr<QA_FileLoad> m_chooser;
    // This and the three pointers below are looked up inside the chooser, which owns the widgets.
    // They dangle once cleanup() resets it, until the next init() fetches new ones.
    QTreeView *m_dir1 = nullptr;
    QListView *m_file1 = nullptr;
    QLineEdit *m_text1 = nullptr;
    QPushButton *m_command1 = nullptr;
};

void tst_Chooser::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY2(m_dir->isValid(), qPrintable(m_dir->errorString()));
    writeFile(m_dir->path(), QStringLiteral("good.txt"), dataFileText(sampleItems()).toUtf8());
    // mid(0, 185) keeps items 0 to 184, one fewer than the 186 the game takes. This file can be
    // read but is refused, while good.txt is accepted.
    writeFile(m_dir->path(), QStringLiteral("short.txt"), dataFileText(sampleItems().mid(0, 185)).toUtf8());
    // Made before the chooser reads the folder: the tree reads each folder
    // once, and one made while its parent is read drops out when the read
    // comes in, taking the chooser up to the parent.
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("round2")));
    writeFile(path(QStringLiteral("round2")), QStringLiteral("inner.txt"), "x");

    // The chooser opens on the working directory: make it the fixture's.
    m_previousDirectory = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_dir->path()));

    m_state = std::make_unique<GameState>();
    m_chooser = std::make_unique<QA_FileLoad>(*m_state);
    m_dir1 = m_chooser->findChild<QTreeView *>(QStringLiteral("Dir1"));
    m_file1 = m_chooser->findChild<QListView *>(QStringLiteral("File1"));
    m_text1 = m_chooser->findChild<QLineEdit *>(QStringLiteral("Text1"));
    m_command1 = m_chooser->findChild<QPushButton *>(QStringLiteral("Command1"));
    QVERIFY(m_dir1 && m_file1 && m_text1 && m_command1);
    // The helpers use files() without a null check, so a model of another type has to stop the
    // test here.
    QVERIFY(files());

    m_chooser->show();
    // Row positions and mouse clicks depend on a laid out window, so no test starts before it is
    // on screen.
    QVERIFY(QTest::qWaitForWindowExposed(m_chooser.get()));
}

// The order matters: the chooser goes before the state it refers to, and the process leaves the
// temporary folder before QTemporaryDir removes it.
void tst_Chooser::cleanup()
{
    m_chooser.reset();
    m_state.reset();
    QDir::setCurrent(m_previousDirectory);
    m_dir.reset();
}

// The model's top level is the file system root, so rows are counted under the view's root index,
// the folder on show. While that folder is still being read the result can be empty or partial,
// which is why callers wrap it in WAIT_COMPARE.
QStringList tst_Chooser::listedNames() const
{
    QStringList names;
    const QModelIndex root = m_file1->rootIndex();
    for (int row = 0; row < files()->rowCount(root); ++row)
        names << files()->fileName(files()->index(row, 0, root));
    return names;
}

void tst_Chooser::clickFile(const QString &name)
{
    clickItem(m_file1, files()->index(path(name)));
}

// visualRect() is in viewport coordinates and the viewport takes an item view's mouse events, so
// the click goes there and not to the view. Scrolling first brings a row outside the visible part
// under the click. A failed QVERIFY leaves only this helper: the failure is recorded, but the
// calling test runs on.
void tst_Chooser::clickItem(QAbstractItemView *view, const QModelIndex &index)
{
    QVERIFY(index.isValid());
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
}

void tst_Chooser::controlsAreLaidOut_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");

    // QRect takes x, y, width and height. The path box and File1 end at the same right edge: 24 +
    // 521 = 545 and 192 + 353 = 545.
    QTest::newRow("Text1, the path box") << "Text1" << QRect(24, 8, 521, 25);
    QTest::newRow("Command1, Select") << "Command1" << QRect(24, 40, 161, 33);
    QTest::newRow("File1") << "File1" << QRect(192, 40, 353, 461);
    QTest::newRow("Dir1") << "Dir1" << QRect(24, 80, 161, 411);
}

void tst_Chooser::controlsAreLaidOut()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);

    auto *control = m_chooser->findChild<QWidget *>(name);
    QVERIFY(control);
    QCOMPARE(control->geometry(), geometry);
    // The controls have to follow the application font; one set on a single control would show up
    // here.
    QCOMPARE(control->font(), QApplication::font());
}

void tst_Chooser::windowOpensOnTheWorkingDirectory()
{
    QCOMPARE(m_chooser->windowTitle(), QStringLiteral("Select Data File"));
    QCOMPARE(m_chooser->size(), QSize(574, 530));
    QCOMPARE(m_command1->text(), QStringLiteral("Select"));
    QCOMPARE(m_chooser->directory(), m_dir->path());
    // With no file selected the path is the directory and a separator with nothing after it.
    QCOMPARE(m_text1->text(), m_dir->path() + QLatin1Char('/'));
}

void tst_Chooser::workingDirectoryWithoutAPathOpensOnTheHomeFolder_data()
{
    QTest::addColumn<bool>("deleted"); // else too deep
    QTest::newRow("deleted") << true;
    QTest::newRow("deeper than a path can name") << false;
}

// Neither has a path to show; the chooser must not list "/" as a file.
void tst_Chooser::workingDirectoryWithoutAPathOpensOnTheHomeFolder()
{
    QFETCH(bool, deleted);

    const QString home = path(QStringLiteral("home"));
    QVERIFY(QDir().mkpath(home));
    writeFile(home, QStringLiteral("at-home.txt"), "x");
    const QByteArray previousHome = qgetenv("HOME");
    // Set before the second chooser is built, since that is when it falls back to the home folder.
    qputenv("HOME", QFile::encodeName(home));

    // Made and left a level at a time, by relative names.
    const QByteArray level(200, 'd');
    // Counts the levels entered, so the way back up removes exactly those. It stays 0 in the
    // deleted case, and the climbing loop is then skipped.
    int depth = 0;
    if (deleted) {
        QVERIFY(QDir().mkpath(path(QStringLiteral("gone"))));
        QVERIFY(QDir::setCurrent(path(QStringLiteral("gone"))));
        // POSIX systems let a process remove the folder it stands in; it stays there, but the
        // folder no longer has a path.
        QVERIFY(QDir().rmdir(path(QStringLiteral("gone"))));
    } else {
        // Thirty levels of 200 characters and a separator add 30 * 201 = 6030 characters to the
        // path, past the 4096 of PATH_MAX on Linux. A single name of 200 is still within the usual
        // limit of 255. Only relative steps work at this depth, hence chdir() into one level at a
        // time.
        for (; depth < 30; ++depth)
            QVERIFY(::mkdir(level.constData(), 0700) == 0 && ::chdir(level.constData()) == 0);
    }
    // Checks the precondition: if the folder still had a path, the chooser would open there and
    // the fallback would go untested.
    QVERIFY(QDir::currentPath().isEmpty());

    // A second chooser is needed because the one from init() has already opened on the fixture
    // folder.
    auto chooser = std::make_unique<QA_FileLoad>(*m_state);
    // Goes up before removing, so the level just left is empty and rmdir() can take it, deepest
    // first.
    for (; depth > 0; --depth)
        QVERIFY(::chdir("..") == 0 && ::rmdir(level.constData()) == 0);
    // Put back ahead of the comparisons, because a failing one returns from the test at once and
    // would leave the changed HOME to later tests.
    qputenv("HOME", previousHome);

    QCOMPARE(chooser->directory(), home);
    QCOMPARE(chooser->findChild<QLineEdit *>(QStringLiteral("Text1"))->text(), home + QLatin1Char('/'));
    const auto *file1 = chooser->findChild<QListView *>(QStringLiteral("File1"));
    const auto *model = qobject_cast<const QFileSystemModel *>(file1->model());
    // One row means the home folder has been read; row 0 is not there to be named before that.
    WAIT_COMPARE(model->rowCount(file1->rootIndex()), 1);
    QCOMPARE(model->fileName(model->index(0, 0, file1->rootIndex())), QStringLiteral("at-home.txt"));
}

void tst_Chooser::directoryListShowsTheFolderItOpensOn()
{
    // Far down a long tree: 300 folders before it in its parent.
    const QString parent = path(QStringLiteral("long"));
    // The number is padded with zeros to three digits, giving a000 to a299, so sorting by name
    // keeps numeric order and puts all of them before "start".
    for (int i = 0; i < 300; ++i)
        QVERIFY(QDir().mkpath(parent + QStringLiteral("/a%1").arg(i, 3, 10, QLatin1Char('0'))));
    const QString start = parent + QStringLiteral("/start");
    QVERIFY(QDir().mkpath(start));
    QVERIFY(QDir::setCurrent(start));

    QA_FileLoad chooser(*m_state);
    auto *dir1 = chooser.findChild<QTreeView *>(QStringLiteral("Dir1"));
    QVERIFY(dir1);
    chooser.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chooser));
    const auto *model = qobject_cast<const QFileSystemModel *>(dir1->model());
    // The 300 numbered folders and "start" itself.
    WAIT_COMPARE(model->rowCount(model->index(parent)), 301);
    // Sorted, with "start" after the 300: until then a sort is still to come,
    // and it would keep the folder in view wherever the test scrolls.
    WAIT_COMPARE(model->index(start).row(), 300);

    const QModelIndex current = dir1->currentIndex();
    QCOMPARE(model->filePath(current), start);
    // The whole row has to lie inside the viewport. This is waited for, since the scrolling may
    // come after the sort.
    WAIT_VERIFY2(dir1->viewport()->rect().contains(dir1->visualRect(current)),
                 qPrintable(QStringLiteral("the folder is %1 px down a view %2 px high")
                                .arg(dir1->visualRect(current).top())
                                .arg(dir1->viewport()->height())));

    // Scrolled away, the tree stays where the presenter put it while another folder is read.
    const QString other = parent + QStringLiteral("/a000");
    // Gives a000 two subfolders, so that expanding it makes the model read something and insert
    // rows above "start".
    QVERIFY(QDir().mkpath(other + QStringLiteral("/y")));
    QVERIFY(QDir().mkpath(other + QStringLiteral("/x")));
    // At the top, "start" is some 300 rows further down, so a tree that jumped back to its current
    // folder would show a clearly different scroll value.
    dir1->verticalScrollBar()->setValue(0);
    // Its entries are sorted after they come in: a sort before the last of them is not the one to wait for.
    bool sortedSinceRead = false;
    // Rows arriving under a000 clear the flag and a later layout change sets it. If x arrives, a
    // sort runs and then y arrives, the flag ends up false again until the next sort.
    connect(model, &QFileSystemModel::rowsInserted, &chooser, [&](const QModelIndex &where) {
        if (where == model->index(other))
            sortedSinceRead = false;
    });
    connect(model, &QFileSystemModel::layoutChanged, &chooser, [&] { sortedSinceRead = true; });
    dir1->expand(model->index(other));
    // Both halves are needed: the count alone could be right before the sort, and the flag alone
    // could come from a sort of other folders.
    WAIT_VERIFY2(model->rowCount(model->index(other)) == 2 && sortedSinceRead,
                 qPrintable(QStringLiteral("%1 entries, %2").arg(model->rowCount(model->index(other))).arg(
                     sortedSinceRead ? QStringLiteral("sorted") : QStringLiteral("not sorted since"))));
    QCOMPARE(dir1->verticalScrollBar()->value(), 0);
}

// The chooser is already open when these entries are made, so the list also has to pick up changes
// to a folder it has read. The folders, round2 from init() among them, must stay out.
void tst_Chooser::fileListShowsVisibleFilesOnly()
{
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("folder")));
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral(".hiddenfolder")));
    writeFile(m_dir->path(), QStringLiteral(".hidden"), "x");
    writeFile(m_dir->path(), QStringLiteral("no-extension"), "x");
    writeFile(m_dir->path(), QStringLiteral("notes.doc"), "x");

    // No name filter: every visible file, whatever its extension.
    WAIT_COMPARE(listedNames(), (QStringList{"good.txt", "no-extension", "notes.doc", "short.txt"}));
}

void tst_Chooser::fileListShowsRegularFilesOnly()
{
    const QString dir = m_dir->path();
    // The POSIX calls take bytes, so names are converted to the file system's encoding.
    const auto at = [&dir](const char *name) { return QFile::encodeName(dir + QLatin1Char('/') + QLatin1String(name)); };
    QVERIFY(::mkfifo(at("pipe").constData(), 0600) == 0);
    QVERIFY(bindSocket(dir + QStringLiteral("/socket")));
    // QFile::link() takes the target first and the new link's name second. The target "gone" below
    // is never created, which makes that link a broken one.
    QVERIFY(QFile::link(dir + QStringLiteral("/good.txt"), dir + QStringLiteral("/link-to-good.txt")));
    QVERIFY(QFile::link(dir + QStringLiteral("/pipe"), dir + QStringLiteral("/link-to-pipe")));
    QVERIFY(QFile::link(dir + QStringLiteral("/gone"), dir + QStringLiteral("/broken-link")));
    QVERIFY(QFile::link(QStringLiteral("/dev/zero"), dir + QStringLiteral("/link-to-device")));

    // Links to regular files only; no pipe, socket, device or broken link.
    const QStringList regular{"good.txt", "link-to-good.txt", "short.txt"};
    WAIT_COMPARE(listedNames(), regular);
    // A file made after them all shows: the others had their chance.
    writeFile(dir, QStringLiteral("zz-last.txt"), "x");
    WAIT_COMPARE(listedNames(), regular + QStringList{"zz-last.txt"});
}

void tst_Chooser::pathIsDirectorySeparatorAndSelectedFile()
{
    // A row that has not been read has no valid index or place to click.
    WAIT_COMPARE(listedNames(), (QStringList{"good.txt", "short.txt"}));
    clickFile(QStringLiteral("short.txt"));
    QCOMPARE(m_text1->text(), m_dir->path() + QStringLiteral("/short.txt"));
    clickFile(QStringLiteral("good.txt"));
    QCOMPARE(m_text1->text(), m_dir->path() + QStringLiteral("/good.txt"));

    // When the selected file goes away the list selects its neighbour, and
    // the path follows; with no file left, only the directory remains.
    QVERIFY(QFile::remove(path(QStringLiteral("good.txt"))));
    // The removal reaches the model through its file system watcher, some time after remove()
    // returns, so the path is waited for and not compared at once.
    WAIT_COMPARE(m_text1->text(), m_dir->path() + QStringLiteral("/short.txt"));
    QVERIFY(QFile::remove(path(QStringLiteral("short.txt"))));
    WAIT_COMPARE(m_text1->text(), m_dir->path() + QLatin1Char('/'));
}

void tst_Chooser::choosingAnotherDirectoryFollowsThroughToThePath()
{
    const QString inner = path(QStringLiteral("round2"));
    WAIT_COMPARE(listedNames(), (QStringList{"good.txt", "short.txt"}));
    clickFile(QStringLiteral("good.txt"));

    auto *dirs = qobject_cast<QFileSystemModel *>(m_dir1->model());
    QVERIFY(dirs);
    // The tree reads its folders separately from the file list, so the row for round2 needs a wait
    // of its own.
    WAIT_VERIFY2(m_dir1->visualRect(dirs->index(inner)).isValid(), "the folder has no place in Dir1");
    clickItem(m_dir1, dirs->index(inner));

    QCOMPARE(m_chooser->directory(), inner);
    // The earlier choice of good.txt must not carry over. The directory and path change with the
    // click itself, while the new folder's files arrive later.
    QCOMPARE(m_text1->text(), inner + QLatin1Char('/'));
    WAIT_COMPARE(listedNames(), QStringList{"inner.txt"});
    clickItem(m_file1, files()->index(inner + QStringLiteral("/inner.txt")));
    QCOMPARE(m_text1->text(), inner + QStringLiteral("/inner.txt"));
}

void tst_Chooser::rootDirectoryGivesADoubledSeparator()
{
    // The path is the directory, a separator and the file name. For the root with no file that
    // gives "/" + "/" + "" = "//".
    m_chooser->setDirectory(QDir::rootPath());
    QCOMPARE(m_chooser->directory(), QStringLiteral("/"));
    QCOMPARE(m_text1->text(), QStringLiteral("//"));
}

void tst_Chooser::editedTextDoesNotStay()
{
    WAIT_COMPARE(listedNames(), (QStringList{"good.txt", "short.txt"}));
    clickFile(QStringLiteral("short.txt"));
    const QString composed = path(QStringLiteral("short.txt"));

    m_text1->setFocus();
    QTest::keyClicks(m_text1, QStringLiteral("elsewhere"));
    QCOMPARE(m_text1->text(), composed);
    QTest::keyClick(m_text1, Qt::Key_Backspace);
    QCOMPARE(m_text1->text(), composed);

    // A pasted path to an acceptable file does not stay either, and Select
    // reads the file the lists chose.
    QApplication::clipboard()->setText(path(QStringLiteral("good.txt")));
    m_text1->selectAll();
    QTest::keyClick(m_text1, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(m_text1->text(), composed);
    QTest::mouseClick(m_command1, Qt::LeftButton);
    QVERIFY(!m_state->FileLoaded);
}

void tst_Chooser::selectReadsTheSelectedFile_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("186 items") << "good.txt" << true;
    QTest::newRow("185 items") << "short.txt" << false;
    // An empty name means that the test clicks no file before pressing Select.
    QTest::newRow("no file selected, only the directory") << "" << false;
}

void tst_Chooser::selectReadsTheSelectedFile()
{
    QFETCH(QString, file);
    QFETCH(bool, accepted);

    QSignalSpy acceptedSpy(m_chooser.get(), &QA_FileLoad::accepted);
    WAIT_COMPARE(listedNames(), (QStringList{"good.txt", "short.txt"}));
    if (!file.isEmpty())
        clickFile(file);
    // A marker for slot 0: it survives only if nothing was read, which tells a refused file from
    // no file at all.
    m_state->QAData[0] = QStringLiteral("before");

    QTest::mouseClick(m_command1, Qt::LeftButton);
    QCOMPARE(m_state->FileLoaded, accepted);
    QCOMPARE(acceptedSpy.size(), accepted ? 1 : 0);
    // A file that was read at all fills the set from slot 0 on.
    QCOMPARE(m_state->QAData[0], file.isEmpty() ? QStringLiteral("before") : QStringLiteral("1024"));
    QCOMPARE(m_state->QAData[184], file.isEmpty() ? QString() : QStringLiteral("q7.4"));
    // Slot 185 holds the last of the 186 items. With short.txt slots 0 to 184 are filled and this
    // one stays empty, so a refused file still leaves its items in the set.
    QCOMPARE(m_state->QAData[185], accepted ? QStringLiteral("a7.4") : QString());
}

void tst_Chooser::tabMovesTheFocusFromDir1ToCommand1()
{
    // Widgets get keyboard focus only in the active window, so focusWidget() means nothing before
    // this.
    QApplication::setActiveWindow(m_chooser.get());
    QVERIFY(QTest::qWaitForWindowActive(m_chooser.get()));
    // The window opens with the directory list focused.
    QCOMPARE(QApplication::focusWidget(), m_dir1);
    // The list ends with Dir1 again, to check that the order wraps round after Select.
    for (QWidget *next : std::initializer_list<QWidget *>{m_file1, m_text1, m_command1, m_dir1}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }
}

void tst_Chooser::enterDoesNotSelect_data()
{
    QTest::addColumn<QString>("control");
    QTest::newRow("Dir1") << QStringLiteral("Dir1");
    QTest::newRow("File1") << QStringLiteral("File1");
}

// In the lists, Return and Enter move nothing on: the file is loaded only
// where it is asked for.
void tst_Chooser::enterDoesNotSelect()
{
    QFETCH(QString, control);
    WAIT_COMPARE(listedNames(), (QStringList{"good.txt", "short.txt"}));
    clickFile(QStringLiteral("good.txt"));
    QSignalSpy acceptedSpy(m_chooser.get(), &QA_FileLoad::accepted);
    // In a QDialog, a default or autoDefault button can be pressed by Return while another control
    // has the focus. Both properties must be off for the lists to leave the key without effect.
    QVERIFY(!m_command1->isDefault());
    QVERIFY(!m_command1->autoDefault());

    QApplication::setActiveWindow(m_chooser.get());
    QVERIFY(QTest::qWaitForWindowActive(m_chooser.get()));
    // The fetched column named control hides the member function, hence this->.
    QWidget *at = this->control(control);
    at->setFocus();
    QTest::keyClick(at, Qt::Key_Return);
    QTest::keyClick(at, Qt::Key_Enter);
    QVERIFY(!m_state->FileLoaded);
    QCOMPARE(acceptedSpy.size(), 0);
    QCOMPARE(m_text1->text(), path(QStringLiteral("good.txt")));
}

void tst_Chooser::returnSelectsInThePathBoxAndOnSelect_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::newRow("path box, Return") << QStringLiteral("Text1") << int(Qt::Key_Return) << Qt::KeyboardModifiers();
    // The keypad's Enter key arrives with KeypadModifier set, so the row sends it that way; code
    // that looks for no modifiers at all would miss it.
    QTest::newRow("path box, keypad Enter") << QStringLiteral("Text1") << int(Qt::Key_Enter)
                                            << Qt::KeyboardModifiers(Qt::KeypadModifier);
    QTest::newRow("Select, Return") << QStringLiteral("Command1") << int(Qt::Key_Return) << Qt::KeyboardModifiers();
    QTest::newRow("Select, keypad Enter") << QStringLiteral("Command1") << int(Qt::Key_Enter)
                                          << Qt::KeyboardModifiers(Qt::KeypadModifier);
}

void tst_Chooser::returnSelectsInThePathBoxAndOnSelect()
{
    QFETCH(QString, control);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    WAIT_COMPARE(listedNames(), (QStringList{"good.txt", "short.txt"}));
    QApplication::setActiveWindow(m_chooser.get());
    QVERIFY(QTest::qWaitForWindowActive(m_chooser.get()));
    // One spy covers both halves below: it stays at 0 after the refused file and reaches 1 after
    // the accepted one.
    QSignalSpy acceptedSpy(m_chooser.get(), &QA_FileLoad::accepted);
    QWidget *at = this->control(control);

    // A set the game refuses is not taken, by key as by click.
    clickFile(QStringLiteral("short.txt"));
    at->setFocus();
    QTest::keyClick(at, Qt::Key(key), modifiers);
    QVERIFY(!m_state->FileLoaded);
    QCOMPARE(acceptedSpy.size(), 0);

    clickFile(QStringLiteral("good.txt"));
    // Clicking in the file list can take the focus there, so it is given back to the control under
    // test before the key is sent.
    at->setFocus();
    QTest::keyClick(at, Qt::Key(key), modifiers);
    QVERIFY(m_state->FileLoaded);
    QCOMPARE(acceptedSpy.size(), 1);
}

// Gives an empty list when there is no accessible interface. The interfaces belong to Qt's
// accessibility cache and are not deleted here. Asking for them again on each call lets the result
// follow a change of folder.
QStringList tst_Chooser::readNames() const
{
    QStringList names;
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(m_file1);
    for (int row = 0; list && row < list->childCount(); ++row)
        names << list->child(row)->text(QAccessible::Name);
    return names;
}

// Qt's own interface counts the model's top level: one row, the first
// file's name, size, type and date as its cells.
void tst_Chooser::fileListIsReadAsOneRowPerFile()
{
    WAIT_COMPARE(listedNames(), (QStringList{"good.txt", "short.txt"}));
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(m_file1);
    QVERIFY(list);
    QCOMPARE(list->role(), QAccessible::List);
    QCOMPARE(list->text(QAccessible::Name), QStringLiteral("Files"));
    QCOMPARE(readNames(), listedNames());
    for (int row = 0; row < list->childCount(); ++row) {
        QAccessibleInterface *item = list->child(row);
        QCOMPARE(item->role(), QAccessible::ListItem);
        // Compares pointers: the child has to lead back to the very same list interface, and
        // indexOfChild() has to undo child().
        QCOMPARE(item->parent(), list);
        QCOMPARE(list->indexOfChild(item), row);
        // Only sizes are compared, because an accessible rectangle is in screen coordinates and
        // visualRect() in viewport ones.
        QCOMPARE(item->rect().size(), m_file1->visualRect(files()->index(row, 0, m_file1->rootIndex())).size());
    }
    // Asking for one row past the end gives null and not an item.
    QCOMPARE(list->child(int(listedNames().size())), nullptr);

    clickFile(QStringLiteral("good.txt"));
    const int good = int(listedNames().indexOf(QStringLiteral("good.txt")));
    // There are two rows, so 1 - good is the other one: with good.txt at row 0 it is row 1.
    const int other = 1 - good;
    QVERIFY(list->child(good)->state().selected);
    QVERIFY(!list->child(other)->state().selected);
    // Pressed, a row is chosen as a click chooses it.
    list->child(other)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(m_text1->text(), path(listedNames().at(other)));
    QVERIFY(list->child(other)->state().selected);
    m_file1->setFocus();
    // The list needs the focus before it can report a focused child, which is then the current
    // row.
    QCOMPARE(list->focusChild(), list->child(other));

    // Another folder, another model: the rows follow it.
    m_chooser->setDirectory(path(QStringLiteral("round2")));
    WAIT_COMPARE(readNames(), QStringList{QStringLiteral("inner.txt")});
    // The interface is queried again after the change of model; round2 holds a single file, so one
    // row remains.
    QCOMPARE(QAccessible::queryAccessibleInterface(m_file1)->childCount(), 1);
}

void tst_Chooser::controlsAreNamedForScreenReaders_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QAccessible::Role>("role");
    QTest::addColumn<QString>("name");
    QTest::newRow("path box") << QStringLiteral("Text1") << QAccessible::EditableText
                              << QStringLiteral("File to select");
    // The button's accessible name is the same as the text on it.
    QTest::newRow("Select") << QStringLiteral("Command1") << QAccessible::Button << QStringLiteral("Select");
    QTest::newRow("folders") << QStringLiteral("Dir1") << QAccessible::Tree << QStringLiteral("Folders");
    QTest::newRow("files") << QStringLiteral("File1") << QAccessible::List << QStringLiteral("Files");
}

void tst_Chooser::controlsAreNamedForScreenReaders()
{
    QFETCH(QString, control);
    QFETCH(QAccessible::Role, role);
    QFETCH(QString, name);
    // Role and name are read through the accessible interface, the way assistive technology gets
    // them, and not from the widget's own properties.
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(this->control(control));
    QVERIFY(iface);
    QCOMPARE(iface->role(), role);
    QCOMPARE(iface->text(QAccessible::Name), name);
}

// Defines main() with a QApplication, which the widgets need. The class with Q_OBJECT is declared
// in a .cpp file, so the generated moc code has to be included at the end, after the full class
// definition.
QTEST_MAIN(tst_Chooser)
#include "tst_chooser.moc"
