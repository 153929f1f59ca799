/*
 * Edits one tile of the board: its record's texts, its colour, and the pictures and sounds its
 * texts name. showTile binds the fields to slots of the document; from then on typing goes to the
 * document through fieldEdited and colorEdited, and itemChanged brings changes back, with
 * m_updating keeping the two directions apart. The event filter follows the focus, which decides
 * the item the shift buttons act on and the text a media tag goes into. Those buttons keep their
 * clicks from taking the focus, so the choice survives the click. A heading tile has no record, so
 * it borrows row 4's category and row 1's colour and allows neither shifting nor media.
 */
#include "edit/tilepanel.h"

#include "edit/fieldbox.h"
#include "edit/fieldtext.h"
#include "edit/questionsetdocument.h"
#include "edit/saveconversation.h"
#include "look/colornames.h"
#include "look/colorvalue.h"
#include "look/mediaprobe.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPixmap>
#include <QFormLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QTextCursor>
#include <QVBoxLayout>

namespace {

// A tile's pictures under its fields: small enough for several side by side.
constexpr int ShownPictureHeight = 80;

// The same bytes: a file copied in before is used again rather than copied twice.
bool sameContent(const QString &a, const QString &b)
{
    // The sizes are compared first, which settles most differing files without reading them. A
    // file that cannot be opened counts as different, so pathInSet then goes on to another name
    // instead of reusing it.
    QFile first(a);
    QFile second(b);
    if (first.size() != second.size() || !first.open(QIODevice::ReadOnly) || !second.open(QIODevice::ReadOnly))
        return false;
    // Read in pieces of 65536 bytes, so that a large sound is not held in memory whole. Two empty
    // files skip the loop and count as the same.
    while (!first.atEnd()) {
        if (first.read(1 << 16) != second.read(1 << 16))
            return false;
    }
    return true;
}

} // namespace

