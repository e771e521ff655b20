/*
 * Runs the guided health check as a state machine over its record. started creates a check, and
 * begun records the starting health and waits for unplug. advanced runs once per refresh with a
 * battery snapshot: it moves the check through discharge to 10%, a recharge, and an hour held at
 * full charge. Each function takes the record by value and returns the new one; advanced also
 * returns the notices and message for the caller to act on. recovered pauses an unfinished check
 * found at launch, resumed sends it back to its phase, and stopped cancels it.
 */
#include "battery/BatteryHealthCheck.h"

namespace velmorant {

namespace {

// advanced adds this note only when it is not already the last note, so staying on power across
// many refreshes adds it once per stretch.
const QString earlyPowerNote = QStringLiteral("Power was connected before the battery reached 10%.");

struct MilestoneText
{
    const char *name;
    const char *title;
    const char *body;
};

// notice looks milestone names up here, including the complete milestone sent on completion. A
// name not in this table gives an empty notice.
constexpr MilestoneText checkMilestones[] {
    { "ready", "Battery health check ready", "Open Velmorant to start the check, then unplug your Mac." },
    { "ten", "Battery health check reached 10%", "Connect your power adapter and recharge the battery to 100%." },
    { "early-power", "Battery health check interrupted",
        "Unplug to continue. The check will note that power was connected before 10%." },
    { "twenty", "Battery health check at 20%", "Continue using your Mac to 10%, then reconnect power." },
    { "hold", "Battery health check final stage", "Keep your Mac connected and fully charged for one hour." },
    { "complete", "Battery health check complete", "Open Velmorant to view your maximum-capacity comparison." },
};

// These are the phases in which a check is still underway; recovered pauses only these.
bool isRunningPhase(BatteryCheckPhase phase)
{
    switch (phase) {
    case BatteryCheckPhase::chargingToFull:
    case BatteryCheckPhase::readyAtFull:
    case BatteryCheckPhase::waitingForUnplug:
    case BatteryCheckPhase::dischargingToTen:
    case BatteryCheckPhase::rechargingToFull:
    case BatteryCheckPhase::holdingAtFull:
        return true;
    case BatteryCheckPhase::paused:
    case BatteryCheckPhase::complete:
    case BatteryCheckPhase::cancelled:
        return false;
    }
    // This is reached only for a value outside the enum, which then counts as not running.
    return false;
}

} // namespace

BatteryCheckRecord BatteryHealthCheck::started(Uuid id, Date now, bool atFullCharge)
{
    BatteryCheckRecord check;
    check.id = std::move(id);
    check.createdAt = now;
    check.phaseStartedAt = now;
    // A check created at full charge skips chargingToFull and waits in readyAtFull for begun.
    check.phase = atFullCharge ? BatteryCheckPhase::readyAtFull : BatteryCheckPhase::chargingToFull;
    return check;
}

BatteryCheckRecord BatteryHealthCheck::begun(BatteryCheckRecord check, const BatterySnapshot &snapshot,
    const std::optional<NativeBatteryHealthReading> &nativeHealth, Date now)
{
    check.startedAt = now;
    check.quotaConsumedAt.reset();
    check.startingHealth = BatteryHealthReading::fromSnapshot(snapshot, nativeHealth);
    check.phase = BatteryCheckPhase::waitingForUnplug;
    check.phaseStartedAt = now;
    return check;
}

std::optional<BatteryHealthCheck::Step> BatteryHealthCheck::advanced(BatteryCheckRecord check,
    const BatterySnapshot &snapshot, const std::optional<NativeBatteryHealthReading> &nativeHealth, Date now)
{
    // A paused check gets no step until it is resumed; the caller keeps its record as it was.
    if (check.phase == BatteryCheckPhase::paused)
        return std::nullopt;
    const bool full = isAtFullCharge(snapshot);
    const int charge = snapshot.chargePercent;
    std::optional<QString> milestone;
    // Every phase change goes through enter so that phaseStartedAt restarts with it. The hour at
    // full charge is measured from that time.
    const auto enter = [&](BatteryCheckPhase phase) {
        check.phase = phase;
        check.phaseStartedAt = now;
    };

    switch (check.phase) {
    case BatteryCheckPhase::chargingToFull:
        if (full) {
            enter(BatteryCheckPhase::readyAtFull);
            milestone = QStringLiteral("ready");
        }
        break;
    case BatteryCheckPhase::waitingForUnplug:
        // Going off power is what starts the discharge. While the laptop is still plugged in, the
        // check stays in this phase with no milestone.
        if (!snapshot.isPowerConnected)
            enter(BatteryCheckPhase::dischargingToTen);
        break;
    case BatteryCheckPhase::dischargingToTen:
        // The 10% test comes before the power test, so a charge of 10 with power connected enters
        // rechargingToFull rather than counting as early power.
        if (charge <= 10) {
            enter(BatteryCheckPhase::rechargingToFull);
            milestone = QStringLiteral("ten");
        } else if (snapshot.isPowerConnected) {
            if (check.interruptionNotes.empty() || check.interruptionNotes.back() != earlyPowerNote)
                check.interruptionNotes.push_back(earlyPowerNote);
            milestone = QStringLiteral("early-power");
        } else if (charge <= 20) {
            milestone = QStringLiteral("twenty");
        }
        break;
    case BatteryCheckPhase::rechargingToFull:
        if (full) {
            enter(BatteryCheckPhase::holdingAtFull);
            milestone = QStringLiteral("hold");
        }
        break;
    case BatteryCheckPhase::holdingAtFull:
        // The check completes only on a full snapshot taken 3600 seconds or more after the hold
        // began. For example, a hold entered at 12:00 completes on a full snapshot at 13:00 or
        // later.
        if (full && now.secondsSince(check.phaseStartedAt) >= 3600) {
            check.phase = BatteryCheckPhase::complete;
            check.completedAt = now;
            check.endingHealth = BatteryHealthReading::fromSnapshot(snapshot, nativeHealth);
            // This step leaves active empty, which clears the active check, and hands the record
            // over as finished. Its complete notice is not added to deliveredMilestones.
            Step done;
            done.notices.push_back(notice(check.id, QStringLiteral("complete")));
            done.finished = std::move(check);
            done.alertMessage = QStringLiteral(
                "Battery Health Check is complete. Restore your preferred Charge Limit in Battery settings.");
            return done;
        }
        // If full charge is lost during the hold, the check goes back to recharging. Reaching full
        // again re-enters holdingAtFull with a new phaseStartedAt, so the hour is counted from the
        // start again.
        if (!full) {
            enter(BatteryCheckPhase::rechargingToFull);
            check.interruptionNotes.push_back(QStringLiteral(
                "The continuous one-hour hold restarted because full charge or external power was lost."));
        }
        break;
    // readyAtFull waits for begun, not for a snapshot; the other phases here have nothing to
    // advance.
    case BatteryCheckPhase::readyAtFull:
    case BatteryCheckPhase::paused:
    case BatteryCheckPhase::complete:
    case BatteryCheckPhase::cancelled:
        break;
    }

    Step step;
    // A milestone is announced once per check, whether or not its notification is shown.
    if (milestone && check.deliveredMilestones.insert(*milestone).second)
        step.notices.push_back(notice(check.id, *milestone));
    step.active = std::move(check);
    return step;
}

BatteryCheckRecord BatteryHealthCheck::resumed(BatteryCheckRecord check, Date now)
{
    // With no saved phase, the check restarts from charging. A check paused during holdingAtFull
    // comes back as rechargingToFull and re-enters the hold on its next full snapshot.
    if (!check.pausedFromPhase)
        check.phase = BatteryCheckPhase::chargingToFull;
    else if (*check.pausedFromPhase == BatteryCheckPhase::holdingAtFull)
        check.phase = BatteryCheckPhase::rechargingToFull;
    else
        check.phase = *check.pausedFromPhase;
    check.pausedFromPhase.reset();
    // phaseStartedAt restarts here so that time spent paused counts toward no phase.
    check.phaseStartedAt = now;
    check.interruptionNotes.push_back(QStringLiteral("The check was reviewed and continued after Velmorant reopened."));
    return check;
}

BatteryCheckRecord BatteryHealthCheck::stopped(BatteryCheckRecord check, Date now)
{
    // completedAt is set but endingHealth is not, so hasCompletedResult stays false for a stopped
    // check.
    check.phase = BatteryCheckPhase::cancelled;
    check.completedAt = now;
    check.interruptionNotes.push_back(QStringLiteral("Stopped by the user."));
    return check;
}

std::optional<BatteryCheckRecord> BatteryHealthCheck::recovered(BatteryCheckRecord check)
{
    // The running phase is saved in pausedFromPhase before the check pauses, so that resumed knows
    // which phase to return to.
    if (isRunningPhase(check.phase)) {
        check.pausedFromPhase = check.phase;
        check.phase = BatteryCheckPhase::paused;
        check.interruptionNotes.push_back(QStringLiteral("Paused because Velmorant was not running."));
        return check;
    }
    // Paused again before the owner resumed it: it keeps the phase to return to and its one note.
    if (check.phase == BatteryCheckPhase::paused)
        return check;
    // A complete or cancelled check gives nothing, so it leaves the active slot.
    return std::nullopt;
}

BatteryNotice BatteryHealthCheck::notice(const Uuid &checkId, const QString &milestone)
{
    // This is a linear search of the milestone table. Ids take the form check.<id>.<milestone>, so
    // each milestone of each check has a distinct id.
    for (const auto &text : checkMilestones) {
        if (milestone == QLatin1String(text.name))
            return { QStringLiteral("check.") + checkId.toString() + QLatin1Char('.') + milestone,
                QString::fromUtf8(text.title), QString::fromUtf8(text.body) };
    }
    return {};
}

} // namespace velmorant
