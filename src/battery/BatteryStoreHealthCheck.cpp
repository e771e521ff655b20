// The guided health check of BatteryStore: a phase machine over the active check record.
#include "battery/BatteryStore.h"

namespace velmorant {

namespace {

const QString chargeHint = QStringLiteral("Charge to 100% and wait until macOS reports the battery is fully charged.");
const QString earlyPowerNote = QStringLiteral("Power was connected before the battery reached 10%.");

struct MilestoneText
{
    const char *name;
    const char *title;
    const char *body;
};

constexpr MilestoneText checkMilestones[] {
    { "ready", "Battery health check ready", "Open Velmorant to start the check, then unplug your Mac." },
    { "ten", "Battery health check reached 10%", "Connect your power adapter and recharge the battery to 100%." },
    { "early-power", "Battery health check interrupted",
        "Unplug to continue. The check will note that power was connected before 10%." },
    { "twenty", "Battery health check at 20%", "Continue using your Mac to 10%, then reconnect power." },
    { "hold", "Battery health check final stage", "Keep your Mac connected and fully charged for one hour." },
    { "complete", "Battery health check complete", "Open Velmorant to view your maximum-capacity comparison." },
};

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
    return false;
}

} // namespace

QCoro::Task<void> BatteryStore::startHealthCheck()
{
    const auto self = shared_from_this();
    const QString busy = QStringLiteral("Finish or stop the current battery activity before starting another.");
    if (!canStartBatteryActivity()) {
        setAlertMessage(busy);
        co_return;
    }
    co_await requestBatteryNotificationPermission();
    // Another activity may have started while permission was asked.
    if (!canStartBatteryActivity()) {
        setAlertMessage(busy);
        co_return;
    }
    const Date now = m_services.clock->now();
    BatteryCheckRecord check;
    check.id = Uuid::random();
    check.createdAt = now;
    check.phaseStartedAt = now;
    check.phase = isAtFullCharge(m_snapshot) ? BatteryCheckPhase::readyAtFull : BatteryCheckPhase::chargingToFull;
    setActiveCheck(check);
    co_await persistState();
}

QCoro::Task<void> BatteryStore::beginHealthCheck()
{
    const auto self = shared_from_this();
    if (!isHealthCheckReadyToBegin()) {
        setAlertMessage(chargeHint);
        co_return;
    }
    const Date now = m_services.clock->now();
    BatteryCheckRecord check = *m_activeCheck;
    check.startedAt = now;
    check.quotaConsumedAt.reset();
    check.startingHealth = BatteryHealthReading::fromSnapshot(*m_snapshot, m_nativeHealth);
    check.phase = BatteryCheckPhase::waitingForUnplug;
    check.phaseStartedAt = now;
    setActiveCheck(check);
    setAlertMessage(QStringLiteral("Battery Health Check has started. Unplug your Mac and use it normally."));
    co_await persistState();
}

QCoro::Task<void> BatteryStore::resumeHealthCheck()
{
    const auto self = shared_from_this();
    if (!m_activeCheck || m_activeCheck->phase != BatteryCheckPhase::paused)
        co_return;
    BatteryCheckRecord check = *m_activeCheck;
    if (!check.pausedFromPhase)
        check.phase = BatteryCheckPhase::chargingToFull;
    else if (*check.pausedFromPhase == BatteryCheckPhase::holdingAtFull)
        check.phase = BatteryCheckPhase::rechargingToFull; // the hour at full starts again
    else
        check.phase = *check.pausedFromPhase;
    check.pausedFromPhase.reset();
    check.phaseStartedAt = m_services.clock->now();
    check.interruptionNotes.push_back(QStringLiteral("The check was reviewed and continued after Velmorant reopened."));
    setActiveCheck(check);
    co_await advanceHealthCheck();
    co_await persistState();
}

QCoro::Task<void> BatteryStore::stopHealthCheck()
{
    const auto self = shared_from_this();
    if (m_activeCheck) {
        BatteryCheckRecord check = *m_activeCheck;
        check.phase = BatteryCheckPhase::cancelled;
        check.completedAt = m_services.clock->now();
        check.interruptionNotes.push_back(QStringLiteral("Stopped by the user."));
        auto history = m_checkHistory;
        history.push_back(std::move(check));
        setCheckHistory(std::move(history));
    }
    setActiveCheck(std::nullopt);
    co_await persistState();
}

void BatteryStore::recoverCheck(BatteryCheckRecord check)
{
    if (isRunningPhase(check.phase)) {
        check.pausedFromPhase = check.phase;
        check.phase = BatteryCheckPhase::paused;
        check.interruptionNotes.push_back(QStringLiteral("Paused because Velmorant was not running."));
        setActiveCheck(std::move(check));
    } else if (check.phase == BatteryCheckPhase::paused) {
        // Paused again before the owner resumed it: it keeps the phase to return to and its one note.
        setActiveCheck(std::move(check));
    }
    // A finished check left as active is dropped.
}

QCoro::Task<void> BatteryStore::advanceHealthCheck()
{
    if (!m_activeCheck || !m_snapshot || m_activeCheck->phase == BatteryCheckPhase::paused)
        co_return;
    const auto self = shared_from_this();
    const Date now = m_services.clock->now();
    const BatterySnapshot snapshot = *m_snapshot;
    const bool full = isAtFullCharge(snapshot);
    const int charge = snapshot.chargePercent;
    BatteryCheckRecord check = *m_activeCheck;
    std::optional<QString> milestone;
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
        if (!snapshot.isPowerConnected)
            enter(BatteryCheckPhase::dischargingToTen);
        break;
    case BatteryCheckPhase::dischargingToTen:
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
        if (full && now.secondsSince(check.phaseStartedAt) >= 3600) {
            check.phase = BatteryCheckPhase::complete;
            check.completedAt = now;
            check.endingHealth = BatteryHealthReading::fromSnapshot(snapshot, m_nativeHealth);
            const Uuid id = check.id;
            auto history = m_checkHistory;
            history.push_back(std::move(check));
            setCheckHistory(std::move(history));
            setActiveCheck(std::nullopt);
            const QString complete = QStringLiteral("complete");
            co_await sendCheckMilestone(id, complete);
            setAlertMessage(QStringLiteral(
                "Battery Health Check is complete. Restore your preferred Charge Limit in Battery settings."));
            co_return;
        }
        if (!full) {
            enter(BatteryCheckPhase::rechargingToFull);
            check.interruptionNotes.push_back(QStringLiteral(
                "The continuous one-hour hold restarted because full charge or external power was lost."));
        }
        break;
    case BatteryCheckPhase::readyAtFull:
    case BatteryCheckPhase::paused:
    case BatteryCheckPhase::complete:
    case BatteryCheckPhase::cancelled:
        break;
    }

    const bool newMilestone = milestone && check.deliveredMilestones.insert(*milestone).second;
    // Published before the notification is posted: a step or an operation that runs while it is
    // posted starts from this record, and nothing is written back afterwards.
    setActiveCheck(check);
    if (newMilestone)
        co_await sendCheckMilestone(check.id, *milestone);
}

QCoro::Task<void> BatteryStore::sendCheckMilestone(Uuid checkId, QString milestone)
{
    for (const auto &text : checkMilestones) {
        if (milestone != QLatin1String(text.name))
            continue;
        const QString suffix = QStringLiteral("check.") + checkId.toString() + QLatin1Char('.') + milestone;
        const QString title = QString::fromUtf8(text.title);
        const QString body = QString::fromUtf8(text.body);
        co_await m_services.notificationService->send(suffix, title, body);
        co_return;
    }
}

} // namespace velmorant
