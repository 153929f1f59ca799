// A quiz evening on a laptop with a projector, in a real X session of two
// monitors: the board on the projector, the presenter's view on the laptop,
// a question played from the presenter's view, the projector pulled out and
// plugged back in mid-question. Places come from the X server; pixels from
// screenshots of both monitors.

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

class tst_Presenter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void boardFollowsTheChooserToTheProjector();
    void questionPlayedFromThePresenterView();
    void pickerStoppedFromThePresenterView();
    void projectorUnpluggedAndBackMidQuestion();

private:
    // Where `window`'s client area lies, once it lies wholly on `monitor`.
    QString waitOn(const QString &window, const QRect &monitor, const char *what);
    // The text pixels of the question window's question area: white on
    // dark blue, below its heading.
    int questionInk(const QImage &shot) const;
    // The presenter's answer, drawn in its own colour, on the laptop.
    int presenterAnswerInk(const QImage &shot) const;
    // The centre of tile (column, row) of the presenter's miniature board,
    // found on screen as the extent of the tiles' colour.
    QPoint miniTile(const QImage &shot, int column, int row) const;
    void keep(const QImage &shot, const QString &label);
    void pressOnPresenter(const char *key);

    XSession m_x{XSession::LaptopAndProjector{}};
    QTemporaryDir m_temp;
    QString m_outputDir;
    QProcess m_game;
    QString m_board;
    QString m_question;
    QString m_presenter;
    QStringList m_items;
    BoardMetrics m_metrics;
};

namespace {

const QColor AnswerInk(0x8a, 0x1c, 0x00);

} // namespace

void tst_Presenter::initTestCase()
{
    for (const char *tool : {"Xorg", "xrandr", "openbox"}) {
        QVERIFY2(!QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty(),
                 qPrintable(QStringLiteral("%1 is missing: scripts/test installs it").arg(QLatin1String(tool))));
    }
    m_outputDir = QStringLiteral(QUIZGRID_E2E_OUTPUT);
    QDir(m_outputDir).removeRecursively();
    QVERIFY(QDir().mkpath(m_outputDir));
    QVERIFY2(m_temp.isValid(), qPrintable(m_temp.errorString()));

    m_items = sampleItems();
    m_items[questionSlot(3, 2)] = QStringLiteral("What is the capital city of Canada?");
    m_items[answerSlot(3, 2)] = QStringLiteral("Ottawa<BR>on the Ottawa River<BR>since 1857");
    writeFile(m_temp.path(), QStringLiteral("evening.txt"), dataFileText(m_items).toUtf8());
    m_metrics = boardMetrics(m_items[0], XSession::Projector.size());

    QString error;
    QVERIFY2(m_x.start(&error), qPrintable(error));
    QProcessEnvironment env = m_x.environment();
    env.insert(QStringLiteral("XDG_CACHE_HOME"), m_temp.filePath(QStringLiteral("cache")));
    m_game.setProcessEnvironment(env);
    m_game.setWorkingDirectory(m_temp.path());
    m_game.setStandardErrorFile(m_outputDir + QStringLiteral("/quizgrid.err"));
    m_game.start(QStringLiteral(QUIZGRID_BINARY), {});
    QVERIFY2(m_game.waitForStarted(int(Patience.count())), qPrintable(m_game.errorString()));
}

void tst_Presenter::cleanupTestCase()
{
    if (m_game.state() != QProcess::NotRunning) {
        m_game.kill();
        m_game.waitForFinished(5000);
    }
}

QString tst_Presenter::waitOn(const QString &window, const QRect &monitor, const char *what)
{
    QRect place;
    const bool on = waitFor([&] {
        place = m_x.geometry(window);
        // Maximised there, but for the chooser, which keeps its size.
        return monitor.contains(place) && (place.width() > monitor.width() / 2 || place.width() < 600);
    });
    return on ? QString()
              : QStringLiteral("%1 at %2,%3 %4x%5, not on %6,%7 %8x%9")
                    .arg(QLatin1String(what))
                    .arg(place.x())
                    .arg(place.y())
                    .arg(place.width())
                    .arg(place.height())
                    .arg(monitor.x())
                    .arg(monitor.y())
                    .arg(monitor.width())
                    .arg(monitor.height());
}

