#pragma once

#include "battery/BatteryStore.h"
#include "core/AnalyticsConsentRecord.h"
#include "core/AppDataState.h"
#include "core/Clock.h"
#include "core/DeviceInfoProviding.h"
#include "core/DeviceLockCheck.h"
#include "core/DeviceLockChecking.h"
#include "core/DeviceProfile.h"
#include "core/DiagnosticEvent.h"
#include "core/LaunchAtLoginServicing.h"
#include "core/NotificationPreferenceState.h"
#include "core/RegistrationStatus.h"
#include "engagement/AnalyticsTracking.h"
#include "engagement/NotificationPermissionServicing.h"
#include "engagement/NotificationWorkflowStatus.h"
#include "engagement/ReminderInput.h"
#include "platform/CancellationToken.h"
#include "platform/Log.h"
#include "platform/Pasteboard.h"
#include "service/AdminPanelAccessChecking.h"
#include "service/ClientPresenceSending.h"
#include "service/ContactPreferences.h"
#include "service/CoverageRecord.h"
#include "service/InstantQuoteEventSending.h"
#include "service/OrderDetails.h"
#include "service/ServiceAPIPayloads.h"
#include "service/VelmorantAPIClient.h"
#include "store/AppSettings.h"
#include "store/LaunchPlan.h"
#include "store/SettingsWriter.h"
#include "tradein/ORVDataCaching.h"
#include "tradein/SKURecords.h"
#include "tradein/SKUResolver.h"
#include "tradein/SellAnswer.h"
#include "tradein/SpecificationAccuracyComparison.h"
#include "tradein/SpecificationAccuracyResolver.h"
#include "tradein/TradeInEstimate.h"
#include "tradein/TradeInQuoteCalculator.h"
#include "tradein/TradeInSpecificationResolver.h"

#include <QCoroTask>
#include <QObject>
#include <QThread>
#include <QTimeZone>

#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace velmorant {

class NotificationCenter;

// The one store of the application: what the screens show and the flows they start. Every
// operation runs on the thread of the application object; every published property emits its
// change signal on every assignment, equal or not. Lives in a shared_ptr; its tasks hold it
// weakly and end quietly once it is gone.
class AppStore : public QObject, public std::enable_shared_from_this<AppStore>
{
    Q_OBJECT
public:
    static constexpr int debugEventLimit = 80;
    // Why no coverage check starts on a computer whose serial number could not be read.
    static inline const QString unusableSerialNumberMessage
        = QStringLiteral("Velmorant could not read this computer's serial number, so its coverage cannot be checked.");

    // Everything the store reads, drives and keeps; the live ones are chosen by the factory.
    struct Dependencies
    {
        std::shared_ptr<Clock> clock;
        QTimeZone timeZone;
        AppSettingsStore settingsStore;
        LaunchPlan plan;
        std::shared_ptr<DeviceInfoProviding> deviceInfoService;
        std::shared_ptr<VelmorantAPIClient> api;
        std::shared_ptr<LaunchAtLoginServicing> launchAtLoginService;
        std::shared_ptr<NotificationPermissionServicing> notificationService;
        std::shared_ptr<SKUResolver> skuResolver;
        std::shared_ptr<TradeInQuoteCalculator> tradeInQuoteCalculator;
        std::shared_ptr<AdminPanelAccessChecking> adminPanelAccessChecker;
        std::shared_ptr<DeviceLockChecking> deviceLockCheckService;
        std::shared_ptr<ORVDataCaching> orvCache;
        std::shared_ptr<AnalyticsTracking> analytics;
        std::shared_ptr<InstantQuoteEventSending> instantQuoteEventSender;
        std::shared_ptr<ClientPresenceSending> clientPresenceSender;
        BatteryStore::Services battery;
        std::shared_ptr<Pasteboard> pasteboard;
        // Followed for permission changes made without a request; none in most tests.
        std::shared_ptr<NotificationCenter> notificationCenter;
    };

    // Freed with deleteLater, so a last reference dropped inside one of its own tasks or
    // signals never destroys it mid-call.
    static std::shared_ptr<AppStore> create(Dependencies dependencies);
    ~AppStore() override;