TilePanel::TilePanel(QuestionSetDocument &document, QWidget *parent)
    : QWidget(parent)
    , m_document(document)
{
    // The fields and their notes scroll: however many notes a tile has, each
    // keeps its full height rather than being squeezed over the next.
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("tileScroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A click on a button that acts on a field, or beside the fields, leaves
    // the focus in the field rather than giving it to the scrolled area.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    auto *content = new QWidget(m_scroll);
    auto *layout = new QVBoxLayout(content);
    // Widgets made with this panel as parent move into `content` when its layout takes them, and
    // so scroll with the rest.
    m_tileTitle = new QLabel(this);
    QFont titleFont = m_tileTitle->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.2);
    m_tileTitle->setFont(titleFont);
    layout->addWidget(m_tileTitle);
    m_headingNote = hintLabel(this);
    m_headingNote->setObjectName(QStringLiteral("headingNote"));
    layout->addWidget(m_headingNote);

    // The form belongs to no widget while its rows are added; addLayout below hands its widgets
    // over to `content`.
    auto *form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    // Reserved first, so that the references the rows keep stay valid.
    m_fields.reserve(5);

    Field &category = addField(QStringLiteral("category"), QStringLiteral("&Category"), 2, RecordField::Category);
    m_categoryHint = category.box->addHint();
    form->addRow(category.box->caption(), category.box);

    // The colour is a box of its own outside m_fields, so code that walks the fields has to treat
    // it separately. Its row stands between category and label, an order focusChain repeats.
    m_color = FieldBox::comboField(QStringLiteral("colour"), this);
    // Swatches in the colours the game draws; the two names with a second role say it.
    for (const QLatin1StringView name : colorNames()) {
        QPixmap swatch(16, 16);
        swatch.fill(colorFromValue(Color2Num(QString(name))));
        m_color->addItem(QIcon(swatch), QString(name));
        if (name == UsedColorName)
            m_color->setItemData(m_color->count() - 1, QStringLiteral("Gray: the tile starts as already used"),
                                 Qt::ToolTipRole);
        else if (name == QLatin1String("White"))
            m_color->setItemData(m_color->count() - 1, QStringLiteral("White: looks like a tile the picker lit"),
                                 Qt::ToolTipRole);
    }
    m_colorBox = new FieldBox(m_color, QStringLiteral("C&olour"), this);
    m_colorHint = m_colorBox->addHint();
    m_colorBox->notes()->setObjectName(QStringLiteral("colourNotes"));
    form->addRow(m_colorBox->caption(), m_colorBox);

    struct TextRow
    {
        const char *name;
        const char *caption;
        int lines;
        RecordField field;
    };
    // Four rows here and the category above make five calls of addField, the number reserved. A
    // further row needs a larger reserve, or the references would dangle.
    for (const TextRow &row : {TextRow{"label", "&Label", 2, RecordField::Label},
                               TextRow{"question", "&Question", 6, RecordField::Question},
                               TextRow{"answer", "&Answer", 3, RecordField::Answer},
                               TextRow{"spare", "&Spare", 1, RecordField::Spare}}) {
        Field &field = addField(QLatin1String(row.name), QLatin1String(row.caption), row.lines, row.field);
        form->addRow(field.box->caption(), field.box);
    }
    layout->addLayout(form);

    auto *mediaBar = new QHBoxLayout;
    m_insertPicture = new QPushButton(QStringLiteral("Insert &Picture\u2026"), this);
    m_insertPicture->setObjectName(QStringLiteral("insertPicture"));
    m_insertSound = new QPushButton(QStringLiteral("Insert So&und\u2026"), this);
    m_insertSound->setObjectName(QStringLiteral("insertSound"));
    for (QPushButton *button : {m_insertPicture, m_insertSound}) {
        // The tag goes where the cursor was: a click leaves the focus in the
        // field, and Tab reaches the button without moving the cursor.
        button->setFocusPolicy(Qt::TabFocus);
        mediaBar->addWidget(button);
    }
    mediaBar->addStretch(1);
    layout->addLayout(mediaBar);
    m_media = new QWidget(this);
    m_media->setObjectName(QStringLiteral("tileMedia"));
    auto *mediaLayout = new QHBoxLayout(m_media);
    mediaLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_media);

    auto *hint = hintLabel(this);
    hint->setText(QStringLiteral("A line break in a text is saved as <BR>. The spare item is never shown. A question "
                                 "or an answer shows <IMG path> as a picture and plays <SOUND path>, a file in the "
                                 "set's folder."));
    layout->addWidget(hint);
    // Hidden until offerShiftMending shows it, so that the two buttons appear only when a shift is
    // offered.
    m_shiftBar = new QWidget(this);
    m_shiftBar->setObjectName(QStringLiteral("shiftBar"));
    auto *shiftLayout = new QHBoxLayout(m_shiftBar);
    shiftLayout->setContentsMargins(0, 0, 0, 0);
    shiftLayout->addWidget(new QLabel(QStringLiteral("Items look shifted:"), m_shiftBar));
    m_insertButton = new QPushButton(QStringLiteral("Insert an empty item here"), m_shiftBar);
    m_insertButton->setObjectName(QStringLiteral("insertEmptyItem"));
    m_removeButton = new QPushButton(QStringLiteral("Remove this item"), m_shiftBar);
    m_removeButton->setObjectName(QStringLiteral("removeItem"));
    for (QPushButton *button : {m_insertButton, m_removeButton}) {
        // They act on the field last in focus: a click leaves the focus
        // there, and reached by Tab they still act on it.
        button->setFocusPolicy(Qt::TabFocus);
        // The filter lets the board preview what the button would do while the pointer or the
        // focus is on it.
        button->installEventFilter(this);
        shiftLayout->addWidget(button);
    }
    shiftLayout->addStretch(1);
    m_shiftBar->hide();
    layout->addWidget(m_shiftBar);

    m_previewButton = new QPushButton(QStringLiteral("Preview this question as the audience sees it"), this);
    m_previewButton->setObjectName(QStringLiteral("preview"));
    layout->addWidget(m_previewButton);
    layout->addStretch(1);
    m_scroll->setWidget(content);
    outer->addWidget(m_scroll);

    // The fields are complete by now, so pointers to them stay good for the handlers. The
    // connections come after the colour list is filled, because adding its first entry changes the
    // current text.
    for (Field &field : m_fields) {
        Field *raw = &field;
        connect(field.edit, &QPlainTextEdit::textChanged, this, [this, raw] { fieldEdited(*raw); });
        field.box->setEditEnded([this] { m_document.endTyping(); });
        field.edit->installEventFilter(this);
    }
    m_colorBox->setEditEnded([this] { m_document.endTyping(); });
    m_color->lineEdit()->installEventFilter(this);
    connect(m_color, &QComboBox::currentTextChanged, this, &TilePanel::colorEdited);
    connect(m_insertButton, &QPushButton::clicked, this, [this] { shiftAt(QuestionSetDocument::Shift::InsertEmpty); });
    connect(m_removeButton, &QPushButton::clicked, this, [this] { shiftAt(QuestionSetDocument::Shift::Remove); });
    connect(m_previewButton, &QPushButton::clicked, this, &TilePanel::previewRequested);
    connect(m_insertPicture, &QPushButton::clicked, this, [this] { chooseMedia(MediaTag::Kind::Picture); });
    connect(m_insertSound, &QPushButton::clicked, this, [this] { chooseMedia(MediaTag::Kind::Sound); });
}

