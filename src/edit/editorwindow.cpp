#include "edit/editorwindow.h"

#include "board/tileopening.h"
#include "data/gamestate.h"
#include "edit/boardview.h"
#include "edit/questionsetdocument.h"
#include "edit/saveconversation.h"
#include "edit/setpanel.h"
#include "edit/tilepanel.h"
#include "look/metrics.h"
#include "question/qagrid.h"
#include "review/questioncheck.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHash>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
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

namespace {

// Room a window manager's title bar and borders take, at most, around the window.
constexpr int FrameAllowance = 40;

// A note's place and text, as the list shows it.
QString noteLine(const EditorNote &note)
{
    const QString place = placeName(note.slot);
    const QString prefix = note.kind == EditorNote::Kind::CannotSave ? QStringLiteral("cannot be saved: ")
                                                                     : QString();
    return place.isEmpty() ? prefix + note.message : place + QStringLiteral(": ") + prefix + note.message;
}

} // namespace

EditorWindow::EditorWindow(QWidget *parent)
    : QMainWindow(parent)
    , m_document(new QuestionSetDocument(this))
    , m_board(new BoardView(this))
    , m_previewState(std::make_unique<GameState>())
    , m_preview(std::make_unique<QAGrid>(*m_previewState))
    , m_saving(new SaveConversation(*m_document, this))
{
    setObjectName(QStringLiteral("EditorWindow"));
    m_board->setObjectName(QStringLiteral("board"));
    m_preview->setWindowTitle(QStringLiteral("QA Grid (preview)"));

    m_banner = new QLabel(this);
    m_banner->setObjectName(QStringLiteral("banner"));
    m_banner->setTextFormat(Qt::PlainText);
    m_banner->setWordWrap(true);
    m_banner->setMargin(6);
    m_banner->setAutoFillBackground(true);
    QPalette bannerPalette = m_banner->palette();
    bannerPalette.setColor(QPalette::Window, QColor(255, 236, 179));
    bannerPalette.setColor(QPalette::WindowText, Qt::black);
    m_banner->setPalette(bannerPalette);
    m_banner->hide();

    m_tabs = new QTabWidget(this);
    m_tilePanel = new TilePanel(*m_document, this);
    m_setPanel = new SetPanel(*m_document, this);
    m_tabs->addTab(m_tilePanel, QStringLiteral("Tile"));
    m_tabs->addTab(m_setPanel, QStringLiteral("Width and header"));

    m_noteList = new QListWidget(this);
    m_noteList->setObjectName(QStringLiteral("checks"));
    // A check is a sentence or two: wrapped to the list's width, so that it
    // is read whole without scrolling sideways, on a small screen too.
    m_noteList->setWordWrap(true);
    m_noteList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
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
    checksLayout->addWidget(new QLabel(QStringLiteral("Checks (click one to go to its field):"), checksBox));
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

    buildMenus();
    connectSignals();

    showSelectedTile();
    refresh();
    updateTitle();
    // A window larger than its screen would put the side panel and the
    // status bar out of reach: on a small screen the editor opens maximised.
    const QSize preferred(1200, 760);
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
    connect(m_tilePanel, &TilePanel::previewRequested, this, &EditorWindow::previewSelectedTile);
    connect(m_saving, &SaveConversation::saved, this, [this](const QString &path) {
        statusBar()->showMessage(QStringLiteral("Saved %1").arg(QDir::toNativeSeparators(path)), 5000);
    });
    connect(m_saving, &SaveConversation::unwritableKept, this, &EditorWindow::showNoteOn);

    connect(m_board, &BoardView::tileSelected, this, [this] {
        m_document->endTyping();
        m_tabs->setCurrentIndex(0);
        showSelectedTile();
    });
    connect(m_document, &QuestionSetDocument::itemChanged, this, &EditorWindow::itemChanged);
    connect(m_document, &QuestionSetDocument::reset, this, [this] {
        showSelectedTile();
        refresh();
    });
    connect(m_document, &QuestionSetDocument::modifiedChanged, this, &EditorWindow::updateTitle);
    connect(m_document, &QuestionSetDocument::pathChanged, this, &EditorWindow::updateTitle);
    connect(m_noteList, &QListWidget::itemActivated, this, [this] { showNote(m_noteList->currentRow()); });
    connect(m_noteList, &QListWidget::itemClicked, this, [this] { showNote(m_noteList->currentRow()); });
    connect(m_preview.get(), &QAGrid::backToBoardRequested, this, [this] { activateWindow(); });
}

