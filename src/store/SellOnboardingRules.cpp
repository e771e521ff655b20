/*
 * Shapes the sell questionnaire from the computer's model name and hardware profile. The name
 * tests choose which pages appear and which carried answers survive. sellOnboardingStepsFor builds
 * the ordered page list, and the index and analytics helpers read positions from whatever list
 * they are given, so they need the list actually shown. answersForDevice merges carried answers
 * with what the profile reveals, and catalogueFallbackSpecification builds a specification from
 * the profile alone when the catalogue cannot be loaded.
 */
#include "store/SellOnboardingRules.h"

#include "tradein/DesktopModels.h"

#include <algorithm>

namespace velmorant {

bool isMacBookModel(const QString &modelName)
{
    // A case-sensitive prefix test, so "macbook air" does not count as a MacBook.
    return modelName.startsWith(QLatin1String("MacBook"));
}

bool isHeadlessDesktopModel(const QString &modelName)
{
    // Exact, case-sensitive equality; any other name, an empty one included, counts as a model
    // with a screen.
    return modelName == QLatin1String("Mac mini") || modelName == QLatin1String("Mac Studio")
        || modelName == QLatin1String("Mac Pro");
}

std::vector<SellOnboardingStep> sellOnboardingStepsFor(
    const std::optional<TradeInSpecificationSnapshot> &specification, const QString &modelName)
{
    std::vector<SellOnboardingStep> steps;
    // Push order is page order: specification (only when needed), body, screen, battery,
    // functionality, info. A "Mac mini" with a complete specification gets body, functionality,
    // info.
    if (!specification || !specification->isComplete())
        steps.push_back(SellOnboardingStep::specification);
    steps.push_back(SellOnboardingStep::body);
    if (!isHeadlessDesktopModel(modelName))
        steps.push_back(SellOnboardingStep::screen);
    if (isMacBookModel(modelName))
        steps.push_back(SellOnboardingStep::battery);
    steps.push_back(SellOnboardingStep::functionality);
    steps.push_back(SellOnboardingStep::info);
    return steps;
}

std::optional<int> sellOnboardingStepIndex(SellOnboardingStep step, const std::vector<SellOnboardingStep> &steps)
{
    const auto found = std::find(steps.begin(), steps.end(), step);
    if (found == steps.end())
        return std::nullopt;
    // The zero-based position of the first match; sellOnboardingStepsFor lists each step at most
    // once.
    return int(found - steps.begin());
}

AnalyticsParameters sellOnboardingStepParameters(
    const std::optional<SellOnboardingStep> &step, const std::vector<SellOnboardingStep> &steps)
{
    if (!step)
        return {};
    const std::optional<int> index = sellOnboardingStepIndex(*step, steps);
    if (!index)
        return {};
    // step_index is one-based. For body at position 1 of [specification, body, screen,
    // functionality, info], step_index is 2 and step_total is 5.
    return {
        { QStringLiteral("step_name"), AnalyticsValue::string(enumText(*step)) },
        { QStringLiteral("step_index"), AnalyticsValue::integer(*index + 1) },
        { QStringLiteral("step_total"), AnalyticsValue::integer(std::int64_t(steps.size())) },
    };
}

TradeInIntakeAnswers answersForDevice(const TradeInIntakeAnswers &carried, const DeviceProfile &profile)
{
    const bool macBook = isMacBookModel(profile.modelName);
    // Starts from default answers, so whatever is not copied below keeps its default rather than
    // the carried value: the screen for headless models, trackpad, keyboard and layout for
    // non-MacBooks, accessories for non-desktops.
    TradeInIntakeAnswers answers;
    answers.bodyCondition = carried.bodyCondition;
    answers.systemFunctions = carried.systemFunctions;
    answers.chargerIncluded = carried.chargerIncluded;
    if (!isHeadlessDesktopModel(profile.modelName))
        answers.screenCondition = carried.screenCondition;

    // A MacBook with both figures is graded afresh: 79% health or 1001 cycles gives bad, while 80%
    // with 1000 cycles gives good. Without both figures, only a carried good or bad survives; any
    // other carried grade leaves the default.
    if (!macBook) {
        answers.batteryCondition = AutomaticBatteryGrade::notApplicable;
    } else if (profile.batteryHealthPercentage && profile.batteryCycleCount) {
        const bool worn = *profile.batteryHealthPercentage < 80 || *profile.batteryCycleCount > 1000;
        answers.batteryCondition = worn ? AutomaticBatteryGrade::bad : AutomaticBatteryGrade::good;
    } else if (carried.batteryCondition == AutomaticBatteryGrade::good
        || carried.batteryCondition == AutomaticBatteryGrade::bad) {
        answers.batteryCondition = carried.batteryCondition;
    }

    if (macBook) {
        answers.trackpadWorks = carried.trackpadWorks;
        answers.keyboardWorks = carried.keyboardWorks;
        // A definite detected layout overrides the carried answer; only an unknown verdict keeps
        // what was carried.
        switch (profile.keyboardLayoutDetection.verdict) {
        case KeyboardLayoutVerdict::british:
            answers.britishKeyboard = true;
            break;
        case KeyboardLayoutVerdict::nonBritish:
            answers.britishKeyboard = false;
            break;
        case KeyboardLayoutVerdict::unknown:
            answers.britishKeyboard = carried.britishKeyboard;
            break;
        }
    }
    if (isDesktop(profile))
        answers.desktopAccessoriesIncluded = carried.desktopAccessoriesIncluded;
    // An absent AppleCare answer becomes false rather than staying unset.
    answers.appleCareValid = carried.appleCareValid.value_or(false);
    return answers;
}

TradeInSpecificationSnapshot catalogueFallbackSpecification(const DeviceProfile &profile,
    const std::optional<SKUResolution> &resolution, const QString &errorDescription, Date capturedAt)
{
    std::optional<SKUIdentifierSet> identifiers;
    // Identifiers come only from a resolution that has a mapping. Without them, the snapshot
    // returns below with just the identity fields and the one inconsistency note.
    if (resolution && resolution->mapping)
        identifiers = resolution->mapping->identifiers;

    TradeInSpecificationSnapshot snapshot;
    snapshot.capturedAt = capturedAt;
    snapshot.sourceName = QStringLiteral("Local device fallback");
    snapshot.serialNumber = profile.serialNumber;
    snapshot.modelIdentifier = profile.modelIdentifier;
    snapshot.modelNumber = profile.modelNumber;
    snapshot.identifiers = identifiers;
    snapshot.inconsistencies = { QStringLiteral("Component catalogue could not be loaded: ") + errorDescription };
    if (!identifiers)
        return snapshot;

    using Kind = SpecificationComponentKind;
    // Storage with no byte count is still named, as "Unknown SSD Storage", so its row appears
    // whenever storage1ID is set.
    const QString storage = profile.storageBytes
        ? marketingStorageText(*profile.storageBytes) + QStringLiteral(" SSD Storage")
        : QStringLiteral("Unknown SSD Storage");
    const struct
    {
        Kind kind;
        QString identifier;
        QString name;
    } rows[] = {
        { Kind::processor, identifiers->cpuID, profile.processorText() },
        { Kind::memory, identifiers->memoryID, profile.memoryText() },
        { Kind::graphics, identifiers->gpuID, profile.graphicsText() },
        { Kind::storage, identifiers->storage1ID, storage },
        { Kind::colour, identifiers->colourID, QStringLiteral("Unknown option (ID %1)").arg(identifiers->colourID) },
    };
    // Rows with an empty identifier are skipped, so there are at most five groups, in row order.
    // Each group holds one option marked both selected and injected.
    for (const auto &row : rows) {
        if (row.identifier.isEmpty())
            continue;
        LockedSpecificationOption option;
        option.componentID = row.identifier;
        option.name = row.name;
        option.productType = enumText(row.kind);
        option.isSelected = true;
        option.wasInjected = true;
        snapshot.groups.push_back({ row.kind, { std::move(option) } });
    }
    return snapshot;
}

} // namespace velmorant
