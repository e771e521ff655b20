/*
 * Builds the trade-in estimate and the instant quote. refreshTradeInEstimate matches the device
 * model to a SKU, compares specifications, then asks estimateFromResolution for a price. A saved
 * completed intake for this device is priced by the quote calculator; any other case gets the
 * plain sum of component buy prices. completeSellOnboarding waits for a running SKU match to
 * settle, prices the draft and saves the outcome in one settings change. Each coroutine copies a
 * reset generation before suspending and returns without publishing when it changed.
 */
#include "store/AppStore.h"

#include "engagement/AnalyticsFailureReason.h"
#include "tradein/EstimateCurrencyFormatter.h"
#include "tradein/InstantQuoteEvent.h"

#include <QCoroSignal>

namespace velmorant {

namespace {

const QString quoteCategory = QStringLiteral("Quote");

// True only when the pointer holds a TradeInQuoteError; a null pointer or any other exception
// gives false.
bool isQuoteError(std::exception_ptr error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const TradeInQuoteError &) {
        return true;
    } catch (...) {
    }
    return false;
}

// The sum of the prices the rows have.
Decimal pricedTotal(const SKUBuyPriceResolution &prices)
{
    Decimal total(0);
    // Rows without a buy price add nothing, so rows of 300, none and 50 total 350; callers check
    // missingPriceComponentIDs separately.
    for (const SKUComponentPriceResolution &row : prices.componentPrices) {
        if (row.buyPrice)
            total += *row.buyPrice;
    }
    return total;
}

} // namespace

// Handlers are tried in order, so for an exception matching several, the AppAPIError handler wins
// over Error and std::exception. A null pointer or an unmatched type gives an empty string.
QString AppStore::errorDescription(std::exception_ptr error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const AppAPIError &caught) {
        return caught.localizedDescription();
    } catch (const Error &caught) {
        return caught.localizedDescription();
    } catch (const std::exception &caught) {
        return QString::fromUtf8(caught.what());
    } catch (...) {
    }
    return {};
}

void AppStore::refreshQuote()
{
    // Local device info is refreshed before the estimate, which reads the model number from
    // m_deviceProfile when it starts. The task is finished only after the estimate coroutine
    // returns.
    restartTask(m_quoteRefreshTask, [](std::shared_ptr<AppStore> store, CancellationToken token) -> QCoro::Task<void> {
        store->refreshLocalDeviceInfo();
        auto refreshing = store->refreshTradeInEstimate(token);
        co_await std::move(refreshing);
        store->m_quoteRefreshTask.finish(token);
    });
}

// Publishes a cancellation as the failure of both the SKU match and the estimate. It drops any
// accuracy comparison but keeps the previous estimate alongside the failure.
void AppStore::publishSupersededEstimateRefresh(
    const std::optional<QString> &modelNumber, const std::optional<TradeInEstimate> &previous)
{
    const AppAPIError cancelled(AppAPIError::Case::cancelled);
    setSpecificationAccuracyComparison(std::nullopt);
    setSkuResolutionState({ SKUResolutionState::Failed { modelNumber, cancelled.message() } });
    setEstimateState(AppDataState<TradeInEstimate>::failure(cancelled, previous));
}

