/*
 * Drives a QuestionSetDocument through opening, typing, undoing, shifting, pasting, saving,
 * importing and exporting, and compares its items, its undo stack and the bytes on disk with what
 * they should be. init() gives each test a new temporary directory, a copy of the example file in
 * it and a new document, so tests may damage their files and run in isolation. Functions ending in
 * _data fill the rows that the test of the same name fetches. Saved files are often read back with
 * readQuestionSet(), so that a save is judged by what a reader gets from the file and not by the
 * document's own account.
 */
#include "common/fixtures.h"
#include "common/memorylimit.h"
#include "common/unprivileged.h"
#include "data/select.h"
#include "edit/questionsetdocument.h"
#include "look/colornames.h"
#include "review/questioncheck.h"

#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

#include <memory>

using Encoding = ItemReader::Encoding;
using SaveStatus = QuestionSetDocument::SaveStatus;

namespace {

// QUIZGRID_EXAMPLES has to be a string literal macro, since it is joined to the file name at
// compile time. init() copies this file, and the tests write to the copy, so the example itself
// stays as it is.
QString examplePath()
{
    return QStringLiteral(QUIZGRID_EXAMPLES "/general-knowledge.txt");
}

} // namespace

class tst_QuestionSetDocument : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void fieldsHoldLineBreaksAsTheGameShowsThem_data();
    void fieldsHoldLineBreaksAsTheGameShowsThem();
    void newSetIsAcceptedAsItStands();
    void opensWhatTheGameReads();
    void opensAFileTheGameWouldRefuse();
    void keepsItsSetWhenAFileCannotBeRead();
    void refusesASetTooBigForTheMemoryLeft_data();
    void refusesASetTooBigForTheMemoryLeft();
    void saysWhatItDidNotRead_data();
    void saysWhatItDidNotRead();
    void typingIsOneUndoStep();
    void savesWhatItShows();
    void savesOnlyTheEditedItems();
    void laterSavesKeepTheFilesEncodingAndLayout_data();
    void laterSavesKeepTheFilesEncodingAndLayout();
    void renamesAColumnOnce_data();
    void renamesAColumnOnce();
    void mendsAShiftInOneStep_data();
    void mendsAShiftInOneStep();
    void pastedRecordsFillTheTilesBelowInOneStep();
    void importsASpreadsheetAsANewUnsavedSet();
    void doesNotOverwriteAFileChangedOnDisk();
    void keepsTheEditsWhenTheWriteFails();
    void refusesTextsItCannotSaveAndReplacesThemInOneStep();

private:
    // Declared before the document, so it is destroyed after it: the files outlast the object that
    // may still refer to them.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QuestionSetDocument> m_document;
    QString m_path; // a copy of the example, free to change
};

// Qt Test calls this before each test function, and before each row of a data-driven one. A failed
// check here keeps the test itself from running.
void tst_QuestionSetDocument::init()
{
    // Assigning the new directory destroys the previous one, which deletes the files that the test
    // before left in it.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY2(m_dir->isValid(), qPrintable(m_dir->errorString()));
    m_path = writeFile(m_dir->path(), QStringLiteral("set.txt"), contentOf(examplePath()));
    m_document = std::make_unique<QuestionSetDocument>();
}

// A field breaks lines with "\n" or a typed <BR>, an item with "\r\n". The last <BR> of the second
// row shows that a break at the very end is kept as well.
void tst_QuestionSetDocument::fieldsHoldLineBreaksAsTheGameShowsThem_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("item");

    QTest::newRow("a typed line break") << "a\nb" << "a\r\nb";
    QTest::newRow("a typed <BR>, any case") << "a<br>b<BR>" << "a\r\nb\r\n";
    QTest::newRow("a lookalike stays") << "a< BR>b" << "a< BR>b";
    QTest::newRow("no line break") << "plain, with a comma" << "plain, with a comma";
}

void tst_QuestionSetDocument::fieldsHoldLineBreaksAsTheGameShowsThem()
{
    QFETCH(QString, field);
    QFETCH(QString, item);
    QCOMPARE(itemFromField(field), item);
    // The round trip starts from the item, not from the field: "\n" and "<br>" both become "\r\n",
    // so what was typed cannot be recovered, but the item must come back unchanged.
    QCOMPARE(itemFromField(fieldFromItem(item)), item);
}

