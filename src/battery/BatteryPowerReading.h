#pragma once

#include "battery/BatterySnapshot.h"

#include <optional>

namespace velmorant {

// Takes one reading of the internal battery; nothing when there is none.
class BatteryPowerReading
{
public:
    virtual ~BatteryPowerReading() = default;
    virtual std::optional<BatterySnapshot> currentSnapshot() = 0;
};

} // namespace velmorant
