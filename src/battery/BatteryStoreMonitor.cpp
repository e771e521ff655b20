// The battery monitor of BatteryStore: a phase machine over the active monitor record.
#include "battery/BatteryStore.h"

#include "platform/Log.h"

namespace velmorant {

namespace {

const Log log("Battery");

constexpr double monitorLimitSeconds = 72 * 3600;
constexpr double sampleSpacingSeconds = 60;
constexpr double sampleWindowSeconds = 6 * 3600;
constexpr double foregroundSecondsPerStep = 30;

const QString limitMessage = QStringLiteral("The monitor exceeded 72 hours");
const QString unsavedReportMessage = QStringLiteral("The report could not be saved.");

bool isWaitingOrRecording(const BatteryMonitorSession &monitor)
{
    return monitor.phase == BatteryMonitorPhase::waitingForUnplug || monitor.phase == BatteryMonitorPhase::recording;
}

} // namespace

bool BatteryStore::isCurrentMonitor(const Uuid &id, quint64 generation) const
{
    return m_activeMonitor && m_activeMonitor->id == id && m_monitorGeneration == generation;
}

QCoro::Task<void> BatteryStore::startBatteryMonitor()
{
    const auto self = shared_from_this();
    const QString chargeHint
        = QStringLiteral("Charge to 100% and wait until macOS reports the battery is fully charged.");
    if (!isMonitorReadyToBegin()) {
        setAlertMessage(chargeHint);
        co_return;
    }
    co_await requestBatteryNotificationPermission();
    // Something may have started, or the charge changed, while permission was asked.
    if (!isMonitorReadyToBegin()) {
        setAlertMessage(chargeHint);
        co_return;
    }
    BatteryMonitorSession monitor;
    monitor.id = Uuid::random();
    monitor.createdAt = m_services.clock->now();
    monitor.phase = BatteryMonitorPhase::waitingForUnplug;
    monitor.initialChargePercent = m_snapshot ? std::optional(m_snapshot->chargePercent) : std::nullopt;
    setActiveMonitor(monitor);
    setAlertMessage(QStringLiteral("Battery Monitor is ready. Unplug your Mac and use it normally."));
    co_await persistState();
}

QCoro::Task<void> BatteryStore::stopBatteryMonitor()
{
    const auto self = shared_from_this();
    if (!m_activeMonitor)
        co_return;
    BatteryMonitorSession monitor = *m_activeMonitor;
    monitor.phase = BatteryMonitorPhase::cancelled;
    monitor.completedAt = m_services.clock->now();
    monitor.failureMessage = QStringLiteral("Stopped by the user");
    // Published at once, so no step records into it while its report is written.
    setActiveMonitor(monitor);
    const quint64 generation = m_monitorGeneration;
    const bool written = co_await writeIncompleteMonitorReport(monitor);
    // Without a report the record stays, so its data is not lost; stopping again retries.
    if (written && isCurrentMonitor(monitor.id, generation))
        setActiveMonitor(std::nullopt);
    co_await persistState();
}

QCoro::Task<void> BatteryStore::advanceBatteryMonitor()
{
    if (!m_activeMonitor || !m_snapshot)
        co_return;
    const auto self = shared_from_this();
    const Date now = m_services.clock->now();
    const BatterySnapshot snapshot = *m_snapshot;
    BatteryMonitorSession monitor = *m_activeMonitor;

    // The limit ends a waiting or recording monitor, and once a monitor whose completion report
    // could not be written; an ended monitor waits for a stop or the next launch to retry its report.
    const bool limitApplies = isWaitingOrRecording(monitor)
        || (monitor.phase == BatteryMonitorPhase::failed && monitor.failureMessage == unsavedReportMessage);
    if (limitApplies && now.secondsSince(monitor.createdAt) > monitorLimitSeconds) {
        co_await failMonitorAtLimit(std::move(monitor));
        co_return;
    }

    if (monitor.phase == BatteryMonitorPhase::waitingForUnplug) {
        if (snapshot.isPowerConnected) {
            setActiveMonitor(monitor);
            co_return;
        }
        monitor.phase = BatteryMonitorPhase::recording;
        monitor.startedAt = now;
    } else if (monitor.phase != BatteryMonitorPhase::recording) {
        setActiveMonitor(monitor);
        co_return;
    }

    std::vector<QString> milestones;
    bool powerReconnected = false;
    auto &interruptions = monitor.powerInterruptions;
    const bool interruptionOpen = !interruptions.empty() && !interruptions.back().disconnectedAt;
    if (snapshot.isPowerConnected) {
        if (!interruptionOpen) {
            interruptions.push_back({ now, std::nullopt });
            milestones.push_back(QStringLiteral("power-%1").arg(interruptions.size()));
            powerReconnected = true;
        }
    } else if (interruptionOpen) {
        interruptions.back().disconnectedAt = now;
    }

    if (!monitor.initialChargePercent)
        monitor.initialChargePercent = snapshot.chargePercent;

    auto &samples = monitor.samples;
    if (samples.empty() || now.secondsSince(samples.back().capturedAt) >= sampleSpacingSeconds) {
        samples.push_back({ now, snapshot.chargePercent, snapshot.nominalCapacity, snapshot.isPowerConnected,
            snapshot.temperatureCelsius });
        const Date oldest = now.addingSeconds(-sampleWindowSeconds);
        std::erase_if(samples, [&](const BatteryMonitorSample &sample) { return sample.capturedAt < oldest; });
    }

    if (!snapshot.isPowerConnected) {
        const auto application = m_services.frontmostApplication->frontmostApplicationName();
        if (application && !application->isEmpty()) {
            auto &activity = monitor.foregroundActivity;
            auto entry = std::find_if(activity.begin(), activity.end(),
                [&](const BatteryForegroundActivity &item) { return item.applicationName == *application; });
            if (entry != activity.end())
                entry->sampledActiveSeconds += foregroundSecondsPerStep;
            else
                activity.push_back({ *application, foregroundSecondsPerStep });
        }
        if (snapshot.chargePercent <= 10) {
            monitor.phase = BatteryMonitorPhase::complete;
            monitor.completedAt = now;
            co_await completeMonitor(std::move(monitor));
            co_return;
        }
        if (snapshot.chargePercent <= 20)
            milestones.push_back(QStringLiteral("twenty"));
    }

    std::vector<QString> newMilestones;
    for (const QString &milestone : milestones) {
        if (monitor.deliveredMilestones.insert(milestone).second)
            newMilestones.push_back(milestone);
    }
    // Published before anything is posted: whatever runs meanwhile starts from this record.
    const Uuid id = monitor.id;
    setActiveMonitor(std::move(monitor));
    for (const QString &milestone : newMilestones)
        co_await sendMonitorMilestone(id, milestone);
    if (powerReconnected)
        setAlertMessage(
            QStringLiteral("Power was reconnected. Unplug to continue; the report will note the interruption."));
}

QCoro::Task<void> BatteryStore::completeMonitor(BatteryMonitorSession monitor)
{
    // Published as complete while the report is written, so no other step completes it again.
    setActiveMonitor(monitor);
    const quint64 generation = m_monitorGeneration;
    const DeviceProfile profile = m_services.deviceInfo->collectProfile();
    std::optional<QUrl> report;
    QString failure;
    try {
        report = co_await m_services.repository->exportReport(monitor, profile);
    } catch (const Error &error) {
        failure = error.localizedDescription();
    } catch (const std::exception &error) {
        failure = QString::fromLocal8Bit(error.what());
    }
    if (!isCurrentMonitor(monitor.id, generation))
        co_return; // stopped meanwhile; the stop wrote its own report
    if (report) {
        setLastMonitorReportURL(report);
        setLastMonitorCompletedAt(monitor.completedAt);
        setActiveMonitor(std::nullopt);
        const QString complete = QStringLiteral("complete");
        co_await sendMonitorMilestone(monitor.id, complete);
        setAlertMessage(QStringLiteral("Battery Monitor is complete. Your local report is ready."));
        co_return;
    }
    monitor.phase = BatteryMonitorPhase::failed;
    monitor.failureMessage = unsavedReportMessage;
    setActiveMonitor(std::move(monitor));
    log.error(QStringLiteral("Could not write the battery monitor report: ") + failure);
    setAlertMessage(QStringLiteral(
        "Couldn\u2019t save the Battery Monitor report. Check that your Mac has free storage, then try again."));
}

QCoro::Task<void> BatteryStore::failMonitorAtLimit(BatteryMonitorSession monitor)
{
    monitor.phase = BatteryMonitorPhase::failed;
    monitor.completedAt = m_services.clock->now();
    monitor.failureMessage = limitMessage;
    setActiveMonitor(monitor);
    const quint64 generation = m_monitorGeneration;
    const bool written = co_await writeIncompleteMonitorReport(monitor);
    if (!written || !isCurrentMonitor(monitor.id, generation))
        co_return;
    setActiveMonitor(std::nullopt);
    setAlertMessage(QStringLiteral(
        "Battery Monitor stopped after 72 hours. The available results were saved in an incomplete report."));
}

QCoro::Task<void> BatteryStore::endMonitorAtRelaunch(BatteryMonitorSession monitor)
{
    // A monitor that had already ended (its report could not be written) keeps its own account.
    if (monitor.phase != BatteryMonitorPhase::failed && monitor.phase != BatteryMonitorPhase::cancelled) {
        monitor.phase = BatteryMonitorPhase::failed;
        monitor.completedAt = m_services.clock->now();
        monitor.failureMessage = QStringLiteral("Velmorant stopped running before the monitor reached 10%");
    }
    setActiveMonitor(monitor);
    const quint64 generation = m_monitorGeneration;
    const bool written = co_await writeIncompleteMonitorReport(monitor);
    if (written && isCurrentMonitor(monitor.id, generation))
        setActiveMonitor(std::nullopt);
}

QCoro::Task<bool> BatteryStore::writeIncompleteMonitorReport(BatteryMonitorSession monitor)
{
    const auto self = shared_from_this();
    const DeviceProfile profile = m_services.deviceInfo->collectProfile();
    std::optional<QUrl> report;
    QString failure;
    try {
        report = co_await m_services.repository->exportReport(monitor, profile);
    } catch (const Error &error) {
        failure = error.localizedDescription();
    } catch (const std::exception &error) {
        failure = QString::fromLocal8Bit(error.what());
    }
    if (report) {
        setLastIncompleteMonitorReportURL(report);
        co_return true;
    }
    log.error(QStringLiteral("Could not write the incomplete battery monitor report: ") + failure);
    setAlertMessage(QStringLiteral(
        "Couldn\u2019t save the incomplete report. Check that your Mac has free storage, then try again."));
    co_return false;
}

void BatteryStore::recordThermalState()
{
    const QString name = thermalStateName(m_services.thermalState->thermalState());
    if ((!m_lastThermalState || *m_lastThermalState != name) && m_activeMonitor
        && m_activeMonitor->phase == BatteryMonitorPhase::recording) {
        BatteryMonitorSession monitor = *m_activeMonitor;
        monitor.events.push_back({ m_services.clock->now(), BatterySessionEventKind::thermalState, name });
        setActiveMonitor(std::move(monitor));
    }
    m_lastThermalState = name;
}

void BatteryStore::recordMonitorEvent(BatterySessionEventKind kind, const QString &detail, const SleepDelay &delay)
{
    if (!m_activeMonitor || m_activeMonitor->phase != BatteryMonitorPhase::recording)
        return;
    BatteryMonitorSession monitor = *m_activeMonitor;
    monitor.events.push_back({ m_services.clock->now(), kind, detail });
    setActiveMonitor(std::move(monitor));
    saveHolding(shared_from_this(), delay);
}

QCoro::Task<void> BatteryStore::sendMonitorMilestone(Uuid monitorId, QString milestone)
{
    QString title;
    QString body;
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
    const QString suffix = QStringLiteral("monitor.") + monitorId.toString() + QLatin1Char('.') + milestone;
    co_await m_services.notificationService->send(suffix, title, body);
}

} // namespace velmorant
