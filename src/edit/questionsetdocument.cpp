#include "edit/questionsetdocument.h"

#include "data/select.h"
#include "look/colornames.h"
#include "look/metrics.h"

#include <QFile>
#include <QUndoStack>

namespace {

constexpr int TypingId = 1;

QString placeholderCategory(int column)
{
    return QStringLiteral("Category %1").arg(column);
}

// What the file at `path` holds, when it is what was read: as stamped and
// within what the reader takes. Otherwise nothing, and a save writes it whole.
QByteArray savedContent(const QString &path, const FileStamp &stamp)
{
    QFile file;
    if (stamp.state != FileStamp::State::Read || openDataFile(path, file) != ReadResult::Status::Read)
        return QByteArray();
    QByteArray content = file.read(ItemReader::DefaultByteLimit + 1);
    if (content.size() > ItemReader::DefaultByteLimit || stampOf(content) != stamp)
        return QByteArray();
    return content;
}

} // namespace

class SetItemCommand : public QUndoCommand
{
public:
    SetItemCommand(QuestionSetDocument &document, int slot, const QString &text)
        : m_document(document)
        , m_slot(slot)
        , m_typing(document.m_typing)
        , m_old(document.item(slot))
        , m_new(text)
    {
    }

    void undo() override
    {
        // Typing after an undo is a step of its own.
        m_document.endTyping();
        m_document.putItem(m_slot, m_old);
    }
    void redo() override { m_document.putItem(m_slot, m_new); }
    int id() const override { return TypingId; }
    // Keys typed into one field, with no endTyping() between, are one step.
    bool mergeWith(const QUndoCommand *other) override
    {
        const auto *next = static_cast<const SetItemCommand *>(other);
        if (next->m_slot != m_slot || next->m_typing != m_typing)
            return false;
        m_new = next->m_new;
        setObsolete(m_new == m_old);
        return true;
    }

private:
    QuestionSetDocument &m_document;
    int m_slot;
    int m_typing;
    QString m_old;
    QString m_new;
};

QString itemFromField(const QString &fieldText)
{
    QString item = fieldText;
    item.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    item.replace(u'\r', u'\n');
    item.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    replaceLineBreakMarkers(item);
    return item;
}

QString fieldFromItem(const QString &item)
{
    QString text = item;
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
    for (int item = 1; item <= HeaderItemCount; ++item)
        set[item] = item <= header.size() ? header.at(item - 1) : QStringLiteral("Note %1").arg(item - header.size());

    // The first seven names colour the columns; the last two show in column 7.
    const QList<QLatin1StringView> names = colorNames();
    for (int column = 1; column <= ColumnCount; ++column) {
        for (int row = 1; row <= RowCount; ++row) {
            const int record = recordSlot(column, row);
            const QString points = QString::number(100 * row);
            QString color = names.at(column - 1);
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
    connect(m_undo, &QUndoStack::cleanChanged, this, [this](bool clean) { Q_EMIT modifiedChanged(!clean); });
}

bool QuestionSetDocument::isModified() const
{
    return !m_undo->isClean();
}

void QuestionSetDocument::setItem(int slot, const QString &text)
{
    if (m_items[slot] == text)
        return;
    m_undo->push(new SetItemCommand(*this, slot, text));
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
            m_undo->push(new SetItemCommand(*this, item.slot, *item.replacement));
        endTyping();
    }
    m_undo->endMacro();
}

void QuestionSetDocument::putItem(int slot, const QString &text)
{
    m_items[slot] = text;
    Q_EMIT itemChanged(slot);
}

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
    Q_EMIT modifiedChanged(false);
}

QuestionSetDocument::OpenResult QuestionSetDocument::open(const QString &path)
{
    OpenResult result;
    // A save killed part-way leaves its temporaries, or a backup of a file rewritten in place, for here.
    result.recoveryProblem = recoverInterruptedSave(path);
    // Taken first: a change while reading then shows as a change at saving.
    const FileStamp stamp = fileStamp(path);
    QuestionSet items;
    ReadTrace trace;
    const ReadResult read = readQuestionSet(path, items, &trace);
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
    }
    result.opened = true;
    result.count = read.count;
    result.ignoredItems = trace.ignoredItems;
    replaceAll(items, path, trace.format, stamp);
    m_saved = savedContent(path, stamp);
    return result;
}

void QuestionSetDocument::newSet()
{
    replaceAll(templateSet(), QString(), NewFileFormat, FileStamp());
    m_saved.clear();
}

QuestionSetDocument::SaveOutcome QuestionSetDocument::save(const QString &path, bool overwriteChanges)
{
    SaveOutcome outcome;
    endTyping();
    // Over another file, the set is written whole: the old layout is that of another file.
    const WrittenSet written =
        path == m_path ? writeQuestionSetOver(m_saved, m_items, m_format) : writeQuestionSet(m_items, m_format);
    if (!written.unwritable.isEmpty()) {
        outcome.status = SaveStatus::Unwritable;
        outcome.unwritable = written.unwritable;
        return outcome;
    }
    // A file that cannot be read now tells nothing; the write will say what it can.
    const FileStamp now = fileStamp(path);
    if (!overwriteChanges && !m_path.isEmpty() && path == m_path && now.state != FileStamp::State::Unreadable
        && now != m_stamp) {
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
    m_stamp = stampOf(written.bytes);
    m_saved = written.bytes;
    if (m_path != path) {
        m_path = path;
        Q_EMIT pathChanged(m_path);
    }
    m_undo->setClean();
    return outcome;
}
