/*
 * Checks on real files that a save leaves one whole version of the text, old or new, and keeps
 * what the file carries. Each row starts in init() with a fresh folder holding set.txt and a fresh
 * state folder, and cleanup() removes both. Crashes are acted out in forked children, killed
 * either before a chosen call, which the save's hook announces, or after a random delay; the
 * parent then looks at the remains and runs recoverInterruptedSave(). The last test checks the
 * stamps that tell whether a file has changed. Rows that need a mount or a second user skip
 * without root.
 */
#include "common/fixtures.h"
#include "common/unprivileged.h"
#include "data/questionset.h"
#include "data/savefile.h"
#include "data/select.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstring>
#include <memory>
#include <optional>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// What makes a file hard to replace, and what the save must keep of it.
enum class Case {
    Plain,
    AclAndAttribute,      // a named user's ACL entry and a user.* attribute
    HardLink,             // a second name for the same file
    ReadOnlyFolder,       // a file the user may write in a folder the user may not
    OtherOwnersWritable,  // another user's file the user may write
    LongName,             // 255 bytes, the longest a name may be
};

// Files a save must leave untouched and report as notAllowed.
enum class Refusal {
    ReadOnlyFile,
    OtherOwnersFile,      // not writable by the user, in a folder that is
    ReadOnlyMount,
};

enum class Change { None, SameBytes, CopyMovedIn, OneByte, Grown, Removed, Folder };

// Ways a save fails though the user may write the file. Each must end with the old content and no
// leftovers, and without notAllowed.
enum class Fault {
    StoppedBeforeReplacing, // as if the program died with the new text flushed
    StoppedBeforeDroppingBackup,
    FileSizeLimit,          // the write fails as on a full disk
    FullFileSystem,
    FullFileSystemInPlace,
};

// What must survive a save. The inode also tells how it was done: a file moved into place brings a
// new one, a rewrite keeps the old.
struct FileFacts
{
    mode_t mode = 0;
    uid_t owner = 0;
    ino_t inode = 0;
};

// Follows symbolic links and gives all zeros when stat fails. The mask drops the file type and
// keeps the permission bits with setuid, setgid and sticky.
FileFacts factsOf(const QString &path)
{
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return {info.st_mode & 07777, info.st_uid, info.st_ino};
}

// The output of a command, or nothing when it cannot run or fails.
std::optional<QByteArray> run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    // waitForFinished() also returns false for a program that never started, so a missing tool
    // looks like one that failed.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return process.readAllStandardOutput();
}