void tst_QuestionSetDocument::newSetIsAcceptedAsItStands()
{
    const QuestionSet set = templateSet();
    // Gathers the distinct colours of all tiles. Columns and rows count from 1, as the slot
    // functions expect.
    QSet<QString> colors;
    for (int column = 1; column <= ColumnCount; ++column) {
        for (int row = 1; row <= RowCount; ++row)
            colors.insert(set[colorSlot(column, row)]);
    }
    for (const QLatin1StringView name : colorNames()) {
        // Gray is the one colour name that the template may leave out; each of the others must be
        // on some tile.
        if (name != QLatin1String("Gray"))
            QVERIFY2(colors.contains(QString(name)), name.data());
    }

    m_document->newSet();
    // A new set has no path and counts as unmodified, so the path has to be handed to save().
    QVERIFY(!m_document->isModified());
    QVERIFY(m_document->path().isEmpty());
    const QString path = m_dir->filePath(QStringLiteral("new.txt"));
    QCOMPARE(m_document->save(path).status, SaveStatus::Saved);
    const QByteArray bytes = contentOf(path);
    QVERIFY(bytes.startsWith("1024\r\n"));
    // The three bytes are the UTF-8 byte order mark, which a newly written set must not contain.
    QVERIFY(!bytes.contains("\xef\xbb\xbf"));

    // The check runs on the saved file. A warning fails the test too, even with an accepted
    // verdict; value(0) yields a default entry for an empty list, where at(0) would be out of
    // range.
    const CheckReport report = checkQuestionSet(path);
    QCOMPARE(report.verdict, CheckReport::Verdict::Accepted);
    QVERIFY2(report.warnings.isEmpty(), qPrintable(report.warnings.value(0).message));
}

void tst_QuestionSetDocument::opensWhatTheGameReads()
{
    const QuestionSetDocument::OpenResult result = m_document->open(m_path);
    QVERIFY(result.opened);
    QCOMPARE(result.count, QuestionSet::ItemCount);
    // The same file is read a second time without the document, and each slot must agree.
    QuestionSet expected;
    QVERIFY(readQuestionSet(m_path, expected).accepted());
    for (int slot = 0; slot < QuestionSet::ItemCount; ++slot)
        QCOMPARE(m_document->item(slot), expected[slot]);
    QCOMPARE(m_document->path(), m_path);
    QVERIFY(!m_document->isModified());
}

void tst_QuestionSetDocument::opensAFileTheGameWouldRefuse()
{
    // The list ends with the answer of tile (7, 4). Without it the file is one item short, so the
    // count is ItemCount - 1, the question "q7.4" is still in its slot and the answer slot stays
    // empty.
    QStringList items = sampleItems();
    items.removeLast();
    const QString path = writeFile(m_dir->path(), QStringLiteral("short.txt"), dataFileText(items).toUtf8());
    const QuestionSetDocument::OpenResult result = m_document->open(path);
    QVERIFY(result.opened);
    QCOMPARE(result.count, QuestionSet::ItemCount - 1);
    QCOMPARE(m_document->item(questionSlot(7, 4)), QStringLiteral("q7.4"));
    QVERIFY(m_document->item(answerSlot(7, 4)).isEmpty());

    // Mended, it saves as a set the game accepts.
    QCOMPARE(m_document->save(path).status, SaveStatus::Unwritable);
    // The empty answer was all that made the save above Unwritable: with this one slot filled, the
    // same call succeeds.
    m_document->setItem(answerSlot(7, 4), QStringLiteral("a7.4"));
    QCOMPARE(m_document->save(path).status, SaveStatus::Saved);
    QuestionSet saved;
    QVERIFY(readQuestionSet(path, saved).accepted());
}

void tst_QuestionSetDocument::keepsItsSetWhenAFileCannotBeRead()
{
    QVERIFY(m_document->open(m_path).opened);
    // The edit makes a lost set visible: if a failed open replaced the items or cleared the
    // modified state, the checks after the loop would notice.
    m_document->setItem(labelSlot(1, 1), QStringLiteral("edited"));
    // Created after the successful open, so that it counts signals from the failing ones alone.
    QSignalSpy resets(m_document.get(), &QuestionSetDocument::reset);
    // Two ways to fail: a file that does not exist, and a directory, which exists but cannot be
    // read as a file.
    for (const QString &path : {m_dir->filePath(QStringLiteral("missing.txt")), m_dir->path()}) {
        const QuestionSetDocument::OpenResult result = m_document->open(path);
        QVERIFY(!result.opened);
        QVERIFY(!result.error.isEmpty());
    }
    QCOMPARE(resets.size(), 0);
    QCOMPARE(m_document->item(labelSlot(1, 1)), QStringLiteral("edited"));
    QCOMPARE(m_document->path(), m_path);
    QVERIFY(m_document->isModified());
}

void tst_QuestionSetDocument::refusesASetTooBigForTheMemoryLeft_data()
{
    // The type given to addColumn() must be the type streamed into the row, hence the qint64
    // around the first factor below. It also keeps the product in 64 bits.
    QTest::addColumn<qint64>("margin");
    QTest::addColumn<QString>("said");

    // A label of 12 MiB, 24 MiB as text: opening it takes some 50 MiB to spare.
    QTest::newRow("8 MiB to spare") << qint64(8) * 1024 * 1024 << "there is not enough memory to read it";
    QTest::newRow("memory enough") << qint64(1) * 1024 * 1024 * 1024 << "opened";
}

