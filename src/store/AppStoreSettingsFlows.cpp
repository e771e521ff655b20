/*
 * Handles the mode, analytics consent, launch at login and notification switches. Most actions
 * write through updateSettings, then push the change to the matching service and, where needed,
 * reschedule notifications through startDetached. recordAnalyticsConsent stores and applies
 * consent for both the settings screen and onboarding. Platform failures are turned into text by
 * failureText and shown through setErrorMessage.
 */
#include "store/AppStore.h"

#include "engagement/AnonymousDeviceAnalyticsContext.h"
#include "platform/Error.h"

namespace velmorant {

namespace {

// Stored in each AnalyticsConsentRecord written below.
const QString consentNoticeVersion = QStringLiteral("2026-07-quote-attribution-v1");

QString appModeText(bool sellingMode)
{
    return sellingMode ? QStringLiteral("sell") : QStringLiteral("buy");
}

// What the system said when it refused a change.
QString failureText(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const Error &error) {
        return error.localizedDescription();
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
    }
    return QStringLiteral("Unknown error");
}

} // namespace

// The flag is saved before applyAppModeUserProperty, which reads it from settings rather than from
// the argument.
void AppStore::setOrvantaModeEnabled(bool enabled)
{
    updateSettings([enabled](AppSettings &settings) { settings.orvantaModeEnabled = enabled; });
    applyAppModeUserProperty();
    if (m_settings.analyticsEnabled) {
        m_services.analytics->logEvent(AnalyticsEventName::appModeSelected,
            { { QStringLiteral("app_mode"), AnalyticsValue::string(appModeText(enabled)) },
                { QStringLiteral("source"), AnalyticsValue::string(QStringLiteral("settings")) } });
    }
    recordDebugEvent(QStringLiteral("Settings"),
        enabled ? QStringLiteral("Orvanta mode enabled") : QStringLiteral("Buy mode enabled"));
    startDetached([](std::shared_ptr<AppStore> store) { return store->rescheduleAppNotifications(false); });
    requestClientPresenceReport();
}

void AppStore::applyAppModeUserProperty()
{
    if (m_settings.analyticsEnabled)
        m_services.analytics->setUserProperty(appModeText(m_settings.orvantaModeEnabled), QStringLiteral("app_mode"));
}

// Ads measurement counts only with analytics on: analytics false with ads true gives effectiveAds
// false. With nothing changed and no force, it returns at once. Otherwise both flags and a
// timestamped record are saved and pushed to the service. Only a change to the analytics flag
// itself then logs app context (on) or resets analytics data (off), so an ads-only change or a
// forced unchanged call does neither.
void AppStore::recordAnalyticsConsent(
    bool analyticsEnabled, bool adsMeasurementEnabled, AnalyticsConsentRecord::Source source, bool force)
{
    const bool effectiveAds = analyticsEnabled && adsMeasurementEnabled;
    const bool analyticsChanged = analyticsEnabled != m_settings.analyticsEnabled;
    const bool adsChanged = effectiveAds != m_settings.adsMeasurementEnabled;
    if (!analyticsChanged && !adsChanged && !force)
        return;
    updateSettings([analyticsEnabled](AppSettings &settings) { settings.analyticsEnabled = analyticsEnabled; });
    updateSettings([effectiveAds](AppSettings &settings) { settings.adsMeasurementEnabled = effectiveAds; });
    const AnalyticsConsentRecord record { analyticsEnabled, effectiveAds, m_services.clock->now(), source,
        consentNoticeVersion };
    updateSettings([&record](AppSettings &settings) { settings.analyticsConsentRecord = record; });
    m_services.analytics->applyConsent(analyticsEnabled, effectiveAds);
    if (!analyticsChanged)
        return;
    if (analyticsEnabled)
        logAppContext(true);
    else
        m_services.analytics->resetData();
}

void AppStore::setAdsMeasurementEnabled(bool enabled)
{
    // Turning ads on with analytics off is ignored. Turning it off goes through, but with force
    // false, so an unchanged value writes nothing.
    if (enabled && !m_settings.analyticsEnabled)
        return;
    recordAnalyticsConsent(m_settings.analyticsEnabled, enabled, AnalyticsConsentRecord::Source::settings, false);
}

void AppStore::trackScreenView(const QString &screenName)
{
    if (!m_settings.analyticsEnabled)
        return;
    m_services.analytics->logEvent(AnalyticsEventName::screenView,
        { { QStringLiteral("screen_name"), AnalyticsValue::string(screenName) },
            { QStringLiteral("screen_class"), AnalyticsValue::string(QStringLiteral("Qt Widgets")) } });
}

