#pragma once

#include "common/testgame.h"
#include "flow/gameflow.h"
#include "flow/qa_fileload.h"

#include <QList>
#include <QModelIndex>
#include <QString>
#include <QStringList>

class ClickableField;
class QLineEdit;
class QListView;
class QPushButton;
class QTreeView;
class QWidget;
class Tile;

// The game's three windows wired as the program wires them, with a clock
// that stands still until a test moves it. Controls are found by their
// object names, as a presenter finds them by sight.
class GameWindows : public TestGame
{
public:
    QA_FileLoad chooser{state};
    GameFlow flow{round, room, board, chooser};

    // The windows shown once every handover from one to another is done.
    QList<QWidget *> visibleWindows();
    // Waits until no window waits to hide for another (ui/presentation.h);
    // false when one still does after the patience.
    bool waitForHandovers();

    QLineEdit *pathBox() const;
    QPushButton *selectButton() const;
    QListView *fileList() const;
    QTreeView *dirList() const;
    QPushButton *newGameButton() const;
    ClickableField *answerToggle() const;
    ClickableField *nextQuestionButton() const;
    Tile *tile(int column, int row) const { return board.tile(column, row); }

    // Shows `dir` in the chooser and waits until File1 lists it; false, with
    // what the chooser showed in the log, when it never does.
    bool showDirectory(const QString &dir);
    // The entry called `name` in the file list, if it lists one.
    QModelIndex listedFile(const QString &name) const;
    // The names the file list has now, in its order.
    QStringList listedFiles() const;
    // Shows `dir`, clicks `name` in the file list once it is listed and
    // laid out, and waits for the path box to name it. False, with what was
    // seen in the log, when the file never shows up or the click is lost.
    bool chooseFile(const QString &dir, const QString &name);
    void clickSelect();
    void clickTile(int column, int row);
    // A click, and the handover it starts seen through.
    void click(QWidget *widget);
};

// Peak memory of this process so far, in bytes.
qint64 peakMemory();

// Writes a whole question set of the given width.
QString writeGoodFile(const QString &dir, const QString &name, const QString &width = QStringLiteral("1024"));