QSize TilePanel::minimumSizeHint() const
{
    // As wide as the fields need, beside a scroll bar; as high as a few of them.
    const QSize content = m_scroll->widget()->minimumSizeHint();
    // The horizontal scroll bar is off, so a narrower panel would cut the fields; the height may
    // shrink because the rest scrolls. Content of 320 by 700 with a bar of 16 gives 336 by 200.
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_scroll);
    return {content.width() + bar, qMin(content.height(), 200)};
}

// Makes a field with its box but ties it to no item: slot -1 makes fieldEdited ignore it until
// showTile binds it. The reference returned holds as long as m_fields does not outgrow its
// reserve.
TilePanel::Field &TilePanel::addField(const QString &name, const QString &caption, int lines, RecordField recordField)
{
    QPlainTextEdit *edit = FieldBox::textField(name, lines, this);
    m_fields.push_back({new FieldBox(edit, caption, this), edit, recordField, -1, {}});
    return m_fields.back();
}

void TilePanel::showTile(TilePlace tile)
{
    const int column = tile.column;
    const bool heading = tile.row == 0;
    // Row 0 stands for the heading. Its texts come from the last row, whose category is the
    // caption, so for column 2 the category field is bound to row 4 of column 2.
    const int row = heading ? RowCount : tile.row;
    m_tile = tile;
    // Until a field takes the focus, the category counts as the current item. On a heading, -1
    // turns shiftAt and the shift preview into no-ops.
    m_currentSlot = heading ? -1 : categorySlot(column, row);
    m_tileTitle->setText(heading ? QStringLiteral("Column %1, heading tile").arg(column)
                                 : QStringLiteral("Column %1, row %2").arg(QString::number(column),
                                                                           QString::number(row)));
    m_headingNote->setVisible(heading);
    m_headingNote->setText(QStringLiteral("A heading tile has no record of its own: it shows the category of row 4 "
                                          "in the colour of row 1. Below are those two; every row keeps its own "
                                          "category, shown in the question window's heading."));
    // Hidden fields are bound too, on a heading to row 4's items, so all of them hold valid slots.
    // Their notes are hidden separately, as they do not go with the edit.
    for (Field &field : m_fields) {
        const bool shown = !heading || field.recordField == RecordField::Category;
        field.edit->setVisible(shown);
        field.box->caption()->setVisible(shown);
        // A heading's category is row 4's; a question tile's its own.
        bindField(field, fieldSlot(recordSlot(column, row), field.recordField));
        if (!shown)
            field.box->notes()->hide();
    }
    updateCategoryHint();
    // The heading takes its colour from row 1 though its category comes from row 4, so the two
    // slots lie in different records.
    m_colorSlot = colorSlot(column, heading ? 1 : row);
    m_colorHint->setText(heading ? QStringLiteral("Row 1's colour.")
                         : row == 1 ? QStringLiteral("Also the colour of the column's heading tile.")
                                    : QString());
    m_colorHint->setVisible(!m_colorHint->text().isEmpty());
    // Without the guard, putting the colour into the box would run colorEdited and write to the
    // document merely because a tile was selected. It is set after the loop because bindField ends
    // by clearing it.
    m_updating = true;
    m_color->setCurrentText(m_document.item(m_colorSlot));
    showColorSwatch();
    m_updating = false;
    m_previewButton->setEnabled(!heading);
    // Media go into the question unless the answer is focused; see eventFilter. -1 on a heading
    // makes chooseMedia and insertMedia return without doing anything.
    m_mediaSlot = heading ? -1 : questionSlot(column, row);
    m_insertPicture->setEnabled(!heading);
    m_insertSound->setEnabled(!heading);
    showMedia();
}

