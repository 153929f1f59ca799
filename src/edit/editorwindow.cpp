/*
 * Builds the editor's main window around one document: the board with the list of checks below it
 * on the left, the panels with the fields on the right. A change in the document comes back as a
 * signal; itemChanged() updates the fields at once and queues one refresh(), which redraws the
 * board, runs the checks again and brings a visible preview up to date. Opening, starting anew,
 * importing and closing first call maybeSave() and stop when it returns false. The preview has a
 * state and round of its own, while playNow() starts the game as a separate program on the saved
 * file.
 */
#include "edit/editorwindow.h"

#include "data/gamestate.h"
#include "data/scoreboard.h"
#include "data/spreadsheet.h"
#include "edit/boardview.h"
#include "edit/questionsetdocument.h"
#include "edit/saveconversation.h"
#include "edit/setpanel.h"
#include "edit/tilepanel.h"
#include "look/hostsheet.h"
#include "look/metrics.h"
#include "question/qagrid.h"
#include "review/questioncheck.h"
#include "room/gamekeys.h"
#include "room/roomsound.h"
#include "round/round.h"
#include "ui/accessibility.h"
#include "ui/clock.h"
#include "ui/printing.h"
#include "ui/randomsource.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QShortcut>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHash>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QMenuBar>
#include <QPrinter>
#include <QProcess>
#include <QScreen>
#include <QSet>
#include <QSplitter>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QUndoStack>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Room a window manager's title bar and borders take, at most, around the window.
constexpr int FrameAllowance = 40;

// A note's place and text, as the list shows it.
QString noteLine(const EditorNote &note)
{
    // Without a place the line begins with the prefix or the message, so that no lone colon stands
    // in front. With one, a note that blocks saving reads "place: cannot be saved: reason".
    const QString place = placeName(note.slot);
    const QString prefix = note.kind == EditorNote::Kind::CannotSave ? QStringLiteral("cannot be saved: ")
                                                                     : QString();
    return place.isEmpty() ? prefix + note.message : place + QStringLiteral(": ") + prefix + note.message;
}

} // namespace

