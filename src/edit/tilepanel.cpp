#include "edit/tilepanel.h"

#include "edit/fieldbox.h"
#include "edit/questionsetdocument.h"
#include "look/colornames.h"

#include <QComboBox>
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
    for (const QLatin1StringView name : colorNames())
        m_color->addItem(QString(name));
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
    m_previewButton = new QPushButton(QStringLiteral("Preview this question as the audience sees it"), this);
    m_previewButton->setObjectName(QStringLiteral("preview"));
    layout->addWidget(m_previewButton);
    layout->addStretch(1);

    for (const Field &field : m_fields) {
        const Field *raw = &field;
        connect(field.edit, &QPlainTextEdit::textChanged, this, [this, raw] { fieldEdited(*raw); });
    }
    connect(m_color, &QComboBox::currentTextChanged, this, &TilePanel::colorEdited);
    connect(m_previewButton, &QPushButton::clicked, this, &TilePanel::previewRequested);
}

TilePanel::Field &TilePanel::addField(const QString &name, const QString &caption, int lines, RecordField recordField)
{
    QPlainTextEdit *edit = FieldBox::textField(name, lines, this);
    m_fields.push_back({new FieldBox(edit, caption, this), edit, recordField});
    return m_fields.back();
}

void TilePanel::showTile(QPoint tile)
{
    const int column = tile.x();
    const bool heading = tile.y() == 0;
    const int row = heading ? RowCount : tile.y();
    const QString category = fieldFromItem(m_document.item(headingCaptionSlot(column)));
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
    m_color->setCurrentText(m_document.item(m_colorSlot));
    m_updating = false;
    m_previewButton->setEnabled(!heading);
}

void TilePanel::bindField(Field &field, int slot)
{
    field.slot = slot;
    const QString text = fieldFromItem(m_document.item(slot));
    if (itemFromField(field.edit->toPlainText()) == m_document.item(slot))
        return;
    m_updating = true;
    field.edit->setPlainText(text);
    m_updating = false;
}

void TilePanel::fieldEdited(const Field &field)
{
    if (m_updating || field.slot < 0)
        return;
    m_document.setItem(field.slot, itemFromField(field.edit->toPlainText()));
}

void TilePanel::colorEdited(const QString &text)
{
    if (m_updating || m_colorSlot < 0)
        return;
    m_document.setItem(m_colorSlot, text);
}

void TilePanel::itemChanged(int slot)
{
    for (Field &field : m_fields) {
        if (field.slot == slot)
            bindField(field, slot);
    }
    m_updating = true;
    if (slot == m_colorSlot && m_color->currentText() != m_document.item(slot))
        m_color->setCurrentText(m_document.item(slot));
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
