// The battery monitor's operations and steps in BatteryStore; the rules are BatteryMonitor's.
#include "battery/BatteryStore.h"

#include "platform/Log.h"

namespace velmorant {

namespace {

// Errors from writing monitor reports are logged under this category.
const Log batteryStoreMonitorLog("Battery");

} // namespace

// The ready test runs before and after the permission request, because the request suspends. A
// monitor that passes both is counted as a user change, published with a prompt to unplug, and
// saved. The snapshot is passed even when empty.
QCoro::Task<void> BatteryStore::startBatteryMonitor()
{
    const auto self = shared_from_this();
    co_await whenLoaded();
    const QString chargeHint
        = QStringLiteral("Charge to 100% and wait until the system reports the battery is fully charged.");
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
    ++m_activityChanges;
    setActiveMonitor(BatteryMonitor::started(Uuid::random(), m_services.clock->now(), m_snapshot));
    setAlertMessage(QStringLiteral("Battery Monitor is ready. Unplug your Mac and use it normally."));
    co_await persistState();
}

QCoro::Task<void> BatteryStore::stopBatteryMonitor()
{
    const auto self = shared_from_this();
    co_await whenLoaded();
    if (!m_activeMonitor)
        co_return;
    // Counting the stop makes any report already being written for this monitor stand down after
    // it finishes.
    ++m_activityChanges;
    // Without a report the record stays, so its data is not lost; stopping again retries.
    co_await endMonitor(
        BatteryMonitor::stopped(*m_activeMonitor, m_services.clock->now()), BatteryMonitor::Ending::stopped);
    co_await persistState();
}

QCoro::Task<void> BatteryStore::advanceBatteryMonitor()
{
    // Without a monitor or a reading there is nothing to step.
    if (!m_activeMonitor || !m_snapshot)
        co_return;
    const auto source = m_services.frontmostApplication;
    // The lambda holds its own reference to the service, so BatteryMonitor can ask for the
    // frontmost application's name only when it needs it.
    const auto frontmost = [source] { return source->frontmostApplicationName(); };
    // The last argument tells BatteryMonitor whether any report is still being written.
    BatteryMonitor::Step step = BatteryMonitor::advanced(
        *m_activeMonitor, *m_snapshot, m_services.clock->now(), frontmost, m_reportsBeingWritten > 0);
    // A step that carries a report ending goes through endMonitor with its new record. Any other
    // step is simply published.
    if (step.report)
        co_await endMonitor(std::move(*step.active), *step.report);
    else
        co_await applyMonitorStep(std::move(step));
}

QCoro::Task<void> BatteryStore::applyMonitorStep(BatteryMonitor::Step step)
{
    const auto self = shared_from_this();
    // Published before anything is posted: whatever runs meanwhile starts from this record.
    setActiveMonitor(std::move(step.active));
    co_await post(std::move(step.notices));
    if (step.alertMessage)
        setAlertMessage(step.alertMessage);
}

QCoro::Task<void> BatteryStore::endMonitor(BatteryMonitorSession monitor, BatteryMonitor::Ending ending)
{
    const auto self = shared_from_this();
    // Published as ended while the report is written, so no step records into it or ends it again.
    setActiveMonitor(monitor);
    // The counter is taken before the first suspension. Comparing it after the report is written
    // shows whether a start or stop came meanwhile.
    const quint64 activity = m_activityChanges;
    // The device profile is collected once and goes into the report.
    const DeviceProfile profile = m_services.deviceInfo->collectProfile();
    std::optional<QUrl> report;
    QString failure;
    // The count stays raised for the whole write, whether it succeeds or throws, so advanced is
    // told a report is pending.
    ++m_reportsBeingWritten;
    try {
        QCoro::Task<QUrl> writing = m_services.repository->exportReport(monitor, profile);
        report = co_await std::move(writing);
    } catch (const Error &error) {
        failure = error.localizedDescription();
    } catch (const std::exception &error) {
        failure = QString::fromLocal8Bit(error.what());
    }
    --m_reportsBeingWritten;

    const bool completed = ending == BatteryMonitor::Ending::completed;
    // An incomplete report's location is published even if the user acted meanwhile, so that file
    // can still be reached.
    if (report && !completed)
        setLastIncompleteMonitorReportURL(report);
    // A stop or a start made meanwhile decides; its own report stands for this one.
    if (m_activityChanges != activity)
        co_return;
    // For example, a stop made during a completed report's write raises m_activityChanges from 4
    // to 5. Because of the return above, this location, the completion date, the error log and
    // afterReport are all skipped.
    if (report && completed) {
        setLastMonitorReportURL(report);
        setLastMonitorCompletedAt(monitor.completedAt);
    }
    if (!report) {
        const QString what = completed ? QStringLiteral("Could not write the battery monitor report: ")
                                       : QStringLiteral("Could not write the incomplete battery monitor report: ");
        batteryStoreMonitorLog.error(what + failure);
    }
    // afterReport is told only whether a report exists; the ending decides the rest.
    co_await applyMonitorStep(BatteryMonitor::afterReport(std::move(monitor), ending, report.has_value()));
}

void BatteryStore::recordThermalState()
{
    // The state's name is read on every cycle, even when no monitor is active.
    const QString name = thermalStateName(m_services.thermalState->thermalState());
    if (m_activeMonitor) {
        if (auto monitor
            = BatteryMonitor::withThermalState(*m_activeMonitor, m_lastThermalState, name, m_services.clock->now()))
            setActiveMonitor(std::move(monitor));
    }
    // The name is kept whether or not a monitor recorded it, so a monitor started later compares
    // against the last state seen.
    m_lastThermalState = name;
}

void BatteryStore::recordMonitorEvent(BatterySessionEventKind kind, const QString &detail, const SleepDelay &delay)
{
    if (!m_activeMonitor)
        return;
    // withEvent may decline the event; then nothing is published or saved.
    auto monitor = BatteryMonitor::withEvent(*m_activeMonitor, kind, detail, m_services.clock->now());
    if (!monitor)
        return;
    setActiveMonitor(std::move(monitor));
    // The save is not awaited here: saveHolding takes its own strong reference and holds the sleep
    // delay until the event has been written.
    saveHolding(shared_from_this(), delay);
}

} // namespace velmorant
