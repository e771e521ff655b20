/*
 * Holds the app's published battery state and drives its refresh. A loop started by create loads
 * the stored state once and then, every refreshInterval, runs a cycle that reads the battery,
 * updates native health, notification permission and the temperature alert, advances the health
 * check and monitor, and saves the state. serialCycle runs cycles one at a time, and callers that
 * need the load wait on whenLoaded; both park coroutines in Waiters, which resumes them through
 * the event loop. The remaining methods handle preferences, sleep and wake, and exporting or
 * opening the monitor report.
 */
#include "battery/BatteryStore.h"

#include "platform/AppPaths.h"
#include "platform/Log.h"
#include "platform/SerialWorker.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QScopeGuard>

#include <coroutine>
#include <stdexcept>

namespace velmorant {

namespace {

const Log batteryStoreLog("Battery");

// Reports are a few kilobytes; anything near this is not one of ours.
constexpr qint64 maxReportBytes = 16 * 1024 * 1024;

// Writes a copy beside the destination and renames it over, so a failed export leaves any
// existing file whole. Exporting the report onto itself changes nothing.
void copyReport(const QString &source, const QString &destination)
{
    const QFileInfo from(source);
    const QFileInfo to(destination);
    // Comparing canonical paths makes a link or a relative path onto the same file count as the
    // same. canonicalFilePath is empty for a missing file, which is why the exists test comes
    // first.
    if (to.exists() && from.canonicalFilePath() == to.canonicalFilePath())
        return;
    const QByteArray bytes = AppPaths::readFile(source, maxReportBytes);
    QSaveFile file(destination);
    if (!file.open(QIODevice::WriteOnly))
        throw Error(file.errorString());
    // A short write or a failed commit throws before the rename, so QSaveFile discards its
    // temporary copy and the destination is left as it was.
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw Error(file.errorString());
}

} // namespace

// Coroutines parked until release(), which resumes them from the event loop in the order they came.
struct BatteryStore::Waiters
{
    struct Awaiter
    {
        Waiters &waiters;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle) { waiters.handles.push_back(handle); }
        void await_resume() const noexcept { }
    };

    void release()
    {
        // The list is emptied before anything is posted, and each resume is queued, so no waiter
        // runs inside release, and one that parks again joins the next round.
        for (std::coroutine_handle<> handle : std::exchange(handles, {}))
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [handle] { handle.resume(); }, Qt::QueuedConnection);
    }

    std::vector<std::coroutine_handle<>> handles;
};

std::shared_ptr<BatteryStore> BatteryStore::create(
    bool temperatureAlertsEnabled, int temperatureAlertThresholdCelsius, Services services)
{
    // Every service is required, so a missing one fails at creation instead of at first use.
    const bool complete = services.powerReader && services.nativeHealthReader && services.notificationService
        && services.repository && services.deviceInfo && services.thermalState && services.frontmostApplication
        && services.sleepWake && services.clock && services.fileChooser && services.opener && services.launcher;
    if (!complete)
        throw std::invalid_argument("BatteryStore::create needs every service");
    std::shared_ptr<BatteryStore> store(
        new BatteryStore(temperatureAlertsEnabled, temperatureAlertThresholdCelsius, std::move(services)));
    // The loop task is started but not awaited. It holds only a weak pointer, its own clock and
    // the token, so it neither keeps the store alive nor uses it once the store is destroyed.
    refreshLoop(store, store->m_services.clock, store->m_refreshToken);
    return store;
}

BatteryStore::BatteryStore(bool temperatureAlertsEnabled, int temperatureAlertThresholdCelsius, Services services)
    : m_preferences { temperatureAlertsEnabled, BatteryPreferences::clampedThreshold(temperatureAlertThresholdCelsius) }
    , m_services(std::move(services))
    , m_loadWaiters(std::make_unique<Waiters>())
    , m_cycleWaiters(std::make_unique<Waiters>())
{
    connect(m_services.sleepWake.get(), &SleepWakeSource::willSleep, this, &BatteryStore::handleSleep);
    connect(m_services.sleepWake.get(), &SleepWakeSource::didWake, this, &BatteryStore::handleWake);
}