void EditorWindow::buildMenus()
{
    QMenu *file = menuBar()->addMenu(QStringLiteral("&File"));
    QAction *newAction = file->addAction(QStringLiteral("&New"), this, [this] { newFile(); });
    newAction->setShortcut(QKeySequence::New);
    QAction *openAction = file->addAction(QStringLiteral("&Open\u2026"), this, &EditorWindow::chooseFileToOpen);
    openAction->setShortcut(QKeySequence::Open);
    QAction *saveAction = file->addAction(QStringLiteral("&Save"), this, [this] { save(); });
    saveAction->setShortcut(QKeySequence::Save);
    QAction *saveAsAction = file->addAction(QStringLiteral("Save &As\u2026"), m_saving,
                                            &SaveConversation::chooseFileToSaveAs);
    saveAsAction->setShortcut(QKeySequence::SaveAs);
    file->addSeparator();
    file->addAction(QStringLiteral("&Quit"), this, &QWidget::close)->setShortcut(QKeySequence::Quit);

    QMenu *edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    QAction *undo = m_document->undoStack()->createUndoAction(this, QStringLiteral("&Undo"));
    undo->setShortcut(QKeySequence::Undo);
    QAction *redo = m_document->undoStack()->createRedoAction(this, QStringLiteral("&Redo"));
    redo->setShortcut(QKeySequence::Redo);
    edit->addAction(undo);
    edit->addAction(redo);

    QMenu *play = menuBar()->addMenu(QStringLiteral("&Play"));
    QAction *previewAction = play->addAction(QStringLiteral("&Preview the tile"), this,
                                             &EditorWindow::previewSelectedTile);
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

void EditorWindow::showSelectedTile()
{
    m_tilePanel->showTile(m_board->selectedTile());
    refreshNotes();
}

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
    m_refreshQueued = false;
    m_board->setItems(m_document->items());
    m_setPanel->showWidth(m_board->metrics());
    refreshNotes();
    if (m_preview->isVisible())
        previewSelectedTile();
}

void EditorWindow::refreshNotes()
{
    m_notes = editorNotes(m_document->items());
    QHash<int, QStringList> bySlot;
    QSet<QPoint> flagged;
    m_noteList->clear();
    for (const EditorNote &note : std::as_const(m_notes)) {
        m_noteList->addItem(noteLine(note));
        if (note.slot < 0)
            continue;
        bySlot[note.slot] << (note.kind == EditorNote::Kind::CannotSave
                                  ? QStringLiteral("Cannot be saved: ") + note.message
                                  : note.message);
        if (isRecordSlot(note.slot)) {
            const TilePlace place = tileOfSlot(note.slot);
            flagged.insert({place.column, place.row});
            if (note.slot == headingCaptionSlot(place.column) || note.slot == headingColorSlot(place.column))
                flagged.insert({place.column, 0});
        }
    }
    m_board->setFlaggedTiles(flagged);
    m_tilePanel->showNotes(bySlot);
    m_setPanel->showNotes(bySlot);
}

void EditorWindow::showNote(int row)
{
    if (row < 0 || row >= m_notes.size())
        return;
    const int slot = m_notes.at(row).slot;
    if (slot < 0)
        return;
    if (!isRecordSlot(slot)) {
        m_tabs->setCurrentIndex(1);
        m_setPanel->focusSlot(slot);
        return;
    }
    const TilePlace place = tileOfSlot(slot);
    m_board->selectTile({place.column, place.row});
    m_tabs->setCurrentIndex(0);
    showSelectedTile();
    m_tilePanel->focusSlot(slot);
}

void EditorWindow::showNoteOn(int slot)
{
    for (int row = 0; row < m_notes.size(); ++row) {
        if (m_notes.at(row).slot == slot) {
            showNote(row);
            return;
        }
    }
}

