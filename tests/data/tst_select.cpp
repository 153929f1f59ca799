/*
 * Checks how a data file is found, opened and read into a QuestionSet, and when the result is
 * accepted or refused. Most tests write a file into one temporary directory, read it into the
 * shared set, then compare the status, the count and the slots. A set is accepted from 186 items
 * on, so many rows sit just below or at that number. Other tests put FIFOs, links, sockets or huge
 * files in the way, or swap the file between the look at its path and the open. Two cases need a
 * process of their own: reading without permission and reading with little memory.
 */
#include "common/fixtures.h"
#include "common/memorylimit.h"
#include "data/itemreader.h"
#include "data/questionset.h"
#include "data/select.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Lets test tables hold this type in a column. The macro belongs at global scope, which is why the
// unnamed namespace is closed before the one for Swap and opened again after it.
Q_DECLARE_METATYPE(ReadResult::Status)

namespace {

// What takes a data file's place between the look at its path and the open.
enum class Swap { Nothing, Fifo, FileRenamedIn, LinkToAnother, LinkToItMoved, Directory, Removed };

} // namespace

Q_DECLARE_METATYPE(Swap)

namespace {

// Items tagged with `tag` so that two files' texts can be told apart.
QStringList taggedItems(const QString &tag, int count)
{
    // Numbers start at 0 like the slots, so with tag "b" the item in slot 185 is "b185".
    QStringList items;
    for (int i = 0; i < count; ++i)
        items << QStringLiteral("%1%2").arg(tag).arg(i);
    return items;
}

// The separator goes between items and one line end follows the last. An empty list still gives a
// single line end, which holds no item.
QByteArray lines(const QStringList &items, const char *separator = "\n")
{
    return items.join(QLatin1String(separator)).toUtf8() + '\n';
}

// "line:slot" of each empty item that was meant as one.
QString emptyItemsText(const ReadTrace &trace)
{
    QStringList out;
    for (const ReadTrace::EmptyItem &empty : trace.emptyItems)
        out << QStringLiteral("%1:%2").arg(empty.line).arg(empty.slot);
    return out.join(u' ');
}

} // namespace

class tst_Select : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void wholeSetsAreStoredAndAccepted_data();
    void wholeSetsAreStoredAndAccepted();
    void shortFilesAreStoredAndRefused_data();
    void shortFilesAreStoredAndRefused();
    void rejectedFileKeepsItsSlots();
    void secondSelectStartsAtSlotZero();
    void sampleSetsAreAccepted_data();
    void sampleSetsAreAccepted();
    void pathsToNoFileAreRefused_data();
    void pathsToNoFileAreRefused();
    void unreadableFileIsRefused();
    void hugeItemIsRejectedAtTheLimit_data();
    void hugeItemIsRejectedAtTheLimit();
    void fileOfExactlyTheLimitIsWhole();
    void traceTellsWhatTheGameSkips_data();
    void traceTellsWhatTheGameSkips();
    void nameThatIsNotUtf8IsReadByItsBytes();
    void pathChangedAfterTheLookIsRefused_data();
    void pathChangedAfterTheLookIsRefused();
    void memoryRunningOutIsARefusal_data();
    void memoryRunningOutIsARefusal();

private:
    // Reads `content` as a data file named after the data row; its first
    // `count` items, and nothing after them, must be stored.
    void readStored(const QByteArray &content, int count, ReadResult *result);

    // Shared by all tests, and deleted with its files when the test object goes.
    QTemporaryDir m_dir;
    QuestionSet m_set;
};

void tst_Select::initTestCase()
{
    // Without the directory no test can write its file, and a failure here makes QTest skip them
    // all.
    QVERIFY2(m_dir.isValid(), qPrintable(m_dir.errorString()));
}

void tst_Select::init()
{
    // QTest calls this before every test row, so no row sees items from the one before. Reads
    // within one test still share the set.
    m_set.clear();
}

void tst_Select::readStored(const QByteArray &content, int count, ReadResult *result)
{
    *result = readQuestionSet(writeFile(m_dir.path(), QTest::currentDataTag(), content), m_set);
    QCOMPARE(result->status, ReadResult::Status::Read);
    QCOMPARE(result->count, count);
    // The last item shows that order and numbering held: with a count of 186, slot 185 must be
    // "i185". An empty file has no last item to look at.
    if (count > 0)
        QCOMPARE(m_set[count - 1], QStringLiteral("i%1").arg(count - 1));
    for (int slot = count; slot < QuestionSet::SlotCount; ++slot)
        QVERIFY2(m_set[slot].isEmpty(), qPrintable(QString::number(slot)));
}