BatteryStore::~BatteryStore()
{
    // The refresh loop tests this token after each sleep and stops once it is cancelled.
    m_refreshToken.cancel();
}

QCoro::Task<void> BatteryStore::refreshLoop(
    std::weak_ptr<BatteryStore> weakStore, std::shared_ptr<Clock> clock, CancellationToken token)
{
    // The load comes first, so no timed cycle runs before the stored state is known.
    if (auto store = weakStore.lock())
        co_await store->loadStoredState();
    while (!token.isCancelled()) {
        try {
            // A cancelled sleep is caught here, and the token test below then ends the loop.
            co_await clock->sleepUntil(clock->uptime() + refreshInterval, token);
        } catch (const CancelledError &) {
        }
        if (token.isCancelled())
            co_return;
        if (auto store = weakStore.lock())
            co_await store->serialCycle();
    }
}

// ---- published properties

void BatteryStore::setSnapshot(const std::optional<BatterySnapshot> &snapshot)
{
    m_snapshot = snapshot;
    Q_EMIT snapshotChanged();
}

void BatteryStore::setNativeHealth(const std::optional<NativeBatteryHealthReading> &reading)
{
    m_nativeHealth = reading;
    Q_EMIT nativeHealthChanged();
}

void BatteryStore::setCheckHistory(SharedVector<BatteryCheckRecord> history)
{
    m_checkHistory = std::move(history);
    Q_EMIT checkHistoryChanged();
}

void BatteryStore::setActiveCheck(std::optional<BatteryCheckRecord> check)
{
    m_activeCheck = std::move(check);
    Q_EMIT activeCheckChanged();
}

void BatteryStore::setActiveMonitor(std::optional<BatteryMonitorSession> monitor)
{
    m_activeMonitor = std::move(monitor);
    Q_EMIT activeMonitorChanged();
}

void BatteryStore::setLastMonitorReportURL(const std::optional<QUrl> &location)
{
    m_lastMonitorReportURL = location;
    Q_EMIT lastMonitorReportURLChanged();
}

void BatteryStore::setLastMonitorCompletedAt(const std::optional<Date> &date)
{
    m_lastMonitorCompletedAt = date;
    Q_EMIT lastMonitorCompletedAtChanged();
}

void BatteryStore::setLastIncompleteMonitorReportURL(const std::optional<QUrl> &location)
{
    m_lastIncompleteMonitorReportURL = location;
    Q_EMIT lastIncompleteMonitorReportURLChanged();
}

void BatteryStore::setNotificationState(NotificationPreferenceState state)
{
    m_notificationState = state;
    Q_EMIT notificationStateChanged();
}

void BatteryStore::setTemperatureAlertIsActive(bool active)
{
    m_temperatureAlertIsActive = active;
    Q_EMIT temperatureAlertIsActiveChanged();
}

void BatteryStore::setPreferences(const BatteryPreferences &preferences)
{
    m_preferences = preferences;
    Q_EMIT preferencesChanged();
    if (onPreferencesChanged)
        onPreferencesChanged(m_preferences);
}

void BatteryStore::setAlertMessage(const std::optional<QString> &message)
{
    m_alertMessage = message;
    Q_EMIT alertMessageChanged();
}

// ---- the refresh cycle

QCoro::Task<void> BatteryStore::whenLoaded()
{
    // Returns at once after the load; before it, the caller parks until loadStoredState releases
    // the load waiters.
    if (m_hasLoadedState)
        co_return;
    Waiters::Awaiter loaded { *m_loadWaiters };
    co_await loaded;
}

QCoro::Task<void> BatteryStore::refreshNow()
{
    // The strong pointer keeps the store alive across the suspensions below.
    const auto self = shared_from_this();
    co_await whenLoaded();
    co_await serialCycle();
}

