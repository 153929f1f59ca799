#include "edit/fieldbox.h"

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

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

} // namespace

QLabel *hintLabel(QWidget *parent)
{
    auto *hint = new QLabel(parent);
    hint->setTextFormat(Qt::PlainText);
    hint->setWordWrap(true);
    QFont small = hint->font();
    small.setItalic(true);
    hint->setFont(small);
    return hint;
}

FieldBox::FieldBox(QWidget *control, const QString &caption, QWidget *parent, int spacing)
    : QWidget(parent)
    , m_layout(new QVBoxLayout(this))
    , m_caption(new QLabel(caption, parent))
    , m_notes(makeNoteLabel(this))
{
    m_caption->setBuddy(control);
    m_layout->setContentsMargins(0, 0, 0, 0);
    if (spacing >= 0)
        m_layout->setSpacing(spacing);
    m_layout->addWidget(control);
    m_layout->addWidget(m_notes);
    auto *combo = qobject_cast<QComboBox *>(control);
    (combo ? static_cast<QWidget *>(combo->lineEdit()) : control)->installEventFilter(this);
}

QPlainTextEdit *FieldBox::textField(const QString &name, int lines, QWidget *parent)
{
    auto *edit = new QPlainTextEdit(parent);
    edit->setObjectName(name);
    edit->setTabChangesFocus(true);
    edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    const int lineHeight = edit->fontMetrics().lineSpacing();
    edit->setFixedHeight(lineHeight * lines + 12);
    edit->setUndoRedoEnabled(false);
    return edit;
}

QComboBox *FieldBox::comboField(const QString &name, QWidget *parent)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    return combo;
}

QLabel *FieldBox::addHint()
{
    QLabel *hint = hintLabel(this);
    addLine(hint);
    return hint;
}

void FieldBox::addLine(QLabel *line)
{
    m_layout->insertWidget(m_layout->indexOf(m_notes), line);
}

void FieldBox::showNotes(const QStringList &texts)
{
    m_notes->setText(texts.join(u'\n'));
    m_notes->setVisible(!texts.isEmpty());
}

bool FieldBox::eventFilter(QObject *watched, QEvent *event)
{
    // Undo and redo are the set's, whichever field has the focus: the
    // fields' own undo would only add another edit.
    if (event->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}
