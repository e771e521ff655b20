/*
 * Holds the application's state and runs its background work. Creation loads the saved settings,
 * mirrors them into the published fields and seeds the cached coverage, order and estimate states
 * without saving or reacting. Detached work goes through runHoldingStore, which keeps the store
 * alive only while a task runs. Setters publish a value and then write the whole settings record
 * through the settings writer, and reminders are built from a fresh snapshot of current and saved
 * values.
 */
#include "store/AppStore.h"

#include "core/Uuid.h"
#include "engagement/AnonymousDeviceAnalyticsContext.h"
#include "engagement/AppReminders.h"
#include "engagement/NotificationRebuildRunner.h"
#include "platform/NotificationCenter.h"

#include "BuildConfig.h"

#include <QPointer>

namespace velmorant {

namespace {

// Runs a store operation detached from its caller. The store is held weakly until the
// operation starts and strongly while it runs; an exception ends the task, logged.
QCoro::Task<void> runHoldingStore(
    std::weak_ptr<AppStore> weakStore, std::function<QCoro::Task<void>(std::shared_ptr<AppStore>)> operation)
{
    // Locking first means a store already released by the time the task starts runs nothing.
    std::shared_ptr<AppStore> store = weakStore.lock();
    if (!store)
        co_return;
    try {
        // The call itself sits inside the try, so an operation that throws before its first
        // suspension is logged as well.
        QCoro::Task<void> running = operation(store);
        co_await std::move(running);
    } catch (const std::exception &error) {
        Log("AppStore")
            .error(QStringLiteral("A store task ended with an error: %1").arg(QString::fromUtf8(error.what())));
    } catch (...) {
        Log("AppStore").error(QStringLiteral("A store task ended with an unknown error"));
    }
}

// A record that cannot be read counts as none; the reminders are built regardless. The store, if
// still there, then tells that isDeviceRegistered may answer differently.
QCoro::Task<void> loadInstallationRecord(
    std::shared_ptr<VelmorantAPIClient> api, QString serialNumber, QPointer<AppStore> store)
{
    try {
        auto loading = api->loadActivation(serialNumber);
        co_await std::move(loading);
    } catch (const std::exception &error) {
        Log("AppStore")
            .warning(
                QStringLiteral("The installation record could not be read: %1").arg(QString::fromUtf8(error.what())));
    }
    // The QPointer is null once the store object is deleted, so no signal goes to a destroyed
    // store.
    if (store)
        Q_EMIT store->isDeviceRegisteredChanged();
}

} // namespace

std::shared_ptr<AppStore> AppStore::create(Dependencies dependencies)
{
    // The deleter calls deleteLater, so the object is destroyed from the event loop rather than
    // inside whichever call dropped the last reference.
    std::shared_ptr<AppStore> store(
        new AppStore(std::move(dependencies)), [](AppStore *store) { store->deleteLater(); });
    // start needs weak_from_this, which stays empty until a shared_ptr owns the object, so it
    // cannot run in the constructor.
    store->start();
    return store;
}

AppStore::AppStore(Dependencies dependencies)
    : m_services(std::move(dependencies))
    , m_settingsWriter(m_services.settingsStore)
    , m_tradeInSpecificationResolver(m_services.clock)
{
    const LaunchPlan &plan = m_services.plan;
    AppSettings loaded = m_services.settingsStore.load();
    // A launch plan that seeds onboarding overrides the stored flag and the selling mode in memory
    // only; nothing is saved here, so the change reaches storage with the next settings write.
    if (plan.seedsCompletedOnboarding) {
        loaded.hasCompletedOnboarding = true;
        loaded.orvantaModeEnabled = plan.sellingMode;
    }
    // Built from the loaded record before it is moved into m_settings.
    m_batteryStore = BatteryStore::create(loaded.batteryPreferences.temperatureAlertsEnabled,
        loaded.batteryPreferences.temperatureAlertThresholdCelsius, m_services.battery);

    // Initial values: no reaction runs and nothing is saved.
    m_settings = std::move(loaded);
    m_registrationEmail = m_settings.lastKnownEmail;
    m_postCode = m_settings.lastPostCode;
    m_coverageRecord = m_settings.lastCoverage;
    m_orderDetails = m_settings.lastOrderDetails;
    // The profile must be collected before the runner below, whose loader captures its serial
    // number by value.
    m_deviceProfile = m_services.deviceInfoService->collectProfile();
    m_launchAtLoginEnabled = m_services.launchAtLoginService->isEnabled();

    // The first rebuild waits for this computer's installation record, which the reminders need.
    m_reminderRebuilds = std::make_unique<NotificationRebuildRunner>(
        m_services.notificationService, [this] { return buildNotificationRequests(); },
        [api = m_services.api, serial = m_deviceProfile.serialNumber, self = QPointer<AppStore>(this)] {
            return loadInstallationRecord(api, serial, self);
        });

    // Consent reaches the analytics service before anything can be logged; with analytics already
    // on, the app-context event goes out here.
    m_services.analytics->applyConsent(m_settings.analyticsEnabled, m_settings.adsMeasurementEnabled);
    if (m_settings.analyticsEnabled)
        logAppContext(true);

    // Cached results from the saved record start as successes dated by their own checkedAt times.
    if (m_settings.lastCoverage)
        m_coverageState
            = decltype(m_coverageState)::success(*m_settings.lastCoverage, m_settings.lastCoverage->checkedAt, true);
    if (m_settings.lastOrderDetails)
        m_orderState = decltype(m_orderState)::success(
            *m_settings.lastOrderDetails, m_settings.lastOrderDetails->checkedAt, true);
    if (m_settings.lastTradeInEstimate)
        m_estimateState = decltype(m_estimateState)::success(
            *m_settings.lastTradeInEstimate, m_settings.lastTradeInEstimate->checkedAt, true);
}

void AppStore::start()
{
    // Held weakly, so the store is not kept alive through a callback stored in its own battery
    // store.
    m_batteryStore->onPreferencesChanged = [weak = weak_from_this()](const BatteryPreferences &preferences) {
        if (const auto store = weak.lock())
            store->saveBatteryPreferences(preferences);
    };
    // A server that appears after a denial lifts it: the showing screens learn it from the state.
    if (m_services.notificationCenter)
        connect(m_services.notificationCenter.get(), &NotificationCenter::authorizationStatusChanged, this, [this] {
            startDetached([](std::shared_ptr<AppStore> store) { return store->refreshNotificationState(); });
        });
    // Started on the next turn of the event loop, so a store released at once does nothing.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The instant-quote drain starts only after the first notification refresh has
            // finished.
            startDetached([](std::shared_ptr<AppStore> store) -> QCoro::Task<void> {
                auto refreshed = store->refreshNotificationState();
                co_await std::move(refreshed);
                store->startInstantQuoteEventDrain();
            });
        },
        Qt::QueuedConnection);
}

