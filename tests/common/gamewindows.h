#pragma once

#include "common/testgame.h"
#include "flow/gameflow.h"
#include "flow/qa_fileload.h"

#include <QList>
#include <QModelIndex>
#include <QString>

class ClickableField;
class QLineEdit;
class QListView;
class QPushButton;
class QTreeView;
class QWidget;
class Tile;

// The sanitizers make our own code several times slower; the game's
// liveness bounds ("within a second") stretch by this much under them.
#ifdef QUIZGRID_SANITIZED
inline constexpr int SanitizerSlowdown = 4;
#else
inline constexpr int SanitizerSlowdown = 1;
#endif

// The game's three windows wired as the program wires them, with a clock
// that stands still until a test moves it. Controls are found by their
// object names, as a presenter finds them by sight.
class GameWindows : public TestGame
{
public:
    QA_FileLoad chooser{state};
    GameFlow flow{state, board, chooser};

    // The windows shown once every handover from one to another is done.
    QList<QWidget *> visibleWindows();
    // Waits until no window waits to hide for another (ui/presentation.h);
    // false when one still does after `ms`.
    bool waitForHandovers(int ms = 5000);

    QLineEdit *pathBox() const;
    QPushButton *selectButton() const;
    QListView *fileList() const;
    QTreeView *dirList() const;
    QPushButton *newGameButton() const;
    ClickableField *answerToggle() const;
    ClickableField *nextQuestionButton() const;
    Tile *tile(int column, int row) const { return board.tile(column, row); }

    // Shows `dir` in the chooser and waits until its listing is in.
    bool showDirectory(const QString &dir);
    // The entry called `name` in the file list, if it lists one.
    QModelIndex listedFile(const QString &name) const;
    // Shows `dir`, clicks `name` in the file list and waits for the path box
    // to name it. False when the file never shows up.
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
