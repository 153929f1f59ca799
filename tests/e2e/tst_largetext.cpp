/*
 * Runs the real game and editor with enlarged text and checks where their windows land. Each data
 * row names one environment variable, and Qt Test calls init, the test and cleanup for each row,
 * so a row has its own folder, X session and environment. The test hands that environment to fits
 * through m_env; fits runs one program, saves a screenshot, reads the window's place and ends the
 * program, since all three runs share m_program.
 */
#include "common/wait.h"
#include "common/xsession.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Large text on a laptop of 1366 x 768 beside a projector: at a scale
// factor of 2 and with fonts of twice the size, the presenter view, the
// chooser and the editor each fit the screen they open on. The screens are
// kept in the test's output folder, to be looked at.
class tst_LargeText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void windowsFitTheirScreen_data();
    void windowsFitTheirScreen();

private:
    // Starts `program` on `arguments` and waits for the window `caption`:
    // empty when it fits inside one screen, else what is wrong.
    QString fits(const QString &program, const QStringList &arguments, const QString &caption, const QString &shot);

    std::unique_ptr<XSession> m_x;
    std::unique_ptr<QTemporaryDir> m_temp;
    QProcessEnvironment m_env;
    QProcess m_program;
};

void tst_LargeText::init()
{
    m_temp = std::make_unique<QTemporaryDir>();
    QVERIFY2(m_temp->isValid(), qPrintable(m_temp->errorString()));
    QVERIFY(QFile::copy(QStringLiteral(QUIZGRID_E2E_FIXTURES "/standing-1024/set.txt"), m_temp->filePath(QStringLiteral("set.txt"))));
}

void tst_LargeText::cleanup()
{
    // When fits gives up because no window came, the program is still running. It has to end
    // before the X session it draws on and the folder it works in are taken away.
    if (m_program.state() != QProcess::NotRunning) {
        m_program.kill();
        m_program.waitForFinished(5000);
    }
    m_x.reset();
    m_temp.reset();
}

QString tst_LargeText::fits(const QString &program, const QStringList &arguments, const QString &caption,
                            const QString &shot)
{
    m_program.setProcessEnvironment(m_env);
    m_program.setWorkingDirectory(m_temp->path());
    m_program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_program.start(program, arguments);
    if (!m_program.waitForStarted(int(Patience.count())))
        return m_program.errorString();
    const QString window = m_x->waitForWindow(caption);
    if (window.isEmpty())
        return caption + QStringLiteral(" never showed");
    const QImage screen = m_x->grabSettled();
    // The row's tag becomes part of the file name: "scale factor 2" with the shot "chooser" gives
    // scale-factor-2-chooser.png.
    const QString row = QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'));
    QDir().mkpath(QStringLiteral(QUIZGRID_E2E_OUTPUT));
    screen.save(QStringLiteral(QUIZGRID_E2E_OUTPUT "/%1-%2.png").arg(row, shot));
    // The place must be read while the program still runs, as the window goes with it.
    const QRect shown = m_x->geometry(window);
    m_program.kill();
    m_program.waitForFinished(5000);
    // The whole window must lie on a single monitor: one that straddles the two is refused, though
    // every pixel of it may be visible.
    for (const QRect &monitor : {XSession::Laptop, XSession::Projector}) {
        if (monitor.contains(shown))
            return {};
    }
    return QStringLiteral("%1 at %2,%3 %4x%5 is on no one screen")
        .arg(caption)
        .arg(shown.x())
        .arg(shown.y())
        .arg(shown.width())
        .arg(shown.height());
}

void tst_LargeText::windowsFitTheirScreen_data()
{
    QTest::addColumn<QString>("variable");
    QTest::addColumn<QString>("value");
    QTest::newRow("scale factor 2") << QStringLiteral("QT_SCALE_FACTOR") << QStringLiteral("2");
    // 192 is twice the usual 96 dots per inch; it enlarges the fonts alone, while QT_SCALE_FACTOR
    // enlarges the whole interface.
    QTest::newRow("fonts twice the size") << QStringLiteral("QT_FONT_DPI") << QStringLiteral("192");
}

void tst_LargeText::windowsFitTheirScreen()
{
    QFETCH(QString, variable);
    QFETCH(QString, value);
    m_x = std::make_unique<XSession>(XSession::LaptopAndProjector{});
    QString error;
    QVERIFY2(m_x->start(&error), qPrintable(error));
    m_env = m_x->environment();
    m_env.insert(QStringLiteral("XDG_CACHE_HOME"), m_temp->filePath(QStringLiteral("cache")));
    m_env.insert(variable, value);

    const QString game = QStringLiteral(QUIZGRID_BINARY);
    QString wrong = fits(game, {QStringLiteral("set.txt")}, QStringLiteral("Quiz Grid Presenter"), QStringLiteral("presenter"));
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    // Started without a file, the game opens on its chooser.
    wrong = fits(game, {}, QStringLiteral("Select Data File"), QStringLiteral("chooser"));
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    wrong = fits(QStringLiteral(QUIZGRID_EDITOR), {QStringLiteral("set.txt")}, QStringLiteral("set.txt — Quiz Grid Editor"),
                 QStringLiteral("editor"));
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
}

QTEST_MAIN(tst_LargeText)
#include "tst_largetext.moc"
