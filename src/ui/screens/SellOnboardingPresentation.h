#pragma once

#include "core/DeviceProfile.h"
#include "tradein/AutomaticBatteryGrade.h"
#include "tradein/SellAnswer.h"
#include "tradein/SellOnboardingDraft.h"
#include "tradein/SellOnboardingStep.h"
#include "tradein/TradeInConditionGrade.h"
#include "ui/shared/StatusPresentation.h"

#include <QString>

#include <optional>
#include <variant>
#include <vector>

namespace velmorant {
class AppStore;
}

namespace velmorant::ui {

// What the trade-in questionnaire shows, as pure functions of the store's values.

// What the questionnaire frame reads from the store.
struct SellOnboardingFlowInputs
{
    std::optional<SellOnboardingDraft> draft;
    std::vector<SellOnboardingStep> steps;
    DeviceProfile profile;
    bool isCompletingInstantQuote = false;
};

SellOnboardingFlowInputs sellOnboardingFlowInputs(const AppStore &store);

struct SellOnboardingFlowPresentation
{
    bool isPreparing = true; // no draft yet: only "Preparing your Mac…"
    QString progressTitle; // "Specification review", "Step 2 of 5"
    bool isLastStep = false;
    QString forwardTitle; // "Next Step", or "Get My Quote" on the last step
    QString forwardIdentifier;
    bool canAdvance = false;
    bool isForwardEnabled = false;
    // Where "Previous Step" goes; none on the first step: the host's return action.
    std::optional<SellOnboardingStep> previousStep;
    // Where "Next Step" goes; none on the last step: the quote.
    std::optional<SellOnboardingStep> nextStep;

    bool operator==(const SellOnboardingFlowPresentation &) const = default;
};

SellOnboardingFlowPresentation presentSellOnboardingFlow(const SellOnboardingFlowInputs &inputs);

// "Specification review" on the specification step, else "Step n of M" over the steps without it;
// a step not listed counts as the first.
QString sellOnboardingProgressTitle(SellOnboardingStep current, const std::vector<SellOnboardingStep> &steps);
// Whether the answers of the current step let the owner go on. The desktop test comes before the
// "MacBook" one; the service-plan answer is never required.
bool sellOnboardingCanAdvance(
    SellOnboardingStep current, const TradeInIntakeAnswers &answers, const DeviceProfile &profile);
// From this computer's readings: notApplicable off notebooks, unavailable without both readings,
// bad below 80 % or over 1000 cycles, else good.
AutomaticBatteryGrade detectedBatteryGrade(const DeviceProfile &profile);

// One tile of a page: selectable, or (battery) locked.
struct SellTileText
{
    QString title;
    QString detail;
    bool isSelected = false;
    SellAnswer answer;

    bool operator==(const SellTileText &) const = default;
};

// One yes/no question of the device-information page.
struct SellQuestionText
{
    SellAnswerField field = SellAnswerField::chargerIncluded;
    QString title;
    QString symbol;
    std::optional<bool> selection;
    std::optional<QString> badge;
    bool isLocked = false;

    bool operator==(const SellQuestionText &) const = default;
};

struct SellSpecificationGroupText
{
    QString heading;
    QString symbol;
    std::vector<LockedSpecificationOption> options;

    bool operator==(const SellSpecificationGroupText &) const = default;
};

struct SellReadingText
{
    QString symbol;
    QString title;
    QString value;

    bool operator==(const SellReadingText &) const = default;
};

// The page of one step, top to bottom; what a step does not show stays empty.
struct SellPagePresentation
{
    SellOnboardingStep step = SellOnboardingStep::specification;
    QString title;
    std::optional<QString> banner;
    std::optional<QString> heading;
    QString headingSymbol;
    bool showsAssessmentNotice = false;

    // specification
    std::optional<BannerContent> noMatchMessage;
    std::vector<SellSpecificationGroupText> groups;
    std::optional<BannerContent> reviewMessage;

    // battery
    std::vector<SellReadingText> readings;
    bool tilesLocked = false;
    std::optional<QString> manualChoiceNote;

    // body, screen, battery, functionality
    std::vector<SellTileText> tiles;

    // info
    std::vector<SellQuestionText> questions;

    // Whether a page built for `other` can show this one by changing texts and states only.
    bool hasSameShape(const SellPagePresentation &other) const;

    bool operator==(const SellPagePresentation &) const = default;
};

SellPagePresentation presentSellPage(const SellOnboardingDraft &draft, const DeviceProfile &profile);

} // namespace velmorant::ui
