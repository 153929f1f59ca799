#pragma once

#include <QHash>
#include <QScrollArea>

#include <vector>

class FieldBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QuestionSetDocument;
struct BoardMetrics;

// What belongs to the whole set: its display width, with the board's size
// at that width, and the 17 header items.
class SetPanel : public QScrollArea
{
    Q_OBJECT

public:
    SetPanel(QuestionSetDocument &document, QWidget *parent);

    // The width from the set, and what the board built from it measures.
    void showWidth(const BoardMetrics &metrics);
    // Every field from the set: one opened or new.
    void showSet();
    // An item changed under the fields, by undo or redo.
    void itemChanged(int slot);
    void showNotes(const QHash<int, QStringList> &notesBySlot);
    // Puts the focus in the field of `slot`, if it is one of this panel's.
    void focusSlot(int slot);

private:
    struct Field
    {
        FieldBox *box = nullptr;
        QPlainTextEdit *edit = nullptr;
        int slot = -1;
        QString shown; // the item the field shows, maybe shortened
    };

    void showWidthItem();
    void bindField(Field &field, bool keepCursor);
    void widthEdited(const QString &text);

    QuestionSetDocument &m_document;
    QComboBox *m_width;
    QLabel *m_widthInfo;
    FieldBox *m_widthBox;
    std::vector<Field> m_fields;
    bool m_updating = false; // fields being filled from the set, not edited
};