QCoro::Task<void> AppStore::refreshTradeInEstimate(CancellationToken token)
{
    const std::shared_ptr<AppStore> keepAlive = shared_from_this();
    // The cached-data and full resets clear what this writes; after either it publishes nothing.
    const quint64 generation = m_estimateResetGeneration;
    const std::optional<QString> modelNumber = m_deviceProfile.modelNumber;
    // The last published estimate is preferred and the saved one is the fallback, so a loading or
    // failed state can still carry a value.
    std::optional<TradeInEstimate> previous = m_estimateState.value();
    if (!previous)
        previous = m_settings.lastTradeInEstimate;

    setSkuResolutionState({ SKUResolutionState::Loading { modelNumber } });
    setSpecificationAccuracyComparison(std::nullopt);
    setSpecificationAccuracyError(std::nullopt);
    setEstimateState(AppDataState<TradeInEstimate>::loading(previous));
    recordDebugEvent(quoteCategory,
        QStringLiteral("Starting SKU match for ")
            + (modelNumber && !modelNumber->isEmpty() ? *modelNumber : QStringLiteral("unknown model")));

    std::optional<SKUResolution> resolution;
    std::exception_ptr matchFailure;
    try {
        auto resolving = m_services.skuResolver->resolve(modelNumber);
        resolution = co_await std::move(resolving);
    } catch (...) {
        matchFailure = std::current_exception();
    }
    // A reset during the match ends the coroutine here, skipping even the notification
    // rescheduling at the end.
    if (m_estimateResetGeneration != generation)
        co_return;

    if (matchFailure) {
        const AppAPIError error = convertedError(matchFailure);
        // A cancelled match is not a real failure: it is published as superseded and records no
        // debug event.
        if (error.kind() == AppAPIError::Case::cancelled) {
            publishSupersededEstimateRefresh(modelNumber, previous);
        } else {
            setSpecificationAccuracyComparison(std::nullopt);
            setSkuResolutionState({ SKUResolutionState::Failed { modelNumber, error.message() } });
            setEstimateState(AppDataState<TradeInEstimate>::failure(error, previous));
            recordDebugEvent(QStringLiteral("API Failure"), QStringLiteral("SKU match failed: ") + error.message());
        }
    } else if (token.isCancelled()) {
        // The match succeeded but the task was cancelled, so its result is never published as
        // resolved.
        publishSupersededEstimateRefresh(modelNumber, previous);
    } else {
        setSkuResolutionState({ SKUResolutionState::Resolved { *resolution } });
        // Accuracy is compared only when the resolution has a mapping. A throwing comparison is
        // published as an error text, and pricing still goes on.
        if (resolution->mapping) {
            try {
                setSpecificationAccuracyComparison(m_specificationAccuracyResolver.compare(
                    m_deviceProfile, *resolution->mapping, resolution->catalogComponents, resolution->sourceName));
            } catch (...) {
                setSpecificationAccuracyError(errorDescription(std::current_exception()));
            }
        }

        std::optional<TradeInEstimate> estimate;
        std::exception_ptr pricingFailure;
        try {
            auto estimating = estimateFromResolution(*resolution);
            estimate = co_await std::move(estimating);
        } catch (...) {
            pricingFailure = std::current_exception();
        }
        // A reset during pricing ends here, after the resolved match was already published.
        if (m_estimateResetGeneration != generation)
            co_return;

        // A quote error wipes the saved estimate and publishes quoteUnavailable with no previous
        // value, unlike the other failures below.
        if (isQuoteError(pricingFailure)) {
            // The saved intake cannot be priced: its old price is no longer the owner's quote.
            updateSettings([](AppSettings &settings) { settings.lastTradeInEstimate.reset(); });
            setEstimateState(AppDataState<TradeInEstimate>::failure(AppAPIError(AppAPIError::Case::quoteUnavailable)));
            recordDebugEvent(quoteCategory, errorDescription(pricingFailure));
        } else if (pricingFailure) {
            // A look-up that failed says nothing about the price: the previous one stays.
            const AppAPIError error = convertedError(pricingFailure);
            if (error.kind() == AppAPIError::Case::cancelled) {
                publishSupersededEstimateRefresh(modelNumber, previous);
            } else {
                setEstimateState(AppDataState<TradeInEstimate>::failure(error, previous));
                recordDebugEvent(quoteCategory, errorDescription(pricingFailure));
            }
        } else if (!estimate) {
            // No estimate and no error: invalidResponse when the resolution has a mapping,
            // noSKUMatch when it has none.
            const AppAPIError error(
                resolution->hasMapping() ? AppAPIError::Case::invalidResponse : AppAPIError::Case::noSKUMatch);
            setEstimateState(AppDataState<TradeInEstimate>::failure(error, previous));
            recordDebugEvent(quoteCategory, error.message());
        } else {
            setEstimateState(AppDataState<TradeInEstimate>::success(*estimate, estimate->checkedAt, false));
            updateSettings([&estimate](AppSettings &settings) { settings.lastTradeInEstimate = estimate; });
            recordDebugEvent(quoteCategory, QStringLiteral("SKU match resolved from ") + resolution->sourceName);
        }
    }

    // Reached after every outcome not ended by a reset, failures and cancellations included.
    auto rescheduling = rescheduleAppNotifications();
    co_await std::move(rescheduling);
}