// Depends on more than the field's own item: it quotes the heading's caption and asks how many
// rows a change would rename. Hence itemChanged calls it for a category change in any row of this
// column.
void TilePanel::updateCategoryHint()
{
    const int column = m_tile.column;
    const bool heading = m_tile.row == 0;
    const int row = heading ? RowCount : m_tile.row;
    const QString category = fieldFromItem(m_document.item(headingCaptionSlot(column)));
    // The row is passed as it stands, 0 for a heading, as fieldEdited passes it to setCategory. A
    // result of one slot means that no other row would change, and the extra sentence is left out.
    const bool renamesColumn = m_document.categorySlotsRenamed(column, m_tile.row).size() > 1;
    QString hint;
    if (heading)
        hint = QStringLiteral("Row 4's category.");
    else if (row == RowCount)
        hint = QStringLiteral("Also the caption of the column's heading tile.");
    else
        hint = QStringLiteral("Shown in the question window's heading; the heading tile shows row 4's (\u201c%1\u201d).")
                   .arg(category);
    if (renamesColumn)
        hint += QStringLiteral(" Changed here, it changes in every row of the column that has it.");
    m_categoryHint->setText(hint);
    m_categoryHint->setVisible(true);
}

// Ties a field to a slot and fills it. The slot decides about the cursor: the same slot with a new
// text is a change under the presenter's hands, another slot is another tile, whose text is shown
// from the start.
void TilePanel::bindField(Field &field, int slot)
{
    const bool sameSlot = field.slot == slot;
    // `shown` holds the full item, even where the field shows a shortened text, so this compares
    // like with like. After an edit here it already equals the item, and the field is left alone.
    const bool same = sameSlot && field.shown == m_document.item(slot);
    field.slot = slot;
    if (same)
        return;
    const FieldText text = fieldTextFor(m_document.item(slot));
    field.shown = m_document.item(slot);
    // Setting the text emits textChanged; unguarded, fieldEdited would store a shortened text as
    // the item.
    m_updating = true;
    // Undo and redo leave the cursor where they changed the text.
    if (sameSlot)
        setTextKeepingCursor(field.edit, text.text);
    else
        field.edit->setPlainText(text.text);
    m_updating = false;
    field.box->showShortened(text.note());
}

// Writes what was typed into the document at each change. `shown` is set before the document is
// told, so that bindField sees no difference if the change is reported back.
void TilePanel::fieldEdited(Field &field)
{
    if (m_updating || field.slot < 0)
        return;
    // What the field shows is now the item, shortened or not.
    field.shown = itemFromField(field.edit->toPlainText());
    field.box->showShortened({});
    // A category goes by column and row instead of by slot, because one edit can rename several
    // rows of the column; the other fields change just their own item.
    if (field.recordField == RecordField::Category)
        m_document.setCategory(m_tile.column, m_tile.row, field.shown);
    else
        m_document.setItem(field.slot, field.shown);
}

