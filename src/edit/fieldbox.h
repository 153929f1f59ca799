#pragma once

#include <QWidget>

#include <functional>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QVBoxLayout;

// One field of the set as a panel shows it: the control, its caption for the
// form's label column, a line under the control if the field needs one, and
// the checks' notes on the field's item, hidden while there are none. Undo
// and redo stay the set's while the control has the focus.
class FieldBox : public QWidget
{
public:
    // `spacing` between the control and the lines under it; below 0, the style's.
    FieldBox(QWidget *control, const QString &caption, QWidget *parent, int spacing = 2);

    // A text field `lines` high, and a combo box that also takes typed names.
    static QPlainTextEdit *textField(const QString &name, int lines, QWidget *parent);
    static QComboBox *comboField(const QString &name, QWidget *parent);

    QLabel *caption() const { return m_caption; }
    QLabel *notes() const { return m_notes; }
    // An italic hint under the control, above the notes.
    QLabel *addHint();
    void addLine(QLabel *line);

    void showNotes(const QStringList &texts);
    // Says the field shows its text shortened; hidden when `note` is empty.
    void showShortened(const QString &note);

    // Called when one edit of the field ends: the focus leaves it, or the
    // cursor is moved by a click or a key, so that the next typing is an
    // undo step of its own.
    void setEditEnded(std::function<void()> ended) { m_editEnded = std::move(ended); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QVBoxLayout *m_layout;
    QWidget *m_control;
    QLabel *m_caption;
    QLabel *m_notes;
    QLabel *m_shortened;
    std::function<void()> m_editEnded;
};

// Puts `text` in `edit` as undo or redo changed it, with the cursor where
// the change ends rather than at the start.
void setTextKeepingCursor(QPlainTextEdit *edit, const QString &text);

// A hint line: plain text, wrapped, in italics.
QLabel *hintLabel(QWidget *parent);