// The preview's round is built on its state, clock and random source, and the grid and the sound
// on that round, so the class must declare them in this order. The grid gets no parent here and
// belongs to its unique_ptr; the widgets created with `this` belong to the window.
EditorWindow::EditorWindow(QWidget *parent)
    : QMainWindow(parent)
    , m_document(new QuestionSetDocument(this))
    , m_board(new BoardView(this))
    , m_previewState(std::make_unique<GameState>())
    , m_previewClock(std::make_unique<SystemClock>())
    , m_previewRandom(std::make_unique<SystemRandom>())
    , m_previewRound(std::make_unique<Round>(*m_previewState, *m_previewClock, *m_previewRandom))
    , m_preview(std::make_unique<QAGrid>(*m_previewRound))
    , m_previewSound(new RoomSound(*m_previewRound, this))
    , m_saving(new SaveConversation(*m_document, this))
{
    installAccessibility();
    setObjectName(QStringLiteral("EditorWindow"));
    m_board->setObjectName(QStringLiteral("board"));
    m_preview->setWindowTitle(QStringLiteral("QA Grid (preview)"));
    // The game's keys in the preview, as in the game.
    (new GameKeys(*m_previewRound, this))->watch(*m_preview);

    m_banner = new QLabel(this);
    m_banner->setObjectName(QStringLiteral("banner"));
    // Messages can contain "<BR>" or other text in angle brackets, which a label left to guess the
    // format might take for markup and not show.
    m_banner->setTextFormat(Qt::PlainText);
    m_banner->setWordWrap(true);
    m_banner->setMargin(6);
    m_banner->setAutoFillBackground(true);
    // Both colours are set, not just the background: with a dark desktop theme the text would
    // otherwise be light on light yellow. The background shows only because of the auto fill
    // above.
    QPalette bannerPalette = m_banner->palette();
    bannerPalette.setColor(QPalette::Window, QColor(255, 236, 179));
    bannerPalette.setColor(QPalette::WindowText, Qt::black);
    m_banner->setPalette(bannerPalette);
    m_banner->hide();

    m_tabs = new QTabWidget(this);
    m_tilePanel = new TilePanel(*m_document, this);
    m_setPanel = new SetPanel(*m_document, this);
    // The order matters: other methods choose a page by number, 0 for the tile and 1 for width and
    // header.
    m_tabs->addTab(m_tilePanel, QStringLiteral("&Tile"));
    m_tabs->addTab(m_setPanel, QStringLiteral("Width and &header"));

    m_noteList = new QListWidget(this);
    m_noteList->setObjectName(QStringLiteral("checks"));
    // A check is a sentence or two: wrapped to the list's width, so that it
    // is read whole without scrolling sideways, on a small screen too.
    m_noteList->setWordWrap(true);
    m_noteList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Lays the wrapped lines out again when the splitter changes the list's width.
    m_noteList->setResizeMode(QListView::Adjust);

    auto *left = new QWidget(this);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(m_banner);
    auto *vertical = new QSplitter(Qt::Vertical, left);
    vertical->addWidget(m_board);
    auto *checksBox = new QWidget(vertical);
    auto *checksLayout = new QVBoxLayout(checksBox);
    checksLayout->setContentsMargins(0, 0, 0, 0);
    auto *checksCaption = new QLabel(QStringLiteral("Checks (click one to go to its field):"), checksBox);
    checksCaption->setBuddy(m_noteList);
    m_noteList->setAccessibleName(QStringLiteral("Checks"));
    checksLayout->addWidget(checksCaption);
    checksLayout->addWidget(m_noteList);
    vertical->addWidget(checksBox);
    vertical->setStretchFactor(0, 4);
    vertical->setStretchFactor(1, 1);
    leftLayout->addWidget(vertical);

    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(left);
    splitter->addWidget(m_tabs);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    setCentralWidget(splitter);

    // The menus use the document, the board and the saving conversation, and connectSignals() the
    // panels and the note list, so both come after the widgets are created.
    buildMenus();
    connectSignals();

    // The same three steps as for the document's reset signal, done by hand for the first display,
    // since the signals were connected only just now.
    m_setPanel->showSet();
    showSelectedTile();
    refresh();
    updateTitle();
    // A window larger than its screen would put the side panel and the
    // status bar out of reach: on a small screen the editor opens maximised.
    const QSize preferred(1200, 760);
    // Set even when the window is then maximised, as the size it returns to. With the allowance
    // the height needed is 760 + 40 = 800: an area of 1280 by 800 is just enough, one of 1280 by
    // 768 opens maximised.
    resize(preferred);
    const QRect area = screen()->availableGeometry();
    if (preferred.width() > area.width() || preferred.height() + FrameAllowance > area.height())
        setWindowState(windowState() | Qt::WindowMaximized);
    // The arrow keys move on the board from the start.
    m_board->setFocus();
}

EditorWindow::~EditorWindow() = default;

void EditorWindow::connectSignals()
{
    connect(m_tilePanel, &TilePanel::previewRequested, this, [this] { previewSelectedTile(); });
    // A shift is tried out on the board alone: the document keeps its items, and the end of the
    // preview draws those again.
    connect(m_tilePanel, &TilePanel::shiftPreviewStarted, this, [this](int slot, QuestionSetDocument::Shift shift) {
        m_board->setItems(m_document->shiftedItems(slot, shift));
        statusBar()->showMessage(QStringLiteral("Preview: every item from %1 on moves one slot %2")
                                     .arg(placeName(slot), shift == QuestionSetDocument::Shift::InsertEmpty
                                                               ? QStringLiteral("on")
                                                               : QStringLiteral("back")));
    });
    connect(m_tilePanel, &TilePanel::shiftPreviewEnded, this, [this] {
        m_board->setItems(m_document->items());
        statusBar()->clearMessage();
    });
    connect(m_saving, &SaveConversation::saved, this, [this](const QString &path) {
        statusBar()->showMessage(QStringLiteral("Saved %1").arg(QDir::toNativeSeparators(path)), 5000);
    });
    connect(m_saving, &SaveConversation::unwritableKept, this, &EditorWindow::showNoteOn);

    // Runs for a click, an arrow key and a jump from the note list alike. Typing is ended before
    // the panel turns to another tile, while the fields still belong to the old one.
    connect(m_board, &BoardView::tileSelected, this, [this] {
        m_document->endTyping();
        m_tabs->setCurrentIndex(0);
        showSelectedTile();
    });
    connect(m_document, &QuestionSetDocument::itemChanged, this, &EditorWindow::itemChanged);
    // The whole set may have changed, so no single slot can be updated: both panels are filled
    // again and the board is redrawn at once instead of through the queue.
    connect(m_document, &QuestionSetDocument::reset, this, [this] {
        m_setPanel->showSet();
        showSelectedTile();
        refresh();
    });
    connect(m_document, &QuestionSetDocument::modifiedChanged, this, &EditorWindow::updateTitle);
    connect(m_document, &QuestionSetDocument::pathChanged, this, &EditorWindow::updateTitle);
    // Pictures and sounds are found beside the file: saved elsewhere, they are looked for again.
    connect(m_document, &QuestionSetDocument::pathChanged, this, &EditorWindow::refreshMedia);
    // Activation serves the keyboard and clicking the mouse. Where one click causes both signals,
    // showNote() just goes to the same field twice.
    connect(m_noteList, &QListWidget::itemActivated, this, [this] { showNote(m_noteList->currentRow()); });
    connect(m_noteList, &QListWidget::itemClicked, this, [this] { showNote(m_noteList->currentRow()); });
    // Going back to the board brings the editor forward and leaves the preview open.
    connect(m_preview.get(), &QAGrid::backToBoardRequested, this, [this] { activateWindow(); });
}