// Prices come from the completed intake's pricing when present, else from the estimate state.
// There the raw value is cash, and store credit comes from the breakdown or, without one, from the
// raw value times Decimal::fromParts(11, -1), rounded to 2 places. Absent prices leave their keys
// out. Parameters are built even with analytics off but are logged only when it is on.
void AppStore::trackTradeInCheckoutOpened(const QString &entryPoint)
{
    AnalyticsParameters parameters = AnonymousDeviceAnalyticsContext::fromProfile(m_deviceProfile).parameters();
    parameters[QStringLiteral("entry_point")] = AnalyticsValue::string(entryPoint);
    parameters[QStringLiteral("currency")] = AnalyticsValue::string(QStringLiteral("GBP"));

    std::optional<Decimal> cash;
    std::optional<Decimal> storeCredit;
    const auto &intake = m_settings.lastCompletedTradeInIntake;
    if (intake && intake->pricing) {
        cash = intake->pricing->cashPrice;
        storeCredit = intake->pricing->storeCreditPrice;
    } else if (const std::optional<TradeInEstimate> estimate = m_estimateState.value()) {
        cash = estimate->rawValue;
        if (estimate->pricingBreakdown)
            storeCredit = estimate->pricingBreakdown->storeCreditPrice;
        else if (estimate->rawValue)
            storeCredit = (*estimate->rawValue * Decimal::fromParts(11, -1)).rounded(2);
    }
    if (cash)
        parameters[QStringLiteral("value")] = AnalyticsValue::double_(cash->toDouble());
    if (storeCredit)
        parameters[QStringLiteral("store_credit_value")] = AnalyticsValue::double_(storeCredit->toDouble());

    if (m_settings.analyticsEnabled)
        m_services.analytics->logEvent(AnalyticsEventName::tradeInCheckoutOpened, parameters);
}

// Whether or not setEnabled throws, the visible and saved flags are read back from the service, so
// they show its real state after a refused change. The error is shown after that, and the busy
// flag is cleared last.
void AppStore::setLaunchAtLogin(bool enabled)
{
    setIsUpdatingLaunchAtLogin(true);
    setErrorMessage(std::nullopt);
    std::exception_ptr failure;
    try {
        m_services.launchAtLoginService->setEnabled(enabled);
    } catch (...) {
        failure = std::current_exception();
    }
    setLaunchAtLoginEnabled(m_services.launchAtLoginService->isEnabled());
    updateSettings([this](AppSettings &settings) { settings.launchAtLoginEnabled = m_launchAtLoginEnabled; });
    if (failure)
        setErrorMessage(failureText(failure));
    setIsUpdatingLaunchAtLogin(false);
}

// A failed request shows the error and ends without touching the state, settings or schedule. On
// success notificationsEnabled becomes true only for authorized or provisional, and the busy flag
// clears after rescheduling finishes.
QCoro::Task<void> AppStore::requestNotificationPermission()
{
    const std::shared_ptr<AppStore> keepAlive = shared_from_this();
    setIsRequestingNotifications(true);
    setErrorMessage(std::nullopt);
    // Keeps the current state unless the request returns an answer.
    NotificationPreferenceState answer = m_notificationState;
    std::exception_ptr failure;
    try {
        auto requesting = m_services.notificationService->requestAuthorization();
        answer = co_await std::move(requesting);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        setErrorMessage(failureText(failure));
        setIsRequestingNotifications(false);
        co_return;
    }
    setNotificationState(answer);
    updateSettings([answer](AppSettings &settings) {
        settings.notificationsEnabled
            = answer == NotificationPreferenceState::authorized || answer == NotificationPreferenceState::provisional;
    });
    // Rebuilt for every answer: without permission the service schedules nothing.
    auto rebuilt = rescheduleAppNotifications(false);
    co_await std::move(rebuilt);
    setIsRequestingNotifications(false);
}

void AppStore::setNotificationMarketingEnabled(bool enabled)
{
    updateSettings([enabled](AppSettings &settings) { settings.notificationMarketingEnabled = enabled; });
    // The argument is true exactly when this switch is being turned off.
    startDetached([enabled](std::shared_ptr<AppStore> store) { return store->rescheduleAppNotifications(!enabled); });
}

void AppStore::setNotificationTransactionalEnabled(bool enabled)
{
    updateSettings([enabled](AppSettings &settings) { settings.notificationTransactionalEnabled = enabled; });
    // Same rule as the marketing switch: true only when this switch is turned off.
    startDetached([enabled](std::shared_ptr<AppStore> store) { return store->rescheduleAppNotifications(!enabled); });
}

} // namespace velmorant
