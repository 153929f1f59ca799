// What the window manager shows is what the question window drew: game after
// fresh game, the board, its first question and the board again are read
// from the X server where the window stands and compared with its own pixels.
// A compositing window manager that keeps showing the board (or black) where
// the question window is, or only the parts drawn since, fails it.

#include "common/fixtures.h"
#include "common/screen.h"
#include "common/xsession.h"
#include "look/metrics.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {

constexpr QSize Screen{1920, 1080};
// Rows of the window compared: enough to see any block left undrawn.
constexpr int Rows = 24;

// One row of `drawable`'s pixels, as the server gives them; empty when it cannot.
QByteArray row(xcb_connection_t *connection, xcb_drawable_t drawable, int x, int y, int width)
{
    const std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> reply(
        xcb_get_image_reply(connection,
                            xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, qint16(x), qint16(y),
                                          quint16(width), 1, ~0u),
                            nullptr),
        &std::free);
    if (!reply)
        return {};
    QByteArray pixels(reinterpret_cast<const char *>(xcb_get_image_data(reply.get())),
                      xcb_get_image_data_length(reply.get()));
    // The depth-32 pixels of a window and the screen's differ in the unused byte.
    for (qsizetype i = 3; i < pixels.size(); i += 4)
        pixels[i] = 0;
    return pixels;
}

// Where the screen differs from `window`'s own pixels, said for a person;
// empty when every row compared is the same.
QString screenDiffersFrom(const QString &display, const QString &window)
{
    xcb_connection_t *connection = xcb_connect(qPrintable(display), nullptr);
    const auto disconnect = qScopeGuard([connection] { xcb_disconnect(connection); });
    if (xcb_connection_has_error(connection))
        return QStringLiteral("no connection to %1").arg(display);
    const xcb_window_t id = xcb_window_t(window.toULong(nullptr, 0));
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr), &std::free);
    const std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&std::free)> place(
        xcb_translate_coordinates_reply(connection, xcb_translate_coordinates(connection, id, root, 0, 0), nullptr),
        &std::free);
    if (!geometry || !place)
        return QStringLiteral("window %1 is gone").arg(window);
    const QRect shown(place->dst_x, place->dst_y, geometry->width, geometry->height);
    const QRect onScreen = shown & QRect(QPoint(), Screen);
    QStringList wrong;
    for (int i = 0; i < Rows; ++i) {
        const int y = onScreen.top() + onScreen.height() * (2 * i + 1) / (2 * Rows);
        const QByteArray own = row(connection, id, onScreen.left() - shown.left(), y - shown.top(), onScreen.width());
        if (own.isEmpty())
            return QStringLiteral("window %1 is not viewable").arg(window);
        if (own != row(connection, root, onScreen.left(), y, onScreen.width()))
            wrong << QString::number(y);
    }
    return wrong.isEmpty() ? QString()
                           : QStringLiteral("the screen does not show the window %1 (%2) at rows %3")
                                 .arg(window, QStringLiteral("%1 x %2 at %3, %4")
                                                  .arg(shown.width())
                                                  .arg(shown.height())
                                                  .arg(shown.x())
                                                  .arg(shown.y()),
                                      wrong.join(QStringLiteral(", ")));
}

} // namespace

class tst_FreshOpening : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void questionWindowIsOnTheScreenInEveryFreshGame();
};

void tst_FreshOpening::questionWindowIsOnTheScreenInEveryFreshGame()
{
    QTemporaryDir temp;
    QVERIFY2(temp.isValid(), qPrintable(temp.errorString()));
    const QString file = temp.filePath(QStringLiteral("general-knowledge.txt"));
    // At 1024, where the test's places are measured: the sample leaves the width to the screen.
    writeFile(temp.path(), QStringLiteral("general-knowledge.txt"),
              withWidth(QDir(QStringLiteral(QUIZGRID_EXAMPLES)).filePath(QStringLiteral("general-knowledge.txt")), "1024"));
    XSession x(Screen);
    QString error;
    QVERIFY2(x.start(&error), qPrintable(error));
    const BoardMetrics metrics = *boardMetrics(1024);

    // It showed in one fresh game in three to one in ten, and never after
    // the first question of a game.
    for (int game = 1; game <= 12; ++game) {
        QProcess quizgrid;
        QProcessEnvironment env = x.environment();
        env.insert(QStringLiteral("XDG_CACHE_HOME"), temp.filePath(QStringLiteral("cache%1").arg(game)));
        quizgrid.setProcessEnvironment(env);
        quizgrid.setWorkingDirectory(temp.path());
        quizgrid.start(QStringLiteral(QUIZGRID_BINARY), {file});
        QVERIFY2(quizgrid.waitForStarted(), qPrintable(quizgrid.errorString()));
        const auto end = qScopeGuard([&quizgrid] {
            quizgrid.kill();
            quizgrid.waitForFinished();
        });

        const QString board = x.waitForWindow(QStringLiteral("Game Grid"));
        QVERIFY(!board.isEmpty());
        QString problem = waitFor([&] { return screenDiffersFrom(x.display(), board); });
        QVERIFY2(problem.isEmpty(), qPrintable(QStringLiteral("game %1, board: %2").arg(game).arg(problem)));

        x.click(board, tilePlace(metrics, {2, 1}).center());
        const QString question = x.waitForWindow(QStringLiteral("QA Grid"));
        QVERIFY2(!question.isEmpty(), qPrintable(QStringLiteral("game %1: no question window").arg(game)));
        problem = waitFor([&] { return screenDiffersFrom(x.display(), question); });
        QVERIFY2(problem.isEmpty(), qPrintable(QStringLiteral("game %1, question: %2").arg(game).arg(problem)));

        x.click(question, QuestionNext.center());
        QVERIFY(x.waitUntilGone(QStringLiteral("QA Grid")));
        problem = waitFor([&] { return screenDiffersFrom(x.display(), board); });
        QVERIFY2(problem.isEmpty(), qPrintable(QStringLiteral("game %1, board again: %2").arg(game).arg(problem)));
    }
}

QTEST_MAIN(tst_FreshOpening)
#include "tst_freshopening.moc"
