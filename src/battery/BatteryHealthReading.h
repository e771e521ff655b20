#pragma once

#include "battery/BatterySnapshot.h"
#include "battery/NativeBatteryHealthReading.h"

namespace velmorant {

// The health figures recorded when a guided check begins and ends.
struct BatteryHealthReading
{
    Date capturedAt;
    std::optional<int> healthPercent;
    std::optional<int> nominalCapacity;
    std::optional<int> designCapacity;
    std::optional<QString> healthCondition;

    // The system's own figures win where it has them; the snapshot fills the rest.
    static BatteryHealthReading fromSnapshot(
        const BatterySnapshot &snapshot, const std::optional<NativeBatteryHealthReading> &native);

    bool operator==(const BatteryHealthReading &) const = default;
};

void toJson(JsonWriter &out, const BatteryHealthReading &reading);
void fromJson(const JsonReader &in, BatteryHealthReading &reading);

} // namespace velmorant
