// A remote's Forward button held down, as a presenter's thumb rests on it,
// in a real X session of a laptop and a projector with the server's own
// key repeat on: each hold is one step of the game, whether the room's
// window or the presenter's view has the focus. Steps are read off the
// projector: a picker flashing or stopped, the question window, its answer.

#include "round/picker.h"
#include "common/fixtures.h"
#include "common/screen.h"
#include "common/wait.h"
#include "common/xsession.h"
#include "data/questionset.h"
#include "look/metrics.h"

#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <utility>

class tst_HeldKey : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void heldForwardStepsOnce_data();
    void heldForwardStepsOnce();

private:
    // Where the keys go: the presenter's view, or the room's window shown.
    bool focus();
    void hold();
    void tap();
    QString roomWindow() const;
    QString waitOn(const QString &window, const QRect &monitor, const char *what);
    // The lit question tiles of the board on screen now, and the used ones.
    QList<TilePlace> lit();
    QList<TilePlace> used();
    bool questionShown() const;
    // The white pixels of the question window's question area.
    int questionInk();
    void keep(const QString &label);

    XSession m_x{XSession::LaptopAndProjector{}};
    QTemporaryDir m_temp;
    QString m_outputDir;
    QProcess m_game;
    QString m_board;
    QString m_presenter;
    bool m_presenterKeys = false;
    BoardMetrics m_metrics;
};

namespace {

// As a presenter's thumb rests on the button: long past the repeat's start.
constexpr int HoldMs = 1500;
// The repeat of a desktop's keyboard settings (`xset r rate 660 25`).
constexpr int RepeatDelayMs = 660;
constexpr int RepeatRate = 25;
// A picker that shows the same tile for three flashes has stopped.
constexpr qint64 StillMs = 3 * Picker::FlashNs / 1'000'000;

// The tiles in reading order of columns, said for a person.
QString tilesText(QList<TilePlace> tiles)
{
    std::sort(tiles.begin(), tiles.end(),
              [](TilePlace a, TilePlace b) { return std::pair(a.column, a.row) < std::pair(b.column, b.row); });
    QStringList texts;
    for (const TilePlace tile : tiles)
        texts << tileText(tile);
    return texts.isEmpty() ? QStringLiteral("none") : texts.join(QLatin1Char(' '));
}

} // namespace

void tst_HeldKey::initTestCase()
{
    for (const char *tool : {"Xorg", "xrandr", "xset", "openbox"}) {
        QVERIFY2(!QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty(),
                 qPrintable(QStringLiteral("%1 is missing: scripts/test installs it").arg(QLatin1String(tool))));
    }
    m_outputDir = QStringLiteral(QUIZGRID_E2E_OUTPUT);
    QDir(m_outputDir).removeRecursively();
    QVERIFY(QDir().mkpath(m_outputDir));
    QVERIFY2(m_temp.isValid(), qPrintable(m_temp.errorString()));

    QStringList items = sampleItems();
    // An answer of some lines, so that showing it changes the picture plainly.
    for (int column = 1; column <= ColumnCount; ++column) {
        for (int row = 1; row <= RowCount; ++row)
            items[answerSlot(column, row)] = QStringLiteral("The answer of %1.%2<BR>told in full<BR>on three lines")
                                                 .arg(column)
                                                 .arg(row);
    }
    const QString file = writeFile(m_temp.path(), QStringLiteral("evening.txt"), dataFileText(items).toUtf8());
    m_metrics = boardMetrics(items[0], XSession::Projector.size());

    QString error;
    QVERIFY2(m_x.start(&error), qPrintable(error));
    QVERIFY2(m_x.setKeyRepeat(RepeatDelayMs, RepeatRate), "xset could not set the key repeat");
    QProcessEnvironment env = m_x.environment();
    env.insert(QStringLiteral("XDG_CACHE_HOME"), m_temp.filePath(QStringLiteral("cache")));
    m_game.setProcessEnvironment(env);
    m_game.setStandardErrorFile(m_outputDir + QStringLiteral("/quizgrid.err"));
    // Started on the file: the board on the projector, the presenter's view on the laptop.
    m_game.start(QStringLiteral(QUIZGRID_BINARY), {file});
    QVERIFY2(m_game.waitForStarted(int(Patience.count())), qPrintable(m_game.errorString()));

    m_board = m_x.waitForWindow(QStringLiteral("Game Grid"));
    QVERIFY(!m_board.isEmpty());
    WAIT_OK([&] { return waitOn(m_board, XSession::Projector, "the board"); });
    m_presenter = m_x.waitForWindow(QStringLiteral("Quiz Grid Presenter"));
    QVERIFY(!m_presenter.isEmpty());
    WAIT_OK([&] { return waitOn(m_presenter, XSession::Laptop, "the presenter view"); });
    QVERIFY(!m_x.grabSettled().isNull());
}

void tst_HeldKey::cleanupTestCase()
{
    if (m_game.state() != QProcess::NotRunning) {
        m_game.kill();
        m_game.waitForFinished(5000);
    }
}

QString tst_HeldKey::waitOn(const QString &window, const QRect &monitor, const char *what)
{
    QRect place;
    const bool on = waitFor([&] {
        place = m_x.geometry(window);
        return monitor.contains(place) && place.width() > monitor.width() / 2;
    });
    return on ? QString()
              : QStringLiteral("%1 at %2,%3 %4x%5").arg(QLatin1String(what)).arg(place.x()).arg(place.y()).arg(place.width()).arg(place.height());
}

QString tst_HeldKey::roomWindow() const
{
    const QStringList question = m_x.visibleWindows(QStringLiteral("^QA Grid$"));
    return question.isEmpty() ? m_board : question.first();
}

