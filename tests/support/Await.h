#pragma once

// Runs the event loop until a task finishes, returning its value or rethrowing its
// exception. (QCoro 0.8's own waitFor never returns when the task throws.)

#include <QCoreApplication>
#include <QCoroTask>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <exception>
#include <optional>
#include <stdexcept>
#include <type_traits>

namespace velmorant::test {

struct AwaitTimeout : std::runtime_error
{
    AwaitTimeout()
        : std::runtime_error("the task did not finish in time")
    {
    }
};

namespace detail {

template <typename T> struct Outcome
{
    std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> value {};
    std::exception_ptr error;
    bool done = false;
};

template <typename T> QCoro::Task<void> capture(QCoro::Task<T> task, Outcome<T> *outcome)
{
    try {
        if constexpr (std::is_void_v<T>)
            co_await std::move(task);
        else
            outcome->value = co_await std::move(task);
    } catch (...) {
        outcome->error = std::current_exception();
    }
    outcome->done = true;
}

} // namespace detail

// Processes events until done() is true or the time runs out; returns done().
template <typename Predicate> bool processEventsUntil(Predicate done, int timeoutMs = 10000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

template <typename T> T await(QCoro::Task<T> task, int timeoutMs = 10000)
{
    detail::Outcome<T> outcome;
    auto runner = detail::capture(std::move(task), &outcome);
    if (!processEventsUntil([&] { return outcome.done; }, timeoutMs))
        throw AwaitTimeout();
    if (outcome.error)
        std::rethrow_exception(outcome.error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*outcome.value);
}

// The exception a task ends with, or nullptr when it returns normally.
template <typename T> std::exception_ptr awaitError(QCoro::Task<T> task, int timeoutMs = 10000)
{
    try {
        await(std::move(task), timeoutMs);
    } catch (const AwaitTimeout &) {
        throw;
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

} // namespace velmorant::test
