#pragma once

#include "data/questionset.h"

#include <QHash>
#include <QPoint>
#include <QWidget>

#include <vector>

class FieldBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QuestionSetDocument;

// The selected tile's record: category, colour, label, question, answer and
// the spare item, each bound to its item in the set; a heading tile shows
// the category and colour it takes from its column.
class TilePanel : public QWidget
{
    Q_OBJECT

public:
    TilePanel(QuestionSetDocument &document, QWidget *parent);

    // Tile (column, row); row 0 is the heading tile.
    void showTile(QPoint tile);
    // An item changed under the fields, by undo or redo.
    void itemChanged(int slot);
    void showNotes(const QHash<int, QStringList> &notesBySlot);
    // Puts the focus in the field of `slot`, if it is shown here.
    void focusSlot(int slot);

Q_SIGNALS:
    void previewRequested();

private:
    struct Field
    {
        FieldBox *box = nullptr;
        QPlainTextEdit *edit = nullptr;
        RecordField recordField;
        int slot = -1;
    };

    Field &addField(const QString &name, const QString &caption, int lines, RecordField recordField);
    void bindField(Field &field, int slot);
    void fieldEdited(const Field &field);
    void colorEdited(const QString &text);

    QuestionSetDocument &m_document;
    QLabel *m_tileTitle;
    QLabel *m_headingNote;
    QLabel *m_categoryHint = nullptr;
    QComboBox *m_color = nullptr;
    FieldBox *m_colorBox = nullptr;
    QLabel *m_colorHint = nullptr;
    int m_colorSlot = -1;
    QPushButton *m_previewButton = nullptr;
    std::vector<Field> m_fields;
    bool m_updating = false; // fields being filled from the set, not edited
};