// The text goes into the item as typed, half-written names included; no list entry has to match.
void TilePanel::colorEdited(const QString &text)
{
    if (m_updating || m_colorSlot < 0)
        return;
    m_document.setItem(m_colorSlot, text);
    showColorSwatch();
}

void TilePanel::showColorSwatch()
{
    // An editable combo box keeps the swatch of its last chosen entry while
    // another name is typed: show the entry named, or none.
    const QString text = m_color->currentText();
    // The match is exact, so "white" does not select "White". With no match the index is -1, which
    // takes the swatch away.
    const int index = m_color->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index == m_color->currentIndex())
        return;
    // The old value is put back at the end instead of false, since showTile and itemChanged call
    // this with the guard already set and still need it afterwards.
    const bool updating = m_updating;
    m_updating = true;
    // Changing the index replaces the typed text and moves the cursor, so both are restored. With
    // "White" chosen and its last letter deleted, the index becomes -1, the text is put back as
    // "Whit" and the cursor to 4.
    const int cursor = m_color->lineEdit()->cursorPosition();
    m_color->setCurrentIndex(index);
    m_color->setEditText(text);
    m_color->lineEdit()->setCursorPosition(cursor);
    m_updating = updating;
}

// Brings one changed item into whatever shows it: field, category hint, media strip or colour. A
// slot of another tile passes through with little effect, except that a category in the same
// column can alter the hint.
void TilePanel::itemChanged(int slot)
{
    for (Field &field : m_fields) {
        if (field.slot == slot)
            bindField(field, slot);
    }
    // isRecordSlot comes first because slots outside the records, such as the width in slot 0,
    // have no field or tile to ask for.
    if (isRecordSlot(slot) && fieldOfSlot(slot) == RecordField::Category && tileOfSlot(slot).column == m_tile.column)
        updateCategoryHint();
    if (m_tile.row != 0 && (slot == questionSlot(m_tile.column, m_tile.row) || slot == answerSlot(m_tile.column, m_tile.row)))
        showMedia();
    // Set only now, because bindField in the loop above leaves it false. The text is compared
    // before it is set, so that a name being typed keeps its cursor.
    m_updating = true;
    if (slot == m_colorSlot && m_color->currentText() != m_document.item(slot))
        m_color->setCurrentText(m_document.item(slot));
    showColorSwatch();
    m_updating = false;
}

void TilePanel::showNotes(const QHash<int, QStringList> &notesBySlot)
{
    for (const Field &field : m_fields) {
        // Fields hidden for a heading are skipped; they are bound to row 4's items, and their
        // notes would appear without their field. isVisibleTo asks about the state within the
        // window, so the answer is right even before the window is shown.
        if (field.edit->isVisibleTo(window()))
            field.box->showNotes(notesBySlot.value(field.slot));
    }
    m_colorBox->showNotes(notesBySlot.value(m_colorSlot));
}

void TilePanel::focusSlot(int slot)
{
    // The colour is not in m_fields and is tested first. Giving a text field the focus also
    // scrolls it into view and makes it the current item, through eventFilter.
    if (slot == m_colorSlot) {
        m_color->setFocus();
        return;
    }
    for (const Field &field : m_fields) {
        if (field.slot == slot)
            field.edit->setFocus();
    }
}

// Gives the widgets in the order they appear, for moving the focus through them, leaving out what
// is hidden or disabled.
QList<QWidget *> TilePanel::focusChain() const
{
    QList<QWidget *> chain;
    for (const Field &field : m_fields) {
        // Added ahead of the label's own visibility test, so that on a heading, where the label is
        // hidden, the colour still follows the category.
        if (field.recordField == RecordField::Label)
            chain.append(m_color);
        if (field.edit->isVisibleTo(window()))
            chain.append(field.edit);
    }
    for (QPushButton *button : {m_insertPicture, m_insertSound, m_insertButton, m_removeButton, m_previewButton}) {
        if (button->isVisibleTo(window()) && button->isEnabled())
            chain.append(button);
    }
    return chain;
}

