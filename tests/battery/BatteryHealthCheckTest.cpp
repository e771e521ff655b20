/*
 * Drives the guided health check end to end through the battery store fixture. A test launches the
 * store, feeds it readings with cycle or hold, awaits the store's commands, and then checks the
 * active check, its history, saves, notifications and alerts. Step tables let run() compare the
 * phase, the milestones newly announced and the note count after each refresh. Looping cases reset
 * the store and the stored state, so each launch starts with nothing saved.
 */
#include "support/BatteryStoreFixture.h"

namespace battery_health_check_test {

using namespace velmorant;
using namespace velmorant::test;

namespace {

using Phase = BatteryCheckPhase;

// A reading in three figures; fullyCharged is false unless given.
struct Reading
{
    int charge;
    bool onPower;
    bool fullyCharged = false;
};

const Reading atFull { 100, true, true };

// One refresh with a reading, and what the check looks like afterwards.
struct Step
{
    Reading reading;
    Phase expectedPhase;
    QStringList expectedMilestones = {};
    size_t expectedNotes = 0;
};

class HealthCheck : public BatteryStoreFixture
{
protected:
    BatterySnapshot snapshotOf(const Reading &r) const { return reading(r.charge, r.onPower, r.fullyCharged); }

    // Launches with a check already begun (waiting for the unplug).
    void beginCheck()
    {
        power->snapshot = snapshotOf(atFull);
        launch();
        await(store->startHealthCheck());
        await(store->beginHealthCheck());
        ASSERT_EQ(store->activeCheck()->phase, Phase::waitingForUnplug);
        newNotifications();
    }

    void run(const std::vector<Step> &steps)
    {
        for (size_t i = 0; i < steps.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "step " << i);
            // A failed ASSERT ends run() at that step, so later steps are not checked against a
            // check that has ended.
            cycle(snapshotOf(steps[i].reading));
            ASSERT_TRUE(store->activeCheck());
            EXPECT_EQ(store->activeCheck()->phase, steps[i].expectedPhase);
            EXPECT_EQ(newMilestones(), steps[i].expectedMilestones);
            EXPECT_EQ(store->activeCheck()->interruptionNotes.size(), steps[i].expectedNotes);
        }
    }

