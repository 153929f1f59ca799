// Bad data files, each chosen in the chooser and tried with a click on
// Select in the real windows: each must end as the game's rules say, in
// bounded memory, and leave a usable chooser or board. How soon it ends is
// measured by the game's benchmark; here only that it ends at all.

#include "common/gamewindows.h"

#include "board/tile.h"
#include "common/fixtures.h"
#include "common/unprivileged.h"
#include "common/wait.h"
#include "look/colornames.h"
#include "ui/clickablefield.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <memory>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {

enum class Kind {
    Content,      // `content` written to data.txt
    Missing,      // data.txt listed, then deleted before Select
    Directory,    // no file selected: the path names the folder
    // The chooser lists none of the next four: each takes the place of
    // data.txt after the list showed it.
    Fifo,         // a named pipe nobody writes to
    Device,       // a link to /dev/zero, which never ends
    Socket,       // a listening Unix socket's name
    LinkLoop,     // a symbolic link to itself
    NoPermission, // data.txt that may not be read
    HugeItem,     // 100 MiB with no separator
};

constexpr qint64 MiB = 1024 * 1024;
// Reading a 100 MiB file whole would take twice this for its text alone.
constexpr qint64 MemoryBound = 256 * MiB;

QByteArray goodText(const QString &width = QStringLiteral("1024"))
{
    return dataFileText(sampleItems(width)).toUtf8();
}

// Bytes that hold no separator and no quote, so they make a single item.
QByteArray junk(qsizetype size, std::mt19937 &generator)
{
    QByteArray bytes;
    bytes.reserve(size);
    while (bytes.size() < size) {
        const char byte = char(generator() & 0xff);
        if (byte != ',' && byte != '\r' && byte != '\n' && byte != '"')
            bytes += byte;
    }
    return bytes;
}

// Kinds of path that must never be opened, only looked at.
bool neverOpened(Kind kind)
{
    return kind == Kind::Fifo || kind == Kind::Device || kind == Kind::Socket;
}

bool unlisted(Kind kind)
{
    return neverOpened(kind) || kind == Kind::LinkLoop;
}

// This process's calls on file names, watched from outside by strace while
// it lives: an open of a FIFO releases a writer waiting on it, so only the
// calls themselves show that a path was never opened.
class FileCallWatch
{
public:
    bool start(QString *error)
    {
        if (!m_log.open()) {
            *error = QStringLiteral("no log file");
            return false;
        }
        m_strace.setReadChannel(QProcess::StandardError);
        m_strace.start(QStringLiteral("strace"),
                       {QStringLiteral("-f"), QStringLiteral("-e"), QStringLiteral("trace=%file"),
                        QStringLiteral("-o"), m_log.fileName(), QStringLiteral("-p"),
                        QString::number(QCoreApplication::applicationPid())});
        QByteArray said;
        while (!said.contains("attached")) {
            if (!m_strace.waitForReadyRead(10000)) {
                *error = QStringLiteral("strace did not attach: ") + QString::fromLocal8Bit(said);
                return false;
            }
            said += m_strace.readAllStandardError();
        }
        return true;
    }

    // Ends the watch; the calls seen, one a line.
    QStringList stop()
    {
        m_strace.terminate();
        m_strace.waitForFinished(10000);
        QFile log(m_log.fileName());
        if (!log.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'));
    }

    ~FileCallWatch()
    {
        if (m_strace.state() != QProcess::NotRunning) {
            m_strace.kill();
            m_strace.waitForFinished(10000);
        }
    }

private:
    QTemporaryFile m_log;
    QProcess m_strace;
};

// The calls of `calls` on `path` whose name matches `pattern`.
QStringList callsOn(const QStringList &calls, const QString &pattern, const QString &path)
{
    const QRegularExpression call(QStringLiteral("\\b(%1)\\(.*\"%2\"")
                                      .arg(pattern, QRegularExpression::escape(path)));
    return calls.filter(call);
}

} // namespace

Q_DECLARE_METATYPE(Kind)

class tst_BadDataFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void refusedFilesLeaveTheChooserInUse_data();
    void refusedFilesLeaveTheChooserInUse();
    void flawedFilesStillGiveAPlayableBoard_data();
    void flawedFilesStillGiveAPlayableBoard();

