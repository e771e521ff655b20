// The guided health check's operations and step in BatteryStore; the rules are BatteryHealthCheck's.
#include "battery/BatteryStore.h"

namespace velmorant {

namespace {

const QString chargeHint
    = QStringLiteral("Charge to 100% and wait until the system reports the battery is fully charged.");

} // namespace

// Waits for the stored state, then refuses with the busy message if a check or monitor is already
// active. It asks for notification permission, checks again, and saves the new check record. The
// record starts from whether the current snapshot is at full charge.
QCoro::Task<void> BatteryStore::startHealthCheck()
{
    // The strong reference keeps the store alive across every suspension below, even if the owner
    // drops its own.
    const auto self = shared_from_this();
    co_await whenLoaded();
    const QString busy = QStringLiteral("Finish or stop the current battery activity before starting another.");
    if (!canStartBatteryActivity()) {
        setAlertMessage(busy);
        co_return;
    }
    // Suspends, so anything else, including a refresh cycle or the user's other operations, can
    // run before the next line.
    co_await requestBatteryNotificationPermission();
    // Another activity may have started while permission was asked.
    if (!canStartBatteryActivity()) {
        setAlertMessage(busy);
        co_return;
    }
    // Counting the start lets a monitor report finishing later see that the user acted while it
    // was written.
    ++m_activityChanges;
    setActiveCheck(BatteryHealthCheck::started(Uuid::random(), m_services.clock->now(), isAtFullCharge(m_snapshot)));
    co_await persistState();
}

QCoro::Task<void> BatteryStore::beginHealthCheck()
{
    const auto self = shared_from_this();
    co_await whenLoaded();
    // The check can only begin once BatteryHealthCheck's ready test passes; otherwise the screen
    // gets the charge hint and nothing changes.
    if (!isHealthCheckReadyToBegin()) {
        setAlertMessage(chargeHint);
        co_return;
    }
    // The system health reading is passed as it stands and may be empty.
    setActiveCheck(BatteryHealthCheck::begun(*m_activeCheck, *m_snapshot, m_nativeHealth, m_services.clock->now()));
    setAlertMessage(QStringLiteral("Battery Health Check has started. Unplug your Mac and use it normally."));
    co_await persistState();
}

QCoro::Task<void> BatteryStore::resumeHealthCheck()
{
    const auto self = shared_from_this();
    co_await whenLoaded();
    // Only a paused check resumes; any other phase, or no check, makes this do nothing and save
    // nothing.
    if (!m_activeCheck || m_activeCheck->phase != BatteryCheckPhase::paused)
        co_return;
    setActiveCheck(BatteryHealthCheck::resumed(*m_activeCheck, m_services.clock->now()));
    // Advances right away on the current snapshot instead of leaving the next step to the next
    // 30-second cycle.
    co_await advanceHealthCheck();
    co_await persistState();
}

QCoro::Task<void> BatteryStore::stopHealthCheck()
{
    const auto self = shared_from_this();
    co_await whenLoaded();
    if (m_activeCheck) {
        ++m_activityChanges;
        // Copying and then appending leaves the history last handed to the repository untouched,
        // and the stopped record goes to the end.
        auto history = m_checkHistory;
        history.push_back(BatteryHealthCheck::stopped(*m_activeCheck, m_services.clock->now()));
        setCheckHistory(std::move(history));
    }
    // The active check is cleared and the state saved even when there was no check.
    setActiveCheck(std::nullopt);
    co_await persistState();
}

QCoro::Task<void> BatteryStore::advanceHealthCheck()
{
    // Without a check or a reading there is nothing to step. A missing step from advanced also
    // means no change.
    if (!m_activeCheck || !m_snapshot)
        co_return;
    auto step = BatteryHealthCheck::advanced(*m_activeCheck, *m_snapshot, m_nativeHealth, m_services.clock->now());
    if (step)
        co_await applyCheckStep(std::move(*step));
}

QCoro::Task<void> BatteryStore::applyCheckStep(BatteryHealthCheck::Step step)
{
    const auto self = shared_from_this();
    if (step.finished) {
        // The finished record joins the history before the active record is replaced, so both are
        // published by the time anything is posted.
        auto history = m_checkHistory;
        history.push_back(std::move(*step.finished));
        setCheckHistory(std::move(history));
    }
    // Published before anything is posted: whatever runs meanwhile starts from this record, and
    // nothing is written back afterwards.
    setActiveCheck(std::move(step.active));
    co_await post(std::move(step.notices));
    // A step without a message leaves any message already shown in place.
    if (step.alertMessage)
        setAlertMessage(step.alertMessage);
}

} // namespace velmorant