void tst_QuestionSetDocument::refusesASetTooBigForTheMemoryLeft()
{
    if (!QUIZGRID_MEMORY_LIMITS_WORK)
        QSKIP("address-space limits mean nothing under AddressSanitizer");
    QFETCH(qint64, margin);
    QFETCH(QString, said);

    // One item is enough to make the file huge. Each x takes one byte in UTF-8 and two in a
    // QString, so 12 MiB on disk become 24 MiB in memory.
    QStringList items = sampleItems();
    items[labelSlot(1, 1)] = QString(12 * 1024 * 1024, u'x');
    const QString path = writeFile(m_dir->path(), QStringLiteral("huge.txt"), dataFileText(items).toUtf8());
    // The opening runs in a process of its own, so that the shortage of memory strikes the helper
    // and not the test. The helper is given the margin in bytes, the word "edit" and the file.
    QProcess editor;
    editor.start(QStringLiteral(QUIZGRID_LITTLEMEMORY), {QString::number(margin), "edit", path});
    QVERIFY2(editor.waitForFinished(60000), "the editor's opening ended");
    // A crash would show up as CrashExit. Running out of memory has to end in a message on
    // standard output, not in an abort.
    QCOMPARE(editor.exitStatus(), QProcess::NormalExit);
    // trimmed() drops the line end after the message, so the rest must match exactly.
    QCOMPARE(QString::fromUtf8(editor.readAllStandardOutput()).trimmed(), said);
}

void tst_QuestionSetDocument::saysWhatItDidNotRead_data()
{
    QTest::addColumn<int>("tailItems");
    // The pieces that the note must contain. An empty list means that there must be no note at
    // all.
    QTest::addColumn<QStringList>("said");
    QTest::newRow("nothing after the 186th") << 0 << QStringList();
    QTest::newRow("a few items after") << 14 << QStringList{QStringLiteral("14 items after the 186th")};
    // Past the 16 MiB the game reads: the count is of what was read, the rest is said to be unread.
    QTest::newRow("past the bytes the game reads")
        << 1600000
        << QStringList{QStringLiteral("The file is 18.3 MiB"), QStringLiteral("first 16.0 MiB"),
                       QStringLiteral("the other 2.3 MiB were not read")};
}

void tst_QuestionSetDocument::saysWhatItDidNotRead()
{
    QFETCH(int, tailItems);
    QFETCH(QStringList, said);

    QByteArray text = dataFileText(sampleItems()).toUtf8();
    // Each repeat is 12 bytes and one item; the line break after the comma adds no empty item.
    // With 1600000 repeats that is 19200000 bytes, or 18.3 MiB, to which the sample adds too
    // little to show: 16.0 MiB are read and 2.3 MiB are left.
    text += QByteArray("tail item,\r\n").repeated(tailItems);
    const QString path = writeFile(m_dir->path(), QStringLiteral("long.txt"), text);
    const QuestionSetDocument::OpenResult result = m_document->open(path);
    QVERIFY(result.opened);
    const QString note = unreadNote(result);
    QCOMPARE(note.isEmpty(), said.isEmpty());
    for (const QString &part : said)
        QVERIFY2(note.contains(part), qPrintable(note));
    // The count is exact when the file was read to its end. Once the limit is reached it covers
    // just the part that was read, so it cannot be compared with tailItems.
    if (tailItems > 0 && !result.limitReached)
        QCOMPARE(result.ignoredItems, tailItems);
}

void tst_QuestionSetDocument::typingIsOneUndoStep()
{
    QVERIFY(m_document->open(m_path).opened);
    const int slot = questionSlot(2, 3);
    const QString original = m_document->item(slot);
    // Created after the open, so that it counts changes of the modified state caused by the
    // typing.
    QSignalSpy modified(m_document.get(), &QuestionSetDocument::modifiedChanged);

    m_document->setItem(slot, QStringLiteral("W"));
    m_document->setItem(slot, QStringLiteral("Wh"));
    m_document->setItem(slot, QStringLiteral("Why?"));
    // Closes the step. The three texts before it merge into one, and "Why not?" starts a second
    // although the slot is the same, which gives a count of 2.
    m_document->endTyping();
    m_document->setItem(slot, QStringLiteral("Why not?"));
    QUndoStack *undo = m_document->undoStack();
    QCOMPARE(undo->count(), 2);
    QVERIFY(m_document->isModified());
    // Four edits, one signal: modifiedChanged tells of the state turning, not of each edit.
    QCOMPARE(modified.size(), 1);

    // The first undo goes back to where endTyping() was called, not to "Wh". The second passes all
    // of the first typing at once and reaches the opened text, where the document is unmodified
    // again.
    undo->undo();
    QCOMPARE(m_document->item(slot), QStringLiteral("Why?"));
    undo->undo();
    QCOMPARE(m_document->item(slot), original);
    QVERIFY(!m_document->isModified());
    undo->redo();
    undo->redo();
    QCOMPARE(m_document->item(slot), QStringLiteral("Why not?"));

    // Typing in another field is another step, and so is typing after an undo.
    m_document->setItem(answerSlot(2, 3), QStringLiteral("Because"));
    QCOMPARE(undo->count(), 3);
    undo->undo();
    m_document->setItem(slot, QStringLiteral("Why so?"));
    // The undo left two steps done and one to redo. New typing discards the undone one and adds
    // its own: 2 + 1 = 3. Had it merged into "Why not?", the count would be 2 and the next undo
    // would go back further.
    QCOMPARE(undo->count(), 3);
    undo->undo();
    QCOMPARE(m_document->item(slot), QStringLiteral("Why not?"));
}

