// The real program started on a file, as a file manager's "Open with" does,
// in a real X window: a whole set shows the board without a click, and the
// chooser never shows; a refused one shows the chooser and no board.

#include "common/fixtures.h"
#include "common/xsession.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

class tst_OpenFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void startsOnTheFile_data();
    void startsOnTheFile();

private:
    bool visible(const QString &caption) const;

    XSession m_x;
    QTemporaryDir m_temp;
    // Named in Latin-1, as an older system wrote them; gone before m_temp.
    std::optional<NativeFile> m_latin1Whole;
    std::optional<NativeFile> m_latin1Short;
    QProcess m_game;
};

void tst_OpenFile::initTestCase()
{
    QVERIFY2(m_temp.isValid(), qPrintable(m_temp.errorString()));
    QString error;
    QVERIFY2(m_x.start(&error), qPrintable(error));
    const QStringList items = sampleItems();
    writeFile(m_temp.path(), QStringLiteral("whole.txt"), dataFileText(items).toUtf8());
    writeFile(m_temp.path(), QStringLiteral("short.txt"), dataFileText(items.mid(0, 185)).toUtf8());
    m_latin1Whole.emplace(QFile::encodeName(m_temp.path()) + "/caf\xe9.txt", dataFileText(items).toUtf8());
    m_latin1Short.emplace(QFile::encodeName(m_temp.path()) + "/sh\xf6rt.txt",
                          dataFileText(items.mid(0, 185)).toUtf8());
}

void tst_OpenFile::cleanup()
{
    if (m_game.state() != QProcess::NotRunning) {
        m_game.kill();
        m_game.waitForFinished(5000);
    }
}

bool tst_OpenFile::visible(const QString &caption) const
{
    return !m_x.visibleWindows(QLatin1Char('^') + caption + QLatin1Char('$')).isEmpty();
}

void tst_OpenFile::startsOnTheFile_data()
{
    QTest::addColumn<QString>("file"); // as printf writes it: a name that is not UTF-8 cannot pass through a QString
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("neverShown");

    QTest::newRow("whole set: the board") << "whole.txt" << "Game Grid" << "Select Data File";
    QTest::newRow("185 items: the chooser") << "short.txt" << "Select Data File" << "Game Grid";
    QTest::newRow("whole set named in Latin-1: the board") << "caf\\351.txt" << "Game Grid" << "Select Data File";
    QTest::newRow("185 items named in Latin-1: the chooser") << "sh\\366rt.txt" << "Select Data File"
                                                             << "Game Grid";
}

void tst_OpenFile::startsOnTheFile()
{
    QFETCH(QString, file);
    QFETCH(QString, shown);
    QFETCH(QString, neverShown);

    QProcessEnvironment env = m_x.environment();
    env.insert(QStringLiteral("XDG_CACHE_HOME"), m_temp.filePath(QStringLiteral("cache")));
    m_game.setProcessEnvironment(env);
    // Started elsewhere, with the path as a file manager passes it.
    m_game.setWorkingDirectory(QDir::rootPath());
    // What the game says, should it fail to start, goes to the test's log.
    m_game.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const QString run = QStringLiteral("exec \"$0\" \"$1/$(printf \"$2\")\"");
    m_game.start(QStringLiteral("/bin/sh"),
                 {QStringLiteral("-c"), run, QStringLiteral(QUIZGRID_BINARY), m_temp.path(), file});
    QVERIFY2(m_game.waitForStarted(int(Patience.count())), qPrintable(m_game.errorString()));

    // Watched all along: the other window must not show even for a moment.
    const QString problem = waitFor([&] {
        if (visible(neverShown))
            return neverShown + QStringLiteral(" showed");
        return visible(shown) ? QString() : shown + QStringLiteral(" did not show");
    });
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    // Settled: the other window stays away.
    QVERIFY2(!m_x.grabSettled().isNull(), "the screen did not settle");
    QVERIFY(!visible(neverShown));
    QCOMPARE(m_game.state(), QProcess::Running);
}

QTEST_GUILESS_MAIN(tst_OpenFile)
#include "tst_openfile.moc"