// A small file system of its own, which only root may mount.
class Tmpfs
{
public:
    Tmpfs(const QString &path, const QByteArray &options)
        : m_path(QFile::encodeName(path))
    {
        m_mounted = ::mount("tmpfs", m_path.constData(), "tmpfs", 0, options.constData()) == 0;
    }
    ~Tmpfs()
    {
        if (m_mounted)
            ::umount2(m_path.constData(), MNT_DETACH);
    }
    bool isMounted() const { return m_mounted; }
    bool makeReadOnly() const
    {
        return ::mount(nullptr, m_path.constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

private:
    QByteArray m_path;
    bool m_mounted = false;
};

// While it lives, no file of this process may grow past a few bytes.
class FileSizeLimit
{
public:
    FileSizeLimit()
    {
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        // The default action of SIGXFSZ would end the test program. Ignored, it lets the write
        // fail with an error the save has to handle.
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = m_old;
        // Only the soft limit drops, so the destructor may raise it again without privileges. The
        // 10 bytes of the old text fit below 16; the 4096 of the new one do not.
        small.rlim_cur = 16;
        m_set = ::setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    // The limit goes back before the handler, so no write can meet the low limit with the signal's
    // default action restored.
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

// A save or a recovery cut short as a crash would cut it: `work` runs in a
// child process, killed before the call that `killHere` picks (by its place
// among the calls, from 0, and its name). False when it ran through.
bool runKilled(const std::function<void(const SaveCallHook &)> &work,
               const std::function<bool(int, const char *)> &killHere)
{
    const pid_t child = ::fork();
    if (child == 0) {
        // The child must not return: it would go on with the test and delete the parent's
        // temporary folders. _exit() ends it without destructors or exit handlers.
        int calls = 0;
        work([&](const char *name) {
            // The hook runs before the call it names, so that call never happens. SIGKILL leaves
            // no chance to clean up, while what was already written stays in the file.
            if (killHere(calls++, name))
                ::raise(SIGKILL);
        });
        ::_exit(0);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child)
        qFatal("cannot run a save in a child process");
    // A normal exit means no call matched, which the loop over all calls uses as the sign that
    // each has been tried.
    return WIFSIGNALED(status);
}

// Picks the first call of that name, as the kill ends the child there. The pointer is kept, not
// the text, so pass a string literal.
std::function<bool(int, const char *)> killBefore(const char *call)
{
    return [call](int, const char *name) { return std::strcmp(name, call) == 0; };
}

bool hardLink(const QString &from, const QString &to)
{
    return ::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

bool chmodPath(const QString &path, mode_t mode)
{
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

} // namespace

// How a save is cut short, and what is left to put right.
enum class Cut {
    Replacement,      // a kill before each call of a save by a new file
    InPlace,          // a kill before each call of a rewrite in place
    PuttingBack,      // a rewrite in place cut, then a kill before each call of putting the old back
    OtherFilesBackup, // a cut rewrite of a file whose 255-byte name starts as this one's does
    StaleBackup,      // a cut rewrite, then the file written by another program
};

Q_DECLARE_METATYPE(Case)
Q_DECLARE_METATYPE(Cut)
Q_DECLARE_METATYPE(Refusal)
Q_DECLARE_METATYPE(Fault)
Q_DECLARE_METATYPE(SaveResult::Way)
Q_DECLARE_METATYPE(Change)
Q_DECLARE_METATYPE(DiskChange)

class tst_SaveFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void keepsWhatTheFileCarries_data();
    void keepsWhatTheFileCarries();
    void createsANewFile();
    void savesThroughASymbolicLink();
    void refusesAFileTheUserMayNotWrite_data();
    void refusesAFileTheUserMayNotWrite();
    void failureKeepsTheOldFile_data();
    void failureKeepsTheOldFile();
    void killedSaveLeavesOldOrNewWhole_data();
    void killedSaveLeavesOldOrNewWhole();
    void recoveryRemovesOnlyStaleTemporaries();
    void cutSaveLeavesOneWholeVersion_data();
    void cutSaveLeavesOneWholeVersion();
    void stampTellsAChangedFile_data();
    void stampTellsAChangedFile();

private:
    // Temporaries and backups start with a dot, so hidden names must be listed. The list comes
    // sorted by name, and expected lists have to be in that order.
    QStringList entriesOf(const QString &folder) const
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System);
    }
    QStringList folderEntries() const { return entriesOf(m_dir->path()); }
    QStringList backupEntries() const { return entriesOf(saveBackupFolder()); }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QTemporaryDir> m_state;
    QString m_path;
    const QByteArray m_old = "old text\r\n";
    const QByteArray m_new = QByteArray(4096, 'n');
};

void tst_SaveFile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY2(m_dir->isValid(), qPrintable(m_dir->errorString()));
    m_state = std::make_unique<QTemporaryDir>();
    QVERIFY2(m_state->isValid(), qPrintable(m_state->errorString()));
    // Open to the test user too, who keeps backups there.
    QVERIFY(chmodPath(m_state->path(), 0777));
    // Must be set before any save, so that backups go to the throwaway folder and not to the state
    // folder of whoever runs the test.
    qputenv("XDG_STATE_HOME", QFile::encodeName(m_state->path()));
    m_path = writeFile(m_dir->path(), QStringLiteral("set.txt"), m_old);
    QCOMPARE(contentOf(m_path), m_old);
}

void tst_SaveFile::cleanup()
{
    // A row may have left the folder at 0555, in which its owner cannot delete entries without
    // root.
    chmodPath(m_dir->path(), 0700);
    m_dir.reset();
    m_state.reset();
    qunsetenv("XDG_STATE_HOME");
}

void tst_SaveFile::keepsWhatTheFileCarries_data()
{
    QTest::addColumn<Case>("fileCase");
    QTest::addColumn<SaveResult::Way>("way");
    QTest::newRow("plain file") << Case::Plain << SaveResult::Way::Replaced;
    QTest::newRow("ACL and extended attribute") << Case::AclAndAttribute << SaveResult::Way::Replaced;
    // Moving a new file over one name would leave the other name on the old content.
    QTest::newRow("second hard link") << Case::HardLink << SaveResult::Way::InPlace;
    // No second file can be made beside it, so the backup has to lie in the state folder.
    QTest::newRow("writable file, read-only folder") << Case::ReadOnlyFolder << SaveResult::Way::InPlace;
    // A new file would belong to the user who saves, so only a rewrite keeps the owner.
    QTest::newRow("another owner's writable file") << Case::OtherOwnersWritable << SaveResult::Way::InPlace;
    // Such a name has no room for an addition, so a temporary's name cannot be the full name with
    // more around it.
    QTest::newRow("255-byte name") << Case::LongName << SaveResult::Way::Replaced;
}

void tst_SaveFile::keepsWhatTheFileCarries()
{
    QFETCH(Case, fileCase);
    QFETCH(SaveResult::Way, way);

    QString path = m_path;
    QStringList entries{QStringLiteral("set.txt")};
    QByteArray acl;
    std::optional<Unprivileged> testUser;
    switch (fileCase) {
    case Case::Plain:
        QVERIFY(chmodPath(path, 0640));
        break;
    case Case::AclAndAttribute:
        if (!run(QStringLiteral("setfacl"), {QStringLiteral("-m"), QStringLiteral("u:nobody:rw"), path})
            || !run(QStringLiteral("setfattr"), {QStringLiteral("-n"), QStringLiteral("user.origin"),
                                                 QStringLiteral("-v"), QStringLiteral("quiz night"), path}))
            QSKIP("setfacl or setfattr is missing (scripts/deps.sh installs them) or this file system has no ACLs");
        // Taken before the save and compared as text afterwards. With -n ids are printed as
        // numbers, so nobody appears as 65534.
        acl = run(QStringLiteral("getfacl"), {QStringLiteral("-n"), QStringLiteral("--omit-header"), path}).value();
        QVERIFY(acl.contains("user:65534:rw-"));
        break;
    case Case::HardLink:
        QVERIFY(hardLink(path, m_dir->filePath(QStringLiteral("link.txt"))));
        entries.append(QStringLiteral("link.txt"));
        entries.sort();
        break;
    case Case::ReadOnlyFolder:
    case Case::OtherOwnersWritable:
        if (::geteuid() != 0)
            QSKIP("needs root, to act as a test user on a file that is not theirs");
        // Modes are set first, while the owner is still acting; then the test user takes over
        // until reset().
        QVERIFY(chmodPath(path, 0666));
        QVERIFY(chmodPath(m_dir->path(), fileCase == Case::ReadOnlyFolder ? 0555 : 0777));
        testUser.emplace();
        break;
    case Case::LongName:
        // 251 letters and the 4 of .txt make 255 bytes. set.txt goes, so that the listing shows
        // this one name only.
        path = writeFile(m_dir->path(), QString(251, u'q') + QStringLiteral(".txt"), m_old);
        QVERIFY(QFile::remove(m_path));
        entries = QStringList{QFileInfo(path).fileName()};
        break;
    }
    const FileFacts before = factsOf(path);

    const SaveResult result = saveFileAtomically(path, m_new);
    testUser.reset();
    QVERIFY2(result.saved, qPrintable(result.error));
    QCOMPARE(result.way, way);
    QCOMPARE(contentOf(path), m_new);
    const FileFacts after = factsOf(path);
    QCOMPARE(after.mode, before.mode);
    QCOMPARE(after.owner, before.owner);
    // Two truths compared: the inode stays the same exactly when the file was rewritten in place.
    QCOMPARE(after.inode == before.inode, way == SaveResult::Way::InPlace);
    QCOMPARE(folderEntries(), entries);
    QVERIFY2(backupEntries().isEmpty(), qPrintable(backupEntries().join(u' ')));

    if (fileCase == Case::AclAndAttribute) {
        QCOMPARE(run(QStringLiteral("getfacl"), {QStringLiteral("-n"), QStringLiteral("--omit-header"), path}).value(),
                 acl);
        QCOMPARE(run(QStringLiteral("getfattr"), {QStringLiteral("--only-values"), QStringLiteral("-n"),
                                                  QStringLiteral("user.origin"), path})
                     .value(),
                 QByteArray("quiz night"));
    }
    if (fileCase == Case::HardLink)
        QCOMPARE(contentOf(m_dir->filePath(QStringLiteral("link.txt"))), m_new);
}

void tst_SaveFile::createsANewFile()
{
    const QString path = m_dir->filePath(QStringLiteral("new.txt"));
    // Fixes the expected mode: 0666 less 022 is 0644. The old mask returns before the checks, as a
    // failed one leaves the function at once.
    const mode_t mask = ::umask(022);
    const SaveResult result = saveFileAtomically(path, m_new);
    ::umask(mask);
    QVERIFY2(result.saved, qPrintable(result.error));
    QCOMPARE(contentOf(path), m_new);
    QCOMPARE(factsOf(path).mode, mode_t(0644));
    QCOMPARE(folderEntries(), (QStringList{QStringLiteral("new.txt"), QStringLiteral("set.txt")}));
}

void tst_SaveFile::savesThroughASymbolicLink()
{
    const QString link = m_dir->filePath(QStringLiteral("link.txt"));
    QVERIFY(QFile::link(m_path, link));
    const SaveResult result = saveFileAtomically(link, m_new);
    QVERIFY2(result.saved, qPrintable(result.error));
    // The link must still be a link; only the file it leads to has changed.
    QCOMPARE(QFileInfo(link).symLinkTarget(), m_path);
    QCOMPARE(contentOf(m_path), m_new);
}

void tst_SaveFile::refusesAFileTheUserMayNotWrite_data()
{
    QTest::addColumn<Refusal>("refusal");
    QTest::newRow("read-only file") << Refusal::ReadOnlyFile;
    QTest::newRow("another owner's file in a writable folder") << Refusal::OtherOwnersFile;
    QTest::newRow("read-only mount") << Refusal::ReadOnlyMount;
}

void tst_SaveFile::refusesAFileTheUserMayNotWrite()
{
    QFETCH(Refusal, refusal);

    std::optional<Unprivileged> testUser;
    // Unmounted when the function is left, also by a failed check, and thus before cleanup()
    // removes the folder.
    std::optional<Tmpfs> mount;
    QString folder = m_dir->path();
    QString path = m_path;
    switch (refusal) {
    case Refusal::ReadOnlyFile:
        // The kernel lets root write despite 0444, and this row does not switch user, so the save
        // has to honour the mode bits itself.
        QVERIFY(chmodPath(path, 0444));
        break;
    case Refusal::OtherOwnersFile:
        if (::geteuid() != 0)
            QSKIP("needs root, to act as a test user on a file that is not theirs");
        // The open folder would allow moving a new file over this one, so the file's own mode has
        // to be what refuses it.
        QVERIFY(chmodPath(path, 0644));
        QVERIFY(chmodPath(folder, 0777));
        testUser.emplace();
        break;
    case Refusal::ReadOnlyMount:
        folder = m_dir->filePath(QStringLiteral("mount"));
        QVERIFY(QDir().mkdir(folder));
        mount.emplace(folder, "size=256k");
        if (!mount->isMounted())
            QSKIP("cannot mount a tmpfs here (needs root)");
        path = writeFile(folder, QStringLiteral("set.txt"), m_old);
        QVERIFY(mount->makeReadOnly());
        break;
    }
    const FileFacts before = factsOf(path);

    const SaveResult result = saveFileAtomically(path, m_new);
    testUser.reset();
    QVERIFY(!result.saved);
    QVERIFY(result.notAllowed);
    QVERIFY2(result.error.contains(QLatin1String("set.txt")), qPrintable(result.error));
    QCOMPARE(contentOf(path), m_old);
    const FileFacts after = factsOf(path);
    // An equal copy moved into place would pass the content check but not this one.
    QCOMPARE(after.inode, before.inode);
    QCOMPARE(after.owner, before.owner);
    QCOMPARE(after.mode, before.mode);
    QCOMPARE(entriesOf(folder), QStringList{QStringLiteral("set.txt")});
}

void tst_SaveFile::failureKeepsTheOldFile_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::newRow("stopped before replacing") << Fault::StoppedBeforeReplacing;
    QTest::newRow("stopped before the backup goes") << Fault::StoppedBeforeDroppingBackup;
    QTest::newRow("file size limit") << Fault::FileSizeLimit;
    QTest::newRow("full file system") << Fault::FullFileSystem;
    QTest::newRow("full file system, in place") << Fault::FullFileSystemInPlace;
}