// Returns no estimate when prices are absent, sum to zero or less, or leave any component
// unpriced. Otherwise it prices the saved intake when it belongs to this device, or builds an
// estimate from the plain sum. The resolution is taken by value because the coroutine may call
// itself again with it after suspending.
QCoro::Task<std::optional<TradeInEstimate>> AppStore::estimateFromResolution(SKUResolution resolution)
{
    const std::shared_ptr<AppStore> keepAlive = shared_from_this();
    if (!resolution.buyPriceResolution)
        co_return std::nullopt;
    const SKUBuyPriceResolution prices = *resolution.buyPriceResolution;
    const Decimal total = pricedTotal(prices);
    // For example, a total of 0, or any listed missing component, gives no estimate even when
    // other rows are priced.
    if (!(total > Decimal(0)) || !prices.missingPriceComponentIDs().isEmpty())
        co_return std::nullopt;

    const std::optional<CompletedTradeInIntake> intake = m_settings.lastCompletedTradeInIntake;
    // The saved intake's identity key must equal the one built from the current device profile;
    // otherwise the plain sum is used.
    if (intake && intake->specification.identityKey() == currentDeviceIdentityKey()) {
        const quint64 estimateGeneration = m_estimateResetGeneration;
        CompletedTradeInIntake recovered = recoverSavedSpecification(*intake, resolution);
        std::optional<TradeInQuoteBreakdown> breakdown;
        std::exception_ptr failure;
        try {
            auto pricing = m_services.tradeInQuoteCalculator->quote(
                total, prices.sourceName, m_deviceProfile, recovered.specification.modelRecord, recovered.answers);
            breakdown = co_await std::move(pricing);
        } catch (...) {
            failure = std::current_exception();
        }
        // The refresh this serves was ended by a reset.
        if (m_estimateResetGeneration != estimateGeneration)
            co_return std::nullopt;
        // Compares against the intake copied before suspending. When the setting changed, pricing
        // restarts from the top with whatever intake is saved now.
        if (m_settings.lastCompletedTradeInIntake != intake) {
            // Completed again or reset meanwhile: this price belongs to an intake that is gone.
            auto again = estimateFromResolution(std::move(resolution));
            co_return co_await std::move(again);
        }
        // A price is stored on the saved intake and any earlier pricing issue is cleared.
        if (breakdown) {
            recovered.pricing = breakdown;
            recovered.pricingIssue.reset();
            updateSettings([&recovered](AppSettings &settings) { settings.lastCompletedTradeInIntake = recovered; });
            co_return makeTradeInEstimate(*breakdown);
        }
        // Only a quote error records its text as the intake's pricing issue and drops the old
        // pricing; other failures leave the saved intake as it was.
        if (isQuoteError(failure)) {
            recovered.pricing.reset();
            recovered.pricingIssue = errorDescription(failure);
            updateSettings([&recovered](AppSettings &settings) { settings.lastCompletedTradeInIntake = recovered; });
        }
        std::rethrow_exception(failure);
    }

    // Without a matching saved intake, the estimate is the plain component total, marked matched
    // only when the resolution has a mapping.
    TradeInEstimate estimate;
    estimate.displayValue = sharedEstimateCurrencyFormatter().string(total);
    estimate.rawValue = total;
    estimate.source = prices.sourceName;
    estimate.checkedAt = m_services.clock->now();
    estimate.isMatched = resolution.hasMapping();
    for (const QString &id : prices.missingPriceComponentIDs())
        estimate.missingComponentIDs.push_back(id);
    co_return estimate;
}

