#pragma once

#include "core/Clock.h"
#include "platform/CancellationToken.h"
#include "platform/SerialWorker.h"

#include <QCoreApplication>
#include <QCoroTask>

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace velmorant {

// A blocking read of kernel files run on a worker thread and raced against a time-out, since a
// driver can stall a read. A read still running is joined rather than queued again, so a stuck
// driver holds one worker job at most.
template <typename T> class TimedWorkerRead
{
public:
    TimedWorkerRead(std::shared_ptr<Clock> clock, std::shared_ptr<SerialWorker> worker, double timeout)
        : m_clock(std::move(clock))
        , m_worker(std::move(worker))
        , m_timeout(timeout)
    {
    }

    double timeout() const { return m_timeout; }

    // The read's value or its exception; `timedOut` is thrown after the time-out and
    // CancelledError as soon as the token fires. `read` runs on the worker.
    QCoro::Task<T> run(std::function<T()> read, std::exception_ptr timedOut, CancellationToken token = {})
    {
        if (token.isCancelled())
            return cancelledRun();
        auto race = std::make_shared<Race>();
        if (!m_read || m_read->finished) {
            m_read = std::make_shared<Read>();
            perform(m_worker, std::move(read), m_read);
        }
        m_read->join(race);
        CancellationToken stopTimer;
        expireAfter(m_clock, m_timeout, stopTimer, race, std::move(timedOut));
        return awaitRace(std::move(race), std::move(token), std::move(stopTimer));
    }

private:
    // The first of the read, the time-out and a cancellation to finish decides one wait.
    struct Race
    {
        bool settled = false;
        T value {};
        std::exception_ptr error;
        std::coroutine_handle<> waiter;

        void settle(const T &result, std::exception_ptr failure)
        {
            if (settled)
                return;
            settled = true;
            value = result;
            error = std::move(failure);
            // Resumed from the event loop, never inside whoever settled it.
            if (const auto handle = std::exchange(waiter, {}))
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(), [handle] { handle.resume(); }, Qt::QueuedConnection);
        }
    };

    struct RaceAwaiter
    {
        Race &race;
        bool await_ready() const noexcept { return race.settled; }
        void await_suspend(std::coroutine_handle<> handle) noexcept { race.waiter = handle; }
        void await_resume() const noexcept { }
    };

    struct Read
    {
        bool finished = false;
        T value {};
        std::exception_ptr error;
        std::vector<std::weak_ptr<Race>> waiting;

        void join(const std::shared_ptr<Race> &race)
        {
            if (finished)
                race->settle(value, error);
            else
                waiting.push_back(race);
        }
    };

    static QCoro::Task<void> perform(
        std::shared_ptr<SerialWorker> worker, std::function<T()> read, std::shared_ptr<Read> state)
    {
        try {
            // Built before the co_await: g++ 12 mishandles temporaries inside one.
            QCoro::Task<T> job = worker->run(std::move(read));
            state->value = co_await std::move(job);
        } catch (...) {
            state->error = std::current_exception();
        }
        state->finished = true;
        for (const auto &waiting : state->waiting) {
            if (const auto race = waiting.lock())
                race->settle(state->value, state->error);
        }
        state->waiting.clear();
    }

    static QCoro::Task<void> expireAfter(std::shared_ptr<Clock> clock, double seconds, CancellationToken stop,
        std::weak_ptr<Race> race, std::exception_ptr timedOut)
    {
        try {
            QCoro::Task<void> sleep = clock->sleep(seconds, stop);
            co_await std::move(sleep);
        } catch (const CancelledError &) {
            co_return;
        }
        if (const auto lost = race.lock())
            lost->settle({}, timedOut);
    }

    static QCoro::Task<T> awaitRace(std::shared_ptr<Race> race, CancellationToken token, CancellationToken stopTimer)
    {
        const std::weak_ptr<Race> weak = race;
        const QMetaObject::Connection cancellation
            = QObject::connect(token.notifier(), &CancellationState::cancelled, [weak] {
                  if (const auto target = weak.lock())
                      target->settle({}, std::make_exception_ptr(CancelledError()));
              });
        RaceAwaiter awaiter { *race }; // named: g++ 12 destroys braced co_await temporaries twice
        co_await awaiter;
        QObject::disconnect(cancellation);
        stopTimer.cancel();
        if (race->error)
            std::rethrow_exception(race->error);
        co_return race->value;
    }

    static QCoro::Task<T> cancelledRun()
    {
        throw CancelledError();
        co_return T {};
    }

    std::shared_ptr<Clock> m_clock;
    std::shared_ptr<SerialWorker> m_worker;
    double m_timeout;
    std::shared_ptr<Read> m_read; // the latest read, finished or not
};

} // namespace velmorant
