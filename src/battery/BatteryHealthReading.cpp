/*
 * Builds the health reading stored when a check begins and ends. It takes the capture time and
 * capacities from the snapshot, and prefers the native reading's maximum capacity and condition
 * text where they exist.
 */
#include "battery/BatteryHealthReading.h"

namespace velmorant {

BatteryHealthReading BatteryHealthReading::fromSnapshot(
    const BatterySnapshot &snapshot, const std::optional<NativeBatteryHealthReading> &native)
{
    BatteryHealthReading reading;
    reading.capturedAt = snapshot.capturedAt;
    // When there is no native reading, or it has no maximum capacity, the snapshot's healthPercent
    // is used instead.
    reading.healthPercent
        = native && native->maximumCapacityPercent ? native->maximumCapacityPercent : snapshot.healthPercent;
    reading.nominalCapacity = snapshot.nominalCapacity;
    reading.designCapacity = snapshot.designCapacity;
    // The same rule applies to the condition: the display text of the native condition wins, and
    // the snapshot's condition fills in when that gives no text.
    const auto nativeText = native ? displayText(native->condition) : std::nullopt;
    reading.healthCondition = nativeText ? nativeText : snapshot.healthCondition;
    return reading;
}

} // namespace velmorant
