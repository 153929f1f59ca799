// Pictures and sounds as the room sees and hears them, in a real X session
// of two monitors with a sound server of the test's own: a question's
// picture on the projector where the question area puts it, its answer's
// with Show Answer, a missing one nothing there and named on the laptop; a
// question's sound a stream on the null output from its opening to Next
// Question, and to B.

#include "common/fixtures.h"
#include "common/mediafixtures.h"
#include "common/screen.h"
#include "common/soundserver.h"
#include "common/wait.h"
#include "common/xsession.h"
#include "data/questionset.h"
#include "look/metrics.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Looked for by exact match on the laptop's part of a screenshot, so it must equal the colour the
// presenter view names problems in.
const QColor ProblemInk(0xb3, 0x00, 0x6b);

// Where `color` is within `area` of `shot`, to the pixel.
QRect extentOf(const QImage &shot, const QRect &area, const QColor &color)
{
    // Starts null and stays null when no pixel matches, which callers test with isNull(). Each
    // match widens it: pixels at (10, 5) and (12, 9) give a rectangle 3 wide and 5 high.
    QRect extent;
    // Keeps pixelColor() inside the image; with a null screenshot the loops do not run at all.
    const QRect inside = area.intersected(shot.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (shot.pixelColor(x, y) == color)
                extent |= QRect(x, y, 1, 1);
        }
    }
    return extent;
}

} // namespace

// All tests share one X session, one sound server and one running game, set up in initTestCase,
// and run in the order declared. Each expects the board to be showing when it starts. The first
// two return to it with backToBoard; the sound test ends with its question still open, so a test
// added after it must first go back.
class tst_Media : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void picturesShowWhereTheQuestionAreaPutsThem();
    void missingPictureShowsNothingAndIsNamed();
    void soundPlaysFromOpeningToNextQuestionAndB();

private:
    void openTile(TilePlace tile);
    void backToBoard();
    // The game's streams on the null output now.
    QList<int> gameStreams() const;
    void keep(const QImage &shot, const QString &label);

    XSession m_x{XSession::LaptopAndProjector{}};
    SoundServer m_sound;
    QTemporaryDir m_temp;
    QString m_outputDir;
    QProcess m_game;
    QString m_board;
    QString m_presenter;
    QStringList m_items;
    // Worked out for a window of the projector's size; both the tiles to click and the question
    // area to search come from it.
    BoardMetrics m_metrics;
};

void tst_Media::initTestCase()
{
    for (const char *tool : {"Xorg", "xrandr", "openbox"}) {
        QVERIFY2(!QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty(),
                 qPrintable(QStringLiteral("%1 is missing: scripts/test installs it").arg(QLatin1String(tool))));
    }
    m_outputDir = QStringLiteral(QUIZGRID_E2E_OUTPUT);
    QDir(m_outputDir).removeRecursively();
    QVERIFY(QDir().mkpath(m_outputDir));
    QVERIFY2(m_temp.isValid(), qPrintable(m_temp.errorString()));

    QVERIFY(QDir(m_temp.path()).mkpath(QStringLiteral("pictures")));
    // Shapes and colours are what the picture test measures: a red square for the question, a
    // green strip four times as wide as high for the answer.
    writeFile(m_temp.path(), QStringLiteral("pictures/red square.png"), pictureBytes(QSize(300, 300), Qt::red));
    writeFile(m_temp.path(), QStringLiteral("pictures/green.png"), pictureBytes(QSize(400, 100), Qt::green));
    // Long enough to outlast every step while it plays.
    writeFile(m_temp.path(), QStringLiteral("tune.wav"), wavBytes(60000));
    m_items = sampleItems();
    m_items[questionSlot(3, 2)] = QStringLiteral("Which colour is this?<BR><IMG pictures/red square.png>");
    m_items[answerSlot(3, 2)] = QStringLiteral("Red<BR><IMG pictures/green.png>");
    // No file of this name is written, which makes this the missing picture.
    m_items[questionSlot(4, 3)] = QStringLiteral("Which city is this?<BR><IMG pictures/city 1.jpg>");
    m_items[questionSlot(5, 1)] = QStringLiteral("Name the tune.<SOUND tune.wav>");
    writeFile(m_temp.path(), QStringLiteral("media.txt"), dataFileText(m_items).toUtf8());
    m_metrics = boardMetrics(m_items[0], XSession::Projector.size());

    QString error;
    QVERIFY2(m_sound.start(&error), qPrintable(error));
    QVERIFY2(m_x.start(&error), qPrintable(error));
    // The sound server's settings are added to those of the X session, since the game needs both.
    QProcessEnvironment env = m_sound.environment(m_x.environment());
    env.insert(QStringLiteral("XDG_CACHE_HOME"), m_temp.filePath(QStringLiteral("cache")));
    m_game.setProcessEnvironment(env);
    m_game.setWorkingDirectory(m_temp.path());
    m_game.setStandardErrorFile(m_outputDir + QStringLiteral("/quizgrid.err"));
    m_game.start(QStringLiteral(QUIZGRID_BINARY), {m_temp.filePath(QStringLiteral("media.txt"))});
    QVERIFY2(m_game.waitForStarted(int(Patience.count())), qPrintable(m_game.errorString()));

    m_board = m_x.waitForWindow(QStringLiteral("Game Grid"));
    QVERIFY(!m_board.isEmpty());
    // A window can be found before it has been moved to its monitor, so its place is waited for,
    // not read once.
    WAIT_VERIFY2(XSession::Projector.contains(m_x.geometry(m_board)), "the board is not on the projector");
    m_presenter = m_x.waitForWindow(QStringLiteral("Quiz Grid Presenter"));
    QVERIFY(!m_presenter.isEmpty());
    WAIT_VERIFY2(XSession::Laptop.contains(m_x.geometry(m_presenter)), "the presenter view is not on the laptop");
    QVERIFY(!m_x.grabSettled().isNull());
}

