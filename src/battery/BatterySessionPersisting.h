#pragma once

#include "battery/BatteryStoredState.h"
#include "core/DeviceProfile.h"

#include <QCoroTask>
#include <QUrl>

namespace velmorant {

// Where the battery store keeps its history and writes monitor reports.
class BatterySessionPersisting
{
public:
    virtual ~BatterySessionPersisting() = default;

    // Never fails: the empty state when nothing usable is stored.
    virtual QCoro::Task<BatteryStoredState> load() = 0;
    // Never fails; a failure is logged and the previous file stays.
    virtual QCoro::Task<void> save(BatteryStoredState state) = 0;
    // The written report's location; throws Error when the report cannot be written.
    virtual QCoro::Task<QUrl> exportReport(BatteryMonitorSession session, DeviceProfile profile) = 0;
};

} // namespace velmorant