void tst_Select::wholeSetsAreStoredAndAccepted_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("count");

    QTest::newRow("186 items") << lines(taggedItems("i", 186)) << 186;
    // Reading stops once the set has its 186 items, so the count is not 200.
    QTest::newRow("200 items, the rest unread") << lines(taggedItems("i", 200)) << 186;
    // The separator holds blank lines, lone commas and a line of spaces. None of these may take a
    // slot, or the numbering would shift.
    QTest::newRow("186 items among blank lines") << lines(taggedItems("i", 186), "\n\n,,\r\n  \n") << 186;
    // Chopping the last byte removes the final line end, and the item before it must still count.
    QTest::newRow("186 items with no final line end") << lines(taggedItems("i", 186)).chopped(1) << 186;
}

void tst_Select::wholeSetsAreStoredAndAccepted()
{
    QFETCH(QByteArray, content);
    QFETCH(int, count);

    ReadResult result;
    readStored(content, count, &result);
    QVERIFY(result.accepted());
}

void tst_Select::shortFilesAreStoredAndRefused_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("count");

    // One item short. The status is still Read, so the refusal comes from the count alone.
    QTest::newRow("185 items") << lines(taggedItems("i", 185)) << 185;
    QTest::newRow("empty file") << QByteArray() << 0;
}

void tst_Select::shortFilesAreStoredAndRefused()
{
    QFETCH(QByteArray, content);
    QFETCH(int, count);

    ReadResult result;
    readStored(content, count, &result);
    QVERIFY(!result.accepted());
}

void tst_Select::rejectedFileKeepsItsSlots()
{
    const QString path = writeFile(m_dir.path(), "short", lines(taggedItems("s", 185)));
    // Being refused does not undo the reading: s0 to s184 stay in the set, and slot 185 stays
    // empty as init() left it.
    QVERIFY(!readQuestionSet(path, m_set).accepted());
    QCOMPARE(m_set[0], QStringLiteral("s0"));
    QCOMPARE(m_set[184], QStringLiteral("s184"));
    QVERIFY(m_set[185].isEmpty());
}

void tst_Select::secondSelectStartsAtSlotZero()
{
    // The first file ends one slot early, so a reader that carried on from there would put b0 into
    // slot 185.
    QVERIFY(!readQuestionSet(writeFile(m_dir.path(), "first", lines(taggedItems("a", 185))), m_set).accepted());
    QVERIFY(readQuestionSet(writeFile(m_dir.path(), "second", lines(taggedItems("b", 186))), m_set).accepted());
    QCOMPARE(m_set[0], QStringLiteral("b0"));
    QCOMPARE(m_set[184], QStringLiteral("b184"));
    QCOMPARE(m_set[185], QStringLiteral("b185"));

    // A shorter file after that overwrites only as far as it goes.
    QVERIFY(!readQuestionSet(writeFile(m_dir.path(), "third", lines(taggedItems("c", 3))), m_set).accepted());
    QCOMPARE(m_set[2], QStringLiteral("c2"));
    // The third file filled slots 0 to 2 only, so slot 3 still has the second file's item.
    QCOMPARE(m_set[3], QStringLiteral("b3"));
}

void tst_Select::sampleSetsAreAccepted_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("general knowledge") << QStringLiteral("general-knowledge.txt");
    QTest::newRow("short demo") << QStringLiteral("short-demo.txt");
}

void tst_Select::sampleSetsAreAccepted()
{
    QFETCH(QString, name);
    // QUIZGRID_EXAMPLES has to be a string literal, as it is joined to the slash when compiled.
    const ReadResult result = readQuestionSet(QStringLiteral(QUIZGRID_EXAMPLES "/") + name, m_set);
    QVERIFY(result.accepted());
    QVERIFY(!m_set[0].isEmpty());
}