int TilePanel::currentSlot() const
{
    // Stays at the last focused field while a button has the focus; -1 on a heading tile.
    return m_currentSlot;
}

void TilePanel::offerShiftMending(bool offered)
{
    // Goes by the tile shown at the time of the call; showTile itself leaves the bar as it is.
    m_shiftBar->setVisible(offered && m_tile.row != 0);
}

void TilePanel::shiftAt(QuestionSetDocument::Shift shift)
{
    if (m_currentSlot < 0)
        return;
    // The preview ends before the items move, so that a picture of the shift is not laid over a
    // set already shifted.
    Q_EMIT shiftPreviewEnded();
    m_document.shiftItems(m_currentSlot, shift);
}

// Watches the fields, the colour's line edit and the two shift buttons without consuming their
// events: the base class gets the last word. Focus arriving in a field records it; focus arriving
// elsewhere changes nothing, so the buttons still know their item.
bool TilePanel::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        // A field reached by Tab or a click on a check shows whole, with its notes.
        if (watched == m_color->lineEdit()) {
            m_scroll->ensureWidgetVisible(m_colorBox, 0, 0);
            if (m_tile.row != 0)
                m_currentSlot = m_colorSlot;
        }
        for (const Field &field : m_fields) {
            if (watched != field.edit)
                continue;
            m_scroll->ensureWidgetVisible(field.box, 0, 0);
            // On a heading the current slot stays -1, although its category field can have the
            // focus, because there is no record to shift from.
            if (m_tile.row != 0)
                m_currentSlot = field.slot;
            // Only questions and answers show media. Focus in the label, say, leaves the target
            // where it was, so a tag still goes to the question or answer last used.
            if (field.recordField == RecordField::Question || field.recordField == RecordField::Answer)
                m_mediaSlot = field.slot;
        }
    }
    const bool insert = watched == m_insertButton;
    // Without a current item there is nothing to preview. Starting on either Enter or FocusIn
    // serves the mouse and the keyboard alike, and the matching Leave or FocusOut ends it.
    if ((insert || watched == m_removeButton) && m_currentSlot >= 0) {
        // The pointer on the button, or the focus: the board shows what it would do.
        if (event->type() == QEvent::Enter || event->type() == QEvent::FocusIn)
            Q_EMIT shiftPreviewStarted(m_currentSlot, insert ? QuestionSetDocument::Shift::InsertEmpty
                                                             : QuestionSetDocument::Shift::Remove);
        else if (event->type() == QEvent::Leave || event->type() == QEvent::FocusOut)
            Q_EMIT shiftPreviewEnded();
    }
    return QWidget::eventFilter(watched, event);
}

void TilePanel::chooseMedia(MediaTag::Kind kind)
{
    if (m_mediaSlot < 0)
        return;
    // A set not saved yet has no folder, so the dialog starts in the current one; insertMedia then
    // explains that saving comes first. A cancelled dialog gives an empty name and nothing
    // happens.
    const QString folder = m_document.mediaFolder();
    const bool picture = kind == MediaTag::Kind::Picture;
    const QString file = QFileDialog::getOpenFileName(
        window(), picture ? QStringLiteral("Insert a picture") : QStringLiteral("Insert a sound"),
        folder.isEmpty() ? QDir::currentPath() : folder,
        picture ? QStringLiteral("Pictures (*.png *.jpg *.jpeg *.gif *.webp *.svg);;All files (*)")
                : QStringLiteral("Sounds (*.wav *.ogg *.oga *.opus *.flac *.mp3);;All files (*)"));
    if (!file.isEmpty())
        insertMedia(kind, file);
}

