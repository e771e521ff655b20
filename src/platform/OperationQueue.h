#pragma once

#include <QCoroTask>

#include <coroutine>
#include <deque>
#include <memory>

namespace velmorant {

// Lets asynchronous operations run one at a time, in the order they asked: each awaits its
// turn and holds it until the Turn goes. The next waiter resumes from the event loop.
class OperationQueue
{
    struct State
    {
        bool busy = false;
        std::deque<std::coroutine_handle<>> waiters;
    };

public:
    class Turn
    {
    public:
        Turn() = default;
        explicit Turn(std::shared_ptr<State> state)
            : m_state(std::move(state))
        {
        }
        Turn(Turn &&other) noexcept = default;
        Turn &operator=(Turn &&other) noexcept;
        Turn(const Turn &) = delete;
        Turn &operator=(const Turn &) = delete;
        ~Turn() { release(); }

    private:
        void release();
        std::shared_ptr<State> m_state;
    };

    QCoro::Task<Turn> acquire();
    bool isBusy() const { return m_state->busy; }

private:
    struct Awaiter;
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

} // namespace velmorant
