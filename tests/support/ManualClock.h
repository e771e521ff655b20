#pragma once

#include "core/Clock.h"

#include <QObject>

#include <coroutine>
#include <cstdint>
#include <memory>
#include <vector>

namespace velmorant::test {

// A clock the test drives. now() and uptime() change only through setNow() and advance().
// advance() wakes the sleepers whose deadlines it passes one at a time, earliest deadline first
// (ties in the order they started sleeping); while a sleeper runs, uptime() is its deadline and
// now() has moved by the same amount, so a loop that sleeps again inside the advanced span wakes
// again within the same call. Every wake-up has run up to its next suspension before advance()
// returns. Cancellation behaves as on the live clock: it ends the sleep from the event loop.
// Sleepers still pending when the clock is destroyed are never resumed.
class ManualClock : public Clock
{
public:
    explicit ManualClock(Date now = Date { 0 }, double uptime = 0);

    Date now() const override { return m_now; }
    double uptime() const override { return m_uptime; }
    QCoro::Task<void> sleep(double seconds, CancellationToken token = {}) override;
    QCoro::Task<void> sleepUntil(double uptimeDeadline, CancellationToken token = {}) override;

    // Moves the wall clock alone (the continuous clock and the sleepers are untouched).
    void setNow(Date now) { m_now = now; }
    void advance(double seconds); // seconds >= 0: the continuous clock never goes back
    size_t pendingSleepers() const { return m_sleepers.size(); }

private:
    struct Sleeper
    {
        double deadline = 0;
        uint64_t order = 0;
        bool cancelled = false;
        std::coroutine_handle<> waiter;
        QMetaObject::Connection cancellation;
    };
    struct Awaiter;

    void wake(const std::shared_ptr<Sleeper> &sleeper);

    Date m_now;
    double m_uptime;
    uint64_t m_nextOrder = 0;
    std::vector<std::shared_ptr<Sleeper>> m_sleepers;
    QObject m_context; // receives cancellations; dropping it drops their connections
};

} // namespace velmorant::test
