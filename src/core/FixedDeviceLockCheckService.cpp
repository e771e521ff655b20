/*
 * Answers check() with fixed statuses from a coroutine that only returns them; the time is read
 * when check() is called.
 */
#include "core/FixedDeviceLockCheckService.h"

namespace velmorant {

namespace {

QCoro::Task<DeviceLockCheckResult> answer(DeviceLockCheckResult result)
{
    co_return result;
}

} // namespace

QCoro::Task<DeviceLockCheckResult> FixedDeviceLockCheckService::check()
{
    return answer(DeviceLockCheckResult { m_iCloud, m_deviceManagement, m_clock->now() });
}

} // namespace velmorant