void tst_QuestionSetDocument::savesWhatItShows()
{
    QVERIFY(m_document->open(m_path).opened);
    // setItem() takes the item form, with "\r\n" for a line break, not the form of a field.
    m_document->setItem(labelSlot(3, 2), QStringLiteral("Two\r\nlines"));
    // A text with both commas and double quotes cannot be written. The same text without the
    // quotes, set below, can be.
    m_document->setItem(questionSlot(3, 2), QStringLiteral("Paris, France, or \"Rome\"?"));
    QCOMPARE(m_document->save(m_path).status, SaveStatus::Unwritable);
    m_document->setItem(questionSlot(3, 2), QStringLiteral("Paris, France, or Rome?"));
    // Created after the edits, so the single signal it counts is the save clearing the modified
    // state.
    QSignalSpy modified(m_document.get(), &QuestionSetDocument::modifiedChanged);
    QCOMPARE(m_document->save(m_path).status, SaveStatus::Saved);
    QVERIFY(!m_document->isModified());
    QCOMPARE(modified.size(), 1);

    QuestionSet saved;
    QVERIFY(readQuestionSet(m_path, saved).accepted());
    for (int slot = 0; slot < QuestionSet::ItemCount; ++slot)
        QCOMPARE(saved[slot], m_document->item(slot));
    // Saved once, it is the file as opened: a second save asks nothing.
    m_document->setItem(labelSlot(3, 2), QStringLiteral("again"));
    // save() has to remember the bytes it wrote. If it still compared the file with what was first
    // opened, its own first save would count as a change on disk and this one would return
    // ChangedOnDisk.
    QCOMPARE(m_document->save(m_path).status, SaveStatus::Saved);
}

// The expected bytes are made by replacing the edited text in the original, so any other byte that
// a save touches, be it a quote, a space or a line end, fails the comparison.
void tst_QuestionSetDocument::savesOnlyTheEditedItems()
{
    const QByteArray original = contentOf(m_path);
    QVERIFY(m_document->open(m_path).opened);
    m_document->setItem(answerSlot(1, 1), QStringLiteral("CO2, carbon dioxide"));
    QCOMPARE(m_document->save(m_path).status, SaveStatus::Saved);
    QByteArray expected = original;
    // The new answer contains a comma and so has to be quoted. The question before it is part of
    // the search text to pin down this one place.
    expected.replace("make their food?,Carbon dioxide", "make their food?,\"CO2, carbon dioxide\"");
    QCOMPARE(contentOf(m_path), expected);

    // The next save starts from the file as saved; a quoted text stays quoted.
    m_document->setItem(answerSlot(1, 1), QStringLiteral("CO2"));
    m_document->setItem(questionSlot(2, 2), QStringLiteral("Where is Kilimanjaro?"));
    QCOMPARE(m_document->save(m_path).status, SaveStatus::Saved);
    // "CO2" no longer needs quotes, but the item had them in the file, so they stay.
    expected.replace("\"CO2, carbon dioxide\"", "\"CO2\"");
    expected.replace("\"Mount Kilimanjaro, the highest mountain in Africa, stands in which country?\"",
                     "\"Where is Kilimanjaro?\"");
    QCOMPARE(contentOf(m_path), expected);

    // Another file, or a new set, is written whole, one record a line.
    const QString elsewhere = m_dir->filePath(QStringLiteral("elsewhere.txt"));
    QCOMPARE(m_document->save(elsewhere).status, SaveStatus::Saved);
    // One line for each slot before the first record, then one for each tile, with a line end
    // after the last one too.
    QCOMPARE(contentOf(elsewhere).count('\n'), FirstRecordSlot + TileCount);
    m_document->newSet();
    const QString fresh = m_dir->filePath(QStringLiteral("new.txt"));
    QCOMPARE(m_document->save(fresh).status, SaveStatus::Saved);
    QCOMPARE(contentOf(fresh).count('\n'), FirstRecordSlot + TileCount);
}

namespace {

// An edit, and the bytes of the file that it changes.
struct Edit
{
    // -1 stands for no edit: the test then saves without touching an item.
    int slot = -1;
    QString text;
    // Has to occur exactly once in the file at the time of the edit, which the test checks before
    // it replaces it.
    QByteArray from;
    QByteArray to;
};

} // namespace

// The macro specialises a template of Qt, so it stands outside the unnamed namespace, and ahead of
// the functions that use the types in columns.
Q_DECLARE_METATYPE(Edit)
Q_DECLARE_METATYPE(Encoding)