void tst_SaveFile::failureKeepsTheOldFile()
{
    QFETCH(Fault, fault);

    QString folder = m_dir->path();
    QString path = m_path;
    QStringList entries{QStringLiteral("set.txt")};
    std::optional<Tmpfs> mount;
    std::optional<FileSizeLimit> limit;
    // Handed to saveFileAtomically(), which calls it late in the save; false makes the save give
    // up.
    std::function<bool()> stop;
    // Noted in the callback and checked after the save, since QVERIFY cannot return from a
    // function that gives a bool. It stays false if the callback is never called.
    bool oldWholeAtStop = false;
    QByteArray content = m_new;
    switch (fault) {
    case Fault::StoppedBeforeDroppingBackup:
        // The second name forces a rewrite in place, the way that needs a backup.
        QVERIFY(hardLink(m_path, m_dir->filePath(QStringLiteral("link.txt"))));
        entries.prepend(QStringLiteral("link.txt"));
        stop = [&] {
            // The new content is in the file, the old one whole in the backup.
            const QStringList now = folderEntries();
            // Three entries: the two names and the hidden backup. After this the save has to put
            // the old text back, as false is returned.
            oldWholeAtStop = contentOf(path) == m_new && now.size() == 3
                             && std::any_of(now.begin(), now.end(), [&](const QString &name) {
                                    return name.startsWith(u'.') && contentOf(m_dir->filePath(name)) == m_old;
                                });
            return false;
        };
        break;
    case Fault::StoppedBeforeReplacing:
        stop = [&] {
            oldWholeAtStop = contentOf(path) == m_old;
            return false;
        };
        break;
    case Fault::FileSizeLimit:
        limit.emplace();
        QVERIFY(limit->isSet());
        break;
    case Fault::FullFileSystem:
    case Fault::FullFileSystemInPlace: {
        folder = m_dir->filePath(QStringLiteral("mount"));
        QVERIFY(QDir().mkdir(folder));
        mount.emplace(folder, "size=256k");
        if (!mount->isMounted())
            QSKIP("cannot mount a tmpfs here (needs root)");
        path = writeFile(folder, QStringLiteral("set.txt"), m_old);
        if (fault == Fault::FullFileSystemInPlace) {
            QVERIFY(hardLink(path, folder + QStringLiteral("/link.txt")));
            entries.prepend(QStringLiteral("link.txt"));
        }
        // Filled but for a little: room for the old file again, not for the new one.
        const QString filler = writeFile(folder, QStringLiteral("filler"), QByteArray());
        QFile fill(filler);
        QVERIFY(fill.open(QIODevice::WriteOnly));
        // flush() after each block brings the lack of space to light at once instead of leaving
        // blocks in QFile's buffer.
        while (fill.write(QByteArray(4096, 'f')) == 4096 && fill.flush()) {
        }
        fill.close();
        entries.append(QStringLiteral("filler"));
        entries.sort();
        // The 8192 bytes freed hold a copy of the 10-byte old text, but only an eighth of the 64
        // KiB written next. m_new with its 4096 bytes would fit, hence the larger content.
        QVERIFY(QFile::resize(filler, QFileInfo(filler).size() - 8192));
        content = QByteArray(64 * 1024, 'n');
        break;
    }
    }

    const SaveResult result = saveFileAtomically(path, content, stop);
    // The limit holds for the whole process, so it is lifted before the checks, which may
    // themselves write to a log file.
    limit.reset();
    if (stop)
        QVERIFY(oldWholeAtStop);
    QVERIFY(!result.saved);
    QVERIFY(!result.notAllowed);
    QVERIFY2(result.error.contains(QLatin1String("set.txt")), qPrintable(result.error));
    QCOMPARE(contentOf(path), m_old);
    QCOMPARE(entriesOf(folder), entries);
    QVERIFY(backupEntries().isEmpty());
}

