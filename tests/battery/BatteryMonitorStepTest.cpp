// The battery monitor's rules on the step alone: no store, no event loop.
#include "battery/BatteryMonitor.h"

#include <gtest/gtest.h>

namespace battery_monitor_step_test {

using namespace velmorant;

namespace {

using Phase = BatteryMonitorPhase;
using Ending = BatteryMonitor::Ending;

// One fixed time serves as both the snapshot time and the step time, so each record's age comes
// only from the age given to monitor().
const Date now { 700000000 };
const QString limitMessage = "The monitor exceeded 72 hours";
const QString unsavedMessage = "The report could not be saved.";
const QString reconnected = "Power was reconnected. Unplug to continue; the report will note the interruption.";
// These texts are compared exactly, including the typographic apostrophe.
const QString incompleteFailure
    = "Couldn\u2019t save the incomplete report. Check that your Mac has free storage, then try again.";

// The snapshot is taken at now. It counts as fully charged only when it is on power at 100%.
BatterySnapshot reading(int charge, bool onPower)
{
    BatterySnapshot snapshot;
    snapshot.capturedAt = now;
    snapshot.chargePercent = charge;
    snapshot.nominalCapacity = 4100;
    snapshot.isPowerConnected = onPower;
    snapshot.isFullyCharged = onPower && charge == 100;
    return snapshot;
}

// createdAt is now minus age, so the default record is one hour old. Only a recording record gets
// a start time, and it equals the creation time.
BatteryMonitorSession monitor(Phase phase, double age = 3600, std::optional<QString> failure = {})
{
    BatteryMonitorSession session;
    session.id = Uuid::random();
    session.createdAt = now.addingSeconds(-age);
    session.phase = phase;
    session.initialChargePercent = 100;
    session.failureMessage = failure;
    if (phase == Phase::recording)
        session.startedAt = session.createdAt;
    return session;
}

// This is the foreground-application provider passed to each step; it always names Editor.
std::optional<QString> editor()
{
    return QString("Editor");
}

TEST(MonitorStep, PhaseTable)
{
    // expectedReport is the ending a step asks to have written, and is empty when no report is
    // due. expectedMilestones lists the notice suffixes without their monitor.<id>. prefix, and
    // expectedSamples is the sample count after the step.
    struct Row
    {
        const char *name;
        BatteryMonitorSession before;
        BatterySnapshot snapshot;
        Phase expectedPhase;
        std::optional<Ending> expectedReport;
        QStringList expectedMilestones;
        size_t expectedSamples;
    };
    // Worked numbers: a charge of 20% fires twenty but 21% does not. A charge of 10% completes
    // only when off power. Power coming back gives power-1 and keeps recording. The limit is
    // strictly more than 259200 s: 259201 s fails a record in any phase, including complete,
    // cancelled and failed with another message. A record already carrying limitMessage is not
    // reported again.
    const Row rows[] = {
        { "waiting on power", monitor(Phase::waitingForUnplug), reading(100, true), Phase::waitingForUnplug, {}, {},
            0 },
        { "waiting, unplugged", monitor(Phase::waitingForUnplug), reading(99, false), Phase::recording, {}, {}, 1 },
        { "recording at 21%", monitor(Phase::recording), reading(21, false), Phase::recording, {}, {}, 1 },
        { "recording at 20%", monitor(Phase::recording), reading(20, false), Phase::recording, {}, { "twenty" }, 1 },
        { "recording, power back", monitor(Phase::recording), reading(50, true), Phase::recording, {}, { "power-1" },
            1 },
        { "recording at 10% on power", monitor(Phase::recording), reading(10, true), Phase::recording, {},
            { "power-1" }, 1 },
        { "recording at 10%", monitor(Phase::recording), reading(10, false), Phase::complete, Ending::completed, {},
            1 },
        { "cancelled is left alone", monitor(Phase::cancelled), reading(10, false), Phase::cancelled, {}, {}, 0 },
        { "failed is left alone", monitor(Phase::failed, 3600, unsavedMessage), reading(10, false), Phase::failed, {},
            {}, 0 },
        // The limit: more than 72 hours in any phase, but once only.
        { "waiting at 72 hours", monitor(Phase::waitingForUnplug, 72 * 3600), reading(100, true),
            Phase::waitingForUnplug, {}, {}, 0 },
        { "waiting past 72 hours", monitor(Phase::waitingForUnplug, 72 * 3600 + 1), reading(100, true), Phase::failed,
            Ending::limitReached, {}, 0 },
        { "recording past 72 hours", monitor(Phase::recording, 72 * 3600 + 1), reading(50, false), Phase::failed,
            Ending::limitReached, {}, 0 },
        { "complete past 72 hours", monitor(Phase::complete, 72 * 3600 + 1), reading(50, false), Phase::failed,
            Ending::limitReached, {}, 0 },
        { "cancelled past 72 hours", monitor(Phase::cancelled, 72 * 3600 + 1), reading(50, false), Phase::failed,
            Ending::limitReached, {}, 0 },
        { "unsaved report past 72 hours", monitor(Phase::failed, 72 * 3600 + 1, unsavedMessage), reading(50, false),
            Phase::failed, Ending::limitReached, {}, 0 },
        { "already ended by the limit", monitor(Phase::failed, 80 * 3600, limitMessage), reading(50, false),
            Phase::failed, {}, {}, 0 },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // advanced takes the record, a snapshot, the current time and the provider, and returns a
        // step value without touching any store.
        const auto step = BatteryMonitor::advanced(row.before, row.snapshot, now, editor);
        // Every row expects a record back, so dereferencing step.active below is guarded by this
        // assertion.
        ASSERT_TRUE(step.active);
        EXPECT_EQ(step.active->phase, row.expectedPhase);
        EXPECT_EQ(step.report, row.expectedReport);
        QStringList milestones;
        for (const BatteryNotice &notice : step.notices)
            milestones << notice.suffix.section('.', 2);
        EXPECT_EQ(milestones, row.expectedMilestones);
        EXPECT_EQ(step.active->samples.size(), row.expectedSamples);
        // The reconnection alert is set in exactly those rows whose first milestone starts with
        // power-, and in no other row.
        EXPECT_EQ(step.alertMessage == reconnected, row.expectedMilestones.value(0).startsWith("power-"));
        // An ending at the limit stamps the limit message and sets completedAt to the step time.
        if (row.expectedReport == Ending::limitReached) {
            EXPECT_EQ(step.active->failureMessage, limitMessage);
            EXPECT_EQ(step.active->completedAt, now);
        }
        if (row.expectedReport == Ending::completed) {
            EXPECT_EQ(step.active->completedAt, now);
        }
        // When a row asks for no report, no phase change and no sample, the record must come back
        // equal to the input.
        if (!row.expectedReport && row.expectedPhase == row.before.phase && row.expectedSamples == 0) {
            EXPECT_EQ(step.active, row.before) << "published unchanged";
        }
    }
}

// Even at 80 h, a cancelled record is not handed on for a limit report while another report is
// still being written, and its phase stays cancelled.
TEST(MonitorStep, TheLimitWaitsForAReportBeingWritten)
{
    const auto step = BatteryMonitor::advanced(monitor(Phase::cancelled, 80 * 3600), reading(50, false), now, editor,
        /*reportBeingWritten*/ true);
    EXPECT_FALSE(step.report);
    EXPECT_EQ(step.active->phase, Phase::cancelled);
}

TEST(MonitorStep, ForegroundTallyOnlyOnBattery)
{
    // Counts calls so the test can show the provider is skipped while on power.
    int asked = 0;
    const auto counting = [&]() -> std::optional<QString> {
        ++asked;
        return QString("Editor");
    };
    // A recording record that sees power opens an interruption at this step's time and tallies
    // nothing.
    auto step = BatteryMonitor::advanced(monitor(Phase::recording), reading(50, true), now, counting);
    EXPECT_EQ(asked, 0) << "not asked while on power";
    EXPECT_TRUE(step.active->foregroundActivity.empty());
    // Unplugging 30 s later closes that interruption at the unplug time, as checked below.
    step = BatteryMonitor::advanced(*step.active, reading(50, false), now.addingSeconds(30), counting);
    step = BatteryMonitor::advanced(*step.active, reading(49, false), now.addingSeconds(60), counting);
    // The two battery-powered steps together tally 60 s for Editor.
    EXPECT_EQ(step.active->foregroundActivity, (std::vector<BatteryForegroundActivity> { { "Editor", 60 } }));
    EXPECT_EQ(step.active->powerInterruptions.size(), 1u);
    EXPECT_EQ(step.active->powerInterruptions[0].disconnectedAt, now.addingSeconds(30));
}

TEST(MonitorStep, WhatFollowsTheReport)
{
    struct Row
    {
        Ending ending;
        bool written;
        // When expectedActive is present, it gives the phase the record is kept in because its
        // report was not written.
        std::optional<Phase> expectedActive; // absent: the monitor leaves
        QStringList expectedNotices;
        std::optional<QString> expectedMessage;
    };
    // A written report removes the record. Only a completion adds a notice and the success
    // message; a stop or a relaunch that is written shows no alert. An unwritten completion
    // becomes failed with the unsaved message. An unwritten stop stays cancelled, and the other
    // unwritten endings become failed; these three show the incomplete-report failure.
    const Row rows[] = {
        { Ending::completed, true, {}, { "complete" }, "Battery Monitor is complete. Your local report is ready." },
        { Ending::completed, false, Phase::failed, {},
            "Couldn\u2019t save the Battery Monitor report. Check that your Mac has free storage, then try again." },
        { Ending::limitReached, true, {}, {},
            "Battery Monitor stopped after 72 hours. The available results were saved in an incomplete report." },
        { Ending::limitReached, false, Phase::failed, {}, incompleteFailure },
        { Ending::stopped, true, {}, {}, {} },
        { Ending::stopped, false, Phase::cancelled, {}, incompleteFailure },
        { Ending::relaunched, true, {}, {}, {} },
        { Ending::relaunched, false, Phase::failed, {}, incompleteFailure },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(testing::Message() << int(row.ending) << (row.written ? " written" : " not written"));
        // Each ending is paired with the phase a record has when its report is due: completed goes
        // with complete, stopped with cancelled, and the rest with failed.
        const Phase reportedPhase = row.ending == Ending::completed ? Phase::complete
            : row.ending == Ending::stopped                         ? Phase::cancelled
                                                                    : Phase::failed;
        const BatteryMonitorSession reported = monitor(reportedPhase);
        // The third argument says whether the report write succeeded.
        const auto step = BatteryMonitor::afterReport(reported, row.ending, row.written);
        EXPECT_EQ(step.active.has_value(), row.expectedActive.has_value());
        if (step.active && row.expectedActive) {
            EXPECT_EQ(step.active->phase, *row.expectedActive);
            // A kept record keeps its id, so a later retry or stop acts on the same record.
            EXPECT_EQ(step.active->id, reported.id);
        }
        if (row.ending == Ending::completed && !row.written) {
            EXPECT_EQ(step.active->failureMessage, unsavedMessage);
        }
        QStringList notices;
        for (const BatteryNotice &notice : step.notices)
            notices << notice.suffix.section('.', 2);
        EXPECT_EQ(notices, row.expectedNotices);
        EXPECT_EQ(step.alertMessage, row.expectedMessage);
        // afterReport never asks for another report, so a failed write is not retried within the
        // same step.
        EXPECT_FALSE(step.report);
    }
}

TEST(MonitorStep, EventsOnlyWhileRecording)
{
    // An empty result means the event was not recorded; events are refused outside recording.
    EXPECT_FALSE(BatteryMonitor::withEvent(monitor(Phase::waitingForUnplug), BatterySessionEventKind::sleep, "s", now));
    const auto slept = BatteryMonitor::withEvent(monitor(Phase::recording), BatterySessionEventKind::sleep, "s", now);
    ASSERT_TRUE(slept);
    EXPECT_EQ(slept->events.back().capturedAt, now);

    // The arguments are the previous state, the new detail and the time. An unchanged state, or
    // any phase other than recording, gives no event.
    EXPECT_FALSE(BatteryMonitor::withThermalState(monitor(Phase::recording), QString("fair"), "fair", now));
    EXPECT_FALSE(BatteryMonitor::withThermalState(monitor(Phase::complete), QString("fair"), "serious", now));
    // An unknown previous state counts as a change, so the first reading while recording is
    // recorded.
    const auto hotter = BatteryMonitor::withThermalState(monitor(Phase::recording), std::nullopt, "serious", now);
    ASSERT_TRUE(hotter);
    EXPECT_EQ(hotter->events.back().kind, BatterySessionEventKind::thermalState);
    EXPECT_EQ(hotter->events.back().detail, "serious");

    // An unfinished record becomes failed and gets the relaunch message.
    const auto relaunched = BatteryMonitor::relaunched(monitor(Phase::recording), now);
    EXPECT_EQ(relaunched.phase, Phase::failed);
    EXPECT_EQ(relaunched.failureMessage, "Velmorant stopped running before the monitor reached 10%");
    // The comparison below covers the whole record, so its phase, message and data must all come
    // back unchanged.
    const auto stoppedEarlier = monitor(Phase::cancelled, 3600, QString("Stopped by the user"));
    EXPECT_EQ(BatteryMonitor::relaunched(stoppedEarlier, now), stoppedEarlier) << "its own account is kept";
}

} // namespace

} // namespace battery_monitor_step_test