QCoro::Task<void> BatteryStore::serialCycle()
{
    const auto self = shared_from_this();
    // Requests are numbered, and one cycle serves every request made before it starts. If cycle 3
    // is running, requests 4 and 5 park. After the release, the first to resume runs one cycle
    // that serves up to 5, while the other parks once more and returns when m_cyclesServed reaches
    // 5.
    const quint64 request = ++m_cycleRequests;
    while (m_cyclesServed < request) {
        if (m_cycleRunning) {
            Waiters::Awaiter finished { *m_cycleWaiters };
            co_await finished;
            continue;
        }
        m_cycleRunning = true;
        const quint64 serving = m_cycleRequests;
        std::exception_ptr failure;
        try {
            co_await runCycle();
        } catch (...) {
            failure = std::current_exception();
        }
        m_cyclesServed = serving;
        m_cycleRunning = false;
        m_cycleWaiters->release();
        if (failure)
            std::rethrow_exception(failure);
    }
}

QCoro::Task<void> BatteryStore::runCycle()
{
    const auto self = shared_from_this();
    // The snapshot is read first because the temperature alert and the check and monitor steps
    // below work from it. The save comes last so that it holds what this cycle changed.
    QCoro::Task<std::optional<BatterySnapshot>> reading = m_services.powerReader->currentSnapshot();
    setSnapshot(co_await std::move(reading));
    co_await refreshNativeHealth(false);
    setNotificationState(co_await m_services.notificationService->authorizationStatus());
    co_await evaluateTemperatureAlert();
    recordThermalState();
    co_await advanceHealthCheck();
    co_await advanceBatteryMonitor();
    co_await persistState();
}

QCoro::Task<void> BatteryStore::loadStoredState()
{
    const auto self = shared_from_this();
    // Concurrent and later calls do nothing, so only the first load is applied.
    if (m_hasLoadedState || m_loading)
        co_return;
    m_loading = true;
    const BatteryStoredState state = co_await m_services.repository->load();
    setCheckHistory(state.checkHistory);
    setLastMonitorReportURL(state.lastMonitorReportURL);
    setLastMonitorCompletedAt(state.lastMonitorCompletedAt);
    setLastIncompleteMonitorReportURL(state.lastIncompleteMonitorReportURL);
    if (state.activeCheck) {
        // An active check is taken back only in the form recovered returns, and it is dropped when
        // recovered returns nothing.
        if (auto check = BatteryHealthCheck::recovered(*state.activeCheck))
            setActiveCheck(std::move(check));
    }
    if (state.activeMonitor) {
        // A monitor from an earlier launch is not resumed: it is put into its relaunched form and
        // ended.
        const BatteryMonitorSession monitor = BatteryMonitor::relaunched(*state.activeMonitor, m_services.clock->now());
        co_await endMonitor(monitor, BatteryMonitor::Ending::relaunched);
    }
    // The store is marked loaded before saving, because persistState does nothing until then.
    m_hasLoadedState = true;
    m_loading = false;
    co_await persistState();
    // What was asked meanwhile runs now, in order, beside the first cycle.
    m_loadWaiters->release();
    co_await serialCycle();
}

QCoro::Task<void> BatteryStore::refreshNativeHealth(bool force)
{
    const auto self = shared_from_this();
    // Uses a token of its own, not the refresh loop's token.
    const CancellationToken token;
    setNativeHealth(co_await m_services.nativeHealthReader->reading(force, token));
}

QCoro::Task<void> BatteryStore::persistState()
{
    // Before the load, the file still holds what this state has not seen yet.
    if (!m_hasLoadedState)
        co_return;
    // The saved record is built from the published values and marked as state version 2.
    BatteryStoredState state;
    state.version = 2;
    state.checkHistory = m_checkHistory;
    state.activeCheck = m_activeCheck;
    state.activeMonitor = m_activeMonitor;
    state.lastMonitorReportURL = m_lastMonitorReportURL;
    state.lastMonitorCompletedAt = m_lastMonitorCompletedAt;
    state.lastIncompleteMonitorReportURL = m_lastIncompleteMonitorReportURL;
    co_await m_services.repository->save(std::move(state));
}

QCoro::Task<void> BatteryStore::post(std::vector<BatteryNotice> notices)
{
    const auto self = shared_from_this();
    // Each notice is awaited before the next one is sent, so notices go out in order and a failure
    // stops the rest.
    for (const BatteryNotice &notice : notices) {
        QCoro::Task<void> sending = m_services.notificationService->send(notice.suffix, notice.title, notice.body);
        co_await std::move(sending);
    }
}

// ---- temperature alert and notification permission

