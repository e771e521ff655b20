/*
 * Each call to isAdminPanelAllowed appends a shared Check to checks, so a test finds a check by
 * its call order. While holding, the coroutine suspends on Awaiter until answer stores a value and
 * resumes the saved handle. An answer given before the coroutine awaits is seen by await_ready,
 * and no suspension happens then.
 */
#pragma once

#include "service/AdminPanelAccessChecking.h"

#include <coroutine>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace velmorant::test {

// Answers `allowed` at once, or, while `holding`, keeps each check waiting until the test
// answers it by its number (0 first), in any order.
class ScriptedAdminPanelAccessChecker : public AdminPanelAccessChecking
{
public:
    struct Check
    {
        std::optional<bool> answer;
        std::coroutine_handle<> waiter;
    };

    QCoro::Task<bool> isAdminPanelAllowed() override
    {
        // Shared so the check outlives this frame in checks and can still be answered.
        auto check = std::make_shared<Check>();
        checks.push_back(check);
        if (!holding)
            co_return allowed;
        Awaiter awaiter { check };
        co_await awaiter;
        // answer stores the value before resuming, so the optional holds a value here.
        co_return *check->answer;
    }

    void answer(size_t index, bool value)
    {
        // at() throws std::out_of_range for an index no call has made yet.
        const std::shared_ptr<Check> check = checks.at(index);
        check->answer = value;
        // exchange clears the handle, so a second answer to the same check only replaces the value
        // and resumes nothing.
        if (std::coroutine_handle<> waiter = std::exchange(check->waiter, {}))
            waiter.resume();
    }

    bool allowed = false;
    bool holding = false;
    std::vector<std::shared_ptr<Check>> checks;

private:
    struct Awaiter
    {
        std::shared_ptr<Check> check;
        bool await_ready() const noexcept { return check->answer.has_value(); }
        void await_suspend(std::coroutine_handle<> waiter) { check->waiter = waiter; }
        void await_resume() const noexcept { }
    };
};

} // namespace velmorant::test
