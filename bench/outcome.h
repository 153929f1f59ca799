#pragma once

// How a benchmark ends: with its samples summed up, or failed. A failure
// unwinds to main() instead of exiting on the spot, so that what the
// benchmark started (X servers, the program, a 1 GiB temporary file) is
// ended by its owner on the way out.

#include <QCoreApplication>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <functional>
#include <vector>

namespace bench {

// The least, the middle and the largest of some samples; all 0 for none.
struct Spread
{
    double min = 0;
    double median = 0;
    double max = 0;
};

inline Spread spread(std::vector<double> samples)
{
    if (samples.empty())
        return {};
    std::sort(samples.begin(), samples.end());
    const size_t middle = samples.size() / 2;
    const double median = samples.size() % 2 ? samples[middle] : (samples[middle - 1] + samples[middle]) / 2;
    return {samples.front(), median, samples.back()};
}

struct Failure
{
    QString why;
};

[[noreturn]] inline void fail(const QString &why)
{
    throw Failure{why};
}

// main()'s body: what it returns, or 1 once a failure has unwound it (what
// it owned is destroyed by then) and been said on standard error.
inline int guarded(const std::function<int()> &body)
{
    QString why;
    try {
        return body();
    } catch (const Failure &failure) {
        why = failure.why;
    } catch (const std::exception &error) {
        why = QString::fromLocal8Bit(error.what());
    }
    std::fprintf(stderr, "%s: %s\n", qPrintable(QCoreApplication::applicationName()), qPrintable(why));
    return 1;
}

} // namespace bench
