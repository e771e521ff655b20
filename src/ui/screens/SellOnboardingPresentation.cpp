/*
 * Turns the store's sell-onboarding draft and device profile into plain presentation values for
 * the views: one SellPagePresentation per step through presentSellPage, and the state around it,
 * such as progress text, the forward button's title and enablement, and the neighbouring steps,
 * through presentSellOnboardingFlow. The answer rules live here as well: sellOnboardingCanAdvance
 * decides whether the current step is answered, and detectedBatteryGrade applies the 80% capacity
 * and 1000 cycle thresholds. hasSameShape lets a caller tell whether a page built for one
 * presentation can take another through apply(). Nothing here writes to the store.
 */
#include "ui/screens/SellOnboardingPresentation.h"

#include "store/AppStore.h"
#include "store/SellOnboardingRules.h"
#include "tradein/DesktopModels.h"

#include <algorithm>
#include <iterator>

namespace velmorant::ui {

namespace {

using Step = SellOnboardingStep;

// The Bad tile uses this wording whether the grade was detected or is chosen by hand; only the
// Good tile's wording differs between the two.
const QString badBatteryDetail = QStringLiteral("Over 1000 cycles or below 80% original capacity.");

QString gradeDetail(Step step, TradeInConditionGrade grade)
{
    // Only the screen step takes screen descriptions; any other step, body included, takes body
    // descriptions.
    return step == Step::screen ? screenDescription(grade) : bodyDescription(grade);
}

// Four tiles in a fixed order, poor to excellent, each carrying the answer it emits; a tile is
// selected only when the saved answer equals its grade, so with no answer none is selected, and a
// saved good selects the third.
std::vector<SellTileText> gradeTiles(Step step, const std::optional<TradeInConditionGrade> &answer)
{
    const SellAnswerField field
        = step == Step::screen ? SellAnswerField::screenCondition : SellAnswerField::bodyCondition;
    std::vector<SellTileText> tiles;
    for (const TradeInConditionGrade grade : { TradeInConditionGrade::poor, TradeInConditionGrade::fair,
             TradeInConditionGrade::good, TradeInConditionGrade::excellent })
        tiles.push_back({ conditionLabel(grade), gradeDetail(step, grade), answer == grade, { field, grade } });
    return tiles;
}

// Heading text and symbol name for each component kind; other, and any value the switch does not
// list, fall through to the generic heading.
std::pair<QString, QString> groupHeading(SpecificationComponentKind kind)
{
    switch (kind) {
    case SpecificationComponentKind::processor:
        return { QStringLiteral("Select Your Processor"), QStringLiteral("cpu") };
    case SpecificationComponentKind::memory:
        return { QStringLiteral("Select Your Memory (RAM)"), QStringLiteral("memorychip") };
    case SpecificationComponentKind::graphics:
        return { QStringLiteral("Select Your Graphics"), QStringLiteral("rectangle.3.group") };
    case SpecificationComponentKind::storage:
        return { QStringLiteral("Select Your Storage"), QStringLiteral("internaldrive") };
    case SpecificationComponentKind::colour:
        return { QStringLiteral("What Colour Is Your Mac?"), QStringLiteral("paintpalette") };
    case SpecificationComponentKind::other:
        break;
    }
    return { QStringLiteral("Other Compatible Options"), QStringLiteral("square.grid.2x2") };
}

void presentSpecification(SellPagePresentation &page, const SellOnboardingDraft &draft)
{
    page.title = QStringLiteral("Specification");
    page.banner = QStringLiteral("Velmorant has detected this Mac and matched its known specification. These values "
                                 "are locked so they cannot be changed accidentally.");
    const TradeInSpecificationSnapshot &specification = draft.specification;
    // With no groups the page shows the no-match message instead of tiles; advancing stays allowed
    // because the specification step always can.
    if (specification.groups.empty())
        page.noMatchMessage = BannerContent { QStringLiteral("questionmark.app"),
            QStringLiteral("Component match unavailable"),
            QStringLiteral("We saved the specification available directly from this Mac. You can continue and review "
                           "the missing match in Admin.") };
    for (const LockedSpecificationGroup &group : specification.groups) {
        const auto [heading, symbol] = groupHeading(group.kind);
        page.groups.push_back({ heading, symbol, group.options });
    }
    // Independent of the no-match check, so both messages can appear on one page.
    if (!specification.inconsistencies.empty())
        page.reviewMessage = BannerContent { QStringLiteral("exclamationmark.triangle"),
            QStringLiteral("Specification needs review"),
            QStringLiteral("Some catalogue relationships were incomplete. The detected choices remain saved and you "
                           "can continue.") };
}

void presentGrade(SellPagePresentation &page, const SellOnboardingDraft &draft)
{
    const bool screen = page.step == Step::screen;
    page.title = screen ? QStringLiteral("Screen Condition") : QStringLiteral("Body Condition");
    page.banner = QStringLiteral("The condition of your Mac can determine the final evaluation. We rank %1 conditions "
                                 "on specific criteria, so be sure to check your device thoroughly.")
                      .arg(screen ? QStringLiteral("screen") : QStringLiteral("body"));
    page.heading = screen ? QStringLiteral("What Condition Is Your Screen In?")
                          : QStringLiteral("What Condition Is Your Device In?");
    // The symbol follows the title's prefix, which the same screen flag chose, so screen gets
    // display and body gets laptopcomputer.
    page.headingSymbol
        = page.title.startsWith(QLatin1String("Screen")) ? QStringLiteral("display") : QStringLiteral("laptopcomputer");
    page.showsAssessmentNotice = true;
    page.tiles = gradeTiles(page.step, screen ? draft.answers.screenCondition : draft.answers.bodyCondition);
}

QString readingValue(const std::optional<std::int64_t> &value, const QString &unit)
{
    // For example 87 with "%" gives "87%", a cycle count of 412 with no unit gives "412", and a
    // missing reading gives "Unknown".
    return value ? QString::number(*value) + unit : QStringLiteral("Unknown");
}

void presentBattery(SellPagePresentation &page, const SellOnboardingDraft &draft, const DeviceProfile &profile)
{
    page.title = QStringLiteral("Battery Condition");
    page.banner = QStringLiteral("Battery condition is determined from this Mac's charge capacity and cycle count. A "
                                 "battery below 80% capacity or over 1000 cycles is regarded as bad.");
    page.heading = QStringLiteral("What Condition Is Your Battery In?");
    page.headingSymbol = QStringLiteral("battery.75percent");
    page.readings = {
        { QStringLiteral("gauge.with.dots.needle.67percent"), QStringLiteral("Maximum Capacity"),
            readingValue(profile.batteryHealthPercentage, QStringLiteral("%")) },
        { QStringLiteral("arrow.triangle.2.circlepath"), QStringLiteral("Cycle Count"),
            readingValue(profile.batteryCycleCount, QString()) },
    };
    page.showsAssessmentNotice = true;
    // Only unavailable unlocks the tiles; good, bad and notApplicable all lock them. For example a
    // MacBook at 78% capacity grades bad, so the tiles are locked.
    const bool manual = detectedBatteryGrade(profile) == AutomaticBatteryGrade::unavailable;
    page.tilesLocked = !manual;
    // The locked tiles show the saved grade, which the store wrote by the same rule.
    const std::optional<AutomaticBatteryGrade> &saved = draft.answers.batteryCondition;
    // Each tile compares itself with the saved grade, so a missing or other saved value selects
    // neither, and sellOnboardingCanAdvance then keeps the step closed.
    page.tiles = {
        { QStringLiteral("Bad"), badBatteryDetail, saved == AutomaticBatteryGrade::bad,
            { SellAnswerField::batteryCondition, AutomaticBatteryGrade::bad } },
        { QStringLiteral("Good"),
            manual ? QStringLiteral("The battery does not exceed the trade-in thresholds.")
                   : QStringLiteral("The detected battery does not exceed the trade-in thresholds."),
            saved == AutomaticBatteryGrade::good, { SellAnswerField::batteryCondition, AutomaticBatteryGrade::good } },
    };
    if (manual)
        page.manualChoiceNote
            = QStringLiteral("One or more battery readings are unavailable, so choose the condition manually.");
}

void presentFunctionality(SellPagePresentation &page, const SellOnboardingDraft &draft)
{
    page.title = QStringLiteral("Device Functionality");
    page.banner = QStringLiteral("Devices are categorised as functional or non-functional. Ports, connectivity, "
                                 "camera, sound, power and any signs of liquid damage should all be considered.");
    page.heading = QStringLiteral("Does Your System Function?");
    page.headingSymbol = QStringLiteral("gearshape.2");
    page.showsAssessmentNotice = true;
    // Comparing the optional with false or true is true only when it holds that value, so an
    // unanswered step selects neither tile.
    const std::optional<bool> &answer = draft.answers.systemFunctions;
    page.tiles = {
        { QStringLiteral("No"),
            QStringLiteral("One or more ports, connectivity, camera or speakers do not work, the Mac does not turn "
                           "on, or there are signs of liquid damage."),
            answer == false, { SellAnswerField::systemFunctions, false } },
        { QStringLiteral("Yes"),
            QStringLiteral("The system is fully functional, including all ports, connectivity, camera and sound."),
            answer == true, { SellAnswerField::systemFunctions, true } },
    };
}

void presentInfo(SellPagePresentation &page, const SellOnboardingDraft &draft, const DeviceProfile &profile)
{
    page.title = QStringLiteral("Device Info");
    const TradeInIntakeAnswers &answers = draft.answers;
    // Every question starts unlocked and without a badge; its selection is the saved answer, with
    // nullopt meaning unanswered.
    const auto question
        = [](SellAnswerField field, const char *title, const char *symbol, const std::optional<bool> &selection) {
              return SellQuestionText { field, QString::fromUtf8(title), QString::fromLatin1(symbol), selection,
                  std::nullopt, false };
          };
    // The same order of checks as the info branch of sellOnboardingCanAdvance: desktop first, then
    // MacBook, otherwise a single charger question.
    if (isDesktop(profile)) {
        page.questions = {
            question(SellAnswerField::chargerIncluded, "Apple Original UK Power Cable", "powerplug",
                answers.chargerIncluded),
            question(SellAnswerField::desktopAccessoriesIncluded,
                "Original Fully Working UK Keyboard and Mouse Included?", "keyboard",
                answers.desktopAccessoriesIncluded),
        };
    } else if (isMacBookModel(profile.modelName)) {
        SellQuestionText british
            = question(SellAnswerField::britishKeyboard, "British Keyboard Layout?", "flag", answers.britishKeyboard);
        // Only the built-in keyboard's own verdict locks the answer.
        if (profile.keyboardLayoutDetection.verdict != KeyboardLayoutVerdict::unknown) {
            british.badge = QStringLiteral("Detected");
            british.isLocked = true;
        }
        page.questions = {
            question(
                SellAnswerField::trackpadWorks, "Trackpad Is Working?", "hand.point.up.left", answers.trackpadWorks),
            question(SellAnswerField::keyboardWorks, "Keyboard Is Working?", "keyboard", answers.keyboardWorks),
            british,
            question(SellAnswerField::chargerIncluded, "Apple Original UK Charging Block & Cable", "powerplug",
                answers.chargerIncluded),
        };
    } else {
        page.questions = { question(
            SellAnswerField::chargerIncluded, "Apple Original UK Power Cable", "powerplug", answers.chargerIncluded) };
    }
}

} // namespace

SellOnboardingFlowInputs sellOnboardingFlowInputs(const AppStore &store)
{
    // Collects the four inputs that presentSellOnboardingFlow needs into one value.
    return { store.settings().sellOnboardingDraft, store.sellOnboardingSteps(), store.deviceProfile(),
        store.isCompletingInstantQuote() };
}

QString sellOnboardingProgressTitle(SellOnboardingStep current, const std::vector<SellOnboardingStep> &steps)
{
    // The specification step is not counted and has a fixed title.
    if (current == Step::specification)
        return QStringLiteral("Specification review");
    // Numbering skips specification: with steps specification, body, screen, battery,
    // functionality and info, current screen has index 1 of 5 and reads "Step 2 of 5"; a step not
    // found counts as position 0.
    std::vector<Step> counted;
    std::copy_if(
        steps.begin(), steps.end(), std::back_inserter(counted), [](Step step) { return step != Step::specification; });
    const int position = sellOnboardingStepIndex(current, counted).value_or(0);
    return QStringLiteral("Step %1 of %2").arg(position + 1).arg(counted.size());
}

bool sellOnboardingCanAdvance(
    SellOnboardingStep current, const TradeInIntakeAnswers &answers, const DeviceProfile &profile)
{
    // Each step can advance once its own answer exists; specification always can.
    switch (current) {
    case Step::specification:
        return true;
    case Step::body:
        return answers.bodyCondition.has_value();
    case Step::screen:
        return answers.screenCondition.has_value();
    case Step::battery:
        // Only a saved good or bad counts, so unavailable or notApplicable keeps the step closed.
        return answers.batteryCondition == AutomaticBatteryGrade::good
            || answers.batteryCondition == AutomaticBatteryGrade::bad;
    case Step::functionality:
        return answers.systemFunctions.has_value();
    case Step::info:
        break;
    }
    // Each optional converts to true when it holds a value, so every question must be answered,
    // but a "no" counts as answered.
    if (isDesktop(profile))
        return answers.chargerIncluded && answers.desktopAccessoriesIncluded;
    if (isMacBookModel(profile.modelName))
        return answers.trackpadWorks && answers.keyboardWorks && answers.britishKeyboard && answers.chargerIncluded;
    return answers.chargerIncluded.has_value();
}

AutomaticBatteryGrade detectedBatteryGrade(const DeviceProfile &profile)
{
    // Models that are not MacBooks get notApplicable before the readings are looked at.
    if (!isMacBookModel(profile.modelName))
        return AutomaticBatteryGrade::notApplicable;
    if (!profile.batteryHealthPercentage || !profile.batteryCycleCount)
        return AutomaticBatteryGrade::unavailable;
    // For example 1001 cycles or 79% grades bad, while exactly 1000 cycles at exactly 80% grades
    // good.
    if (*profile.batteryCycleCount > 1000 || *profile.batteryHealthPercentage < 80)
        return AutomaticBatteryGrade::bad;
    return AutomaticBatteryGrade::good;
}

SellOnboardingFlowPresentation presentSellOnboardingFlow(const SellOnboardingFlowInputs &inputs)
{
    SellOnboardingFlowPresentation flow;
    // Without a draft or with no steps the default presentation comes back, with isPreparing left
    // at its default.
    if (!inputs.draft || inputs.steps.empty())
        return flow;
    const SellOnboardingDraft &draft = *inputs.draft;
    const std::vector<Step> &steps = inputs.steps;
    flow.isPreparing = false;
    // A step not in the list counts as the first.
    const int position = sellOnboardingStepIndex(draft.currentStep, steps).value_or(0);
    // For example with six steps, position 5 is the last, which titles the button "Get My Quote".
    flow.isLastStep = position == int(steps.size()) - 1;
    flow.progressTitle = sellOnboardingProgressTitle(draft.currentStep, steps);
    flow.forwardTitle = flow.isLastStep ? QStringLiteral("Get My Quote") : QStringLiteral("Next Step");
    flow.forwardIdentifier
        = flow.isLastStep ? QStringLiteral("SellOnboardingGetQuoteButton") : QStringLiteral("SellOnboardingNextButton");
    flow.canAdvance = sellOnboardingCanAdvance(draft.currentStep, draft.answers, inputs.profile);
    // While an instant quote is completing the button is disabled even when canAdvance is true.
    flow.isForwardEnabled = flow.canAdvance && !inputs.isCompletingInstantQuote;
    // The first step has no previous step.
    if (position > 0)
        flow.previousStep = steps[std::size_t(position - 1)];
    // nextStep is set only when position is below the last index, so position + 1 stays in range.
    if (!flow.isLastStep)
        flow.nextStep = steps[std::size_t(position + 1)];
    return flow;
}

bool SellPagePresentation::hasSameShape(const SellPagePresentation &other) const
{
    // Only the fields are compared, in order, so a question can change its title, selection, badge
    // or lock and keep the same shape.
    const auto fields = [](const std::vector<SellQuestionText> &questions) {
        std::vector<SellAnswerField> list;
        for (const SellQuestionText &question : questions)
            list.push_back(question.field);
        return list;
    };
    // Compares what the page's widgets were built for: step, the full specification groups, lock
    // mode, tile count, question fields and whether each message is present; tile and reading
    // texts and selections may differ, as apply() updates them.
    return step == other.step && groups == other.groups && tilesLocked == other.tilesLocked
        && tiles.size() == other.tiles.size() && fields(questions) == fields(other.questions)
        && noMatchMessage.has_value() == other.noMatchMessage.has_value()
        && reviewMessage.has_value() == other.reviewMessage.has_value();
}

SellPagePresentation presentSellPage(const SellOnboardingDraft &draft, const DeviceProfile &profile)
{
    SellPagePresentation page;
    // Set before dispatch because presentGrade reads page.step to tell screen from body.
    page.step = draft.currentStep;
    switch (draft.currentStep) {
    case Step::specification:
        presentSpecification(page, draft);
        break;
    case Step::body:
    case Step::screen:
        presentGrade(page, draft);
        break;
    case Step::battery:
        presentBattery(page, draft, profile);
        break;
    case Step::functionality:
        presentFunctionality(page, draft);
        break;
    case Step::info:
        presentInfo(page, draft, profile);
        break;
    }
    return page;
}

} // namespace velmorant::ui
