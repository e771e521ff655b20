// The guided health check's rules on the step alone: no store, no event loop.
#include "battery/BatteryHealthCheck.h"

#include <gtest/gtest.h>

namespace battery_health_check_step_test {

using namespace velmorant;

namespace {

using Phase = BatteryCheckPhase;

// Every reading and record dates from this one moment, so phase starts can be compared exactly
// with now.
const Date now { 700000000 };
// Notes compared word for word with what the step writes.
const QString earlyPower = "Power was connected before the battery reached 10%.";
const QString holdRestarted = "The continuous one-hour hold restarted because full charge or external power was lost.";

// Only charge, power and full vary; the capacity and health figures stay fixed.
BatterySnapshot reading(int charge, bool onPower, bool full = false)
{
    BatterySnapshot snapshot;
    snapshot.capturedAt = now;
    snapshot.chargePercent = charge;
    snapshot.nominalCapacity = 4100;
    snapshot.designCapacity = 4563;
    snapshot.healthPercent = 89;
    snapshot.isPowerConnected = onPower;
    snapshot.isFullyCharged = full;
    return snapshot;
}

// The one reading the table treats as full: 100%, on power and reported full.
const BatterySnapshot atFull = reading(100, true, true);

// A record whose phase began secondsInPhase before now, created a day earlier, otherwise default.
BatteryCheckRecord record(Phase phase, double secondsInPhase = 0)
{
    BatteryCheckRecord check;
    check.id = Uuid::random();
    check.createdAt = now.addingSeconds(-86400);
    check.phase = phase;
    check.phaseStartedAt = now.addingSeconds(-secondsInPhase);
    return check;
}

TEST(HealthCheckStep, PhaseTable)
{
    struct Row
    {
        const char *name;
        Phase phase;
        double secondsInPhase;
        BatterySnapshot snapshot;
        Phase expectedPhase;
        const char *expectedMilestone; // nullptr: none
        std::optional<QString> expectedNote;
        bool phaseRestarts;
    };
    // Notable rows: 100% on power but not reported full keeps charging; 20% sends a milestone
    // without restarting the phase; 3599 seconds is one short of the hour; full but unplugged
    // while holding falls back to recharging with a note.
    const Row rows[] = {
        { "charging, not yet full", Phase::chargingToFull, 60, reading(100, true, false), Phase::chargingToFull,
            nullptr, {}, false },
        { "charging, full", Phase::chargingToFull, 60, atFull, Phase::readyAtFull, "ready", {}, true },
        { "ready waits for the owner", Phase::readyAtFull, 60, reading(50, false), Phase::readyAtFull, nullptr, {},
            false },
        { "waiting, on power", Phase::waitingForUnplug, 60, atFull, Phase::waitingForUnplug, nullptr, {}, false },
        { "waiting, unplugged", Phase::waitingForUnplug, 60, reading(99, false), Phase::dischargingToTen, nullptr, {},
            true },
        { "discharging at 21%", Phase::dischargingToTen, 60, reading(21, false), Phase::dischargingToTen, nullptr, {},
            false },
        { "discharging at 20%", Phase::dischargingToTen, 60, reading(20, false), Phase::dischargingToTen, "twenty", {},
            false },
        { "discharging, power above 10%", Phase::dischargingToTen, 60, reading(50, true), Phase::dischargingToTen,
            "early-power", earlyPower, false },
        { "discharging to 10%", Phase::dischargingToTen, 60, reading(10, false), Phase::rechargingToFull, "ten", {},
            true },
        { "10% on power", Phase::dischargingToTen, 60, reading(10, true), Phase::rechargingToFull, "ten", {}, true },
        { "recharging, full", Phase::rechargingToFull, 60, atFull, Phase::holdingAtFull, "hold", {}, true },
        { "recharging, not full", Phase::rechargingToFull, 60, reading(90, true), Phase::rechargingToFull, nullptr, {},
            false },
        { "holding under an hour", Phase::holdingAtFull, 3599, atFull, Phase::holdingAtFull, nullptr, {}, false },
        { "holding, full charge lost", Phase::holdingAtFull, 3599, reading(100, false, true), Phase::rechargingToFull,
            nullptr, holdRestarted, true },
        { "cancelled is left alone", Phase::cancelled, 60, atFull, Phase::cancelled, nullptr, {}, false },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const BatteryCheckRecord before = record(row.phase, row.secondsInPhase);
        // No native health reading is passed in.
        const auto step = BatteryHealthCheck::advanced(before, row.snapshot, std::nullopt, now);
        ASSERT_TRUE(step);
        // Every row keeps the check running: none finishes it or raises an alert.
        ASSERT_TRUE(step->active);
        EXPECT_FALSE(step->finished);
        EXPECT_FALSE(step->alertMessage);
        const BatteryCheckRecord &after = *step->active;
        EXPECT_EQ(after.phase, row.expectedPhase);
        // The phase start moves to now only on rows marked to restart. The 20% row keeps the old
        // start even though it sends a milestone.
        EXPECT_EQ(after.phaseStartedAt, row.phaseRestarts ? now : before.phaseStartedAt);
        if (row.expectedMilestone) {
            // A milestone shows up once, as a notice keyed by check id and milestone name, and is
            // recorded as delivered.
            ASSERT_EQ(step->notices.size(), 1u);
            EXPECT_EQ(step->notices[0], BatteryHealthCheck::notice(before.id, row.expectedMilestone));
            EXPECT_TRUE(after.deliveredMilestones.contains(row.expectedMilestone));
        } else {
            EXPECT_TRUE(step->notices.empty());
        }
        EXPECT_EQ(after.interruptionNotes,
            row.expectedNote ? std::vector<QString> { *row.expectedNote } : std::vector<QString> {});

        // The same step again announces nothing new.
        if (row.expectedMilestone && after.phase == before.phase) {
            const auto again = BatteryHealthCheck::advanced(after, row.snapshot, std::nullopt, now);
            EXPECT_TRUE(again->notices.empty());
            EXPECT_EQ(again->active->interruptionNotes.size(), after.interruptionNotes.size());
        }
    }
}

TEST(HealthCheckStep, AnHourAtFullCompletesIntoTheHistory)
{
    // Exactly 3600 seconds in the hold finishes the check; the native reading's 88 becomes the
    // ending health.
    const BatteryCheckRecord holding = record(Phase::holdingAtFull, 3600);
    const NativeBatteryHealthReading native { now, "Normal", NativeBatteryCondition::normal, 88, 312 };
    const auto step = BatteryHealthCheck::advanced(holding, atFull, native, now);
    ASSERT_TRUE(step);
    EXPECT_FALSE(step->active);
    ASSERT_TRUE(step->finished);
    EXPECT_EQ(step->finished->phase, Phase::complete);
    EXPECT_EQ(step->finished->completedAt, now);
    EXPECT_TRUE(step->finished->hasCompletedResult());
    EXPECT_EQ(step->finished->endingHealth->healthPercent, 88);
    EXPECT_FALSE(step->finished->deliveredMilestones.contains("complete")) << "sent every time, never recorded";
    // The complete notice is still sent once, together with an alert.
    EXPECT_EQ(step->notices, std::vector { BatteryHealthCheck::notice(holding.id, "complete") });
    EXPECT_EQ(step->notices[0].title, "Battery health check complete");
    EXPECT_EQ(step->alertMessage,
        "Battery Health Check is complete. Restore your preferred Charge Limit in Battery settings.");
}

TEST(HealthCheckStep, PausedDoesNothingAndRelaunchPausesOnlyUnfinishedChecks)
{
    // A paused check yields no step at all.
    EXPECT_FALSE(BatteryHealthCheck::advanced(record(Phase::paused), atFull, std::nullopt, now));

    // recovered pauses an unfinished check and keeps its phase in pausedFromPhase; it returns
    // nothing for complete or cancelled ones.
    const auto paused = BatteryHealthCheck::recovered(record(Phase::holdingAtFull, 60));
    ASSERT_TRUE(paused);
    EXPECT_EQ(paused->phase, Phase::paused);
    EXPECT_EQ(paused->pausedFromPhase, Phase::holdingAtFull);
    EXPECT_EQ(BatteryHealthCheck::recovered(*paused), paused) << "paused again: unchanged";
    EXPECT_FALSE(BatteryHealthCheck::recovered(record(Phase::complete)));
    EXPECT_FALSE(BatteryHealthCheck::recovered(record(Phase::cancelled)));

    // Resuming from a hold goes back one phase to recharging, clears pausedFromPhase and starts
    // that phase at now.
    const BatteryCheckRecord resumed = BatteryHealthCheck::resumed(*paused, now);
    EXPECT_EQ(resumed.phase, Phase::rechargingToFull) << "the hour at full starts again";
    EXPECT_FALSE(resumed.pausedFromPhase);
    EXPECT_EQ(resumed.phaseStartedAt, now);
}

TEST(HealthCheckStep, StartBeginAndStop)
{
    // Starting at full skips straight to ready; otherwise the check waits in chargingToFull.
    EXPECT_EQ(BatteryHealthCheck::started(Uuid::random(), now, true).phase, Phase::readyAtFull);
    const BatteryCheckRecord created = BatteryHealthCheck::started(Uuid::random(), now, false);
    EXPECT_EQ(created.phase, Phase::chargingToFull);
    EXPECT_EQ(created.createdAt, now);

    BatteryCheckRecord ready = record(Phase::readyAtFull);
    // Set only to show that beginning clears it.
    ready.quotaConsumedAt = now;
    // With no native reading, the starting health comes from the snapshot, hence the nominal 4100
    // set by reading().
    const BatteryCheckRecord begun = BatteryHealthCheck::begun(ready, atFull, std::nullopt, now);
    EXPECT_EQ(begun.phase, Phase::waitingForUnplug);
    EXPECT_EQ(begun.startedAt, now);
    EXPECT_FALSE(begun.quotaConsumedAt);
    ASSERT_TRUE(begun.startingHealth);
    EXPECT_EQ(begun.startingHealth->nominalCapacity, 4100);

    // Stopping cancels the check, stamps completedAt and appends the user's note as the last one.
    const BatteryCheckRecord stopped = BatteryHealthCheck::stopped(begun, now);
    EXPECT_EQ(stopped.phase, Phase::cancelled);
    EXPECT_EQ(stopped.completedAt, now);
    EXPECT_EQ(stopped.interruptionNotes.back(), "Stopped by the user.");
}

} // namespace

} // namespace battery_health_check_step_test
