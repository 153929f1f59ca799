/*
 * Shows and edits what belongs to the whole set: the display width in slot 0 and the header items
 * in the slots after it. What is typed goes through itemFromField straight into the document; what
 * the document holds comes back through showSet, itemChanged and showWidth. While a field is
 * filled from the set, m_updating is true and the change handlers return at once, so filling is
 * not taken for typing. A header field also remembers the full item it last showed, so that news
 * of its own edit resets neither text nor cursor.
 */
#include "edit/setpanel.h"

#include "edit/fieldbox.h"
#include "edit/fieldtext.h"
#include "edit/questionsetdocument.h"
#include "look/metrics.h"

#include <QAbstractListModel>
#include <QAbstractItemView>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStyle>

#include <algorithm>
#include <optional>
#include <utility>

namespace {

QString sizeText(QSize size)
{
    return QStringLiteral("%1 \u00d7 %2").arg(QString::number(size.width()), QString::number(size.height()));
}

// The widths offered: "auto" and the common widths, each as it goes into the
// set (its edit text) and, in the list, with what it needs when that fits
// none of the common screens (its display text).
class WidthList : public QAbstractListModel
{
public:
    explicit WidthList(QObject *parent)
        : QAbstractListModel(parent)
    {
        m_widths.append({QStringLiteral("auto"), QStringLiteral("auto")});
        for (const qint16 width : CommonWidths) {
            const QString text = QString::number(width);
            const std::optional<BoardMetrics> metrics = boardMetrics(width);
            // Without metrics the needed size is a default QSize, -1 by -1, which passes the test
            // below for any screen, so such a width is listed without a note.
            const QSize needed = metrics ? screenSizeNeeded(*metrics) : QSize();
            QStringList fits;
            for (const QSize screen : ReferenceScreens) {
                if (needed.width() <= screen.width() && needed.height() <= screen.height())
                    fits << sizeText(screen);
            }
            // Three cases: no screen fits, at most half of them fit, or more than half, where the
            // bare number is enough. The division is whole: of five screens, two that fit would be
            // named, three would not.
            QString shown = text;
            if (fits.isEmpty())
                shown = QStringLiteral("%1 \u2014 needs %2: fits no common screen").arg(text, sizeText(needed));
            else if (fits.size() <= ReferenceScreens.size() / 2)
                shown = QStringLiteral("%1 \u2014 needs %2: fits only %3")
                            .arg(text, sizeText(needed), fits.join(QLatin1String(", ")));
            m_widths.append({text, shown});
        }
    }

    // The list is flat: a valid parent is one of its rows, and rows have no children.
    int rowCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : int(m_widths.size()); }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= m_widths.size())
            return {};
        if (role == Qt::EditRole)
            return m_widths.at(index.row()).first;
        if (role == Qt::DisplayRole)
            return m_widths.at(index.row()).second;
        return {};
    }

private:
    QList<std::pair<QString, QString>> m_widths; // edit text, display text
};

} // namespace

SetPanel::SetPanel(QuestionSetDocument &document, QWidget *parent)
    : QScrollArea(parent)
    , m_document(document)
{
    setWidgetResizable(true);
    auto *panel = new QWidget(this);
    auto *form = new QFormLayout(panel);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);

    m_width = FieldBox::comboField(QStringLiteral("width"), panel);
    // An editable box takes an item's edit text: the width alone, without its note.
    m_width->setModel(new WidthList(m_width));
    // The list as wide as its longest entry, not cut to the box's width.
    m_width->view()->setMinimumWidth(m_width->view()->sizeHintForColumn(0) + 2 * m_width->view()->frameWidth()
                                     + m_width->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    m_widthInfo = new QLabel(panel);
    m_widthInfo->setObjectName(QStringLiteral("widthInfo"));
    m_widthInfo->setTextFormat(Qt::PlainText);
    m_widthInfo->setWordWrap(true);
    m_widthBox = new FieldBox(m_width, QStringLiteral("Board &width"), panel, -1);
    // Leaving the field closes the run of typing, so that a later edit is undone apart from this
    // one.
    m_widthBox->setEditEnded([this] { m_document.endTyping(); });
    QLabel *widthHint = m_widthBox->addHint();
    widthHint->setText(QStringLiteral("The width the board is laid out for, not the screen's: %1 is the game's own "
                                      "scale, and the board is scaled to fit whatever screen it is shown on. What it "
                                      "gives on common screens:")
                           .arg(DesignWidth));
    m_widthBox->addLine(m_widthInfo);
    form->addRow(m_widthBox->caption(), m_widthBox);

    auto *hint = hintLabel(panel);
    hint->setText(QStringLiteral("The 17 header items are never shown; the game only counts them. Use them for a "
                                 "title, the author, notes."));
    form->addRow(hint);
    m_fields.reserve(HeaderItemCount);
    // An item's number is also its slot; counting starts at 1 because slot 0 is the width.
    for (int item = 1; item <= HeaderItemCount; ++item) {
        QPlainTextEdit *edit = FieldBox::textField(QStringLiteral("header%1").arg(item), 1, panel);
        // Alt and a digit reach the first nine.
        const QString caption = item < 10 ? QStringLiteral("Header &%1").arg(item) : QStringLiteral("Header %1").arg(item);
        auto *box = new FieldBox(edit, caption, panel, -1);
        box->setEditEnded([this] { m_document.endTyping(); });
        form->addRow(box->caption(), box);
        m_fields.push_back({box, edit, item, {}});
    }
    setWidget(panel);

    // The handlers keep pointers into m_fields, so they are made after the last push_back: a
    // vector that grew later would leave them dangling.
    for (Field &field : m_fields) {
        Field *raw = &field;
        connect(field.edit, &QPlainTextEdit::textChanged, this, [this, raw] {
            if (m_updating)
                return;
            // Stored before setItem, so that bindField, if told of this very change, finds nothing
            // new. The text in the field is now the whole item, so the note about shortening goes.
            raw->shown = itemFromField(raw->edit->toPlainText());
            raw->box->showShortened({});
            m_document.setItem(raw->slot, raw->shown);
        });
    }
    // Connected last: giving the box its model above selects an entry, and that change must not
    // reach the document.
    connect(m_width, &QComboBox::currentTextChanged, this, &SetPanel::widthEdited);
}