    // Published state.
    const DeviceProfile &deviceProfile() const { return m_deviceProfile; }
    const std::optional<CoverageRecord> &coverageRecord() const { return m_coverageRecord; }
    const std::optional<OrderDetails> &orderDetails() const { return m_orderDetails; }
    const QString &registrationEmail() const { return m_registrationEmail; }
    const QString &postCode() const { return m_postCode; }
    const AppSettings &settings() const { return m_settings; }
    bool isCompletingInstantQuote() const { return m_isCompletingInstantQuote; }
    const std::optional<QString> &requestedDashboardSectionID() const { return m_requestedDashboardSectionID; }
    bool adminPanelAllowed() const { return m_adminPanelAllowed; }
    bool launchAtLoginEnabled() const { return m_launchAtLoginEnabled; }
    const NotificationPreferenceState &notificationState() const { return m_notificationState; }
    const AppDataState<ContactPreferencesSnapshot> &contactPreferencesState() const
    {
        return m_contactPreferencesState;
    }
    const std::optional<ContactPreferencesDraft> &contactPreferencesDraft() const { return m_contactPreferencesDraft; }
    const QString &contactPreferencePhoneNumber() const { return m_contactPreferencePhoneNumber; }
    const std::optional<QString> &contactPreferencePhoneError() const { return m_contactPreferencePhoneError; }
    bool isCheckingCoverage() const { return m_isCheckingCoverage; }
    bool isUpdatingLaunchAtLogin() const { return m_isUpdatingLaunchAtLogin; }
    bool isRequestingNotifications() const { return m_isRequestingNotifications; }
    bool isUpdatingEmailMarketingPreference() const { return m_isUpdatingEmailMarketingPreference; }
    bool isUpdatingContactPreferences() const { return m_isUpdatingContactPreferences; }
    const SKUResolutionState &skuResolutionState() const { return m_skuResolutionState; }
    const std::optional<SpecificationAccuracyComparison> &specificationAccuracyComparison() const
    {
        return m_specificationAccuracyComparison;
    }
    const std::optional<QString> &specificationAccuracyError() const { return m_specificationAccuracyError; }
    const AppDataState<RegistrationStatus> &registrationState() const { return m_registrationState; }
    const AppDataState<CoverageRecord> &coverageState() const { return m_coverageState; }
    const AppDataState<OrderDetails> &orderState() const { return m_orderState; }
    const AppDataState<TradeInEstimate> &estimateState() const { return m_estimateState; }
    const DeviceLockCheckState &deviceLockCheckState() const { return m_deviceLockCheckState; }
    const std::optional<QString> &registrationEmailError() const { return m_registrationEmailError; }
    const std::optional<QString> &postCodeError() const { return m_postCodeError; }
    const std::optional<ActivationChallenge> &activationChallenge() const { return m_activationChallenge; }
    const QString &activationCode() const { return m_activationCode; }
    bool isVerifyingActivation() const { return m_isVerifyingActivation; }
    const std::vector<DiagnosticEvent> &debugEvents() const { return m_debugEvents; }
    const std::optional<QString> &message() const { return m_message; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    bool isPreparingSellOnboarding() const { return m_isPreparingSellOnboarding; }

    // Editable state; the e-mail and postcode are copied into the settings as typed and saved.
    void setRegistrationEmail(QString value);
    void setPostCode(QString value);
    void setActivationCode(QString value)
    {
        publish(m_activationCode, std::move(value), &AppStore::activationCodeChanged);
    }
    void setContactPreferencePhoneNumber(QString value)
    {
        publish(m_contactPreferencePhoneNumber, std::move(value), &AppStore::contactPreferencePhoneNumberChanged);
    }
    // "Send a new code": back to the e-mail and postcode form.
    void clearActivationChallenge() { setActivationChallenge(std::nullopt); }
    void setRequestedDashboardSectionID(std::optional<QString> value)
    {
        publish(m_requestedDashboardSectionID, std::move(value), &AppStore::requestedDashboardSectionIDChanged);
    }
    // Written by the main window's admin-access check and by the store's own flows.
    void setAdminPanelAllowed(bool value)
    {
        publish(m_adminPanelAllowed, std::move(value), &AppStore::adminPanelAllowedChanged);
    }
    // One change of the settings record: one save, one signal.
    void updateSettings(const std::function<void(AppSettings &)> &mutate);
    void setSettings(AppSettings value);

    const Clock &clock() const { return *m_services.clock; }
    const QTimeZone &timeZone() const { return m_services.timeZone; }
    const std::shared_ptr<BatteryStore> &batteryStore() const { return m_batteryStore; }
    AdminPanelAccessChecking &adminPanelAccessChecker() const { return *m_services.adminPanelAccessChecker; }
    Pasteboard &pasteboard() const { return *m_services.pasteboard; }

    // Re-reads this computer's profile and forgets the catalogue match.
    void refreshLocalDeviceInfo();
    // Analytics user properties of the app context; the event at most once per run.
    void logAppContext(bool logEvent);
    // Only while both analytics and advertising measurement are on.
    void trackAdsMeasurementEvent(AnalyticsEventName name, const AnalyticsParameters &parameters = {});
    void saveBatteryPreferences(const BatteryPreferences &preferences);

    // Reads the notification authorisation, then replaces the pending reminders with the list
    // rebuilt for now.
    QCoro::Task<void> refreshNotificationState();
    // Rebuilds every app reminder for now and hands the list to the notification service; the
    // only way flows change reminders.
    QCoro::Task<void> rescheduleAppNotifications(bool removeFirst = false);
    // The reminders the automatic schedule holds now.
    std::vector<AppNotificationRequest> buildNotificationRequests() const;
    std::vector<NotificationWorkflowStatus> notificationWorkflowStatuses() const;
    // Sends one workflow's reminder at once; reports through the message texts and diagnostics.
    QCoro::Task<void> forceSendNotification(QString workflowId);
    NotificationPermissionServicing &notificationService() const { return *m_services.notificationService; }

    // Cancels the slot's task and starts `operation` holding the store weakly; once started,
    // the operation holds the store until it ends.
    void restartTask(
        TaskSlot &slot, std::function<QCoro::Task<void>(std::shared_ptr<AppStore>, CancellationToken)> operation);
    // Runs `operation` detached, holding the store weakly until it starts; it never throws.
    void startDetached(std::function<QCoro::Task<void>(std::shared_ptr<AppStore>)> operation);

    // Registration and contact preferences.

    // One coverage check: validates the typed e-mail and postcode, then requests a code or looks
    // the order up. True only when a lookup succeeded; only the newest check publishes.
    QCoro::Task<bool> checkCoverage(CancellationToken token = {});
    // Restarts the coverage slot with a check.
    void refreshCoverage();
    // Re-checks an enrolled installation whose coverage is 24 hours old or more.
    void refreshCoverageIfStale();
    // The saved history with `record` at its front: same serial and check time once, at most 10.
    std::vector<CoverageRecord> updatedCoverageHistory(const CoverageRecord &record) const;
    ServicePlanDisplayState currentServicePlan() const;
    bool shouldOfferServicePlan() const;
    // An installation record for this computer and an order behind it. Besides the order,
    // coverage and settings signals, isDeviceRegisteredChanged tells when the record changes.
    bool isDeviceRegistered() const;
    // False for a blank serial number or "Unknown": no check can start (unusableSerialNumberMessage).
    bool hasUsableSerialNumber() const;
    // Verifies the typed code, then runs a check; false while a verification runs.
    QCoro::Task<bool> verifyActivationCode();

    // Only the newest load publishes; a cancelled one puts back the last settled state.
    QCoro::Task<void> loadContactPreferences(CancellationToken token = {});
    void resetContactPreferences();
    bool canManageContactPreferences() const;
    std::optional<QString> contactEmailAddress() const;
    std::optional<QString> contactPostCode() const;
    QString contactSerialNumber() const;
    std::optional<QString> orderContactPhoneNumber() const;
    void applyContactPreferencesSnapshot(
        const ContactPreferencesSnapshot &snapshot, const std::optional<QString> &phoneNumber = std::nullopt);
    bool hasContactPreferenceChanges() const;
    bool canSaveContactPreferences() const;
    bool contactPreferenceValue(ContactPreferenceKind kind) const;
    QString contactPreferenceStatusText(ContactPreferenceKind kind) const;
    void setContactPreference(ContactPreferenceKind kind, bool value);
    void discardContactPreferenceChanges();
    QCoro::Task<void> saveContactPreferences();
    // The trimmed number in international form, absent when empty and not required; throws
    // AppAPIError invalidDetails with the text under the field.
    std::optional<QString> validatedContactPhoneNumber(bool required);
    QCoro::Task<void> sendContactPreferencesUpdate(ContactPreferencesUpdateRequest request, QString successText);

private:
    // AppAPIError's conversion, with a cancelled operation as `cancelled`.
    static AppAPIError convertedError(std::exception_ptr error);
    // The endings of a check; the cached values are what the loading states carried.
    void endCoverageCheckWithResult(const RegistrationResult &result, const QString &email);
    void endCoverageCheckWithChallenge(ActivationChallenge challenge,
        const std::optional<CoverageRecord> &cachedCoverage, const std::optional<OrderDetails> &cachedOrder);
    void endCoverageCheckWithRequestFailure(std::exception_ptr error,
        const std::optional<CoverageRecord> &cachedCoverage, const std::optional<OrderDetails> &cachedOrder);
    void endCoverageCheckWithLookupFailure(std::exception_ptr error,
        const std::optional<CoverageRecord> &cachedCoverage, const std::optional<OrderDetails> &cachedOrder);
    // Coverage and order back to their cached values as cached successes, else idle.
    void publishCachedCoverageAndOrder(
        const std::optional<CoverageRecord> &cachedCoverage, const std::optional<OrderDetails> &cachedOrder);
    std::optional<ContactPreferencesSnapshot> loadedContactPreferences() const;

    // Numbers the checks that passed validation; only the newest publishes its ending.
    quint64 m_coverageCheckNumber = 0;

public:
    // Background deliveries, app mode and consent, settings switches, resets and diagnostics.

    // Sends the oldest queued quote event first, one drain at a time; does nothing while a drain
    // runs or when nothing is queued. A temporary failure schedules one retry with a growing delay.
    void startInstantQuoteEventDrain();
    // Seconds before retry number `attempt` (0 first): 60, 120, ... 1920, then 3600.
    static int instantQuoteRetryDelaySeconds(int attempt);
    // The presence loop: a report at once, then one every 270 to 330 s. Starts once per store.
    void startClientPresenceReporting();
    // One report now, outside the loop's rhythm.
    void requestClientPresenceReport();
    QCoro::Task<void> sendClientPresenceReport();
    // The 64-bit secure random source of the presence intervals; replaceable for tests.
    void setPresenceRandomSource(std::function<quint64()> source) { m_presenceRandom = std::move(source); }
    // 270 to 330 inclusive, uniform and without modulo bias; draws again on the rare rejected value.
    static int presenceIntervalSeconds(const std::function<quint64()> &draw);

    void setOrvantaModeEnabled(bool enabled);
    void applyAppModeUserProperty();
    void recordAnalyticsConsent(
        bool analyticsEnabled, bool adsMeasurementEnabled, AnalyticsConsentRecord::Source source, bool force);
    void setAdsMeasurementEnabled(bool enabled);
    void trackScreenView(const QString &screenName);
    void trackTradeInCheckoutOpened(const QString &entryPoint);

    // The login item follows what the system reports after the change, refused or not.
    void setLaunchAtLogin(bool enabled);
    // Asks for notification permission; the reminders are rebuilt whatever the answer.
    QCoro::Task<void> requestNotificationPermission();
    void setNotificationMarketingEnabled(bool enabled);
    void setNotificationTransactionalEnabled(bool enabled);

    // Each reset ends the running flows that would write back what it clears.
    void resetSellOnboardingData();
    void resetRegistrationData();
    void resetCachedAPIData();
    void resetOnboarding();
    void resetLocalData();
    void copyDiagnostics();
    QString diagnosticsText() const;
    QString deviceSummaryText() const;

private:
    QCoro::Task<void> drainInstantQuoteEvents(CancellationToken token);
    void scheduleInstantQuoteEventRetry();
    static QCoro::Task<void> instantQuoteRetryDelay(
        std::weak_ptr<AppStore> weakStore, std::shared_ptr<Clock> clock, int seconds, CancellationToken token);
    static QCoro::Task<void> clientPresenceLoop(
        std::weak_ptr<AppStore> weakStore, std::shared_ptr<Clock> clock, CancellationToken token);
    // Ends the coverage check and publishes its states as settled.
    void endCoverageCheck();

    // Moved by the sell-onboarding and full resets; the sell-onboarding flows compare it after
    // each suspension. (The registration-data flows compare m_resetGeneration.)
    quint64 m_sellOnboardingResetGeneration = 0;
    std::function<quint64()> m_presenceRandom;
    bool m_hasLoggedPresenceAttestationFailure = false;

public:
    // Ends once every settings save asked for so far is on disk.
    QCoro::Task<void> settingsFlushed() { return m_settingsWriter.flushed(); }

    // Appends to the diagnostics log (newest first, at most 80) and mirrors it to the system log.
    void recordDebugEvent(const QString &category, const QString &message);

public:
    // Trade-in flows: estimate refresh, sell-onboarding preparation, the questionnaire, intake
    // completion, onboarding completion and the device lock check.

    // Restarts the quote slot with a device re-read and an estimate refresh.
    void refreshQuote();
    // Matches this computer, compares and prices it, publishing every step; never throws. A
    // cancelled `token` is noticed right after the match, which then ends as superseded.
    QCoro::Task<void> refreshTradeInEstimate(CancellationToken token = {});
    // The catalogue estimate, or the saved intake of this computer priced again; absent when the
    // catalogue prices are incomplete. Throws the re-pricing's errors.
    QCoro::Task<std::optional<TradeInEstimate>> estimateFromResolution(SKUResolution resolution);
    TradeInEstimate makeTradeInEstimate(const TradeInQuoteBreakdown &breakdown) const;
    QString currentDeviceIdentityKey() const;
    // The intake with its specification resolved afresh from the current profile.
    CompletedTradeInIntake recoverSavedSpecification(CompletedTradeInIntake intake, const SKUResolution &resolution);

    // Refreshes and resumes the saved draft; nothing without one or while a preparation runs.
    // Once `token` is cancelled the estimate refresh may still publish, but the draft is neither
    // rewritten nor reported as resumed; the preparing flag clears either way.
    QCoro::Task<void> prepareSellOnboarding(CancellationToken token = {});
    // Reopens the last completed intake as a draft for editing.
    QCoro::Task<void> editTradeInQuote();
    // Captures the specification after a device and estimate refresh, then resumes the saved draft
    // of this computer or starts a new one. Absent `entryPoint` keeps the resumed draft's own. A
    // capture that began with a draft saved writes nothing when that draft was removed meanwhile,
    // unless `recreateRemovedDraft`, and none once `token` is cancelled.
    QCoro::Task<void> captureSellOnboardingDraft(std::optional<SellOnboardingEntryPoint> entryPoint,
        bool recreateRemovedDraft = false, CancellationToken token = {});
    TradeInSpecificationSnapshot catalogueFallbackSpecification(
        const std::optional<SKUResolution> &resolution, const QString &errorDescription) const;

    std::vector<SellOnboardingStep> sellOnboardingStepsByFamily(
        const std::optional<TradeInSpecificationSnapshot> &specification) const;
    // The steps of the saved draft's specification.
    std::vector<SellOnboardingStep> sellOnboardingSteps() const;
    AnalyticsParameters sellOnboardingStepParameters(const std::optional<SellOnboardingStep> &step) const;
    AnalyticsParameters deviceAnalyticsParameters() const;
    void moveSellOnboardingStep(SellOnboardingStep target);
    // Records one answer in the saved draft; nothing without one. A battery grade other than good
    // or bad (the capture's to set) and the British-keyboard answer on a notebook whose layout was
    // detected are dropped. The named setters below are this with their field.
    void setSellAnswer(const SellAnswer &answer);
    void setBodyCondition(TradeInConditionGrade grade);
    void setScreenCondition(TradeInConditionGrade grade);
    void setBatteryCondition(AutomaticBatteryGrade grade);
    void setSystemFunctions(bool value);
    void setTrackpadWorks(bool value);
    void setKeyboardWorks(bool value);
    void setBritishKeyboard(bool value);
    void setChargerIncluded(bool value);
    void setDesktopAccessoriesIncluded(bool value);
    void discardSellOnboardingDraft();
    void trackSellOnboardingStep(const std::optional<SellOnboardingStep> &step);
    void trackTradeInStarted(const QString &entryPoint);
    void trackConditionStartIfNeeded();

    // Prices the draft, saves the intake, queues its quote event and completes selling onboarding.
    QCoro::Task<void> completeSellOnboarding();
    // Throws TradeInQuoteError missingBasePrice without a fully priced match, else the calculator's errors.
    QCoro::Task<TradeInQuoteBreakdown> computeIntakeQuote(SellOnboardingDraft draft);

    QCoro::Task<void> finishOnboardingInOrvantaMode(
        bool notificationsEnabled, bool launchAtLogin, bool analyticsEnabled, bool adsMeasurementEnabled);
    QCoro::Task<void> finishOnboardingInBuyMode(
        bool notificationsEnabled, bool launchAtLogin, bool analyticsEnabled, bool adsMeasurementEnabled);
    QCoro::Task<void> applyOnboardingPreferences(bool notificationsEnabled, bool launchAtLogin);
    void setPreparationItem(TradeInPreparationItem item, bool done);

    // Starts a lock check unless one runs; publishes checking, then the result.
    void startDeviceLockCheck();

private:
    // The localized description of any error.
    static QString errorDescription(std::exception_ptr error);
    // Ends once the catalogue match is not loading (a running refresh's own time-outs bound the wait).
    QCoro::Task<void> skuResolutionSettled();
    // Stores the draft after one change of it; nothing without a saved draft.
    void updateSellOnboardingDraft(const std::function<void(SellOnboardingDraft &)> &change);
    void publishSupersededEstimateRefresh(
        const std::optional<QString> &modelNumber, const std::optional<TradeInEstimate> &previous);

    // Moved by the cached-data and full resets, which end the estimate refresh.
    quint64 m_estimateResetGeneration = 0;

#ifdef VELMORANT_TEST_HOOKS
public:
#else
protected:
#endif
    // Setters of the published state the flows write.
    void setDeviceProfile(DeviceProfile value)
    {
        publish(m_deviceProfile, std::move(value), &AppStore::deviceProfileChanged);
    }
    void setCoverageRecord(std::optional<CoverageRecord> value)
    {
        publish(m_coverageRecord, std::move(value), &AppStore::coverageRecordChanged);
    }
    void setOrderDetails(std::optional<OrderDetails> value)
    {
        publish(m_orderDetails, std::move(value), &AppStore::orderDetailsChanged);
    }
    void setIsCompletingInstantQuote(bool value)
    {
        publish(m_isCompletingInstantQuote, std::move(value), &AppStore::isCompletingInstantQuoteChanged);
    }
    void setLaunchAtLoginEnabled(bool value)
    {
        publish(m_launchAtLoginEnabled, std::move(value), &AppStore::launchAtLoginEnabledChanged);
    }
    void setNotificationState(NotificationPreferenceState value)
    {
        publish(m_notificationState, std::move(value), &AppStore::notificationStateChanged);
    }
    void setContactPreferencesState(AppDataState<ContactPreferencesSnapshot> value)
    {
        publish(m_contactPreferencesState, std::move(value), &AppStore::contactPreferencesStateChanged);
    }
    void setContactPreferencesDraft(std::optional<ContactPreferencesDraft> value)
    {
        publish(m_contactPreferencesDraft, std::move(value), &AppStore::contactPreferencesDraftChanged);
    }
    void setContactPreferencePhoneError(std::optional<QString> value)
    {
        publish(m_contactPreferencePhoneError, std::move(value), &AppStore::contactPreferencePhoneErrorChanged);
    }
    void setIsCheckingCoverage(bool value)
    {
        publish(m_isCheckingCoverage, std::move(value), &AppStore::isCheckingCoverageChanged);
    }
    void setIsUpdatingLaunchAtLogin(bool value)
    {
        publish(m_isUpdatingLaunchAtLogin, std::move(value), &AppStore::isUpdatingLaunchAtLoginChanged);
    }
    void setIsRequestingNotifications(bool value)
    {
        publish(m_isRequestingNotifications, std::move(value), &AppStore::isRequestingNotificationsChanged);
    }
    void setIsUpdatingEmailMarketingPreference(bool value)
    {
        publish(m_isUpdatingEmailMarketingPreference, std::move(value),
            &AppStore::isUpdatingEmailMarketingPreferenceChanged);
    }
    void setIsUpdatingContactPreferences(bool value)
    {
        publish(m_isUpdatingContactPreferences, std::move(value), &AppStore::isUpdatingContactPreferencesChanged);
    }
    void setSkuResolutionState(SKUResolutionState value)
    {
        publish(m_skuResolutionState, std::move(value), &AppStore::skuResolutionStateChanged);
    }
    void setSpecificationAccuracyComparison(std::optional<SpecificationAccuracyComparison> value)
    {
        publish(m_specificationAccuracyComparison, std::move(value), &AppStore::specificationAccuracyComparisonChanged);
    }
    void setSpecificationAccuracyError(std::optional<QString> value)
    {
        publish(m_specificationAccuracyError, std::move(value), &AppStore::specificationAccuracyErrorChanged);
    }
    void setRegistrationState(AppDataState<RegistrationStatus> value)
    {
        publish(m_registrationState, std::move(value), &AppStore::registrationStateChanged);
    }
    void setCoverageState(AppDataState<CoverageRecord> value)
    {
        publish(m_coverageState, std::move(value), &AppStore::coverageStateChanged);
    }
    void setOrderState(AppDataState<OrderDetails> value)
    {
        publish(m_orderState, std::move(value), &AppStore::orderStateChanged);
    }
    void setEstimateState(AppDataState<TradeInEstimate> value)
    {
        publish(m_estimateState, std::move(value), &AppStore::estimateStateChanged);
    }
    void setDeviceLockCheckState(DeviceLockCheckState value)
    {
        publish(m_deviceLockCheckState, std::move(value), &AppStore::deviceLockCheckStateChanged);
    }
    void setRegistrationEmailError(std::optional<QString> value)
    {
        publish(m_registrationEmailError, std::move(value), &AppStore::registrationEmailErrorChanged);
    }
    void setPostCodeError(std::optional<QString> value)
    {
        publish(m_postCodeError, std::move(value), &AppStore::postCodeErrorChanged);
    }
    void setActivationChallenge(std::optional<ActivationChallenge> value)
    {
        publish(m_activationChallenge, std::move(value), &AppStore::activationChallengeChanged);
    }
    void setIsVerifyingActivation(bool value)
    {
        publish(m_isVerifyingActivation, std::move(value), &AppStore::isVerifyingActivationChanged);
    }
    void setDebugEvents(std::vector<DiagnosticEvent> value)
    {
        publish(m_debugEvents, std::move(value), &AppStore::debugEventsChanged);
    }
    void setMessage(std::optional<QString> value) { publish(m_message, std::move(value), &AppStore::messageChanged); }
    void setErrorMessage(std::optional<QString> value)
    {
        publish(m_errorMessage, std::move(value), &AppStore::errorMessageChanged);
    }
    void setIsPreparingSellOnboarding(bool value)
    {
        publish(m_isPreparingSellOnboarding, std::move(value), &AppStore::isPreparingSellOnboardingChanged);
    }

Q_SIGNALS:
    void deviceProfileChanged();
    void coverageRecordChanged();
    void orderDetailsChanged();
    void registrationEmailChanged();
    void postCodeChanged();
    void settingsChanged();
    void isCompletingInstantQuoteChanged();
    void requestedDashboardSectionIDChanged();
    void adminPanelAllowedChanged();
    void launchAtLoginEnabledChanged();
    void notificationStateChanged();
    void contactPreferencesStateChanged();
    void contactPreferencesDraftChanged();
    void contactPreferencePhoneNumberChanged();
    void contactPreferencePhoneErrorChanged();
    void isCheckingCoverageChanged();
    void isUpdatingLaunchAtLoginChanged();
    void isRequestingNotificationsChanged();
    void isUpdatingEmailMarketingPreferenceChanged();
    void isUpdatingContactPreferencesChanged();
    void skuResolutionStateChanged();
    void specificationAccuracyComparisonChanged();
    void specificationAccuracyErrorChanged();
    void registrationStateChanged();
    void coverageStateChanged();
    void orderStateChanged();
    void estimateStateChanged();
    void deviceLockCheckStateChanged();
    void registrationEmailErrorChanged();
    void postCodeErrorChanged();
    void activationChallengeChanged();
    void activationCodeChanged();
    void isVerifyingActivationChanged();
    void debugEventsChanged();
    void messageChanged();
    void errorMessageChanged();
    void isPreparingSellOnboardingChanged();
    // The installation record was read at start-up, issued or removed.
    void isDeviceRegisteredChanged();

protected:
    explicit AppStore(Dependencies dependencies);

    const Log m_log { "AppStore" };

private:
    template <typename Value, typename Signal> void publish(Value &member, Value value, Signal changed)
    {
        Q_ASSERT(thread() == QThread::currentThread());
        member = std::move(value);
        Q_EMIT(this->*changed)();
    }

    // Connects the battery store and starts the start-up task; called once by create.
    void start();
    ReminderInput reminderInput() const;

    Dependencies m_services;
    SettingsWriter m_settingsWriter;
    TradeInSpecificationResolver m_tradeInSpecificationResolver;
    SpecificationAccuracyResolver m_specificationAccuracyResolver;
    std::shared_ptr<BatteryStore> m_batteryStore;
    std::unique_ptr<class NotificationRebuildRunner> m_reminderRebuilds;

    // Task slots: restarting a flow cancels the task in its slot.
    TaskSlot m_coverageRefreshTask;
    TaskSlot m_quoteRefreshTask;
    TaskSlot m_instantQuoteEventDrainTask;
    TaskSlot m_instantQuoteEventRetryTask;
    TaskSlot m_clientPresenceTask;
    TaskSlot m_deviceLockCheckTask;
    // Moved by every local-data reset; a flow that finds it moved after a suspension ends quietly.
    quint64 m_resetGeneration = 0;

    int m_instantQuoteEventRetryAttempt = 0;
    bool m_hasTrackedDraftResume = false;
    bool m_hasLoggedAppContext = false;
    QString m_savedContactPreferencePhoneNumber;
    int m_contactPreferencesRefreshGeneration = 0;
    AppDataState<ContactPreferencesSnapshot> m_lastSettledContactPreferencesState;

    DeviceProfile m_deviceProfile;
    std::optional<CoverageRecord> m_coverageRecord;
    std::optional<OrderDetails> m_orderDetails;
    QString m_registrationEmail;
    QString m_postCode;
    AppSettings m_settings;
    bool m_isCompletingInstantQuote = false;
    std::optional<QString> m_requestedDashboardSectionID;
    bool m_adminPanelAllowed = false;
    bool m_launchAtLoginEnabled = false;
    NotificationPreferenceState m_notificationState = NotificationPreferenceState::notDetermined;
    AppDataState<ContactPreferencesSnapshot> m_contactPreferencesState;
    std::optional<ContactPreferencesDraft> m_contactPreferencesDraft;
    QString m_contactPreferencePhoneNumber;
    std::optional<QString> m_contactPreferencePhoneError;
    bool m_isCheckingCoverage = false;
    bool m_isUpdatingLaunchAtLogin = false;
    bool m_isRequestingNotifications = false;
    bool m_isUpdatingEmailMarketingPreference = false;
    bool m_isUpdatingContactPreferences = false;
    SKUResolutionState m_skuResolutionState;
    std::optional<SpecificationAccuracyComparison> m_specificationAccuracyComparison;
    std::optional<QString> m_specificationAccuracyError;
    AppDataState<RegistrationStatus> m_registrationState;
    AppDataState<CoverageRecord> m_coverageState;
    AppDataState<OrderDetails> m_orderState;
    AppDataState<TradeInEstimate> m_estimateState;
    DeviceLockCheckState m_deviceLockCheckState = DeviceLockCheckState::idle();
    std::optional<QString> m_registrationEmailError;
    std::optional<QString> m_postCodeError;
    std::optional<ActivationChallenge> m_activationChallenge;
    QString m_activationCode;
    bool m_isVerifyingActivation = false;
    std::vector<DiagnosticEvent> m_debugEvents;
    std::optional<QString> m_message;
    std::optional<QString> m_errorMessage;
    bool m_isPreparingSellOnboarding = false;
};

} // namespace velmorant