void tst_QuestionSetDocument::laterSavesKeepTheFilesEncodingAndLayout_data()
{
    QTest::addColumn<QByteArray>("original");
    QTest::addColumn<QList<Edit>>("edits"); // one save after each, then one with no edit
    QTest::addColumn<Encoding>("encoding");

    // A blank line, an author's quotes, and notes after the 186th item.
    QString text = dataFileText(sampleItems());
    text.replace(QLatin1String("header2\n"), QLatin1String("header2\n\n"));
    // The quotes are not needed for this text, so a save that wrote the items afresh could drop
    // them.
    text.replace(QLatin1String("q3.3,"), QLatin1String("\"q3.3\","));
    QString accented = text;
    accented.replace(QLatin1String("q1.1,"), QStringLiteral("Caf\u00e9,"));
    // The accented letter is the single byte E9 in Windows-1252. The comma belongs to the search
    // text: without it, the row whose last answer is also "Caf\xe9" would have two matches.
    const Edit unaccent{questionSlot(1, 1), QStringLiteral("Cafe"), "Caf\xe9,", "Cafe,"};
    const Edit question{questionSlot(2, 2), QStringLiteral("Where?"), "q2.2", "Where?"};
    // The first edit removes the accent from the question, which leaves E9 as the last byte of the
    // file and its one byte outside ASCII. In UTF-8, E9 begins a sequence of three bytes, so at
    // the end it could pass for a character cut short; the encoding must still be reported as
    // Windows-1252.
    QTest::newRow("Windows-1252, a note's accent left the last byte")
        << (accented + QStringLiteral("Merci, caf\u00e9")).toLatin1() << QList<Edit>{unaccent, question}
        << Encoding::Windows1252;
    QString lastAnswer = accented;
    // The line end goes too, so that the accented letter is the very last byte.
    lastAnswer.replace(QLatin1String("a7.4\n"), QStringLiteral("Caf\u00e9"));
    QTest::newRow("Windows-1252, the last answer's accent left the last byte")
        << lastAnswer.toLatin1() << QList<Edit>{unaccent, question} << Encoding::Windows1252;
    // Past the first block, which alone decides the encoding: read as U+FFFD.
    QByteArray broken = text.toUtf8();
    // The long header pushes the end of the file, and the broken byte with it, beyond the first
    // block.
    broken.replace("header1\n", QByteArray(100000, 'h') + '\n');
    // FF cannot occur in UTF-8. The item is shown with U+FFFD in its place, but a save must write
    // the byte itself back, not the three bytes of U+FFFD.
    broken.replace("a7.4", "a7.4 \xff");
    QTest::newRow("UTF-8 with a broken byte, not edited") << broken << QList<Edit>{} << Encoding::Utf8;
}

void tst_QuestionSetDocument::laterSavesKeepTheFilesEncodingAndLayout()
{
    QFETCH(QByteArray, original);
    QFETCH(QList<Edit>, edits);
    QFETCH(Encoding, encoding);

    // Replaces the copy that init() made, at the same path.
    writeFile(m_dir->path(), QStringLiteral("set.txt"), original);
    QVERIFY(m_document->open(m_path).opened);
    QCOMPARE(m_document->format().encoding, encoding);
    QByteArray expected = original;
    // Adds the save without an edit, which must leave the file as it is. For the row with no edits
    // it is the one pass of the loop.
    edits.append(Edit{});
    for (const Edit &edit : std::as_const(edits)) {
        if (edit.slot >= 0) {
            m_document->setItem(edit.slot, edit.text);
            // replace() changes every match and is silent when there is none, so the number of
            // matches is checked first.
            QCOMPARE(expected.count(edit.from), 1);
            expected.replace(edit.from, edit.to);
        }
        const QuestionSetDocument::SaveOutcome saved = m_document->save(m_path);
        QCOMPARE(saved.status, SaveStatus::Saved);
        // Checked after each save and not just at the end, since each one starts from the file
        // that the save before it left.
        QVERIFY(saved.formatKept);
        QCOMPARE(contentOf(m_path), expected);
        QCOMPARE(m_document->format().encoding, encoding);
        // The game reads what the editor shows.
        QuestionSet read;
        QVERIFY(readQuestionSet(m_path, read).accepted());
        // -1 means that no slot differs.
        QCOMPARE(firstDifference(read, m_document->items()), -1);
    }
}

