/*
 * Implements the test clock's sleeps as shared Sleeper records: a sleep registers its record and
 * then suspends on an awaiter that stores the coroutine handle. advance() wakes records in
 * deadline order, and a cancellation wakes one through a queued signal. wake() removes the record,
 * drops its cancellation connection and resumes the handle at most once.
 */
#include "support/ManualClock.h"

#include <algorithm>
#include <stdexcept>

namespace velmorant::test {

struct ManualClock::Awaiter
{
    std::shared_ptr<Sleeper> sleeper;

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiter) noexcept { sleeper->waiter = waiter; }
    void await_resume() const noexcept { }
};

ManualClock::ManualClock(Date now, double uptime)
    : m_now(now)
    , m_uptime(uptime)
{
}

QCoro::Task<void> ManualClock::sleep(double seconds, CancellationToken token)
{
    return sleepUntil(m_uptime + seconds, std::move(token));
}

QCoro::Task<void> ManualClock::sleepUntil(double uptimeDeadline, CancellationToken token)
{
    token.throwIfCancelled();
    // A deadline at or before the current uptime, or NaN, returns without suspending: with uptime
    // 5, sleepUntil(5) ends at once.
    if (!(uptimeDeadline > m_uptime))
        co_return;
    auto sleeper = std::make_shared<Sleeper>();
    sleeper->deadline = uptimeDeadline;
    sleeper->order = m_nextOrder++;
    // The slot holds only a weak pointer, and wake() ignores records no longer listed, so a late
    // cancellation of a finished sleep does nothing.
    std::weak_ptr<Sleeper> weak = sleeper;
    sleeper->cancellation = QObject::connect(
        token.notifier(), &CancellationState::cancelled, &m_context,
        [this, weak] {
            if (auto pending = weak.lock()) {
                pending->cancelled = true;
                wake(pending);
            }
        },
        Qt::QueuedConnection);
    m_sleepers.push_back(sleeper);
    Awaiter awaiter { sleeper }; // named: a temporary awaiter would be destroyed twice (g++ 12)
    co_await awaiter;
    if (sleeper->cancelled)
        throw CancelledError();
}

void ManualClock::advance(double seconds)
{
    if (!(seconds >= 0))
        throw std::invalid_argument("ManualClock::advance needs a non-negative span.");
    const double target = m_uptime + seconds;
    const auto earlier = [](const std::shared_ptr<Sleeper> &a, const std::shared_ptr<Sleeper> &b) {
        return a->deadline != b->deadline ? a->deadline < b->deadline : a->order < b->order;
    };
    for (;;) {
        // The earliest sleeper is looked up again on every round, because a woken coroutine may
        // start a new sleep inside the span.
        const auto next = std::min_element(m_sleepers.begin(), m_sleepers.end(), earlier);
        if (next == m_sleepers.end() || (*next)->deadline > target)
            break;
        const std::shared_ptr<Sleeper> sleeper = *next;
        // Time jumps to each deadline before its sleeper resumes: advancing 10 from uptime 0 with
        // deadlines 3 and 7 wakes at 3, then at 7, then settles at 10.
        m_now = m_now.addingSeconds(sleeper->deadline - m_uptime);
        m_uptime = sleeper->deadline;
        wake(sleeper);
    }
    m_now = m_now.addingSeconds(target - m_uptime);
    m_uptime = target;
}

void ManualClock::wake(const std::shared_ptr<Sleeper> &sleeper)
{
    const auto it = std::find(m_sleepers.begin(), m_sleepers.end(), sleeper);
    if (it == m_sleepers.end())
        return;
    m_sleepers.erase(it);
    QObject::disconnect(sleeper->cancellation);
    if (auto waiter = std::exchange(sleeper->waiter, nullptr))
        waiter.resume();
}

} // namespace velmorant::test