void AppStore::refreshLocalDeviceInfo()
{
    recordDebugEvent(QStringLiteral("Device"), QStringLiteral("Refreshing local device info"));
    setDeviceProfile(m_services.deviceInfoService->collectProfile());
    // The SKU result and the accuracy comparison belong to the previous profile, so they are
    // cleared along with it.
    setSkuResolutionState(SKUResolutionState {});
    setSpecificationAccuracyComparison(std::nullopt);
    setSpecificationAccuracyError(std::nullopt);
    // false updates the user properties only; the app-context event is not sent again.
    if (m_settings.analyticsEnabled)
        logAppContext(false);
}

// Sets the user properties on every call while analytics is on; with logEvent true it also sends
// the app-context event, but only the first time in this store's life.
void AppStore::logAppContext(bool logEvent)
{
    if (!m_settings.analyticsEnabled)
        return;
    const auto context = AnonymousDeviceAnalyticsContext::fromProfile(m_deviceProfile);
    const QString appMode = m_settings.orvantaModeEnabled ? QStringLiteral("sell") : QStringLiteral("buy");
    AnalyticsTracking &analytics = *m_services.analytics;
    analytics.setUserProperty(appMode, QStringLiteral("app_mode"));
    analytics.setUserProperty(context.deviceFamily, QStringLiteral("device_family"));
    analytics.setUserProperty(context.modelIdentifier, QStringLiteral("model_identifier"));
    analytics.setUserProperty(context.chipFamily, QStringLiteral("chip_family"));
    analytics.setUserProperty(context.memoryTier, QStringLiteral("memory_tier"));
    analytics.setUserProperty(context.storageTier, QStringLiteral("storage_tier"));
    if (!logEvent || m_hasLoggedAppContext)
        return;
    m_hasLoggedAppContext = true;
    AnalyticsParameters parameters = context.parameters();
    // The mode goes out as the string "sell" or "buy" beside the device context parameters.
    parameters[QStringLiteral("app_mode")] = AnalyticsValue::string(appMode);
    if (m_settings.analyticsEnabled)
        analytics.logEvent(AnalyticsEventName::appContext, parameters);
}

void AppStore::trackAdsMeasurementEvent(AnalyticsEventName name, const AnalyticsParameters &parameters)
{
    // Advertising events need both flags; analytics consent alone is not enough.
    if (m_settings.analyticsEnabled && m_settings.adsMeasurementEnabled)
        m_services.analytics->logEvent(name, parameters);
}

ReminderInput AppStore::reminderInput() const
{
    // Built fresh on every call, so reminders, workflow statuses and forced sends all work from
    // current values.
    ReminderInput input;
    input.notificationsEnabled = m_settings.notificationsEnabled;
    input.notificationMarketingEnabled = m_settings.notificationMarketingEnabled;
    input.notificationTransactionalEnabled = m_settings.notificationTransactionalEnabled;
    input.lastServicePlanEligible = m_settings.lastServicePlanEligible;
    input.coverageRecord = m_coverageRecord;
    input.lastCoverage = m_settings.lastCoverage;
    input.orderDetails = m_orderDetails;
    input.lastOrderDetails = m_settings.lastOrderDetails;
    input.lastCompletedTradeInIntake = m_settings.lastCompletedTradeInIntake;
    input.estimateStateValue = m_estimateState.value();
    input.lastTradeInEstimate = m_settings.lastTradeInEstimate;
    input.deviceProfile = m_deviceProfile;
    // Answered synchronously from whatever record loadActivation has loaded so far.
    input.hasInstallationRecord = m_services.api->hasActivation(m_deviceProfile.serialNumber);
    input.now = m_services.clock->now();
    input.zone = m_services.timeZone;
    input.storefrontURL = QUrl(QString::fromUtf8(BuildConfig::storefrontUrl));
    return input;
}

