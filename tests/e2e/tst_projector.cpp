// What the audience sees on the projector, in a real X window: after New
// Game nothing of the last board or question is left on screen; a width
// that is not a number fits the screen; and the board stays where it is
// whatever the window manager is asked to do with it.

#include "common/fixtures.h"
#include "common/screen.h"
#include "common/xsession.h"
#include "data/questionset.h"
#include "look/colornames.h"
#include "look/colorvalue.h"
#include "look/metrics.h"

#include <QElapsedTimer>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegion>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <memory>

class tst_Projector : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void newGameLeavesNothingOfTheLastGame();
    void boardFitsEveryScreen_data();
    void boardFitsEveryScreen();
    void boardKeepsItsPlace();
    void standingWidthDrawsAsItAlwaysHas();

private:
    // A session on a `screen` of this size, with the game started on `file`.
    void startGame(QSize screen, const QString &file, const QString &workingDirectory = QString());
    // The board once it has its maximised size and is drawn.
    QString waitForBoard();
    QImage settled();
    // Pixels of `window` on `shot` outside `kept` (in its client area) that
    // are not `background`, said for a person; nothing when there are none.
    QString strayPixels(const QImage &shot, const QString &window, const QRegion &kept, const QColor &background);
    // Keeps `shot` to be saved under `label` should the test fail.
    void keep(const QImage &shot, const QString &label);
    // True once `window` is maximised at `place` again, and stays there.
    bool backInPlace(const QString &window, const QRect &place);

    std::unique_ptr<XSession> m_x;
    std::unique_ptr<QTemporaryDir> m_temp;
    QProcess m_game;
    QList<std::pair<QString, QImage>> m_kept; // saved by cleanup() if the test fails
};

namespace {

QStringList setOfWidth(const QString &width)
{
    QStringList items = sampleItems(width);
    // Long texts, so that a larger question area leaves words where a
    // smaller one has none.
    const QString words = QStringLiteral("a question long enough to fill many lines of the question area ").repeated(8);
    items[questionSlot(2, 1)] = words;
    items[answerSlot(2, 1)] = words;
    return items;
}

QRegion questionControls(const BoardMetrics &metrics)
{
    const QuestionLayout places = questionLayout(metrics);
    return QRegion(places.toggle) + places.next + places.heading + places.area;
}

QRegion boardControls(const BoardPlacement &placement)
{
    QRegion kept = newGamePlace(placement);
    for (int column = 1; column <= ColumnCount; ++column) {
        for (int row = 0; row <= RowCount; ++row)
            kept += tilePlace(placement, {column, row});
    }
    return kept;
}

QRegion boardControls(const BoardMetrics &metrics)
{
    return boardControls(placedAtWidth(metrics));
}

// The standing layout's reference pictures: a set written for 1024 on a
// 1024 x 768 screen, drawn by the game before the room layout came.
const QString ReferenceDir = QStringLiteral(QUIZGRID_E2E_FIXTURES "/standing-1024");

// The fonts and their rasterising, drawn as the game draws its texts: a
// picture can only be the same to the pixel where this is.
QImage fontSample()
{
    QImage image(420, 120, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    int y = 0;
    for (const auto &[size, bold] : {std::pair{24, true}, std::pair{28, false}, std::pair{16, false}}) {
        QFont font(FontFamily, size);
        font.setBold(bold);
        painter.setFont(font);
        y += QFontMetrics(font).height();
        painter.drawText(4, y, QStringLiteral("Science -- 100 Qg\u2026"));
    }
    return image;
}

// Where two pictures of the same size differ, said for a person; nothing
// when they are the same to the pixel.
QString difference(const QImage &shot, const QImage &reference)
{
    if (shot.size() != reference.size())
        return QStringLiteral("%1 x %2, the reference %3 x %4")
            .arg(shot.width())
            .arg(shot.height())
            .arg(reference.width())
            .arg(reference.height());
    int differ = 0;
    QPoint first;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            if (shot.pixel(x, y) == reference.pixel(x, y))
                continue;
            if (differ++ == 0)
                first = QPoint(x, y);
        }
    }
    if (differ == 0)
        return {};
    return QStringLiteral("%1 pixels differ, the first at %2, %3: %4, the reference %5")
        .arg(differ)
        .arg(first.x())
        .arg(first.y())
        .arg(shot.pixelColor(first).name(), reference.pixelColor(first).name());
}

} // namespace

