/*
 * Writes and reads a battery health reading as JSON, one key per member under the member's own
 * name.
 */
#include "battery/NativeBatteryHealthReading.h"

namespace velmorant {

void toJson(JsonWriter &out, const NativeBatteryHealthReading &reading)
{
    out.set(u"capturedAt", reading.capturedAt);
    out.set(u"rawCondition", reading.rawCondition);
    out.set(u"condition", reading.condition);
    out.set(u"maximumCapacityPercent", reading.maximumCapacityPercent);
    out.set(u"cycleCount", reading.cycleCount);
}

void fromJson(const JsonReader &in, NativeBatteryHealthReading &reading)
{
    // capturedAt and condition are read as required; rawCondition, maximumCapacityPercent and
    // cycleCount are read as optional, matching their optional members.
    reading.capturedAt = in.required<Date>(u"capturedAt");
    reading.rawCondition = in.optional<QString>(u"rawCondition");
    reading.condition = in.required<NativeBatteryCondition>(u"condition");
    reading.maximumCapacityPercent = in.optional<int>(u"maximumCapacityPercent");
    reading.cycleCount = in.optional<int>(u"cycleCount");
}

} // namespace velmorant
