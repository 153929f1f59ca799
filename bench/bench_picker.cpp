// Runs the real picker with the real clock and reports how long each flash
// lasted and how much CPU the process used per second of picking.
//
//   bench_picker [FLASHES]   (default 25)

#include "round/picker.h"
#include "round/tilecolors.h"
#include "data/gamestate.h"
#include "look/colornames.h"
#include "ui/clock.h"
#include "ui/randomsource.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

// CPU time charged to this process so far, summed over its threads, so one reading means little by
// itself and main takes the difference of two.
double processCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Text that is not a number reads as 0 and is raised to 2, so at least two flashes are asked
    // for.
    const int flashes = argc > 1 ? qMax(2, atoi(argv[1])) : 25;

    GameState state;
    for (int column = 1; column <= ColumnCount; ++column) {
        for (int row = 1; row <= RowCount; ++row)
            state.QAData[colorSlot(column, row)] = QStringLiteral("Green");
    }
    TileColors tiles;
    SystemClock clock;
    SystemRandom random;
    Picker picker(state, tiles, clock, random);

    // A flash runs from the tile being lit to the next one being lit.
    std::vector<double> lengths;
    // Below zero until the first tile is lit. That first lighting only starts the measuring, so 25
    // flashes need 26 lightings.
    qint64 litAt = -1;
    QObject::connect(&tiles, &TileColors::colorChanged, &app, [&](int, int, quint32 value) {
        // Changes to other colours are passed over, so a tile going dark does not end a flash.
        if (value != LitColor)
            return;
        const qint64 now = clock.nanoseconds();
        if (litAt >= 0)
            lengths.push_back(double(now - litAt) / 1e9);
        litAt = now;
        if (int(lengths.size()) == flashes)
            picker.stop();
    });
    // The way out of app.exec(): stopping the picker at the wanted count only leads here, and the
    // event loop ends once the picker reports that it no longer runs.
    QObject::connect(&picker, &Picker::runningChanged, &app, [&](bool running) {
        if (!running)
            app.quit();
    });

    const double cpuBefore = processCpuSeconds();
    QElapsedTimer wall;
    wall.start();
    picker.start();
    app.exec();
    const double wallSeconds = double(wall.nsecsElapsed()) / 1e9;
    const double cpuSeconds = processCpuSeconds() - cpuBefore;

    // Sorting puts the shortest flash first, the longest last and the median at half the size,
    // index 12 of 25. The two ends then decide the target for all the flashes.
    std::sort(lengths.begin(), lengths.end());
    std::printf("flashes            %zu\n", lengths.size());
    std::printf("shortest flash     %.4f s\n", lengths.front());
    std::printf("median flash       %.4f s\n", lengths[lengths.size() / 2]);
    std::printf("longest flash      %.4f s\n", lengths.back());
    const bool met = lengths.front() >= 0.300 && lengths.back() <= 0.305;
    std::printf("target             every flash 0.300 - 0.305 s: %s\n", met ? "met" : "MISSED");
    std::printf("CPU per second     %.4f s (%.3f %% of a core) over %.1f s\n", cpuSeconds / wallSeconds,
                100 * cpuSeconds / wallSeconds, wallSeconds);
    return 0;
}