// Puts a tag for `file` at the cursor of the question or answer last in focus, and returns whether
// it did. The checks run from cheap to costly: the folder must be known before pathInSet, which
// may ask the presenter and copy the file.
bool TilePanel::insertMedia(MediaTag::Kind kind, const QString &file)
{
    if (m_mediaSlot < 0)
        return false;
    if (m_document.mediaFolder().isEmpty()) {
        tell(window(), QMessageBox::Information, "saveFirst", QStringLiteral("Save the set first"),
             QStringLiteral("Pictures and sounds are found in the set's folder, which a new set has only once it "
                            "is saved. Save the set, then insert them."));
        return false;
    }
    // Empty means refused, cancelled or failed; pathInSet has said what was wrong where there was
    // something to say.
    const QString path = pathInSet(file);
    if (path.isEmpty())
        return false;
    const QString tag = mediaTagText(kind, path);
    if (tag.isEmpty()) {
        tell(window(), QMessageBox::Warning, "cannotNameMedia", QStringLiteral("Cannot insert"),
             QStringLiteral("%1: a tag ends at \">\" and at a line break, so it cannot name this file; rename it.")
                 .arg(QDir::toNativeSeparators(path)));
        return false;
    }
    for (Field &field : m_fields) {
        if (field.slot != m_mediaSlot)
            continue;
        // An undo step of its own, as a paste is.
        m_document.endTyping();
        field.edit->setFocus();
        // textCursor gives a copy, so it is set back to leave the cursor after the tag. insertText
        // replaces a selection, and the textChanged it causes carries the new text to the document
        // through fieldEdited.
        QTextCursor cursor = field.edit->textCursor();
        cursor.insertText(tag);
        field.edit->setTextCursor(cursor);
        m_document.endTyping();
        return true;
    }
    return false;
}

// Turns a chosen file into the path a tag can name, relative to the set's folder, copying the file
// into "media" if it lies outside and the presenter agrees. Returns an empty string if there is no
// usable path.
QString TilePanel::pathInSet(const QString &file)
{
    const QString folder = QFileInfo(m_document.mediaFolder()).canonicalFilePath();
    const QFileInfo chosen(file);
    const QString canonical = chosen.canonicalFilePath();
    // canonicalFilePath is empty for a file that does not exist, and isFile turns away folders.
    if (folder.isEmpty() || canonical.isEmpty() || !chosen.isFile()) {
        tell(window(), QMessageBox::Warning, "cannotInsert", QStringLiteral("Cannot insert"),
             QStringLiteral("%1 is no file that can be read.").arg(QDir::toNativeSeparators(file)));
        return QString();
    }
    // Followed to the file itself: a link out of the folder is a file outside it.
    if (canonical.startsWith(folder + u'/'))
        return QDir(folder).relativeFilePath(canonical);

    QMessageBox box(QMessageBox::Question, QStringLiteral("Copy into the set's folder?"),
                    QStringLiteral("%1 is outside the set's folder, and the game shows only files in that folder or "
                                   "below it, so that the set works on another computer. Copy it into the folder "
                                   "\"media\" beside the set?")
                        .arg(QDir::toNativeSeparators(file)),
                    QMessageBox::NoButton, window());
    box.setObjectName(QStringLiteral("copyMedia"));
    box.setTextFormat(Qt::PlainText);
    QPushButton *copy = box.addButton(QStringLiteral("Copy into media"), QMessageBox::AcceptRole);
    box.addButton(QMessageBox::Cancel);
    box.exec();
    // Closing the box counts as Cancel: nothing is copied and no tag is inserted.
    if (box.clickedButton() != copy)
        return QString();

    QDir media(folder);
    const QFileInfo source(canonical);
    // The copy keeps the name that was chosen, while its content comes from the file a link leads
    // to.
    QString name = chosen.fileName();
    // Another file of the same name already there is kept: this one takes "name (2).png".
    for (int n = 2; QFileInfo::exists(media.filePath(QStringLiteral("media/") + name))
                    && !sameContent(media.filePath(QStringLiteral("media/") + name), canonical);
         ++n) {
        // The number goes before the suffix: "photo.png" becomes "photo (2).png", then "photo
        // (3).png", until a name is free or holds the same content. A name without a suffix gets
        // no stray dot.
        const QString suffix = source.suffix().isEmpty() ? QString() : u'.' + source.suffix();
        name = QStringLiteral("%1 (%2)%3").arg(chosen.completeBaseName(), QString::number(n), suffix);
    }
    const QString target = media.filePath(QStringLiteral("media/") + name);
    // A target that exists at this point has the same content, so it is used as it is. Otherwise
    // the folder is made first, because QFile::copy does not create one.
    if (!QFileInfo::exists(target) && (!media.mkpath(QStringLiteral("media")) || !QFile::copy(canonical, target))) {
        tell(window(), QMessageBox::Warning, "cannotCopyMedia", QStringLiteral("Cannot copy"),
             QStringLiteral("%1 cannot be copied to %2.")
                 .arg(QDir::toNativeSeparators(file), QDir::toNativeSeparators(target)));
        return QString();
    }
    return QStringLiteral("media/") + name;
}

