#include "edit/editorwindow.h"

#include "board/tileopening.h"
#include "data/gamestate.h"
#include "edit/boardview.h"
#include "edit/questionsetdocument.h"
#include "look/colornames.h"
#include "look/metrics.h"
#include "question/qagrid.h"
#include "review/questioncheck.h"
#include "review/reportformat.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QKeyEvent>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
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

const QStringList CommonWidths{QStringLiteral("auto"), QStringLiteral("800"),  QStringLiteral("1024"),
                               QStringLiteral("1152"), QStringLiteral("1280"), QStringLiteral("1440"),
                               QStringLiteral("1920")};

// Room a window manager's title bar and borders take, at most, around the window.
constexpr int FrameAllowance = 40;

QString sizeText(QSize size)
{
    return QStringLiteral("%1 \u00d7 %2").arg(size.width()).arg(size.height());
}

// A note's place and text, as the list shows it.
QString noteLine(const EditorNote &note)
{
    const QString place = placeName(note.slot);
    const QString prefix = note.kind == EditorNote::Kind::CannotSave ? QStringLiteral("cannot be saved: ")
                                                                     : QString();
    return place.isEmpty() ? prefix + note.message : place + QStringLiteral(": ") + prefix + note.message;
}

QLabel *makeNoteLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QPalette notePalette = label->palette();
    notePalette.setColor(QPalette::WindowText, QColor(170, 60, 0));
    label->setPalette(notePalette);
    label->hide();
    return label;
}

// File names are shown as typed, never read as markup.
void tell(QWidget *parent, QMessageBox::Icon icon, const char *name, const QString &title, const QString &text)
{
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    box.setObjectName(QLatin1String(name));
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

QLabel *makeHint(QWidget *parent)
{
    auto *hint = new QLabel(parent);
    hint->setTextFormat(Qt::PlainText);
    hint->setWordWrap(true);
    QFont small = hint->font();
    small.setItalic(true);
    hint->setFont(small);
    return hint;
}

} // namespace

struct EditorWindow::Field
{
    QPlainTextEdit *edit = nullptr;
    QLabel *caption = nullptr;
    QLabel *notes = nullptr;
    std::optional<RecordField> recordField; // for the tile's fields; header items have a fixed slot
    int slot = -1;
};

EditorWindow::EditorWindow(QWidget *parent)
    : QMainWindow(parent)
    , m_document(new QuestionSetDocument(this))
    , m_board(new BoardView(this))
    , m_previewState(std::make_unique<GameState>())
    , m_preview(std::make_unique<QAGrid>(*m_previewState))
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
    m_tabs->addTab(buildTilePanel(), QStringLiteral("Tile"));
    m_tabs->addTab(buildSetPanel(), QStringLiteral("Width and header"));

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
    for (const auto &field : m_fields) {
        Field *raw = field.get();
        connect(field->edit, &QPlainTextEdit::textChanged, this, [this, raw] { fieldEdited(*raw); });
        field->edit->installEventFilter(this);
    }
    connect(m_color, &QComboBox::currentTextChanged, this, &EditorWindow::colorEdited);
    connect(m_width, &QComboBox::currentTextChanged, this, &EditorWindow::widthEdited);
    for (QComboBox *combo : {m_color, m_width})
        combo->lineEdit()->installEventFilter(this);
    connect(m_previewButton, &QPushButton::clicked, this, &EditorWindow::previewSelectedTile);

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
    QAction *saveAsAction = file->addAction(QStringLiteral("Save &As\u2026"), this, &EditorWindow::chooseFileToSaveAs);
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

EditorWindow::Field *EditorWindow::addField(QWidget *panel, const QString &name, const QString &label, int lines)
{
    auto field = std::make_unique<Field>();
    field->edit = new QPlainTextEdit(panel);
    field->edit->setObjectName(name);
    field->edit->setTabChangesFocus(true);
    field->edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    const int lineHeight = field->edit->fontMetrics().lineSpacing();
    field->edit->setFixedHeight(lineHeight * lines + 12);
    field->caption = new QLabel(label, panel);
    field->caption->setBuddy(field->edit);
    field->notes = makeNoteLabel(panel);
    Field *raw = field.get();
    field->edit->setUndoRedoEnabled(false);
    m_fields.push_back(std::move(field));
    return raw;
}

