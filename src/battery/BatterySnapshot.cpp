/*
 * Converts a BatterySnapshot to and from keyed JSON through JsonWriter and JsonReader, one key per
 * member under that member's own name. fromJson reads the capture time, the charge percent and the
 * three power flags with required and the remaining readings with optional, so a document can
 * leave out readings that a platform does not report.
 */
#include "battery/BatterySnapshot.h"

namespace velmorant {

// Sets the keys in member declaration order, and hands each optional member to the writer whether
// or not it is set.
void toJson(JsonWriter &out, const BatterySnapshot &snapshot)
{
    out.set(u"capturedAt", snapshot.capturedAt);
    out.set(u"chargePercent", snapshot.chargePercent);
    out.set(u"nominalCapacity", snapshot.nominalCapacity);
    out.set(u"designCapacity", snapshot.designCapacity);
    out.set(u"healthPercent", snapshot.healthPercent);
    out.set(u"healthCondition", snapshot.healthCondition);
    out.set(u"cycleCount", snapshot.cycleCount);
    out.set(u"temperatureCelsius", snapshot.temperatureCelsius);
    out.set(u"isPowerConnected", snapshot.isPowerConnected);
    out.set(u"isCharging", snapshot.isCharging);
    out.set(u"isFullyCharged", snapshot.isFullyCharged);
    out.set(u"timeToEmptyMinutes", snapshot.timeToEmptyMinutes);
    out.set(u"timeToFullMinutes", snapshot.timeToFullMinutes);
}

void fromJson(const JsonReader &in, BatterySnapshot &snapshot)
{
    // The members are assigned one at a time, so if a read throws part way, the members before it
    // already hold their new values.
    snapshot.capturedAt = in.required<Date>(u"capturedAt");
    snapshot.chargePercent = in.required<int>(u"chargePercent");
    snapshot.nominalCapacity = in.optional<int>(u"nominalCapacity");
    snapshot.designCapacity = in.optional<int>(u"designCapacity");
    snapshot.healthPercent = in.optional<int>(u"healthPercent");
    snapshot.healthCondition = in.optional<QString>(u"healthCondition");
    snapshot.cycleCount = in.optional<int>(u"cycleCount");
    snapshot.temperatureCelsius = in.optional<double>(u"temperatureCelsius");
    snapshot.isPowerConnected = in.required<bool>(u"isPowerConnected");
    snapshot.isCharging = in.required<bool>(u"isCharging");
    snapshot.isFullyCharged = in.required<bool>(u"isFullyCharged");
    snapshot.timeToEmptyMinutes = in.optional<int>(u"timeToEmptyMinutes");
    snapshot.timeToFullMinutes = in.optional<int>(u"timeToFullMinutes");
}

} // namespace velmorant