void tst_Media::cleanupTestCase()
{
    if (m_game.state() != QProcess::NotRunning) {
        m_game.kill();
        m_game.waitForFinished(5000);
    }
}

void tst_Media::keep(const QImage &shot, const QString &label)
{
    shot.save(m_outputDir + QLatin1Char('/') + label + QStringLiteral(".png"));
}

void tst_Media::openTile(TilePlace tile)
{
    // The point is relative to the window. m_board is the id found in initTestCase, so this relies
    // on the board keeping that id when it comes back.
    m_x.click(m_board, tilePlace(m_metrics, tile).center());
    QVERIFY(!m_x.waitForWindow(QStringLiteral("QA Grid")).isEmpty());
    QVERIFY(m_x.waitUntilGone(QStringLiteral("Game Grid")));
}

void tst_Media::backToBoard()
{
    const QString question = m_x.waitForWindow(QStringLiteral("QA Grid"));
    // Keys go to the active window, so the question must have the focus before Escape is sent.
    QVERIFY(m_x.activate(question));
    m_x.key(QStringLiteral("Escape"));
    QVERIFY(!m_x.waitForWindow(QStringLiteral("Game Grid")).isEmpty());
    QVERIFY(m_x.waitUntilGone(QStringLiteral("QA Grid")));
    (void)m_x.grabSettled();
}

QList<int> tst_Media::gameStreams() const
{
    QList<int> streams;
    for (const SoundServer::Stream &stream : m_sound.playbackStreams()) {
        // Both conditions matter: another program's stream does not count, nor does one of the
        // game's on a different output.
        if (stream.pid == m_game.processId() && stream.sink == QLatin1String("null"))
            streams << stream.index;
    }
    return streams;
}

