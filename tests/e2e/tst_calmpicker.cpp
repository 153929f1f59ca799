/*
 * Runs the real game on a private X display and judges its tiles from screenshots alone. Each data
 * row gets its own temporary folder, X session and, where the row names a desktop setting, a fake
 * settings manager, which must be up before the game starts. The test records every tile's fill
 * before the run, starts the run with a click, then grabs the screen for two seconds, counting
 * changed fills and collecting the tiles seen framed. Those two tallies decide the row, and
 * cleanup takes the processes down in reverse order.
 */
#include "common/fakexsettings.h"
#include "common/screen.h"
#include "common/wait.h"
#include "common/xsession.h"
#include "common/xsettingsblob.h"
#include "look/metrics.h"
#include "look/tilepainter.h"
#include "ui/xsettings.h"

#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The calm picker on a real screen: asked for by the desktop's X settings or
// by --calm, a run moves the lit frame and changes no tile's fill; without
// either, the picker flashes as it always has.
class tst_CalmPicker : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void calmRunChangesNoTilesFill_data();
    void calmRunChangesNoTilesFill();

private:
    // Held by pointer so that each data row builds its own and cleanup can drop them in a chosen
    // order.
    std::unique_ptr<XSession> m_x;
    std::unique_ptr<FakeXSettingsManager> m_manager;
    std::unique_ptr<QTemporaryDir> m_temp;
    // One object serves all rows, so the last game must have ended before the next start.
    QProcess m_game;
};

namespace {

enum class Desktop { None, AnimationsOff, AnimationsOn };

QList<XSettingEntry> desktopSettings(bool animations)
{
    return {{QByteArrayLiteral("Net/ThemeName"), XSettingEntry::Type::String, 0, QByteArrayLiteral("Adwaita")},
            {QByteArrayLiteral("Gtk/EnableAnimations"), XSettingEntry::Type::Integer, animations ? 1 : 0, {}}};
}

// One row of pixels across each tile, inside the lit frame's bands and above
// any caption: what the tile is filled with, pixel by pixel.
QList<QRgb> fillRow(const QImage &shot, const QRect &tile)
{
    // The extra pixel steps past both bands of the frame. With an inset of 8, a tile 100 wide
    // whose left is 0 is read from x = 8 to 91, 84 pixels, the same margin on both sides.
    const int inset = litFrameWidth(tile.size()) + litFrameLightWidth(tile.size()) + 1;
    QList<QRgb> row;
    for (int x = tile.left() + inset; x <= tile.right() - inset; ++x)
        row << (shot.pixel(x, tile.top() + inset) & RGB_MASK);
    return row;
}

bool framed(const QImage &shot, const QRect &tile)
{
    // One pixel in from the left edge at mid-height falls in the frame's dark band when the tile
    // is lit. The mask drops alpha, so only the colour counts.
    return (shot.pixel(tile.left() + 1, tile.center().y()) & RGB_MASK) == (CueDark & RGB_MASK);
}

} // namespace

void tst_CalmPicker::init()
{
    m_temp = std::make_unique<QTemporaryDir>();
    QVERIFY2(m_temp->isValid(), qPrintable(m_temp->errorString()));
}

void tst_CalmPicker::cleanup()
{
    // The game goes first, while its display still exists; the manager follows, and the X session
    // after it. Resetting a manager that was never made does nothing.
    if (m_game.state() != QProcess::NotRunning) {
        m_game.kill();
        m_game.waitForFinished(5000);
    }
    m_manager.reset();
    m_x.reset();
    m_temp.reset();
}

void tst_CalmPicker::calmRunChangesNoTilesFill_data()
{
    QTest::addColumn<int>("desktop");
    QTest::addColumn<bool>("flag");
    QTest::addColumn<bool>("calm");
    QTest::newRow("the desktop's animations off") << int(Desktop::AnimationsOff) << false << true;
    QTest::newRow("--calm, no settings manager") << int(Desktop::None) << true << true;
    // The control row: a manager is present here too, so its mere presence must not calm the
    // picker, and the fill comparison is shown to notice a flash.
    QTest::newRow("the desktop's animations on") << int(Desktop::AnimationsOn) << false << false;
}

