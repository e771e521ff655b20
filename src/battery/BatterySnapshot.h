#pragma once

#include "core/Date.h"
#include "core/JsonCoding.h"

#include <QString>

#include <optional>

namespace velmorant {

// One reading of the internal battery. Capacities in mAh, temperature in °C, times in minutes.
struct BatterySnapshot
{
    Date capturedAt;
    int chargePercent = 0;
    std::optional<int> nominalCapacity;
    std::optional<int> designCapacity;
    std::optional<int> healthPercent;
    std::optional<QString> healthCondition;
    std::optional<int> cycleCount;
    std::optional<double> temperatureCelsius;
    bool isPowerConnected = false;
    bool isCharging = false;
    bool isFullyCharged = false;
    std::optional<int> timeToEmptyMinutes;
    std::optional<int> timeToFullMinutes;

    bool operator==(const BatterySnapshot &) const = default;
};

void toJson(JsonWriter &out, const BatterySnapshot &snapshot);
void fromJson(const JsonReader &in, BatterySnapshot &snapshot);

} // namespace velmorant