void tst_SaveFile::killedSaveLeavesOldOrNewWhole_data()
{
    QTest::addColumn<bool>("inPlace");
    QTest::newRow("replaced") << false;
    QTest::newRow("rewritten in place") << true;
}

void tst_SaveFile::killedSaveLeavesOldOrNewWhole()
{
    QFETCH(bool, inPlace);

    QStringList entries{QStringLiteral("set.txt")};
    if (inPlace) {
        QVERIFY(hardLink(m_path, m_dir->filePath(QStringLiteral("link.txt"))));
        entries.prepend(QStringLiteral("link.txt"));
    }
    // Big enough that a kill lands inside a write as often as between saves.
    const QByteArray first(3 * 1024 * 1024, 'a');
    // Differs from the first in letter and length, so a mix or a file not cut to size equals
    // neither.
    const QByteArray second(2 * 1024 * 1024 + 17, 'b');
    // A failure prints the seed, from which the same delays can be drawn again.
    const quint32 seed = QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    int cutShort = 0;
    for (int round = 0; round < 40; ++round) {
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            // Runs until killed, so the child never gets to the checks below. Even saves write the
            // first text, odd ones the second.
            for (int save = 0;; ++save)
                saveFileAtomically(m_path, save % 2 ? second : first);
        }
        ::usleep(useconds_t(random.bounded(60000)));
        ::kill(child, SIGKILL);
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);

        const bool leftSomething = folderEntries() != entries || !backupEntries().isEmpty();
        cutShort += leftSomething ? 1 : 0;
        const QString problem = recoverInterruptedSave(m_path);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        // The old text can appear only until some save has finished; the file is not reset between
        // rounds.
        const QByteArray now = contentOf(m_path);
        QVERIFY2(now == m_old || now == first || now == second,
                 qPrintable(QStringLiteral("round %1 (seed %2): %3 bytes").arg(round).arg(seed).arg(now.size())));
        QCOMPARE(folderEntries(), entries);
        QVERIFY(backupEntries().isEmpty());
        if (inPlace)
            QCOMPARE(contentOf(m_dir->filePath(QStringLiteral("link.txt"))), now);
    }
    // Reported, not checked: where a kill lands depends on timing.
    qInfo("%d of 40 kills left something for the next open to put right", cutShort);
}