void EditorWindow::buildMenus()
{
    // Each action is created once and shared by the menu and the toolbar, so its shortcut and
    // enabled state are the same in both. The object names let an action be found without its
    // visible text.
    QMenu *file = menuBar()->addMenu(QStringLiteral("&File"));
    QAction *newAction = file->addAction(QStringLiteral("&New"), this, [this] { newFile(); });
    newAction->setShortcut(QKeySequence::New);
    QAction *openAction = file->addAction(QStringLiteral("&Open\u2026"), this, &EditorWindow::chooseFileToOpen);
    openAction->setShortcut(QKeySequence::Open);
    QAction *saveAction = file->addAction(QStringLiteral("&Save"), this, [this] { save(); });
    saveAction->setShortcut(QKeySequence::Save);
    QAction *saveAsAction = file->addAction(QStringLiteral("Save &As\u2026"), m_saving,
                                            &SaveConversation::chooseFileToSaveAs);
    // Not every platform's key bindings have one for Save As (X11's have none).
    QList<QKeySequence> saveAsKeys = QKeySequence::keyBindings(QKeySequence::SaveAs);
    // Added only when the platform does not list it already, so that the action does not hold the
    // same key twice.
    if (!saveAsKeys.contains(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)))
        saveAsKeys.append(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    saveAsAction->setShortcuts(saveAsKeys);
    saveAsAction->setObjectName(QStringLiteral("saveAs"));
    file->addSeparator();
    file->addAction(QStringLiteral("&Import a Spreadsheet\u2026"), this, &EditorWindow::chooseFileToImport)
        ->setObjectName(QStringLiteral("import"));
    file->addAction(QStringLiteral("&Export as a Spreadsheet\u2026"), this, &EditorWindow::chooseFileToExport)
        ->setObjectName(QStringLiteral("export"));
    file->addSeparator();
    QAction *printAction = file->addAction(QStringLiteral("&Print host sheet\u2026"), this, &EditorWindow::printHostSheet);
    printAction->setShortcut(QKeySequence::Print);
    file->addSeparator();
    // Quitting closes the window, so it passes through closeEvent() and its question about unsaved
    // changes.
    file->addAction(QStringLiteral("&Quit"), this, &QWidget::close)->setShortcut(QKeySequence::Quit);

    QMenu *edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    // Actions made by the undo stack enable and disable themselves as there is something to undo
    // or redo.
    QAction *undo = m_document->undoStack()->createUndoAction(this, QStringLiteral("&Undo"));
    undo->setShortcut(QKeySequence::Undo);
    QAction *redo = m_document->undoStack()->createRedoAction(this, QStringLiteral("&Redo"));
    redo->setShortcut(QKeySequence::Redo);
    edit->addAction(undo);
    edit->addAction(redo);
    edit->addSeparator();
    QAction *pasteAction = edit->addAction(QStringLiteral("&Paste Cells onto the Tile"), this, [this] {
        if (const QClipboard *clipboard = QGuiApplication::clipboard())
            pasteCells(clipboard->text());
    });
    pasteAction->setObjectName(QStringLiteral("pasteCells"));
    pasteAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V));
    // On the board, the usual paste key pastes cells; in a field it pastes text.
    auto *boardPaste = new QShortcut(QKeySequence::Paste, m_board, nullptr, nullptr, Qt::WidgetShortcut);
    // Triggers the menu's action, so that both keys take the same path through pasteCells().
    connect(boardPaste, &QShortcut::activated, pasteAction, &QAction::trigger);

    QMenu *play = menuBar()->addMenu(QStringLiteral("&Play"));
    // Called through a lambda because triggered() carries a checked flag; connected directly, its
    // false would arrive as `play` and keep the sound silent.
    QAction *previewAction =
        play->addAction(QStringLiteral("&Preview the tile"), this, [this] { previewSelectedTile(); });
    previewAction->setShortcut(Qt::Key_F5);
    QAction *playAction = play->addAction(QStringLiteral("Play it &now"), this, [this] { playNow(); });
    playAction->setShortcut(Qt::Key_F9);

    QToolBar *tools = addToolBar(QStringLiteral("Main"));
    tools->setObjectName(QStringLiteral("tools"));
    tools->setMovable(false);
    for (QAction *action : {newAction, openAction, saveAction, saveAsAction})
        tools->addAction(action);
    tools->addSeparator();
    tools->addAction(undo);
    tools->addAction(redo);
    tools->addSeparator();
    tools->addAction(previewAction);
    tools->addAction(playAction);
    playAction->setObjectName(QStringLiteral("playNow"));
    saveAction->setObjectName(QStringLiteral("save"));
}

