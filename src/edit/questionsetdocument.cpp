/*
 * Holds a question set, its undo history and what is known of its file, and moves the set to and
 * from disk. An edit becomes a SetItemCommand on the undo stack; the push runs its redo() at once,
 * which writes through putItem() and signals each slot. Opening, importing and starting anew go
 * through replaceAll() instead, which drops the history. The typing counter decides which
 * keystrokes may merge into one step, and the overflow lists, compared in save(), help decide
 * whether the old file's layout can be kept.
 */
#include "edit/questionsetdocument.h"

#include "data/itemreader.h"
#include "data/select.h"
#include "review/questioncheck.h"
#include "look/colornames.h"
#include "look/metrics.h"

#include <QFile>
#include <QFileInfo>
#include <QUndoStack>

#include <optional>

namespace {

constexpr int TypingId = 1;

QString placeholderCategory(int column)
{
    return QStringLiteral("Category %1").arg(column);
}

} // namespace

// Items changed together: typed into one field (which may rename a column
// in all its rows), or moved, pasted or replaced in one go.
class SetItemCommand : public QUndoCommand
{
public:
    enum class Kind { Typing, Whole };

    // Must be made before the items change: the old texts and the typing count are taken from the
    // document here. `targets` and `texts` run in parallel, one text for each slot.
    SetItemCommand(QuestionSetDocument &document, const QList<int> &targets, const QStringList &texts, Kind kind)
        : m_document(document)
        , m_slots(targets)
        , m_typing(document.m_typing)
        , m_kind(kind)
        , m_new(texts)
    {
        for (const int slot : targets)
            m_old.append(document.item(slot));
    }

    // The items after the 186th before and after, when the command moves them.
    void setOverflow(const QStringList &before, const QStringList &after)
    {
        m_oldOverflow = before;
        m_newOverflow = after;
    }

    void undo() override
    {
        // Typing after an undo is a step of its own.
        m_document.endTyping();
        // Set before put(), whose signals may lead a handler to shiftedItems(), which reads this
        // list.
        if (m_oldOverflow)
            m_document.m_overflow = *m_oldOverflow;
        put(m_old);
    }
    void redo() override
    {
        if (m_newOverflow)
            m_document.m_overflow = *m_newOverflow;
        put(m_new);
    }
    // The stack offers a merge only between commands with the same id other than -1, so a Whole
    // command stays a step of its own.
    int id() const override { return m_kind == Kind::Typing ? TypingId : -1; }
    // Keys typed into one field, with no endTyping() between, are one step.
    bool mergeWith(const QUndoCommand *other) override
    {
        // The cast holds as long as no other command class on this stack uses TypingId.
        const auto *next = static_cast<const SetItemCommand *>(other);
        if (next->m_slots != m_slots || next->m_typing != m_typing)
            return false;
        // m_old stays, so an undo goes back to the text before the first key. Typing "a" and
        // deleting it again makes old and new equal; the stack then drops the obsolete command.
        m_new = next->m_new;
        setObsolete(m_new == m_old);
        return true;
    }

private:
    void put(const QStringList &texts)
    {
        for (qsizetype i = 0; i < m_slots.size(); ++i)
            m_document.putItem(m_slots.at(i), texts.at(i));
    }

    QuestionSetDocument &m_document;
    QList<int> m_slots;
    int m_typing;
    Kind m_kind;
    QStringList m_old;
    QStringList m_new;
    std::optional<QStringList> m_oldOverflow;
    std::optional<QStringList> m_newOverflow;
};

QString itemFromField(const QString &fieldText)
{
    return withLineBreaks(fieldText);
}

QString fieldFromItem(const QString &item)
{
    QString text = item;
    // Only the pair is turned; a lone CR or LF stays as it is.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return text;
}

