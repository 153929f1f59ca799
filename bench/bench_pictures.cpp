// Measures a picture round in the game's own windows, offscreen: a set of
// 56 photographs of 4000 x 3000 pixels (one in every question and answer),
// Select's board build on the user-interface thread, the reading of all the
// pictures on the pool's one thread, and the first opening of a question
// with one, to its window drawn; the peak resident set (VmHWM) before the
// set, once the pictures are read, and after the openings. Within one 60 Hz
// frame looks instant.
//
//   bench_pictures [RUNS]   (default 3)

#include "board/gamegrid.h"
#include "data/gamestate.h"
#include "flow/roomwindows.h"
#include "look/picturestore.h"
#include "processfigures.h"
#include "question/qagrid.h"
#include "round/round.h"
#include "ui/clock.h"
#include "ui/randomsource.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int Pictures = 56;
const QSize PhotoSize(4000, 3000);

[[noreturn]] void fail(const char *why)
{
    std::fprintf(stderr, "bench_pictures: %s\n", why);
    std::exit(1);
}

// A photograph's worth of detail: gradients and noise, so that JPEG has
// work to do, as with a real photograph.
void writePhotos(const QString &folder)
{
    QImage photo(PhotoSize, QImage::Format_RGB32);
    for (int i = 0; i < Pictures; ++i) {
        QPainter painter(&photo);
        QLinearGradient gradient(0, 0, PhotoSize.width(), PhotoSize.height());
        gradient.setColorAt(0, QColor::fromHsv((i * 37) % 360, 200, 230));
        gradient.setColorAt(1, QColor::fromHsv((i * 37 + 120) % 360, 180, 90));
        painter.fillRect(photo.rect(), gradient);
        for (int s = 0; s < 400; ++s)
            painter.fillRect((s * 7919 + i * 104729) % PhotoSize.width(), (s * 6271 + i * 1299709) % PhotoSize.height(),
                             60, 40, QColor::fromHsv((s * 13 + i) % 360, 255, 255));
        painter.end();
        if (!photo.save(QDir(folder).filePath(QStringLiteral("photo %1.jpg").arg(i)), "JPEG", 85))
            fail("cannot write the photographs");
    }
}

struct Figures
{
    std::vector<double> select, read, open, firstOpen, peakRead, peakEnd;
};

double median(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    return samples.empty() ? 0 : samples.at(samples.size() / 2);
}

void print(const char *label, const char *unit, const std::vector<double> &samples, const char *target)
{
    const auto [low, high] = std::minmax_element(samples.begin(), samples.end());
    std::printf("%-52s %9.1f %9.1f %9.1f %s  %s\n", label, *low, median(samples), *high, unit, target);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QThreadPool::globalInstance()->setMaxThreadCount(1); // as the game has it
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const qint64 self = QCoreApplication::applicationPid();

    QTemporaryDir dir;
    if (!dir.isValid())
        fail("no temporary folder");
    writePhotos(dir.path());
    const double before = statusMiB(self, "VmHWM:");

    Figures figures;
    for (int run = 0; run < runs; ++run) {
        GameState state;
        SystemClock clock;
        SystemRandom random;
        Round round(state, clock, random);
        QAGrid question(round);
        GameGrid board(round);
        RoomWindows room(round, board, question);
        // A whole set: every question and answer shows a photograph, 56 in all.
        for (int slot = 0; slot < 186; ++slot)
            state.QAData[slot] = QStringLiteral("x");
        state.QAData[0] = QStringLiteral("1024");
        int photo = 0;
        for (int column = 1; column <= ColumnCount; ++column) {
            for (int row = 1; row <= RowCount; ++row) {
                state.QAData[colorSlot(column, row)] = QStringLiteral("Blue");
                state.QAData[questionSlot(column, row)] =
                    QStringLiteral("Which place is this?\r\n<IMG photo %1.jpg>").arg(photo++);
                state.QAData[answerSlot(column, row)] = QStringLiteral("This one\r\n<IMG photo %1.jpg>").arg(photo++);
            }
        }
        state.setFolder = dir.path();
        state.FileLoaded = true;
        board.show();
        if (!QTest::qWaitForWindowExposed(&board))
            fail("the board never showed");

        QElapsedTimer timer;
        timer.start();
        board.SetupGrid(); // what Select runs: the board build, and with it the reading of the pictures
        figures.select.push_back(double(timer.nsecsElapsed()) / 1e6);
        while (question.pictures().isLoading())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        figures.read.push_back(double(timer.nsecsElapsed()) / 1e6);
        figures.peakRead.push_back(statusMiB(self, "VmHWM:"));

        // Each opening to its window drawn: the first, then a few more.
        std::vector<double> openings;
        for (int column = 1; column <= 4; ++column) {
            timer.restart();
            round.open(column, 1);
            question.repaint();
            QCoreApplication::processEvents();
            openings.push_back(double(timer.nsecsElapsed()) / 1e6);
            round.close();
            QCoreApplication::processEvents();
        }
        figures.firstOpen.push_back(openings.front());
        figures.open.push_back(median(openings));
        figures.peakEnd.push_back(statusMiB(self, "VmHWM:"));
    }

    std::printf("%d runs, %d photographs of %d x %d (JPEG, %.1f MiB peak before the set)\n", runs, Pictures,
                PhotoSize.width(), PhotoSize.height(), before);
    std::printf("%-52s %9s %9s %9s\n", "", "min", "median", "max");
    print("Select: board build on the UI thread", "ms", figures.select, "< 16.7 ms");
    print("Select: all pictures read, off the UI thread", "ms", figures.read, "");
    print("first opening of a question with a picture, drawn", "ms", figures.firstOpen, "< 16.7 ms");
    print("later openings (median of 4), drawn", "ms", figures.open, "< 16.7 ms");
    print("peak resident set, pictures read", "MiB", figures.peakRead, "");
    print("peak resident set, after the openings", "MiB", figures.peakEnd, "");
    return 0;
}
