/*
 * Drives the store-owned battery monitor end to end through the fixture's fake power source,
 * clock, repository, notifications, frontmost application, thermal state and sleep/wake sources.
 * Each test launches a store, then starts or restores a monitor. It drives the monitor with
 * cycles, each of which moves the clock 30 s forward. Checks cover phase, samples, interruptions,
 * stored state, written reports, alerts and notifications. Several tests close the repository's
 * report gate to hold a report write open. They then check how a stop, a refresh, a loop cycle or
 * a wake during that write is settled.
 */
#include "support/BatteryStoreFixture.h"

#include <QCoreApplication>

#include <functional>

namespace battery_monitor_test {

using namespace velmorant;
using namespace velmorant::test;

namespace {

using Phase = BatteryMonitorPhase;

// This is the alert shown whenever a start is refused, whatever the reason.
const QString chargeHint = "Charge to 100% and wait until the system reports the battery is fully charged.";
const QString reconnected = "Power was reconnected. Unplug to continue; the report will note the interruption.";

// This fixture adds helpers for a monitor that starts at full charge and for a stored record to
// relaunch with.
class Monitor : public BatteryStoreFixture
{
protected:
    // Launches at full charge with a monitor waiting for the unplug.
    void startMonitor()
    {
        // The start is allowed only from a full reading, so the power source is set to full before
        // launching.
        power->snapshot = full();
        launch();
        await(store->startBatteryMonitor());
        ASSERT_TRUE(store->activeMonitor());
        newNotifications();
    }
    // Dereferences without checking, so it may only be called while a monitor is active.
    const BatteryMonitorSession &monitor() const { return *store->activeMonitor(); }

