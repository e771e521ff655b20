/*
 * Writes a BatteryCheckRecord as JSON with one key per member, and reads it back. The key names
 * are the same as those in the JsonFields table in the header. When reading, id, createdAt, phase,
 * phaseStartedAt, interruptionNotes and deliveredMilestones are required, while the other dates,
 * the pause phase and both health readings are optional.
 */
#include "battery/BatteryCheckRecord.h"

namespace velmorant {

void toJson(JsonWriter &out, const BatteryCheckRecord &record)
{
    out.set(u"id", record.id);
    out.set(u"createdAt", record.createdAt);
    out.set(u"startedAt", record.startedAt);
    out.set(u"completedAt", record.completedAt);
    out.set(u"quotaConsumedAt", record.quotaConsumedAt);
    out.set(u"phase", record.phase);
    out.set(u"phaseStartedAt", record.phaseStartedAt);
    out.set(u"pausedFromPhase", record.pausedFromPhase);
    out.set(u"startingHealth", record.startingHealth);
    out.set(u"endingHealth", record.endingHealth);
    out.set(u"interruptionNotes", record.interruptionNotes);
    out.set(u"deliveredMilestones", record.deliveredMilestones);
}

// The keys here must match the ones toJson writes, because a key renamed on only one side stops
// stored records from reading back.
void fromJson(const JsonReader &in, BatteryCheckRecord &record)
{
    record.id = in.required<Uuid>(u"id");
    record.createdAt = in.required<Date>(u"createdAt");
    record.startedAt = in.optional<Date>(u"startedAt");
    record.completedAt = in.optional<Date>(u"completedAt");
    record.quotaConsumedAt = in.optional<Date>(u"quotaConsumedAt");
    record.phase = in.required<BatteryCheckPhase>(u"phase");
    record.phaseStartedAt = in.required<Date>(u"phaseStartedAt");
    // This is present only while a check is paused: recovered sets it when it pauses a running
    // check, and resumed clears it.
    record.pausedFromPhase = in.optional<BatteryCheckPhase>(u"pausedFromPhase");
    record.startingHealth = in.optional<BatteryHealthReading>(u"startingHealth");
    record.endingHealth = in.optional<BatteryHealthReading>(u"endingHealth");
    record.interruptionNotes = in.required<std::vector<QString>>(u"interruptionNotes");
    record.deliveredMilestones = in.required<std::set<QString>>(u"deliveredMilestones");
}

} // namespace velmorant