QCoro::Task<void> BatteryStore::evaluateTemperatureAlert()
{
    const auto temperature = m_snapshot ? m_snapshot->temperatureCelsius : std::nullopt;
    // When alerts are off or no temperature is reported, the alert is cleared, but the episode
    // flag is left as it is.
    if (!m_preferences.temperatureAlertsEnabled || !temperature) {
        setTemperatureAlertIsActive(false);
        co_return;
    }
    const double limit = m_preferences.temperatureAlertThresholdCelsius;
    // Two degrees of hysteresis: with a threshold of 45, the alert turns on at 45 or above and off
    // only at 43 or below, and between those values it keeps its state.
    if (*temperature >= limit) {
        setTemperatureAlertIsActive(true);
        if (m_temperatureEpisodeNotified)
            co_return;
        // Set before posting, so a denied permission does not bring repeated attempts.
        m_temperatureEpisodeNotified = true;
        const auto self = shared_from_this();
        const QString body = QStringLiteral("Let your Mac cool if practical. The reported battery temperature is ")
            + QLocale().toString(*temperature, 'f', 1) + QStringLiteral("°C.");
        const QString suffix = QStringLiteral("temperature");
        const QString title = QStringLiteral("Battery temperature alert");
        co_await m_services.notificationService->send(suffix, title, body);
    } else if (*temperature <= limit - 2) {
        setTemperatureAlertIsActive(false);
        m_temperatureEpisodeNotified = false;
    }
}

QCoro::Task<void> BatteryStore::requestBatteryNotificationPermission()
{
    // Permission is asked for only while the choice is undecided. An exception from the request
    // counts as denied; otherwise the status is read back.
    if (m_notificationState != NotificationPreferenceState::notDetermined)
        co_return;
    const auto self = shared_from_this();
    bool failed = false;
    try {
        co_await m_services.notificationService->requestAuthorization();
    } catch (const std::exception &) {
        failed = true;
    }
    if (failed)
        setNotificationState(NotificationPreferenceState::denied);
    else
        setNotificationState(co_await m_services.notificationService->authorizationStatus());
}

// ---- preferences

void BatteryStore::setTemperatureAlertsEnabled(bool enabled)
{
    BatteryPreferences preferences = m_preferences;
    preferences.temperatureAlertsEnabled = enabled;
    setPreferences(preferences);
    if (enabled) {
        // Runs on its own and holds only a weak pointer, so turning alerts on returns at once.
        alertsSwitchedOn(weak_from_this());
    } else {
        setTemperatureAlertIsActive(false);
        m_temperatureEpisodeNotified = false;
    }
}

QCoro::Task<void> BatteryStore::alertsSwitchedOn(std::weak_ptr<BatteryStore> weakStore)
{
    if (auto store = weakStore.lock())
        co_await store->requestBatteryNotificationPermission();
    if (auto store = weakStore.lock())
        co_await store->evaluateTemperatureAlert();
}

void BatteryStore::setTemperatureAlertThreshold(int celsius)
{
    BatteryPreferences preferences = m_preferences;
    preferences.temperatureAlertThresholdCelsius = BatteryPreferences::clampedThreshold(celsius);
    setPreferences(preferences);
    // A new threshold starts a new episode, so a reading above it notifies again even if the old
    // threshold had already notified.
    m_temperatureEpisodeNotified = false;
    // The task holds a strong pointer, which keeps the store alive until the evaluation finishes.
    evaluateHolding(shared_from_this());
}

QCoro::Task<void> BatteryStore::evaluateHolding(std::shared_ptr<BatteryStore> store)
{
    co_await store->evaluateTemperatureAlert();
}

// ---- sleep and wake

void BatteryStore::handleSleep(SleepDelay delay)
{
    recordMonitorEvent(BatterySessionEventKind::sleep, QStringLiteral("Mac entered sleep"), delay);
}

void BatteryStore::handleWake()
{
    recordMonitorEvent(BatterySessionEventKind::wake, QStringLiteral("Mac woke from sleep"), {});
    // A wake also starts an immediate refresh, which first waits for the load if that has not
    // finished.
    refreshNow();
}