QWidget *EditorWindow::buildTilePanel()
{
    auto *panel = new QWidget(this);
    auto *layout = new QVBoxLayout(panel);
    m_tileTitle = new QLabel(panel);
    QFont titleFont = m_tileTitle->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.2);
    m_tileTitle->setFont(titleFont);
    layout->addWidget(m_tileTitle);
    m_headingNote = makeHint(panel);
    m_headingNote->setObjectName(QStringLiteral("headingNote"));
    layout->addWidget(m_headingNote);

    auto *form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    auto addRow = [&](Field *field, QLabel *hint = nullptr) {
        auto *box = new QWidget(panel);
        auto *boxLayout = new QVBoxLayout(box);
        boxLayout->setContentsMargins(0, 0, 0, 0);
        boxLayout->setSpacing(2);
        boxLayout->addWidget(field->edit);
        if (hint)
            boxLayout->addWidget(hint);
        boxLayout->addWidget(field->notes);
        form->addRow(field->caption, box);
    };

    m_category = addField(panel, QStringLiteral("category"), QStringLiteral("&Category"), 2);
    m_category->recordField = RecordField::Category;
    m_categoryHint = makeHint(panel);
    addRow(m_category, m_categoryHint);

    m_color = new QComboBox(panel);
    m_color->setObjectName(QStringLiteral("colour"));
    m_color->setEditable(true);
    m_color->setInsertPolicy(QComboBox::NoInsert);
    for (const QLatin1StringView name : colorNames())
        m_color->addItem(QString(name));
    m_colorHint = makeHint(panel);
    m_colorNotes = makeNoteLabel(panel);
    m_colorNotes->setObjectName(QStringLiteral("colourNotes"));
    auto *colorBox = new QWidget(panel);
    auto *colorLayout = new QVBoxLayout(colorBox);
    colorLayout->setContentsMargins(0, 0, 0, 0);
    colorLayout->setSpacing(2);
    colorLayout->addWidget(m_color);
    colorLayout->addWidget(m_colorHint);
    colorLayout->addWidget(m_colorNotes);
    auto *colorCaption = new QLabel(QStringLiteral("C&olour"), panel);
    colorCaption->setBuddy(m_color);
    form->addRow(colorCaption, colorBox);

    struct TextRow
    {
        const char *name;
        const char *label;
        int lines;
        RecordField field;
    };
    for (const TextRow &row : {TextRow{"label", "&Label", 2, RecordField::Label},
                               TextRow{"question", "&Question", 6, RecordField::Question},
                               TextRow{"answer", "&Answer", 3, RecordField::Answer},
                               TextRow{"spare", "&Spare", 1, RecordField::Spare}}) {
        Field *field = addField(panel, QLatin1String(row.name), QLatin1String(row.label), row.lines);
        field->recordField = row.field;
        addRow(field);
    }
    layout->addLayout(form);

    auto *hint = makeHint(panel);
    hint->setText(QStringLiteral("A line break in a text is saved as <BR>. The spare item is never shown."));
    layout->addWidget(hint);
    m_previewButton = new QPushButton(QStringLiteral("Preview this question as the audience sees it"), panel);
    m_previewButton->setObjectName(QStringLiteral("preview"));
    layout->addWidget(m_previewButton);
    layout->addStretch(1);
    return panel;
}

QWidget *EditorWindow::buildSetPanel()
{
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    auto *panel = new QWidget(scroll);
    auto *form = new QFormLayout(panel);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);

    m_width = new QComboBox(panel);
    m_width->setObjectName(QStringLiteral("width"));
    m_width->setEditable(true);
    m_width->setInsertPolicy(QComboBox::NoInsert);
    m_width->addItems(CommonWidths);

    m_widthInfo = new QLabel(panel);
    m_widthInfo->setObjectName(QStringLiteral("widthInfo"));
    m_widthInfo->setTextFormat(Qt::PlainText);
    m_widthInfo->setWordWrap(true);
    m_widthNotes = makeNoteLabel(panel);
    auto *widthBox = new QWidget(panel);
    auto *widthLayout = new QVBoxLayout(widthBox);
    widthLayout->setContentsMargins(0, 0, 0, 0);
    widthLayout->addWidget(m_width);
    widthLayout->addWidget(m_widthInfo);
    widthLayout->addWidget(m_widthNotes);
    auto *widthCaption = new QLabel(QStringLiteral("&Width"), panel);
    widthCaption->setBuddy(m_width);
    form->addRow(widthCaption, widthBox);

    auto *hint = makeHint(panel);
    hint->setText(QStringLiteral("The 17 header items are never shown; the game only counts them. Use them for a "
                                 "title, the author, notes."));
    form->addRow(hint);
    for (int item = 1; item <= HeaderItemCount; ++item) {
        Field *field = addField(panel, QStringLiteral("header%1").arg(item), QStringLiteral("Header %1").arg(item), 1);
        field->slot = item;
        auto *box = new QWidget(panel);
        auto *boxLayout = new QVBoxLayout(box);
        boxLayout->setContentsMargins(0, 0, 0, 0);
        boxLayout->addWidget(field->edit);
        boxLayout->addWidget(field->notes);
        form->addRow(field->caption, box);
    }
    scroll->setWidget(panel);
    return scroll;
}