private:
    // Chooses and selects a file of this kind, in bounded time and memory.
    void select(Kind kind, const QByteArray &content);
    void checkBoardUsable();
    void checkChooserUsable();

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<GameWindows> m_game;
};

void tst_BadDataFiles::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY2(m_dir->isValid(), qPrintable(m_dir->errorString()));
    m_game = std::make_unique<GameWindows>();
    m_game->flow.start();
}

void tst_BadDataFiles::cleanup()
{
    m_game.reset();
    if (m_dir)
        QFile::setPermissions(m_dir->filePath(QStringLiteral("data.txt")), QFile::ReadOwner | QFile::WriteOwner);
    m_dir.reset();
}

void tst_BadDataFiles::refusedFilesLeaveTheChooserInUse_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QByteArray>("content");

    std::mt19937 generator(7);
    const QStringList items = sampleItems();

    QTest::newRow("missing") << Kind::Missing << QByteArray();
    QTest::newRow("directory") << Kind::Directory << QByteArray();
    QTest::newRow("fifo") << Kind::Fifo << QByteArray();
    QTest::newRow("device /dev/zero") << Kind::Device << QByteArray();
    QTest::newRow("socket") << Kind::Socket << QByteArray();
    QTest::newRow("symbolic-link loop") << Kind::LinkLoop << QByteArray();
    QTest::newRow("no permission") << Kind::NoPermission << goodText();
    QTest::newRow("empty") << Kind::Content << QByteArray();
    QTest::newRow("185 items") << Kind::Content << dataFileText(items.mid(0, 185)).toUtf8();
    QTest::newRow("binary junk") << Kind::Content << QByteArray("\x7f" "ELF\x02\x01\x01") + junk(64 * 1024, generator);
    QTest::newRow("100 MiB item, no separator") << Kind::HugeItem << QByteArray();
    const QByteArray head = dataFileText(items.mid(0, 40)).toUtf8();
    QTest::newRow("unterminated quote swallows the rest")
        << Kind::Content << head + "\"never closed, " + dataFileText(items.mid(40)).toUtf8();
}

void tst_BadDataFiles::refusedFilesLeaveTheChooserInUse()
{
    QFETCH(Kind, kind);
    QFETCH(QByteArray, content);

    select(kind, content);
    if (QTest::currentTestFailed())
        return;
    GameWindows &game = *m_game;
    QVERIFY(!game.state.FileLoaded);
    QCOMPARE(game.visibleWindows(), QList<QWidget *>{&game.chooser});
    checkChooserUsable();
}

