#pragma once
// Implementation of SerialWorker::run (template), provided with the worker.

#include "platform/SerialWorker.h"

#include <QCoroFuture>

#include <exception>
#include <optional>

namespace velmorant {

namespace detail {

template <typename T> struct SerialJobOutcome
{
    std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> value {};
    std::exception_ptr error;
};

} // namespace detail

template <typename Job> auto SerialWorker::run(Job job) -> QCoro::Task<std::invoke_result_t<Job>>
{
    using Result = std::invoke_result_t<Job>;
    static_assert(!std::is_reference_v<Result>, "a job returns a value, not a reference");

    auto outcome = std::make_shared<detail::SerialJobOutcome<Result>>();
    // Shared so that a move-only job still fits a copyable std::function.
    auto shared = std::make_shared<Job>(std::move(job));
    // Named first: g++ 12 destroys the temporaries of a co_await on a QFuture twice.
    QFuture<void> future = submit([outcome, shared] {
        try {
            if constexpr (std::is_void_v<Result>)
                (*shared)();
            else
                outcome->value.emplace((*shared)());
        } catch (...) {
            outcome->error = std::current_exception();
        }
    });
    co_await future;
    if (outcome->error)
        std::rethrow_exception(outcome->error);
    if constexpr (!std::is_void_v<Result>)
        co_return std::move(*outcome->value);
}

} // namespace velmorant
