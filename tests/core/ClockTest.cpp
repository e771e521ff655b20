/*
 * Exercises Clock implementations. The system clock is checked against real wall time and a real
 * sleep. The test ManualClock is checked too: its sleeps finish only when advance() moves its
 * uptime past their deadlines, or when their CancellationToken fires. Sleeper coroutines append
 * "name@uptime" to a shared log, so both the order and the time of each wake-up can be checked.
 */
#include "core/Clock.h"
#include "support/Await.h"
#include "support/ManualClock.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace clock_test {

using namespace velmorant;
using velmorant::test::await;
using velmorant::test::awaitError;
using velmorant::test::ManualClock;

namespace {

// Tells whether the exception from an awaited task is a CancelledError; a null pointer or any
// other exception type gives false.
bool isCancelled(const std::exception_ptr &error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const CancelledError &) {
        return true;
    } catch (...) {
    }
    return false;
}

// Sleeps, then notes the name and the uptime it woke at; `rounds` times.
QCoro::Task<void> sleeper(
    Clock &clock, double seconds, QString name, int rounds, QStringList *log, CancellationToken token = {})
{
    // Each round sleeps relative to the uptime at which the previous round woke, so three rounds
    // of 20 wake at 20, 40 and 60.
    for (int round = 0; round < rounds; ++round) {
        co_await clock.sleep(seconds, token);
        log->append(QStringLiteral("%1@%2").arg(name).arg(clock.uptime()));
    }
}

TEST(SystemClockTest, ReadsWallTimeAndSleepsOnTheContinuousClock)
{
    SystemClock clock;
    // now() must agree with Qt's wall clock within 5 seconds; uptime is a separate count that
    // starts above zero.
    EXPECT_NEAR(clock.now().unixSeconds(), double(QDateTime::currentMSecsSinceEpoch()) / 1000.0, 5.0);
    const double start = clock.uptime();
    EXPECT_GT(start, 0.0);
    await(clock.sleep(0.05));
    EXPECT_GE(clock.uptime() - start, 0.05);
    await(clock.sleepUntil(start)); // a deadline already passed returns at once
}

TEST(ManualClockTest, AdvanceWakesSleepersInDeadlineOrder)
{
    // Starts at wall date 100 and uptime 0; advance moves both together, so uptime 45 reads as
    // date 145.
    ManualClock clock(Date { 100 }, 0);
    QStringList log;
    std::vector<QCoro::Task<void>> tasks;
    tasks.push_back(sleeper(clock, 30, QStringLiteral("a"), 1, &log));
    tasks.push_back(sleeper(clock, 10, QStringLiteral("b"), 1, &log));
    tasks.push_back(sleeper(clock, 10, QStringLiteral("c"), 1, &log));
    tasks.push_back(sleeper(clock, 50, QStringLiteral("d"), 1, &log));
    tasks.push_back(sleeper(clock, 20, QStringLiteral("tick"), 3, &log));
    // Each task has already run up to its first sleep, so all five are waiting before any advance.
    EXPECT_EQ(clock.pendingSleepers(), 5u);

    clock.advance(5);
    EXPECT_TRUE(log.isEmpty());
    // Within one advance from 5 to 45, sleepers wake in deadline order and ties keep their order
    // of registration (b before c). The tick that sleeps again at 20 gets deadline 40, which still
    // lies inside this advance, so it wakes too.
    clock.advance(40);
    EXPECT_EQ(log, QStringList({ "b@10", "c@10", "tick@20", "a@30", "tick@40" }));
    EXPECT_EQ(clock.uptime(), 45);
    EXPECT_EQ(clock.now(), Date { 145 });
    // Still waiting are d (deadline 50) and the third tick (deadline 60).
    EXPECT_EQ(clock.pendingSleepers(), 2u);

    clock.advance(100);
    EXPECT_EQ(log.mid(5), QStringList({ "d@50", "tick@60" }));
    EXPECT_EQ(clock.pendingSleepers(), 0u);
}

TEST(ManualClockTest, CancellationEndsTheSleep)
{
    ManualClock clock;
    QStringList log;
    CancellationToken token;
    auto cancelled = sleeper(clock, 10, QStringLiteral("cancelled"), 1, &log, token);
    auto other = sleeper(clock, 10, QStringLiteral("other"), 1, &log);
    token.cancel();
    EXPECT_EQ(clock.pendingSleepers(), 2u); // ends from the event loop, not inside cancel()
    EXPECT_TRUE(isCancelled(awaitError(std::move(cancelled))));
    EXPECT_EQ(clock.pendingSleepers(), 1u);
    // A sleep started on a token that is already cancelled fails straight away.
    EXPECT_TRUE(isCancelled(awaitError(clock.sleep(10, token))));

    clock.advance(10);
    // The cancelled sleeper never logged, so only the other one wakes at 10.
    EXPECT_EQ(log, QStringList({ "other@10" }));
}

} // namespace

} // namespace clock_test