// The panel now shows other slots, so the notes are given out again for its fields.
void EditorWindow::showSelectedTile()
{
    m_tilePanel->showTile(m_board->selectedTile());
    refreshNotes();
}

// Called once per changed item. The zero timer fires when control returns to the event loop, so
// ten changes made in one go update the fields ten times but draw and check once.
void EditorWindow::itemChanged(int slot)
{
    // Undo and redo change items under the fields: show them.
    m_tilePanel->itemChanged(slot);
    m_setPanel->itemChanged(slot);
    if (!m_refreshQueued) {
        // Typing changes one item a key; draw and check once they are in.
        m_refreshQueued = true;
        QTimer::singleShot(0, this, &EditorWindow::refresh);
    }
}

void EditorWindow::refresh()
{
    // Cleared first, so that a change arriving during the work below queues another refresh
    // instead of being lost.
    m_refreshQueued = false;
    m_board->setItems(m_document->items());
    // After setItems(), because the metrics are those of the board just built.
    m_setPanel->showWidth(m_board->metrics());
    refreshNotes();
    // A visible preview follows the edits, but with `play` false, so that typing does not set off
    // the tile's sound again and again.
    if (m_preview->isVisible())
        previewSelectedTile(false);
}

// The document's items are unchanged here; what may differ is which media files are found, so the
// checks and the tile's media display are redone and the board is not rebuilt.
void EditorWindow::refreshMedia()
{
    refreshNotes();
    m_tilePanel->showMedia();
}

void EditorWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // Coming back to the editor is when files may have been added or removed in another program.
    // The second test leaves out the change that comes with losing activation.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        refreshMedia();
}

void EditorWindow::refreshNotes()
{
    // Every note gets one row in the list, in the same order, so a row number is also an index
    // into m_notes. showNote() relies on that; skipping or sorting rows here would send clicks to
    // the wrong field.
    m_notes = editorNotes(m_document->items(), m_document->mediaFolder(), &m_document->mediaCache());
    QHash<int, QStringList> bySlot;
    QSet<TilePlace> flagged;
    // Refilled on every edit: the row in hand stays current, so that a
    // screen reader entering the list reads a check rather than "list".
    const int current = std::max(0, m_noteList->currentRow());
    m_noteList->clear();
    for (const EditorNote &note : std::as_const(m_notes)) {
        m_noteList->addItem(noteLine(note));
        // A note about no one item appears in the list only: there is no field or tile to mark.
        if (note.slot < 0)
            continue;
        bySlot[note.slot] << (note.kind == EditorNote::Kind::CannotSave
                                  ? QStringLiteral("Cannot be saved: ") + note.message
                                  : note.message);
        // Width and header items lie on no tile, so only slots of a tile's record put a mark on
        // the board.
        if (isRecordSlot(note.slot)) {
            const TilePlace place = tileOfSlot(note.slot);
            flagged.insert(place);
            // A column's caption and colour are kept in a tile's record but seen in the heading,
            // so both the tile and row 0 are marked.
            if (note.slot == headingCaptionSlot(place.column) || note.slot == headingColorSlot(place.column))
                flagged.insert({place.column, 0});
        }
    }
    // Kept within the shorter list: with row 4 current and three notes left, min(4, 2) makes row 2
    // current. NoUpdate moves the current row without selecting it.
    if (m_noteList->count() > 0)
        m_noteList->setCurrentRow(std::min(current, m_noteList->count() - 1), QItemSelectionModel::NoUpdate);
    m_board->setFlaggedTiles(flagged);
    // One note that looks like shifted items is enough to offer the mending; when the last one
    // goes, the offer is withdrawn.
    m_tilePanel->offerShiftMending(std::any_of(m_notes.cbegin(), m_notes.cend(),
                                               [](const EditorNote &note) { return note.shifted; }));
    m_notesBySlot = bySlot;
    m_tilePanel->showNotes(bySlot);
    m_setPanel->showNotes(bySlot);
}

