#pragma once

#include "core/Clock.h"
#include "core/DeviceLockChecking.h"

#include <memory>

namespace velmorant {

// Answers every check with the same two statuses, stamped with the current time; probes nothing.
class FixedDeviceLockCheckService : public DeviceLockChecking
{
public:
    FixedDeviceLockCheckService(
        DeviceLockStatus iCloud, DeviceLockStatus deviceManagement, std::shared_ptr<Clock> clock)
        : m_iCloud(iCloud)
        , m_deviceManagement(deviceManagement)
        , m_clock(std::move(clock))
    {
    }

    QCoro::Task<DeviceLockCheckResult> check() override;

private:
    DeviceLockStatus m_iCloud;
    DeviceLockStatus m_deviceManagement;
    std::shared_ptr<Clock> m_clock;
};

} // namespace velmorant
