#include "common/fixtures.h"
#include "common/unprivileged.h"
#include "data/savefile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

enum class Fault {
    StoppedBeforeRename, // as if the program died with the new text flushed
    ReadOnlyFolder,
    FullDisk,            // a file size limit makes the write fail as a full disk does
};

mode_t modeOf(const QString &path)
{
    struct stat info;
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// While it lives, no file of this process may grow past a few bytes.
class FileSizeLimit
{
public:
    FileSizeLimit()
    {
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = m_old;
        small.rlim_cur = 16;
        m_set = ::setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    bool isSet() const { return m_set; }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
    bool m_set = false;
};

} // namespace

Q_DECLARE_METATYPE(Fault)

class tst_SaveFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void replacesTheFileWhole();
    void createsANewFile();
    void savesThroughASymbolicLink();
    void failureKeepsTheOldFile_data();
    void failureKeepsTheOldFile();
    void stampTellsAChangedFile();

private:
    QStringList folderEntries() const
    {
        return QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
    const QByteArray m_old = "old text\r\n";
    const QByteArray m_new = QByteArray(4096, 'n');
};

void tst_SaveFile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY2(m_dir->isValid(), qPrintable(m_dir->errorString()));
    m_path = writeFile(m_dir->path(), QStringLiteral("set.txt"), m_old);
    QCOMPARE(contentOf(m_path), m_old);
}

void tst_SaveFile::cleanup()
{
    QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    m_dir.reset();
}

void tst_SaveFile::replacesTheFileWhole()
{
    QVERIFY(QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    const SaveResult result = saveFileAtomically(m_path, m_new);
    QVERIFY2(result.saved, qPrintable(result.error));
    QCOMPARE(contentOf(m_path), m_new);
    QCOMPARE(modeOf(m_path), mode_t(0640));
    QCOMPARE(folderEntries(), QStringList{QStringLiteral("set.txt")});
}

void tst_SaveFile::createsANewFile()
{
    const QString path = m_dir->filePath(QStringLiteral("new.txt"));
    const mode_t mask = ::umask(022);
    const SaveResult result = saveFileAtomically(path, m_new);
    ::umask(mask);
    QVERIFY2(result.saved, qPrintable(result.error));
    QCOMPARE(contentOf(path), m_new);
    QCOMPARE(modeOf(path), mode_t(0644));
    QCOMPARE(folderEntries(), (QStringList{QStringLiteral("new.txt"), QStringLiteral("set.txt")}));
}

void tst_SaveFile::savesThroughASymbolicLink()
{
    const QString link = m_dir->filePath(QStringLiteral("link.txt"));
    QVERIFY(QFile::link(m_path, link));
    const SaveResult result = saveFileAtomically(link, m_new);
    QVERIFY2(result.saved, qPrintable(result.error));
    QCOMPARE(QFileInfo(link).symLinkTarget(), m_path);
    QCOMPARE(contentOf(m_path), m_new);
}

void tst_SaveFile::failureKeepsTheOldFile_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::newRow("stopped before the rename") << Fault::StoppedBeforeRename;
    QTest::newRow("read-only folder") << Fault::ReadOnlyFolder;
    QTest::newRow("full disk") << Fault::FullDisk;
}

void tst_SaveFile::failureKeepsTheOldFile()
{
    QFETCH(Fault, fault);

    SaveResult result;
    bool flushedBeforeStop = false;
    switch (fault) {
    case Fault::StoppedBeforeRename:
        result = saveFileAtomically(m_path, m_new, [&] {
            const QStringList entries = folderEntries();
            // The new text is whole in the temporary file, the old file untouched.
            flushedBeforeStop = entries.size() == 2 && contentOf(m_dir->filePath(entries.at(0))) == m_new
                                && contentOf(m_path) == m_old;
            return false;
        });
        QVERIFY(flushedBeforeStop);
        break;
    case Fault::ReadOnlyFolder: {
        QVERIFY(QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther
                                                         | QFile::ExeOther));
        const Unprivileged nobody;
        result = saveFileAtomically(m_path, m_new);
        QVERIFY2(result.error.contains(m_dir->path()), qPrintable(result.error));
        break;
    }
    case Fault::FullDisk: {
        const FileSizeLimit limit;
        QVERIFY(limit.isSet());
        result = saveFileAtomically(m_path, m_new);
        break;
    }
    }
    QVERIFY(!result.saved);
    QVERIFY(!result.error.isEmpty());
    QVERIFY2(result.error.contains(QLatin1String("set.txt")) || result.error.contains(m_dir->path()),
             qPrintable(result.error));
    QCOMPARE(contentOf(m_path), m_old);
    QCOMPARE(folderEntries(), QStringList{QStringLiteral("set.txt")});
}

void tst_SaveFile::stampTellsAChangedFile()
{
    const FileStamp opened = fileStamp(m_path);
    QCOMPARE(opened.state, FileStamp::State::Read);
    QVERIFY(opened == stampOf(m_old));
    QVERIFY(fileStamp(m_path) == opened);

    writeFile(m_dir->path(), QStringLiteral("set.txt"), "new text\r\n");
    QVERIFY(fileStamp(m_path) != opened);
    // Only the content counts: written back as it was, it is the same file.
    writeFile(m_dir->path(), QStringLiteral("set.txt"), m_old);
    QVERIFY(fileStamp(m_path) == opened);

    QVERIFY(QFile::remove(m_path));
    QCOMPARE(fileStamp(m_path).state, FileStamp::State::Missing);
    QCOMPARE(fileStamp(m_dir->path()).state, FileStamp::State::Unreadable);
}

QTEST_GUILESS_MAIN(tst_SaveFile)
#include "tst_savefile.moc"