    // Builds a stored record with a start time and one battery sample, for the relaunch tests to
    // put into the repository.
    BatteryMonitorSession storedMonitor(Phase phase) const
    {
        BatteryMonitorSession monitor;
        monitor.id = Uuid::random();
        monitor.createdAt = at("2026-03-01T02:00:00Z");
        monitor.startedAt = at("2026-03-01T02:10:00Z");
        monitor.phase = phase;
        monitor.initialChargePercent = 100;
        monitor.samples = { { at("2026-03-01T02:10:00Z"), 99, 4100, false, std::nullopt } };
        return monitor;
    }
};

TEST_F(Monitor, StartNeedsFullChargeAndNoOtherActivity)
{
    struct Case
    {
        const char *name;
        BatterySnapshot snapshot;
        bool checkActive;
    };
    // Each case is a reason for refusal. The last case shows that even at full charge an active
    // health check blocks the start, and the alert is still the charge hint.
    const std::vector<Case> cases {
        { "at 99%", reading(99, true, true), false },
        { "not reported full", reading(100, true, false), false },
        { "a check is active", full(), true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        power->snapshot = c.snapshot;
        launch();
        if (c.checkActive)
            await(store->startHealthCheck());
        await(store->startBatteryMonitor());
        EXPECT_FALSE(store->activeMonitor());
        EXPECT_EQ(store->alertMessage(), chargeHint);
        // Dropping the store and emptying the stored state lets the next case launch fresh.
        store.reset();
        repository->stored = BatteryStoredState::empty();
    }

    // Permission is asked even though the answer will be denied; the monitor still starts.
    notifications->state = NotificationPreferenceState::notDetermined;
    notifications->stateAfterRequest = NotificationPreferenceState::denied;
    startMonitor();
    EXPECT_EQ(notifications->requests, 1) << "permission is asked when a monitor starts";
    EXPECT_EQ(monitor().phase, Phase::waitingForUnplug);
    EXPECT_EQ(monitor().createdAt, clock->now());
    EXPECT_EQ(monitor().initialChargePercent, 100);
    // A waiting monitor has no start time until the unplug.
    EXPECT_FALSE(monitor().startedAt);
    EXPECT_EQ(store->alertMessage(), "Battery Monitor is ready. Unplug your Mac and use it normally.");
    // Starting saves the new record straight away.
    EXPECT_EQ(repository->stored.activeMonitor, store->activeMonitor());
}

TEST_F(Monitor, WaitingOnPowerEndsAfterSeventyTwoHours)
{
    startMonitor();
    // Two hours on power leave the monitor waiting and take no samples.
    hold(full(), 2 * 3600);
    EXPECT_EQ(monitor().phase, Phase::waitingForUnplug);
    EXPECT_TRUE(monitor().samples.empty());

    const Date created = monitor().createdAt;
    // Setting the clock 30 s short of 72 h makes the next cycle land exactly on 72 h, as the check
    // below confirms.
    clock->setNow(created.addingSeconds(72 * 3600 - 30));
    cycle(full());
    EXPECT_EQ(clock->now().secondsSince(created), 72 * 3600);
    EXPECT_TRUE(store->activeMonitor()) << "exactly 72 hours does not end it";
    // This cycle is 30 s past 72 h, so it ends the monitor and writes an incomplete report.
    cycle(full());
    EXPECT_FALSE(store->activeMonitor());
    ASSERT_EQ(repository->reports.size(), 1u);
    const BatteryMonitorSession &ended = repository->reports[0].session;
    EXPECT_EQ(ended.phase, Phase::failed);
    EXPECT_EQ(ended.failureMessage, "The monitor exceeded 72 hours");
    EXPECT_EQ(ended.completedAt, clock->now());
    // An incomplete report is named <id>-Incomplete.txt, while a completion report is named
    // <id>.txt, as DischargeToTen shows.
    EXPECT_EQ(store->lastIncompleteMonitorReportURL(),
        QUrl::fromLocalFile("/reports/" + ended.id.toString() + "-Incomplete.txt"));
    EXPECT_FALSE(store->lastMonitorReportURL());
    EXPECT_EQ(store->alertMessage(),
        "Battery Monitor stopped after 72 hours. The available results were saved in an incomplete report.");
    EXPECT_FALSE(repository->stored.activeMonitor);
}

TEST_F(Monitor, FirstUnplugStartsRecordingInTheSameStep)
{
    startMonitor();
    frontmost->name = "Editor";
    // The 31.5 value reaches the sample's temperature field.
    cycle(reading(99, false, false, 31.5));
    EXPECT_EQ(monitor().phase, Phase::recording);
    EXPECT_EQ(monitor().startedAt, clock->now());
    ASSERT_EQ(monitor().samples.size(), 1u);
    const BatteryMonitorSample expected { clock->now(), 99, 4100, false, 31.5 };
    EXPECT_EQ(monitor().samples[0], expected);
    // The unplugging step already tallies one 30 s interval for the frontmost application.
    EXPECT_EQ(monitor().foregroundActivity, (std::vector<BatteryForegroundActivity> { { "Editor", 30 } }));
    EXPECT_EQ(repository->stored.activeMonitor, store->activeMonitor()) << "the cycle saves the step";
}

TEST_F(Monitor, SamplesAtMostOncePerMinuteForSixHours)
{
    startMonitor();
    // The first unplugged cycle starts recording and takes the first sample.
    cycle(99, false);
    const Date first = clock->now();
    cycle(99, false);
    EXPECT_EQ(monitor().samples.size(), 1u) << "30 s later: no sample";
    cycle(98, false);
    EXPECT_EQ(monitor().samples.size(), 2u) << "60 s later: a sample";

    // The spacing is measured from the last sample, to the tenth of a second.
    clock->setNow(monitor().samples.back().capturedAt.addingSeconds(59.9 - 30));
    cycle(98, false);
    EXPECT_EQ(monitor().samples.size(), 2u);
    // Here the gap is exactly 60 s, so the cycle takes a sample.
    clock->setNow(monitor().samples.back().capturedAt.addingSeconds(60 - 30));
    cycle(98, false);
    EXPECT_EQ(monitor().samples.size(), 3u);

    // A sample older than six hours goes when the next new sample is taken.
    clock->setNow(first.addingSeconds(6 * 3600 - 30));
    cycle(90, false);
    EXPECT_EQ(monitor().samples.front().capturedAt, first) << "exactly six hours old stays";
    // This lands 30 s after the last sample, so no sample is taken, and pruning waits even though
    // the first sample is now older than six hours.
    clock->setNow(first.addingSeconds(6 * 3600 + 30 - 30));
    cycle(90, false);
    EXPECT_EQ(monitor().samples.size(), 4u) << "30 s later: no new sample, nothing removed";
    EXPECT_EQ(monitor().samples.front().capturedAt, first);
    // At 60 s after the last sample a new sample is taken and the oldest is dropped, so the count
    // stays at four.
    cycle(90, false);
    EXPECT_EQ(monitor().samples.size(), 4u);
    EXPECT_GT(monitor().samples.front().capturedAt, first);
}

TEST_F(Monitor, TwoPowerReconnections)
{
    startMonitor();
    frontmost->name = "Editor";
    struct Step
    {
        int charge;
        bool onPower;
        QStringList expectedMilestones;
        size_t expectedInterruptions;
        bool expectedOpen;
        double expectedEditorSeconds;
        bool expectedMessage;
    };
    // Step 2 is at 20% but on power: it gives power-1 instead of twenty and tallies nothing. Step
    // 3 stays on power and adds no second milestone or message. Step 4 unplugs at 19%: it closes
    // the interruption, fires twenty and tallies 30 s. Step 5 reconnects, giving power-2.
    const std::vector<Step> steps {
        { 90, false, {}, 0, false, 30, false },
        { 20, true, { "power-1" }, 1, true, 30, true }, // on power: no twenty, no tally
        { 20, true, {}, 1, true, 30, false },
        { 19, false, { "twenty" }, 1, false, 60, false },
        { 18, true, { "power-2" }, 2, true, 60, true },
        { 17, false, {}, 2, false, 90, false },
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        // The alert is cleared before each step so the check below sees only what that step set.
        store->setAlertMessage(std::nullopt);
        cycle(steps[i].charge, steps[i].onPower);
        EXPECT_EQ(newMilestones(), steps[i].expectedMilestones);
        EXPECT_EQ(monitor().powerInterruptions.size(), steps[i].expectedInterruptions);
        if (!monitor().powerInterruptions.empty()) {
            // An interruption is open when it has no disconnectedAt.
            EXPECT_EQ(!monitor().powerInterruptions.back().disconnectedAt, steps[i].expectedOpen);
        }
        EXPECT_EQ(monitor().foregroundActivity.front().sampledActiveSeconds, steps[i].expectedEditorSeconds);
        EXPECT_EQ(store->alertMessage() == reconnected, steps[i].expectedMessage);
        EXPECT_EQ(monitor().phase, Phase::recording);
    }
    const auto &sent = notifications->sent;
    // Notice suffixes take the form monitor.<id>.<milestone>.
    EXPECT_EQ(sent[0].suffix, "monitor." + monitor().id.toString() + ".power-1");
    EXPECT_EQ(sent[0].title, "Battery monitor interrupted");
    EXPECT_EQ(sent[0].body, "Unplug to continue. The report will note that power was reconnected.");
}

TEST_F(Monitor, DischargeToTenCompletesWithAReport)
{
    startMonitor();
    // With no frontmost application, nothing is tallied for the whole run.
    frontmost->name = std::nullopt;
    cycle(50, false);
    cycle(20, false);
    EXPECT_EQ(newMilestones(), QStringList { "twenty" });
    // Once twenty has fired, 15% does not fire it again.
    cycle(15, false);
    EXPECT_TRUE(newMilestones().isEmpty());
    // Reaching 10% on power only records an interruption; completion needs a battery-powered
    // reading.
    cycle(10, true);
    EXPECT_EQ(monitor().phase, Phase::recording) << "at 10% on power nothing completes";
    EXPECT_EQ(newMilestones(), QStringList { "power-1" });
    // The id is kept because the active record is gone once the report is written.
    const Uuid id = monitor().id;
    cycle(10, false);
    EXPECT_FALSE(store->activeMonitor());
    ASSERT_EQ(repository->reports.size(), 1u);
    const BatteryMonitorSession &done = repository->reports[0].session;
    EXPECT_EQ(done.phase, Phase::complete);
    EXPECT_EQ(done.completedAt, clock->now());
    EXPECT_TRUE(done.foregroundActivity.empty()) << "no frontmost application, nothing tallied";
    EXPECT_EQ(store->lastMonitorReportURL(), QUrl::fromLocalFile("/reports/" + id.toString() + ".txt"));
    EXPECT_EQ(store->lastMonitorCompletedAt(), clock->now());
    EXPECT_EQ(newNotifications(), QStringList { "monitor." + id.toString() + ".complete" });
    EXPECT_EQ(notifications->sent.back().body, "Connect power, then open Velmorant to view your local report.");
    EXPECT_EQ(store->alertMessage(), "Battery Monitor is complete. Your local report is ready.");
    // The device profile is read once, for the completion report.
    EXPECT_EQ(device->reads, 1);
    EXPECT_FALSE(repository->stored.activeMonitor);
    EXPECT_EQ(repository->stored.lastMonitorReportURL, store->lastMonitorReportURL());
}

TEST_F(Monitor, UnsavedCompletionReportKeepsTheRecordUntilStopped)
{
    startMonitor();
    cycle(50, false);
    // From here on every report write fails.
    repository->failReports = true;
    // The completion report cannot be saved, so the record is kept as failed with the unsaved
    // message rather than removed, and it still blocks new activities.
    cycle(10, false);
    ASSERT_TRUE(store->activeMonitor());
    EXPECT_EQ(monitor().phase, Phase::failed);
    EXPECT_EQ(monitor().failureMessage, "The report could not be saved.");
    EXPECT_EQ(store->alertMessage(),
        "Couldn\u2019t save the Battery Monitor report. Check that your Mac has free storage, then try again.");
    EXPECT_TRUE(newNotifications().isEmpty());
    EXPECT_FALSE(store->canStartBatteryActivity());

    cycle(9, false);
    EXPECT_EQ(monitor().phase, Phase::failed) << "later steps leave an ended monitor alone";

    // A stop turns the kept record into cancelled, but its report still fails, so the record stays
    // for a later try.
    await(store->stopBatteryMonitor());
    ASSERT_TRUE(store->activeMonitor()) << "still no report: the record stays for another try";
    EXPECT_EQ(monitor().phase, Phase::cancelled);
    EXPECT_EQ(store->alertMessage(),
        "Couldn\u2019t save the incomplete report. Check that your Mac has free storage, then try again.");

    repository->failReports = false;
    // Once writes succeed, a second stop writes the incomplete report with the stop message and
    // removes the record.
    await(store->stopBatteryMonitor());
    EXPECT_FALSE(store->activeMonitor());
    ASSERT_EQ(repository->reports.size(), 1u);
    EXPECT_EQ(repository->reports[0].session.phase, Phase::cancelled);
    EXPECT_EQ(repository->reports[0].session.failureMessage, "Stopped by the user");
    EXPECT_EQ(store->lastIncompleteMonitorReportURL(),
        QUrl::fromLocalFile("/reports/" + repository->reports[0].session.id.toString() + "-Incomplete.txt"));
    EXPECT_FALSE(repository->stored.activeMonitor);
}

TEST_F(Monitor, UnsavedCompletionReportIsTriedOnceMoreAtTheLimit)
{
    startMonitor();
    cycle(50, false);
    repository->failReports = true;
    cycle(10, false);
    const Date created = monitor().createdAt;
    // After the cycle's 30 s step, the monitor is 30 s past the limit.
    clock->setNow(created.addingSeconds(72 * 3600));
    // Crossing the limit tries the unsaved record's report once more. The write fails, and the
    // failure message becomes the limit message.
    cycle(9, false);
    EXPECT_EQ(monitor().failureMessage, "The monitor exceeded 72 hours");
    cycle(9, false);
    cycle(9, false);
    // A record already ended by the limit is not tried again by later cycles.
    EXPECT_EQ(monitor().failureMessage, "The monitor exceeded 72 hours") << "not retried every cycle";
    repository->failReports = false;
    // Even with writes working again, a cycle does not write this record's report.
    cycle(9, false);
    EXPECT_TRUE(store->activeMonitor()) << "only a stop or the next launch tries again";
    EXPECT_TRUE(repository->reports.empty());
}

TEST_F(Monitor, ThermalAndSleepEventsWhileRecording)
{
    thermal->state = ThermalState::fair;
    startMonitor();
    // A sleep while waiting for the unplug is not recorded.
    sleepWake->sleep();
    thermal->state = ThermalState::serious;
    cycle(full());
    EXPECT_TRUE(monitor().events.empty()) << "nothing is recorded while waiting for the unplug";

    // The first recording cycle sees serious, the same state the waiting cycle saw, so no thermal
    // event is added.
    cycle(90, false);
    EXPECT_TRUE(monitor().events.empty()) << "the state seen last cycle is unchanged";
    thermal->state = ThermalState::critical;
    // Critical is new, so it is recorded once; the next cycle sees the same state and adds
    // nothing.
    cycle(89, false);
    cycle(89, false);
    sleepWake->sleep();
    sleepWake->wake();
    // Sleep and wake arrive through the event loop, so the test waits for the three events instead
    // of checking at once.
    ASSERT_TRUE(processEventsUntil([&] { return monitor().events.size() == 3; }));
    const auto &events = monitor().events;
    EXPECT_EQ(events[0].kind, BatterySessionEventKind::thermalState);
    EXPECT_EQ(events[0].detail, "critical");
    EXPECT_EQ(events[1].kind, BatterySessionEventKind::sleep);
    EXPECT_EQ(events[1].detail, "Mac entered sleep");
    EXPECT_EQ(events[2].kind, BatterySessionEventKind::wake);
    EXPECT_EQ(events[2].detail, "Mac woke from sleep");
}

TEST_F(Monitor, RelaunchEndsAMonitorWithAnIncompleteReport)
{
    struct Case
    {
        Phase stored;
        std::optional<QString> storedMessage;
        QString expectedMessage;
    };
    const QString relaunch = "Velmorant stopped running before the monitor reached 10%";
    // Unfinished records get the relaunch message. Records already ended keep their own message,
    // and a cancelled record stays cancelled.
    const std::vector<Case> cases {
        { Phase::recording, {}, relaunch },
        { Phase::waitingForUnplug, {}, relaunch },
        // Already ended without a report: its own account is kept.
        { Phase::failed, QString("The monitor exceeded 72 hours"), "The monitor exceeded 72 hours" },
        { Phase::cancelled, QString("Stopped by the user"), "Stopped by the user" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(enumText(c.stored).toStdString());
        BatteryMonitorSession stored = storedMonitor(c.stored);
        stored.failureMessage = c.storedMessage;
        // Each case starts from empty stored state and no reports, and the store is dropped at the
        // end of the loop so the next launch restores afresh.
        repository->stored = BatteryStoredState::empty();
        repository->stored.activeMonitor = stored;
        repository->reports.clear();
        // Launching alone finds the stored record, ends it and writes its incomplete report.
        launch();
        EXPECT_FALSE(store->activeMonitor());
        ASSERT_EQ(repository->reports.size(), 1u);
        EXPECT_EQ(
            repository->reports[0].session.phase, c.stored == Phase::cancelled ? Phase::cancelled : Phase::failed);
        EXPECT_EQ(repository->reports[0].session.failureMessage, c.expectedMessage);
        EXPECT_EQ(store->lastIncompleteMonitorReportURL(),
            QUrl::fromLocalFile("/reports/" + stored.id.toString() + "-Incomplete.txt"));
        EXPECT_FALSE(repository->stored.activeMonitor);
        store.reset();
    }
}

TEST_F(Monitor, RelaunchKeepsTheRecordWhenItsReportCannotBeWritten)
{
    repository->stored.activeMonitor = storedMonitor(Phase::recording);
    // With writes failing, the relaunch can only mark the record as failed and save it.
    repository->failReports = true;
    launch();
    ASSERT_TRUE(store->activeMonitor());
    EXPECT_EQ(monitor().phase, Phase::failed);
    EXPECT_EQ(monitor().failureMessage, "Velmorant stopped running before the monitor reached 10%");
    // The failed record keeps its samples and is saved, so the next launch still has data for its
    // report.
    EXPECT_EQ(monitor().samples.size(), 1u) << "its data is kept";
    EXPECT_EQ(repository->stored.activeMonitor, store->activeMonitor());
    // Cycles leave the failed record unchanged.
    cycle(50, false);
    EXPECT_EQ(monitor().phase, Phase::failed);

    store.reset();
    repository->failReports = false;
    // A new launch with working writes turns the kept record into a report.
    launch();
    EXPECT_FALSE(store->activeMonitor()) << "the next launch writes the report";
    ASSERT_EQ(repository->reports.size(), 1u);
    EXPECT_EQ(
        repository->reports[0].session.failureMessage, "Velmorant stopped running before the monitor reached 10%");
}

TEST_F(Monitor, StopWhileTheCompletionReportIsWrittenIsNotUndone)
{
    startMonitor();
    cycle(50, false);
    // With the gate closed, the completion report's write waits inside the repository until the
    // gate opens.
    repository->reportGate.close();
    cycle(10, false);
    ASSERT_EQ(repository->reportGate.waiting(), 1);
    // While its report is being written, the monitor shows complete.
    EXPECT_EQ(monitor().phase, Phase::complete);
    // The stop is started while the completion write is still pending.
    auto stopping = store->stopBatteryMonitor();
    // The phase turns cancelled at once, before the pending write finishes.
    EXPECT_EQ(monitor().phase, Phase::cancelled);
    repository->reportGate.open();
    await(std::move(stopping));
    EXPECT_FALSE(store->activeMonitor());
    EXPECT_FALSE(store->lastMonitorReportURL()) << "the stop decides";
    EXPECT_TRUE(store->lastIncompleteMonitorReportURL());
    // No completion notice is sent, because the stop overrides the completion.
    EXPECT_TRUE(newNotifications().isEmpty());
}

// A cycle that publishes the unchanged, ended record while a report is written must not be
// taken for the user's stop: the ending still carries through.
TEST_F(Monitor, ACycleDuringTheReportDoesNotStrandTheMonitor)
{
    struct Case
    {
        const char *name;
        std::function<void()> end; // leaves a report waiting on the gate
        std::function<void()> during;
        std::function<void()> check;
    };
    // The first and third cases end by a cycle and then ask for a refresh; the second ends by a
    // stop and then runs a loop cycle. In every case the original ending must carry through once
    // the gate opens.
    const std::vector<Case> cases {
        { "completion, with a refresh asked meanwhile", [this] { cycle(10, false); }, [this] { store->refreshNow(); },
            [this] {
                EXPECT_TRUE(store->lastMonitorReportURL());
                EXPECT_EQ(store->lastMonitorCompletedAt(), repository->reports[0].session.completedAt);
                EXPECT_EQ(newMilestones(), QStringList { "complete" });
                EXPECT_EQ(store->alertMessage(), "Battery Monitor is complete. Your local report is ready.");
            } },
        { "stop, with a loop cycle meanwhile", [this] { store->stopBatteryMonitor(); }, [this] { cycle(40, false); },
            [this] {
                EXPECT_EQ(repository->reports[0].session.phase, Phase::cancelled);
                EXPECT_TRUE(store->lastIncompleteMonitorReportURL());
            } },
        { "72-hour limit, with a refresh asked meanwhile",
            [this] {
                clock->setNow(monitor().createdAt.addingSeconds(72 * 3600));
                cycle(40, false);
            },
            [this] { store->refreshNow(); },
            [this] {
                EXPECT_EQ(repository->reports[0].session.failureMessage, "The monitor exceeded 72 hours");
                EXPECT_EQ(store->alertMessage(),
                    "Battery Monitor stopped after 72 hours. The available results were saved in an incomplete "
                    "report.");
            } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // State and reports are reset so each case sees only its own report.
        repository->stored = BatteryStoredState::empty();
        repository->reports.clear();
        startMonitor();
        // Recording starts first, so that the ending in c.end has a recording monitor to act on.
        cycle(50, false);
        repository->reportGate.close();
        c.end();
        ASSERT_EQ(repository->reportGate.waiting(), 1);
        c.during();
        repository->reportGate.open();
        // Completion happens asynchronously after the gate opens, so the test waits for the record
        // to go.
        ASSERT_TRUE(processEventsUntil([&] { return !store->activeMonitor(); })) << "the monitor ended";
        ASSERT_EQ(repository->reports.size(), 1u);
        c.check();
        // After the ending, a new battery activity may start again.
        EXPECT_TRUE(store->canStartBatteryActivity());
        // A later cycle must save stored state without the ended monitor.
        cycle(40, false);
        EXPECT_FALSE(repository->stored.activeMonitor) << "saved without the monitor";
        store.reset();
    }
}

TEST_F(Monitor, AWakeDuringTheCompletionReportGetsAFreshReading)
{
    startMonitor();
    cycle(50, false);
    repository->reportGate.close();
    cycle(10, false);
    ASSERT_EQ(repository->reportGate.waiting(), 1);
    // Power reads are counted from here to show when the wake's cycle actually runs.
    const int reads = power->reads;
    power->snapshot = reading(8, true);
    sleepWake->wake();
    QCoreApplication::processEvents();
    // The wake's cycle is held back while the completion cycle is still writing its report.
    EXPECT_EQ(power->reads, reads) << "the wake's cycle waits for the running one";
    repository->reportGate.open();
    // Opening the gate lets the completion finish, and then exactly one held-back cycle reads
    // power.
    ASSERT_TRUE(processEventsUntil([&] { return power->reads == reads + 1; })) << "then one more cycle runs";
    EXPECT_FALSE(store->activeMonitor());
    EXPECT_TRUE(store->lastMonitorReportURL());
    EXPECT_EQ(newMilestones(), QStringList { "complete" });
    // The new reading, 8% on power, eventually becomes the store's snapshot.
    ASSERT_TRUE(processEventsUntil([&] { return store->snapshot() == reading(8, true); }));
}

} // namespace

} // namespace battery_monitor_test