void tst_SaveFile::recoveryRemovesOnlyStaleTemporaries()
{
    // What saves of this file left: a temporary nobody holds, one a running save holds, a backup of a cut rewrite.
    const QString stale = writeFile(m_dir->path(), QStringLiteral(".set.txt.qgsave-a1b2c3"), "half");
    const QString running = writeFile(m_dir->path(), QStringLiteral(".set.txt.qgsave-d4e5f6"), "being written");
    QVERIFY(hardLink(m_path, m_dir->filePath(QStringLiteral("link.txt"))));
    // Dies after the backup is made and before the file is set to its new length, so the old text
    // has to come from the backup.
    QVERIFY(runKilled([&](const SaveCallHook &hook) { saveFileAtomically(m_path, m_new, {}, hook); },
                      killBefore("ftruncate")));
    const QStringList backups = QDir(m_dir->path()).entryList({QStringLiteral("*.qgback-*")}, QDir::Files | QDir::Hidden);
    QCOMPARE(backups.size(), 1);
    const QString backup = m_dir->filePath(backups.front());
    // Names that only look alike stay.
    const QString otherFiles = writeFile(m_dir->path(), QStringLiteral(".other.txt.qgsave-a1b2c3"), "x");
    // Five letters follow the dash, where the temporaries above have six characters, so this
    // counts as the user's own file.
    const QString ownFile = writeFile(m_dir->path(), QStringLiteral(".set.txt.qgsave-notes"), "x");

    // flock() locks belong to the open file, not the process, so this one stands in the way of
    // recovery even though both run in the same process.
    const int held = ::open(QFile::encodeName(running).constData(), O_RDONLY | O_CLOEXEC);
    QVERIFY(held >= 0);
    QCOMPARE(::flock(held, LOCK_EX), 0);
    const QString problem = recoverInterruptedSave(m_path);
    ::close(held);

    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QCOMPARE(contentOf(m_path), m_old);
    QVERIFY(!QFile::exists(stale));
    QVERIFY(!QFile::exists(backup));
    QVERIFY(QFile::exists(running));
    QVERIFY(QFile::exists(otherFiles));
    QVERIFY(QFile::exists(ownFile));
}