void EditorWindow::showNote(int row)
{
    if (row < 0 || row >= m_notes.size())
        return;
    // Taken out before anything is selected: selectTile() and showSelectedTile() lead to
    // refreshNotes(), which replaces m_notes, and `row` may then mean another note.
    const int slot = m_notes.at(row).slot;
    if (slot < 0)
        return;
    // Slots outside the tile records belong to the page for width and header.
    if (!isRecordSlot(slot)) {
        m_tabs->setCurrentIndex(1);
        m_setPanel->focusSlot(slot);
        return;
    }
    const TilePlace place = tileOfSlot(slot);
    // selectTile() emits nothing when the tile is selected already, so the tab and the panel are
    // also set here. The page must be in front before one of its fields can take the focus, hence
    // focusSlot() last.
    m_board->selectTile(place);
    m_tabs->setCurrentIndex(0);
    showSelectedTile();
    m_tilePanel->focusSlot(slot);
}

// Goes to the first note on the slot, whatever its kind, since the field to focus is the same.
// Without such a note nothing happens.
void EditorWindow::showNoteOn(int slot)
{
    for (int row = 0; row < m_notes.size(); ++row) {
        if (m_notes.at(row).slot == slot) {
            showNote(row);
            // The loop must end here, because showNote() can replace m_notes while it is being
            // walked.
            return;
        }
    }
}

void EditorWindow::updateTitle()
{
    const QString path = m_document->path();
    const QString name = path.isEmpty() ? QStringLiteral("Untitled") : QFileInfo(path).fileName();
    // Qt replaces "[*]" by its mark for unsaved changes, or by nothing. It has to be in the title
    // before setWindowModified() is called.
    setWindowTitle(name + QStringLiteral("[*] \u2014 Quiz Grid Editor"));
    setWindowModified(m_document->isModified());
}

bool EditorWindow::openFile(const QString &path)
{
    // The question comes first, and load() is not reached when the answer is to stay.
    return m_saving->maybeSave() && load(path);
}

// Expects that maybeSave() has been asked already, since opening replaces the set. A file with too
// few items still opens, so that it can be completed; the banner then says what is wrong with it.
bool EditorWindow::load(const QString &path)
{
    const QuestionSetDocument::OpenResult result = m_document->open(path);
    if (!result.opened) {
        tell(this, QMessageBox::Warning, "cannotOpen", QStringLiteral("Cannot open"),
             QStringLiteral("%1 cannot be opened: %2.").arg(QDir::toNativeSeparators(path), result.error));
        return false;
    }
    // Collects one line per remark. It ends up empty for a file without any, which also hides a
    // banner left from the file before.
    QStringList banner;
    // The game may take such a file, and the checks on the items would not tell.
    if (!result.fileWarning.isEmpty() && result.count == QuestionSet::ItemCount)
        banner << QStringLiteral("This file %1.").arg(result.fileWarning);
    if (result.count < QuestionSet::ItemCount) {
        // Checks the file itself and not the items, because these warnings can name a line of the
        // file, which the notes by slot cannot.
        const CheckReport report = checkQuestionSet(path);
        banner << QStringLiteral("The game would refuse this file: %1. The %2 items read are in the slots the game "
                                 "puts them in; the empty fields are what is missing.")
                      .arg(report.reason.isEmpty() ? QStringLiteral("too few items") : report.reason,
                           QString::number(result.count));
        // A warning tied to no line has 0 or less here and is shown without a number.
        for (const CheckWarning &warning : report.warnings) {
            banner << (warning.line > 0 ? QStringLiteral("Line %1: %2").arg(QString::number(warning.line),
                                                                            warning.message)
                                        : warning.message);
        }
    }
    if (const QString unread = unreadNote(result); !unread.isEmpty())
        banner << unread;
    if (!result.recoveryProblem.isEmpty())
        banner << result.recoveryProblem + u'.';
    m_banner->setText(banner.join(u'\n'));
    m_banner->setVisible(!banner.isEmpty());
    statusBar()->showMessage(QStringLiteral("Opened %1").arg(QDir::toNativeSeparators(path)), 5000);
    return true;
}

