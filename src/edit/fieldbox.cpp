#include "edit/fieldbox.h"

#include <QComboBox>
#include <QCompleter>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QVBoxLayout>

namespace {

// A one-line field takes Enter as "next field", not as a line break.
constexpr char OneLineProperty[] = "oneLine";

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
    , m_control(control)
    , m_caption(new QLabel(caption, parent))
    , m_notes(makeNoteLabel(this))
    , m_shortened(hintLabel(this))
{
    m_caption->setBuddy(control);
    // A buddy names its field for assistive technology only beside it, and
    // the form holds the caption apart from the box: named here instead.
    const QString name = QString(caption).remove(u'&');
    control->setAccessibleName(name);
    m_layout->setContentsMargins(0, 0, 0, 0);
    if (spacing >= 0)
        m_layout->setSpacing(spacing);
    m_layout->addWidget(control);
    m_layout->addWidget(m_shortened);
    m_layout->addWidget(m_notes);
    m_shortened->setObjectName(control->objectName() + QStringLiteral("Shortened"));
    m_shortened->hide();
    auto *combo = qobject_cast<QComboBox *>(control);
    if (combo) {
        // On Linux Qt names a combo box by its text, and its caption by the
        // label relation, found among the box's siblings only: a hidden one
        // beside it gives that relation.
        auto *label = new QLabel(name, this);
        label->setObjectName(control->objectName() + QStringLiteral("Label"));
        label->setBuddy(control);
        label->hide();
    }
    (combo ? static_cast<QWidget *>(combo->lineEdit()) : control)->installEventFilter(this);
    // A text field's clicks go to its viewport.
    if (auto *edit = qobject_cast<QPlainTextEdit *>(control))
        edit->viewport()->installEventFilter(this);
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
    edit->setProperty(OneLineProperty, lines == 1);
    if (lines == 1) {
        // One line, scrolled sideways as a line edit is, not wrapped out of sight.
        edit->setLineWrapMode(QPlainTextEdit::NoWrap);
        edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    return edit;
}

QComboBox *FieldBox::comboField(const QString &name, QWidget *parent)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    // Leaving the field would otherwise take a name that matches an entry
    // but for case ("green") for the entry ("Green"): a name is kept as typed.
    combo->completer()->setCaseSensitivity(Qt::CaseSensitive);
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
    m_layout->insertWidget(m_layout->indexOf(m_shortened), line);
}

void FieldBox::showNotes(const QStringList &texts)
{
    m_notes->setText(texts.join(u'\n'));
    m_notes->setVisible(!texts.isEmpty());
    // Heard on entering the field, as they are seen under it.
    const QString said = texts.join(u' ');
    m_control->setAccessibleDescription(said);
}

void FieldBox::showShortened(const QString &note)
{
    m_shortened->setText(note);
    m_shortened->setVisible(!note.isEmpty());
}

void setTextKeepingCursor(QPlainTextEdit *edit, const QString &text)
{
    const QString old = edit->toPlainText();
    qsizetype prefix = 0;
    const qsizetype shorter = qMin(old.size(), text.size());
    while (prefix < shorter && old[prefix] == text[prefix])
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < shorter - prefix && old[old.size() - 1 - suffix] == text[text.size() - 1 - suffix])
        ++suffix;
    edit->setPlainText(text);
    QTextCursor cursor = edit->textCursor();
    cursor.setPosition(int(text.size() - suffix));
    edit->setTextCursor(cursor);
}

bool FieldBox::eventFilter(QObject *watched, QEvent *event)
{
    if (m_editEnded) {
        switch (event->type()) {
        case QEvent::FocusOut:
        case QEvent::MouseButtonPress:
            m_editEnded();
            break;
        case QEvent::KeyPress:
            switch (static_cast<QKeyEvent *>(event)->key()) {
            case Qt::Key_Left:
            case Qt::Key_Right:
            case Qt::Key_Up:
            case Qt::Key_Down:
            case Qt::Key_Home:
            case Qt::Key_End:
            case Qt::Key_PageUp:
            case Qt::Key_PageDown:
                m_editEnded();
                break;
            default:
                break;
            }
            break;
        default:
            break;
        }
    }
    // Undo and redo are the set's, whichever field has the focus: the
    // fields' own undo would only add another edit.
    if (event->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo))
            return true;
    }
    if (event->type() == QEvent::KeyPress && watched->property(OneLineProperty).toBool()) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextPrevChild(true);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