void EditorWindow::showSelectedTile()
{
    const QPoint tile = m_board->selectedTile();
    const int column = tile.x();
    const bool heading = tile.y() == 0;
    const int row = heading ? RowCount : tile.y();
    const QString category = fieldFromItem(m_document->item(headingCaptionSlot(column)));
    m_tileTitle->setText(heading ? QStringLiteral("Column %1, heading tile").arg(column)
                                 : QStringLiteral("Column %1, row %2").arg(column).arg(row));
    m_headingNote->setVisible(heading);
    m_headingNote->setText(QStringLiteral("A heading tile has no record of its own: it shows the category of row 4 "
                                          "in the colour of row 1. Below are those two; every row keeps its own "
                                          "category, shown in the question window's heading."));
    for (const auto &field : m_fields) {
        if (!field->recordField)
            continue;
        const bool shown = !heading || field->recordField == RecordField::Category;
        field->edit->setVisible(shown);
        field->caption->setVisible(shown);
        // A heading's category is row 4's; a question tile's its own.
        bindField(*field, fieldSlot(recordSlot(column, row), *field->recordField));
        if (!shown)
            field->notes->hide();
    }
    m_categoryHint->setText(heading ? QStringLiteral("Row 4's category.")
                            : row == RowCount ? QStringLiteral("Also the caption of the column's heading tile.")
                                              : QStringLiteral("Shown in the question window's heading; the heading "
                                                               "tile shows row 4's (\u201c%1\u201d).")
                                                    .arg(category));
    m_categoryHint->setVisible(true);
    m_colorSlot = colorSlot(column, heading ? 1 : row);
    m_colorHint->setText(heading ? QStringLiteral("Row 1's colour.")
                         : row == 1 ? QStringLiteral("Also the colour of the column's heading tile.")
                                    : QString());
    m_colorHint->setVisible(!m_colorHint->text().isEmpty());
    m_updating = true;
    m_color->setCurrentText(m_document->item(m_colorSlot));
    m_updating = false;
    m_previewButton->setEnabled(!heading);
    refreshNotes();
}

void EditorWindow::bindField(Field &field, int slot)
{
    field.slot = slot;
    const QString text = fieldFromItem(m_document->item(slot));
    if (itemFromField(field.edit->toPlainText()) == m_document->item(slot))
        return;
    m_updating = true;
    field.edit->setPlainText(text);
    m_updating = false;
}

void EditorWindow::fieldEdited(Field &field)
{
    if (m_updating || field.slot < 0)
        return;
    m_document->setItem(field.slot, itemFromField(field.edit->toPlainText()));
}

void EditorWindow::colorEdited(const QString &text)
{
    if (m_updating || m_colorSlot < 0)
        return;
    m_document->setItem(m_colorSlot, text);
}

void EditorWindow::widthEdited(const QString &text)
{
    if (m_updating)
        return;
    m_document->setItem(0, itemFromField(text));
}