void tst_Projector::init()
{
    m_temp = std::make_unique<QTemporaryDir>();
    QVERIFY2(m_temp->isValid(), qPrintable(m_temp->errorString()));
}

void tst_Projector::cleanup()
{
    // The screens kept along the way, for a test that failed after them.
    if (QTest::currentTestFailed()) {
        QDir().mkpath(QStringLiteral(QUIZGRID_E2E_OUTPUT));
        const QString row = QLatin1String(QTest::currentDataTag());
        for (const auto &[label, shot] : std::as_const(m_kept))
            shot.save(QStringLiteral(QUIZGRID_E2E_OUTPUT "/%1-%2.png")
                          .arg(QLatin1String(QTest::currentTestFunction()) + (row.isEmpty() ? QString() : QLatin1Char('-') + row), label));
    }
    m_kept.clear();
    if (m_game.state() != QProcess::NotRunning) {
        m_game.kill();
        m_game.waitForFinished(5000);
    }
    m_x.reset();
    m_temp.reset();
}

void tst_Projector::startGame(QSize screen, const QString &file, const QString &workingDirectory)
{
    m_x = std::make_unique<XSession>(screen);
    QString error;
    QVERIFY2(m_x->start(&error), qPrintable(error));
    QProcessEnvironment env = m_x->environment();
    env.insert(QStringLiteral("XDG_CACHE_HOME"), m_temp->filePath(QStringLiteral("cache")));
    m_game.setProcessEnvironment(env);
    m_game.setWorkingDirectory(workingDirectory.isEmpty() ? m_temp->path() : workingDirectory);
    m_game.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_game.start(QStringLiteral(QUIZGRID_BINARY), {file});
    QVERIFY2(m_game.waitForStarted(int(Patience.count())), qPrintable(m_game.errorString()));
}

QString tst_Projector::waitForBoard()
{
    const QString board = m_x->waitForWindow(QStringLiteral("Game Grid"));
    if (board.isEmpty() && m_game.state() == QProcess::NotRunning)
        qWarning("the game has ended, with status %d", m_game.exitCode());
    if (!board.isEmpty() && !waitFor([&] { return m_x->isMaximised(board); }))
        qWarning("the board shows, but not maximised");
    return board;
}

QImage tst_Projector::settled()
{
    return m_x->grabSettled();
}

QString tst_Projector::strayPixels(const QImage &shot, const QString &window, const QRegion &kept,
                                   const QColor &background)
{
    const QRect client = m_x->geometry(window);
    const QRect visible = client.intersected(shot.rect());
    int stray = 0;
    QPoint first;
    for (int y = visible.top(); y <= visible.bottom(); ++y) {
        for (int x = visible.left(); x <= visible.right(); ++x) {
            const QPoint inClient(x - client.left(), y - client.top());
            if (kept.contains(inClient) || shot.pixelColor(x, y) == background)
                continue;
            if (stray++ == 0)
                first = inClient;
        }
    }
    if (stray == 0)
        return {};
    return QStringLiteral("%1 pixels are not the background, the first at %2, %3 (%4 there)")
        .arg(stray)
        .arg(first.x())
        .arg(first.y())
        .arg(shot.pixelColor(first + client.topLeft()).name());
}

void tst_Projector::keep(const QImage &shot, const QString &label)
{
    m_kept.append({label, shot});
}

namespace {

// True when the file list shows a name on the row through `y`.
bool rowHasText(const QImage &shot, QRect files, int y)
{
    const QRgb background = shot.pixel(files.left() + 4, files.bottom() - 4);
    for (int x = files.left() + 4; x < files.right() - 20; ++x) {
        if (shot.pixel(x, y) != background)
            return true;
    }
    return false;
}

} // namespace