QuestionSet templateSet()
{
    QuestionSet set;
    set[0] = QString::number(DefaultWidth);
    const QStringList header{
        QStringLiteral("Title: my quiz"), QStringLiteral("Presenter: my name"), QStringLiteral("Date: the quiz night"),
    };
    // Items 1 to 3 take the header texts; item 4 becomes "Note 1".
    for (int item = 1; item <= HeaderItemCount; ++item)
        set[item] = item <= header.size() ? header.at(item - 1) : QStringLiteral("Note %1").arg(item - header.size());

    // The first seven names colour the columns; the last two show in column 7.
    const QList<QLatin1StringView> names = colorNames();
    for (int column = 1; column <= ColumnCount; ++column) {
        for (int row = 1; row <= RowCount; ++row) {
            const int record = recordSlot(column, row);
            const QString points = QString::number(100 * row);
            QString color = names.at(column - 1);
            // Column c takes name c - 1. In column 7, rows 3 and 4 take names 7 and 8 instead,
            // counted from 0, so the list must hold at least nine.
            if (column == ColumnCount && row >= 3)
                color = names.at(ColumnCount + row - 3);
            set[fieldSlot(record, RecordField::Spare)] = points;
            set[fieldSlot(record, RecordField::Category)] = placeholderCategory(column);
            set[fieldSlot(record, RecordField::Color)] = color;
            set[fieldSlot(record, RecordField::Label)] = points;
            set[fieldSlot(record, RecordField::Question)] =
                QStringLiteral("The %1 question of %2").arg(points, placeholderCategory(column));
            set[fieldSlot(record, RecordField::Answer)] = QStringLiteral("Its answer");
        }
    }
    return set;
}

QuestionSetDocument::QuestionSetDocument(QObject *parent)
    : QObject(parent)
    , m_items(templateSet())
    , m_undo(new QUndoStack(this))
{
    // An undo back to the saved state thus reports the set unmodified, just as a save does.
    connect(m_undo, &QUndoStack::cleanChanged, this, [this](bool clean) { Q_EMIT modifiedChanged(!clean); });
}

QString QuestionSetDocument::mediaFolder() const
{
    // QFileInfo leaves absolutePath() undefined for an empty path, so that case is answered here.
    return m_path.isEmpty() ? QString() : QFileInfo(m_path).absolutePath();
}

bool QuestionSetDocument::isModified() const
{
    return !m_undo->isClean();
}

void QuestionSetDocument::setItem(int slot, const QString &text)
{
    // An equal text must not be pushed: that would mark the set modified and discard the steps
    // waiting for redo.
    if (m_items[slot] == text)
        return;
    m_undo->push(new SetItemCommand(*this, {slot}, {text}, SetItemCommand::Kind::Typing));
}

void QuestionSetDocument::endTyping()
{
    ++m_typing;
}

void QuestionSetDocument::applyReplacements(const QList<UnwritableItem> &unwritable)
{
    endTyping();
    m_undo->beginMacro(QStringLiteral("Replace texts that cannot be saved"));
    for (const UnwritableItem &item : unwritable) {
        if (item.replacement)
            m_undo->push(new SetItemCommand(*this, {item.slot}, {*item.replacement}, SetItemCommand::Kind::Typing));
        // Commands inside a macro can merge too, so the count goes up after each item to keep them
        // apart. An item with no replacement keeps its text.
        endTyping();
    }
    m_undo->endMacro();
}

// Finds the rows a rename reaches by comparing them with the edited row's present text. With rows
// A, B, A, A, the heading gives rows 1, 3 and 4, while row 1 gives only itself; with four equal
// rows, each gives all four. The result is never empty, since the edited slot matches itself.
QList<int> QuestionSetDocument::categorySlotsRenamed(int column, int row) const
{
    const int edited = categorySlot(column, row == 0 ? RowCount : row);
    const QString &old = m_items[edited];
    bool shared = true;
    for (int r = 1; r <= RowCount; ++r)
        shared = shared && m_items[categorySlot(column, r)] == old;
    if (row != 0 && !shared)
        return {edited};
    QList<int> targets;
    for (int r = 1; r <= RowCount; ++r) {
        if (m_items[categorySlot(column, r)] == old)
            targets.append(categorySlot(column, r));
    }
    return targets;
}

void QuestionSetDocument::setCategory(int column, int row, const QString &text)
{
    const QList<int> targets = categorySlotsRenamed(column, row);
    // The targets all hold the same text, so the first speaks for the rest. They are worked out
    // afresh at each key, and the keys merge while the slots stay the same.
    if (m_items[targets.front()] == text)
        return;
    m_undo->push(new SetItemCommand(*this, targets, QStringList(targets.size(), text), SetItemCommand::Kind::Typing));
}

