/*
 * Runs coroutines one at a time through a shared State. acquire either claims a free queue at once
 * or parks the caller's handle in a FIFO. A Turn's release hands the busy flag straight to the
 * next waiter instead of clearing it, so a newcomer cannot slip in between.
 */
#include "platform/OperationQueue.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace velmorant {

struct OperationQueue::Awaiter
{
    std::shared_ptr<State> state;

    bool await_ready() const noexcept
    {
        if (state->busy)
            return false;
        state->busy = true;
        return true;
    }
    void await_suspend(std::coroutine_handle<> waiter) { state->waiters.push_back(waiter); }
    // A resumed waiter inherits the busy flag from the turn that let it in.
    void await_resume() const noexcept { }
};

QCoro::Task<OperationQueue::Turn> OperationQueue::acquire()
{
    std::shared_ptr<State> state = m_state;
    Awaiter waiting { state };
    co_await waiting;
    co_return Turn(std::move(state));
}

OperationQueue::Turn &OperationQueue::Turn::operator=(Turn &&other) noexcept
{
    if (this != &other) {
        release();
        m_state = std::move(other.m_state);
    }
    return *this;
}

void OperationQueue::Turn::release()
{
    const std::shared_ptr<State> state = std::move(m_state);
    if (!state)
        return;
    if (state->waiters.empty()) {
        state->busy = false;
        return;
    }
    const std::coroutine_handle<> next = state->waiters.front();
    state->waiters.pop_front();
    // Resuming through a queued call runs the waiter from the event loop, not inside the releasing
    // Turn's destructor.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [next] { next.resume(); }, Qt::QueuedConnection);
}

} // namespace velmorant
