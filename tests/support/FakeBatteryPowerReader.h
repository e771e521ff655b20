#pragma once

#include "battery/BatteryPowerReading.h"
#include "support/Gate.h"

namespace velmorant::test {

// Returns the snapshot the test put there; a reading waits on `gate` when the test closes it.
class FakeBatteryPowerReader : public BatteryPowerReading
{
public:
    QCoro::Task<std::optional<BatterySnapshot>> currentSnapshot() override
    {
        ++reads;
        co_await gate.pass();
        co_return snapshot;
    }

    std::optional<BatterySnapshot> snapshot;
    int reads = 0;
    Gate gate;
};

} // namespace velmorant::test