void tst_CalmPicker::calmRunChangesNoTilesFill()
{
    QFETCH(int, desktop);
    QFETCH(bool, flag);
    QFETCH(bool, calm);

    m_x = std::make_unique<XSession>(QSize(1024, 768));
    QString error;
    QVERIFY2(m_x->start(&error), qPrintable(error));
    if (Desktop(desktop) != Desktop::None) {
        const QByteArray settings = xsettingsBlob(desktopSettings(Desktop(desktop) == Desktop::AnimationsOn));
        m_manager = std::make_unique<FakeXSettingsManager>(m_x->display().toLocal8Bit(), settings);
        QVERIFY(m_manager->isRunning());
        // What the game will read.
        QCOMPARE(DisplayXSettings(m_x->display().toLocal8Bit()).settings(), settings);
    }

    const QString file = m_temp->filePath(QStringLiteral("set.txt"));
    QVERIFY(QFile::copy(QStringLiteral(QUIZGRID_E2E_FIXTURES "/standing-1024/set.txt"), file));
    QProcessEnvironment env = m_x->environment();
    env.insert(QStringLiteral("XDG_CACHE_HOME"), m_temp->filePath(QStringLiteral("cache")));
    m_game.setProcessEnvironment(env);
    m_game.setWorkingDirectory(m_temp->path());
    m_game.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList arguments{file};
    if (flag)
        arguments.prepend(QStringLiteral("--calm"));
    m_game.start(QStringLiteral(QUIZGRID_BINARY), arguments);
    QVERIFY2(m_game.waitForStarted(int(Patience.count())), qPrintable(m_game.errorString()));

    const QString board = m_x->waitForWindow(QStringLiteral("Game Grid"));
    QVERIFY(!board.isEmpty());
    WAIT_VERIFY2(m_x->isMaximised(board), "the board is not maximised");
    const QImage before = m_x->grabSettled();
    const BoardMetrics metrics = *boardMetrics(1024);
    // Grabs cover the screen while tile places are relative to the window, so tiles are moved by
    // this origin; clicks take the window's own coordinates.
    const QPoint origin = m_x->geometry(board).topLeft();
    QList<QRect> tiles;
    QList<QList<QRgb>> fills;
    for (int column = 1; column <= ColumnCount; ++column) {
        for (int row = 0; row <= RowCount; ++row) {
            tiles << tilePlace(metrics, {column, row}).translated(origin);
            fills << fillRow(before, tiles.last());
        }
    }

    m_x->click(board, tilePlace(metrics, {1, 0}).center());
    // Screens for two seconds of the run, as fast as they can be taken.
    QSet<int> framedTiles;
    // Counted per tile and per shot: three tiles changed in one shot add three.
    int fillChanges = 0;
    int shots = 0;
    QElapsedTimer running;
    running.start();
    while (running.elapsed() < 2000) {
        const QImage shot = m_x->grab();
        ++shots;
        for (qsizetype i = 0; i < tiles.size(); ++i) {
            if (fillRow(shot, tiles[i]) != fills[i])
                ++fillChanges;
            if (framed(shot, tiles[i]))
                framedTiles.insert(int(i));
        }
    }
    m_x->click(board, tilePlace(metrics, {7, 0}).center());
    // Too few shots could miss every flash and pass the calm rows for nothing. Eleven in two
    // seconds is about one every 180 ms, against a move every 400 ms.
    QVERIFY(shots > 10);
    if (calm) {
        QCOMPARE(fillChanges, 0);
        // Two seconds are five moves; the draws may repeat a tile.
        QVERIFY2(framedTiles.size() >= 2, qPrintable(QString::number(framedTiles.size())));
    } else {
        QVERIFY2(fillChanges > 0, "the default picker flashed no tile");
    }
}

QTEST_MAIN(tst_CalmPicker)
#include "tst_calmpicker.moc"
