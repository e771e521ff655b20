#pragma once

#include "battery/BatterySnapshot.h"

#include <QCoroTask>

#include <optional>

namespace velmorant {

// Takes one reading of the internal battery; nothing when there is none. Never throws; never
// blocks the calling thread.
class BatteryPowerReading
{
public:
    virtual ~BatteryPowerReading() = default;
    virtual QCoro::Task<std::optional<BatterySnapshot>> currentSnapshot() = 0;
};

} // namespace velmorant