void tst_Media::picturesShowWhereTheQuestionAreaPutsThem()
{
    openTile({3, 2});
    const QString question = m_x.waitForWindow(QStringLiteral("QA Grid"));
    // The question area of the window, on the screen.
    const QRect window = m_x.geometry(question);
    // The layout is relative to the window, while a screenshot covers both monitors: an area
    // starting at (0, 150) in a window at (1366, 0) starts at (1366, 150) in the shot. What would
    // reach past the window is cut off.
    const QRect area = questionLayout(m_metrics).area.translated(window.topLeft()).intersected(window);
    QRect red;
    // Waits for the picture itself, since a screen can be still before the picture has come. The
    // size is then measured afresh on a settled screenshot.
    WAIT_OK([&] {
        red = extentOf(m_x.grab(), area, Qt::red);
        return red.height() > area.height() / 4 ? QString()
                                                 : QStringLiteral("the picture is %1 high").arg(red.height());
    });
    QImage shot = m_x.grabSettled();
    keep(shot, QStringLiteral("1-question"));
    red = extentOf(shot, area, Qt::red);
    // Square, centred on its line, below the question's line, enlarged to
    // what the area leaves beside the text and the answer's picture to come.
    QVERIFY2(qAbs(red.width() - red.height()) <= 1, qPrintable(QStringLiteral("%1 x %2").arg(red.width()).arg(red.height())));
    QVERIFY2(qAbs(red.center().x() - area.center().x()) <= 3,
             qPrintable(QStringLiteral("centred at %1, the area at %2").arg(red.center().x()).arg(area.center().x())));
    // The 20 pixels left above the picture are room for the question's line.
    QVERIFY2(red.top() > area.top() + 20 && red.bottom() <= area.bottom(),
             qPrintable(QStringLiteral("%1..%2 in %3..%4").arg(red.top()).arg(red.bottom()).arg(area.top()).arg(area.bottom())));
    // The file's picture is 300 pixels high, so more than 270 on the screen passes; the area's
    // height appears only in the message.
    QVERIFY2(red.height() > 300 * 0.9, qPrintable(QStringLiteral("%1 of %2").arg(red.height()).arg(area.height())));
    // The answer's picture must not show before the answer does.
    QVERIFY(extentOf(shot, area, Qt::green).isNull());

    // Show Answer: the answer's picture comes, below the question's.
    QVERIFY(m_x.activate(question));
    m_x.key(QStringLiteral("Page_Down"));
    WAIT_OK([&] {
        return extentOf(m_x.grab(), area, Qt::green).isNull() ? QStringLiteral("no answer's picture") : QString();
    });
    shot = m_x.grabSettled();
    keep(shot, QStringLiteral("2-answer"));
    const QRect green = extentOf(shot, area, Qt::green);
    // Measured again, because the question's picture may move or shrink once the answer joins it.
    const QRect redNow = extentOf(shot, area, Qt::red);
    QVERIFY2(green.top() > redNow.bottom(), qPrintable(QStringLiteral("green from %1, red to %2").arg(green.top()).arg(redNow.bottom())));
    // The file is 400 x 100, and one pixel of rounding in the height counts as four in the width:
    // 400 x 101 differs by 4 and passes, 400 x 102 differs by 8 and fails.
    QVERIFY2(qAbs(green.width() - 4 * green.height()) <= 4, qPrintable(QStringLiteral("%1 x %2").arg(green.width()).arg(green.height())));
    QVERIFY2(qAbs(green.center().x() - area.center().x()) <= 3, qPrintable(QString::number(green.center().x())));
    // The laptop names no problem: there is none.
    QCOMPARE(countPixels(shot, XSession::Laptop, ProblemInk), 0);
    backToBoard();
}

void tst_Media::missingPictureShowsNothingAndIsNamed()
{
    openTile({4, 3});
    const QString question = m_x.waitForWindow(QStringLiteral("QA Grid"));
    const QImage shot = m_x.grabSettled();
    keep(shot, QStringLiteral("3-missing"));
    const QRect window = m_x.geometry(question);
    const QRect area = questionLayout(m_metrics).area.translated(window.topLeft()).intersected(window);
    // Only the question's white text on its dark blue.
    const QColor blue(0, 0, 128);
    // Half-way between blue and white is about (128, 128, 192), with red equal to green, and is
    // not counted; a pure red pixel, (255, 0, 0), is. One such pixel fails the test.
    int other = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            // Anti-aliased text lies between the two: equal red and green.
            if (c != blue && c.red() != c.green())
                ++other;
        }
    }
    QCOMPARE(other, 0);
    QVERIFY2(countPixels(shot, XSession::Laptop, ProblemInk) > 50, "the presenter view names no problem");
    backToBoard();
}

void tst_Media::soundPlaysFromOpeningToNextQuestionAndB()
{
    // With no stream beforehand, the one that appears after the tile is opened belongs to the
    // question.
    QVERIFY2(gameStreams().isEmpty(), "the game plays before a sound is shown");
    openTile({5, 1});
    QList<int> streams;
    WAIT_OK([&] {
        streams = gameStreams();
        return streams.size() == 1 ? QString() : QStringLiteral("%1 streams of the game's").arg(streams.size());
    });
    const int first = streams.constFirst();
    backToBoard();
    // The stream must be reported as ended; its absence from gameStreams() alone could also mean
    // that it had moved to another output.
    WAIT_VERIFY2(m_sound.streamsEnded().contains(first), "the sound went on after Next Question");
    QVERIFY(gameStreams().isEmpty());

    // Opened again, it plays again from its start; B ends it.
    openTile({5, 1});
    WAIT_OK([&] {
        streams = gameStreams();
        return streams.size() == 1 ? QString() : QStringLiteral("%1 streams of the game's").arg(streams.size());
    });
    const int second = streams.constFirst();
    // The second opening must make a new stream. The first one's index is already among the ended,
    // so with the same index the wait below would pass at once.
    QVERIFY(second != first);
    QVERIFY(m_x.activate(m_x.waitForWindow(QStringLiteral("QA Grid"))));
    m_x.key(QStringLiteral("b"));
    WAIT_VERIFY2(m_sound.streamsEnded().contains(second), "the sound went on under the black cover");
    QVERIFY(gameStreams().isEmpty());
}

// The test opens no window of its own and starts the X session itself, so it needs no display to
// run.
QTEST_GUILESS_MAIN(tst_Media)
#include "tst_media.moc"