void tst_QuestionSetDocument::renamesAColumnOnce_data()
{
    // Row 0 renames the rows whose category equals that of row 4. A real row renames the whole
    // column if it has a single category, and otherwise itself alone.
    QTest::addColumn<int>("row"); // edited; 0 for the heading tile
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("after");

    const QStringList shared{"Music", "Music", "Music", "Music"};
    const QStringList renamed{"Songs", "Songs", "Songs", "Songs"};
    QTest::newRow("the heading, one category") << 0 << shared << renamed;
    QTest::newRow("a question tile, one category") << 2 << shared << renamed;
    // Row 4 says "Music", so rows 1, 3 and 4 change and "Musik" in row 2 stays.
    QTest::newRow("the heading: only rows that had row 4's name")
        << 0 << QStringList{"Music", "Musik", "Music", "Music"} << QStringList{"Songs", "Musik", "Songs", "Songs"};
    QTest::newRow("a question tile of a mixed column: that row only")
        << 2 << QStringList{"Music", "Musik", "Music", "Music"} << QStringList{"Music", "Songs", "Music", "Music"};
}

void tst_QuestionSetDocument::renamesAColumnOnce()
{
    QFETCH(int, row);
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);

    // Nothing is opened here: the new document already holds the template's items, which is why
    // the untouched column 4 can be compared with templateSet().
    const int column = 3;
    for (int r = 1; r <= RowCount; ++r)
        m_document->setItem(categorySlot(column, r), before.at(r - 1));
    // Keeps the typing below from joining the last step of this preparation. That preparation
    // leaves steps of its own, so the count is compared with a starting value.
    m_document->endTyping();
    QUndoStack *undo = m_document->undoStack();
    const int steps = undo->count();

    // Typed key by key, it is one step.
    for (const QString &typed : {QStringLiteral("S"), QStringLiteral("So"), QStringLiteral("Songs")})
        m_document->setCategory(column, row, typed);
    QCOMPARE(undo->count(), steps + 1);
    QStringList categories;
    for (int r = 1; r <= RowCount; ++r)
        categories.append(m_document->item(categorySlot(column, r)));
    QCOMPARE(categories, after);
    // The other columns are left alone.
    QCOMPARE(m_document->item(categorySlot(column + 1, 1)), templateSet()[categorySlot(column + 1, 1)]);

    // One undo takes back all the rows that the typing changed, not just the one edited.
    undo->undo();
    categories.clear();
    for (int r = 1; r <= RowCount; ++r)
        categories.append(m_document->item(categorySlot(column, r)));
    QCOMPARE(categories, before);
}

void tst_QuestionSetDocument::mendsAShiftInOneStep_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("slot");
    QTest::addColumn<bool>("insert");
    QTest::addColumn<QString>("mended"); // the text the slot then takes

    // An unquoted comma split a question in two: the second half is removed.
    QStringList split = sampleItems();
    // dataFileText() leaves the comma unquoted, so the file has one item too many: "first" takes
    // the question's slot, the rest of the text takes the next, and each later item sits one slot
    // too far on. The surplus item is thus at questionSlot(2, 3) + 1.
    split[questionSlot(2, 3)] = QStringLiteral("first, second");
    QTest::newRow("a stray comma: remove the item it made")
        << dataFileText(split).toUtf8() << questionSlot(2, 3) + 1 << false << "first";
    // An empty answer took no slot: an empty item goes in its place.
    QStringList empty = sampleItems();
    // The file is one item short here. The next item has moved up into the answer's slot, so an
    // empty one must go in at that very slot.
    empty[answerSlot(4, 1)] = QString();
    QTest::newRow("an empty item: insert one") << dataFileText(empty).toUtf8() << answerSlot(4, 1) << true << "a4.1";
}

void tst_QuestionSetDocument::mendsAShiftInOneStep()
{
    QFETCH(QByteArray, file);
    QFETCH(int, slot);
    QFETCH(bool, insert);
    QFETCH(QString, mended);

    const QString path = writeFile(m_dir->path(), QStringLiteral("shifted.txt"), file);
    QVERIFY(m_document->open(path).opened);
    const QuestionSet opened = m_document->items();
    const auto shift = insert ? QuestionSetDocument::Shift::InsertEmpty : QuestionSetDocument::Shift::Remove;
    // shiftedItems() returns the result without applying it. It serves twice: the real shift must
    // match it now, and a preview made after undoing must have the same last item.
    const QuestionSet preview = m_document->shiftedItems(slot, shift);
    QCOMPARE(m_document->items()[slot], opened[slot]); // a preview changes nothing

    m_document->shiftItems(slot, shift);
    // Opening adds nothing to the stack, so the shift is the single step on it.
    QCOMPARE(m_document->undoStack()->count(), 1);
    for (int s = 0; s < QuestionSet::ItemCount; ++s)
        QCOMPARE(m_document->item(s), preview[s]);

    // Mended by hand where the shift began, every later item is back in its
    // place, the last one too: taken from after the 186th, or moved back.
    m_document->setItem(insert ? slot : slot - 1, mended);
    // With an insertion, the mended set equals the sample in each slot. With a removal, the
    // question before the removed slot keeps "first", the half that the comma left there, and is
    // the one exception.
    QuestionSet expected;
    fillQuestionSet(expected, sampleItems());
    for (int s = 0; s < QuestionSet::ItemCount; ++s)
        QCOMPARE(m_document->item(s), s == slot - 1 && !insert ? mended : expected[s]);
    // Saved, the file holds the set and nothing after it.
    QCOMPARE(m_document->save(path).status, SaveStatus::Saved);
    QuestionSet saved;
    ReadTrace trace;
    QVERIFY(readQuestionSet(path, saved, &trace).accepted());
    // Opened with the stray comma, the file had one item after the 186th. The shift drew it into
    // the set, so the save must not write it a second time at the end.
    QCOMPARE(trace.ignoredItems, 0);
    QCOMPARE(saved[QuestionSet::ItemCount - 1], expected[QuestionSet::ItemCount - 1]);

    QUndoStack *undo = m_document->undoStack();
    // Undoes until nothing is left instead of counting steps, because mending may set a text that
    // the slot already holds.
    while (undo->canUndo())
        undo->undo();
    for (int s = 0; s < QuestionSet::ItemCount; ++s)
        QCOMPARE(m_document->item(s), opened[s]);
    // Undone, the items after the 186th are back for another try.
    QCOMPARE(m_document->shiftedItems(slot, shift)[QuestionSet::ItemCount - 1], preview[QuestionSet::ItemCount - 1]);
}

