/*
 * Runs rebuilds of the application reminders one after another through one shared State. request
 * marks a rebuild as wanted, starts the drive loop when none is running, then suspends until the
 * rebuild numbered started + 1 has finished. drive awaits the readiness task once, then keeps
 * taking the pending request: it may remove the reminders first, then builds the list and replaces
 * the schedule. It counts started and finished rebuilds and resumes waiters whose number has been
 * reached. Coroutines reach the State only through weak pointers, and the destructor resumes any
 * waiters still parked.
 */
#include "engagement/NotificationRebuildRunner.h"

#include "platform/Log.h"

#include <coroutine>
#include <utility>

namespace velmorant {

namespace {

const Log notificationRebuildRunnerLog("Notifications");

} // namespace

// started and finished count rebuilds, and a waiter that needs n resumes once finished reaches n.
// wanted marks a request the loop has not yet taken, and removeFirst is the OR of every request
// merged into that one.
struct NotificationRebuildRunner::State
{
    struct Waiter
    {
        // The rebuild number this waiter needs; rebuild numbers start at 1.
        quint64 needed = 0;
        std::coroutine_handle<> handle;
    };

    std::shared_ptr<NotificationPermissionServicing> service;
    BuildRequests build;
    NotificationRebuildRunner::Readiness readiness;
    // Set after readiness has been awaited once, even when it failed, so a later drive loop skips
    // it.
    bool ready = false;
    // True while a drive loop is alive; request starts a new loop only when this is false.
    bool running = false;
    bool wanted = false;
    bool removeFirst = false;
    quint64 started = 0;
    quint64 finished = 0;
    std::vector<Waiter> waiters;
};

namespace {

using State = NotificationRebuildRunner::State;

// Suspends until the rebuild numbered `needed` has finished or the runner is gone.
struct FinishedRebuild
{
    std::weak_ptr<State> weak;
    quint64 needed;

    // A destroyed runner counts as ready, so the caller does not suspend with nothing left to
    // resume it.
    bool await_ready() const
    {
        const auto state = weak.lock();
        return !state || state->finished >= needed;
    }
    // The parked handle is resumed by resumeFinished or by the runner's destructor.
    void await_suspend(std::coroutine_handle<> handle) { weak.lock()->waiters.push_back({ needed, handle }); }
    void await_resume() const noexcept { }
};

void resumeFinished(const std::weak_ptr<State> &weak)
{
    // Ready waiters are collected before any is resumed, and the lock is dropped first, so a
    // resumed caller can call rebuild again or destroy the runner while this walk is over.
    // Example: with finished 3 and waiters needing 2, 3 and 4, the first two resume and 4 stays
    // parked.
    std::vector<State::Waiter> done;
    {
        const auto state = weak.lock();
        if (!state)
            return;
        std::erase_if(state->waiters, [&](const State::Waiter &waiter) {
            if (waiter.needed > state->finished)
                return false;
            done.push_back(waiter);
            return true;
        });
    }
    for (const State::Waiter &waiter : done)
        waiter.handle.resume();
}

// No strong reference to the state is held across a suspension, so the runner's owner can go at any time.
QCoro::Task<void> drive(std::weak_ptr<State> weak)
{
    // Readiness is copied out only while not yet ready, so it is awaited at most once per runner.
    NotificationRebuildRunner::Readiness readiness;
    {
        const auto state = weak.lock();
        state->running = true;
        if (!state->ready)
            readiness = state->readiness;
    }
    if (readiness) {
        // A failed readiness is logged, and the rebuild goes ahead anyway.
        try {
            QCoro::Task<void> waiting = readiness();
            co_await std::move(waiting);
        } catch (const std::exception &error) {
            notificationRebuildRunnerLog.warning(
                QStringLiteral("Reminders rebuilt without waiting for the installation record: ")
                + QString::fromUtf8(error.what()));
        }
    }
    if (const auto state = weak.lock())
        state->ready = true;

    for (;;) {
        std::shared_ptr<NotificationPermissionServicing> service;
        bool removeFirst = false;
        {
            const auto state = weak.lock();
            if (!state)
                co_return;
            // The loop ends when no request arrived during the last rebuild; clearing running lets
            // the next request start a fresh loop.
            if (!state->wanted) {
                state->running = false;
                co_return;
            }
            // Taking the flags here means a request made during the awaits below sets wanted again
            // and gets a follow-up rebuild. Raising started makes such a request wait for that
            // later rebuild.
            state->wanted = false;
            removeFirst = std::exchange(state->removeFirst, false);
            ++state->started;
            service = state->service;
        }
        try {
            if (removeFirst) {
                QCoro::Task<void> removing = service->removeAppNotifications();
                co_await std::move(removing);
            }
            std::vector<AppNotificationRequest> requests;
            {
                const auto state = weak.lock();
                if (!state)
                    co_return;
                // The list is built only now, after any removal, so it reflects the state at the
                // moment this rebuild runs.
                requests = state->build();
            }
            QCoro::Task<void> replacing = service->replaceScheduledNotifications(std::move(requests));
            co_await std::move(replacing);
        } catch (const std::exception &error) {
            notificationRebuildRunnerLog.warning(
                QStringLiteral("Rebuilding the reminders failed: ") + QString::fromUtf8(error.what()));
        }
        {
            const auto state = weak.lock();
            if (!state)
                co_return;
            ++state->finished;
        }
        // Waiters are resumed only after finished has been raised.
        resumeFinished(weak);
    }
}

QCoro::Task<void> request(std::weak_ptr<State> weak, bool removeFirst)
{
    quint64 needed = 0;
    bool start = false;
    {
        const auto state = weak.lock();
        if (!state)
            co_return;
        // Example: while rebuild 5 runs (started 5, finished 4), the caller waits for rebuild 6,
        // whose list is built after this call, not for 5, whose list may be stale.
        needed = state->started + 1;
        state->wanted = true;
        state->removeFirst = state->removeFirst || removeFirst;
        start = !state->running;
    }
    // The drive task is not awaited; the loop carries on by itself.
    if (start)
        drive(weak);
    FinishedRebuild finished { weak, needed };
    // When the rebuild has already finished, or the runner is gone, await_ready is true and this
    // does not suspend.
    co_await finished;
}

} // namespace

NotificationRebuildRunner::NotificationRebuildRunner(
    std::shared_ptr<NotificationPermissionServicing> service, BuildRequests build, Readiness readiness)
    : m_state(std::make_shared<State>())
{
    m_state->service = std::move(service);
    m_state->build = std::move(build);
    m_state->readiness = std::move(readiness);
}

// The waiters are moved out and the state is released before any waiter resumes, so resumed
// callers and suspended drive or request coroutines find the weak pointer expired and end.
NotificationRebuildRunner::~NotificationRebuildRunner()
{
    std::vector<State::Waiter> waiters = std::move(m_state->waiters);
    m_state.reset();
    for (const State::Waiter &waiter : waiters)
        waiter.handle.resume();
}

QCoro::Task<void> NotificationRebuildRunner::rebuild(bool removeFirst)
{
    // request receives a weak pointer made from m_state.
    return request(m_state, removeFirst);
}

} // namespace velmorant