void tst_Select::pathsToNoFileAreRefused_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<ReadResult::Status>("status");
    QTest::addColumn<int>("error");

    const QString fifo = m_dir.filePath("fifo");
    // The second half accepts a FIFO that is already there, where mkfifo fails because the name is
    // taken.
    QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0 || QFile::exists(fifo));
    const QString toFifo = m_dir.filePath("link-to-fifo");
    QFile::link(fifo, toFifo);
    const QString loop = m_dir.filePath("loop");
    // A link that names itself never leads to a file, so following it fails with ELOOP.
    QFile::link(loop, loop);
    const QString socketPath = m_dir.filePath("socket");
    QVERIFY(QFile::exists(socketPath) || bindSocket(socketPath));

    // The error is 0 where no system call failed and the refusal rests on the path or the kind of
    // file. Other rows expect the errno of the failed call.
    QTest::newRow("no path") << QString() << ReadResult::Status::Missing << 0;
    QTest::newRow("missing file") << m_dir.filePath("nothing-here") << ReadResult::Status::Missing << ENOENT;
    // The example file stands where a directory is needed, hence ENOTDIR and not ENOENT.
    QTest::newRow("under a file") << QStringLiteral(QUIZGRID_EXAMPLES "/short-demo.txt/x") << ReadResult::Status::Missing
                                  << ENOTDIR;
    // The chooser with no file selected gives the directory and a separator.
    QTest::newRow("directory, no file selected")
        << m_dir.path() + QLatin1Char('/') << ReadResult::Status::NotRegularFile << 0;
    QTest::newRow("FIFO: never opened for reading") << fifo << ReadResult::Status::NotRegularFile << 0;
    QTest::newRow("symbolic link to a FIFO") << toFifo << ReadResult::Status::NotRegularFile << 0;
    QTest::newRow("device that never ends") << QStringLiteral("/dev/zero") << ReadResult::Status::NotRegularFile << 0;
    QTest::newRow("socket") << socketPath << ReadResult::Status::NotRegularFile << 0;
    // Counted as Unreadable and not as Missing, with the system's error passed on.
    QTest::newRow("symbolic-link loop") << loop << ReadResult::Status::Unreadable << ELOOP;
}

void tst_Select::pathsToNoFileAreRefused()
{
    QFETCH(QString, path);
    QFETCH(ReadResult::Status, status);
    QFETCH(int, error);

    // A marker from before the call. A refused path must leave the set as it was, unlike a short
    // file, which overwrites slots.
    m_set[0] = QStringLiteral("kept");
    const ReadResult result = readQuestionSet(path, m_set);
    QCOMPARE(result.status, status);
    QCOMPARE(result.error, error);
    QCOMPARE(result.count, 0);
    QVERIFY(!result.accepted());
    QCOMPARE(m_set[0], QStringLiteral("kept"));
}

void tst_Select::unreadableFileIsRefused()
{
    const QString path = writeFile(m_dir.path(), "locked", lines(taggedItems("i", 186)));
    // The owner may write but not read, so an ordinary user is refused even on their own file.
    QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
    // QTemporaryDir makes its directory for the owner alone. The child may run as another user and
    // has to get through it to reach the file.
    QVERIFY(QFile::setPermissions(m_dir.path(), QFileDevice::Permissions(0x7777)));

    // Root reads every file, so try as an unprivileged user in a child.
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        // Only root has to change user, since others are already bound by the permissions. Exit
        // code 3 marks a failed change, apart from the 1 for a wrong result.
        if (::geteuid() == 0 && ::setuid(65534) != 0)
            ::_exit(3);
        // The child has memory of its own, so its result can reach the parent only as an exit
        // code. It leaves by _exit, which runs no destructors and so does not delete the directory
        // the parent still uses.
        QuestionSet set;
        const ReadResult result = readQuestionSet(path, set);
        ::_exit(result.status == ReadResult::Status::Unreadable && result.count == 0 && set.isEmpty() ? 0 : 1);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    // The exit code means something only if the child ended by itself and not by a signal.
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
}

void tst_Select::hugeItemIsRejectedAtTheLimit_data()
{
    QTest::addColumn<int>("itemsBefore");
    QTest::newRow("one item, no separator") << 0;
    // The 185 small items are whole and stay stored. Only the item that meets the limit is lost,
    // so the count is 185.
    QTest::newRow("the 186th item runs past the limit") << 185;
}

