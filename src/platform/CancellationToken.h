#pragma once

#include "platform/Error.h"

#include <QObject>

#include <memory>

namespace velmorant {

// Thrown by an operation that stopped because its token was cancelled.
class CancelledError : public Error
{
public:
    CancelledError()
        : Error(QStringLiteral("The operation was cancelled."))
    {
    }
};

// Shared state behind a token; emits cancelled() once.
class CancellationState : public QObject
{
    Q_OBJECT
public:
    bool isCancelled() const { return m_cancelled; }
    void cancel();

Q_SIGNALS:
    void cancelled();

private:
    bool m_cancelled = false;
};

// Cooperative cancellation: copies share one state; a task checks it after every co_await,
// and waits (sleeps, child processes, requests) end early when it fires.
class CancellationToken
{
public:
    CancellationToken()
        : m_state(std::make_shared<CancellationState>())
    {
    }

    void cancel() const { m_state->cancel(); }
    bool isCancelled() const { return m_state->isCancelled(); }
    void throwIfCancelled() const
    {
        if (isCancelled())
            throw CancelledError();
    }
    // Connect to its cancelled() signal to end a wait early.
    CancellationState *notifier() const { return m_state.get(); }

    bool operator==(const CancellationToken &other) const { return m_state == other.m_state; }

private:
    std::shared_ptr<CancellationState> m_state;
};

// Holds the token of at most one running task: starting another cancels the one before.
class TaskSlot
{
public:
    TaskSlot() = default;
    TaskSlot(const TaskSlot &) = delete;
    TaskSlot &operator=(const TaskSlot &) = delete;
    ~TaskSlot() { cancel(); }

    CancellationToken start()
    {
        cancel();
        m_current = CancellationToken();
        m_running = true;
        return m_current;
    }
    // Marks the slot empty if token is still the current one.
    void finish(const CancellationToken &token)
    {
        if (token == m_current)
            m_running = false;
    }
    void cancel()
    {
        if (m_running)
            m_current.cancel();
        m_running = false;
    }
    bool isRunning() const { return m_running; }

private:
    CancellationToken m_current;
    bool m_running = false;
};

} // namespace velmorant