// Rebuilds the strip below the fields from the tags in the question and then the answer; a heading
// gets an empty one.
void TilePanel::showMedia()
{
    QLayout *layout = m_media->layout();
    // takeAt hands over the layout item but not its widget, so both are deleted. The stretch at
    // the end has no widget, and deleting null does nothing.
    while (QLayoutItem *item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    int shown = 0;
    const QString folder = m_document.mediaFolder();
    // The document's items are read, not the fields, so a tag beyond what a shortened field shows
    // is found too.
    const QList<int> mediaSlots = m_tile.row == 0 ? QList<int>()
                                             : QList<int>{questionSlot(m_tile.column, m_tile.row),
                                                          answerSlot(m_tile.column, m_tile.row)};
    for (const int slot : mediaSlots) {
        for (const MediaTag &tag : mediaTags(m_document.item(slot))) {
            const MediaProbe probe = m_document.mediaCache().probe(folder, tag);
            auto *label = new QLabel(m_media);
            label->setTextFormat(Qt::PlainText);
            label->setWordWrap(true);
            // A file that is not found still gets a label, with its path and the reason, so that a
            // mistyped tag is noticed.
            if (probe.status != MediaProbe::Status::Found) {
                label->setObjectName(QStringLiteral("mediaProblem"));
                label->setText(QStringLiteral("\u26a0 %1: %2").arg(tag.path, probe.problem));
            } else if (tag.kind == MediaTag::Kind::Picture && !probe.thumbnail.isNull()) {
                label->setObjectName(QStringLiteral("mediaPicture"));
                // Pictures are only ever made smaller: one 200 high is scaled to 80, one 60 high
                // stays as it is. The path serves as the accessible name because the label has no
                // text.
                label->setPixmap(QPixmap::fromImage(probe.thumbnail.height() > ShownPictureHeight
                                                        ? probe.thumbnail.scaledToHeight(ShownPictureHeight,
                                                                                         Qt::SmoothTransformation)
                                                        : probe.thumbnail));
                label->setAccessibleName(tag.path);
            } else {
                // Sounds come here, and also pictures that were found but have no thumbnail, which
                // are then shown by their path.
                label->setObjectName(tag.kind == MediaTag::Kind::Picture ? QStringLiteral("mediaPicture")
                                                                         : QStringLiteral("mediaSound"));
                QString text = (tag.kind == MediaTag::Kind::Sound ? QStringLiteral("\u266a ") : QString()) + tag.path;
                // Milliseconds become seconds with one decimal in the system's notation: 2500
                // gives "2.5 s", or "2,5 s" where a comma is usual.
                if (probe.durationMs)
                    text += QStringLiteral(", %1 s").arg(QLocale().toString(double(*probe.durationMs) / 1000, 'f', 1));
                label->setText(text);
            }
            layout->addWidget(label);
            ++shown;
        }
    }
    // The cast holds because the constructor gave m_media a QHBoxLayout; QLayout itself has no
    // addStretch. The stretch keeps the labels to the left and is removed with them at the next
    // rebuild.
    static_cast<QHBoxLayout *>(layout)->addStretch(1);
    m_media->setVisible(shown > 0);
}
