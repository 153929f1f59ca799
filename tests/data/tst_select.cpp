#include "common/fixtures.h"
#include "data/itemreader.h"
#include "data/questionset.h"
#include "data/select.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

Q_DECLARE_METATYPE(ReadResult::Status)

namespace {

// Items tagged with `tag` so that two files' texts can be told apart.
QStringList taggedItems(const QString &tag, int count)
{
    QStringList items;
    for (int i = 0; i < count; ++i)
        items << QStringLiteral("%1%2").arg(tag).arg(i);
    return items;
}

QByteArray lines(const QStringList &items, const char *separator = "\n")
{
    return items.join(QLatin1String(separator)).toUtf8() + '\n';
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

private:
    // Reads `content` as a data file named after the data row; its first
    // `count` items, and nothing after them, must be stored.
    void readStored(const QByteArray &content, int count, ReadResult *result);

    QTemporaryDir m_dir;
    QuestionSet m_set;
};

void tst_Select::initTestCase()
{
    QVERIFY2(m_dir.isValid(), qPrintable(m_dir.errorString()));
}

void tst_Select::init()
{
    m_set.clear();
}

void tst_Select::readStored(const QByteArray &content, int count, ReadResult *result)
{
    *result = readQuestionSet(writeFile(m_dir.path(), QTest::currentDataTag(), content), m_set);
    QCOMPARE(result->status, ReadResult::Status::Read);
    QCOMPARE(result->count, count);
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
    QTest::newRow("200 items, the rest unread") << lines(taggedItems("i", 200)) << 186;
    QTest::newRow("186 items among blank lines") << lines(taggedItems("i", 186), "\n\n,,\r\n  \n") << 186;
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
    QVERIFY(!readQuestionSet(path, m_set).accepted());
    QCOMPARE(m_set[0], QStringLiteral("s0"));
    QCOMPARE(m_set[184], QStringLiteral("s184"));
    QVERIFY(m_set[185].isEmpty());
}

void tst_Select::secondSelectStartsAtSlotZero()
{
    QVERIFY(!readQuestionSet(writeFile(m_dir.path(), "first", lines(taggedItems("a", 185))), m_set).accepted());
    QVERIFY(readQuestionSet(writeFile(m_dir.path(), "second", lines(taggedItems("b", 186))), m_set).accepted());
    QCOMPARE(m_set[0], QStringLiteral("b0"));
    QCOMPARE(m_set[184], QStringLiteral("b184"));
    QCOMPARE(m_set[185], QStringLiteral("b185"));

    // A shorter file after that overwrites only as far as it goes.
    QVERIFY(!readQuestionSet(writeFile(m_dir.path(), "third", lines(taggedItems("c", 3))), m_set).accepted());
    QCOMPARE(m_set[2], QStringLiteral("c2"));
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
    const ReadResult result = readQuestionSet(QStringLiteral(QUIZGRID_EXAMPLES "/") + name, m_set);
    QVERIFY(result.accepted());
    QVERIFY(!m_set[0].isEmpty());
}

void tst_Select::pathsToNoFileAreRefused_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<ReadResult::Status>("status");

    const QString fifo = m_dir.filePath("fifo");
    QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0 || QFile::exists(fifo));

    QTest::newRow("no path") << QString() << ReadResult::Status::Missing;
    QTest::newRow("missing file") << m_dir.filePath("nothing-here") << ReadResult::Status::Missing;
    QTest::newRow("under a file") << QStringLiteral(QUIZGRID_EXAMPLES "/short-demo.txt/x") << ReadResult::Status::Missing;
    // The chooser with no file selected gives the directory and a separator.
    QTest::newRow("directory, no file selected") << m_dir.path() + QLatin1Char('/') << ReadResult::Status::NotRegularFile;
    QTest::newRow("FIFO: never opened for reading") << fifo << ReadResult::Status::NotRegularFile;
    QTest::newRow("device that never ends") << QStringLiteral("/dev/zero") << ReadResult::Status::NotRegularFile;
}

void tst_Select::pathsToNoFileAreRefused()
{
    QFETCH(QString, path);
    QFETCH(ReadResult::Status, status);

    m_set[0] = QStringLiteral("kept");
    const ReadResult result = readQuestionSet(path, m_set);
    QCOMPARE(result.status, status);
    QCOMPARE(result.count, 0);
    QVERIFY(!result.accepted());
    QCOMPARE(m_set[0], QStringLiteral("kept"));
}

void tst_Select::unreadableFileIsRefused()
{
    const QString path = writeFile(m_dir.path(), "locked", lines(taggedItems("i", 186)));
    QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
    QVERIFY(QFile::setPermissions(m_dir.path(), QFileDevice::Permissions(0x7777)));

    // Root reads every file, so try as an unprivileged user in a child.
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        if (::geteuid() == 0 && ::setuid(65534) != 0)
            ::_exit(3);
        QuestionSet set;
        const ReadResult result = readQuestionSet(path, set);
        ::_exit(result.status == ReadResult::Status::Unreadable && result.count == 0 && set.isEmpty() ? 0 : 1);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
}

void tst_Select::hugeItemIsRejectedAtTheLimit_data()
{
    QTest::addColumn<int>("itemsBefore");
    QTest::newRow("one item, no separator") << 0;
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
        const QByteArray before = lines(taggedItems("i", itemsBefore));
        QCOMPARE(file.write(before), before.size());
        const QByteArray block(1024 * 1024, 'x');
        for (int i = 0; i < 100; ++i)
            QCOMPARE(file.write(block), block.size());
    }
    const ReadResult result = readQuestionSet(path, m_set);
    QFile::remove(path);
    QCOMPARE(result.status, ReadResult::Status::Read);
    QVERIFY(result.limitReached);
    QCOMPARE(result.count, itemsBefore);
    QVERIFY(!result.accepted());
    QVERIFY(m_set[itemsBefore].isEmpty());
}

void tst_Select::fileOfExactlyTheLimitIsWhole()
{
    // Ending exactly at the limit is the end of the file, not a cut.
    QByteArray content = lines(taggedItems("i", 185));
    content += QByteArray(ItemReader::DefaultByteLimit - content.size(), 'x');
    const ReadResult result = readQuestionSet(writeFile(m_dir.path(), "limit", content), m_set);
    QVERIFY(!result.limitReached);
    QVERIFY(result.accepted());
    QCOMPARE(m_set[185].size(), ItemReader::DefaultByteLimit - lines(taggedItems("i", 185)).size());
}

QTEST_GUILESS_MAIN(tst_Select)
#include "tst_select.moc"
