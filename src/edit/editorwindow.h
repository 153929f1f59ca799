#pragma once

#include "edit/editornotes.h"

#include <QMainWindow>
#include <QStringList>

#include <memory>

class BoardView;
class QAGrid;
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
    const QList<EditorNote> &notes() const { return m_notes; }

    // Each asks first when there are unsaved changes; false when the
    // presenter cancelled or the file could not be opened or saved.
    bool openFile(const QString &path);
    bool newFile();
    bool save();
    bool saveAs(const QString &path);

    void previewSelectedTile();
    // Starts the game on the saved file; saves first when there are changes.
    bool playNow();
    // The teams Play it now starts the game with, as the editor's --teams gave them.
    void setTeams(const QStringList &teams) { m_teams = teams; }

    // The game's program: beside this one, else on the PATH.
    static QString gameProgram();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenus();
    void connectSignals();

    void chooseFileToOpen();
    void showSelectedTile();
    void itemChanged(int slot);
    void refresh();      // the board, the checks and the width from the set
    void refreshNotes();
    void updateTitle();
    void showNote(int row);
    void showNoteOn(int slot);

    QuestionSetDocument *m_document;
    BoardView *m_board;
    std::unique_ptr<GameState> m_previewState;
    std::unique_ptr<QAGrid> m_preview;
    SaveConversation *m_saving;

    QTabWidget *m_tabs;
    TilePanel *m_tilePanel;
    SetPanel *m_setPanel;
    QListWidget *m_noteList;
    QLabel *m_banner;
    QList<EditorNote> m_notes;
    bool m_refreshQueued = false;
    QStringList m_teams;
};