void tst_Select::hugeItemIsRejectedAtTheLimit()
{
    QFETCH(int, itemsBefore);

    // 100 MiB with no separator: the reader gives up after its first 16 MiB,
    // and an item cut there was never given whole.
    const QString path = m_dir.filePath("huge");
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // With no items before it this is a lone line end, so the huge item is still the first.
        const QByteArray before = lines(taggedItems("i", itemsBefore));
        QCOMPARE(file.write(before), before.size());
        // One block of 1 MiB is written a hundred times, so the test never holds the whole file in
        // memory. The braces close the file before it is read.
        const QByteArray block(1024 * 1024, 'x');
        for (int i = 0; i < 100; ++i)
            QCOMPARE(file.write(block), block.size());
    }
    const ReadResult result = readQuestionSet(path, m_set);
    // Removed before the checks, because a failed check returns at once and would leave 100 MiB
    // behind.
    QFile::remove(path);
    QCOMPARE(result.status, ReadResult::Status::Read);
    QVERIFY(result.limitReached);
    QCOMPARE(result.count, itemsBefore);
    QVERIFY(!result.accepted());
    // The slot the cut item would have taken must be empty, not filled with its first part.
    QVERIFY(m_set[itemsBefore].isEmpty());
}

void tst_Select::fileOfExactlyTheLimitIsWhole()
{
    // Ending exactly at the limit is the end of the file, not a cut.
    QByteArray content = lines(taggedItems("i", 185));
    // Fills the file up to the limit to the byte, with no line end after the last item. The 185
    // items before it take 815 bytes with their line ends.
    content += QByteArray(ItemReader::DefaultByteLimit - content.size(), 'x');
    const ReadResult result = readQuestionSet(writeFile(m_dir.path(), "limit", content), m_set);
    QVERIFY(!result.limitReached);
    QVERIFY(result.accepted());
    QCOMPARE(m_set[185].size(), ItemReader::DefaultByteLimit - lines(taggedItems("i", 185)).size());
}


void tst_Select::traceTellsWhatTheGameSkips_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("emptyItems");     // "line:slot" of each
    QTest::addColumn<QString>("unclosedQuote");  // "line-lastLine:slot length", or empty
    QTest::addColumn<QString>("droppedText");    // "line-closeLine:slot text", or empty
    QTest::addColumn<QList<int>>("afterCommaSpace");

    const QString none;
    QTest::newRow("blank lines are layout") << QByteArray("a\n\n  \nb\n\t\n") << none << none << none
                                            << QList<int>();
    // Lines count from 1 and slots from 0. The slot is the one the empty item would have had, and
    // as it is skipped, b goes there instead.
    QTest::newRow("empty: two commas in a row") << QByteArray("a,,b\n") << "1:1" << none << none << QList<int>();
    QTest::newRow("empty: a comma at a line's end") << QByteArray("a,\nb,c\n") << "1:1" << none << none
                                                    << QList<int>();
    QTest::newRow("empty: a comma at a line's start") << QByteArray("a\n,b\n") << "2:1" << none << none
                                                      << QList<int>();
    QTest::newRow("empty: blanks between commas") << QByteArray("a,  ,b") << "1:1" << none << none
                                                  << QList<int>();
    QTest::newRow("empty: two quotes") << QByteArray("a\n\"\"\nb") << "2:1" << none << none << QList<int>();
    QTest::newRow("unclosed quote: to the end") << QByteArray("a,\"b\nc,d\ne\n") << none << "1-3:1 11" << none
                                                << QList<int>();
    QTest::newRow("unclosed quote: on the last line") << QByteArray("a\n\"b") << none << "2-2:1 1" << none
                                                      << QList<int>();
    QTest::newRow("dropped: after the closing quote") << QByteArray("\"a\"xyz,b\n") << none << none
                                                      << "1-1:0 xyz" << QList<int>();
    QTest::newRow("dropped: a quote that closes lines later") << QByteArray("a,\"b\nc\nd\"e\"f,g")
                                                              << none << none << "1-3:1 e\"f" << QList<int>();
    QTest::newRow("dropped: blanks only are nothing") << QByteArray("\"a\"  ,b") << none << none << none
                                                      << QList<int>();
    // The slots are a 0, b 1, c 2, d 3 and e 4. Only b and e follow a comma and a space, while the
    // space before d comes after a line break.
    QTest::newRow("after a comma and a space") << QByteArray("a, b,c\n d, \"e\"") << none << none << none
                                               << QList<int>{1, 4};
}

