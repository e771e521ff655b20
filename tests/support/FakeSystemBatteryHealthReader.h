#pragma once

#include "battery/SystemBatteryHealthReading.h"

#include <vector>

namespace velmorant::test {

// Answers every request with `value` and records whether it was forced.
class FakeSystemBatteryHealthReader : public SystemBatteryHealthReading
{
public:
    QCoro::Task<NativeBatteryHealthReading> reading(bool forceRefresh, CancellationToken) override
    {
        requests.push_back(forceRefresh);
        co_return value;
    }

    NativeBatteryHealthReading value { Date {}, QStringLiteral("Normal"), NativeBatteryCondition::normal, 88, 312 };
    std::vector<bool> requests;
};

} // namespace velmorant::test
