// The real editor in a real X window, driven from outside as a presenter
// drives it: open a sample set, pick a tile with the mouse, change its label
// and colour with the keyboard, add to a header, save, and play it now; the
// game then shows the new label and colour on its board.

#include "common/fixtures.h"
#include "common/screen.h"
#include "common/xsession.h"
#include "data/questionset.h"
#include "data/select.h"
#include "look/colorvalue.h"
#include "look/metrics.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The part of the game window that the editor draws: its tiles and a border.
QRect drawnPart(const BoardMetrics &metrics)
{
    return tilePlace(metrics, {1, 0}).united(tilePlace(metrics, {ColumnCount, RowCount})).adjusted(-12, -12, 12, 12);
}

// Where the editor shows the board: the desktop colour's extent in `rect`.
QRect boardOnScreen(const QImage &shot, QRect rect)
{
    const QRgb desktop = colorFromValue(DesktopColor).rgb() & RGB_MASK;
    QRect found;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            if ((shot.pixel(x, y) & RGB_MASK) == desktop)
                found = found.united(QRect(x, y, 1, 1));
        }
    }
    return found;
}

} // namespace

class tst_Editor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void editedTileShowsInTheGame();

private:
    void saveShot(const QImage &shot, const char *name) const
    {
        QDir().mkpath(QStringLiteral(QUIZGRID_E2E_OUTPUT));
        shot.save(QStringLiteral(QUIZGRID_E2E_OUTPUT "/") + QLatin1String(name));
    }

    XSession m_x;
    QTemporaryDir m_temp;
    QProcess m_editor;
};

void tst_Editor::initTestCase()
{
    QVERIFY2(m_temp.isValid(), qPrintable(m_temp.errorString()));
    QString error;
    QVERIFY2(m_x.start(&error), qPrintable(error));
}

void tst_Editor::cleanupTestCase()
{
    // The game goes with the X session; the editor is ours to end.
    if (m_editor.state() != QProcess::NotRunning) {
        m_editor.kill();
        m_editor.waitForFinished(5000);
    }
}

void tst_Editor::editedTileShowsInTheGame()
{
    const QString path = m_temp.filePath(QStringLiteral("general-knowledge.txt"));
    // The sample leaves the width to the screen; at 1024 the tiles stand
    // where the test looks for them, in the editor and in the game.
    writeFile(m_temp.path(), QStringLiteral("general-knowledge.txt"),
              withWidth(QStringLiteral(QUIZGRID_EXAMPLES "/general-knowledge.txt"), "1024"));

    QProcessEnvironment env = m_x.environment();
    env.insert(QStringLiteral("XDG_CACHE_HOME"), m_temp.filePath(QStringLiteral("cache")));
    // Play it now finds the game built beside the editor, with no game on the PATH.
    env.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
    m_editor.setProcessEnvironment(env);
    m_editor.setProcessChannelMode(QProcess::ForwardedChannels);
    // Named relative to the editor's working folder, which the game does not share.
    m_editor.setWorkingDirectory(m_temp.path());
    m_editor.start(QStringLiteral(QUIZGRID_EDITOR), {QFileInfo(path).fileName()});
    QVERIFY2(m_editor.waitForStarted(int(Patience.count())), qPrintable(m_editor.errorString()));

    const QString window = m_x.waitForWindow(QStringLiteral("general-knowledge.txt \u2014 Quiz Grid Editor"));
    QVERIFY2(!window.isEmpty(), qPrintable(m_x.visibleWindows().join(u',')));
    QImage shot = m_x.grabSettled();
    QVERIFY(!shot.isNull());
    saveShot(shot, "editor-opened.png");
    const QRect client = m_x.geometry(window);
    const QRect board = boardOnScreen(shot, client);
    QVERIFY2(board.width() > 300, "the editor shows no board");

    // The editor draws the game's board at its own scale: map a tile there.
    const BoardMetrics metrics = *boardMetrics(1024);
    const QRect part = drawnPart(metrics);
    const qreal scale = board.width() / qreal(part.width());
    const QPointF from = tilePlace(metrics, {3, 2}).center() - part.topLeft();
    const QPoint onScreen = board.topLeft() + (from * scale).toPoint();

    // The mouse picks column 3, row 2; the arrow key moves on to column 4.
    m_x.click(window, onScreen - client.topLeft());
    m_x.key(QStringLiteral("Right"));
    // Alt+L is the label field, Alt+O the colour.
    m_x.key(QStringLiteral("alt+l"));
    m_x.key(QStringLiteral("ctrl+a"));
    m_x.type(QStringLiteral("400"));
    m_x.key(QStringLiteral("alt+o"));
    m_x.key(QStringLiteral("ctrl+a"));
    m_x.type(QStringLiteral("Red"));
    QVERIFY2(!m_x.waitForWindow(QStringLiteral("general-knowledge.txt* \u2014 Quiz Grid Editor")).isEmpty(),
             "the title does not show the unsaved change");
    m_x.key(QStringLiteral("ctrl+s"));
    QVERIFY2(!m_x.waitForWindow(QStringLiteral("general-knowledge.txt \u2014 Quiz Grid Editor")).isEmpty(),
             "the title still shows an unsaved change");
    saveShot(m_x.grabSettled(), "editor-edited.png");

    QuestionSet saved;
    QVERIFY(readQuestionSet(path, saved).accepted());
    QCOMPARE(saved[labelSlot(4, 2)], QStringLiteral("400"));
    QCOMPARE(saved[colorSlot(4, 2)], QStringLiteral("Red"));

    // The header tab holds the file's own headers: a word typed at the end of the first is added to it.
    m_x.key(QStringLiteral("alt+h"));
    m_x.key(QStringLiteral("alt+1"));
    m_x.key(QStringLiteral("End"));
    m_x.type(QStringLiteral(" (edited)"));
    saveShot(m_x.grabSettled(), "editor-header.png");
    m_x.key(QStringLiteral("ctrl+s"));
    QVERIFY2(!m_x.waitForWindow(QStringLiteral("general-knowledge.txt \u2014 Quiz Grid Editor")).isEmpty(),
             "the title still shows an unsaved change");
    QVERIFY(readQuestionSet(path, saved).accepted());
    QCOMPARE(saved[1], QStringLiteral("Quiz Grid sample question set (edited)"));
    QCOMPARE(saved[2], QStringLiteral("General knowledge"));

    // Play it now: the game starts on the saved file, straight to its board.
    m_x.key(QStringLiteral("F9"));
    const QString game = m_x.waitForWindow(QStringLiteral("Game Grid"));
    QVERIFY2(!game.isEmpty(), qPrintable(m_x.visibleWindows().join(u',')));
    shot = m_x.grabSettled();
    QVERIFY(!shot.isNull());
    saveShot(shot, "game.png");
    const QPoint origin = m_x.geometry(game).topLeft();
    const QRect edited = tilePlace(metrics, {4, 2}).translated(origin);
    QCOMPARE(dominantColor(shot, edited), nameColor(QStringLiteral("Red")));
    // Same label, same colour as History's 400: the same picture.
    const QRect twin = tilePlace(metrics, {5, 4}).translated(origin);
    QCOMPARE(shot.copy(edited), shot.copy(twin));
    QVERIFY(shot.copy(edited) != shot.copy(tilePlace(metrics, {4, 1}).translated(origin)));
}

QTEST_GUILESS_MAIN(tst_Editor)
#include "tst_editor.moc"
