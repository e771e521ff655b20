#pragma once

#include "battery/BatteryPowerReading.h"

namespace velmorant::test {

// Returns the snapshot the test put there.
class FakeBatteryPowerReader : public BatteryPowerReading
{
public:
    std::optional<BatterySnapshot> currentSnapshot() override
    {
        ++reads;
        return snapshot;
    }

    std::optional<BatterySnapshot> snapshot;
    int reads = 0;
};

} // namespace velmorant::test