void tst_Projector::newGameLeavesNothingOfTheLastGame()
{
    // The second set is listed first, where the chooser's first click lands.
    const QString large = writeFile(m_temp->path(), QStringLiteral("b-large.txt"),
                                    dataFileText(setOfWidth(QStringLiteral("1024"))).toUtf8());
    const QString small = writeFile(m_temp->path(), QStringLiteral("a-small.txt"),
                                    dataFileText(setOfWidth(QStringLiteral("800"))).toUtf8());
    Q_UNUSED(small);
    const BoardMetrics first = *boardMetrics(1024);
    const BoardMetrics second = *boardMetrics(800);
    startGame(QSize(1024, 768), large);

    // The first game: a question and its answer, back to the board.
    QString board = waitForBoard();
    QVERIFY(!board.isEmpty());
    settled();
    m_x->click(board, tilePlace(first, {2, 1}).center());
    QString question = m_x->waitForWindow(QStringLiteral("QA Grid"));
    QVERIFY(!question.isEmpty());
    settled();
    m_x->click(question, QuestionToggle.center());
    settled();
    m_x->click(question, QuestionNext.center());
    board = waitForBoard();
    settled();

    // New Game, and the smaller set.
    m_x->click(board, newGamePlace(first).center());
    const QString chooser = m_x->waitForWindow(QStringLiteral("Select Data File"));
    QVERIFY(!chooser.isEmpty());
    // Select once the first file is highlighted: a click before the list is
    // laid out picks nothing, and one after Select could land on the board.
    const QRect files = ChooserFiles.translated(m_x->geometry(chooser).topLeft());
    const int firstRow = files.top() + ChooserFirstFile.y() - ChooserFiles.top();
    // The file named at the start is listed first, alone, and moves to the
    // second row once the folder is read and sorted: the first row is the
    // second set only when both rows are listed on a settled screen.
    // Clicked again a second apart at most: two clicks in quick succession
    // are a double click, which opens the file.
    QElapsedTimer clicked;
    const QString picked = waitFor([&] {
        const QImage shot = m_x->grabSettled();
        int top = 0;
        int height = 0;
        if (highlightedRow(shot, files, firstRow, &top, &height) && rowHasText(shot, files, top + height + height / 2))
            return QString();
        if (!clicked.isValid() || clicked.hasExpired(1000)) {
            m_x->click(chooser, ChooserFirstFile);
            clicked.start();
        }
        return QStringLiteral("the first of two files is not highlighted");
    });
    QVERIFY2(picked.isEmpty(), qPrintable(picked));
    m_x->click(chooser, ChooserSelect.center());
    board = waitForBoard();
    QVERIFY2(!board.isEmpty(), "the second set was not accepted");
    QImage shot = settled();
    QString stray = strayPixels(shot, board, boardControls(second), colorFromValue(DesktopColor));
    keep(shot, QStringLiteral("board"));
    QVERIFY2(stray.isEmpty(), qPrintable(QStringLiteral("board: ") + stray));

    m_x->click(board, tilePlace(second, {3, 2}).center());
    question = m_x->waitForWindow(QStringLiteral("QA Grid"));
    QVERIFY(!question.isEmpty());
    shot = settled();
    stray = strayPixels(shot, question, questionControls(second), QColor(0, 0, 128));
    keep(shot, QStringLiteral("question"));
    QVERIFY2(stray.isEmpty(), qPrintable(QStringLiteral("question: ") + stray));
}

void tst_Projector::boardFitsEveryScreen_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QString>("width");
    QTest::addColumn<bool>("fills");

    for (const QSize screen : {QSize(1280, 720), QSize(1920, 1080), QSize(3840, 2160), QSize(1024, 768)}) {
        const QString size = QStringLiteral("%1 x %2").arg(screen.width()).arg(screen.height());
        // 1024 leaves the question area's bottom off a 720-pixel screen.
        const bool fits = screen.height() >= 768;
        QTest::addRow("%s, auto", qPrintable(size)) << screen << QStringLiteral("auto") << true;
        QTest::addRow("%s, 1024", qPrintable(size)) << screen << QStringLiteral("1024") << !fits;
        QTest::addRow("%s, too wide", qPrintable(size))
            << screen << QString::number(screen.width() + 200) << true;
    }
}

