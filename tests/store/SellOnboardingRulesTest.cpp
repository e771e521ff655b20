/*
 * These tests pin down the sell-onboarding rules. They cover which questionnaire steps a device
 * gets from its model name and whether its specification is complete, and how analytics step
 * parameters come from that list. They also cover how carried-over intake answers are reshaped for
 * a device profile, and how a fallback specification is built from a SKU resolution when the
 * component catalogue fails. Two helpers build a fixed profile and a complete specification.
 * Table-driven cases use SCOPED_TRACE to name the failing row.
 */
#include "store/SellOnboardingRules.h"

#include "support/Await.h"
#include "support/SampleDevices.h"

#include <gtest/gtest.h>

namespace sell_onboarding_rules_test {

using namespace velmorant;

namespace {

using Step = SellOnboardingStep;
using Grade = AutomaticBatteryGrade;

// Starts from the sample M1 Pro profile and overrides the model name and identifiers with fixed
// values, so the fallback test can compare serial, model identifier and model number exactly.
DeviceProfile rulesProfile(const char *modelName)
{
    DeviceProfile profile = test::m1ProMacBookPro();
    profile.modelName = QString::fromLatin1(modelName);
    profile.modelIdentifier = QStringLiteral("Model1,1");
    profile.modelNumber = QStringLiteral("MK193B/A");
    profile.serialNumber = QStringLiteral("C02ABC123");
    return profile;
}

// A specification complete enough to drop the specification page.
TradeInSpecificationSnapshot completeSpecification()
{
    // Sets a model record and identifiers, then adds one selected option for each of the five
    // component kinds, using the kind's text as its ID.
    TradeInSpecificationSnapshot snapshot;
    snapshot.modelRecord = ComponentCatalogRecord {};
    snapshot.identifiers = SKUIdentifierSet {};
    for (const auto kind : { SpecificationComponentKind::processor, SpecificationComponentKind::memory,
             SpecificationComponentKind::graphics, SpecificationComponentKind::storage,
             SpecificationComponentKind::colour }) {
        LockedSpecificationOption option;
        option.componentID = enumText(kind);
        option.name = QStringLiteral("Named ") + enumText(kind);
        option.isSelected = true;
        snapshot.groups.push_back({ kind, { option } });
    }
    return snapshot;
}

} // namespace

TEST(SellOnboardingRules, StepListsByModelAndSpecification)
{
    // Fails early if the helper stops being complete, since every row marked complete would
    // otherwise gain a specification step and the table would mislead.
    ASSERT_TRUE(completeSpecification().isComplete());
    const struct
    {
        const char *model;
        bool complete;
        std::vector<Step> steps;
    } table[] = {
        { "MacBook Pro", false,
            { Step::specification, Step::body, Step::screen, Step::battery, Step::functionality, Step::info } },
        { "MacBook Air", true, { Step::body, Step::screen, Step::battery, Step::functionality, Step::info } },
        { "iMac", true, { Step::body, Step::screen, Step::functionality, Step::info } },
        { "Mac mini", true, { Step::body, Step::functionality, Step::info } },
        { "Mac Studio", true, { Step::body, Step::functionality, Step::info } },
        { "Mac Pro", false, { Step::specification, Step::body, Step::functionality, Step::info } },
        // The tests are exact: neither a longer name nor another case counts as a headless desktop.
        { "Mac mini (2018)", true, { Step::body, Step::screen, Step::functionality, Step::info } },
        { "macbook pro", true, { Step::body, Step::screen, Step::functionality, Step::info } },
    };
    // A row's complete flag chooses between a complete snapshot and nullopt; only a missing
    // specification puts the specification step first. Exact matches decide the rest: "MacBook
    // Pro" and "MacBook Air" get screen and battery, "iMac" screen only, "Mac mini", "Mac Studio"
    // and "Mac Pro" neither. Any other name, such as "Mac mini (2018)", gets screen but no
    // battery.
    for (const auto &row : table) {
        SCOPED_TRACE(row.model);
        const std::optional<TradeInSpecificationSnapshot> specification
            = row.complete ? std::optional(completeSpecification()) : std::nullopt;
        EXPECT_EQ(sellOnboardingStepsFor(specification, QString::fromLatin1(row.model)), row.steps);
    }
}

// The parameters are one-based over the list: screen is the third of six MacBook Pro steps
// (specification, body, screen, battery, functionality, info), giving index 3 and total 6.
TEST(SellOnboardingRules, StepParametersAreOneBasedOverTheList)
{
    const std::vector<Step> macBook = sellOnboardingStepsFor(std::nullopt, QStringLiteral("MacBook Pro"));
    EXPECT_EQ(sellOnboardingStepParameters(Step::screen, macBook),
        (AnalyticsParameters { { "step_name", AnalyticsValue::string("screen") },
            { "step_index", AnalyticsValue::integer(3) }, { "step_total", AnalyticsValue::integer(6) } }));
    const std::vector<Step> mini = sellOnboardingStepsFor(completeSpecification(), QStringLiteral("Mac mini"));
    // A step missing from the list (battery on a Mac mini) or no step at all yields empty
    // parameters rather than an index.
    EXPECT_EQ(sellOnboardingStepParameters(Step::battery, mini), AnalyticsParameters {});
    EXPECT_EQ(sellOnboardingStepParameters(std::nullopt, mini), AnalyticsParameters {});
    // Unlike the analytics parameters, this index is zero-based: info is third in body,
    // functionality, info, so 2.
    EXPECT_EQ(sellOnboardingStepIndex(Step::info, mini), 2);
}

TEST(SellOnboardingRules, AnswersFollowTheDevice)
{
    // Sets every answer, with the battery grade unavailable, so each row can check which answers
    // survive for a notebook.
    TradeInIntakeAnswers everything;
    everything.bodyCondition = TradeInConditionGrade::good;
    everything.screenCondition = TradeInConditionGrade::fair;
    everything.batteryCondition = Grade::unavailable;
    everything.systemFunctions = true;
    everything.trackpadWorks = true;
    everything.keyboardWorks = false;
    everything.britishKeyboard = false;
    everything.chargerIncluded = true;
    everything.desktopAccessoriesIncluded = true;
    // Differs only by an earlier good battery grade, to show that a grade is kept when the profile
    // lacks a health figure.
    TradeInIntakeAnswers earlierGood = everything;
    earlierGood.batteryCondition = Grade::good;

    struct Row
    {
        const char *name;
        const char *model;
        std::optional<std::int64_t> health;
        std::optional<std::int64_t> cycles;
        KeyboardLayoutVerdict layout;
        TradeInIntakeAnswers carried;
        std::optional<Grade> battery;
        std::optional<bool> british;
    };
    const auto british = KeyboardLayoutVerdict::british;
    const auto unknown = KeyboardLayoutVerdict::unknown;
    // Battery traces: 79 percent gives bad, 80 percent with 1000 cycles gives good, and 1001
    // cycles gives bad despite 95 percent. A missing cycle count after unavailable gives nullopt,
    // and a missing health after good keeps good. A detected British or non-British layout
    // overrides the saved answer; unknown keeps it, false or nullopt.
    const Row table[] = {
        { "79 percent", "MacBook Pro", 79, 10, unknown, everything, Grade::bad, false },
        { "80 percent and 1000 cycles", "MacBook Pro", 80, 1000, unknown, everything, Grade::good, false },
        { "1001 cycles", "MacBook Air", 95, 1001, unknown, everything, Grade::bad, false },
        { "no cycle count after unavailable", "MacBook Pro", 95, std::nullopt, unknown, everything, std::nullopt,
            false },
        { "no health after good", "MacBook Pro", std::nullopt, 20, unknown, earlierGood, Grade::good, false },
        { "British detected over a saved false", "MacBook Pro", 95, 20, british, everything, Grade::good, true },
        { "non-British detected", "MacBook Pro", 95, 20, KeyboardLayoutVerdict::nonBritish, earlierGood, Grade::good,
            false },
        { "new draft on a notebook", "MacBook Pro", 95, 20, unknown, {}, Grade::good, std::nullopt },
    };
    // Besides battery and keyboard, every row checks that condition, trackpad, keyboard and
    // charger answers are copied unchanged.
    for (const Row &row : table) {
        SCOPED_TRACE(row.name);
        DeviceProfile profile = rulesProfile(row.model);
        profile.batteryHealthPercentage = row.health;
        profile.batteryCycleCount = row.cycles;
        profile.keyboardLayoutDetection.verdict = row.layout;
        const TradeInIntakeAnswers answers = answersForDevice(row.carried, profile);
        EXPECT_EQ(answers.batteryCondition, row.battery);
        EXPECT_EQ(answers.britishKeyboard, row.british);
        EXPECT_EQ(answers.bodyCondition, row.carried.bodyCondition);
        EXPECT_EQ(answers.screenCondition, row.carried.screenCondition);
        EXPECT_EQ(answers.trackpadWorks, row.carried.trackpadWorks);
        EXPECT_EQ(answers.keyboardWorks, row.carried.keyboardWorks);
        EXPECT_EQ(answers.chargerIncluded, row.carried.chargerIncluded);
        // A notebook never keeps the desktop accessories answer, even when the carried answers
        // said true.
        EXPECT_EQ(answers.desktopAccessoriesIncluded, std::nullopt);
        // No row sets this, so it stays false.
        EXPECT_EQ(answers.appleCareValid, false);
    }
}

TEST(SellOnboardingRules, DesktopsDropWhatTheyLack)
{
    TradeInIntakeAnswers carried;
    carried.bodyCondition = TradeInConditionGrade::poor;
    carried.screenCondition = TradeInConditionGrade::good;
    carried.batteryCondition = Grade::good;
    carried.trackpadWorks = true;
    carried.keyboardWorks = true;
    carried.britishKeyboard = true;
    carried.desktopAccessoriesIncluded = false;
    carried.appleCareValid = true;

    // A Mac mini drops screen, trackpad, keyboard and British keyboard answers even with a British
    // verdict. Its battery becomes notApplicable although the carried grade was good, while body,
    // accessories and AppleCare answers are kept.
    DeviceProfile mini = rulesProfile("Mac mini");
    mini.keyboardLayoutDetection.verdict = KeyboardLayoutVerdict::british;
    const TradeInIntakeAnswers miniAnswers = answersForDevice(carried, mini);
    TradeInIntakeAnswers expected;
    expected.bodyCondition = TradeInConditionGrade::poor;
    expected.batteryCondition = Grade::notApplicable;
    expected.desktopAccessoriesIncluded = false;
    expected.appleCareValid = true;
    EXPECT_EQ(miniAnswers, expected);

    // An iMac gives the same answers as the mini, except that it keeps the screen condition.
    const TradeInIntakeAnswers iMacAnswers = answersForDevice(carried, rulesProfile("iMac"));
    expected.screenCondition = TradeInConditionGrade::good;
    EXPECT_EQ(iMacAnswers, expected);

    // Neither a notebook nor a desktop: no accessories question either.
    EXPECT_EQ(answersForDevice(carried, rulesProfile("Mac")).desktopAccessoriesIncluded, std::nullopt);
}

TEST(SellOnboardingRules, FallbackSpecificationRows)
{
    // A fixed timestamp, so the snapshot's capture time can be compared for equality.
    const Date capturedAt = *iso8601::parse(u"2026-03-01T09:00:00Z");
    SKUResolution resolution;
    // Six identifiers for the model number. The options below use the second to sixth, mapped as
    // processor 812, graphics 912, memory 701, storage 620 and colour 330. The first, 5526,
    // becomes no option.
    resolution.mapping = SKUIDMapping { QStringLiteral("MK193B/A"),
        { QStringLiteral("5526"), QStringLiteral("812"), QStringLiteral("912"), QStringLiteral("701"),
            QStringLiteral("620"), QStringLiteral("330") } };

    const DeviceProfile profile = rulesProfile("MacBook Pro");
    const TradeInSpecificationSnapshot withMapping
        = catalogueFallbackSpecification(profile, resolution, QStringLiteral("Catalogue offline."), capturedAt);
    // Groups come out as processor, memory, graphics, storage, colour. Colour gets a placeholder
    // name embedding its ID, and the storage name follows the profile's storage bytes, as the case
    // below shows.
    const struct
    {
        SpecificationComponentKind kind;
        const char *id;
        const char *name;
    } rows[] = {
        { SpecificationComponentKind::processor, "812", "M1 Pro, 10-Core Processor" },
        { SpecificationComponentKind::memory, "701", "16GB Memory" },
        { SpecificationComponentKind::graphics, "912", "16-Core Graphics" },
        { SpecificationComponentKind::storage, "620", "512GB SSD Storage" },
        { SpecificationComponentKind::colour, "330", "Unknown option (ID 330)" },
    };
    ASSERT_EQ(withMapping.groups.size(), std::size(rows));
    for (std::size_t index = 0; index < std::size(rows); ++index) {
        SCOPED_TRACE(rows[index].id);
        const LockedSpecificationGroup &group = withMapping.groups[index];
        EXPECT_EQ(group.kind, rows[index].kind);
        ASSERT_EQ(group.options.size(), 1u);
        // Each group holds exactly one option, built from the row's ID and name, the kind's text
        // and two true flags.
        EXPECT_EQ(group.options[0],
            (LockedSpecificationOption {
                rows[index].id, rows[index].name, std::nullopt, enumText(rows[index].kind), true, true }));
    }
    EXPECT_EQ(withMapping.capturedAt, capturedAt);
    // A fallback snapshot has a fixed source name and the profile's serial and model identifiers.
    // It has no model record and the mapping's identifiers. It carries one inconsistency that
    // prefixes the catalogue error message.
    EXPECT_EQ(withMapping.sourceName, "Local device fallback");
    EXPECT_EQ(withMapping.serialNumber, "C02ABC123");
    EXPECT_EQ(withMapping.modelIdentifier, "Model1,1");
    EXPECT_EQ(withMapping.modelNumber, "MK193B/A");
    EXPECT_EQ(withMapping.modelRecord, std::nullopt);
    EXPECT_EQ(withMapping.identifiers, resolution.mapping->identifiers);
    EXPECT_EQ(withMapping.inconsistencies,
        std::vector<QString> { "Component catalogue could not be loaded: Catalogue offline." });
    // It is not complete even with all five groups, so such a device keeps the specification page.
    EXPECT_FALSE(withMapping.isComplete());

    // Without storage bytes, the storage option at group index 3 falls back to "Unknown SSD
    // Storage".
    DeviceProfile noStorage = profile;
    noStorage.storageBytes.reset();
    EXPECT_EQ(catalogueFallbackSpecification(noStorage, resolution, {}, capturedAt).groups[3].options[0].name,
        "Unknown SSD Storage");

    // Without a mapping there are no groups and no identifiers. A missing resolution likewise
    // yields no groups.
    resolution.mapping.reset();
    const TradeInSpecificationSnapshot withoutMapping
        = catalogueFallbackSpecification(profile, resolution, QStringLiteral("x"), capturedAt);
    EXPECT_TRUE(withoutMapping.groups.empty());
    EXPECT_EQ(withoutMapping.identifiers, std::nullopt);
    EXPECT_TRUE(catalogueFallbackSpecification(profile, std::nullopt, {}, capturedAt).groups.empty());
}

} // namespace sell_onboarding_rules_test
