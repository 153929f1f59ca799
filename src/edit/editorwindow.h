#pragma once

#include "edit/editornotes.h"

#include <QHash>
#include <QMainWindow>
#include <QStringList>

#include <memory>

class BoardView;
class GameKeys;
class QAGrid;
class RoomSound;
class Round;
class SystemClock;
class SystemRandom;
class QLabel;
class QListWidget;
class QTabWidget;
class QuestionSetDocument;
class SaveConversation;
class SetPanel;
class TilePanel;
struct GameState;

// The editor's window: the board as the game draws it, the selected tile's
// record beside it, the width and header, and the checks below. The panels
// and the save conversation do the work; the window puts them together.
class EditorWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit EditorWindow(QWidget *parent = nullptr);
    ~EditorWindow() override;

    QuestionSetDocument &document() const { return *m_document; }
    BoardView &board() const { return *m_board; }
    QAGrid &preview() const { return *m_preview; }
    // What the preview shows and plays.
    const Round &previewRound() const { return *m_previewRound; }
    const QList<EditorNote> &notes() const { return m_notes; }

    // Each asks first when there are unsaved changes; false when the
    // presenter cancelled or the file could not be opened or saved.
    bool openFile(const QString &path);
    bool newFile();
    bool save();
    bool saveAs(const QString &path);

    // A spreadsheet file in place of the set (asking first), and the set out to one.
    bool importFrom(const QString &path);
    bool exportTo(const QString &path);
    // Cells copied from a spreadsheet onto the selected tile, or from row 1
    // down when it is a heading tile; false when they name no field.
    bool pasteCells(const QString &clipboardText);

    // F5: the selected tile's question as the room sees it, its pictures
    // and its sound; `play` false keeps the sound quiet (the preview shown
    // again after an edit).
    void previewSelectedTile(bool play = true);
    // Starts the game on the saved file; saves first when there are changes.
    bool playNow();
    // The teams Play it now starts the game with, as the editor's --teams gave them.
    void setTeams(const QStringList &teams) { m_teams = teams; }
    // The countdown's seconds Play it now passes on, as the editor's --timer gave them; 0 for none.
    void setTimer(int seconds) { m_timerSeconds = seconds; }

    // The game's program, as an absolute path: the one built beside this one
    // in the build tree, else the one beside it (an install prefix), else
    // the one on the PATH.
    static QString gameProgram();

protected:
    void closeEvent(QCloseEvent *event) override;
    // Back from another program, which may have put a missing picture in place.
    void changeEvent(QEvent *event) override;
    // Tab goes from the board through the tile's fields, its buttons and the
    // checks, and back to the board.
    bool focusNextPrevChild(bool next) override;

private:
    void buildMenus();
    void connectSignals();

    void chooseFileToOpen();
    // Opens without asking about unsaved changes.
    bool load(const QString &path);
    // File > Print host sheet: the set as it stands, through the system's
    // printer dialog (which can also print to a PDF file).
    void printHostSheet();
    void chooseFileToImport();
    void chooseFileToExport();
    void showSelectedTile();
    void itemChanged(int slot);
    void refresh();      // the board, the checks and the width from the set
    void refreshNotes();
    void refreshMedia(); // the checks and the tile's pictures, as their files are now
    void updateTitle();
    void showNote(int row);
    void showNoteOn(int slot);

    QuestionSetDocument *m_document;
    BoardView *m_board;
    std::unique_ptr<GameState> m_previewState;
    std::unique_ptr<SystemClock> m_previewClock;
    std::unique_ptr<SystemRandom> m_previewRandom;
    std::unique_ptr<Round> m_previewRound;
    std::unique_ptr<QAGrid> m_preview;
    RoomSound *m_previewSound; // the preview round's sound, played as the game plays it
    SaveConversation *m_saving;

    QTabWidget *m_tabs;
    TilePanel *m_tilePanel;
    SetPanel *m_setPanel;
    QListWidget *m_noteList;
    QLabel *m_banner;
    QList<EditorNote> m_notes;
    QHash<int, QStringList> m_notesBySlot; // the notes' texts by the slot they concern
    bool m_refreshQueued = false;
    QStringList m_teams;
    int m_timerSeconds = 0;
};