// Builds a copy and leaves the document alone. The loops read from m_items, not from the copy, so
// no slot is read after it was overwritten. `slot` must lie in 0 to 185.
QuestionSet QuestionSetDocument::shiftedItems(int slot, Shift shift) const
{
    QuestionSet shifted = m_items;
    const int last = QuestionSet::ItemCount - 1;
    if (shift == Shift::InsertEmpty) {
        for (int s = last; s > slot; --s)
            shifted[s] = m_items[s - 1];
        shifted[slot] = QString();
    } else {
        for (int s = slot; s < last; ++s)
            shifted[s] = m_items[s + 1];
        // value(0) gives an empty string when no item is held after the 186th.
        shifted[last] = m_overflow.value(0);
    }
    return shifted;
}

void QuestionSetDocument::shiftItems(int slot, Shift shift)
{
    const QuestionSet shifted = shiftedItems(slot, shift);
    QList<int> targets;
    QStringList texts;
    // Slots before `slot` are the same in both sets. Only those whose text differs are recorded,
    // so a shift through equal items signals nothing for them.
    for (int s = slot; s < QuestionSet::ItemCount; ++s) {
        if (shifted[s] != m_items[s]) {
            targets.append(s);
            texts.append(shifted[s]);
        }
    }
    if (targets.isEmpty())
        return;
    endTyping();
    auto *command = new SetItemCommand(*this, targets, texts, SetItemCommand::Kind::Whole);
    command->setText(shift == Shift::InsertEmpty ? QStringLiteral("Insert an empty item")
                                                 : QStringLiteral("Remove an item"));
    // Worked out before the push, which runs redo() and so changes m_overflow and the item that
    // `last` refers to. With "x" in the last slot and "y" after it, an insertion makes the list
    // "x", "y"; a removal brings "y" into the slot and takes it off the list.
    QStringList overflow = m_overflow;
    const QString &last = m_items[QuestionSet::ItemCount - 1];
    if (shift == Shift::Remove && !overflow.isEmpty())
        overflow.removeFirst();
    else if (shift == Shift::InsertEmpty && !last.isEmpty())
        overflow.prepend(last);
    command->setOverflow(m_overflow, overflow);
    m_undo->push(command);
}

int QuestionSetDocument::pasteRecords(int column, int row, const QList<PastedRecord> &records)
{
    QList<int> targets;
    QStringList texts;
    int filled = 0;
    for (const PastedRecord &record : records) {
        // Three records pasted at row 3 fill rows 3 and 4; the third is left out and 2 is
        // returned.
        const int r = row + filled;
        if (r > RowCount)
            break;
        for (const auto &[field, text] : record) {
            const int slot = fieldSlot(recordSlot(column, r), field);
            if (m_items[slot] != text) {
                targets.append(slot);
                texts.append(text);
            }
        }
        // Records that change nothing count too, so the result can be above 0 with no step pushed.
        ++filled;
    }
    if (!targets.isEmpty()) {
        endTyping();
        auto *command = new SetItemCommand(*this, targets, texts, SetItemCommand::Kind::Whole);
        command->setText(QStringLiteral("Paste"));
        m_undo->push(command);
    }
    return filled;
}

// Writes past the undo stack, so an edit must come here through SetItemCommand. A command with
// several slots signals between its writes: a handler still finds the old texts in the slots that
// follow.
void QuestionSetDocument::putItem(int slot, const QString &text)
{
    m_items[slot] = text;
    Q_EMIT itemChanged(slot);
}

// Items, format and stamp are in place before the first signal, which clear() may already send
// through cleanChanged. m_saved and the two overflow lists are not touched here: each caller must
// set them to match the new set, since save() builds on them.
void QuestionSetDocument::replaceAll(const QuestionSet &items, const QString &path, const TextFormat &format,
                                     const FileStamp &stamp)
{
    m_items = items;
    m_format = format;
    m_stamp = stamp;
    m_undo->clear();
    if (m_path != path) {
        m_path = path;
        Q_EMIT pathChanged(m_path);
    }
    Q_EMIT reset();
    // clear() signals only when the stack was not clean, so this is sent in either case.
    Q_EMIT modifiedChanged(false);
}

