/*
 * Runs the battery monitor as a state machine over its session. started creates a session that
 * waits for unplug. advanced, called on each refresh, starts recording once power is off. It then
 * logs power reconnections, keeps samples at least a minute apart over the last six hours, tallies
 * the frontmost app while on battery, and completes at 10%. A 72-hour limit fails the session
 * whatever its phase. When a step asks for a report, the caller writes it and passes the outcome
 * to afterReport, which decides whether the session is kept and what the owner is told.
 */
#include "battery/BatteryMonitor.h"

#include <algorithm>

namespace velmorant {

namespace {

// Samples are kept at least 60 seconds apart and those older than six hours are dropped, so at
// most 361 remain.
constexpr double sampleSpacingSeconds = 60;
constexpr double sampleWindowSeconds = 6 * 3600;
// Each on-battery step gives the frontmost app 30 seconds, however long it has been since the last
// step.
constexpr double foregroundSecondsPerStep = 30;

// advanced compares failureMessage against this exact text to tell that a session was ended by the
// limit.
const QString limitMessage = QStringLiteral("The monitor exceeded 72 hours");
// This marks a completed session whose report failed to write. Because it is not the limit
// message, the limit can still end such a session later.
const QString unsavedReportMessage = QStringLiteral("The report could not be saved.");

} // namespace

BatteryMonitorSession BatteryMonitor::started(Uuid id, Date now, const std::optional<BatterySnapshot> &snapshot)
{
    BatteryMonitorSession monitor;
    monitor.id = std::move(id);
    monitor.createdAt = now;
    monitor.phase = BatteryMonitorPhase::waitingForUnplug;
    // Without a snapshot the initial charge stays empty, and advanced fills it in on the first
    // recording step.
    monitor.initialChargePercent = snapshot ? std::optional(snapshot->chargePercent) : std::nullopt;
    return monitor;
}

BatteryMonitor::Step BatteryMonitor::advanced(BatteryMonitorSession monitor, const BatterySnapshot &snapshot, Date now,
    const std::function<std::optional<QString>()> &frontmostApplication, bool reportBeingWritten)
{
    Step step;
    // The limit ends a monitor in any phase, except one it already ended whose report could not
    // be written: that one waits for a stop or the next launch.
    const bool endedByLimit = monitor.phase == BatteryMonitorPhase::failed && monitor.failureMessage == limitMessage;
    // Age counts from createdAt, so time spent waiting for unplug counts too. The test is strictly
    // greater, so a refresh at exactly 72 hours does not end the session, but one a second later
    // does.
    if (!endedByLimit && !reportBeingWritten && now.secondsSince(monitor.createdAt) > limitSeconds) {
        monitor.phase = BatteryMonitorPhase::failed;
        monitor.completedAt = now;
        monitor.failureMessage = limitMessage;
        step.active = std::move(monitor);
        // Setting report asks the caller to write the incomplete report before afterReport runs.
        step.report = Ending::limitReached;
        return step;
    }

    // A session waiting with power connected comes back unchanged. The first refresh without power
    // starts recording and goes on to record that same snapshot.
    if (monitor.phase == BatteryMonitorPhase::waitingForUnplug) {
        if (snapshot.isPowerConnected) {
            step.active = std::move(monitor);
            return step;
        }
        monitor.phase = BatteryMonitorPhase::recording;
        monitor.startedAt = now;
    } else if (monitor.phase != BatteryMonitorPhase::recording) {
        step.active = std::move(monitor);
        return step;
    }

    std::vector<QString> milestones;
    bool powerReconnected = false;
    auto &interruptions = monitor.powerInterruptions;
    // An interruption without disconnectedAt is still open: power was reconnected and has not been
    // removed since.
    const bool interruptionOpen = !interruptions.empty() && !interruptions.back().disconnectedAt;
    if (snapshot.isPowerConnected) {
        // Only the first connected refresh of a stretch opens an interruption. Its milestone
        // carries the interruption count, so the second reconnection gives power-2.
        if (!interruptionOpen) {
            interruptions.push_back({ now, std::nullopt });
            milestones.push_back(QStringLiteral("power-%1").arg(interruptions.size()));
            powerReconnected = true;
        }
    } else if (interruptionOpen) {
        // The interruption is closed on the first refresh back on battery.
        interruptions.back().disconnectedAt = now;
    }

    if (!monitor.initialChargePercent)
        monitor.initialChargePercent = snapshot.chargePercent;

    auto &samples = monitor.samples;
    // The first sample is always taken, and later ones only once 60 seconds have passed, so faster
    // refreshes add nothing. Old samples are trimmed only when a new one is added.
    if (samples.empty() || now.secondsSince(samples.back().capturedAt) >= sampleSpacingSeconds) {
        samples.push_back({ now, snapshot.chargePercent, snapshot.nominalCapacity, snapshot.isPowerConnected,
            snapshot.temperatureCelsius });
        const Date oldest = now.addingSeconds(-sampleWindowSeconds);
        std::erase_if(samples, [&](const BatteryMonitorSample &sample) { return sample.capturedAt < oldest; });
    }

    // Foreground time, completion and the twenty milestone are judged only on battery, so a
    // session plugged in at 5% does not complete.
    if (!snapshot.isPowerConnected) {
        const auto application = frontmostApplication ? frontmostApplication() : std::nullopt;
        // An absent or empty application name is not counted.
        if (application && !application->isEmpty()) {
            auto &activity = monitor.foregroundActivity;
            auto entry = std::find_if(activity.begin(), activity.end(),
                [&](const BatteryForegroundActivity &item) { return item.applicationName == *application; });
            if (entry != activity.end())
                entry->sampledActiveSeconds += foregroundSecondsPerStep;
            else
                activity.push_back({ *application, foregroundSecondsPerStep });
        }
        // Reaching 10% on battery returns before the milestone loop. The complete notice comes
        // from afterReport once the report is written.
        if (snapshot.chargePercent <= 10) {
            monitor.phase = BatteryMonitorPhase::complete;
            monitor.completedAt = now;
            step.active = std::move(monitor);
            step.report = Ending::completed;
            return step;
        }
        if (snapshot.chargePercent <= 20)
            milestones.push_back(QStringLiteral("twenty"));
    }

    // A milestone is announced once per monitor, whether or not its notification is shown.
    for (const QString &milestone : milestones) {
        if (monitor.deliveredMilestones.insert(milestone).second)
            step.notices.push_back(notice(monitor.id, milestone));
    }
    // The alert goes with each newly opened interruption, the same refresh that adds its power
    // milestone.
    if (powerReconnected)
        step.alertMessage
            = QStringLiteral("Power was reconnected. Unplug to continue; the report will note the interruption.");
    step.active = std::move(monitor);
    return step;
}

BatteryMonitorSession BatteryMonitor::stopped(BatteryMonitorSession monitor, Date now)
{
    monitor.phase = BatteryMonitorPhase::cancelled;
    monitor.completedAt = now;
    monitor.failureMessage = QStringLiteral("Stopped by the user");
    return monitor;
}

BatteryMonitorSession BatteryMonitor::relaunched(BatteryMonitorSession monitor, Date now)
{
    // A session in any phase other than failed or cancelled, complete included, is marked failed
    // with the relaunch message and the current time.
    if (monitor.phase != BatteryMonitorPhase::failed && monitor.phase != BatteryMonitorPhase::cancelled) {
        monitor.phase = BatteryMonitorPhase::failed;
        monitor.completedAt = now;
        monitor.failureMessage = QStringLiteral("Velmorant stopped running before the monitor reached 10%");
    }
    return monitor;
}

BatteryMonitor::Step BatteryMonitor::afterReport(BatteryMonitorSession reported, Ending ending, bool written)
{
    Step step;
    // A completed session whose report was written leaves active empty, which clears it, and posts
    // the complete notice.
    if (ending == Ending::completed) {
        if (written) {
            step.notices.push_back(notice(reported.id, QStringLiteral("complete")));
            step.alertMessage = QStringLiteral("Battery Monitor is complete. Your local report is ready.");
        } else {
            // Kept, so its data is not lost: it blocks new activities until stopped or ended by the limit.
            reported.phase = BatteryMonitorPhase::failed;
            reported.failureMessage = unsavedReportMessage;
            step.active = std::move(reported);
            step.alertMessage = QStringLiteral("Couldn\u2019t save the Battery Monitor report. Check that your Mac "
                                               "has free storage, then try again.");
        }
        return step;
    }
    // For the limit, stop and relaunch endings, an unwritten report keeps the session and a
    // written one clears it. Only the limit ending then gets a message.
    if (!written) {
        // Kept until a stop or the next launch writes its report.
        step.active = std::move(reported);
        step.alertMessage = QStringLiteral(
            "Couldn\u2019t save the incomplete report. Check that your Mac has free storage, then try again.");
    } else if (ending == Ending::limitReached) {
        step.alertMessage = QStringLiteral(
            "Battery Monitor stopped after 72 hours. The available results were saved in an incomplete report.");
    }
    return step;
}

std::optional<BatteryMonitorSession> BatteryMonitor::withEvent(
    BatteryMonitorSession monitor, BatterySessionEventKind kind, const QString &detail, Date now)
{
    // Only a recording session takes events; on an empty result the caller keeps the record
    // unchanged.
    if (monitor.phase != BatteryMonitorPhase::recording)
        return std::nullopt;
    monitor.events.push_back({ now, kind, detail });
    return monitor;
}

std::optional<BatteryMonitorSession> BatteryMonitor::withThermalState(
    BatteryMonitorSession monitor, const std::optional<QString> &lastState, const QString &state, Date now)
{
    // An absent last state never equals a state name, so the first state seen while recording is
    // always recorded.
    if (lastState == state)
        return std::nullopt;
    return withEvent(std::move(monitor), BatterySessionEventKind::thermalState, state, now);
}

BatteryNotice BatteryMonitor::notice(const Uuid &monitorId, const QString &milestone)
{
    QString title;
    QString body;
    // Every power-N milestone shares one text. Any name other than power- and twenty, complete
    // included, gets the completion text.
    if (milestone.startsWith(QLatin1String("power-"))) {
        title = QStringLiteral("Battery monitor interrupted");
        body = QStringLiteral("Unplug to continue. The report will note that power was reconnected.");
    } else if (milestone == QLatin1String("twenty")) {
        title = QStringLiteral("Battery monitor at 20%");
        body = QStringLiteral("Keep using your Mac normally. Monitoring ends at 10%.");
    } else {
        title = QStringLiteral("Battery monitor complete");
        body = QStringLiteral("Connect power, then open Velmorant to view your local report.");
    }
    // Ids take the form monitor.<id>.<milestone>, so each milestone of each session has a distinct
    // id.
    return { QStringLiteral("monitor.") + monitorId.toString() + QLatin1Char('.') + milestone, title, body };
}

} // namespace velmorant
