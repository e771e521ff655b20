/*
 * Converts every battery session record to and from JSON member by member, with one toJson and
 * fromJson pair per struct. Members held as std::optional are written as they are and read with
 * in.optional, so a missing key leaves them empty. Every other member is read with in.required.
 * Lists and the milestone set are written and read as whole containers. The keys match those
 * listed in the header's JsonFields specialisations.
 */
#include "battery/BatteryMonitorSession.h"

namespace velmorant {

void toJson(JsonWriter &out, const BatteryMonitorSample &sample)
{
    out.set(u"capturedAt", sample.capturedAt);
    out.set(u"chargePercent", sample.chargePercent);
    out.set(u"nominalCapacity", sample.nominalCapacity);
    out.set(u"isPowerConnected", sample.isPowerConnected);
    out.set(u"temperatureCelsius", sample.temperatureCelsius);
}

void fromJson(const JsonReader &in, BatteryMonitorSample &sample)
{
    // capturedAt, chargePercent and isPowerConnected are read as required; nominalCapacity and
    // temperatureCelsius may be missing.
    sample.capturedAt = in.required<Date>(u"capturedAt");
    sample.chargePercent = in.required<int>(u"chargePercent");
    sample.nominalCapacity = in.optional<int>(u"nominalCapacity");
    sample.isPowerConnected = in.required<bool>(u"isPowerConnected");
    sample.temperatureCelsius = in.optional<double>(u"temperatureCelsius");
}

void toJson(JsonWriter &out, const BatteryPowerInterruption &interruption)
{
    out.set(u"connectedAt", interruption.connectedAt);
    out.set(u"disconnectedAt", interruption.disconnectedAt);
}

void fromJson(const JsonReader &in, BatteryPowerInterruption &interruption)
{
    interruption.connectedAt = in.required<Date>(u"connectedAt");
    // A session saved during an interruption keeps disconnectedAt empty, which
    // batteryPoweredDuration counts up to completion.
    interruption.disconnectedAt = in.optional<Date>(u"disconnectedAt");
}

void toJson(JsonWriter &out, const BatteryForegroundActivity &activity)
{
    out.set(u"applicationName", activity.applicationName);
    out.set(u"sampledActiveSeconds", activity.sampledActiveSeconds);
}

void fromJson(const JsonReader &in, BatteryForegroundActivity &activity)
{
    activity.applicationName = in.required<QString>(u"applicationName");
    activity.sampledActiveSeconds = in.required<double>(u"sampledActiveSeconds");
}

void toJson(JsonWriter &out, const BatterySessionEvent &event)
{
    out.set(u"capturedAt", event.capturedAt);
    // The kind goes through its EnumTexts mapping, so it is stored as its case name.
    out.set(u"kind", event.kind);
    out.set(u"detail", event.detail);
}

void fromJson(const JsonReader &in, BatterySessionEvent &event)
{
    event.capturedAt = in.required<Date>(u"capturedAt");
    event.kind = in.required<BatterySessionEventKind>(u"kind");
    event.detail = in.required<QString>(u"detail");
}

// Writes the same twelve keys that fromJson below reads back.
void toJson(JsonWriter &out, const BatteryMonitorSession &session)
{
    out.set(u"id", session.id);
    out.set(u"createdAt", session.createdAt);
    out.set(u"startedAt", session.startedAt);
    out.set(u"completedAt", session.completedAt);
    // Stored as the phase's case name, taken from the EnumTexts specialisation in the header.
    out.set(u"phase", session.phase);
    out.set(u"initialChargePercent", session.initialChargePercent);
    out.set(u"samples", session.samples);
    out.set(u"powerInterruptions", session.powerInterruptions);
    out.set(u"foregroundActivity", session.foregroundActivity);
    out.set(u"events", session.events);
    out.set(u"deliveredMilestones", session.deliveredMilestones);
    out.set(u"failureMessage", session.failureMessage);
}

void fromJson(const JsonReader &in, BatteryMonitorSession &session)
{
    session.id = in.required<Uuid>(u"id");
    session.createdAt = in.required<Date>(u"createdAt");
    session.startedAt = in.optional<Date>(u"startedAt");
    session.completedAt = in.optional<Date>(u"completedAt");
    // The phase is required; startedAt, completedAt, initialChargePercent and failureMessage are
    // the only optional members of the session.
    session.phase = in.required<BatteryMonitorPhase>(u"phase");
    session.initialChargePercent = in.optional<int>(u"initialChargePercent");
    session.samples = in.required<std::vector<BatteryMonitorSample>>(u"samples");
    session.powerInterruptions = in.required<std::vector<BatteryPowerInterruption>>(u"powerInterruptions");
    session.foregroundActivity = in.required<std::vector<BatteryForegroundActivity>>(u"foregroundActivity");
    session.events = in.required<std::vector<BatterySessionEvent>>(u"events");
    // Read into a std::set, so duplicate names collapse and iteration runs in sorted order.
    session.deliveredMilestones = in.required<std::set<QString>>(u"deliveredMilestones");
    // When this is empty for an incomplete session, the report shows its generic reason instead.
    session.failureMessage = in.optional<QString>(u"failureMessage");
}

} // namespace velmorant