QuestionSetDocument::OpenResult QuestionSetDocument::open(const QString &path)
{
    OpenResult result;
    // A save killed part-way leaves its temporaries, or a backup of a file rewritten in place, for here.
    result.recoveryProblem = recoverInterruptedSave(path);
    // Read into a local set, so that a failure below returns with the document's own set
    // untouched.
    QuestionSet items;
    ReadTrace trace;
    QFile file;
    ReadResult read;
    read.status = openDataFile(path, file);
    // The stamp is of the file as opened and of the very bytes read.
    // It keeps the bytes too, for a save that changes only what was edited.
    StampingDevice stamping(&file, ItemReader::DefaultByteLimit);
    // Up to here the status tells only how the opening went; the read replaces it with its own.
    if (read.status == ReadResult::Status::Read)
        read = readQuestionSet(&stamping, items, &trace);
    switch (read.status) {
    case ReadResult::Status::Read:
        break;
    case ReadResult::Status::Missing:
        result.error = QStringLiteral("there is no such file");
        return result;
    case ReadResult::Status::NotRegularFile:
        result.error = QStringLiteral("it is not a regular file");
        return result;
    case ReadResult::Status::Unreadable:
        result.error = QStringLiteral("it cannot be opened for reading");
        return result;
    case ReadResult::Status::ReadFailed:
        result.error = QStringLiteral("reading it broke off");
        return result;
    case ReadResult::Status::Swapped:
        result.error = QStringLiteral("it changed while being opened; open it again");
        return result;
    case ReadResult::Status::OutOfMemory:
        result.error = QStringLiteral("there is not enough memory to read it");
        return result;
    case ReadResult::Status::SaveCutShort:
        result.error = QStringLiteral("a save that rewrote it was cut short, and its old version was not found to put "
                                      "back");
        return result;
    }
    result.opened = true;
    result.count = read.count;
    result.ignoredItems = trace.ignoredItems;
    if (const std::optional<CheckWarning> warning = fileKindWarning(trace))
        result.fileWarning = warning->message;
    result.limitReached = trace.limitReached;
    result.bytesRead = stamping.stamp().bytesRead;
    result.fileSize = file.size();
    replaceAll(items, path, trace.format, stamping.stamp());
    m_saved = stamping.wholeFile();
    m_overflow = trace.firstIgnored;
    // Equal lists let the first save go over the bytes just read.
    m_savedOverflow = m_overflow;
    return result;
}

SpreadsheetImport QuestionSetDocument::importSpreadsheet(const QString &path)
{
    QFile file;
    SpreadsheetImport imported;
    // Opened as a data file is: a FIFO or a device is never opened, so never waited on.
    switch (openDataFile(path, file)) {
    case ReadResult::Status::Read:
        break;
    case ReadResult::Status::Missing:
        imported.error = QStringLiteral("There is no such file.");
        return imported;
    case ReadResult::Status::NotRegularFile:
        imported.error = QStringLiteral("It is not a regular file.");
        return imported;
    default:
        imported.error = QStringLiteral("The file cannot be opened for reading.");
        return imported;
    }
    imported = ::importSpreadsheet(&file, templateSet());
    if (!imported.imported)
        return imported;
    // The empty path makes the first save write the set whole, and leaves mediaFolder() empty
    // until then.
    replaceAll(imported.set, QString(), NewFileFormat, FileStamp());
    m_saved.clear();
    m_overflow.clear();
    m_savedOverflow.clear();
    // Not saved anywhere yet.
    m_undo->resetClean();
    Q_EMIT modifiedChanged(true);
    return imported;
}

SaveResult QuestionSetDocument::exportSpreadsheet(const QString &path) const
{
    const bool tabs = path.endsWith(QLatin1String(".tsv"), Qt::CaseInsensitive)
                      || path.endsWith(QLatin1String(".tab"), Qt::CaseInsensitive);
    // A name with any other ending gets commas. The document keeps its path and its modified
    // state, since an export does not count as a save.
    return saveFileAtomically(path, ::exportSpreadsheet(m_items, tabs ? u'\t' : u','));
}