int tst_Presenter::questionInk(const QImage &shot) const
{
    QRect area = m_x.geometry(m_question);
    area.setTop(area.top() + QuestionHeading.bottom() + 20);
    return countPixels(shot, area, Qt::white);
}

int tst_Presenter::presenterAnswerInk(const QImage &shot) const
{
    return countPixels(shot, XSession::Laptop, AnswerInk);
}

QPoint tst_Presenter::miniTile(const QImage &shot, int column, int row) const
{
    const QRect client = m_x.geometry(m_presenter);
    const QColor tileColor = nameColor(m_items[colorSlot(1, 1)]);
    QRect extent;
    for (int y = client.top(); y <= client.bottom(); ++y) {
        for (int x = client.left(); x <= client.right(); ++x) {
            if (shot.pixelColor(x, y) == tileColor)
                extent |= QRect(x, y, 1, 1);
        }
    }
    const int x = extent.left() + (2 * column - 1) * extent.width() / (2 * ColumnCount);
    const int y = extent.top() + (2 * row + 1) * extent.height() / (2 * (RowCount + 1));
    return QPoint(x, y) - client.topLeft();
}

void tst_Presenter::keep(const QImage &shot, const QString &label)
{
    shot.save(m_outputDir + QLatin1Char('/') + label + QStringLiteral(".png"));
}

void tst_Presenter::pressOnPresenter(const char *key)
{
    QVERIFY(m_x.activate(m_presenter));
    m_x.key(QLatin1String(key));
}

void tst_Presenter::boardFollowsTheChooserToTheProjector()
{
    const QString chooser = m_x.waitForWindow(QStringLiteral("Select Data File"));
    QVERIFY(!chooser.isEmpty());
    // A new window opens on the primary screen, the laptop's: the presenter
    // drags it across.
    WAIT_OK([&] { return waitOn(chooser, XSession::Laptop, "the chooser"); });
    m_x.move(chooser, QPoint(XSession::Projector.x() + 300, 200));
    WAIT_VERIFY2(XSession::Projector.contains(m_x.geometry(chooser)), "the chooser did not reach the projector");
    m_x.click(chooser, ChooserFirstFile);
    (void)m_x.grabSettled();
    m_x.click(chooser, ChooserSelect.center());

    m_board = m_x.waitForWindow(QStringLiteral("Game Grid"));
    QVERIFY(!m_board.isEmpty());
    WAIT_OK([&] { return waitOn(m_board, XSession::Projector, "the board"); });
    m_presenter = m_x.waitForWindow(QStringLiteral("Quiz Grid Presenter"));
    QVERIFY(!m_presenter.isEmpty());
    WAIT_OK([&] { return waitOn(m_presenter, XSession::Laptop, "the presenter view"); });
    const QImage shot = m_x.grabSettled();
    QVERIFY(!shot.isNull());
    keep(shot, QStringLiteral("1-board"));
    QCOMPARE(boardMismatch(shot, m_metrics, m_x.geometry(m_board).topLeft(),
                           [this](TilePlace) { return nameColor(m_items[colorSlot(1, 1)]); }),
             QString());
}

void tst_Presenter::questionPlayedFromThePresenterView()
{
    QVERIFY(!m_presenter.isEmpty());
    m_x.click(m_presenter, miniTile(m_x.grabSettled(), 3, 2));
    m_question = m_x.waitForWindow(QStringLiteral("QA Grid"));
    QVERIFY(!m_question.isEmpty());
    WAIT_OK([&] { return waitOn(m_question, XSession::Projector, "the question window"); });
    QVERIFY(m_x.waitUntilGone(QStringLiteral("Game Grid")));

    QImage shot = m_x.grabSettled();
    keep(shot, QStringLiteral("2-question"));
    const int questionOnly = questionInk(shot);
    QVERIFY2(questionOnly > 0, "the room sees no question");
    // The presenter reads the answer; the room does not.
    QVERIFY2(presenterAnswerInk(shot) > 0, "the presenter view shows no answer");
    QCOMPARE(countPixels(shot, XSession::Projector, AnswerInk), 0);

    // The blank key, from the presenter's keyboard: the room goes dark, the
    // presenter's view says so, and back.
    pressOnPresenter("b");
    WAIT_COMPARE(questionInk(m_x.grab()), 0);
    pressOnPresenter("period");
    WAIT_COMPARE(questionInk(m_x.grab()), questionOnly);

    pressOnPresenter("Next");
    WAIT_VERIFY2(questionInk(m_x.grab()) > questionOnly + 100, "Forward on the presenter view showed no answer");
    shot = m_x.grabSettled();
    keep(shot, QStringLiteral("3-answer"));

    pressOnPresenter("Next");
    m_board = m_x.waitForWindow(QStringLiteral("Game Grid"));
    QVERIFY(!m_board.isEmpty());
    WAIT_OK([&] {
        return boardMismatch(m_x.grab(), m_metrics, m_x.geometry(m_board).topLeft(), [this](TilePlace tile) {
            return tile == TilePlace{3, 2} ? usedGrey() : nameColor(m_items[colorSlot(1, 1)]);
        });
    });
}