void SetPanel::showWidthItem()
{
    m_updating = true;
    // Compared as items and set only if they differ, since setting the text of a box being typed
    // in would move its cursor.
    if (itemFromField(m_width->currentText()) != m_document.item(0))
        m_width->setCurrentText(fieldFromItem(m_document.item(0)));
    m_updating = false;
}

void SetPanel::showWidth(const BoardMetrics &metrics)
{
    showWidthItem();
    QStringList info;
    const QString widthItem = m_document.item(0);
    // Usable means that the item parses as a width and that a board can be measured at it. This
    // only picks the wording: the figures come from `metrics`, whatever the item says.
    const bool usable = parseDisplayWidth(widthItem) && boardMetrics(*parseDisplayWidth(widthItem));
    const QString sizes = QStringLiteral("%1 px, screen needed %2 px.")
                              .arg(sizeText(boardPixelSize(metrics)), sizeText(screenSizeNeeded(metrics)));
    if (usable)
        info << QStringLiteral("Width %1: board %2").arg(QString::number(metrics.W), sizes);
    else
        info << QStringLiteral("%1: the board fits the screen it is shown on (here %2). Board %3")
                    .arg(isAutoWidth(widthItem) ? QStringLiteral("auto") : QStringLiteral("Not a usable width"),
                         QString::number(metrics.W), sizes);
    // These do not depend on the set's own width, so an unusable one gets them too.
    QStringList fits;
    for (const QSize screen : ReferenceScreens)
        fits << QStringLiteral("%1 on %2").arg(QString::number(largestFittingWidth(screen)), sizeText(screen));
    info << QStringLiteral("Largest width that fits: %1.").arg(fits.join(QLatin1String(", ")));
    if (usable) {
        QStringList misfits;
        for (const QSize screen : ReferenceScreens) {
            if (const QString misfit = widthMisfitText(metrics, screen); !misfit.isEmpty())
                misfits << misfit;
        }
        if (!misfits.isEmpty()) {
            // Misfits "a" and "b" become "A; b."; the list is not empty here, so there is a first
            // letter to raise.
            QString said = misfits.join(QLatin1String("; ")) + u'.';
            said[0] = said[0].toUpper();
            info << said;
        }
    }
    m_widthInfo->setText(info.join(u' '));
}

void SetPanel::bindField(Field &field, bool keepCursor)
{
    // A null `shown` marks a field not filled yet. It is tested apart because a null QString
    // equals an empty one, and an empty header would otherwise pass as already shown.
    if (field.shown == m_document.item(field.slot) && !field.shown.isNull())
        return;
    const FieldText text = fieldTextFor(m_document.item(field.slot));
    // The full item is kept, not the shortened text the field may get. Without the guard,
    // textChanged would write that shortened text back into the set.
    field.shown = m_document.item(field.slot);
    m_updating = true;
    // A set just opened shows each header from its start; undo and redo keep the cursor where they changed it.
    if (keepCursor)
        setTextKeepingCursor(field.edit, text.text);
    else
        field.edit->setPlainText(text.text);
    m_updating = false;
    field.box->showShortened(text.note());
}

void SetPanel::showSet()
{
    for (Field &field : m_fields)
        bindField(field, false);
    // Only the width's text is refreshed here; the sizes below it wait for showWidth, which is
    // given the metrics.
    showWidthItem();
}

void SetPanel::itemChanged(int slot)
{
    for (Field &field : m_fields) {
        if (field.slot == slot)
            bindField(field, true);
    }
    if (slot == 0)
        showWidthItem();
}

void SetPanel::widthEdited(const QString &text)
{
    if (m_updating)
        return;
    m_document.setItem(0, itemFromField(text));
}

void SetPanel::showNotes(const QHash<int, QStringList> &notesBySlot)
{
    for (const Field &field : m_fields)
        field.box->showNotes(notesBySlot.value(field.slot));
    m_widthBox->showNotes(notesBySlot.value(0));
}

void SetPanel::focusSlot(int slot)
{
    // The width is not among m_fields, so it is tested first; a slot found in neither place
    // changes nothing.
    if (slot == 0) {
        m_width->setFocus();
        return;
    }
    for (const Field &field : m_fields) {
        if (field.slot == slot)
            field.edit->setFocus();
    }
}
