/*
 * Turns the store's trade-in state into plain values for the trade-in screen: figures and status
 * texts, the unavailable-quote flag, pricing warnings, checkout arguments, the summary draft and
 * toggle, the checklist steps, identifier rows and lock verdicts. tradeInInputs gathers everything
 * the screen reads from the store into one value, and the other functions read only their
 * arguments, so a refresh can rebuild every presentation from that single snapshot.
 * presentTradeInEstimate combines isInstantQuoteUnavailable with the three text helpers.
 * presentLockCheck builds both lock rows from deviceLockStatusPill and deviceLockCaption under one
 * checking flag, so the two rows always agree on whether a check is running.
 */
#include "ui/screens/TradeInPresentation.h"

#include "store/AppStore.h"

namespace velmorant::ui {

namespace {

using EstimateState = AppDataState<TradeInEstimate>;
using Destination = ExternalLinkService::Destination;

// Shared by both figure texts when the state yields no estimate and no load is running.
const QString unavailableText = QStringLiteral("Unavailable");

} // namespace

// Each store accessor is read once here, so everything a refresh shows comes from the same moment
// of store state.
TradeInInputs tradeInInputs(const AppStore &store)
{
    return TradeInInputs {
        .deviceProfile = store.deviceProfile(),
        .estimateState = store.estimateState(),
        .skuResolutionState = store.skuResolutionState(),
        .lastCompletedTradeInIntake = store.settings().lastCompletedTradeInIntake,
        .isPreparingSellOnboarding = store.isPreparingSellOnboarding(),
        .completedPreparationItems = store.settings().completedTradeInPreparationItems,
        .deviceLockCheckState = store.deviceLockCheckState(),
    };
}

bool isInstantQuoteUnavailable(const EstimateState &state)
{
    // Only an estimate that carries a raw value is price-checked. For example, a raw value of 0 or
    // -5 gives true, while 0.001 passes this test and moves on to the failure check.
    if (const std::optional<TradeInEstimate> estimate = state.value(); estimate && estimate->rawValue) {
        // Compared as a decimal: a fraction of a penny above zero is still a price.
        const Decimal &raw = *estimate->rawValue;
        if (raw.isZero() || raw.isNegative())
            return true;
    }
    // Any other failure kind, or a failure marked cached, returns false, so the estimate panel
    // stays in place.
    const auto *failure = state.as<EstimateState::Failure>();
    return failure && failure->error.kind() == AppAPIError::Case::quoteUnavailable && !failure->cached;
}

QString cashEstimateText(const EstimateState &state)
{
    // The value is tested before Loading, so a loading state that still yields an estimate shows
    // that estimate's text rather than "Calculating".
    if (const std::optional<TradeInEstimate> estimate = state.value())
        return estimate->displayValue;
    return state.is<EstimateState::Loading>() ? QStringLiteral("Calculating") : unavailableText;
}

QString storeCreditEstimateText(const EstimateState &state)
{
    if (const std::optional<TradeInEstimate> estimate = state.value())
        return estimate->storeCreditDisplayValue();
    return state.is<EstimateState::Loading>() ? QStringLiteral("Calculating") : unavailableText;
}

// Loading is tested first, so a refresh in progress always shows the matching message, even when a
// previous estimate is still held.
QString estimateStatusText(const EstimateState &state)
{
    if (state.is<EstimateState::Loading>())
        return QStringLiteral("Matching this Mac to Velmorant trade-in pricing.");
    if (const auto *success = state.as<EstimateState::Success>()) {
        return success->value.isMatched ? QStringLiteral("Based on this Mac's detected model and specification.")
                                        : QStringLiteral("Open checkout to confirm this Mac manually.");
    }
    if (const auto *empty = state.as<EstimateState::Empty>())
        return empty->message;
    if (const auto *failure = state.as<EstimateState::Failure>()) {
        const QString message = failure->error.message();
        // A cached failure keeps the error message and adds a sentence, because a saved figure is
        // still on screen.
        return failure->cached ? message + QStringLiteral(" Showing the last saved estimate.") : message;
    }
    // Reached by any state that is not Loading, Success, Empty or Failure.
    return QStringLiteral("Refresh the match or open checkout for a current trade-in value.");
}

// Each warning is tested independently and appended in a fixed order: model number, SKU match,
// missing components. The view shows them in that order.
std::vector<MessageText> pricingWarnings(
    const DeviceProfile &profile, const EstimateState &state, const SKUResolutionState &resolution)
{
    std::vector<MessageText> warnings;
    if (!profile.modelNumber) {
        warnings.push_back({ QStringLiteral("questionmark.app"), QStringLiteral("Model number unavailable"),
            QStringLiteral("Velmorant may need a manual model selection in checkout.") });
    }
    if (const auto *failure = state.as<EstimateState::Failure>();
        failure && failure->error.kind() == AppAPIError::Case::noSKUMatch) {
        warnings.push_back({ QStringLiteral("tag.slash"), QStringLiteral("No SKU match"),
            QStringLiteral("The app could not identify this model cleanly. Start checkout manually or contact "
                           "support with the model identifier.") });
    }
    // Prices are inspected only while the resolution is Resolved and carries a buy-price
    // resolution. For example, missing IDs "a" and "b" read "Missing component IDs: a, b".
    if (const auto *resolved = std::get_if<SKUResolutionState::Resolved>(&resolution.value)) {
        if (const auto &prices = resolved->resolution.buyPriceResolution) {
            const QStringList missing = prices->missingPriceComponentIDs();
            if (!missing.isEmpty()) {
                warnings.push_back({ QStringLiteral("exclamationmark.triangle"), QStringLiteral("Incomplete pricing"),
                    QStringLiteral("Missing component IDs: ") + missing.join(QStringLiteral(", ")) });
            }
        }
    }
    return warnings;
}

TradeInEstimatePresentation presentTradeInEstimate(const EstimateState &state)
{
    const std::optional<TradeInEstimate> estimate = state.value();
    const auto *success = state.as<EstimateState::Success>();
    // Only a Success can be cached; a cached Failure does not count here.
    const bool cached = success && success->isCached;
    const bool unavailable = isInstantQuoteUnavailable(state);
    return TradeInEstimatePresentation {
        .isInstantQuoteUnavailable = unavailable,
        .cashText = cashEstimateText(state),
        .storeCreditText = storeCreditEstimateText(state),
        .statusText = estimateStatusText(state),
        .checkedAt = estimate ? std::optional(estimate->checkedAt) : std::nullopt,
        .isCached = cached,
        .showsOfflineCacheNotice = cached && !unavailable,
    };
}

std::optional<SKUResolution> checkoutResolution(const SKUResolutionState &state)
{
    // Any other resolution state yields no match, so checkout opens without one.
    if (const auto *resolved = std::get_if<SKUResolutionState::Resolved>(&state.value))
        return resolved->resolution;
    return std::nullopt;
}

std::optional<TradeInIntakeAnswers> checkoutAnswers(const std::optional<CompletedTradeInIntake> &intake)
{
    if (intake)
        return intake->answers;
    return std::nullopt;
}

std::optional<SellOnboardingDraft> summaryDraft(const std::optional<CompletedTradeInIntake> &intake)
{
    if (!intake)
        return std::nullopt;
    // updatedAt takes the intake's completion time, and hasTrackedConditionStart stays false
    // because this draft is never edited.
    return SellOnboardingDraft {
        .currentStep = SellOnboardingStep::info,
        .furthestStep = SellOnboardingStep::info,
        .specification = intake->specification,
        .answers = intake->answers,
        .entryPoint = SellOnboardingEntryPoint::onboarding,
        .hasTrackedConditionStart = false,
        .startedAt = intake->startedAt,
        .updatedAt = intake->completedAt,
    };
}

SummaryTogglePresentation summaryToggle(bool isSummaryPresented, bool hasCompletedIntake)
{
    // showsPanel needs both inputs. The tooltip and accessibility value follow the stored flag
    // alone, so they reflect the user's choice even while there is no intake to show.
    return SummaryTogglePresentation {
        .isOffered = hasCompletedIntake,
        .showsPanel = hasCompletedIntake && isSummaryPresented,
        .toolTip = isSummaryPresented ? QStringLiteral("Hide My Mac Summary") : QStringLiteral("Show My Mac Summary"),
        .accessibilityValue = isSummaryPresented ? QStringLiteral("Open") : QStringLiteral("Closed"),
    };
}

std::array<PreparationStep, 4> preparationSteps(const std::function<bool(Destination)> &canOpen)
{
    using I = TradeInPreparationItem;
    // Picks the text that promises to open a page only when canOpen reports an address for that
    // destination.
    const auto detail = [&](Destination destination, const char *opens, const char *here) {
        return canOpen(destination) ? QString::fromUtf8(opens) : QString::fromUtf8(here);
    };
    // Only the first two steps ask canOpen. The Find My and erase steps use fixed details.
    return {
        PreparationStep { I::backUpMac, QStringLiteral("Back up your Mac"),
            detail(Destination::iCloudStorageRecommendations,
                "Save anything you want to keep. Opens iCloud settings; review Storage > Recommendations > Store "
                "in iCloud.",
                "Save anything you want to keep. This system has no iCloud settings to open."),
            QStringLiteral("Open iCloud"), QStringLiteral("externaldrive.badge.icloud"),
            Destination::iCloudStorageRecommendations },
        PreparationStep { I::signOutOfICloud, QStringLiteral("Sign out of iCloud"),
            detail(Destination::appleAccountSignOut,
                "Opens Apple Account settings. Choose Sign Out at the bottom of the page.",
                "Sign out of your Apple Account. This system has no Apple Account settings to open."),
            QStringLiteral("Open Account"), QStringLiteral("person.crop.circle.badge.minus"),
            Destination::appleAccountSignOut },
        PreparationStep { I::disableFindMy, QStringLiteral("Disable Find My and Activation Lock"),
            QStringLiteral("Opens Find Devices on iCloud.com, where you can remove this Mac from your account."),
            QStringLiteral("Open Find My"), QStringLiteral("location.slash"), Destination::findMy },
        PreparationStep { I::eraseMac, QStringLiteral("Erase all content and settings"),
            QStringLiteral("Do this last, when you are ready to hand over the Mac. Nothing is erased automatically."),
            QStringLiteral("Open Settings"), QStringLiteral("eraser"), Destination::eraseAllContentAndSettings },
    };
}

std::vector<RowText> tradeInIdentifierRows(const DeviceProfile &profile)
{
    const QString unknown = QStringLiteral("Unknown");
    // Serial number and model identifier are used as they are; only the two optional fields fall
    // back to "Unknown".
    return {
        { QStringLiteral("Serial Number"), profile.serialNumber },
        { QStringLiteral("Model Number"), profile.modelNumber.value_or(unknown) },
        { QStringLiteral("Chassis Model"), profile.chassisModelNumber.value_or(unknown) },
        { QStringLiteral("Model Identifier"), profile.modelIdentifier },
    };
}

DeviceLockPillPresentation deviceLockStatusPill(std::optional<DeviceLockStatus> status, bool isChecking)
{
    // A result held while a recheck runs is hidden behind "Checking", so an old verdict is never
    // shown as current.
    if (isChecking || !status)
        return { QStringLiteral("Checking\u2026"), QStringLiteral("arrow.clockwise"), Tint::secondary };
    switch (*status) {
    case DeviceLockStatus::unavailable:
        return { QStringLiteral("Unable to Check"), QStringLiteral("questionmark.circle.fill"), Tint::secondary };
    case DeviceLockStatus::unlocked:
        return { QStringLiteral("Unlocked"), QStringLiteral("checkmark.circle.fill"), Tint::green };
    case DeviceLockStatus::locked:
        return { QStringLiteral("Locked"), QStringLiteral("lock.fill"), Tint::orange };
    }
    // Reached only for a value outside the three enumerators; it gives an empty pill.
    return {};
}

// The rule matches deviceLockStatusPill, so a pill and its caption never disagree. A locked status
// shows the caller's guidance, which differs between the two lock rows.
QString deviceLockCaption(std::optional<DeviceLockStatus> status, bool isChecking, const QString &lockedGuidance)
{
    if (isChecking || !status)
        return QStringLiteral("Checking local settings\u2026");
    switch (*status) {
    case DeviceLockStatus::unavailable:
        return QStringLiteral("Refresh or check it yourself.");
    case DeviceLockStatus::unlocked:
        return QStringLiteral("Ready for trade-in.");
    case DeviceLockStatus::locked:
        return lockedGuidance;
    }
    return {};
}

// checkedAt comes from the result even while checking, so the time of the last check stays visible
// while both verdicts read "Checking".
LockCheckPresentation presentLockCheck(const DeviceLockCheckState &state)
{
    const bool checking = state.kind() == DeviceLockCheckState::Kind::checking;
    const std::optional<DeviceLockCheckResult> &result = state.result();
    const auto row = [&](std::optional<DeviceLockStatus> status, const QString &lockedGuidance) {
        return DeviceLockRowPresentation { deviceLockStatusPill(status, checking),
            deviceLockCaption(status, checking, lockedGuidance) };
    };
    return LockCheckPresentation {
        .showsProgress = checking,
        .refreshEnabled = !checking,
        .iCloud = row(result ? std::optional(result->iCloud) : std::nullopt, QStringLiteral("Unlock this device.")),
        .deviceManagement = row(result ? std::optional(result->deviceManagement) : std::nullopt,
            QStringLiteral("Request device to be unenrolled.")),
        .checkedAt = result ? std::optional(result->checkedAt) : std::nullopt,
    };
}

} // namespace velmorant::ui
