// The countdown as the room sees and hears it: the real game started with
// --timer, in a real X window, on a sound server of the test's own. T on a
// question, and the seconds beside the heading change on the screen until
// "Time's up", which stays; the end sound is one stream on the null output.
// T with no question open covers the board with the break clock.

#include "common/fixtures.h"
#include "common/screen.h"
#include "common/soundserver.h"
#include "common/wait.h"
#include "common/xsession.h"
#include "look/metrics.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr int Seconds = 6;

// White and nearly white pixels: the countdown's ink on the navy window.
QRect inkBox(const QImage &shot, QRect rect, int *count)
{
    QRect box;
    *count = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QColor pixel = shot.pixelColor(x, y);
            if (pixel.red() > 200 && pixel.green() > 200 && pixel.blue() > 200) {
                ++*count;
                box |= QRect(x, y, 1, 1);
            }
        }
    }
    return box;
}

} // namespace

class tst_CountdownScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void secondsGoDownToTimesUpWithTheEndSound();
    void tWithNoQuestionShowsTheBreakClock();

private:
    QImage region(QRect rect) const;

    QTemporaryDir m_temp;
    XSession m_x;
    SoundServer m_sound;
    QProcess m_game;
    QString m_board;
    const BoardMetrics m_metrics = *boardMetrics(1024);
};

void tst_CountdownScreen::initTestCase()
{
    QVERIFY2(m_temp.isValid(), qPrintable(m_temp.errorString()));
    QString error;
    QVERIFY2(m_x.start(&error), qPrintable(error));
    QVERIFY2(m_sound.start(&error), qPrintable(error));
    const QString file =
        writeFile(m_temp.path(), QStringLiteral("set.txt"), dataFileText(sampleItems(QStringLiteral("1024"))).toUtf8());
    QProcessEnvironment env = m_sound.environment(m_x.environment());
    env.insert(QStringLiteral("XDG_CACHE_HOME"), m_temp.filePath(QStringLiteral("cache")));
    m_game.setProcessEnvironment(env);
    m_game.setWorkingDirectory(m_temp.path());
    m_game.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_game.start(QStringLiteral(QUIZGRID_BINARY), {QStringLiteral("--timer"), QString::number(Seconds), file});
    QVERIFY2(m_game.waitForStarted(), qPrintable(m_game.errorString()));
    m_board = m_x.waitForWindow(QStringLiteral("Game Grid"));
    QVERIFY(!m_board.isEmpty());
    QVERIFY(!m_x.grabSettled().isNull());
}

void tst_CountdownScreen::cleanupTestCase()
{
    if (m_game.state() != QProcess::NotRunning) {
        m_game.kill();
        m_game.waitForFinished();
    }
}

QImage tst_CountdownScreen::region(QRect rect) const
{
    const QImage shot = m_x.grab();
    return shot.isNull() ? QImage() : shot.copy(rect);
}

void tst_CountdownScreen::secondsGoDownToTimesUpWithTheEndSound()
{
    m_x.click(m_board, tilePlace(m_metrics, {3, 2}).center());
    const QString question = m_x.waitForWindow(QStringLiteral("QA Grid"));
    QVERIFY(!question.isEmpty());
    QVERIFY(m_x.activate(question));
    const QImage settled = m_x.grabSettled();
    QVERIFY(!settled.isNull());
    const QRect place = countdownPlace(questionLayout(m_metrics)).translated(m_x.geometry(question).topLeft());

    // The full time, waiting for T: drawn, and no sound yet.
    int ink = 0;
    const QRect fullTime = inkBox(settled, place, &ink);
    QVERIFY2(ink > 50, qPrintable(QStringLiteral("%1 pixels of ink at %2,%3").arg(ink).arg(place.x()).arg(place.y())));
    QVERIFY(m_sound.streamsBegun().isEmpty());

    m_x.key(QStringLiteral("t"));
    // Every picture of the place from here to "Time's up", each new one once.
    QList<QImage> pictures{settled.copy(place)};
    QRect last;
    const QString problem = waitFor([&] {
        const QImage now = region(place);
        if (now.isNull())
            return QStringLiteral("no screenshot");
        if (now != pictures.constLast())
            pictures << now;
        int count = 0;
        last = inkBox(now, now.rect(), &count);
        // "Time's up" is many times as wide as the one or two digits.
        return last.width() > 3 * fullTime.width() ? QString()
                                                   : QStringLiteral("%1 pictures, ink %2 wide").arg(pictures.size()).arg(last.width());
    });
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    // 6, then at least two more of the seconds, then Time's up.
    QVERIFY2(pictures.size() >= 4, qPrintable(QString::number(pictures.size())));
    QVERIFY2(last.right() < place.width() && last.bottom() < place.height(), "Time's up is cut");

    // The end sound, once, on the session's null output.
    WAIT_COMPARE(m_sound.streamsBegun().size(), 1);
    const QImage timesUp = pictures.constLast();
    // Time's up stays, the answer shown or not, and the sound does not come again.
    m_x.key(QStringLiteral("Next"));
    QVERIFY(!m_x.grabSettled().isNull());
    QTest::qWait(1500);
    QCOMPARE(region(place), timesUp);
    QCOMPARE(m_sound.streamsBegun().size(), 1);

    // Next Question takes it away with the question.
    m_x.key(QStringLiteral("Escape"));
    QVERIFY(m_x.waitUntilGone(QStringLiteral("QA Grid")));
}

void tst_CountdownScreen::tWithNoQuestionShowsTheBreakClock()
{
    m_board = m_x.waitForWindow(QStringLiteral("Game Grid"));
    QVERIFY(!m_board.isEmpty());
    QVERIFY(m_x.activate(m_board));
    QVERIFY(!m_x.grabSettled().isNull());
    const QRect board = m_x.geometry(m_board);
    const QColor navy(0, 0, 128);
    QVERIFY(dominantColor(m_x.grab(), board) != navy);

    m_x.key(QStringLiteral("t"));
    // The whole board window in the question window's navy, its text white
    // in the middle, and the text changing as the seconds go.
    QImage first;
    const QString shown = waitFor([&] {
        const QImage shot = m_x.grab();
        if (shot.isNull())
            return QStringLiteral("no screenshot");
        if (dominantColor(shot, board) != navy)
            return QStringLiteral("the board is not covered");
        int ink = 0;
        const QRect box = inkBox(shot, board, &ink);
        if (ink == 0 || !box.contains(board.center()))
            return QStringLiteral("no text in the middle");
        if (first.isNull())
            first = shot.copy(board);
        return shot.copy(board) != first ? QString() : QStringLiteral("the break clock stands still");
    });
    QVERIFY2(shown.isEmpty(), qPrintable(shown));

    m_x.key(QStringLiteral("Escape"));
    const QString gone = waitFor([&] {
        const QImage shot = m_x.grab();
        return !shot.isNull() && dominantColor(shot, board) != navy ? QString() : QStringLiteral("still covered");
    });
    QVERIFY2(gone.isEmpty(), qPrintable(gone));
}

QTEST_GUILESS_MAIN(tst_CountdownScreen)
#include "tst_countdownscreen.moc"