bool tst_HeldKey::questionShown() const
{
    return !m_x.visibleWindows(QStringLiteral("^QA Grid$")).isEmpty();
}

bool tst_HeldKey::focus()
{
    return m_x.activate(m_presenterKeys ? m_presenter : roomWindow());
}

void tst_HeldKey::hold()
{
    QVERIFY(focus());
    m_x.holdKey(QStringLiteral("Next"), HoldMs);
}

void tst_HeldKey::tap()
{
    QVERIFY(focus());
    m_x.key(QStringLiteral("Next"));
}

QList<TilePlace> tst_HeldKey::lit()
{
    return litQuestionTiles(m_x.grab(), m_metrics, m_x.geometry(m_board).topLeft());
}

QList<TilePlace> tst_HeldKey::used()
{
    const QImage shot = m_x.grab();
    const QPoint origin = m_x.geometry(m_board).topLeft();
    QList<TilePlace> tiles;
    for (int column = 1; column <= ColumnCount; ++column) {
        for (int row = 1; row <= RowCount; ++row) {
            if (dominantColor(shot, tilePlace(m_metrics, {column, row}).translated(origin)) == usedGrey())
                tiles << TilePlace{column, row};
        }
    }
    return tiles;
}

int tst_HeldKey::questionInk()
{
    const QStringList question = m_x.visibleWindows(QStringLiteral("^QA Grid$"));
    if (question.isEmpty())
        return -1;
    QRect area = m_x.geometry(question.first());
    area.setTop(area.top() + QuestionHeading.bottom() + 20);
    return countPixels(m_x.grab(), area, Qt::white);
}

void tst_HeldKey::keep(const QString &label)
{
    m_x.grab().save(m_outputDir + QLatin1Char('/') + label + QStringLiteral(".png"));
}

void tst_HeldKey::heldForwardStepsOnce_data()
{
    QTest::addColumn<bool>("presenterKeys");
    QTest::newRow("on the room's window") << false;
    QTest::newRow("on the presenter's view") << true;
}

void tst_HeldKey::heldForwardStepsOnce()
{
    QFETCH(bool, presenterKeys);
    m_presenterKeys = presenterKeys;
    const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'));
    QVERIFY(!questionShown());
    QVERIFY(lit().isEmpty());
    const QList<TilePlace> usedBefore = used();

    // Idle to flashing: the lit tile moves on, the picker is not stopped.
    hold();
    QList<TilePlace> first;
    QList<TilePlace> now;
    QElapsedTimer still;
    still.start();
    // Decided once a second tile lights, a question opens or one tile stays,
    // or the board is back with a tile more used.
    QVERIFY2(waitFor([&] {
                 if (questionShown() || used() != usedBefore)
                     return true;
                 now = lit();
                 if (now.size() != 1)
                     return false;
                 if (first.isEmpty() || now == first) {
                     if (first.isEmpty())
                         still.start();
                     first = now;
                     return still.elapsed() >= StillMs;
                 }
                 return true;
             }),
             "the picker never lit a tile");
    keep(tag + QStringLiteral("-1-flashing"));
    QVERIFY2(!questionShown() && used() == usedBefore, "a held Forward started the picker and opened a tile");
    QVERIFY2(now != first, "a held Forward started the picker and stopped it: one tile stayed lit");

    // Flashing to stopped: one tile stays lit, no question opens.
    hold();
    QList<TilePlace> left;
    still.start();
    QVERIFY2(waitFor([&] {
                 if (questionShown())
                     return true;
                 now = lit();
                 if (now.size() != 1 || now != left) {
                     left = now;
                     still.start();
                     return false;
                 }
                 return still.elapsed() >= StillMs;
             }),
             "no one tile stayed lit");
    keep(tag + QStringLiteral("-2-stopped"));
    QVERIFY2(!questionShown(), "a held Forward stopped the picker and opened the lit tile");

    // Stopped to the question, its answer hidden: a tap of Forward then
    // shows the answer rather than going back to the board.
    hold();
    WAIT_VERIFY2(questionShown() || used().size() > usedBefore.size(), "a held Forward opened no question");
    QVERIFY2(questionShown(), "a held Forward opened the lit tile and went on, back to the board");
    QVERIFY(!m_x.grabSettled().isNull());
    keep(tag + QStringLiteral("-3-question"));
    const int questionOnly = questionInk();
    QVERIFY(questionOnly > 0);
    tap();
    QVERIFY2(waitFor([&] { return !questionShown() || std::abs(questionInk() - questionOnly) > 100; }),
             "Forward showed no answer");
    keep(tag + QStringLiteral("-4-answer"));
    QVERIFY2(questionShown(), "a held Forward opened the question and showed its answer");

    // The answer to the board, its picker idle: nothing lit for three flashes.
    hold();
    WAIT_VERIFY2(!questionShown(), "a held Forward did not go back to the board");
    WAIT_VERIFY2(m_x.visibleWindows(QStringLiteral("^Game Grid$")).contains(m_board), "the board did not come back");
    bool flashed = false;
    still.start();
    QVERIFY(waitFor([&] {
        flashed = !lit().isEmpty();
        return flashed || still.elapsed() >= StillMs;
    }));
    keep(tag + QStringLiteral("-5-board"));
    QVERIFY2(!flashed, "a held Forward went back to the board and started the picker");
    // The one tile opened is used now, and no other.
    QCOMPARE(tilesText(used()), tilesText(QList<TilePlace>(usedBefore) << left.value(0)));
}

QTEST_GUILESS_MAIN(tst_HeldKey)
#include "tst_heldkey.moc"
