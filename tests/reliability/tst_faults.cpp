// The disk changing under the chooser: the chosen file deleted or replaced
// between its listing and Select, and the listed folder removed while the
// chooser shows it. Select must decide on what is there when it is clicked,
// and the chooser must stay usable and list what is there.

#include "common/gamewindows.h"

#include "common/fixtures.h"
#include "common/wait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListView>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <sys/stat.h>

namespace {

enum class Change {
    Deleted,
    ShortFile,   // a file of too few items takes its place
    OtherSet,    // another whole set takes its place, as an editor saves
    Directory,
    Fifo,
    DeviceLink,  // a symbolic link to /dev/zero
    DanglingLink,
};

} // namespace

Q_DECLARE_METATYPE(Change)

class tst_Faults : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void selectReadsTheFileAsItIsWhenClicked_data();
    void selectReadsTheFileAsItIsWhenClicked();
    void removedFolderMovesTheChooserUp_data();
    void removedFolderMovesTheChooserUp();
    void visitedSubfolderIsNotListedAsAFile();

private:
    void checkChooserUsable();

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<GameWindows> m_game;
};

void tst_Faults::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY2(m_dir->isValid(), qPrintable(m_dir->errorString()));
    // Made before the chooser lists anything: a folder made while it looks
    // may be listed late.
    const QString elsewhere = m_dir->filePath(QStringLiteral("elsewhere"));
    QVERIFY(QDir().mkpath(elsewhere));
    writeGoodFile(elsewhere, QStringLiteral("good.txt"));
    m_game = std::make_unique<GameWindows>();
    m_game->flow.start();
}

void tst_Faults::cleanup()
{
    m_game.reset();
    m_dir.reset();
}

// The chooser is whole: the path box names what the lists show, and a good
// file elsewhere is still taken.
void tst_Faults::checkChooserUsable()
{
    GameWindows &game = *m_game;
    QCOMPARE(game.visibleWindows(), QList<QWidget *>{&game.chooser});
    QVERIFY(!game.state.FileLoaded);
    QVERIFY2(game.pathBox()->text().startsWith(game.chooser.directory() + QLatin1Char('/')),
             qPrintable(game.pathBox()->text()));

    const QString elsewhere = m_dir->filePath(QStringLiteral("elsewhere"));
    QVERIFY(game.chooseFile(elsewhere, QStringLiteral("good.txt")));
    game.clickSelect();
    QVERIFY(game.state.FileLoaded);
    QCOMPARE(game.visibleWindows(), QList<QWidget *>{&game.board});
}

void tst_Faults::selectReadsTheFileAsItIsWhenClicked_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("deleted") << Change::Deleted << false;
    QTest::newRow("replaced by a short file") << Change::ShortFile << false;
    QTest::newRow("replaced by another whole set") << Change::OtherSet << true;
    QTest::newRow("replaced by a directory") << Change::Directory << false;
    QTest::newRow("replaced by a FIFO") << Change::Fifo << false;
    QTest::newRow("replaced by a link to /dev/zero") << Change::DeviceLink << false;
    QTest::newRow("replaced by a dangling link") << Change::DanglingLink << false;
}

