#pragma once

#include "core/Clock.h"
#include "core/DeviceLockChecking.h"
#include "support/Gate.h"

#include <memory>

namespace velmorant::test {

// Answers each check with the statuses set, stamped by the clock, once its gate opens.
class HeldDeviceLockCheckService : public DeviceLockChecking
{
public:
    explicit HeldDeviceLockCheckService(std::shared_ptr<Clock> clock)
        : m_clock(std::move(clock))
    {
    }

    QCoro::Task<DeviceLockCheckResult> check() override
    {
        ++checks;
        auto passing = gate.pass();
        co_await std::move(passing);
        co_return DeviceLockCheckResult { iCloud, deviceManagement, m_clock->now() };
    }

    Gate gate;
    DeviceLockStatus iCloud = DeviceLockStatus::locked;
    DeviceLockStatus deviceManagement = DeviceLockStatus::unlocked;
    int checks = 0;

private:
    std::shared_ptr<Clock> m_clock;
};

} // namespace velmorant::test
