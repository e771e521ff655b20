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

void toJson(JsonWriter &out, const BatteryHealthReading &reading)
{
    out.set(u"capturedAt", reading.capturedAt);
    out.set(u"healthPercent", reading.healthPercent);
    out.set(u"nominalCapacity", reading.nominalCapacity);
    out.set(u"designCapacity", reading.designCapacity);
    out.set(u"healthCondition", reading.healthCondition);
}

void fromJson(const JsonReader &in, BatteryHealthReading &reading)
{
    reading.capturedAt = in.required<Date>(u"capturedAt");
    reading.healthPercent = in.optional<int>(u"healthPercent");
    reading.nominalCapacity = in.optional<int>(u"nominalCapacity");
    reading.designCapacity = in.optional<int>(u"designCapacity");
    reading.healthCondition = in.optional<QString>(u"healthCondition");
}

} // namespace velmorant