QCoro::Task<void> BatteryStore::saveHolding(std::shared_ptr<BatteryStore> store, SleepDelay delay)
{
    // The delay is released only after the save has returned.
    co_await store->persistState();
    delay.release();
}

// ---- predicates

bool BatteryStore::canStartBatteryActivity() const
{
    return !m_activeCheck && !m_activeMonitor;
}

bool BatteryStore::isHealthCheckReadyToBegin() const
{
    return m_activeCheck && m_activeCheck->phase == BatteryCheckPhase::readyAtFull && isAtFullCharge(m_snapshot);
}

bool BatteryStore::isMonitorReadyToBegin() const
{
    return canStartBatteryActivity() && isAtFullCharge(m_snapshot);
}

std::optional<BatteryCheckRecord> BatteryStore::latestCompletedCheck() const
{
    const BatteryCheckRecord *latest = nullptr;
    for (const auto &check : m_checkHistory) {
        if (!check.hasCompletedResult())
            continue;
        // The first of equal completion times wins, as a stable newest-first ordering gives.
        if (!latest || *check.completedAt > *latest->completedAt)
            latest = &check;
    }
    return latest ? std::optional(*latest) : std::nullopt;
}

// ---- report export, opening and revealing

QCoro::Task<void> BatteryStore::exportReport()
{
    const auto self = shared_from_this();
    co_await whenLoaded();
    // A second press while the chooser is open does nothing.
    if (!m_lastMonitorReportURL || m_isExporting)
        co_return;
    m_isExporting = true;
    // The guard clears the flag on every exit, whether a return or an exception.
    const auto done = qScopeGuard([this] { m_isExporting = false; });
    const QString source = m_lastMonitorReportURL->toLocalFile();
    const SaveFileRequest request { QStringLiteral("Export Battery Report"), QFileInfo(source).fileName(),
        QStringLiteral("text/plain"), QStringLiteral("*.txt"), QStringLiteral("Plain text") };
    const auto choice = co_await m_services.fileChooser->chooseSaveLocation(request);
    if (choice.outcome != SaveFileChoice::Outcome::chosen)
        co_return;
    std::optional<QString> failure;
    if (!choice.location.isLocalFile() || choice.location.toLocalFile().isEmpty()) {
        failure = QStringLiteral("the chosen location is not a local file");
    } else {
        // The worker is created on the first export and reused for later ones.
        if (!m_exportWorker)
            m_exportWorker = std::make_unique<SerialWorker>();
        try {
            // The job captures both paths by value, so it does not read the store's members while
            // it runs.
            const auto job = [source, target = choice.location.toLocalFile()] { copyReport(source, target); };
            co_await m_exportWorker->run(job);
        } catch (const Error &error) {
            failure = error.localizedDescription();
        }
    }
    // The log records the detailed reason, while the user sees one general message.
    if (failure) {
        batteryStoreLog.error(QStringLiteral("Could not export the battery report: ") + *failure);
        setAlertMessage(
            QStringLiteral("Couldn\u2019t save the report in that location. Choose another folder and try again."));
    }
}

void openBatterySettings(DesktopEntryLauncher &launcher)
{
    // GNOME, KDE Plasma, Xfce and MATE name their power settings so; Plasma's global page
    // holds its charge limit, so it comes before its profiles.
    static const QStringList panels { QStringLiteral("gnome-power-panel.desktop"),
        QStringLiteral("kcm_powerdevilglobalconfig.desktop"), QStringLiteral("kcm_powerdevilprofilesconfig.desktop"),
        QStringLiteral("xfce4-power-manager-settings.desktop"), QStringLiteral("mate-power-preferences.desktop") };
    // Stops at the first entry the launcher accepts; when none is accepted, nothing happens.
    for (const QString &panel : panels) {
        if (launcher.launch(panel))
            return;
    }
}

void openReportFile(FileOpener &opener, const std::optional<QUrl> &location)
{
    if (location)
        opener.open(*location);
}

void revealReportInFinder(FileOpener &opener, const std::optional<QUrl> &location)
{
    // Revealing needs a local path, so other URLs are ignored, whereas openReportFile passes any
    // URL to the opener.
    if (location && location->isLocalFile())
        opener.reveal(location->toLocalFile());
}

} // namespace velmorant
