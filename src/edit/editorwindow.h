#pragma once

#include "edit/editornotes.h"

#include <QMainWindow>
#include <QPoint>
#include <QStringList>

#include <memory>

class BoardView;
class QAGrid;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTabWidget;
class QuestionSetDocument;
struct GameState;

// The editor's window: the board as the game draws it, the selected tile's
// record beside it, the width and header, and the checks below.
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
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Field;

    void buildMenus();
    void connectSignals();
    QWidget *buildTilePanel();
    QWidget *buildSetPanel();
    Field *addField(QWidget *panel, const QString &name, const QString &label, int lines);

    // Asks whether to save unsaved changes; false to stop what was asked.
    bool maybeSave();
    bool saveTo(const QString &path);
    void chooseFileToOpen();
    void chooseFileToSaveAs();

    void showSelectedTile();
    void bindField(Field &field, int slot);
    void fieldEdited(Field &field);
    void colorEdited(const QString &text);
    void widthEdited(const QString &text);
    void itemChanged(int slot);
    void refresh();      // the board, the checks and the width from the set
    void refreshNotes();
    void updateTitle();
    void showNote(int row);

    QuestionSetDocument *m_document;
    BoardView *m_board;
    std::unique_ptr<GameState> m_previewState;
    std::unique_ptr<QAGrid> m_preview;

    QTabWidget *m_tabs;
    QLabel *m_tileTitle;
    QLabel *m_headingNote;
    QComboBox *m_color;
    QLabel *m_colorNotes;
    int m_colorSlot = -1;
    QLabel *m_colorHint;
    QComboBox *m_width;
    QLabel *m_widthInfo;
    QLabel *m_widthNotes;
    QListWidget *m_noteList;
    QLabel *m_banner;
    QPushButton *m_previewButton;
    std::vector<std::unique_ptr<Field>> m_fields; // tile fields first, then the header items
    Field *m_category = nullptr;
    QLabel *m_categoryHint = nullptr;
    QList<EditorNote> m_notes;
    bool m_updating = false; // fields being filled from the set, not edited
    bool m_refreshQueued = false;
    QStringList m_teams;
};