void tst_Projector::boardFitsEveryScreen()
{
    QFETCH(QSize, screen);
    QFETCH(QString, width);
    QFETCH(bool, fills);

    const QString file = writeFile(m_temp->path(), QStringLiteral("set.txt"), dataFileText(setOfWidth(width)).toUtf8());
    startGame(screen, file);
    const QString board = waitForBoard();
    QVERIFY(!board.isEmpty());
    QImage shot = settled();
    keep(shot, QStringLiteral("board"));
    const QRect client = m_x->geometry(board);

    // The board as the game places it in its window: every tile where the
    // placement puts it, wholly inside.
    const BoardPlacement placement = boardPlacement(width, false, client.size(), screen);
    QCOMPARE(placement.fillsWindow, fills);
    const QString mismatch =
        boardMismatch(shot, placement, client.topLeft(), [](TilePlace) { return nameColor(QStringLiteral("Green")); });
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    const QRect first = tilePlace(placement, {1, 0});
    const QRect last = tilePlace(placement, {ColumnCount, RowCount});
    const QRect block(first.topLeft(), last.bottomRight());
    const QString where = QStringLiteral("board %1, %2 to %3, %4 in a window of %5 x %6")
                              .arg(block.left())
                              .arg(block.top())
                              .arg(block.right())
                              .arg(block.bottom())
                              .arg(client.width())
                              .arg(client.height());
    QVERIFY2(QRect(QPoint(), client.size()).contains(block), qPrintable(where));
    if (fills) {
        // In the middle, using most of the window's height (or all its width).
        QVERIFY2(qAbs(block.left() - (client.width() - 1 - block.right())) <= 2, qPrintable(where));
        QVERIFY2(qAbs(block.top() - (client.height() - 1 - block.bottom())) <= 2, qPrintable(where));
        QVERIFY2(block.height() > client.height() * 3 / 4 || block.width() > client.width() * 3 / 4,
                 qPrintable(where));
    } else {
        QCOMPARE(placement, placedAtWidth(*boardMetrics(1024)));
    }
    QString stray = strayPixels(shot, board, boardControls(placement), colorFromValue(DesktopColor));
    QVERIFY2(stray.isEmpty(), qPrintable(stray));

    // The question window: heading and controls where the layout puts them,
    // in the tile's colour, scaled with the board; the question drawn.
    m_x->click(board, tilePlace(placement, {2, 1}).center());
    const QString question = m_x->waitForWindow(QStringLiteral("QA Grid"));
    QVERIFY(!question.isEmpty());
    shot = settled();
    keep(shot, QStringLiteral("question"));
    const QRect window = m_x->geometry(question);
    const QuestionLayout layout =
        fills ? questionLayout(placement.metrics, window.size()) : questionLayout(placement.metrics);
    for (const QRect &control : {layout.toggle, layout.next, layout.heading}) {
        QVERIFY(QRect(QPoint(), window.size()).contains(control));
        QCOMPARE(dominantColor(shot, control.translated(window.topLeft())), nameColor(QStringLiteral("Green")));
    }
    if (fills)
        QVERIFY(layout.toggle.height() > 45 * placement.metrics.W / 1024 - 2);
    QVERIFY(countPixels(shot, layout.area.translated(window.topLeft()), Qt::white) > 0);
    stray = strayPixels(shot, question, QRegion(layout.toggle) + layout.next + layout.heading + layout.area,
                        QColor(0, 0, 128));
    QVERIFY2(stray.isEmpty(), qPrintable(stray));
}

void tst_Projector::boardKeepsItsPlace()
{
    const QString file =
        writeFile(m_temp->path(), QStringLiteral("game.txt"), dataFileText(sampleItems()).toUtf8());
    startGame(QSize(1024, 768), file);
    const QString board = waitForBoard();
    QVERIFY(!board.isEmpty());
    settled();
    const QRect place = m_x->geometry(board);

    // A double click on the title bar restores a maximised window; then a
    // move, as the window manager's menu or a tool asks for it.
    const QPoint title(place.center().x(), place.top() / 2);
    m_x->clickScreen(title, 2);
    QVERIFY2(backInPlace(board, place), "after a double click on the title bar");

    m_x->move(board, QPoint(200, 150));
    QVERIFY2(backInPlace(board, place), "after a move");
}