void tst_QuestionSetDocument::pastedRecordsFillTheTilesBelowInOneStep()
{
    using F = RecordField;
    // Pasted from row 2 of column 5, the records go to rows 2, 3 and 4. The fourth finds no row,
    // so it is dropped and the call returns 3.
    const QList<PastedRecord> records{{{F::Category, "Rivers"}, {F::Color, "Blue"}, {F::Question, "Longest?"}},
                                      {{F::Category, "Rivers"}, {F::Question, "Widest?"}},
                                      {{F::Category, "Rivers"}},
                                      {{F::Category, "dropped: below the board"}}};
    const QuestionSet before = m_document->items();
    QCOMPARE(m_document->pasteRecords(5, 2, records), 3);
    QCOMPARE(m_document->undoStack()->count(), 1);
    QCOMPARE(m_document->item(categorySlot(5, 2)), QStringLiteral("Rivers"));
    QCOMPARE(m_document->item(colorSlot(5, 2)), QStringLiteral("Blue"));
    QCOMPARE(m_document->item(questionSlot(5, 3)), QStringLiteral("Widest?"));
    QCOMPARE(m_document->item(categorySlot(5, 4)), QStringLiteral("Rivers"));
    // The tile above the first pasted row stays as it was, and so does a field that no record
    // names, such as the label.
    QCOMPARE(m_document->item(categorySlot(5, 1)), before[categorySlot(5, 1)]);
    QCOMPARE(m_document->item(labelSlot(5, 2)), before[labelSlot(5, 2)]);
    m_document->undoStack()->undo();
    for (int s = 0; s < QuestionSet::ItemCount; ++s)
        QCOMPARE(m_document->item(s), before[s]);
}

void tst_QuestionSetDocument::importsASpreadsheetAsANewUnsavedSet()
{
    QVERIFY(m_document->open(m_path).opened);
    const QString sample = QStringLiteral(QUIZGRID_EXAMPLES "/spreadsheet-sample.csv");
    // A header line without all the columns: the import is refused and must leave the path and the
    // unmodified state alone.
    const QString broken = writeFile(m_dir->path(), QStringLiteral("broken.csv"), "Column,Row,Category\r\n");
    const SpreadsheetImport refused = m_document->importSpreadsheet(broken);
    QVERIFY(!refused.imported);
    QVERIFY(refused.error.contains(QStringLiteral("missing columns")));
    QCOMPARE(m_document->path(), m_path);
    QVERIFY(!m_document->isModified());

    const SpreadsheetImport imported = m_document->importSpreadsheet(sample);
    QVERIFY2(imported.imported, qPrintable(imported.error));
    QCOMPARE(m_document->item(categorySlot(1, 1)), QStringLiteral("Space"));
    // The imported set lets go of set.txt, which was open until now, so it has no file to save to
    // until a path is given. It counts as modified because no file holds it yet.
    QVERIFY(m_document->path().isEmpty());
    QVERIFY(m_document->isModified());

    // Exported, the set is the sample's.
    const QString exported = m_dir->filePath(QStringLiteral("out.csv"));
    QVERIFY(m_document->exportSpreadsheet(exported).saved);
    QFile file(exported);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The free function reads the exported bytes apart from the document. Each slot has to match,
    // so nothing that the document holds may be lost on the way through the spreadsheet.
    const SpreadsheetImport again = importSpreadsheet(file.readAll(), QuestionSet());
    for (int s = 0; s < QuestionSet::ItemCount; ++s)
        QCOMPARE(again.set[s], m_document->item(s));
}

