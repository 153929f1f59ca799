// The room never sees the desktop between two windows: while a question
// opens and closes, the screen is read over and over, straight from the X
// server, and every reading that shows the desktop's colour is a bare frame.

#include "common/fixtures.h"
#include "common/screen.h"
#include "common/xsession.h"
#include "data/questionset.h"
#include "look/metrics.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <xcb/xcb.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

namespace {

// No window of the game is this colour.
constexpr quint32 Desktop = 0xff00ff;
// Rows sampled in each reading. A gap narrower than the space between them can fall unseen.
constexpr int Rows = 8;

// Reads rows across the whole screen, as fast as the server answers, until
// stopped; counts the readings and those where the desktop shows.
class ScreenReader
{
public:
    // Opens a connection of its own. If that fails, m_root keeps its 0, which is how connected()
    // tells; check it before start().
    explicit ScreenReader(const QString &display)
        : m_connection(xcb_connect(qPrintable(display), nullptr))
    {
        if (xcb_connection_has_error(m_connection))
            return;
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        m_root = screen->root;
        m_width = screen->width_in_pixels;
        m_height = screen->height_in_pixels;
        // The desktop in a colour of its own: where no window covers it.
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_BACK_PIXEL, &Desktop);
        // A new background pixel does not repaint what is already drawn, so the root is cleared.
        // Width and height 0 mean up to the far edges.
        xcb_clear_area(m_connection, 0, m_root, 0, 0, 0, 0);
        // Requests wait in xcb's buffer until flushed, and nothing here asks for a reply that
        // would send them.
        xcb_flush(m_connection);
    }
    ~ScreenReader()
    {
        // The thread uses the connection, so it must end before the disconnect; destroying a
        // joinable std::thread would also terminate the program.
        stop();
        xcb_disconnect(m_connection);
    }

    bool connected() const { return m_root != 0; }

    void start()
    {
        m_running = true;
        m_thread = std::thread([this] { readUntilStopped(); });
    }
    // May be called again, or without start(): the join happens only while there is a thread to
    // wait for.
    void stop()
    {
        m_running = false;
        if (m_thread.joinable())
            m_thread.join();
    }

    int readings() const { return m_readings; }
    int bare() const { return m_bare; }

private:
    // Runs on m_thread. All rows are requested before the first reply is awaited, so a reading
    // costs about one round trip instead of eight and its rows lie close together in time.
    void readUntilStopped()
    {
        while (m_running) {
            xcb_get_image_cookie_t cookies[Rows];
            for (int row = 0; row < Rows; ++row) {
                // The middle of each of eight equal bands: at a height of 1080, row 0 reads y = 67
                // and row 7 reads y = 1012.
                const int y = m_height * (2 * row + 1) / (2 * Rows);
                cookies[row] = xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_root, 0, qint16(y),
                                             quint16(m_width), 1, ~0u);
            }
            bool bare = false;
            for (const xcb_get_image_cookie_t cookie : cookies) {
                xcb_get_image_reply_t *reply = xcb_get_image_reply(m_connection, cookie, nullptr);
                if (!reply)
                    continue;
                const auto *pixels = reinterpret_cast<const quint32 *>(xcb_get_image_data(reply));
                const int count = xcb_get_image_data_length(reply) / 4;
                // Pixels are taken as 32 bits with the top byte masked off, so 0xffff00ff still
                // matches Desktop. After a match the remaining rows are not scanned, but their
                // replies are still fetched and freed.
                for (int x = 0; x < count && !bare; ++x)
                    bare = (pixels[x] & 0xffffff) == Desktop;
                std::free(reply);
            }
            ++m_readings;
            m_bare += bare ? 1 : 0;
        }
    }

    xcb_connection_t *m_connection;
    xcb_window_t m_root = 0;
    int m_width = 0;
    int m_height = 0;
    // Shared between the test's thread and the reading thread, hence atomic.
    std::atomic<bool> m_running{false};
    std::atomic<int> m_readings{0};
    std::atomic<int> m_bare{0};
    std::thread m_thread;
};

} // namespace

class tst_Handover : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void questionOpensAndClosesWithoutABareFrame_data();
    void questionOpensAndClosesWithoutABareFrame();
};

void tst_Handover::questionOpensAndClosesWithoutABareFrame_data()
{
    QTest::addColumn<bool>("fullScreen");
    QTest::newRow("maximised") << false;
    QTest::newRow("full screen") << true;
}

void tst_Handover::questionOpensAndClosesWithoutABareFrame()
{
    QFETCH(bool, fullScreen);

    QTemporaryDir temp;
    QVERIFY2(temp.isValid(), qPrintable(temp.errorString()));
    const QString file =
        writeFile(temp.path(), QStringLiteral("set.txt"), dataFileText(sampleItems(QStringLiteral("1024"))).toUtf8());
    // Declared before the game and the reader, so when a failed check returns early the reader
    // stops first, then the game goes, and the session last.
    XSession x;
    QString error;
    QVERIFY2(x.start(&error), qPrintable(error));
    QProcess game;
    QProcessEnvironment env = x.environment();
    env.insert(QStringLiteral("XDG_CACHE_HOME"), temp.filePath(QStringLiteral("cache")));
    game.setProcessEnvironment(env);
    game.setWorkingDirectory(temp.path());
    game.start(QStringLiteral(QUIZGRID_BINARY), {file});
    QVERIFY2(game.waitForStarted(), qPrintable(game.errorString()));

    ScreenReader reader(x.display());
    QVERIFY(reader.connected());
    QString board = x.waitForWindow(QStringLiteral("Game Grid"));
    QVERIFY(!board.isEmpty());
    if (fullScreen) {
        QVERIFY(x.activate(board));
        x.key(QStringLiteral("F11"));
    }
    QVERIFY(!x.grabSettled().isNull());
    const BoardMetrics metrics = *boardMetrics(1024);

    // Only now, with the board settled: before it opens, the desktop is rightly in view and would
    // count as bare.
    reader.start();
    for (int round = 0; round < 4; ++round) {
        board = x.waitForWindow(QStringLiteral("Game Grid"));
        // Columns 1 to 4 of row 1, so each round opens a tile not yet used.
        x.click(board, tilePlace(metrics, {1 + round, 1}).center());
        const QString question = x.waitForWindow(QStringLiteral("QA Grid"));
        QVERIFY(!question.isEmpty());
        QVERIFY(!x.grabSettled().isNull());
        x.click(question, QuestionNext.center());
        QVERIFY(x.waitUntilGone(QStringLiteral("QA Grid")));
        QVERIFY(!x.grabSettled().isNull());
    }
    // Before the kill, since the game's end uncovers the desktop.
    reader.stop();
    game.kill();
    game.waitForFinished();

    // Zero bare frames prove little if the reader hardly ran.
    QVERIFY2(reader.readings() > 100, qPrintable(QString::number(reader.readings())));
    QVERIFY2(reader.bare() == 0, qPrintable(QStringLiteral("%1 of %2 readings show the desktop")
                                                .arg(reader.bare())
                                                .arg(reader.readings())));
}

QTEST_MAIN(tst_Handover)
#include "tst_handover.moc"