bool EditorWindow::newFile()
{
    if (!m_saving->maybeSave())
        return false;
    m_document->newSet();
    // The banner spoke of the file that was open before.
    m_banner->hide();
    return true;
}

bool EditorWindow::save()
{
    return m_saving->save();
}

bool EditorWindow::saveAs(const QString &path)
{
    return m_saving->saveTo(path);
}

void EditorWindow::printHostSheet()
{
    const QString title =
        m_document->path().isEmpty() ? QStringLiteral("Untitled") : QFileInfo(m_document->path()).fileName();
    // choosePrinter() gets the printer to set up, and false from it ends the method before
    // anything is painted.
    QPrinter printer(QPrinter::HighResolution);
    if (!choosePrinter(printer, title, hostSheetPageLayout(QLocale::system()), QStringLiteral("Print host sheet"),
                       this))
        return;
    // Printed from the document's items as they are now, unsaved edits included. A page count of 0
    // or less is reported as a failure.
    const int pages = paintHostSheet(printer, m_document->items(), title, {}, m_document->mediaFolder());
    statusBar()->showMessage(pages > 0 ? QStringLiteral("The host sheet went to the printer: %1 pages").arg(pages)
                                       : QStringLiteral("The host sheet could not be printed"),
                             5000);
}

bool EditorWindow::importFrom(const QString &path)
{
    // Asked before the file is read, since a successful import replaces the set in the editor.
    if (!m_saving->maybeSave())
        return false;
    const SpreadsheetImport imported = m_document->importSpreadsheet(path);
    // A sheet is taken whole or not at all, so on failure there is nothing to clean up and an
    // earlier banner may stay.
    if (!imported.imported) {
        tell(this, QMessageBox::Warning, "cannotImport", QStringLiteral("Cannot import"),
             QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), imported.error));
        return false;
    }
    QStringList banner;
    // The names are joined into one sentence: for "width" and "header item 3" it reads "The
    // spreadsheet gives no width, header item 3; they are as in a new set."
    if (!imported.filledIn.isEmpty())
        banner << QStringLiteral("The spreadsheet gives no %1; they are as in a new set.")
                      .arg(imported.filledIn.join(QLatin1String(", ")));
    // Counts bytes, not cells, and fits the grammar to the number: "1 byte that is" but "3 bytes
    // that are".
    if (imported.brokenCharacters > 0)
        banner << QStringLiteral("The spreadsheet holds %1 that %2 no character of its encoding, shown as "
                                 "\u201c\ufffd\u201d; the checks say where. Put the right characters in, or save "
                                 "the sheet again as UTF-8 and import it anew.")
                      .arg(imported.brokenCharacters == 1
                               ? QStringLiteral("1 byte")
                               : QStringLiteral("%1 bytes").arg(imported.brokenCharacters),
                           imported.brokenCharacters == 1 ? QStringLiteral("is") : QStringLiteral("are"));
    // Replaces what an earlier file left in the banner, and hides it when there is nothing to say.
    m_banner->setText(banner.join(u'\n'));
    m_banner->setVisible(!banner.isEmpty());
    statusBar()->showMessage(QStringLiteral("Imported %1; save it as a question set for the game")
                                 .arg(QDir::toNativeSeparators(path)),
                             5000);
    return true;
}

bool EditorWindow::exportTo(const QString &path)
{
    const SaveResult saved = m_document->exportSpreadsheet(path);
    // The error goes to the user here, so callers need only the result.
    if (!saved.saved) {
        tell(this, QMessageBox::Warning, "cannotExport", QStringLiteral("Cannot export"),
             QStringLiteral("%1 cannot be written: %2").arg(QDir::toNativeSeparators(path), saved.error));
        return false;
    }
    statusBar()->showMessage(QStringLiteral("Exported %1").arg(QDir::toNativeSeparators(path)), 5000);
    return true;
}