void QuestionSetDocument::newSet()
{
    replaceAll(templateSet(), QString(), NewFileFormat, FileStamp());
    m_saved.clear();
    m_overflow.clear();
    m_savedOverflow.clear();
}

QuestionSetDocument::SaveOutcome QuestionSetDocument::save(const QString &path, bool overwriteChanges)
{
    SaveOutcome outcome;
    endTyping();
    // Over another file, the set is written whole: the old layout is that of
    // another file. So it is when a mended shift took items from after the
    // 186th, which the old file would still hold.
    const bool inPlace = path == m_path && m_overflow == m_savedOverflow;
    // A removal that brings "y" up from after the 186th leaves the lists unequal and forces a
    // whole write; undoing it makes them equal and the old bytes usable again.
    const WrittenSet written =
        inPlace ? writeQuestionSetOver(m_saved, m_items, m_format) : writeQuestionSet(m_items, m_format);
    if (!written.unwritable.isEmpty()) {
        outcome.status = SaveStatus::Unwritable;
        outcome.unwritable = written.unwritable;
        return outcome;
    }
    // A file that cannot be read now tells nothing; the write will say what it can.
    if (!overwriteChanges && !m_path.isEmpty() && path == m_path
        && changeSince(path, m_stamp) == DiskChange::Changed) {
        outcome.status = SaveStatus::ChangedOnDisk;
        return outcome;
    }
    const SaveResult saved = saveFileAtomically(path, written.bytes);
    if (!saved.saved) {
        outcome.error = saved.error;
        outcome.notAllowed = saved.notAllowed;
        return outcome;
    }
    outcome.status = SaveStatus::Saved;
    outcome.formatKept = written.formatKept;
    m_format = written.format;
    // Stamped anew, or the next save would take this write for someone else's change.
    m_stamp = stampOfWritten(path, written.bytes);
    m_saved = written.bytes;
    // Written whole, the file holds nothing after the 186th.
    if (!written.inPlace)
        m_overflow.clear();
    // From here the lists agree again, so the next save to this path can start from the bytes just
    // written.
    m_savedOverflow = m_overflow;
    if (m_path != path) {
        m_path = path;
        Q_EMIT pathChanged(m_path);
    }
    // Comes last, so that a handler of modifiedChanged() finds the new path and format in place.
    m_undo->setClean();
    return outcome;
}

namespace {

QString sizeText(qint64 bytes)
{
    // 512 bytes give "0.5 KiB" and 1572864 give "1.5 MiB".
    if (bytes < 1024 * 1024)
        return QStringLiteral("%1 KiB").arg(double(bytes) / 1024, 0, 'f', 1);
    if (bytes < 1024LL * 1024 * 1024)
        return QStringLiteral("%1 MiB").arg(double(bytes) / (1024 * 1024), 0, 'f', 1);
    return QStringLiteral("%1 GiB").arg(double(bytes) / (1024 * 1024 * 1024), 0, 'f', 2);
}

} // namespace

QString unreadNote(const QuestionSetDocument::OpenResult &result)
{
    // A set short of 186 items can have none after them.
    if (!result.opened || result.count < QuestionSet::ItemCount)
        return {};
    if (!result.limitReached) {
        if (result.ignoredItems == 0)
            return {};
        return (result.ignoredItems == 1
                    ? QStringLiteral("1 item after the 186th, which the game never reads, stays in the file when it "
                                     "is saved, unless it is saved under another name or a removed item brings it on.")
                    : QStringLiteral("%1 items after the 186th, which the game never reads, stay in the file when "
                                     "it is saved, unless it is saved under another name or a removed item brings "
                                     "them on.")
                          .arg(result.ignoredItems));
    }
    // The size was asked for after the read, so a file cut shorter meanwhile would otherwise give
    // a negative amount.
    const qint64 unread = qMax<qint64>(0, result.fileSize - result.bytesRead);
    return QStringLiteral("The file is %1; the game reads only its first %2, and so did the editor. In them, %3 "
                          "items follow the 186th; the other %4 were not read, so how many items they hold is not "
                          "known. None of it is kept when the set is saved.")
        .arg(sizeText(result.fileSize), sizeText(result.bytesRead), QString::number(result.ignoredItems),
             sizeText(unread));
}
