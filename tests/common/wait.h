#pragma once

#include <QString>
#include <QtCore/qtestsupport_core.h>
#include <QtTest/qtestcase.h>

#include <chrono>
#include <type_traits>

// How long a test waits for what comes in its own time: a folder listed by
// another thread, a window the X server maps, the window manager's answer,
// a screen that settles. Far longer than a busy machine takes, and a wait
// ends as soon as its condition holds, so it costs nothing when all is well;
// only a wait for something that never comes runs out.
inline constexpr std::chrono::milliseconds Patience{60'000};

// Runs the event loop until `check` is satisfied or `patience` has passed,
// and gives back its last answer. A check answers with a bool (true when
// satisfied) or with a QString saying what is still wrong (empty when
// satisfied), so that a wait that runs out says what it saw.
template <typename Check>
auto waitFor(Check check, std::chrono::milliseconds patience = Patience)
{
    using Answer = std::invoke_result_t<Check &>;
    static_assert(std::is_same_v<Answer, bool> || std::is_same_v<Answer, QString>);
    Answer last{};
    const auto satisfied = [&] {
        last = check();
        if constexpr (std::is_same_v<Answer, bool>)
            return last;
        else
            return last.isEmpty();
    };
    (void)QTest::qWaitFor(satisfied, int(patience.count()));
    return last;
}

// QCOMPARE and QVERIFY2 once their condition holds, or once the patience
// has run out, when they report what is there then.
#define WAIT_COMPARE(actual, expected)                                                                                 \
    do {                                                                                                               \
        (void)waitFor([&] { return bool((actual) == (expected)); });                                                   \
        QCOMPARE(actual, expected);                                                                                    \
    } while (false)

#define WAIT_VERIFY2(condition, seen)                                                                                  \
    do {                                                                                                               \
        (void)waitFor([&] { return bool(condition); });                                                                \
        QVERIFY2(condition, seen);                                                                                     \
    } while (false)

// For a check that says what is wrong: fails with its last answer.
#define WAIT_OK(check)                                                                                                 \
    do {                                                                                                               \
        const QString problem_ = waitFor(check);                                                                       \
        QVERIFY2(problem_.isEmpty(), qPrintable(problem_));                                                            \
    } while (false)
