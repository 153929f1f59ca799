#pragma once

#include "data/itemreader.h"
#include "data/itemwriter.h"
#include "data/questionset.h"
#include "data/savefile.h"
#include "data/spreadsheet.h"
#include "look/mediaprobe.h"

#include <QObject>
#include <QString>

class QUndoStack;

// A line break in a text field is "\n"; in an item it is CR LF, as the
// reader gives it. A "<BR>" typed into a field is a line break too, as the
// game would show it.
QString itemFromField(const QString &fieldText);
QString fieldFromItem(const QString &item);

// The set a new file starts from: whole, accepted by the game as it stands,
// with placeholder categories, labels 100 to 400 and every colour name.
QuestionSet templateSet();

// The question set being edited: its 186 items, where it came from and how
// it was stored, and the undoable edits made since.
class QuestionSetDocument : public QObject
{
    Q_OBJECT

public:
    struct OpenResult
    {
        bool opened = false;
        QString error;     // why the file could not be read at all
        int count = 0;     // items read; fewer than 186 when the game would refuse the file
        int ignoredItems = 0; // items after the 186th, up to the byte limit; none of them is kept
        bool limitReached = false; // the file goes on past the bytes the game reads
        qint64 bytesRead = 0;
        qint64 fileSize = 0;
        QString fileWarning; // the checker's on the whole file: a binary file, UTF-16 without a mark
        QString recoveryProblem; // what a save cut short by a crash left that could not be put right
    };

    enum class SaveStatus {
        Saved,
        Unwritable,    // items no data file can hold; nothing written
        ChangedOnDisk, // someone changed the file since it was opened; nothing written
        Failed,        // the write failed; the old file is as it was
    };
    struct SaveOutcome
    {
        SaveStatus status = SaveStatus::Failed;
        QList<UnwritableItem> unwritable;
        QString error;
        bool notAllowed = false; // Failed because the user may not write the file: only another name will do
        bool formatKept = true; // false when the file's encoding could not hold a text: saved as UTF-8
    };

    explicit QuestionSetDocument(QObject *parent = nullptr);

    const QuestionSet &items() const { return m_items; }
    const QString &item(int slot) const { return m_items[slot]; }
    // An undoable edit; typing into one slot is one step until endTyping().
    void setItem(int slot, const QString &text);
    void endTyping();

    // The category of tile (column, row), row 0 the heading tile, which shows
    // row 4's. On a heading tile, or where the column's rows share one
    // category, every row that had the old name takes the new one: the column
    // is renamed once. Typing it is one step, as in any field.
    void setCategory(int column, int row, const QString &text);
    // The category slots that setCategory() changes.
    QList<int> categorySlotsRenamed(int column, int row) const;

    // Mending a shift: an empty item put in at `slot`, every later item one
    // slot on (the last goes after the 186th); or the item at `slot` taken
    // out, every later one a slot back, the last slot taking the first item
    // the file held after the 186th, if any, else left empty. One step each.
    enum class Shift { InsertEmpty, Remove };
    void shiftItems(int slot, Shift shift);
    // The set as shiftItems() would leave it, to preview.
    QuestionSet shiftedItems(int slot, Shift shift) const;

    // Cells pasted from a spreadsheet, one record a row, fill tile (column,
    // row) and those below it in the column, in one step. Gives how many
    // records were used.
    int pasteRecords(int column, int row, const QList<PastedRecord> &records);

    // A set from a spreadsheet file replaces this one, as New does, unsaved;
    // nothing changes when the sheet cannot be imported.
    SpreadsheetImport importSpreadsheet(const QString &path);
    SaveResult exportSpreadsheet(const QString &path) const;
    // Puts each offered replacement in place, as one undoable step.
    void applyReplacements(const QList<UnwritableItem> &unwritable);

    QUndoStack *undoStack() const { return m_undo; }
    bool isModified() const;
    QString path() const { return m_path; }
    TextFormat format() const { return m_format; }
    // Where the set's pictures and sounds are looked for: its file's folder;
    // empty for a set never saved.
    QString mediaFolder() const;
    // Every picture probed once while its file stays the same, for the
    // checks made at each key and the tile's pictures.
    MediaProbeCache &mediaCache() const { return m_mediaCache; }

    // Opens any file the game reads; one it would refuse opens with what it
    // holds in the slots the reader put it in. The document is unchanged
    // when the file cannot be read.
    OpenResult open(const QString &path);
    void newSet();

    // Saves to `path`, in the format the set came in where its texts fit.
    // Saving over the opened file when someone else changed it since is
    // refused unless `overwriteChanges`.
    SaveOutcome save(const QString &path, bool overwriteChanges = false);

Q_SIGNALS:
    void itemChanged(int slot);
    void reset(); // another set: opened or new
    void modifiedChanged(bool modified);
    void pathChanged(const QString &path);

private:
    friend class SetItemCommand;
    void putItem(int slot, const QString &text);
    void replaceAll(const QuestionSet &items, const QString &path, const TextFormat &format, const FileStamp &stamp);

    QuestionSet m_items;
    QString m_path;
    TextFormat m_format = NewFileFormat;
    FileStamp m_stamp;
    QByteArray m_saved; // the file as opened or last saved, which a save changes only where edited
    // The first items after the 186th: taking an item out of a shifted set
    // brings the next of them into the last slot. A save in place keeps them
    // in the file while they are what it holds.
    QStringList m_overflow;
    QStringList m_savedOverflow;
    QUndoStack *m_undo;
    int m_typing = 0; // counts endTyping(): edits in one count may merge
    mutable MediaProbeCache m_mediaCache;
};

// What an opened file holds that the set does not: the items after the
// 186th, and, past the bytes the game reads, what was not read at all.
// Empty when there is nothing of the kind.
QString unreadNote(const QuestionSetDocument::OpenResult &result);