void tst_Select::traceTellsWhatTheGameSkips()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, emptyItems);
    QFETCH(QString, unclosedQuote);
    QFETCH(QString, droppedText);
    QFETCH(QList<int>, afterCommaSpace);

    ReadTrace trace;
    // The trace is an extra argument. The same reading without it serves the other tests.
    readQuestionSet(writeFile(m_dir.path(), QTest::currentDataTag(), content), m_set, &trace);
    QCOMPARE(emptyItemsText(trace), emptyItems);
    QString unclosed;
    if (const auto &quote = trace.unclosedQuote)
        unclosed = QStringLiteral("%1-%2:%3 %4").arg(quote->line).arg(quote->lastLine).arg(quote->slot).arg(
            quote->length);
    QCOMPARE(unclosed, unclosedQuote);
    QStringList dropped;
    for (const ReadTrace::DroppedText &text : trace.droppedTexts)
        dropped << QStringLiteral("%1-%2:%3 %4").arg(text.line).arg(text.closeLine).arg(text.slot).arg(text.text);
    QCOMPARE(dropped.join(u'|'), droppedText);
    QCOMPARE(trace.afterCommaSpace, afterCommaSpace);
    // The head is the file's raw bytes from the start. These contents are far shorter than 4096
    // bytes, so it must equal the whole file.
    QCOMPARE(trace.head, content.left(4096));
}

void tst_Select::nameThatIsNotUtf8IsReadByItsBytes()
{
    // A lone E9 byte is a letter in Latin-1 but not valid UTF-8. The path therefore stays a byte
    // array all the way, as a trip through QString could change the name.
    const NativeFile file(QFile::encodeName(m_dir.path()) + "/caf\xe9-latin1.txt", lines(taggedItems("n", 186)));
    const ReadResult result = readQuestionSetFile(file.path(), m_set);
    QCOMPARE(result.status, ReadResult::Status::Read);
    QVERIFY(result.accepted());
    QCOMPARE(m_set[185], QStringLiteral("n185"));
}

void tst_Select::pathChangedAfterTheLookIsRefused_data()
{
    QTest::addColumn<Swap>("swap");
    QTest::addColumn<ReadResult::Status>("status");
    QTest::addColumn<int>("error");

    QTest::newRow("nothing changed") << Swap::Nothing << ReadResult::Status::Read << 0;
    // Opened without waiting for a writer, and closed at once.
    QTest::newRow("a FIFO in its place") << Swap::Fifo << ReadResult::Status::Swapped << 0;
    QTest::newRow("another file renamed into place") << Swap::FileRenamedIn << ReadResult::Status::Swapped << 0;
    // Opening the path would follow the link and succeed, so the refusal has to come from
    // comparing the file opened with the one looked at.
    QTest::newRow("a symbolic link to another file") << Swap::LinkToAnother << ReadResult::Status::Swapped << 0;
    QTest::newRow("a directory in its place") << Swap::Directory << ReadResult::Status::Swapped << 0;
    // Still the very file looked at: nothing to refuse.
    QTest::newRow("moved, a symbolic link to it in its place")
        << Swap::LinkToItMoved << ReadResult::Status::Read << 0;
    QTest::newRow("removed") << Swap::Removed << ReadResult::Status::Missing << ENOENT;
}