void tst_BadDataFiles::flawedFilesStillGiveAPlayableBoard_data()
{
    QTest::addColumn<QByteArray>("content");
    // A slot to look at, and the text it must hold; -1 for none.
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("text");

    std::mt19937 generator(7);
    const QStringList items = sampleItems();

    {
        // A separator after every 40 junk bytes: 186 items of nonsense.
        QByteArray bytes;
        for (int item = 0; item < 186; ++item)
            bytes += 'j' + junk(39, generator) + '\n';
        QTest::newRow("186 items of binary junk") << bytes << -1 << QString();
    }
    QTest::newRow("unterminated quote in the last item")
        << dataFileText(items.mid(0, 185)).toUtf8() + "\"runs, to the end" << 185 << QStringLiteral("runs, to the end");
    {
        QStringList accented = items;
        const QString text = QStringLiteral("Caf\u00e9 cr\u00e8me, \u00f1and\u00fa \U0001F600");
        accented[categorySlot(2, 3)] = QLatin1Char('"') + text + QLatin1Char('"');
        const QString file = dataFileText(accented);
        using Flag = QStringConverter::Flag;
        QTest::newRow("UTF-16LE with byte-order mark")
            << QByteArray(QStringEncoder(QStringConverter::Utf16LE, Flag::WriteBom).encode(file))
            << categorySlot(2, 3) << text;
        QTest::newRow("UTF-16BE with byte-order mark")
            << QByteArray(QStringEncoder(QStringConverter::Utf16BE, Flag::WriteBom).encode(file))
            << categorySlot(2, 3) << text;
        // UTF-32LE's mark begins with UTF-16LE's.
        QTest::newRow("UTF-32LE with byte-order mark")
            << QByteArray(QStringEncoder(QStringConverter::Utf32LE, Flag::WriteBom).encode(file))
            << categorySlot(2, 3) << text;
        QTest::newRow("UTF-32BE with byte-order mark")
            << QByteArray(QStringEncoder(QStringConverter::Utf32BE, Flag::WriteBom).encode(file))
            << categorySlot(2, 3) << text;
    }
    {
        QStringList accented = items;
        accented[questionSlot(4, 1)] = QStringLiteral("@@");
        QByteArray bytes = dataFileText(accented).toUtf8();
        bytes.replace("@@", "\"Caf\xe9 cr\xe8me, \x80" "5 \x93" "d\xe9j\xe0 vu\x94\"");
        QTest::newRow("Windows-1252 accents")
            << bytes << questionSlot(4, 1) << QStringLiteral("Caf\u00e9 cr\u00e8me, \u20ac5 \u201cd\u00e9j\u00e0 vu\u201d");
    }
    QTest::newRow("CR-only line ends") << goodText().replace('\n', '\r') << answerSlot(7, 4) << QStringLiteral("a7.4");
    // Tile (3, 2), which the board's check opens and toggles, holds megabytes
    // or emoji sequences: the set keeps them whole, and the windows show a
    // bounded part.
    for (const LongTextSet &set : longTextSets() + costlyTextSets())
        QTest::newRow(qPrintable(set.name)) << dataFileText(set.items).toUtf8() << set.slot << set.items.at(set.slot);
    QTest::newRow("width not a number") << goodText(QStringLiteral("wide")) << 0 << QStringLiteral("wide");
    QTest::newRow("width zero") << goodText(QStringLiteral("0")) << 0 << QStringLiteral("0");
    QTest::newRow("width negative") << goodText(QStringLiteral("-1024")) << 0 << QStringLiteral("-1024");
    QTest::newRow("width 99999") << goodText(QStringLiteral("99999")) << 0 << QStringLiteral("99999");
}

void tst_BadDataFiles::flawedFilesStillGiveAPlayableBoard()
{
    QFETCH(QByteArray, content);
    QFETCH(int, slot);
    QFETCH(QString, text);

    select(Kind::Content, content);
    if (QTest::currentTestFailed())
        return;
    GameWindows &game = *m_game;
    QVERIFY(game.state.FileLoaded);
    QCOMPARE(game.visibleWindows(), QList<QWidget *>{&game.board});
    if (slot >= 0)
        QCOMPARE(game.state.QAData[slot], text);
    checkBoardUsable();
}