bool EditorWindow::pasteCells(const QString &clipboardText)
{
    const TilePlace tile = m_board->selectedTile();
    if (tile.column < 1)
        return false;
    // A selected heading, row 0, pastes from the first tile down. With four rows the records asked
    // for are 4 - 1 + 1 = 4 from there, and 4 - 3 + 1 = 2 from row 3.
    const int row = qMax(1, tile.row);
    // Only the rows that fit below the tile are read into fields.
    const PastedCells pasted = pastedCells(clipboardText, RowCount - row + 1);
    if (!pasted.error.isEmpty()) {
        tell(this, QMessageBox::Warning, "cannotPaste", QStringLiteral("Cannot paste"), pasted.error);
        return false;
    }
    // Nothing to paste is no error: the method returns false without a message.
    if (pasted.records.isEmpty())
        return false;
    const int used = m_document->pasteRecords(tile.column, row, pasted.records);
    // Adds the records read but not used to the rows never read. Seven rows pasted on row 3 give 2
    // records and 5 more rows; with both records used, 5 are reported as left over.
    const qsizetype left = pasted.records.size() - used + pasted.moreRows;
    statusBar()->showMessage(left > 0 ? QStringLiteral("Pasted %1 rows; %2 more did not fit below the tile")
                                            .arg(QString::number(used), QString::number(left))
                                      : QStringLiteral("Pasted %1 rows").arg(used),
                             5000);
    return true;
}

void EditorWindow::chooseFileToImport()
{
    // Starts beside the open file, or in the working folder when the set has none yet.
    const QString folder = m_document->path().isEmpty() ? QDir::currentPath() : QFileInfo(m_document->path()).path();
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Import a spreadsheet"), folder,
                                                      QStringLiteral("Spreadsheets (*.csv *.tsv *.txt);;All files (*)"));
    // An empty path means the dialog was cancelled. The question about unsaved changes follows in
    // importFrom(), once a file is chosen.
    if (!path.isEmpty())
        importFrom(path);
}

void EditorWindow::chooseFileToExport()
{
    const QString base = m_document->path().isEmpty() ? QDir::current().filePath(QStringLiteral("questions"))
                                                      : m_document->path().section(u'.', 0, -2);
    const QString path =
        QFileDialog::getSaveFileName(this, QStringLiteral("Export as a spreadsheet"), base + QStringLiteral(".csv"),
                                     QStringLiteral("CSV (*.csv);;TSV, tab-separated (*.tsv)"));
    if (!path.isEmpty())
        exportTo(path);
}

// Makes Tab run in a ring while the tile page is in front: the board, the tile panel's fields, the
// note list, and the board again. Elsewhere Qt's own order holds.
bool EditorWindow::focusNextPrevChild(bool next)
{
    QList<QWidget *> chain = m_tilePanel->focusChain();
    if (!chain.isEmpty())
        chain.append(m_noteList);
    QWidget *focused = QApplication::focusWidget();
    // An editable combo box's focus is in its line edit.
    if (focused && focused->parentWidget() && qobject_cast<QComboBox *>(focused->parentWidget()))
        focused = focused->parentWidget();
    if (!chain.isEmpty() && m_tabs->currentWidget() == m_tilePanel) {
        QWidget *target = nullptr;
        // Gives -1 for a widget outside the ring, such as the tab bar. Unless it is the board, no
        // target is then found and Qt's order takes over.
        const qsizetype at = chain.indexOf(focused);
        // The board is not in the chain but closes the ring: from it Tab goes to the first field
        // and Shift+Tab to the note list, the chain's last entry.
        if (focused == m_board)
            target = next ? chain.front() : chain.back();
        else if (at >= 0 && next)
            target = at + 1 < chain.size() ? chain.at(at + 1) : m_board;
        else if (at >= 0)
            target = at > 0 ? chain.at(at - 1) : m_board;
        if (target) {
            // The reason is passed on so that a field behaves as when reached by an ordinary Tab;
            // a line edit, for example, selects its text.
            target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return QMainWindow::focusNextPrevChild(next);
}

void EditorWindow::chooseFileToOpen()
{
    // The question comes before the dialog: its answer may be to stay.
    if (!m_saving->maybeSave())
        return;
    const QString folder = m_document->path().isEmpty() ? QDir::currentPath() : QFileInfo(m_document->path()).path();
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Open a question set"), folder,
                                                      QStringLiteral("Question sets (*.txt);;All files (*)"));
    // Calls load() and not openFile(), which would ask about unsaved changes a second time.
    if (!path.isEmpty())
        load(path);
}

// Shows the selected tile's question in the preview window. Also called by refresh() with `play`
// false, so it must work on a preview that is already open.
void EditorWindow::previewSelectedTile(bool play)
{
    const TilePlace tile = m_board->selectedTile();
    // Row 0 is a heading and has no question to show.
    if (tile.row == 0)
        return;
    // Filled from the document on each call, so unsaved edits show too, and the question starts
    // with its answer hidden.
    m_previewState->QAData = m_document->items();
    m_previewState->AnswerShown = false;
    // Pictures and sounds are found beside the saved set, as the game finds them.
    m_previewState->setFolder = m_document->path().isEmpty() ? QString() : QFileInfo(m_document->path()).absolutePath();
    const BoardMetrics &metrics = m_board->metrics();
    // Read before show() below makes it true in any case.
    const bool wasShown = m_preview->isVisible();
    m_preview->layOut(metrics);
    // At the set's own size, so that line breaks and fitting show as the audience sees them.
    m_preview->setWindowState(Qt::WindowNoState);
    // Without a screen the area is the window's own size at the origin, so that centring in it
    // changes nothing.
    const QRect area = screen() ? screen()->availableGeometry() : QRect(QPoint(), questionWindowSize(metrics));
    m_preview->setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, questionWindowSize(metrics), area));
    m_previewRound->open(tile.column, tile.row);
    // Opening the tile may start its sound; a mere refresh turns it off again.
    if (!play && m_previewRound->sound().isPlaying())
        m_previewRound->toggleSound();
    m_preview->show();
    // Raised only when it first appears: a preview already open must not come in front of the
    // editor at each edit.
    if (!wasShown)
        m_preview->raise();
}