std::vector<AppNotificationRequest> AppStore::buildNotificationRequests() const
{
    return reminders::buildNotificationRequests(reminderInput());
}

std::vector<NotificationWorkflowStatus> AppStore::notificationWorkflowStatuses() const
{
    return reminders::notificationWorkflowStatuses(reminderInput());
}

QCoro::Task<void> AppStore::forceSendNotification(QString workflowId)
{
    auto sending = reminders::forceSendNotification(reminderInput(), workflowId, m_services.notificationService);
    // Message, error and diagnostics are applied independently; one outcome can set more than one
    // of them.
    const ForcedNotificationOutcome outcome = co_await std::move(sending);
    if (outcome.message)
        setMessage(outcome.message);
    if (outcome.errorMessage)
        setErrorMessage(outcome.errorMessage);
    if (outcome.diagnosticsMessage)
        recordDebugEvent(reminders::diagnosticsCategory, *outcome.diagnosticsMessage);
}

QCoro::Task<void> AppStore::refreshNotificationState()
{
    auto reading = m_services.notificationService->authorizationState();
    // The authorization state is published before the rebuild starts.
    setNotificationState(co_await std::move(reading));
    // Passes false for removeFirst, whereas rescheduleAppNotifications lets its caller choose.
    auto rebuilt = m_reminderRebuilds->rebuild(false);
    co_await std::move(rebuilt);
}

QCoro::Task<void> AppStore::rescheduleAppNotifications(bool removeFirst)
{
    auto rebuilt = m_reminderRebuilds->rebuild(removeFirst);
    co_await std::move(rebuilt);
}

void AppStore::saveBatteryPreferences(const BatteryPreferences &preferences)
{
    // Goes through updateSettings, so the preferences are published with the whole record and
    // saved.
    updateSettings([&preferences](AppSettings &settings) { settings.batteryPreferences = preferences; });
}

AppStore::~AppStore() = default;

void AppStore::setSettings(AppSettings value)
{
    // The record is saved after it is published, so the stored bytes match the published value.
    publish(m_settings, std::move(value), &AppStore::settingsChanged);
    m_settingsWriter.save(m_settings);
}

void AppStore::updateSettings(const std::function<void(AppSettings &)> &mutate)
{
    // Copies the whole record and replaces it, so even a one-field change republishes and saves
    // all of it.
    AppSettings changed = m_settings;
    mutate(changed);
    setSettings(std::move(changed));
}

void AppStore::setRegistrationEmail(QString value)
{
    publish(m_registrationEmail, std::move(value), &AppStore::registrationEmailChanged);
    // The lambda reads the member, not value, because value has already been moved into it.
    updateSettings([this](AppSettings &settings) { settings.lastKnownEmail = m_registrationEmail; });
}

void AppStore::setPostCode(QString value)
{
    publish(m_postCode, std::move(value), &AppStore::postCodeChanged);
    updateSettings([this](AppSettings &settings) { settings.lastPostCode = m_postCode; });
}

void AppStore::recordDebugEvent(const QString &category, const QString &message)
{
    // Keeps the newest event first and at most debugEventLimit of them: with a limit of 3 holding
    // C, B, A, adding D gives D, C, B, dropping the oldest.
    std::vector<DiagnosticEvent> events;
    events.reserve(std::min<std::size_t>(m_debugEvents.size() + 1, debugEventLimit));
    events.push_back({ Uuid::random(), m_services.clock->now(), category, message });
    for (const DiagnosticEvent &event : m_debugEvents) {
        if (events.size() == debugEventLimit)
            break;
        events.push_back(event);
    }
    setDebugEvents(std::move(events));
    m_log.info(category, message);
}

void AppStore::restartTask(
    TaskSlot &slot, std::function<QCoro::Task<void>(std::shared_ptr<AppStore>, CancellationToken)> operation)
{
    // The token is taken from the slot before the task starts and captured by value, so the
    // operation carries the token of this start.
    const CancellationToken token = slot.start();
    startDetached([operation = std::move(operation), token](
                      std::shared_ptr<AppStore> store) { return operation(std::move(store), token); });
}

void AppStore::startDetached(std::function<QCoro::Task<void>(std::shared_ptr<AppStore>)> operation)
{
    // Every detached operation goes through runHoldingStore, which locks the weak pointer first
    // and logs any error the operation ends with.
    runHoldingStore(weak_from_this(), std::move(operation));
}

} // namespace velmorant