void EditorWindow::itemChanged(int slot)
{
    // Undo and redo change items under the fields: show them.
    for (const auto &field : m_fields) {
        if (field->slot == slot)
            bindField(*field, slot);
    }
    m_updating = true;
    if (slot == m_colorSlot && m_color->currentText() != m_document->item(slot))
        m_color->setCurrentText(m_document->item(slot));
    if (slot == 0 && itemFromField(m_width->currentText()) != m_document->item(0))
        m_width->setCurrentText(fieldFromItem(m_document->item(0)));
    m_updating = false;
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
    m_updating = true;
    if (itemFromField(m_width->currentText()) != m_document->item(0))
        m_width->setCurrentText(fieldFromItem(m_document->item(0)));
    m_updating = false;

    const BoardMetrics &metrics = m_board->metrics();
    QStringList info;
    const QString widthItem = m_document->item(0);
    const bool usable = parseDisplayWidth(widthItem) && boardMetrics(*parseDisplayWidth(widthItem));
    const QString sizes = QStringLiteral("%1 px, screen needed %2 px.")
                              .arg(sizeText(boardPixelSize(metrics)), sizeText(screenSizeNeeded(metrics)));
    if (usable)
        info << QStringLiteral("Width %1: board %2").arg(metrics.W).arg(sizes);
    else
        info << QStringLiteral("%1: the board fits the screen it is shown on (here %2). Board %3")
                    .arg(isAutoWidth(widthItem) ? QStringLiteral("auto") : QStringLiteral("Not a usable width"))
                    .arg(metrics.W)
                    .arg(sizes);
    QStringList fits;
    for (const QSize screen : ReferenceScreens)
        fits << QStringLiteral("%1 on %2").arg(largestFittingWidth(screen)).arg(sizeText(screen));
    info << QStringLiteral("Largest width that fits: %1.").arg(fits.join(QLatin1String(", ")));
    m_widthInfo->setText(info.join(u' '));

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

    auto showNotes = [&](QLabel *label, int slot) {
        const QStringList texts = bySlot.value(slot);
        label->setText(texts.join(u'\n'));
        label->setVisible(!texts.isEmpty() && slot >= 0);
    };
    for (const auto &field : m_fields) {
        if (field->edit->isVisibleTo(this) || !field->recordField)
            showNotes(field->notes, field->slot);
    }
    showNotes(m_colorNotes, m_colorSlot);
    showNotes(m_widthNotes, 0);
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
        if (slot == 0) {
            m_width->setFocus();
            return;
        }
        for (const auto &field : m_fields) {
            if (!field->recordField && field->slot == slot)
                field->edit->setFocus();
        }
        return;
    }
    const TilePlace place = tileOfSlot(slot);
    m_board->selectTile({place.column, place.row});
    m_tabs->setCurrentIndex(0);
    showSelectedTile();
    if (slot == m_colorSlot) {
        m_color->setFocus();
        return;
    }
    for (const auto &field : m_fields) {
        if (field->recordField && field->slot == slot)
            field->edit->setFocus();
    }
}

void EditorWindow::updateTitle()
{
    const QString path = m_document->path();
    const QString name = path.isEmpty() ? QStringLiteral("Untitled") : QFileInfo(path).fileName();
    setWindowTitle(name + QStringLiteral("[*] \u2014 Quiz Grid Editor"));
    setWindowModified(m_document->isModified());
}

bool EditorWindow::maybeSave()
{
    if (!m_document->isModified())
        return true;
    const QString path = m_document->path();
    const QString name = path.isEmpty() ? QStringLiteral("the new question set") : QFileInfo(path).fileName();
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Unsaved changes"),
                    QStringLiteral("Save the changes to %1?").arg(name),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
    box.setObjectName(QStringLiteral("unsavedChanges"));
    box.setTextFormat(Qt::PlainText);
    box.setInformativeText(QStringLiteral("Your changes are lost if you do not save them."));
    box.setDefaultButton(QMessageBox::Save);
    switch (box.exec()) {
    case QMessageBox::Save:
        return save();
    case QMessageBox::Discard:
        return true;
    default:
        return false;
    }
}

bool EditorWindow::openFile(const QString &path)
{
    if (!maybeSave())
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
                      .arg(report.reason.isEmpty() ? QStringLiteral("too few items") : report.reason)
                      .arg(result.count);
        for (const CheckWarning &warning : report.warnings)
            banner << QStringLiteral("Line %1: %2").arg(warning.line).arg(warning.message);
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
    if (!maybeSave())
        return false;
    m_document->newSet();
    m_banner->hide();
    return true;
}

bool EditorWindow::save()
{
    if (m_document->path().isEmpty()) {
        chooseFileToSaveAs();
        return !m_document->isModified() && !m_document->path().isEmpty();
    }
    return saveTo(m_document->path());
}

bool EditorWindow::saveAs(const QString &path)
{
    return saveTo(path);
}