TradeInEstimate AppStore::makeTradeInEstimate(const TradeInQuoteBreakdown &breakdown) const
{
    TradeInEstimate estimate;
    estimate.displayValue = sharedEstimateCurrencyFormatter().string(breakdown.cashPrice);
    estimate.rawValue = breakdown.cashPrice;
    // The source names both inputs: price source "A" and modifier source "B" give "A + B".
    estimate.source = breakdown.priceSource + QStringLiteral(" + ") + breakdown.modifierSource;
    estimate.checkedAt = m_services.clock->now();
    estimate.isMatched = true;
    estimate.pricingBreakdown = breakdown;
    return estimate;
}

QString AppStore::currentDeviceIdentityKey() const
{
    // The same key function applied to the current profile; estimateFromResolution compares it
    // with the saved intake's key.
    return specificationIdentityKey(
        m_deviceProfile.serialNumber, m_deviceProfile.modelIdentifier, m_deviceProfile.modelNumber);
}

CompletedTradeInIntake AppStore::recoverSavedSpecification(
    CompletedTradeInIntake intake, const SKUResolution &resolution)
{
    // The fresh snapshot always replaces the saved specification; the debug event marks only the
    // case where it completes a specification that was incomplete.
    TradeInSpecificationSnapshot fresh = m_tradeInSpecificationResolver.resolve(m_deviceProfile, resolution);
    if (!intake.specification.isComplete() && fresh.isComplete())
        recordDebugEvent(
            quoteCategory, QStringLiteral("Recovered missing saved specification data during estimate refresh"));
    intake.specification = std::move(fresh);
    return intake;
}

QCoro::Task<void> AppStore::skuResolutionSettled()
{
    // Loops because a change may leave the state Loading again, for example when another refresh
    // starts. It returns at once when nothing is loading.
    while (std::holds_alternative<SKUResolutionState::Loading>(m_skuResolutionState.value)) {
        auto changed = qCoro(this, &AppStore::skuResolutionStateChanged);
        co_await std::move(changed);
    }
}

QCoro::Task<TradeInQuoteBreakdown> AppStore::computeIntakeQuote(SellOnboardingDraft draft)
{
    const std::shared_ptr<AppStore> keepAlive = shared_from_this();
    // A refresh started meanwhile leaves the match loading; its answer is the one to price against.
    auto settling = skuResolutionSettled();
    co_await std::move(settling);
    const auto *resolved = std::get_if<SKUResolutionState::Resolved>(&m_skuResolutionState.value);
    // Throws missingBasePrice when the match is not Resolved, has no buy prices, or lists any
    // unpriced component.
    if (!resolved || !resolved->resolution.buyPriceResolution
        || !resolved->resolution.buyPriceResolution->missingPriceComponentIDs().isEmpty())
        throw TradeInQuoteError::missingBasePrice();
    const SKUBuyPriceResolution prices = *resolved->resolution.buyPriceResolution;
    auto pricing = m_services.tradeInQuoteCalculator->quote(
        pricedTotal(prices), prices.sourceName, m_deviceProfile, draft.specification.modelRecord, draft.answers);
    co_return co_await std::move(pricing);
}

