#include "edit/tilepanel.h"

#include "edit/fieldbox.h"
#include "edit/fieldtext.h"
#include "edit/questionsetdocument.h"
#include "look/colornames.h"

#include "look/colorvalue.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLineEdit>
#include <QPixmap>
#include <QFormLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TilePanel::TilePanel(QuestionSetDocument &document, QWidget *parent)
    : QWidget(parent)
    , m_document(document)
{
    auto *layout = new QVBoxLayout(this);
    m_tileTitle = new QLabel(this);
    QFont titleFont = m_tileTitle->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.2);
    m_tileTitle->setFont(titleFont);
    layout->addWidget(m_tileTitle);
    m_headingNote = hintLabel(this);
    m_headingNote->setObjectName(QStringLiteral("headingNote"));
    layout->addWidget(m_headingNote);

    auto *form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    // Reserved first, so that the references the rows keep stay valid.
    m_fields.reserve(5);

    Field &category = addField(QStringLiteral("category"), QStringLiteral("&Category"), 2, RecordField::Category);
    m_categoryHint = category.box->addHint();
    form->addRow(category.box->caption(), category.box);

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
    for (const TextRow &row : {TextRow{"label", "&Label", 2, RecordField::Label},
                               TextRow{"question", "&Question", 6, RecordField::Question},
                               TextRow{"answer", "&Answer", 3, RecordField::Answer},
                               TextRow{"spare", "&Spare", 1, RecordField::Spare}}) {
        Field &field = addField(QLatin1String(row.name), QLatin1String(row.caption), row.lines, row.field);
        form->addRow(field.box->caption(), field.box);
    }
    layout->addLayout(form);

    auto *hint = hintLabel(this);
    hint->setText(QStringLiteral("A line break in a text is saved as <BR>. The spare item is never shown."));
    layout->addWidget(hint);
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
        // The focus stays in the field whose slot the button acts on.
        button->setFocusPolicy(Qt::NoFocus);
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
}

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
    const int row = heading ? RowCount : tile.row;
    m_tile = tile;
    m_currentSlot = heading ? -1 : categorySlot(column, row);
    m_tileTitle->setText(heading ? QStringLiteral("Column %1, heading tile").arg(column)
                                 : QStringLiteral("Column %1, row %2").arg(QString::number(column),
                                                                           QString::number(row)));
    m_headingNote->setVisible(heading);
    m_headingNote->setText(QStringLiteral("A heading tile has no record of its own: it shows the category of row 4 "
                                          "in the colour of row 1. Below are those two; every row keeps its own "
                                          "category, shown in the question window's heading."));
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
    m_colorSlot = colorSlot(column, heading ? 1 : row);
    m_colorHint->setText(heading ? QStringLiteral("Row 1's colour.")
                         : row == 1 ? QStringLiteral("Also the colour of the column's heading tile.")
                                    : QString());
    m_colorHint->setVisible(!m_colorHint->text().isEmpty());
    m_updating = true;
    m_color->setCurrentText(m_document.item(m_colorSlot));
    showColorSwatch();
    m_updating = false;
    m_previewButton->setEnabled(!heading);
}

void TilePanel::updateCategoryHint()
{
    const int column = m_tile.column;
    const bool heading = m_tile.row == 0;
    const int row = heading ? RowCount : m_tile.row;
    const QString category = fieldFromItem(m_document.item(headingCaptionSlot(column)));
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

void TilePanel::bindField(Field &field, int slot)
{
    const bool sameSlot = field.slot == slot;
    const bool same = sameSlot && field.shown == m_document.item(slot);
    field.slot = slot;
    if (same)
        return;
    const FieldText text = fieldTextFor(m_document.item(slot));
    field.shown = m_document.item(slot);
    m_updating = true;
    // Undo and redo leave the cursor where they changed the text.
    if (sameSlot)
        setTextKeepingCursor(field.edit, text.text);
    else
        field.edit->setPlainText(text.text);
    m_updating = false;
    field.box->showShortened(text.note());
}

void TilePanel::fieldEdited(Field &field)
{
    if (m_updating || field.slot < 0)
        return;
    // What the field shows is now the item, shortened or not.
    field.shown = itemFromField(field.edit->toPlainText());
    field.box->showShortened({});
    if (field.recordField == RecordField::Category)
        m_document.setCategory(m_tile.column, m_tile.row, field.shown);
    else
        m_document.setItem(field.slot, field.shown);
}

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
    const int index = m_color->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index == m_color->currentIndex())
        return;
    const bool updating = m_updating;
    m_updating = true;
    const int cursor = m_color->lineEdit()->cursorPosition();
    m_color->setCurrentIndex(index);
    m_color->setEditText(text);
    m_color->lineEdit()->setCursorPosition(cursor);
    m_updating = updating;
}

void TilePanel::itemChanged(int slot)
{
    for (Field &field : m_fields) {
        if (field.slot == slot)
            bindField(field, slot);
    }
    if (isRecordSlot(slot) && fieldOfSlot(slot) == RecordField::Category && tileOfSlot(slot).column == m_tile.column)
        updateCategoryHint();
    m_updating = true;
    if (slot == m_colorSlot && m_color->currentText() != m_document.item(slot))
        m_color->setCurrentText(m_document.item(slot));
    showColorSwatch();
    m_updating = false;
}

void TilePanel::showNotes(const QHash<int, QStringList> &notesBySlot)
{
    for (const Field &field : m_fields) {
        if (field.edit->isVisibleTo(window()))
            field.box->showNotes(notesBySlot.value(field.slot));
    }
    m_colorBox->showNotes(notesBySlot.value(m_colorSlot));
}

void TilePanel::focusSlot(int slot)
{
    if (slot == m_colorSlot) {
        m_color->setFocus();
        return;
    }
    for (const Field &field : m_fields) {
        if (field.slot == slot)
            field.edit->setFocus();
    }
}

QList<QWidget *> TilePanel::focusChain() const
{
    QList<QWidget *> chain;
    for (const Field &field : m_fields) {
        if (field.recordField == RecordField::Label)
            chain.append(m_color);
        if (field.edit->isVisibleTo(window()))
            chain.append(field.edit);
    }
    return chain;
}

int TilePanel::currentSlot() const
{
    return m_currentSlot;
}

void TilePanel::offerShiftMending(bool offered)
{
    m_shiftBar->setVisible(offered && m_tile.row != 0);
}

void TilePanel::shiftAt(QuestionSetDocument::Shift shift)
{
    if (m_currentSlot < 0)
        return;
    Q_EMIT shiftPreviewEnded();
    m_document.shiftItems(m_currentSlot, shift);
}

bool TilePanel::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn && m_tile.row != 0) {
        if (watched == m_color->lineEdit())
            m_currentSlot = m_colorSlot;
        for (const Field &field : m_fields) {
            if (watched == field.edit)
                m_currentSlot = field.slot;
        }
    }
    const bool insert = watched == m_insertButton;
    if ((insert || watched == m_removeButton) && m_currentSlot >= 0) {
        if (event->type() == QEvent::Enter)
            Q_EMIT shiftPreviewStarted(m_currentSlot, insert ? QuestionSetDocument::Shift::InsertEmpty
                                                             : QuestionSetDocument::Shift::Remove);
        else if (event->type() == QEvent::Leave)
            Q_EMIT shiftPreviewEnded();
    }
    return QWidget::eventFilter(watched, event);
}
