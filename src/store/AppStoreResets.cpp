/*
 * Implements the store's reset actions and its two plain-text reports. The resets, other than
 * resetOnboarding, first bump generation counters that running tasks compare against a saved copy;
 * the sell onboarding flows elsewhere in the store return early on a mismatch. Each reset then
 * ends in-flight work and clears live state through setters and saved state through
 * updateSettings, then posts a message. Slower follow-up work, such as notification rescheduling
 * and cache clearing, is handed to startDetached. diagnosticsText and deviceSummaryText only read
 * current state.
 */
#include "store/AppStore.h"

#include "core/RelativeDateText.h"

#include <QDateTime>
#include <QStringList>

namespace velmorant {

namespace {

// en_GB short date and short time: "13/12/2026, 14:05".
QString shortDateTimeText(Date date, const QTimeZone &zone)
{
    // The instant is shifted into the given zone before formatting, so the clock time shown
    // follows that zone and not the zone the Date carries.
    return date.toDateTime().toTimeZone(zone).toString(QStringLiteral("dd/MM/yyyy, HH:mm"));
}

QString notificationStatusText(NotificationPreferenceState state)
{
    switch (state) {
    case NotificationPreferenceState::notDetermined:
        return QStringLiteral("Not Set");
    case NotificationPreferenceState::denied:
        return QStringLiteral("Denied");
    case NotificationPreferenceState::authorized:
        return QStringLiteral("Enabled");
    case NotificationPreferenceState::provisional:
        return QStringLiteral("Provisional");
    // unknown breaks out to the fallback after the switch, which also catches any value that no
    // case names.
    case NotificationPreferenceState::unknown:
        break;
    }
    return QStringLiteral("Unknown");
}

} // namespace

// Cancels the coverage refresh whether or not a check is marked running. Only when one is marked
// does it settle the visible state: coverage and order fall back to the records last saved in
// settings, or idle when none is saved, and the in-progress flag goes false. Several resets call
// it first so later clearing starts from a settled state.
void AppStore::endCoverageCheck()
{
    // Cancelled before the flag test, so a refresh task is stopped even when the flag is already
    // false.
    m_coverageRefreshTask.cancel();
    if (!m_isCheckingCoverage)
        return;
    // As a check settles without an answer: the cached records, or nothing.
    const auto &coverage = m_settings.lastCoverage;
    const auto &order = m_settings.lastOrderDetails;
    setCoverageState(coverage ? AppDataState<CoverageRecord>::success(*coverage, coverage->checkedAt, true)
                              : AppDataState<CoverageRecord>::idle());
    setOrderState(order ? AppDataState<OrderDetails>::success(*order, order->checkedAt, true)
                        : AppDataState<OrderDetails>::idle());
    // Registration has no saved copy to fall back on, so it always returns to idle.
    setRegistrationState(AppDataState<RegistrationStatus>::idle());
    setIsCheckingCoverage(false);
}

// Bumping m_sellOnboardingResetGeneration makes the capture, prepare, edit and setup flows return
// at their next check without writing a draft or touching the busy flags. That is why both flags
// are cleared here instead.
void AppStore::resetSellOnboardingData()
{
    ++m_sellOnboardingResetGeneration;
    setIsPreparingSellOnboarding(false);
    setIsCompletingInstantQuote(false);

    // Read before the draft update. Only an estimate that carries a pricing breakdown is dropped.
    // One without a breakdown stays in settings and in the visible estimate state.
    const bool quoteDerived = m_settings.lastTradeInEstimate && m_settings.lastTradeInEstimate->pricingBreakdown;
    updateSettings([](AppSettings &settings) {
        settings.sellOnboardingDraft.reset();
        settings.lastCompletedTradeInIntake.reset();
    });
    if (quoteDerived) {
        // A separate update after the draft and intake. The estimate state goes idle with it, so
        // the visible state matches settings.
        updateSettings([](AppSettings &settings) { settings.lastTradeInEstimate.reset(); });
        setEstimateState(AppDataState<TradeInEstimate>::idle());
    }
    setMessage(QStringLiteral("Saved sell onboarding data cleared."));
    recordDebugEvent(QStringLiteral("Settings"), QStringLiteral("Sell onboarding data reset"));
}

// Bumps m_resetGeneration and ends any coverage check before clearing the activation that the API
// service holds for this serial number. isDeviceRegisteredChanged is emitted directly because that
// change happens in the service, not through a store setter. Email and post code are cleared both
// live and in settings, along with the activation challenge and code, registration state, field
// errors and contact preferences.
void AppStore::resetRegistrationData()
{
    ++m_resetGeneration;
    endCoverageCheck();
    setIsVerifyingActivation(false);

    m_services.api->clearActivation(m_deviceProfile.serialNumber);
    Q_EMIT isDeviceRegisteredChanged();
    setRegistrationEmail(QString());
    setPostCode(QString());
    updateSettings([](AppSettings &settings) {
        settings.lastKnownEmail.clear();
        settings.lastPostCode.clear();
    });
    setActivationChallenge(std::nullopt);
    setActivationCode(QString());
    setRegistrationState(AppDataState<RegistrationStatus>::idle());
    setRegistrationEmailError(std::nullopt);
    setPostCodeError(std::nullopt);
    resetContactPreferences();
    setMessage(QStringLiteral("Registration details cleared."));
    setErrorMessage(std::nullopt);
    recordDebugEvent(QStringLiteral("Settings"), QStringLiteral("Registration data reset"));
    startDetached([](std::shared_ptr<AppStore> store) { return store->rescheduleAppNotifications(true); });
}

// Drops every cached server answer in both settings and the visible states: coverage, order,
// service plan eligibility, trade-in estimate and coverage history, plus SKU resolution and
// contact preferences. Unlike resetSellOnboardingData, it removes the estimate whatever its form.
// Both m_resetGeneration and m_estimateResetGeneration are bumped, and the coverage check and
// quote refresh are stopped, before anything is cleared.
void AppStore::resetCachedAPIData()
{
    // A verification that finishes goes on to write coverage, so it ends here too.
    ++m_resetGeneration;
    ++m_estimateResetGeneration;
    endCoverageCheck();
    setIsVerifyingActivation(false);
    m_quoteRefreshTask.cancel();

    // endCoverageCheck may just have set coverage and order from the saved records. So the live
    // records and settings are cleared after it, and the states are set idle again below.
    setCoverageRecord(std::nullopt);
    setOrderDetails(std::nullopt);
    updateSettings([](AppSettings &settings) {
        settings.lastCoverage.reset();
        settings.lastOrderDetails.reset();
        settings.lastServicePlanEligible = false;
        settings.lastTradeInEstimate.reset();
        settings.coverageHistory.clear();
    });
    setCoverageState(AppDataState<CoverageRecord>::idle());
    setOrderState(AppDataState<OrderDetails>::idle());
    setEstimateState(AppDataState<TradeInEstimate>::idle());
    setSkuResolutionState(SKUResolutionState {});
    resetContactPreferences();
    setMessage(QStringLiteral("Cached API data cleared."));
    setErrorMessage(std::nullopt);
    recordDebugEvent(QStringLiteral("Settings"), QStringLiteral("Cached API data reset"));
    startDetached([](std::shared_ptr<AppStore> store) { return store->rescheduleAppNotifications(true); });
    // Started as its own detached task and not awaited after the rescheduling, unlike
    // resetLocalData, where the cache clear comes first in one sequence.
    startDetached([](std::shared_ptr<AppStore> store) { return store->m_services.orvCache->clear(); });
}

// Only the completion flag and the admin panel permission change. Registration, cached data and
// any sell draft are left as they are.
void AppStore::resetOnboarding()
{
    updateSettings([](AppSettings &settings) { settings.hasCompletedOnboarding = false; });
    requestClientPresenceReport();
    setAdminPanelAllowed(false);
    setMessage(QStringLiteral("Onboarding will show again."));
    setErrorMessage(std::nullopt);
    recordDebugEvent(QStringLiteral("Settings"), QStringLiteral("Onboarding reset"));
}

// Full reset. It bumps all three generation counters and stops coverage, quote and activation
// work. It clears both sell onboarding busy flags, withdraws analytics consent and resets
// analytics data, and deletes the stored settings record. Settings are then replaced by defaults,
// except for the pending and rejected instant quote events and the installation ID, and every
// visible property is set again from them.
void AppStore::resetLocalData()
{
    ++m_resetGeneration;
    ++m_sellOnboardingResetGeneration;
    ++m_estimateResetGeneration;
    endCoverageCheck();
    m_quoteRefreshTask.cancel();
    setIsVerifyingActivation(false);
    setIsPreparingSellOnboarding(false);
    setIsCompletingInstantQuote(false);

    // Copied before setSettings replaces m_settings, because these three values are carried into
    // the fresh settings.
    const std::vector<InstantQuoteEvent> pending = m_settings.pendingInstantQuoteEvents;
    const std::vector<InstantQuoteEvent> rejected = m_settings.rejectedInstantQuoteEvents;
    const Uuid installationID = m_settings.instantQuoteInstallationID;

    m_services.api->clearActivation(m_deviceProfile.serialNumber);
    Q_EMIT isDeviceRegisteredChanged();
    // Both analytics and ads consent go false before resetData, the same order
    // recordAnalyticsConsent uses when analytics is turned off.
    m_services.analytics->applyConsent(false, false);
    m_services.analytics->resetData();
    m_settingsWriter.removeStoredRecord();
    // The loader's copies of unreadable records hold old personal data too.
    m_settingsWriter.removeUnreadableCopies();
    setAdminPanelAllowed(false);

    // Every field not overwritten below takes AppSettings::defaultValue's value, including the
    // onboarding flag, consent, the draft and the cached records.
    AppSettings fresh = AppSettings::defaultValue();
    fresh.pendingInstantQuoteEvents = pending;
    fresh.rejectedInstantQuoteEvents = rejected;
    fresh.instantQuoteInstallationID = installationID;
    setSettings(std::move(fresh));
    // The running battery store would otherwise keep alerting with, and save back, the old ones.
    m_batteryStore->setPreferences(m_settings.batteryPreferences);

    requestClientPresenceReport();
    // Email, post code and coverage are read from the fresh settings, so they show its default
    // values. Order details are forced empty instead.
    setRegistrationEmail(m_settings.lastKnownEmail);
    setPostCode(m_settings.lastPostCode);
    setCoverageRecord(m_settings.lastCoverage);
    setOrderDetails(std::nullopt);
    setRegistrationState(AppDataState<RegistrationStatus>::idle());
    setCoverageState(AppDataState<CoverageRecord>::idle());
    setOrderState(AppDataState<OrderDetails>::idle());
    setEstimateState(AppDataState<TradeInEstimate>::idle());
    setRequestedDashboardSectionID(std::nullopt);
    setMessage(QStringLiteral("Local data reset. Setup will show again."));
    setErrorMessage(std::nullopt);
    setRegistrationEmailError(std::nullopt);
    setPostCodeError(std::nullopt);
    // A pending code belongs to the registration just deleted.
    setActivationChallenge(std::nullopt);
    setActivationCode(QString());
    resetContactPreferences();
    setSkuResolutionState(SKUResolutionState {});
    // The list is emptied and no debug event is recorded for this reset.
    setDebugEvents({});
    // Lets prepareSellOnboarding log a resume event again for the next draft.
    m_hasTrackedDraftResume = false;
    refreshLocalDeviceInfo();
    // Taken from the service's current answer, not from the default settings.
    setLaunchAtLoginEnabled(m_services.launchAtLoginService->isEnabled());

    // Each step is created only after the one before it completes: the cache is cleared, then
    // notifications are rescheduled, then the notification state is refreshed.
    startDetached([](std::shared_ptr<AppStore> store) -> QCoro::Task<void> {
        QCoro::Task<void> clearing = store->m_services.orvCache->clear();
        co_await std::move(clearing);
        QCoro::Task<void> rescheduling = store->rescheduleAppNotifications(true);
        co_await std::move(rescheduling);
        QCoro::Task<void> refreshing = store->refreshNotificationState();
        co_await std::move(refreshing);
    });
}

// The message is set unconditionally, since setText is given no failure path here.
void AppStore::copyDiagnostics()
{
    m_services.pasteboard->setText(diagnosticsText());
    setMessage(QStringLiteral("Diagnostics copied."));
}

// Builds a fixed sequence of labelled lines from the mode flag, the device profile, the live
// coverage, order and estimate, and the notification state. Missing values print as placeholders.
// The last line holds up to the first 20 debug events, each written as "- date [category] message"
// with the date in m_services.timeZone.
QString AppStore::diagnosticsText() const
{
    const Date now = m_services.clock->now();
    const std::optional<TradeInEstimate> estimate = m_estimateState.value();
    QStringList events;
    // Stops at 20 or at the list size, whichever is smaller. With 3 events all 3 appear; with 25
    // only indices 0 to 19 appear.
    for (std::size_t index = 0; index < m_debugEvents.size() && index < 20; ++index) {
        const DiagnosticEvent &event = m_debugEvents[index];
        events.append(QStringLiteral("- %1 [%2] %3")
                          .arg(shortDateTimeText(event.date, m_services.timeZone), event.category, event.message));
    }
    const QStringList lines {
        QStringLiteral("Velmorant Diagnostics"),
        QStringLiteral("App mode: ")
            + (m_settings.orvantaModeEnabled ? QStringLiteral("Orvanta") : QStringLiteral("Buy")),
        QStringLiteral("Device: ") + m_deviceProfile.modelName + QLatin1Char(' ') + m_deviceProfile.modelIdentifier,
        QStringLiteral("System: ") + m_deviceProfile.macOSVersionText(),
        QStringLiteral("Serial: ") + m_deviceProfile.serialNumber,
        QStringLiteral("Model number: ") + m_deviceProfile.modelNumber.value_or(QStringLiteral("Unknown")),
        QStringLiteral("Coverage: ")
            + (m_coverageRecord ? m_coverageRecord->servicePlanStatus : QStringLiteral("Not checked")),
        QStringLiteral("Coverage checked: ")
            + (m_coverageRecord ? relativeDateTimeText(m_coverageRecord->checkedAt, now, timeZone())
                                : QStringLiteral("Never")),
        QStringLiteral("Order: ") + (m_orderDetails ? m_orderDetails->orderNumber : QStringLiteral("None")),
        QStringLiteral("Estimate: ") + (estimate ? estimate->displayValue : QStringLiteral("Unavailable")),
        QStringLiteral("Notification status: ") + notificationStatusText(m_notificationState),
        QStringLiteral("Debug events:"),
        events.join(QLatin1Char('\n')),
    };
    // With no debug events the joined list is an empty string, so the text ends with "Debug
    // events:" and a trailing newline.
    return lines.join(QLatin1Char('\n'));
}

QString AppStore::deviceSummaryText() const
{
    // Prefers the order details' number, then the coverage record's optional order number, else
    // "Unknown".
    QString order = QStringLiteral("Unknown");
    if (m_orderDetails)
        order = m_orderDetails->orderNumber;
    else if (m_coverageRecord && m_coverageRecord->orderNumber)
        order = *m_coverageRecord->orderNumber;

    QString warranty = QStringLiteral("Unknown");
    // Coverage's expiry wins. Otherwise the first order item that has an expiry is used and later
    // items are ignored. For items without, A, B the result is A.
    if (m_coverageRecord && m_coverageRecord->warrantyExpiry) {
        warranty = *m_coverageRecord->warrantyExpiry;
    } else if (m_orderDetails) {
        for (const auto &item : m_orderDetails->items) {
            if (item.warrantyExpiry) {
                warranty = *item.warrantyExpiry;
                break;
            }
        }
    }
    const std::optional<TradeInEstimate> estimate = m_estimateState.value();
    const QStringList lines {
        QStringLiteral("Device: ") + m_deviceProfile.modelName + QLatin1Char(' ') + m_deviceProfile.modelIdentifier,
        QStringLiteral("Serial: ") + m_deviceProfile.serialNumber,
        QStringLiteral("Model number: ") + m_deviceProfile.modelNumber.value_or(QStringLiteral("Unknown")),
        QStringLiteral("Order: ") + order,
        QStringLiteral("Coverage: ")
            + (m_coverageRecord ? m_coverageRecord->servicePlanStatus : QStringLiteral("Not checked")),
        QStringLiteral("Warranty: ") + warranty,
        QStringLiteral("Estimate: ") + (estimate ? estimate->displayValue : QStringLiteral("Unavailable")),
    };
    return lines.join(QLatin1Char('\n'));
}

} // namespace velmorant
