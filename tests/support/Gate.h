#pragma once

#include <QCoroTask>

#include <coroutine>
#include <utility>
#include <vector>

namespace velmorant::test {

// Holds coroutines that pass it while it is closed; open() resumes them at once, in the order
// they arrived.
class Gate
{
public:
    bool isOpen() const { return m_open; }
    int waiting() const { return int(m_waiters.size()); }
    void close() { m_open = false; }
    void open()
    {
        m_open = true;
        for (std::coroutine_handle<> waiter : std::exchange(m_waiters, {}))
            waiter.resume();
    }

    QCoro::Task<void> pass()
    {
        Waiter waiter { this };
        co_await waiter;
    }

private:
    struct Waiter
    {
        Gate *gate;
        bool await_ready() const noexcept { return gate->m_open; }
        void await_suspend(std::coroutine_handle<> waiter) { gate->m_waiters.push_back(waiter); }
        void await_resume() const noexcept { }
    };

    bool m_open = true;
    std::vector<std::coroutine_handle<>> m_waiters;
};

} // namespace velmorant::test