void tst_SaveFile::cutSaveLeavesOneWholeVersion_data()
{
    QTest::addColumn<Cut>("cut");
    QTest::newRow("a kill before each call of a replacement") << Cut::Replacement;
    QTest::newRow("a kill before each call of a rewrite in place") << Cut::InPlace;
    QTest::newRow("a kill before each call of putting the old content back") << Cut::PuttingBack;
    QTest::newRow("another file's backup, its long name alike") << Cut::OtherFilesBackup;
    QTest::newRow("a backup older than another program's write") << Cut::StaleBackup;
}

void tst_SaveFile::cutSaveLeavesOneWholeVersion()
{
    QFETCH(Cut, cut);

    // The new set is shorter and ends without a line end, so that the old
    // one's last bytes after it would lengthen its last answer.
    QStringList oldItems = sampleItems();
    oldItems.last() = QStringLiteral("LISTEN");
    const QByteArray oldText = dataFileText(oldItems).toUtf8() + "a note after the last item\n";
    QStringList newItems = sampleItems();
    newItems[1] = QStringLiteral("h");
    newItems.last() = QStringLiteral("SILENT");
    const QByteArray newText = dataFileText(newItems).toUtf8().chopped(1);
    const QByteArray otherText = dataFileText(sampleItems(QStringLiteral("800"))).toUtf8();
    QuestionSet oldSet;
    QuestionSet newSet;
    QuestionSet otherSet;
    fillQuestionSet(oldSet, oldItems);
    fillQuestionSet(newSet, newItems);
    fillQuestionSet(otherSet, sampleItems(QStringLiteral("800")));
    // What every reader (the game, the checker, the editor) takes the file for.
    const auto readerSees = [&](const QString &path) {
        QuestionSet set;
        if (!readQuestionSet(path, set).accepted())
            return QStringLiteral("refused");
        for (const auto &[name, whole] : {std::pair{"old", &oldSet}, {"new", &newSet}, {"other", &otherSet}}) {
            if (firstDifference(set, *whole) == -1)
                return QString::fromLatin1(name);
        }
        return QStringLiteral("a mix");
    };

    const bool inPlace = cut != Cut::Replacement;
    QString folder;
    QString path;
    // A folder of its own per round, so no remains of an earlier kill take part. folder and path
    // are shared with the lambdas and the checks, so setUp() must run before save.
    const auto setUp = [&](int round) {
        folder = m_dir->filePath(QStringLiteral("round%1").arg(round));
        QVERIFY(QDir().mkdir(folder));
        path = writeFile(folder, QStringLiteral("set.txt"), oldText);
        if (inPlace)
            QVERIFY(hardLink(path, folder + QStringLiteral("/link.txt")));
    };
    const auto save = [&](const SaveCallHook &hook) { saveFileAtomically(path, newText, {}, hook); };
    const QStringList entries =
        inPlace ? QStringList{QStringLiteral("link.txt"), QStringLiteral("set.txt")} : QStringList{QStringLiteral("set.txt")};

    switch (cut) {
    case Cut::Replacement:
    case Cut::InPlace:
    case Cut::PuttingBack: {
        int refused = 0;
        bool ranThrough = false;
        // Round n kills before call n. With five calls, rounds 0 to 4 would kill and round 5 run
        // through, which ends the loop and also checks the uncut case.
        for (int kill = 0; !ranThrough; ++kill) {
            QVERIFY2(kill < 100, "a save or a recovery that never ends");
            setUp(kill);
            const QString context = QStringLiteral("killed before call %1").arg(kill);
            if (cut == Cut::PuttingBack) {
                // First a rewrite is cut at a point where readers refuse the file, so there is
                // something to put back; then the recovery is the one killed.
                QVERIFY(runKilled(save, killBefore("ftruncate")));
                QCOMPARE(readerSees(path), QStringLiteral("refused"));
                ranThrough = !runKilled([&](const SaveCallHook &hook) { recoverInterruptedSave(path, hook); },
                                        [&](int call, const char *) { return call == kill; });
            } else {
                ranThrough = !runKilled(save, [&](int call, const char *) { return call == kill; });
            }
            // What a reader meets if it opens the file before any recovery. Refused is allowed, a
            // mix is not.
            const QString seen = readerSees(path);
            QVERIFY2(seen == QLatin1String("old") || seen == QLatin1String("new") || seen == QLatin1String("refused"),
                     qPrintable(context + QStringLiteral(": ") + seen));
            if (inPlace)
                QCOMPARE(readerSees(folder + QStringLiteral("/link.txt")), seen);
            refused += seen == QLatin1String("refused") ? 1 : 0;

            const QString problem = recoverInterruptedSave(path);
            QVERIFY2(problem.isEmpty(), qPrintable(problem));
            const QByteArray now = contentOf(path);
            QVERIFY2(now == oldText || now == newText, qPrintable(context));
            if (cut == Cut::PuttingBack)
                QVERIFY2(now == oldText, qPrintable(context));
            // A save that nobody cut must not be undone by the recovery that follows.
            if (ranThrough && cut != Cut::PuttingBack)
                QCOMPARE(now, newText);
            QCOMPARE(entriesOf(folder), entries);
            QVERIFY(backupEntries().isEmpty());
        }
        // A rewrite in place cut in the middle is refused, never read.
        QCOMPARE(refused > 0, inPlace);
        break;
    }
    case Cut::OtherFilesBackup: {
        setUp(0);
        // 240 letters, 11 more and .txt make 255 bytes. The two names differ only after byte 240,
        // so a backup name cut short for length may look the same for both.
        QVERIFY(QFile::rename(path, folder + u'/' + QString(240, u'q') + QStringLiteral("bbbbbbbbbbb.txt")));
        path = folder + u'/' + QString(240, u'q') + QStringLiteral("bbbbbbbbbbb.txt");
        const QString other = writeFile(folder, QString(240, u'q') + QStringLiteral("aaaaaaaaaaa.txt"), otherText);
        QVERIFY(runKilled(save, killBefore("pwrite mark")));
        // Recovering the other file must not take this file's backup for its own.
        QCOMPARE(recoverInterruptedSave(other), QString());
        QCOMPARE(contentOf(other), otherText);
        QCOMPARE(readerSees(other), QStringLiteral("other"));
        QCOMPARE(recoverInterruptedSave(path), QString());
        QCOMPARE(contentOf(path), oldText);
        QCOMPARE(entriesOf(folder).size(), 3);
        break;
    }
    case Cut::StaleBackup:
        setUp(0);
        QVERIFY(runKilled(save, killBefore("pwrite mark")));
        // Another program writes the file in place, as an editor that keeps links does.
        writeFile(folder, QStringLiteral("set.txt"), otherText);
        // The backup holds the older text, so putting it back would lose the other program's
        // write. It has to go unused.
        QCOMPARE(recoverInterruptedSave(path), QString());
        QCOMPARE(contentOf(path), otherText);
        QCOMPARE(contentOf(folder + QStringLiteral("/link.txt")), otherText);
        QCOMPARE(entriesOf(folder), entries);
        break;
    }
}