void EditorWindow::updateTitle()
{
    const QString path = m_document->path();
    const QString name = path.isEmpty() ? QStringLiteral("Untitled") : QFileInfo(path).fileName();
    setWindowTitle(name + QStringLiteral("[*] \u2014 Quiz Grid Editor"));
    setWindowModified(m_document->isModified());
}

bool EditorWindow::openFile(const QString &path)
{
    if (!m_saving->maybeSave())
        return false;
    const QuestionSetDocument::OpenResult result = m_document->open(path);
    if (!result.opened) {
        tell(this, QMessageBox::Warning, "cannotOpen", QStringLiteral("Cannot open"),
             QStringLiteral("%1 cannot be opened: %2.").arg(QDir::toNativeSeparators(path), result.error));
        return false;
    }
    QStringList banner;
    if (result.count < QuestionSet::ItemCount) {
        const CheckReport report = checkQuestionSet(path);
        banner << QStringLiteral("The game would refuse this file: %1. The %2 items read are in the slots the game "
                                 "puts them in; the empty fields are what is missing.")
                      .arg(report.reason.isEmpty() ? QStringLiteral("too few items") : report.reason,
                           QString::number(result.count));
        for (const CheckWarning &warning : report.warnings)
            banner << QStringLiteral("Line %1: %2").arg(QString::number(warning.line), warning.message);
    }
    if (result.ignoredItems > 0) {
        banner << QStringLiteral("%1 items after the 186th, which the game never reads, are not kept.")
                      .arg(result.ignoredItems);
    }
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

void EditorWindow::chooseFileToOpen()
{
    const QString folder = m_document->path().isEmpty() ? QDir::currentPath() : QFileInfo(m_document->path()).path();
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Open a question set"), folder,
                                                      QStringLiteral("Question sets (*.txt);;All files (*)"));
    if (!path.isEmpty())
        openFile(path);
}

void EditorWindow::previewSelectedTile()
{
    const QPoint tile = m_board->selectedTile();
    if (tile.y() == 0)
        return;
    m_previewState->QAData = m_document->items();
    m_previewState->AnswerShown = false;
    const BoardMetrics &metrics = m_board->metrics();
    const bool wasShown = m_preview->isVisible();
    m_preview->layOut(metrics);
    // At the set's own size, so that line breaks and fitting show as the audience sees them.
    m_preview->setWindowState(Qt::WindowNoState);
    const QRect area = screen() ? screen()->availableGeometry() : QRect(QPoint(), questionWindowSize(metrics));
    m_preview->setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, questionWindowSize(metrics), area));
    m_preview->showQuestion(openRecord(*m_previewState, tile.x(), tile.y()));
    if (!wasShown)
        m_preview->raise();
}

QString EditorWindow::gameProgram()
{
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("quizgrid"));
    if (QFileInfo(beside).isExecutable())
        return beside;
    return QStandardPaths::findExecutable(QStringLiteral("quizgrid"));
}

bool EditorWindow::playNow()
{
    if ((m_document->isModified() || m_document->path().isEmpty()) && !save())
        return false;
    const QString game = gameProgram();
    QStringList arguments;
    if (!m_teams.isEmpty())
        arguments << QStringLiteral("--teams") << m_teams.join(u',');
    // The path after the options' end: a set named "-x.txt" is still a file.
    arguments << QStringLiteral("--") << m_document->path();
    if (game.isEmpty() || !QProcess::startDetached(game, arguments, QFileInfo(m_document->path()).path())) {
        tell(this, QMessageBox::Warning, "cannotPlay", QStringLiteral("Cannot start the game"),
                             QStringLiteral("The game, quizgrid, cannot be started; is it installed?"));
        return false;
    }
    statusBar()->showMessage(QStringLiteral("The game is starting on %1").arg(QFileInfo(m_document->path()).fileName()),
                             5000);
    return true;
}

void EditorWindow::closeEvent(QCloseEvent *event)
{
    if (!m_saving->maybeSave()) {
        event->ignore();
        return;
    }
    m_preview->hide();
    event->accept();
}