void tst_Faults::selectReadsTheFileAsItIsWhenClicked()
{
    QFETCH(Change, change);
    QFETCH(bool, accepted);

    GameWindows &game = *m_game;
    const QString dir = m_dir->path();
    const QString path = writeGoodFile(dir, QStringLiteral("data.txt"));
    QVERIFY(game.chooseFile(dir, QStringLiteral("data.txt")));

    // Between the listing and the click no event is handled: the chooser
    // cannot have seen the change.
    QStringList other = sampleItems();
    other[questionSlot(1, 1)] = QStringLiteral("the new file's question");
    const QByteArray encodedPath = QFile::encodeName(path);
    QVERIFY(QFile::remove(path));
    switch (change) {
    case Change::Deleted:
        break;
    case Change::ShortFile:
        writeFile(dir, QStringLiteral("data.txt"), dataFileText(other.mid(0, 100)).toUtf8());
        break;
    case Change::OtherSet: {
        const QString saved = writeFile(dir, QStringLiteral("data.txt.new"), dataFileText(other).toUtf8());
        QVERIFY(QFile::rename(saved, path));
        break;
    }
    case Change::Directory:
        QVERIFY(QDir().mkdir(path));
        break;
    case Change::Fifo:
        QVERIFY(::mkfifo(encodedPath.constData(), 0600) == 0);
        break;
    case Change::DeviceLink:
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        break;
    case Change::DanglingLink:
        QVERIFY(QFile::link(m_dir->filePath(QStringLiteral("nowhere")), path));
        break;
    }
    QCOMPARE(game.pathBox()->text(), path);
    game.clickSelect();

    QCOMPARE(game.state.FileLoaded, accepted);
    if (accepted) {
        QCOMPARE(game.visibleWindows(), QList<QWidget *>{&game.board});
        QCOMPARE(game.state.QAData[questionSlot(1, 1)], QStringLiteral("the new file's question"));
        return;
    }
    // Once the chooser sees that the file is gone, it drops the selection.
    if (change == Change::Deleted || change == Change::Directory)
        WAIT_COMPARE(game.pathBox()->text(), dir + QLatin1Char('/'));
    checkChooserUsable();
}

void tst_Faults::removedFolderMovesTheChooserUp_data()
{
    QTest::addColumn<bool>("fileSelected");
    QTest::addColumn<bool>("selectBeforeNoticed");

    QTest::newRow("file selected, Select after the chooser notices") << true << false;
    QTest::newRow("file selected, Select before the chooser notices") << true << true;
    QTest::newRow("nothing selected") << false << false;
}

void tst_Faults::removedFolderMovesTheChooserUp()
{
    QFETCH(bool, fileSelected);
    QFETCH(bool, selectBeforeNoticed);

    GameWindows &game = *m_game;
    const QString listed = m_dir->filePath(QStringLiteral("round1/week2"));
    QVERIFY(QDir().mkpath(listed));
    writeGoodFile(listed, QStringLiteral("data.txt"));
    if (fileSelected)
        QVERIFY(game.chooseFile(listed, QStringLiteral("data.txt")));
    else
        QVERIFY(game.showDirectory(listed));

    QVERIFY(QDir(m_dir->filePath(QStringLiteral("round1"))).removeRecursively());
    if (!selectBeforeNoticed) {
        // The folder's listing goes once the chooser's watcher reports it.
        // Told of the removal, the chooser moves up to a folder still there.
        WAIT_VERIFY2(QFileInfo(game.chooser.directory()).isDir(), qPrintable(game.chooser.directory()));
    }
    game.clickSelect();
    QVERIFY(!game.state.FileLoaded);
    WAIT_VERIFY2(QFileInfo(game.chooser.directory()).isDir(), qPrintable(game.chooser.directory()));
    QVERIFY(game.chooser.directory() != listed);
    checkChooserUsable();
}

// Going into a subfolder and back must not leave it in the file list.
void tst_Faults::visitedSubfolderIsNotListedAsAFile()
{
    GameWindows &game = *m_game;
    const QString dir = m_dir->path();
    const QString sub = m_dir->filePath(QStringLiteral("round2"));
    QVERIFY(QDir().mkdir(sub));
    writeGoodFile(dir, QStringLiteral("data.txt"));
    writeGoodFile(sub, QStringLiteral("other.txt"));

    QVERIFY(game.chooseFile(sub, QStringLiteral("other.txt")));
    QVERIFY(game.chooseFile(dir, QStringLiteral("data.txt")));
    QListView *list = game.fileList();
    WAIT_COMPARE(list->model()->rowCount(list->rootIndex()), 1);
    QVERIFY(!game.listedFile(QStringLiteral("round2")).isValid());
}

QTEST_MAIN(tst_Faults)
#include "tst_faults.moc"