bool EditorWindow::saveTo(const QString &path)
{
    bool overwrite = false;
    for (;;) {
        const QuestionSetDocument::SaveOutcome outcome = m_document->save(path, overwrite);
        switch (outcome.status) {
        case QuestionSetDocument::SaveStatus::Saved:
            if (!outcome.formatKept) {
                tell(this, QMessageBox::Information, "savedAsUtf8", QStringLiteral("Saved as UTF-8"),
                                         QStringLiteral("%1 is saved as UTF-8: a text does not fit the encoding the "
                                                        "file came in. The game reads it all the same.")
                                             .arg(QFileInfo(path).fileName()));
            }
            statusBar()->showMessage(QStringLiteral("Saved %1").arg(QDir::toNativeSeparators(path)), 5000);
            return true;
        case QuestionSetDocument::SaveStatus::ChangedOnDisk: {
            QMessageBox box(QMessageBox::Warning, QStringLiteral("Changed on disk"),
                            QStringLiteral("%1 has been changed or removed by another program since it was "
                                           "opened here.")
                                .arg(QFileInfo(path).fileName()),
                            QMessageBox::NoButton, this);
            box.setObjectName(QStringLiteral("changedOnDisk"));
            box.setTextFormat(Qt::PlainText);
            box.setInformativeText(QStringLiteral("Overwrite it with the set shown here? Its other changes are then "
                                                  "lost."));
            QPushButton *overwriteButton = box.addButton(QStringLiteral("Overwrite"), QMessageBox::DestructiveRole);
            box.addButton(QMessageBox::Cancel);
            box.setDefaultButton(QMessageBox::Cancel);
            box.exec();
            if (box.clickedButton() != overwriteButton)
                return false;
            overwrite = true;
            continue;
        }
        case QuestionSetDocument::SaveStatus::Unwritable: {
            QStringList lines;
            bool allReplaceable = true;
            for (const UnwritableItem &item : outcome.unwritable) {
                lines << QStringLiteral("\u2022 %1: %2").arg(placeName(item.slot), unwritableMessage(item));
                allReplaceable = allReplaceable && item.replacement.has_value();
            }
            QMessageBox box(QMessageBox::Warning, QStringLiteral("Cannot save these texts"),
                            QStringLiteral("These texts cannot be saved as they stand; nothing was written."),
                            QMessageBox::NoButton, this);
            box.setObjectName(QStringLiteral("unwritable"));
            box.setTextFormat(Qt::PlainText);
            box.setDetailedText(lines.join(u'\n'));
            const QString more = lines.size() > 6 ? QStringLiteral("\n\u2026") : QString();
            box.setInformativeText(lines.mid(0, 6).join(u'\n') + more);
            QPushButton *replace = nullptr;
            if (allReplaceable)
                replace = box.addButton(QStringLiteral("Replace and Save"), QMessageBox::AcceptRole);
            box.addButton(QMessageBox::Cancel);
            box.exec();
            if (!replace || box.clickedButton() != replace) {
                const int first = outcome.unwritable.front().slot;
                for (int row = 0; row < m_notes.size(); ++row) {
                    if (m_notes.at(row).slot == first) {
                        showNote(row);
                        break;
                    }
                }
                return false;
            }
            m_document->applyReplacements(outcome.unwritable);
            continue;
        }
        case QuestionSetDocument::SaveStatus::Failed:
            tell(this, QMessageBox::Critical, "notSaved", QStringLiteral("Not saved"),
                                  QStringLiteral("%1.\n\nThe file on disk is as it was, and your changes are still "
                                                 "here: save them somewhere else with Save As.")
                                      .arg(outcome.error));
            return false;
        }
    }
}

void EditorWindow::chooseFileToOpen()
{
    const QString folder = m_document->path().isEmpty() ? QDir::currentPath() : QFileInfo(m_document->path()).path();
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Open a question set"), folder,
                                                      QStringLiteral("Question sets (*.txt);;All files (*)"));
    if (!path.isEmpty())
        openFile(path);
}

void EditorWindow::chooseFileToSaveAs()
{
    const QString start = m_document->path().isEmpty() ? QDir::current().filePath(QStringLiteral("question-set.txt"))
                                                       : m_document->path();
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Save the question set as"), start,
                                                      QStringLiteral("Question sets (*.txt);;All files (*)"));
    if (!path.isEmpty())
        saveTo(path);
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
    if (game.isEmpty() || !QProcess::startDetached(game, {m_document->path()}, QFileInfo(m_document->path()).path())) {
        tell(this, QMessageBox::Warning, "cannotPlay", QStringLiteral("Cannot start the game"),
                             QStringLiteral("The game, quizgrid, cannot be started; is it installed?"));
        return false;
    }
    statusBar()->showMessage(QStringLiteral("The game is starting on %1").arg(QFileInfo(m_document->path()).fileName()),
                             5000);
    return true;
}

bool EditorWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Undo and redo are the set's, whichever field has the focus: the
    // fields' own undo would only add another edit.
    if (event->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo))
            return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void EditorWindow::closeEvent(QCloseEvent *event)
{
    if (!maybeSave()) {
        event->ignore();
        return;
    }
    m_preview->hide();
    event->accept();
}