void tst_BadDataFiles::select(Kind kind, const QByteArray &content)
{
    GameWindows &game = *m_game;
    QString dir = m_dir->path();
    QString name = QStringLiteral("data.txt");
    switch (kind) {
    case Kind::Content:
    case Kind::Missing:
    case Kind::NoPermission:
        writeFile(dir, name, content);
        break;
    case Kind::Directory:
        name.clear();
        break;
    case Kind::Fifo:
    case Kind::Device:
    case Kind::Socket:
    case Kind::LinkLoop:
        writeFile(dir, name, goodText());
        break;
    case Kind::HugeItem: {
        QFile file(m_dir->filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        const QByteArray block(MiB, 'x');
        for (int i = 0; i < 100; ++i)
            QCOMPARE(file.write(block), MiB);
        break;
    }
    }

    if (name.isEmpty()) {
        QVERIFY(game.showDirectory(dir));
        WAIT_COMPARE(game.pathBox()->text(), dir + QLatin1Char('/'));
    } else {
        QVERIFY2(game.chooseFile(dir, name), "the file shows in the chooser");
    }
    const QString path = game.pathBox()->text();
    if (kind == Kind::Missing || unlisted(kind))
        QVERIFY(QFile::remove(path));
    const QByteArray encoded = QFile::encodeName(path);
    switch (kind) {
    case Kind::Fifo:
        QVERIFY(::mkfifo(encoded.constData(), 0600) == 0);
        break;
    case Kind::Device:
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        break;
    case Kind::Socket:
        QVERIFY(bindSocket(path));
        break;
    case Kind::LinkLoop:
        QVERIFY(QFile::link(path, path));
        break;
    default:
        break;
    }
    // Swapped in just before Select: the list learns of it only after.
    if (kind == Kind::NoPermission)
        QVERIFY(QFile::setPermissions(path, {}));

    FileCallWatch watch;
    QString watchError;
    if (neverOpened(kind))
        QVERIFY2(watch.start(&watchError), qPrintable(watchError));

    const qint64 memoryBefore = peakMemory();
    QElapsedTimer timer;
    timer.start();
    {
        std::unique_ptr<Unprivileged> reader;
        if (kind == Kind::NoPermission)
            reader = std::make_unique<Unprivileged>();
        game.clickSelect();
    }
    const qint64 elapsed = timer.elapsed();
    const qint64 memoryGrowth = peakMemory() - memoryBefore;
    if (neverOpened(kind)) {
        // Looked at after Select, so it is in the log only if the watch saw it all.
        const QString marker = m_dir->filePath(QStringLiteral("marker"));
        QVERIFY(!QFileInfo::exists(marker));
        const QStringList calls = watch.stop();
        QVERIFY2(!callsOn(calls, QStringLiteral("access|faccessat|faccessat2|stat|newfstatat|statx"), marker).isEmpty(),
                 "strace saw the whole Select");
        QVERIFY2(!callsOn(calls, QStringLiteral("stat|newfstatat|fstatat64|statx"), path).isEmpty(),
                 "the path was looked at");
        const QStringList opens = callsOn(calls, QStringLiteral("open|openat|openat2|creat"), path);
        QVERIFY2(opens.isEmpty(), qPrintable(opens.join(QLatin1Char('\n'))));
    }
    // A hang guard: a busy machine may slow any Select far past the game's second.
    QVERIFY2(elapsed < Patience.count(), qPrintable(QStringLiteral("Select took %1 ms").arg(elapsed)));
    QVERIFY2(memoryGrowth < MemoryBound,
             qPrintable(QStringLiteral("Select took %1 MiB more").arg(memoryGrowth / MiB)));

    for (int unused = QuestionSet::ItemCount; unused < QuestionSet::SlotCount; ++unused)
        QVERIFY(game.state.QAData[unused].isEmpty());
    if (unlisted(kind))
        WAIT_VERIFY2(!game.listedFile(name).isValid(), "the chooser lists only regular files");
}

// The board's tiles are in view and open their questions.
void tst_BadDataFiles::checkBoardUsable()
{
    GameWindows &game = *m_game;
    QVERIFY(game.board.metrics().W > 0);
    for (int column = 1; column <= ColumnCount; ++column) {
        for (int row = 0; row <= RowCount; ++row) {
            const QRect place = game.tile(column, row)->geometry();
            QVERIFY2(!place.isEmpty() && place.left() >= 0 && place.top() >= 0,
                     qPrintable(QStringLiteral("tile %1,%2").arg(column).arg(row)));
        }
    }
    game.clickTile(3, 2);
    QCOMPARE(game.visibleWindows(), QList<QWidget *>{&game.question});
    QCOMPARE(int(game.state.QIndex), questionSlot(3, 2));
    game.click(game.answerToggle());
    QVERIFY(game.state.AnswerShown);
    game.click(game.nextQuestionButton());
    QCOMPARE(game.visibleWindows(), QList<QWidget *>{&game.board});
    QCOMPARE(game.tile(3, 2)->colorValue(), UsedColor);
}

// The chooser still takes a good file after the bad one.
void tst_BadDataFiles::checkChooserUsable()
{
    GameWindows &game = *m_game;
    writeGoodFile(m_dir->path(), QStringLiteral("good.txt"));
    QVERIFY(game.chooseFile(m_dir->path(), QStringLiteral("good.txt")));
    game.clickSelect();
    QVERIFY(game.state.FileLoaded);
    QCOMPARE(game.visibleWindows(), QList<QWidget *>{&game.board});
    QCOMPARE(game.state.QAData[answerSlot(7, 4)], QStringLiteral("a7.4"));
}

QTEST_MAIN(tst_BadDataFiles)
#include "tst_baddatafiles.moc"
