/*
 * Works the game's windows through controls looked up by object name, waiting after a step for
 * what it sets off. The waits on the chooser use checks that give an empty string when satisfied
 * and else a description, which fine() writes to the log. chooseFile starts with showDirectory,
 * because the list must stand in the right folder before a file in it can be found and clicked.
 * Clicks made through click() end by waiting for handovers, so the next step normally meets
 * settled windows.
 */
#include "common/gamewindows.h"

#include "board/tile.h"
#include "common/fixtures.h"
#include "common/wait.h"
#include "ui/clickablefield.h"
#include "ui/presentation.h"

#include <QCoreApplication>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

#include <sys/resource.h>

bool GameWindows::waitForHandovers()
{
    // Adds the chooser to the windows TestGame's function of the same name watches. That one is
    // hidden, not overridden, so a call through a TestGame reference leaves the chooser out.
    const auto done = [this] { return !handingOver(board) && !handingOver(question) && !handingOver(chooser); };
    // The offscreen platform exposes a window at the next pass of the event
    // loop: a few passes are enough, without the sleeps of a timed wait.
    for (int pass = 0; pass < 10 && !done(); ++pass)
        QCoreApplication::processEvents();
    return done() || waitFor(done);
}

QList<QWidget *> GameWindows::visibleWindows()
{
    waitForHandovers();
    QList<QWidget *> shown;
    for (QWidget *window : {static_cast<QWidget *>(&board), static_cast<QWidget *>(&question),
                            static_cast<QWidget *>(&chooser)}) {
        // A handover that outlasts the patience can leave two windows listed here, as the wait's
        // answer is not looked at.
        if (window->isVisible())
            shown << window;
    }
    return shown;
}

QLineEdit *GameWindows::pathBox() const
{
    return chooser.findChild<QLineEdit *>(QStringLiteral("Text1"));
}

QPushButton *GameWindows::selectButton() const
{
    return chooser.findChild<QPushButton *>(QStringLiteral("Command1"));
}

QListView *GameWindows::fileList() const
{
    return chooser.findChild<QListView *>(QStringLiteral("File1"));
}

QTreeView *GameWindows::dirList() const
{
    return chooser.findChild<QTreeView *>(QStringLiteral("Dir1"));
}

QPushButton *GameWindows::newGameButton() const
{
    return board.findChild<QPushButton *>(QStringLiteral("Command8"));
}

ClickableField *GameWindows::answerToggle() const
{
    return question.findChild<ClickableField *>(QStringLiteral("Text3"));
}

ClickableField *GameWindows::nextQuestionButton() const
{
    return question.findChild<ClickableField *>(QStringLiteral("Text4"));
}

namespace {

// True when nothing went wrong; else says what did in the test's log.
bool fine(const char *step, const QString &problem)
{
    if (!problem.isEmpty())
        qWarning("%s: %s", step, qPrintable(problem));
    return problem.isEmpty();
}

} // namespace

bool GameWindows::showDirectory(const QString &dir)
{
    chooser.setDirectory(dir);
    QListView *list = fileList();
    // The folder box and the file list are checked apart, as one can change before the other. Both
    // are compared as plain text, so `dir` must be spelled just as they report it.
    return fine("showDirectory", waitFor([&] {
        const QString shown = chooser.directory();
        const QString listed = list->rootIndex().data(QFileSystemModel::FilePathRole).toString();
        if (shown == dir && listed == dir)
            return QString();
        return QStringLiteral("the chooser shows %1 and lists %2, not %3").arg(shown, listed, dir);
    }));
}

QModelIndex GameWindows::listedFile(const QString &name) const
{
    QListView *list = fileList();
    const QAbstractItemModel *model = list->model();
    for (int row = 0; row < model->rowCount(list->rootIndex()); ++row) {
        const QModelIndex index = model->index(row, 0, list->rootIndex());
        if (index.data().toString() == name)
            return index;
    }
    // An invalid index stands for "not listed", which chooseFile tests with isValid().
    return {};
}

QStringList GameWindows::listedFiles() const
{
    QListView *list = fileList();
    const QAbstractItemModel *model = list->model();
    QStringList names;
    for (int row = 0; row < model->rowCount(list->rootIndex()); ++row)
        names << model->index(row, 0, list->rootIndex()).data().toString();
    return names;
}

bool GameWindows::chooseFile(const QString &dir, const QString &name)
{
    if (!showDirectory(dir))
        return false;
    QListView *list = fileList();
    const QString listed = waitFor([&] {
        const QModelIndex index = listedFile(name);
        // A listed row can still lack a rectangle until the view has laid it out, and a click
        // needs a place to land.
        if (index.isValid() && !list->visualRect(index).isEmpty())
            return QString();
        return QStringLiteral("%1 %2 among [%3] in %4, which the chooser shows%5")
            .arg(name, index.isValid() ? QStringLiteral("has no place") : QStringLiteral("is not listed"),
                 listedFiles().join(QStringLiteral(", ")), chooser.directory(),
                 list->isVisible() ? QString() : QStringLiteral(" hidden"));
    });
    if (!fine("chooseFile", listed))
        return false;
    // Looked up again rather than kept from the wait, since a model index holds only until the
    // model changes.
    const QModelIndex index = listedFile(name);
    list->scrollTo(index);
    // The rectangle is asked for after scrollTo, because scrolling moves it, and it is in the
    // viewport's coordinates, so the click goes to the viewport and not to the list.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
    const QString path = dir + QLatin1Char('/') + name;
    return fine("chooseFile", waitFor([&] {
        const QString shown = pathBox()->text();
        return shown == path ? QString() : QStringLiteral("the path box shows %1, not %2").arg(shown, path);
    }));
}

void GameWindows::clickSelect()
{
    click(selectButton());
}

void GameWindows::clickTile(int column, int row)
{
    click(tile(column, row));
}

void GameWindows::click(QWidget *widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    waitForHandovers();
}

qint64 peakMemory()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in kilobytes: 2048 becomes 2097152 bytes. The peak never falls, so two
    // calls differ only when the earlier peak was passed.
    return qint64(usage.ru_maxrss) * 1024;
}

QString writeGoodFile(const QString &dir, const QString &name, const QString &width)
{
    return writeFile(dir, name, dataFileText(sampleItems(width)).toUtf8());
}
