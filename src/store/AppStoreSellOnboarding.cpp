/*
 * Keeps the sell onboarding draft stored in settings: it is captured or resumed from the device's
 * resolved specification, moved between steps, given answers, and discarded. It also finishes
 * setup in either app mode. captureSellOnboardingDraft is the core step. prepareSellOnboarding,
 * editTradeInQuote and finishOnboardingInOrvantaMode each set the preparing flag, await a capture,
 * and clear the flag only if m_sellOnboardingResetGeneration is unchanged, because a reset clears
 * it itself. Every draft change goes through updateSettings, and each analytics call here is
 * skipped when analyticsEnabled is off.
 */
#include "store/AppStore.h"

#include "engagement/AnonymousDeviceAnalyticsContext.h"
#include "store/SellOnboardingRules.h"

#include <algorithm>

namespace velmorant {

namespace {

const QString sellOnboardingCategory = QStringLiteral("Sell Onboarding");

// Linear search used to decide whether a saved step still belongs to the current family's step
// list.
bool listed(SellOnboardingStep step, const std::vector<SellOnboardingStep> &steps)
{
    return std::find(steps.begin(), steps.end(), step) != steps.end();
}

} // namespace

// Refreshes device info and the trade-in estimate, and waits for SKU resolution to settle. It then
// resolves the specification and writes a draft built from it. After each await it stops if a sell
// onboarding reset happened or the token was cancelled. The saved draft is resumed only when both
// specifications share an identityKey. recreateRemovedDraft decides whether a draft that existed
// at the start but vanished during the awaits is written again.
QCoro::Task<void> AppStore::captureSellOnboardingDraft(
    std::optional<SellOnboardingEntryPoint> entryPoint, bool recreateRemovedDraft, CancellationToken token)
{
    // A strong reference, so the store outlives the awaits even if its other owners let go.
    const std::shared_ptr<AppStore> keepAlive = shared_from_this();
    // The sell-onboarding and full resets clear the draft; after either nothing is written.
    const quint64 generation = m_sellOnboardingResetGeneration;
    // Taken before the awaits, so the check below can tell a draft removed meanwhile from one that
    // never existed.
    const bool beganWithDraft = m_settings.sellOnboardingDraft.has_value();
    refreshLocalDeviceInfo();
    // The refresh publishes to every screen, so it runs to its end whoever asked for it.
    auto refreshing = refreshTradeInEstimate();
    co_await std::move(refreshing);
    if (m_sellOnboardingResetGeneration != generation || token.isCancelled())
        co_return;
    auto settling = skuResolutionSettled();
    co_await std::move(settling);
    if (m_sellOnboardingResetGeneration != generation || token.isCancelled())
        co_return;
    // Discarded or completed meanwhile: writing it now would bring it back.
    if (beganWithDraft && !m_settings.sellOnboardingDraft && !recreateRemovedDraft)
        co_return;

    std::optional<SKUResolution> resolution;
    // Only a Resolved SKU state supplies a resolution. Any other state gives the resolver nullopt.
    if (const auto *resolved = std::get_if<SKUResolutionState::Resolved>(&m_skuResolutionState.value))
        resolution = resolved->resolution;
    TradeInSpecificationSnapshot specification;
    try {
        specification = m_tradeInSpecificationResolver.resolve(m_deviceProfile, resolution);
    } catch (...) {
        const QString description = errorDescription(std::current_exception());
        specification = catalogueFallbackSpecification(resolution, description);
        recordDebugEvent(sellOnboardingCategory, QStringLiteral("Component catalogue unavailable: ") + description);
    }

    const std::optional<SellOnboardingDraft> saved = m_settings.sellOnboardingDraft;
    // A saved draft with a different identityKey is ignored entirely: its answers, steps, entry
    // point and startedAt are not carried over.
    const bool resuming = saved && saved->specification.identityKey() == specification.identityKey();
    SellOnboardingDraft draft;
    // An explicit entry point wins over the saved one. With neither, the draft keeps
    // SellOnboardingDraft's default.
    if (entryPoint)
        draft.entryPoint = *entryPoint;
    else if (resuming)
        draft.entryPoint = saved->entryPoint;
    // The flag carries over only when resuming with the same entry point, so entering from a new
    // point lets trackConditionStartIfNeeded log again.
    draft.hasTrackedConditionStart
        = resuming && saved->entryPoint == draft.entryPoint && saved->hasTrackedConditionStart;
    draft.answers = answersForDevice(resuming ? saved->answers : TradeInIntakeAnswers {}, m_deviceProfile);
    const std::vector<SellOnboardingStep> steps = sellOnboardingStepsByFamily(specification);
    // Each saved step is kept only if the current list still contains it. Otherwise current falls
    // back to the first step and furthest to current. Requires sellOnboardingStepsByFamily to
    // return at least one step.
    draft.currentStep = resuming && listed(saved->currentStep, steps) ? saved->currentStep : steps.front();
    draft.furthestStep = resuming && listed(saved->furthestStep, steps) ? saved->furthestStep : draft.currentStep;
    const Date now = m_services.clock->now();
    // startedAt survives a resume; updatedAt is always the capture time.
    draft.startedAt = resuming ? saved->startedAt : now;
    draft.updatedAt = now;
    draft.specification = std::move(specification);

    // The option total is used only in the debug message below.
    std::size_t options = 0;
    for (const LockedSpecificationGroup &group : draft.specification.groups)
        options += group.options.size();
    updateSettings([&draft](AppSettings &settings) { settings.sellOnboardingDraft = draft; });
    recordDebugEvent(sellOnboardingCategory,
        QStringLiteral("Captured specification with %1 compatible options").arg(qulonglong(options)));
}

// Forwards to the free function of the same name, adding the device profile and the clock's
// current time.
TradeInSpecificationSnapshot AppStore::catalogueFallbackSpecification(
    const std::optional<SKUResolution> &resolution, const QString &errorDescription) const
{
    return velmorant::catalogueFallbackSpecification(
        m_deviceProfile, resolution, errorDescription, m_services.clock->now());
}

// Refreshes an existing draft without forcing an entry point. It returns at once when there is no
// draft, a preparation is already running, or the token is cancelled. After the capture it logs
// tradeInResumed and a step view at most once, until resetLocalData clears
// m_hasTrackedDraftResume.
QCoro::Task<void> AppStore::prepareSellOnboarding(CancellationToken token)
{
    if (!m_settings.sellOnboardingDraft || m_isPreparingSellOnboarding || token.isCancelled())
        co_return;
    const std::shared_ptr<AppStore> keepAlive = shared_from_this();
    const quint64 generation = m_sellOnboardingResetGeneration;
    setIsPreparingSellOnboarding(true);
    // false: a draft discarded during this capture is not recreated.
    auto capturing = captureSellOnboardingDraft(std::nullopt, false, token);
    co_await std::move(capturing);
    // A reset cleared the flag itself, and perhaps a newer preparation set it since.
    if (m_sellOnboardingResetGeneration != generation)
        co_return;
    setIsPreparingSellOnboarding(false);

    // The draft can be gone if it was discarded during the capture, and then nothing is tracked.
    if (token.isCancelled() || m_hasTrackedDraftResume || !m_settings.sellOnboardingDraft)
        co_return;
    m_hasTrackedDraftResume = true;
    const SellOnboardingStep current = m_settings.sellOnboardingDraft->currentStep;
    if (m_settings.analyticsEnabled)
        m_services.analytics->logEvent(AnalyticsEventName::tradeInResumed, sellOnboardingStepParameters(current));
    trackSellOnboardingStep(current);
}

// Reopens the last completed quote for editing. When a completed intake exists, a draft is first
// seeded from its specification, answers and start time. The capture then resumes that draft if
// its identityKey still matches the freshly resolved specification. Only the entry point is
// passed, so recreation and the token take the capture's defaults.
QCoro::Task<void> AppStore::editTradeInQuote()
{
    if (m_isPreparingSellOnboarding)
        co_return;
    const std::shared_ptr<AppStore> keepAlive = shared_from_this();
    const quint64 generation = m_sellOnboardingResetGeneration;
    setIsPreparingSellOnboarding(true);
    if (const auto &intake = m_settings.lastCompletedTradeInIntake) {
        const SellOnboardingDraft draft { SellOnboardingStep::specification, SellOnboardingStep::specification,
            intake->specification, intake->answers, SellOnboardingEntryPoint::editQuote, false, intake->startedAt,
            m_services.clock->now() };
        updateSettings([&draft](AppSettings &settings) { settings.sellOnboardingDraft = draft; });
    }
    auto capturing = captureSellOnboardingDraft(SellOnboardingEntryPoint::editQuote);
    co_await std::move(capturing);
    if (m_sellOnboardingResetGeneration != generation)
        co_return;
    setIsPreparingSellOnboarding(false);
    trackTradeInStarted(enumText(SellOnboardingEntryPoint::editQuote));
}

std::vector<SellOnboardingStep> AppStore::sellOnboardingStepsByFamily(
    const std::optional<TradeInSpecificationSnapshot> &specification) const
{
    return sellOnboardingStepsFor(specification, m_deviceProfile.modelName);
}

// Uses the saved draft's specification when there is one, else nullopt, so the list can differ
// before and after a draft exists.
std::vector<SellOnboardingStep> AppStore::sellOnboardingSteps() const
{
    if (const auto &draft = m_settings.sellOnboardingDraft)
        return sellOnboardingStepsByFamily(draft->specification);
    return sellOnboardingStepsByFamily(std::nullopt);
}

AnalyticsParameters AppStore::sellOnboardingStepParameters(const std::optional<SellOnboardingStep> &step) const
{
    return velmorant::sellOnboardingStepParameters(step, sellOnboardingSteps());
}

AnalyticsParameters AppStore::deviceAnalyticsParameters() const
{
    return AnonymousDeviceAnalyticsContext::fromProfile(m_deviceProfile).parameters();
}

// Copies the saved draft, applies the change to the copy, stamps updatedAt and writes it back in
// one updateSettings call. It does nothing without a draft, so callers need not check.
void AppStore::updateSellOnboardingDraft(const std::function<void(SellOnboardingDraft &)> &change)
{
    if (!m_settings.sellOnboardingDraft)
        return;
    SellOnboardingDraft draft = *m_settings.sellOnboardingDraft;
    change(draft);
    draft.updatedAt = m_services.clock->now();
    updateSettings([&draft](AppSettings &settings) { settings.sellOnboardingDraft = std::move(draft); });
}

// Raises furthestStep only when the target lies beyond it in the current list. With steps A, B, C
// and furthest B: moving B to C logs B completed and sets furthest to C. Moving A to C sets
// furthest to C but logs nothing, since A lies before B. Moving back to A changes only
// currentStep. A step missing from the list has no index and never counts as advancing.
void AppStore::moveSellOnboardingStep(SellOnboardingStep target)
{
    if (!m_settings.sellOnboardingDraft)
        return;
    const SellOnboardingStep previous = m_settings.sellOnboardingDraft->currentStep;
    const SellOnboardingStep furthest = m_settings.sellOnboardingDraft->furthestStep;
    const std::vector<SellOnboardingStep> steps = sellOnboardingSteps();
    const std::optional<int> targetIndex = sellOnboardingStepIndex(target, steps);
    const std::optional<int> furthestIndex = sellOnboardingStepIndex(furthest, steps);
    const std::optional<int> previousIndex = sellOnboardingStepIndex(previous, steps);
    const bool advances = targetIndex && furthestIndex && *furthestIndex < *targetIndex;
    // A page counts as completed only when left forward from the furthest page reached.
    if (advances && previousIndex && *previousIndex >= *furthestIndex && m_settings.analyticsEnabled)
        m_services.analytics->logEvent(
            AnalyticsEventName::tradeInStepCompleted, velmorant::sellOnboardingStepParameters(previous, steps));
    updateSellOnboardingDraft([target, advances](SellOnboardingDraft &draft) {
        draft.currentStep = target;
        if (advances)
            draft.furthestStep = target;
    });
    // Every move logs a view of the target. The condition start then fires only if the target is
    // the body step and the other conditions hold.
    trackSellOnboardingStep(target);
    trackConditionStartIfNeeded();
}

// Two answers are refused: a battery grade other than good or bad, and the British keyboard answer
// on a model isMacBookModel accepts whose layout verdict is not unknown. A batteryCondition answer
// must hold an AutomaticBatteryGrade, or std::get throws. Accepted answers reach applySellAnswer
// only through updateSellOnboardingDraft, so nothing is stored without a draft.
void AppStore::setSellAnswer(const SellAnswer &answer)
{
    if (answer.field == SellAnswerField::batteryCondition) {
        const auto grade = std::get<AutomaticBatteryGrade>(answer.value);
        if (grade != AutomaticBatteryGrade::good && grade != AutomaticBatteryGrade::bad)
            return;
    }
    if (answer.field == SellAnswerField::britishKeyboard && isMacBookModel(m_deviceProfile.modelName)
        && m_deviceProfile.keyboardLayoutDetection.verdict != KeyboardLayoutVerdict::unknown)
        return;
    updateSellOnboardingDraft([&answer](SellOnboardingDraft &draft) { applySellAnswer(draft.answers, answer); });
}

// Each setter in this run wraps one field and value into a SellAnswer, so all of them pass
// setSellAnswer's checks.
void AppStore::setBodyCondition(TradeInConditionGrade grade)
{
    setSellAnswer({ SellAnswerField::bodyCondition, grade });
}

void AppStore::setScreenCondition(TradeInConditionGrade grade)
{
    setSellAnswer({ SellAnswerField::screenCondition, grade });
}

void AppStore::setBatteryCondition(AutomaticBatteryGrade grade)
{
    setSellAnswer({ SellAnswerField::batteryCondition, grade });
}

void AppStore::setSystemFunctions(bool value)
{
    setSellAnswer({ SellAnswerField::systemFunctions, value });
}

void AppStore::setTrackpadWorks(bool value)
{
    setSellAnswer({ SellAnswerField::trackpadWorks, value });
}

void AppStore::setKeyboardWorks(bool value)
{
    setSellAnswer({ SellAnswerField::keyboardWorks, value });
}

void AppStore::setBritishKeyboard(bool value)
{
    setSellAnswer({ SellAnswerField::britishKeyboard, value });
}

void AppStore::setChargerIncluded(bool value)
{
    setSellAnswer({ SellAnswerField::chargerIncluded, value });
}

void AppStore::setDesktopAccessoriesIncluded(bool value)
{
    setSellAnswer({ SellAnswerField::desktopAccessoriesIncluded, value });
}

// Logs tradeInCancelled with the current step, or nullopt without a draft, and then removes the
// draft. No generation is bumped, so a capture that began with a draft sees it gone and writes
// nothing unless told to recreate it.
void AppStore::discardSellOnboardingDraft()
{
    std::optional<SellOnboardingStep> current;
    if (m_settings.sellOnboardingDraft)
        current = m_settings.sellOnboardingDraft->currentStep;
    if (m_settings.analyticsEnabled)
        m_services.analytics->logEvent(AnalyticsEventName::tradeInCancelled, sellOnboardingStepParameters(current));
    updateSettings([](AppSettings &settings) { settings.sellOnboardingDraft.reset(); });
}

void AppStore::trackSellOnboardingStep(const std::optional<SellOnboardingStep> &step)
{
    if (m_settings.analyticsEnabled)
        m_services.analytics->logEvent(AnalyticsEventName::tradeInStepViewed, sellOnboardingStepParameters(step));
}

// The started event carries device parameters plus the entry point. A step view for the current
// draft step follows, or nullopt when there is no draft.
void AppStore::trackTradeInStarted(const QString &entryPoint)
{
    if (m_settings.analyticsEnabled) {
        AnalyticsParameters parameters = deviceAnalyticsParameters();
        parameters[QStringLiteral("entry_point")] = AnalyticsValue::string(entryPoint);
        m_services.analytics->logEvent(AnalyticsEventName::tradeInStarted, parameters);
    }
    std::optional<SellOnboardingStep> current;
    if (m_settings.sellOnboardingDraft)
        current = m_settings.sellOnboardingDraft->currentStep;
    trackSellOnboardingStep(current);
}

// Logs the condition start at most once per draft: only for a draft entered from onboarding, on
// the body step, whose flag is still clear. The flag is set at the end, and the same parameters
// also go to the ads measurement event.
void AppStore::trackConditionStartIfNeeded()
{
    if (!m_settings.analyticsEnabled || !m_settings.sellOnboardingDraft)
        return;
    // A reference into settings, read only before the final update replaces the draft.
    const SellOnboardingDraft &draft = *m_settings.sellOnboardingDraft;
    if (draft.entryPoint != SellOnboardingEntryPoint::onboarding || draft.currentStep != SellOnboardingStep::body
        || draft.hasTrackedConditionStart)
        return;
    AnalyticsParameters parameters = deviceAnalyticsParameters();
    parameters[QStringLiteral("entry_point")] = AnalyticsValue::string(enumText(SellOnboardingEntryPoint::onboarding));
    parameters.merge(sellOnboardingStepParameters(SellOnboardingStep::body));
    m_services.analytics->logEvent(AnalyticsEventName::tradeInConditionStarted, parameters);
    trackAdsMeasurementEvent(AnalyticsEventName::adsTradeInConditionStarted, parameters);
    updateSellOnboardingDraft([](SellOnboardingDraft &saved) { saved.hasTrackedConditionStart = true; });
}

// Launch at login is changed only when it differs. Enabling notifications asks the system, whose
// answer is saved. Declining saves false and just refreshes the known state, without a prompt.
QCoro::Task<void> AppStore::applyOnboardingPreferences(bool notificationsEnabled, bool launchAtLogin)
{
    const std::shared_ptr<AppStore> keepAlive = shared_from_this();
    if (m_launchAtLoginEnabled != launchAtLogin)
        setLaunchAtLogin(launchAtLogin);
    if (notificationsEnabled) {
        auto requesting = requestNotificationPermission();
        co_await std::move(requesting);
    } else {
        updateSettings([](AppSettings &settings) { settings.notificationsEnabled = false; });
        auto refreshing = refreshNotificationState();
        co_await std::move(refreshing);
    }
}

// Sets the mode flag and records consent with force true, so a consent record is written even when
// nothing changed. Preferences are applied, then an onboarding draft is captured with recreation
// on. The sell onboarding generation is checked after each await, and on a mismatch the flow stops
// and leaves the preparing flag to the reset.
QCoro::Task<void> AppStore::finishOnboardingInOrvantaMode(
    bool notificationsEnabled, bool launchAtLogin, bool analyticsEnabled, bool adsMeasurementEnabled)
{
    const std::shared_ptr<AppStore> keepAlive = shared_from_this();
    updateSettings([](AppSettings &settings) { settings.orvantaModeEnabled = true; });
    recordAnalyticsConsent(analyticsEnabled, adsMeasurementEnabled, AnalyticsConsentRecord::Source::onboarding, true);
    // Saved before the first await, so a reset during either await is seen.
    const quint64 generation = m_sellOnboardingResetGeneration;
    setIsPreparingSellOnboarding(true);
    setErrorMessage(std::nullopt);
    auto applying = applyOnboardingPreferences(notificationsEnabled, launchAtLogin);
    co_await std::move(applying);
    if (m_sellOnboardingResetGeneration != generation)
        co_return;
    // Setup always ends on a draft, even when one saved earlier was removed meanwhile.
    auto capturing = captureSellOnboardingDraft(SellOnboardingEntryPoint::onboarding, true);
    co_await std::move(capturing);
    if (m_sellOnboardingResetGeneration != generation)
        co_return;
    setIsPreparingSellOnboarding(false);
    applyAppModeUserProperty();
    if (m_settings.analyticsEnabled)
        m_services.analytics->logEvent(AnalyticsEventName::appModeSelected,
            { { QStringLiteral("app_mode"), AnalyticsValue::string(QStringLiteral("sell")) },
                { QStringLiteral("source"), AnalyticsValue::string(QStringLiteral("onboarding")) } });
    trackTradeInStarted(enumText(SellOnboardingEntryPoint::onboarding));
    trackConditionStartIfNeeded();
}

// Same consent and preference steps as the other mode, without a preparing flag or generation
// check. It then marks onboarding complete and drops any sell draft. The admin panel permission is
// set only once the checker's await returns; until then the previous value stays.
QCoro::Task<void> AppStore::finishOnboardingInBuyMode(
    bool notificationsEnabled, bool launchAtLogin, bool analyticsEnabled, bool adsMeasurementEnabled)
{
    const std::shared_ptr<AppStore> keepAlive = shared_from_this();
    updateSettings([](AppSettings &settings) { settings.orvantaModeEnabled = false; });
    recordAnalyticsConsent(analyticsEnabled, adsMeasurementEnabled, AnalyticsConsentRecord::Source::onboarding, true);
    auto applying = applyOnboardingPreferences(notificationsEnabled, launchAtLogin);
    co_await std::move(applying);
    updateSettings([](AppSettings &settings) { settings.hasCompletedOnboarding = true; });
    updateSettings([](AppSettings &settings) { settings.sellOnboardingDraft.reset(); });
    applyAppModeUserProperty();
    if (m_settings.analyticsEnabled)
        m_services.analytics->logEvent(AnalyticsEventName::appModeSelected,
            { { QStringLiteral("app_mode"), AnalyticsValue::string(QStringLiteral("buy")) },
                { QStringLiteral("source"), AnalyticsValue::string(QStringLiteral("onboarding")) } });
    if (m_settings.analyticsEnabled)
        m_services.analytics->logEvent(AnalyticsEventName::buyOnboardingCompleted, {});
    requestClientPresenceReport();
    auto checking = m_services.adminPanelAccessChecker->isAdminPanelAllowed();
    setAdminPanelAllowed(co_await std::move(checking));
}

// Marks a preparation item done by inserting it into the saved collection and undone by erasing
// it.
void AppStore::setPreparationItem(TradeInPreparationItem item, bool done)
{
    updateSettings([item, done](AppSettings &settings) {
        if (done)
            settings.completedTradeInPreparationItems.insert(item);
        else
            settings.completedTradeInPreparationItems.erase(item);
    });
}

} // namespace velmorant