void tst_QuestionSetDocument::doesNotOverwriteAFileChangedOnDisk()
{
    QVERIFY(m_document->open(m_path).opened);
    m_document->setItem(labelSlot(1, 1), QStringLiteral("mine"));
    // Stands for another program's change. It is made after the open, so the file no longer has
    // the bytes that the document read.
    const QByteArray theirs = contentOf(m_path).replace("Science", "Biology");
    writeFile(m_dir->path(), QStringLiteral("set.txt"), theirs);

    // A refused save leaves both sides alone: the other version stays on disk, and the edit stays
    // in the document, still modified.
    QCOMPARE(m_document->save(m_path).status, SaveStatus::ChangedOnDisk);
    QCOMPARE(contentOf(m_path), theirs);
    QVERIFY(m_document->isModified());
    // Saved elsewhere, nothing is asked.
    const QString elsewhere = m_dir->filePath(QStringLiteral("elsewhere.txt"));
    QCOMPARE(m_document->save(elsewhere).status, SaveStatus::Saved);
    QCOMPARE(contentOf(m_path), theirs);

    // Opening again takes the file's present bytes as the new basis, and the next write then
    // changes the file behind the document's back once more.
    QVERIFY(m_document->open(m_path).opened);
    m_document->setItem(labelSlot(1, 1), QStringLiteral("mine"));
    writeFile(m_dir->path(), QStringLiteral("set.txt"), contentOf(elsewhere));
    // With true as its second argument, save() writes over a file that has changed on disk.
    QCOMPARE(m_document->save(m_path, true).status, SaveStatus::Saved);
    QuestionSet saved;
    QVERIFY(readQuestionSet(m_path, saved).accepted());
    QCOMPARE(saved[labelSlot(1, 1)], QStringLiteral("mine"));
}

void tst_QuestionSetDocument::keepsTheEditsWhenTheWriteFails()
{
    QVERIFY(m_document->open(m_path).opened);
    m_document->setItem(labelSlot(1, 1), QStringLiteral("mine"));
    const QByteArray before = contentOf(m_path);
    // The directory loses its write permission, not the file, so nothing can be created or renamed
    // in it. Others may still read and enter it, so that the file stays within reach of an
    // unprivileged user.
    QVERIFY(QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther
                                                     | QFile::ExeOther));
    // Declared outside the block because the guard must end before the permissions are restored,
    // while the outcome is checked after that.
    QuestionSetDocument::SaveOutcome outcome;
    {
        // Permission bits do not hold back root, for whom the save could succeed. The guard covers
        // the save and nothing else.
        const Unprivileged nobody;
        outcome = m_document->save(m_path);
    }
    // Comes before the checks, since a failing check returns at once and would leave a directory
    // whose files cannot be deleted.
    QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(outcome.status, SaveStatus::Failed);
    // The file is not the user's to write: another name is the way out.
    QVERIFY(outcome.notAllowed);
    QVERIFY(!outcome.error.isEmpty());
    QCOMPARE(contentOf(m_path), before);
    QVERIFY(m_document->isModified());
    QCOMPARE(m_document->item(labelSlot(1, 1)), QStringLiteral("mine"));
}

void tst_QuestionSetDocument::refusesTextsItCannotSaveAndReplacesThemInOneStep()
{
    QVERIFY(m_document->open(m_path).opened);
    // This text and the next contain commas as well as double quotes, the mixture that cannot be
    // written.
    m_document->setItem(questionSlot(1, 1), QStringLiteral("\"Quoted\", he said"));
    m_document->setItem(answerSlot(5, 2), QStringLiteral("a \"b\", c"));
    const QByteArray before = contentOf(m_path);
    const QuestionSetDocument::SaveOutcome refused = m_document->save(m_path);
    QCOMPARE(refused.status, SaveStatus::Unwritable);
    // Both texts are reported by the one refused save, in slot order, and not just the first.
    QCOMPARE(refused.unwritable.size(), 2);
    QCOMPARE(refused.unwritable.at(0).slot, questionSlot(1, 1));
    QCOMPARE(refused.unwritable.at(1).slot, answerSlot(5, 2));
    QCOMPARE(contentOf(m_path), before);

    const int steps = m_document->undoStack()->count();
    // The list from the refused save carries the replacements, so it can be handed back as it is.
    // Straight quotes become curly ones: "a \"b\", c" turns into the same text with U+201C and
    // U+201D, and the commas stay.
    m_document->applyReplacements(refused.unwritable);
    QCOMPARE(m_document->undoStack()->count(), steps + 1);
    QCOMPARE(m_document->item(questionSlot(1, 1)), QStringLiteral("\u201cQuoted\u201d, he said"));
    QCOMPARE(m_document->item(answerSlot(5, 2)), QStringLiteral("a \u201cb\u201d, c"));
    QCOMPARE(m_document->save(m_path).status, SaveStatus::Saved);
    // The step outlives the save: undoing it brings back the straight quotes in the document.
    m_document->undoStack()->undo();
    QCOMPARE(m_document->item(answerSlot(5, 2)), QStringLiteral("a \"b\", c"));
}

// Creates a QCoreApplication without a GUI, so the test runs without a display. The .moc file has
// to be included because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(tst_QuestionSetDocument)
#include "tst_questionsetdocument.moc"