QCoro::Task<void> AppStore::completeSellOnboarding()
{
    // A second call while one is completing, or a call with no draft saved, does nothing.
    if (m_isCompletingInstantQuote || !m_settings.sellOnboardingDraft)
        co_return;
    const std::shared_ptr<AppStore> keepAlive = shared_from_this();
    // The draft is copied because the settings change below resets it.
    const SellOnboardingDraft draft = *m_settings.sellOnboardingDraft;
    // The sell-onboarding and full resets clear what this writes; after either it publishes nothing.
    const quint64 generation = m_sellOnboardingResetGeneration;
    setIsCompletingInstantQuote(true);
    if (m_settings.analyticsEnabled)
        m_services.analytics->logEvent(
            AnalyticsEventName::tradeInStepCompleted, sellOnboardingStepParameters(draft.currentStep));

    std::optional<TradeInQuoteBreakdown> breakdown;
    std::exception_ptr failure;
    try {
        auto pricing = computeIntakeQuote(draft);
        breakdown = co_await std::move(pricing);
    } catch (...) {
        failure = std::current_exception();
    }
    // A reset during pricing drops the outcome before anything is saved.
    if (m_sellOnboardingResetGeneration != generation)
        co_return;

    // The intake is saved even without a price; then the failure's description becomes its pricing
    // issue.
    CompletedTradeInIntake intake { draft.specification, draft.answers, draft.startedAt, m_services.clock->now(),
        breakdown, std::nullopt };
    if (!breakdown)
        intake.pricingIssue = errorDescription(failure);
    const InstantQuoteEvent event
        = InstantQuoteEvent::make(draft, breakdown, m_deviceProfile, AppBundleInfo::main(), *m_services.clock);
    std::optional<TradeInEstimate> estimate;
    if (breakdown)
        estimate = makeTradeInEstimate(*breakdown);
    // "Get My Quote" is one change of the settings, published and saved once: the intake, its quote
    // event, the estimate it gives (none without a price) and the end of the questionnaire.
    updateSettings([&intake, &event, &estimate](AppSettings &settings) {
        settings.lastCompletedTradeInIntake = intake;
        settings.pendingInstantQuoteEvents.push_back(event);
        settings.lastTradeInEstimate = estimate;
        settings.sellOnboardingDraft.reset();
        settings.orvantaModeEnabled = true;
        settings.hasCompletedOnboarding = true;
    });
    // Started after the settings change that queued the quote event in pendingInstantQuoteEvents.
    startInstantQuoteEventDrain();

    if (breakdown) {
        setEstimateState(AppDataState<TradeInEstimate>::success(*estimate, estimate->checkedAt, false));
        recordDebugEvent(quoteCategory,
            QStringLiteral("Applied hash ") + breakdown->hash + QStringLiteral(" at modifier ")
                + breakdown->modifier.toString());
        AnalyticsParameters parameters = deviceAnalyticsParameters();
        parameters[QStringLiteral("value")] = AnalyticsValue::double_(breakdown->cashPrice.toDouble());
        parameters[QStringLiteral("currency")] = AnalyticsValue::string(QStringLiteral("GBP"));
        parameters[QStringLiteral("store_credit_value")]
            = AnalyticsValue::double_(breakdown->storeCreditPrice.toDouble());
        if (m_settings.analyticsEnabled)
            m_services.analytics->logEvent(AnalyticsEventName::tradeInQuoteOffered, parameters);
        // The ads event is sent only for drafts entered from onboarding and is not gated by
        // analyticsEnabled here.
        if (draft.entryPoint == SellOnboardingEntryPoint::onboarding)
            trackAdsMeasurementEvent(AnalyticsEventName::adsTradeInQuoteOffered, parameters);
    } else {
        // A failed intake publishes quoteUnavailable with no previous estimate, matching the
        // lastTradeInEstimate just set to none.
        setEstimateState(AppDataState<TradeInEstimate>::failure(AppAPIError(AppAPIError::Case::quoteUnavailable)));
        recordDebugEvent(quoteCategory,
            intake.pricingIssue && !intake.pricingIssue->isEmpty()
                ? *intake.pricingIssue
                : QStringLiteral("Condition-adjusted quote unavailable"));
        if (m_settings.analyticsEnabled)
            m_services.analytics->logEvent(AnalyticsEventName::tradeInQuoteFailed,
                { { QStringLiteral("failure_reason"),
                    AnalyticsValue::string(failureReasonCode(failureKind(failure))) } });
    }

    setRequestedDashboardSectionID(QStringLiteral("tradeIn"));
    requestClientPresenceReport();
    recordDebugEvent(QStringLiteral("Sell Onboarding"), QStringLiteral("Trade-in intake completed and saved locally"));

    auto checking = m_services.adminPanelAccessChecker->isAdminPanelAllowed();
    const bool allowed = co_await std::move(checking);
    // A reset during the admin check drops its answer.
    if (m_sellOnboardingResetGeneration != generation)
        co_return;
    setAdminPanelAllowed(allowed);
    setIsCompletingInstantQuote(false);
}

} // namespace velmorant
