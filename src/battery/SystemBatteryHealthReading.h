#pragma once

#include "battery/NativeBatteryHealthReading.h"
#include "platform/CancellationToken.h"

#include <QCoroTask>

namespace velmorant {

// Battery health as the operating system states it. Never fails.
class SystemBatteryHealthReading
{
public:
    virtual ~SystemBatteryHealthReading() = default;
    virtual QCoro::Task<NativeBatteryHealthReading> reading(bool forceRefresh, CancellationToken token = {}) = 0;
};

} // namespace velmorant