void tst_Select::pathChangedAfterTheLookIsRefused()
{
    QFETCH(Swap, swap);
    QFETCH(ReadResult::Status, status);
    QFETCH(int, error);

    // Each row gets its own directory, as the swaps rename and replace files that the next row
    // needs fresh.
    QTemporaryDir dir(m_dir.filePath(QStringLiteral("swap-XXXXXX")));
    QVERIFY(dir.isValid());
    const QString path = writeFile(dir.path(), "set.txt", lines(taggedItems("a", 186)));
    const QString other = writeFile(dir.path(), "other.txt", lines(taggedItems("b", 186)));
    const QByteArray native = QFile::encodeName(path);

    LookedAtFile looked;
    // The look has to come before the swap, since it records which file the later open must find.
    QCOMPARE(lookAtDataFile(native, looked), ReadResult::Status::Read);
    switch (swap) {
    case Swap::Nothing:
        break;
    case Swap::Fifo:
        // The name must be free first, because mkfifo fails on one that exists.
        QVERIFY(QFile::remove(path));
        QCOMPARE(::mkfifo(native.constData(), 0600), 0);
        break;
    case Swap::FileRenamedIn:
        // The system call replaces an existing file in one step, where QFile::rename would refuse
        // to.
        QCOMPARE(::rename(QFile::encodeName(other).constData(), native.constData()), 0);
        break;
    case Swap::LinkToAnother:
        QVERIFY(QFile::remove(path));
        QVERIFY(QFile::link(other, path));
        break;
    case Swap::LinkToItMoved: {
        const QString moved = dir.filePath(QStringLiteral("moved.txt"));
        // Moving keeps the file itself and changes only its name, so the new link leads back to
        // the file looked at.
        QVERIFY(QFile::rename(path, moved));
        QVERIFY(QFile::link(moved, path));
        break;
    }
    case Swap::Directory:
        QVERIFY(QFile::remove(path));
        QVERIFY(QDir().mkdir(path));
        break;
    case Swap::Removed:
        QVERIFY(QFile::remove(path));
        break;
    }

    QFile file;
    // Starts at a value no row expects, so a 0 afterwards was really set by the call.
    int openError = -1;
    QCOMPARE(openLookedAtFile(looked, file, &openError), status);
    QCOMPARE(openError, error);
    QCOMPARE(file.isOpen(), status == ReadResult::Status::Read);
    if (file.isOpen()) {
        QVERIFY(readQuestionSet(&file, m_set).accepted());
        // The other file's items begin with b, so this shows that the right one was read.
        QCOMPARE(m_set[185], QStringLiteral("a185"));
    }
}

void tst_Select::memoryRunningOutIsARefusal_data()
{
    QTest::addColumn<int>("itemsBefore"); // before the huge item
    QTest::addColumn<bool>("traced");
    QTest::addColumn<ReadResult::Status>("status");

    QTest::newRow("the game: a huge first item") << 0 << false << ReadResult::Status::OutOfMemory;
    QTest::newRow("the checker: a huge first item") << 0 << true << ReadResult::Status::OutOfMemory;
    QTest::newRow("the game: a huge last item") << 185 << false << ReadResult::Status::OutOfMemory;
    // The game stops reading before it; the checker reads on to count the rest.
    QTest::newRow("the game: a huge item after the last") << 186 << false << ReadResult::Status::Read;
    QTest::newRow("the checker: a huge item after the last") << 186 << true << ReadResult::Status::OutOfMemory;
}

void tst_Select::memoryRunningOutIsARefusal()
{
    // The limit is on address space, of which AddressSanitizer reserves a huge amount for itself.
    if (!QUIZGRID_MEMORY_LIMITS_WORK)
        QSKIP("address-space limits mean nothing under AddressSanitizer");
    QFETCH(int, itemsBefore);
    QFETCH(bool, traced);
    QFETCH(ReadResult::Status, status);

    // 12 MiB of one item, 24 MiB as text, well within the byte limit: a set
    // the game accepts, which a reader allowed 8 MiB more cannot hold.
    QByteArray content = lines(taggedItems("i", itemsBefore));
    content += QByteArray(12 * 1024 * 1024, 'x') + '\n';
    // Adds enough items for a full set in every row. With 0 before, 186 follow; with 185 or 186
    // before, qMin leaves one, so something always comes after the huge item.
    content += lines(taggedItems("j", 186 - qMin(itemsBefore, 185)));
    const QString path = writeFile(m_dir.path(), "huge-item", content);
    // Read here without a limit, the same file is accepted, so a refusal below can only come from
    // the lack of memory.
    QVERIFY(readQuestionSet(path, m_set).accepted());

    // A separate program does the reading, so the limit does not bind the test itself. It gets the
    // extra bytes allowed, the mode and the path.
    QProcess reader;
    reader.start(QStringLiteral(QUIZGRID_LITTLEMEMORY),
                 {QString::number(8 * 1024 * 1024), QLatin1String(traced ? "trace" : "read"), path});
    QVERIFY2(reader.waitForFinished(60000), "the reader ended");
    QFile::remove(path);
    QVERIFY2(reader.exitStatus() == QProcess::NormalExit, "refused, not ended by a signal");
    // The exit code carries two things: the status is the code halved, and the lowest bit must be
    // set exactly when the status is Read. A code of 7, for example, would be status 3 with the
    // bit set.
    QCOMPARE(ReadResult::Status(reader.exitCode() / 2), status);
    QCOMPARE(reader.exitCode() % 2 == 1, status == ReadResult::Status::Read);
}

QTEST_GUILESS_MAIN(tst_Select)
#include "tst_select.moc"