// Looks beside the editor before the PATH, so that an editor and a game installed together are
// used together. The result is empty when no game is found, which playNow() reports.
QString EditorWindow::gameProgram()
{
    const QString here = QCoreApplication::applicationDirPath();
#ifdef QUIZGRID_BUILD_EDITOR_DIR
    // In the build tree the game is built in a folder of its own.
    if (QFileInfo(here).canonicalFilePath() == QFileInfo(QStringLiteral(QUIZGRID_BUILD_EDITOR_DIR)).canonicalFilePath()
        && QFileInfo(QStringLiteral(QUIZGRID_BUILD_GAME)).isExecutable())
        return QStringLiteral(QUIZGRID_BUILD_GAME);
#endif
    const QString beside = QDir(here).filePath(QStringLiteral("quizgrid"));
    if (QFileInfo(beside).isExecutable())
        return QFileInfo(beside).absoluteFilePath();
    return QStandardPaths::findExecutable(QStringLiteral("quizgrid"));
}

bool EditorWindow::playNow()
{
    // The game reads the file and not the editor's memory, so a changed or never saved set is
    // saved first; if that fails or is cancelled, nothing starts.
    if ((m_document->isModified() || m_document->path().isEmpty()) && !save())
        return false;
    const QString game = gameProgram();
    // Absolute, so that it names the same file from the game's working folder.
    const QFileInfo file(m_document->path());
    // Options are given only when set. With a timer of 30 seconds and no teams the arguments are
    // --timer, 30, -- and the file's path.
    QStringList arguments;
    if (!m_teams.isEmpty())
        arguments << QStringLiteral("--teams") << teamListText(m_teams);
    if (m_timerSeconds > 0)
        arguments << QStringLiteral("--timer") << QString::number(m_timerSeconds);
    // The path after the options' end: a set named "-x.txt" is still a file.
    arguments << QStringLiteral("--") << file.absoluteFilePath();
    // The empty name is tested first, so no process is tried without a program. The game starts in
    // the set's folder and, being detached, goes on running when the editor closes.
    if (game.isEmpty() || !QProcess::startDetached(game, arguments, file.absolutePath())) {
        tell(this, QMessageBox::Warning, "cannotPlay", QStringLiteral("Cannot start the game"),
             game.isEmpty() ? QStringLiteral("The game, quizgrid, is neither beside the editor nor on the PATH.")
                            : QStringLiteral("The game, %1, cannot be started.").arg(QDir::toNativeSeparators(game)));
        return false;
    }
    statusBar()->showMessage(QStringLiteral("The game is starting on %1").arg(file.fileName()), 5000);
    return true;
}

void EditorWindow::closeEvent(QCloseEvent *event)
{
    if (!m_saving->maybeSave()) {
        // Ignoring the event keeps the window open, with the preview as it was.
        event->ignore();
        return;
    }
    // The preview is a window of its own and does not close with this one; left visible, it would
    // stay on the screen and by default keep the application running.
    m_previewRound->close();
    m_preview->hide();
    event->accept();
}