void tst_Presenter::pickerStoppedFromThePresenterView()
{
    QVERIFY(!m_board.isEmpty());
    pressOnPresenter("Next");
    pressOnPresenter("Next");
    QList<TilePlace> lit;
    const QPoint origin = m_x.geometry(m_board).topLeft();
    // A flashing picker lights one tile too: stopped, the same one stays lit
    // for three flashes' time.
    constexpr qint64 stillMs = 3 * Picker::FlashNs / 1'000'000;
    QElapsedTimer still;
    const auto leftLit = [&] {
        const QList<TilePlace> now = litQuestionTiles(m_x.grab(), m_metrics, origin);
        if (now.size() != 1 || now != lit) {
            lit = now;
            still.start();
            return false;
        }
        return still.elapsed() >= stillMs;
    };
    WAIT_VERIFY2(leftLit(), "no one tile left lit");
    keep(m_x.grabSettled(), QStringLiteral("4-picker-stopped"));
    QVERIFY(!(lit.first() == TilePlace{3, 2}));
    // Forward opens the lit tile: the next question, for the test below.
    pressOnPresenter("Next");
    m_question = m_x.waitForWindow(QStringLiteral("QA Grid"));
    QVERIFY(!m_question.isEmpty());
    WAIT_OK([&] { return waitOn(m_question, XSession::Projector, "the question window"); });
}

void tst_Presenter::projectorUnpluggedAndBackMidQuestion()
{
    QVERIFY(!m_question.isEmpty());
    pressOnPresenter("Next");
    WAIT_VERIFY2(questionInk(m_x.grab()) > 0, "no question with its answer");
    const QImage before = m_x.grabSettled();
    const int withAnswer = questionInk(before);

    // Pulled out: the question, answer and all, comes to the laptop, and
    // the presenter's view goes, since the room now sees the laptop.
    QVERIFY(m_x.unplugProjector());
    QVERIFY(m_x.waitUntilGone(QStringLiteral("Quiz Grid Presenter")));
    WAIT_OK([&] { return waitOn(m_question, XSession::Laptop, "the question window"); });
    WAIT_VERIFY2(questionInk(m_x.grab()) > 0, "the question window on the laptop is empty");
    keep(m_x.grabSettled(), QStringLiteral("5-unplugged"));

    // Back in: the question returns to the projector as it was, the
    // presenter's view to the laptop.
    QVERIFY(m_x.plugProjector());
    m_presenter = m_x.waitForWindow(QStringLiteral("Quiz Grid Presenter"));
    QVERIFY(!m_presenter.isEmpty());
    WAIT_OK([&] { return waitOn(m_presenter, XSession::Laptop, "the presenter view"); });
    WAIT_OK([&] { return waitOn(m_question, XSession::Projector, "the question window"); });
    WAIT_COMPARE(questionInk(m_x.grab()), withAnswer);
    keep(m_x.grabSettled(), QStringLiteral("6-plugged-back"));

    // Back on the board: both opened tiles are still used.
    pressOnPresenter("Next");
    m_board = m_x.waitForWindow(QStringLiteral("Game Grid"));
    WAIT_OK([&] { return waitOn(m_board, XSession::Projector, "the board"); });
    WAIT_VERIFY2(dominantColor(m_x.grab(), tilePlace(m_metrics, {3, 2}).translated(m_x.geometry(m_board).topLeft()))
                     == usedGrey(),
                 "the tile opened before the unplugging is no longer used");
}

QTEST_GUILESS_MAIN(tst_Presenter)
#include "tst_presenter.moc"
