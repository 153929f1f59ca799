#pragma once

#include "data/mediatags.h"
#include "data/questionset.h"
#include "edit/questionsetdocument.h"

#include <QHash>
#include <QWidget>

#include <vector>

class FieldBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;

// The selected tile's record: category, colour, label, question, answer and
// the spare item, each bound to its item in the set; a heading tile shows
// the category and colour it takes from its column.
class TilePanel : public QWidget
{
    Q_OBJECT

public:
    TilePanel(QuestionSetDocument &document, QWidget *parent);

    // Tile (column, row); row 0 is the heading tile.
    void showTile(TilePlace tile);
    // An item changed under the fields, by undo or redo.
    void itemChanged(int slot);
    void showNotes(const QHash<int, QStringList> &notesBySlot);
    // Puts the focus in the field of `slot`, if it is shown here.
    void focusSlot(int slot);
    // The fields shown and the buttons that can act, in the order Tab takes them.
    QList<QWidget *> focusChain() const;
    // The slot of the field last in focus, -1 on a heading tile.
    int currentSlot() const;
    // Offers mending a shift at the current field, when the checks say items look shifted.
    void offerShiftMending(bool offered);

    QSize minimumSizeHint() const override;
    // Insert Picture… and Insert Sound…: a file chosen in the set's folder.
    void chooseMedia(MediaTag::Kind kind);
    // Puts a tag for `file` at the cursor of the question or the answer,
    // whichever had the focus last. A file outside the set's folder is
    // copied into "media/" beside the set when the presenter agrees: a tag
    // never names a file by an absolute path. False when nothing was put in.
    bool insertMedia(MediaTag::Kind kind, const QString &file);
    // The tile's pictures and sounds again, as their files are now.
    void showMedia();

Q_SIGNALS:
    void previewRequested();
    // The pointer is on a shift action: the board shows what it would give, until the end.
    void shiftPreviewStarted(int slot, QuestionSetDocument::Shift shift);
    void shiftPreviewEnded();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Field
    {
        FieldBox *box = nullptr;
        QPlainTextEdit *edit = nullptr;
        RecordField recordField;
        int slot = -1;
        QString shown; // the item the field shows, maybe shortened
    };

    Field &addField(const QString &name, const QString &caption, int lines, RecordField recordField);
    void bindField(Field &field, int slot);
    void fieldEdited(Field &field);
    void colorEdited(const QString &text);
    void updateCategoryHint();
    void showColorSwatch();
    void shiftAt(QuestionSetDocument::Shift shift);
    // `file` as a path relative to the set's folder, copied in first when it
    // lies outside; empty when the presenter declined or it failed.
    QString pathInSet(const QString &file);

    QuestionSetDocument &m_document;
    QScrollArea *m_scroll;
    QLabel *m_tileTitle;
    QLabel *m_headingNote;
    QLabel *m_categoryHint = nullptr;
    QComboBox *m_color = nullptr;
    FieldBox *m_colorBox = nullptr;
    QLabel *m_colorHint = nullptr;
    int m_colorSlot = -1;
    QPushButton *m_previewButton = nullptr;
    std::vector<Field> m_fields;
    TilePlace m_tile{1, 1};
    int m_currentSlot = -1;
    QWidget *m_shiftBar = nullptr;
    QPushButton *m_insertButton = nullptr;
    QPushButton *m_removeButton = nullptr;
    QPushButton *m_insertPicture = nullptr;
    QPushButton *m_insertSound = nullptr;
    QWidget *m_media = nullptr; // the tile's pictures and sounds, under its fields
    int m_mediaSlot = -1; // the question or answer a tag goes into
    bool m_updating = false; // fields being filled from the set, not edited
};