    // A check as an earlier run would have saved it, with one pause note already. Its fixed phase
    // start lets tests see whether it is kept.
    BatteryCheckRecord storedCheck(Phase phase, std::optional<Phase> pausedFrom = std::nullopt) const
    {
        BatteryCheckRecord check;
        check.id = Uuid::random();
        check.createdAt = at("2026-02-28T08:00:00Z");
        check.phaseStartedAt = at("2026-02-28T09:00:00Z");
        check.phase = phase;
        check.pausedFromPhase = pausedFrom;
        check.interruptionNotes = { "Paused because Velmorant was not running." };
        return check;
    }
};

// Only a reading at 100%, on power and reported full starts as ready. Any other reading starts
// charging, and the ready milestone follows on the first full refresh.
TEST_F(HealthCheck, StartDependsOnFullCharge)
{
    struct Case
    {
        const char *name;
        Reading reading;
        Phase expectedPhase;
        QStringList milestonesOnFullCharge;
    };
    const std::vector<Case> cases {
        { "at full charge", atFull, Phase::readyAtFull, {} },
        { "at 100% not yet reported full", { 100, true, false }, Phase::chargingToFull, { "ready" } },
        { "reported full at 99%", { 99, true, true }, Phase::chargingToFull, { "ready" } },
        { "full but unplugged", { 100, false, true }, Phase::chargingToFull, { "ready" } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        power->snapshot = snapshotOf(c.reading);
        launch();
        await(store->startHealthCheck());
        ASSERT_TRUE(store->activeCheck());
        EXPECT_EQ(store->activeCheck()->phase, c.expectedPhase);
        EXPECT_EQ(repository->stored.activeCheck, store->activeCheck()) << "saved at once";
        EXPECT_TRUE(newMilestones().isEmpty());
        // Two full refreshes: the second must not announce ready again, and a check that started
        // ready announces nothing.
        cycle(snapshotOf(atFull));
        cycle(snapshotOf(atFull));
        EXPECT_EQ(store->activeCheck()->phase, Phase::readyAtFull);
        EXPECT_EQ(newMilestones(), c.milestonesOnFullCharge);
        EXPECT_FALSE(store->alertMessage());
        // Reset before the next case so it launches with nothing saved.
        store.reset();
        repository->stored = BatteryStoredState::empty();
    }
}

TEST_F(HealthCheck, BeginNeedsFullChargeAndRecordsStartingHealth)
{
    // At 99% on power, begin is refused with an alert and leaves the check untouched.
    power->snapshot = snapshotOf({ 99, true, false });
    launch();
    await(store->startHealthCheck());
    const auto created = store->activeCheck();
    await(store->beginHealthCheck());
    EXPECT_EQ(store->alertMessage(), "Charge to 100% and wait until the system reports the battery is fully charged.");
    EXPECT_EQ(store->activeCheck(), created);

    cycle(snapshotOf(atFull));
    await(store->beginHealthCheck());
    const BatteryCheckRecord &check = *store->activeCheck();
    EXPECT_EQ(check.phase, Phase::waitingForUnplug);
    // Both the start and the phase start take the clock's time at begin.
    EXPECT_EQ(check.startedAt, clock->now());
    EXPECT_EQ(check.phaseStartedAt, clock->now());
    ASSERT_TRUE(check.startingHealth);
    EXPECT_EQ(check.startingHealth->healthPercent, 88) << "the system's own figure wins";
    EXPECT_EQ(check.startingHealth->healthCondition, "Normal");
    EXPECT_EQ(check.startingHealth->nominalCapacity, 4100);
    EXPECT_EQ(store->alertMessage(), "Battery Health Check has started. Unplug your Mac and use it normally.");
    EXPECT_EQ(repository->stored.activeCheck, check);
}

TEST_F(HealthCheck, DischargeToTen)
{
    beginCheck();
    // Power at 50% gives the early-power milestone and the one note. Power again at 49% adds
    // neither, since the milestone is already recorded. 20% announces twenty, and 10% unplugged
    // moves on to recharging.
    run({
        { { 50, false }, Phase::dischargingToTen },
        { { 50, true }, Phase::dischargingToTen, { "early-power" }, 1 },
        { { 50, false }, Phase::dischargingToTen, {}, 1 },
        { { 49, true }, Phase::dischargingToTen, {}, 1 }, // the note is still the last one
        { { 21, false }, Phase::dischargingToTen, {}, 1 },
        { { 20, false }, Phase::dischargingToTen, { "twenty" }, 1 },
        { { 11, false }, Phase::dischargingToTen, {}, 1 },
        { { 10, false }, Phase::rechargingToFull, { "ten" }, 1 },
    });
    EXPECT_EQ(store->activeCheck()->interruptionNotes.front(), "Power was connected before the battery reached 10%.");
    const auto &sent = notifications->sent;
    // Notification keys take the form check.<id>.<milestone>.
    EXPECT_EQ(sent.back().suffix, "check." + store->activeCheck()->id.toString() + ".ten");
    EXPECT_EQ(sent.back().title, "Battery health check reached 10%");
    EXPECT_EQ(sent.back().body, "Connect your power adapter and recharge the battery to 100%.");
}

TEST_F(HealthCheck, ShortcutsToTen)
{
    struct Case
    {
        const char *name;
        std::vector<Step> steps;
    };
    // A drop from 25% to 9% skips the twenty milestone. Reaching 10% on power counts as ten and
    // leaves no early-power note.
    const std::vector<Case> cases {
        { "25% straight to 9%",
            { { { 50, false }, Phase::dischargingToTen }, { { 25, false }, Phase::dischargingToTen },
                { { 9, false }, Phase::rechargingToFull, { "ten" } } } },
        { "10% on power",
            { { { 50, false }, Phase::dischargingToTen }, { { 10, true }, Phase::rechargingToFull, { "ten" } } } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        beginCheck();
        run(c.steps);
        store.reset();
        repository->stored = BatteryStoredState::empty();
    }
}

TEST_F(HealthCheck, OneContinuousHourAtFullCompletes)
{
    beginCheck();
    // Ten, then charging at 60%, then full: the hold starts with its milestone.
    run({ { { 50, false }, Phase::dischargingToTen }, { { 10, false }, Phase::rechargingToFull, { "ten" } },
        { { 60, true }, Phase::rechargingToFull }, { atFull, Phase::holdingAtFull, { "hold" } } });
    // 3510 seconds of hold, then the next refresh makes 3540, the 59 minutes below. The later
    // figures show the same thing: 3570 after hold, then one refresh reaches exactly 3600, so each
    // refresh adds 30 seconds.
    hold(snapshotOf(atFull), 59 * 60 - 30);
    run({
        { { 100, false, true }, Phase::rechargingToFull, {}, 1 }, // power lost at 59 minutes
        { atFull, Phase::holdingAtFull, {}, 1 }, // the hold was already announced
    });
    EXPECT_EQ(store->activeCheck()->interruptionNotes.back(),
        "The continuous one-hour hold restarted because full charge or external power was lost.");
    // The phase start is reset, so the hour counts again from here.
    const Date holdStarted = store->activeCheck()->phaseStartedAt;
    EXPECT_EQ(holdStarted, clock->now());

    hold(snapshotOf(atFull), 3600 - 30);
    ASSERT_TRUE(store->activeCheck());
    EXPECT_EQ(clock->now().secondsSince(holdStarted), 3570);
    const Uuid id = store->activeCheck()->id;
    cycle(snapshotOf(atFull));
    EXPECT_FALSE(store->activeCheck()) << "exactly 3600 seconds completes";
    ASSERT_EQ(store->checkHistory().size(), 1u);
    const BatteryCheckRecord &done = store->checkHistory().back();
    EXPECT_EQ(done.phase, Phase::complete);
    EXPECT_EQ(done.completedAt, clock->now());
    EXPECT_TRUE(done.hasCompletedResult());
    EXPECT_EQ(done.endingHealth->healthPercent, 88);
    EXPECT_FALSE(done.deliveredMilestones.contains("complete"));
    // Only the complete notice is new; the history holds the one finished check, and it is saved.
    EXPECT_EQ(newNotifications(), QStringList { "check." + id.toString() + ".complete" });
    EXPECT_EQ(store->alertMessage(),
        "Battery Health Check is complete. Restore your preferred Charge Limit in Battery settings.");
    EXPECT_EQ(store->latestCompletedCheck(), done);
    EXPECT_EQ(repository->stored.checkHistory.size(), 1u);
}

TEST_F(HealthCheck, StopEndsAnyCheckAndAlwaysSaves)
{
    // With no check, stop still saves once and adds nothing to the history.
    launch();
    const int saves = repository->saves;
    await(store->stopHealthCheck());
    EXPECT_EQ(repository->saves, saves + 1);
    EXPECT_TRUE(store->checkHistory().empty());

    beginCheck();
    // Unplugged at 50%, the check moves into discharging before the stop.
    cycle(50, false);
    await(store->stopHealthCheck());
    EXPECT_FALSE(store->activeCheck());
    ASSERT_EQ(store->checkHistory().size(), 1u);
    EXPECT_EQ(store->checkHistory()[0].phase, Phase::cancelled);
    EXPECT_EQ(store->checkHistory()[0].completedAt, clock->now());
    EXPECT_EQ(store->checkHistory()[0].interruptionNotes.back(), "Stopped by the user.");
    // A cancelled check is no completed result and sends no notice.
    EXPECT_FALSE(store->latestCompletedCheck());
    EXPECT_TRUE(newNotifications().isEmpty());
}

TEST_F(HealthCheck, RelaunchPausesAnUnfinishedCheck)
{
    struct Case
    {
        Phase stored;
        std::optional<Phase> storedPausedFrom;
        std::optional<Phase> expectedPausedFrom; // absent: the check is dropped
        size_t expectedNotes;
    };
    // Every unfinished phase comes back paused, with its phase kept and a second pause note. An
    // already paused check keeps its one note. Complete and cancelled checks are dropped, not
    // moved to the history.
    const std::vector<Case> cases {
        { Phase::chargingToFull, {}, Phase::chargingToFull, 2 },
        { Phase::readyAtFull, {}, Phase::readyAtFull, 2 },
        { Phase::waitingForUnplug, {}, Phase::waitingForUnplug, 2 },
        { Phase::dischargingToTen, {}, Phase::dischargingToTen, 2 },
        { Phase::rechargingToFull, {}, Phase::rechargingToFull, 2 },
        { Phase::holdingAtFull, {}, Phase::holdingAtFull, 2 },
        // Relaunched again before the owner resumed: the phase to return to and the one note stay.
        { Phase::paused, Phase::dischargingToTen, Phase::dischargingToTen, 1 },
        { Phase::complete, {}, {}, 0 },
        { Phase::cancelled, {}, {}, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(enumText(c.stored).toStdString());
        const BatteryCheckRecord stored = storedCheck(c.stored, c.storedPausedFrom);
        repository->stored = BatteryStoredState::empty();
        repository->stored.activeCheck = stored;
        power->snapshot = snapshotOf(atFull);
        launch();
        if (!c.expectedPausedFrom) {
            EXPECT_FALSE(store->activeCheck());
            EXPECT_TRUE(store->checkHistory().empty());
        } else {
            ASSERT_TRUE(store->activeCheck());
            EXPECT_EQ(store->activeCheck()->phase, Phase::paused);
            EXPECT_EQ(store->activeCheck()->pausedFromPhase, c.expectedPausedFrom);
            // The pause keeps the original phase start.
            EXPECT_EQ(store->activeCheck()->phaseStartedAt, stored.phaseStartedAt);
            EXPECT_EQ(store->activeCheck()->interruptionNotes.size(), c.expectedNotes);
            EXPECT_EQ(store->activeCheck()->interruptionNotes.back(), "Paused because Velmorant was not running.");
            // A 5% reading is ignored while paused, and no other battery activity may start.
            cycle(snapshotOf({ 5, false }));
            EXPECT_EQ(store->activeCheck()->phase, Phase::paused) << "a paused check waits for the owner";
            EXPECT_FALSE(store->canStartBatteryActivity());
        }
        EXPECT_EQ(repository->stored.activeCheck, store->activeCheck()) << "saved right after loading";
        store.reset();
    }
}

TEST_F(HealthCheck, ResumeReturnsToThePausedPhase)
{
    struct Case
    {
        std::optional<Phase> pausedFrom;
        Reading reading;
        Phase expectedPhase;
        QStringList expectedMilestones;
    };
    // The stored check has no delivered milestones, so resuming a hold at full passes through
    // recharging and announces hold at once. Resuming with no paused-from phase starts over at
    // chargingToFull.
    const std::vector<Case> cases {
        { Phase::holdingAtFull, atFull, Phase::holdingAtFull, { "hold" } }, // recharging, then at once holding again
        { Phase::holdingAtFull, { 90, true }, Phase::rechargingToFull, {} },
        { Phase::dischargingToTen, { 40, false }, Phase::dischargingToTen, {} },
        { Phase::chargingToFull, atFull, Phase::readyAtFull, { "ready" } },
        { std::nullopt, { 90, true }, Phase::chargingToFull, {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pausedFrom ? enumText(*c.pausedFrom).toStdString() : "none");
        repository->stored = BatteryStoredState::empty();
        repository->stored.activeCheck = storedCheck(Phase::paused, c.pausedFrom);
        power->snapshot = snapshotOf(c.reading);
        launch();
        newNotifications();
        // Moving the clock on 5 seconds shows that the phase start is reset at resume, not kept.
        clock->advance(5);
        const int saves = repository->saves;
        await(store->resumeHealthCheck());
        const BatteryCheckRecord &check = *store->activeCheck();
        EXPECT_EQ(check.phase, c.expectedPhase);
        EXPECT_FALSE(check.pausedFromPhase);
        EXPECT_EQ(check.phaseStartedAt, clock->now());
        EXPECT_EQ(check.interruptionNotes.back(), "The check was reviewed and continued after Velmorant reopened.");
        EXPECT_EQ(newMilestones(), c.expectedMilestones);
        // A resume saves exactly once.
        EXPECT_EQ(repository->saves, saves + 1);
        // A second resume finds no paused check and adds no note.
        await(store->resumeHealthCheck());
        EXPECT_EQ(store->activeCheck()->interruptionNotes.size(), check.interruptionNotes.size())
            << "only a paused check resumes";
        store.reset();
    }
}

TEST_F(HealthCheck, OneActivityAtATime)
{
    // A running monitor blocks a check with an alert. Once the monitor stops the check starts, and
    // a second start keeps the first check.
    power->snapshot = snapshotOf(atFull);
    launch();
    await(store->startBatteryMonitor());
    await(store->startHealthCheck());
    EXPECT_FALSE(store->activeCheck());
    EXPECT_EQ(store->alertMessage(), "Finish or stop the current battery activity before starting another.");
    await(store->stopBatteryMonitor());
    await(store->startHealthCheck());
    const auto first = store->activeCheck();
    await(store->startHealthCheck());
    EXPECT_EQ(store->activeCheck(), first);
}

TEST_F(HealthCheck, StopWhileAMilestoneIsPostedIsNotUndone)
{
    beginCheck();
    cycle(50, false);
    // The closed gate holds the twenty notice, so the stop arrives while the step still waits on
    // it.
    notifications->gate.close();
    cycle(20, false);
    ASSERT_EQ(notifications->gate.waiting(), 1) << "the step waits on the twenty notification";
    await(store->stopHealthCheck());
    notifications->gate.open();
    EXPECT_FALSE(store->activeCheck());
    ASSERT_EQ(store->checkHistory().size(), 1u);
    EXPECT_EQ(store->checkHistory()[0].phase, Phase::cancelled);
    // After the gate opens the check stays cancelled, with twenty recorded as delivered.
    EXPECT_TRUE(store->checkHistory()[0].deliveredMilestones.contains("twenty"));
}

} // namespace

} // namespace battery_health_check_test