void tst_Projector::standingWidthDrawsAsItAlwaysHas()
{
    // With QUIZGRID_REFERENCE_PROGRAM, that program's pictures become the
    // reference: run it on the game as it was before a change that should
    // leave the standing layout alone.
    const QString program = qEnvironmentVariable("QUIZGRID_REFERENCE_PROGRAM");
    const bool writing = !program.isEmpty();
    if (writing)
        QVERIFY(fontSample().convertToFormat(QImage::Format_RGB32).save(ReferenceDir + QStringLiteral("/fonts.png")));
    else if (fontSample() != QImage(ReferenceDir + QStringLiteral("/fonts.png")).convertToFormat(QImage::Format_RGB32))
        QSKIP("this machine's fonts draw otherwise than those the reference pictures were drawn with");

    const QString file = m_temp->filePath(QStringLiteral("set.txt"));
    QVERIFY(QFile::copy(ReferenceDir + QStringLiteral("/set.txt"), file));
    m_x = std::make_unique<XSession>(QSize(1024, 768));
    QString error;
    QVERIFY2(m_x->start(&error), qPrintable(error));
    QProcessEnvironment env = m_x->environment();
    env.insert(QStringLiteral("XDG_CACHE_HOME"), m_temp->filePath(QStringLiteral("cache")));
    m_game.setProcessEnvironment(env);
    m_game.setWorkingDirectory(m_temp->path());
    m_game.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_game.start(writing ? program : QStringLiteral(QUIZGRID_BINARY), {file});
    QVERIFY2(m_game.waitForStarted(int(Patience.count())), qPrintable(m_game.errorString()));

    // Each window's own pixels, without the window manager's frame.
    const auto check = [&](const QString &window, const QString &name) {
        const QImage shot = settled().copy(m_x->geometry(window)).convertToFormat(QImage::Format_RGB32);
        const QString path = ReferenceDir + QLatin1Char('/') + name + QStringLiteral(".png");
        if (writing)
            return shot.save(path) ? QString() : QStringLiteral("cannot write ") + path;
        const QString differs = difference(shot, QImage(path).convertToFormat(QImage::Format_RGB32));
        if (!differs.isEmpty())
            keep(shot, name);
        return differs.isEmpty() ? QString() : name + QStringLiteral(": ") + differs;
    };
    const BoardMetrics metrics = *boardMetrics(1024);
    const QString board = waitForBoard();
    QVERIFY(!board.isEmpty());
    QString differs = check(board, QStringLiteral("board"));
    QVERIFY2(differs.isEmpty(), qPrintable(differs));

    m_x->click(board, tilePlace(metrics, {1, 4}).center());
    const QString question = m_x->waitForWindow(QStringLiteral("QA Grid"));
    QVERIFY(!question.isEmpty());
    differs = check(question, QStringLiteral("question"));
    QVERIFY2(differs.isEmpty(), qPrintable(differs));
    m_x->click(question, QuestionToggle.center());
    differs = check(question, QStringLiteral("answer"));
    QVERIFY2(differs.isEmpty(), qPrintable(differs));
}

bool tst_Projector::backInPlace(const QString &window, const QRect &place)
{
    const auto inPlace = [&] { return m_x->isMaximised(window) && m_x->geometry(window) == place; };
    // Through the window manager and back: a moment out of place is allowed.
    QThread::msleep(300);
    if (!waitFor(inPlace)) {
        const QRect shown = m_x->geometry(window);
        qWarning("%s at %d,%d %dx%d, not %d,%d %dx%d", m_x->isMaximised(window) ? "maximised" : "not maximised",
                 shown.x(), shown.y(), shown.width(), shown.height(), place.x(), place.y(), place.width(),
                 place.height());
        return false;
    }
    // And it stays there.
    settled();
    return inPlace();
}

QTEST_MAIN(tst_Projector)
#include "tst_projector.moc"
