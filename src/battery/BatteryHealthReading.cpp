#include "battery/BatteryHealthReading.h"

namespace velmorant {

static std::optional<QString> conditionText(NativeBatteryCondition condition)
{
    switch (condition) {
    case NativeBatteryCondition::normal:
        return QStringLiteral("Normal");
    case NativeBatteryCondition::serviceRecommended:
        return QStringLiteral("Service Recommended");
    case NativeBatteryCondition::serviceRequired:
        return QStringLiteral("Service Required");
    case NativeBatteryCondition::notAvailable:
        break;
    }
    return std::nullopt;
}

BatteryHealthReading BatteryHealthReading::fromSnapshot(
    const BatterySnapshot &snapshot, const std::optional<NativeBatteryHealthReading> &native)
{
    BatteryHealthReading reading;
    reading.capturedAt = snapshot.capturedAt;
    reading.healthPercent
        = native && native->maximumCapacityPercent ? native->maximumCapacityPercent : snapshot.healthPercent;
    reading.nominalCapacity = snapshot.nominalCapacity;
    reading.designCapacity = snapshot.designCapacity;
    const auto nativeText = native ? conditionText(native->condition) : std::nullopt;
    reading.healthCondition = nativeText ? nativeText : snapshot.healthCondition;
    return reading;
}

} // namespace velmorant
