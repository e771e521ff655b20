#pragma once

#include "core/AppDataState.h"
#include "core/Date.h"
#include "core/DeviceLockCheck.h"
#include "core/DeviceProfile.h"
#include "tradein/CompletedTradeInIntake.h"
#include "tradein/SKURecords.h"
#include "tradein/SellOnboardingDraft.h"
#include "tradein/TradeInEstimate.h"
#include "tradein/TradeInPreparationItem.h"
#include "ui/screens/ScreenTexts.h"
#include "ui/shared/Colours.h"
#include "ui/shared/ExternalLinkService.h"

#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <set>
#include <vector>

namespace velmorant {
class AppStore;
}

namespace velmorant::ui {

// What the trade-in screen reads of the store.
struct TradeInInputs
{
    DeviceProfile deviceProfile;
    AppDataState<TradeInEstimate> estimateState;
    SKUResolutionState skuResolutionState;
    std::optional<CompletedTradeInIntake> lastCompletedTradeInIntake;
    bool isPreparingSellOnboarding = false;
    std::set<TradeInPreparationItem> completedPreparationItems;
    DeviceLockCheckState deviceLockCheckState = DeviceLockCheckState::idle();
};

TradeInInputs tradeInInputs(const AppStore &store);

// The quote and its surroundings.

// The orange banner stands in for the estimate: a current estimate priced at zero or less, or a
// "quote unavailable" failure with nothing saved to show.
bool isInstantQuoteUnavailable(const AppDataState<TradeInEstimate> &state);
// The two figures: the estimate's own texts, "Calculating" while a first refresh runs, else "Unavailable".
QString cashEstimateText(const AppDataState<TradeInEstimate> &state);
QString storeCreditEstimateText(const AppDataState<TradeInEstimate> &state);
QString estimateStatusText(const AppDataState<TradeInEstimate> &state);
// Up to three: model number unavailable, no catalogue match, prices missing for some components.
std::vector<MessageText> pricingWarnings(
    const DeviceProfile &profile, const AppDataState<TradeInEstimate> &state, const SKUResolutionState &resolution);

struct TradeInEstimatePresentation
{
    bool isInstantQuoteUnavailable = false;
    QString cashText;
    QString storeCreditText;
    QString statusText;
    std::optional<Date> checkedAt; // the freshness line's date
    bool isCached = false; // a saved estimate restored at start
    bool showsOfflineCacheNotice = false;

    bool operator==(const TradeInEstimatePresentation &) const = default;
};

TradeInEstimatePresentation presentTradeInEstimate(const AppDataState<TradeInEstimate> &state);

// What checkout is opened with: the match only while resolved, the answers of a completed intake.
std::optional<SKUResolution> checkoutResolution(const SKUResolutionState &state);
std::optional<TradeInIntakeAnswers> checkoutAnswers(const std::optional<CompletedTradeInIntake> &intake);

// The side panel's draft, for display only: the intake as of its last step.
std::optional<SellOnboardingDraft> summaryDraft(const std::optional<CompletedTradeInIntake> &intake);

struct SummaryTogglePresentation
{
    bool isOffered = false; // only with a completed intake
    bool showsPanel = false;
    QString toolTip; // "Hide My Mac Summary" / "Show My Mac Summary"
    QString accessibilityValue; // "Open" / "Closed"

    bool operator==(const SummaryTogglePresentation &) const = default;
};

SummaryTogglePresentation summaryToggle(bool isSummaryPresented, bool hasCompletedIntake);

// Preparation, identifiers and lock check.

struct PreparationStep
{
    TradeInPreparationItem item = TradeInPreparationItem::backUpMac;
    QString title;
    QString detail;
    QString openLabel;
    QString symbol;
    ExternalLinkService::Destination destination = ExternalLinkService::Destination::home;

    bool operator==(const PreparationStep &) const = default;
};

// The four steps in checklist order; `canOpen` says whether the step's page has an address here,
// and a step whose page cannot open does not promise to open it.
std::array<PreparationStep, 4> preparationSteps(const std::function<bool(ExternalLinkService::Destination)> &canOpen);

// Serial number, model number, chassis model and model identifier; "Unknown" for an absent one.
std::vector<RowText> tradeInIdentifierRows(const DeviceProfile &profile);

struct DeviceLockPillPresentation
{
    QString text;
    QString symbol;
    Tint tint = Tint::secondary;

    bool operator==(const DeviceLockPillPresentation &) const = default;
};

DeviceLockPillPresentation deviceLockStatusPill(std::optional<DeviceLockStatus> status, bool isChecking);
QString deviceLockCaption(std::optional<DeviceLockStatus> status, bool isChecking, const QString &lockedGuidance);

struct DeviceLockRowPresentation
{
    DeviceLockPillPresentation pill;
    QString caption;

    bool operator==(const DeviceLockRowPresentation &) const = default;
};

struct LockCheckPresentation
{
    bool showsProgress = false;
    bool refreshEnabled = true;
    DeviceLockRowPresentation iCloud;
    DeviceLockRowPresentation deviceManagement;
    std::optional<Date> checkedAt;

    bool operator==(const LockCheckPresentation &) const = default;
};

LockCheckPresentation presentLockCheck(const DeviceLockCheckState &state);

} // namespace velmorant::ui