void tst_SaveFile::stampTellsAChangedFile_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<DiskChange>("expected");
    QTest::newRow("untouched") << Change::None << DiskChange::Unchanged;
    QTest::newRow("the same bytes written again") << Change::SameBytes << DiskChange::Unchanged;
    QTest::newRow("a copy moved in its place") << Change::CopyMovedIn << DiskChange::Unchanged;
    QTest::newRow("one byte changed") << Change::OneByte << DiskChange::Changed;
    QTest::newRow("grown") << Change::Grown << DiskChange::Changed;
    QTest::newRow("removed") << Change::Removed << DiskChange::Changed;
    QTest::newRow("a folder in its place") << Change::Folder << DiskChange::Unreadable;
}

void tst_SaveFile::stampTellsAChangedFile()
{
    QFETCH(Change, change);
    QFETCH(DiskChange, expected);

    const QByteArray old = "old text\r\n" + QByteArray(100000, 'o');
    writeFile(m_dir->path(), QStringLiteral("set.txt"), old);
    FileStamp stamp;
    {
        QFile file;
        QCOMPARE(openDataFile(m_path, file), ReadResult::Status::Read);
        // The stamp is built from the bytes as they are read through the device, so it is asked
        // for after readAll().
        StampingDevice device(&file);
        QCOMPARE(device.readAll(), old);
        stamp = device.stamp();
    }
    QCOMPARE(stamp.bytesRead, old.size());
    // A saved file is stamped alike without reading it back.
    QCOMPARE(changeSince(m_path, stampOfWritten(m_path, old)), DiskChange::Unchanged);

    QByteArray changed = old;
    switch (change) {
    case Change::None:
        break;
    case Change::SameBytes:
        // A new write time alone must not count as a change.
        writeFile(m_dir->path(), QStringLiteral("set.txt"), old);
        break;
    case Change::CopyMovedIn:
        writeFile(m_dir->path(), QStringLiteral("copy.txt"), old);
        // rename() replaces an existing file, which QFile::rename() refuses to do. The copy brings
        // a new inode with equal content.
        QVERIFY(::rename(QFile::encodeName(m_dir->filePath(QStringLiteral("copy.txt"))).constData(),
                         QFile::encodeName(m_path).constData()) == 0);
        break;
    case Change::OneByte:
        // Same length and a place in the middle, so neither the size nor the first bytes give it
        // away.
        changed[50000] = 'x';
        writeFile(m_dir->path(), QStringLiteral("set.txt"), changed);
        break;
    case Change::Grown:
        writeFile(m_dir->path(), QStringLiteral("set.txt"), old + "more");
        break;
    case Change::Removed:
        QVERIFY(QFile::remove(m_path));
        break;
    case Change::Folder:
        QVERIFY(QFile::remove(m_path));
        // Something is there but cannot be read as a file, which is told apart from a removed one.
        QVERIFY(QDir().mkdir(m_path));
        break;
    }
    QCOMPARE(changeSince(m_path, stamp), expected);
}

QTEST_GUILESS_MAIN(tst_SaveFile)
#include "tst_savefile.moc"
