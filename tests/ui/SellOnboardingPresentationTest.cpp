// What the questionnaire shows: progress titles, where the buttons go, when the owner may go on,
// and each page's texts, tiles, readings and questions.
#include "ui/screens/SellOnboardingPresentation.h"
#include "support/SampleDevices.h"

#include <gtest/gtest.h>

namespace velmorant::ui {

namespace sell_onboarding_presentation_test {
namespace {

using Step = SellOnboardingStep;
using Grade = TradeInConditionGrade;
using Battery = AutomaticBatteryGrade;

// Lets each case name a sample model as a plain C string. The cases below rely on the model name
// to pick the kind of Mac: "Mac mini" gets desktop questions, but "mac mini" in lower case is
// treated like a generic "Mac".
DeviceProfile model(const char *name)
{
    return test::modelProfile(QString::fromLatin1(name));
}

// Starts from a MacBook Pro and overrides both battery readings. Passing std::nullopt for either
// reading is how the battery cases produce a missing reading, which they expect to turn the
// detected grade into unavailable.
DeviceProfile notebook(std::optional<std::int64_t> health, std::optional<std::int64_t> cycles)
{
    DeviceProfile profile = model("MacBook Pro");
    profile.batteryHealthPercentage = health;
    profile.batteryCycleCount = cycles;
    return profile;
}

// Places a draft on one step with the given answers and leaves every other field at its default.
// The specification groups therefore stay empty unless a test fills them in.
SellOnboardingDraft draftAt(Step step, const TradeInIntakeAnswers &answers = {})
{
    SellOnboardingDraft draft;
    draft.currentStep = step;
    draft.answers = answers;
    return draft;
}

// The step order given to the flow. The specification step is not counted in the progress title,
// so this six-step list reads "of 5". Body, at index 1, is "Step 1 of 5", and battery, at index 3,
// is "Step 3 of 5".
const std::vector<Step> macBookIncomplete { Step::specification, Step::body, Step::screen, Step::battery,
    Step::functionality, Step::info };
// Has no screen or battery step, so functionality follows body directly and the count is 3 because
// no specification step is present.
const std::vector<Step> macMini { Step::body, Step::functionality, Step::info };
// Adds the screen step but has no battery step, so screen is "Step 2 of 4" and its forward
// neighbour is functionality.
const std::vector<Step> iMac { Step::body, Step::screen, Step::functionality, Step::info };

// Checks, for positions in each step list, the progress title, the previous and next steps, and
// the label and identifier of the forward button.
TEST(SellOnboardingPresentationTest, TitlesAndWhereTheButtonsGo)
{
    // An empty previous step means back has no step to go to. An empty next step marks the last
    // page, where forward becomes the quote button.
    struct Case
    {
        const char *name;
        std::vector<Step> steps;
        Step current;
        const char *title;
        std::optional<Step> previous;
        std::optional<Step> next;
        // The forward label and its identifier change together. They are "Get My Quote" and the
        // quote identifier only where next is empty.
        const char *forward;
        const char *identifier;
    };
    // The specification title ignores the step list. "Specification review" is expected even when
    // the list omits specification, and in that case next falls back to the list's second step,
    // just as for any step not in the list.
    const Case cases[] = {
        { "MacBook, incomplete: specification", macBookIncomplete, Step::specification, "Specification review",
            std::nullopt, Step::body, "Next Step", "SellOnboardingNextButton" },
        { "MacBook, incomplete: body", macBookIncomplete, Step::body, "Step 1 of 5", Step::specification, Step::screen,
            "Next Step", "SellOnboardingNextButton" },
        { "MacBook, incomplete: battery", macBookIncomplete, Step::battery, "Step 3 of 5", Step::screen,
            Step::functionality, "Next Step", "SellOnboardingNextButton" },
        { "MacBook, incomplete: info", macBookIncomplete, Step::info, "Step 5 of 5", Step::functionality, std::nullopt,
            "Get My Quote", "SellOnboardingGetQuoteButton" },
        { "Mac mini: body", macMini, Step::body, "Step 1 of 3", std::nullopt, Step::functionality, "Next Step",
            "SellOnboardingNextButton" },
        { "Mac mini: info", macMini, Step::info, "Step 3 of 3", Step::functionality, std::nullopt, "Get My Quote",
            "SellOnboardingGetQuoteButton" },
        { "iMac: screen", iMac, Step::screen, "Step 2 of 4", Step::body, Step::functionality, "Next Step",
            "SellOnboardingNextButton" },
        // A step outside the list counts as the first: back runs the host's action, forward the second step.
        { "Mac mini on a screen step", macMini, Step::screen, "Step 1 of 3", std::nullopt, Step::functionality,
            "Next Step", "SellOnboardingNextButton" },
        { "specification not listed", macMini, Step::specification, "Specification review", std::nullopt,
            Step::functionality, "Next Step", "SellOnboardingNextButton" },
    };
    for (const Case &c : cases) {
        // Labels every failure in the loop with the case name, so a failing row can be identified.
        SCOPED_TRACE(c.name);
        // The profile is the same for every row, so only the step list and the current step drive
        // the result. The trailing false is the quote-computing flag, which the next test sets to
        // true.
        const SellOnboardingFlowPresentation flow
            = presentSellOnboardingFlow({ draftAt(c.current), c.steps, model("MacBook Pro"), false });
        EXPECT_FALSE(flow.isPreparing);
        EXPECT_EQ(flow.progressTitle, QLatin1String(c.title));
        EXPECT_EQ(flow.previousStep, c.previous);
        EXPECT_EQ(flow.nextStep, c.next);
        EXPECT_EQ(flow.forwardTitle, QLatin1String(c.forward));
        EXPECT_EQ(flow.forwardIdentifier, QLatin1String(c.identifier));
        // The last-step flag must mirror the absence of a next step, which ties it to the quote
        // button above.
        EXPECT_EQ(flow.isLastStep, !c.next.has_value());
    }
    // Without a draft, the flow reports that it is still preparing. Its other fields are not
    // checked in that state.
    EXPECT_TRUE(presentSellOnboardingFlow({ std::nullopt, macMini, model("Mac mini"), false }).isPreparing);
}

// Checks the advance rule both directly and through the flow's forward button, for each step and a
// set of answers.
TEST(SellOnboardingPresentationTest, WhenTheOwnerMayGoOn)
{
    // Every MacBook info question is answered, and all the answers are false. The rule only
    // requires that an answer exists, not that it is positive.
    TradeInIntakeAnswers macBookInfo;
    macBookInfo.trackpadWorks = false;
    macBookInfo.keyboardWorks = false;
    macBookInfo.britishKeyboard = false;
    macBookInfo.chargerIncluded = false;
    // The same answers with the layout answer cleared, so only the British-keyboard question is
    // missing and advancing is refused.
    TradeInIntakeAnswers macBookMissingLayout = macBookInfo;
    macBookMissingLayout.britishKeyboard.reset();
    // Only the charger is answered. That is enough for a generic Mac, but not for a MacBook or a
    // Mac Pro, which need further answers.
    TradeInIntakeAnswers chargerOnly;
    chargerOnly.chargerIncluded = true;
    // Desktops also need the keyboard-and-mouse answer. An answer of false still counts, so "iMac,
    // both" may advance.
    TradeInIntakeAnswers desktopInfo = chargerOnly;
    desktopInfo.desktopAccessoriesIncluded = false;
    // Answers only the battery question. Unavailable and notApplicable are expected to block
    // advancing, while bad and good both allow it.
    const auto battery = [](std::optional<Battery> grade) {
        TradeInIntakeAnswers answers;
        answers.batteryCondition = grade;
        return answers;
    };
    // Single-answer sets that act as each other's negatives. The body answers leave the screen and
    // functionality questions unanswered, and the reverse.
    TradeInIntakeAnswers body;
    body.bodyCondition = Grade::poor;
    TradeInIntakeAnswers screen;
    screen.screenCondition = Grade::fair;
    TradeInIntakeAnswers works;
    // A false answer here is still an answer, so the functionality step may advance with it.
    works.systemFunctions = false;
    // Everything except the charger is answered. For a generic "Mac" the charger is the required
    // question, so the extra answers do not make up for it.
    TradeInIntakeAnswers everythingButCharger = macBookInfo;
    everythingButCharger.chargerIncluded.reset();
    everythingButCharger.desktopAccessoriesIncluded = true;
    everythingButCharger.appleCareValid = true;

    struct Case
    {
        const char *name;
        Step step;
        TradeInIntakeAnswers answers;
        const char *modelName;
        bool canAdvance;
    };
    // The specification step may advance with nothing answered, because it holds no question of
    // its own.
    const Case cases[] = {
        { "specification, nothing answered", Step::specification, {}, "MacBook Pro", true },
        { "body unanswered", Step::body, screen, "MacBook Pro", false },
        { "body answered", Step::body, body, "Mac mini", true },
        { "screen unanswered", Step::screen, body, "iMac", false },
        { "screen answered", Step::screen, screen, "iMac", true },
        { "battery unanswered", Step::battery, {}, "MacBook Air", false },
        { "battery unavailable", Step::battery, battery(Battery::unavailable), "MacBook Air", false },
        { "battery not applicable", Step::battery, battery(Battery::notApplicable), "MacBook Air", false },
        { "battery bad", Step::battery, battery(Battery::bad), "MacBook Air", true },
        { "battery good", Step::battery, battery(Battery::good), "MacBook Air", true },
        { "functionality no", Step::functionality, works, "Mac Studio", true },
        { "functionality unanswered", Step::functionality, body, "Mac Studio", false },
        { "MacBook, every question", Step::info, macBookInfo, "MacBook Pro", true },
        { "MacBook, layout missing", Step::info, macBookMissingLayout, "MacBook Pro", false },
        { "MacBook, charger only", Step::info, chargerOnly, "MacBook", false },
        { "iMac, both", Step::info, desktopInfo, "iMac", true },
        { "Mac Pro, charger only", Step::info, chargerOnly, "Mac Pro", false },
        { "another Mac, charger only", Step::info, chargerOnly, "Mac", true },
        { "a desktop name is not a prefix", Step::info, chargerOnly, "iMac Pro 2", true },
        { "another Mac, everything but the charger", Step::info, everythingButCharger, "Mac", false },
    };
    // The pure rule and the flow's forward state must agree. The flow always gets the MacBook step
    // list here, so only the step, the answers and the model vary.
    for (const Case &c : cases) {
        EXPECT_EQ(sellOnboardingCanAdvance(c.step, c.answers, model(c.modelName)), c.canAdvance) << c.name;
        const SellOnboardingFlowPresentation flow
            = presentSellOnboardingFlow({ draftAt(c.step, c.answers), macBookIncomplete, model(c.modelName), false });
        // The model name passed here also decides which info questions the flow requires.
        EXPECT_EQ(flow.isForwardEnabled, c.canAdvance) << c.name;
        // While the quote is computed the forward button waits, whatever was answered.
        EXPECT_FALSE(
            presentSellOnboardingFlow({ draftAt(c.step, c.answers), macBookIncomplete, model(c.modelName), true })
                .isForwardEnabled)
            << c.name;
    }
}

// Builds the battery page from the two readings and checks the detected grade, the reading texts
// and whether the tiles can be changed.
TEST(SellOnboardingPresentationTest, BatteryPageFromTheReadings)
{
    struct Case
    {
        const char *name;
        DeviceProfile profile;
        Battery detected;
        const char *capacity;
        const char *cycles;
    };
    // The thresholds are inclusive on the good side. 80% with 1000 cycles is good, but 79% or 1001
    // cycles is bad. A missing reading gives unavailable, and a desktop gives notApplicable with
    // both readings shown as "Unknown".
    const Case cases[] = {
        { "80 % and 1000 cycles", notebook(80, 1000), Battery::good, "80%", "1000" },
        { "79 % and 300 cycles", notebook(79, 300), Battery::bad, "79%", "300" },
        { "95 % and 1001 cycles", notebook(95, 1001), Battery::bad, "95%", "1001" },
        { "no cycle count", notebook(91, std::nullopt), Battery::unavailable, "91%", "Unknown" },
        { "no health", notebook(std::nullopt, 1234), Battery::unavailable, "Unknown", "1234" },
        { "a desktop", model("iMac"), Battery::notApplicable, "Unknown", "Unknown" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The detected grade comes from the readings alone. The saved answer below does not affect
        // it.
        EXPECT_EQ(detectedBatteryGrade(c.profile), c.detected);
        TradeInIntakeAnswers answers;
        // The saved answer is Good in every case, so the selection follows the saved answer rather
        // than the detection. For example, the 79% case still shows Good selected.
        answers.batteryCondition = Battery::good;
        const SellPagePresentation page = presentSellPage(draftAt(Step::battery, answers), c.profile);
        EXPECT_EQ(page.title, QStringLiteral("Battery Condition"));
        EXPECT_EQ(page.heading, QStringLiteral("What Condition Is Your Battery In?"));
        EXPECT_EQ(page.headingSymbol, QStringLiteral("battery.75percent"));
        // A missing reading shows the text "Unknown" instead of a number. A present health reading
        // gets a percent sign, and a cycle count is shown bare.
        EXPECT_EQ(page.readings,
            (std::vector<SellReadingText> {
                { "gauge.with.dots.needle.67percent", "Maximum Capacity", QString::fromLatin1(c.capacity) },
                { "arrow.triangle.2.circlepath", "Cycle Count", QString::fromLatin1(c.cycles) } }));
        EXPECT_TRUE(page.showsAssessmentNotice);
        // Only an unavailable grade unlocks the tiles. A detected bad or good grade, and a
        // desktop's notApplicable, keep them locked and show no manual note.
        const bool manual = c.detected == Battery::unavailable;
        EXPECT_EQ(page.tilesLocked, !manual);
        EXPECT_EQ(page.manualChoiceNote.has_value(), manual);
        // The tiles show the saved answer, Bad first.
        ASSERT_EQ(page.tiles.size(), 2u);
        // Bad comes first and carries the full tile contents, including the answer it writes when
        // chosen.
        EXPECT_EQ(page.tiles[0],
            (SellTileText { "Bad", "Over 1000 cycles or below 80% original capacity.", false,
                { SellAnswerField::batteryCondition, Battery::bad } }));
        EXPECT_EQ(page.tiles[1].title, QStringLiteral("Good"));
        // The wording of the Good detail depends on whether the choice is manual. Only detected
        // grades say "detected battery".
        EXPECT_EQ(page.tiles[1].detail,
            manual ? QStringLiteral("The battery does not exceed the trade-in thresholds.")
                   : QStringLiteral("The detected battery does not exceed the trade-in thresholds."));
        EXPECT_TRUE(page.tiles[1].isSelected);
    }
    // The note's text is checked once, with no saved answer, on a notebook that is missing its
    // cycle count.
    EXPECT_EQ(presentSellPage(draftAt(Step::battery), notebook(91, std::nullopt)).manualChoiceNote,
        QStringLiteral("One or more battery readings are unavailable, so choose the condition manually."));
}

// The info questions depend on the kind of Mac: desktop, notebook, or any other name.
TEST(SellOnboardingPresentationTest, DeviceInfoQuestionsByKindOfMac)
{
    struct Case
    {
        const char *name;
        DeviceProfile profile;
        std::vector<SellQuestionText> questions;
    };
    // Builds a question row with nothing chosen, no badge and no lock, which is how every row
    // looks with no answers and no keyboard verdict.
    const auto row = [](SellAnswerField field, const char *title, const char *symbol) {
        return SellQuestionText { field, QString::fromUtf8(title), QString::fromLatin1(symbol), std::nullopt,
            std::nullopt, false };
    };
    // The desktop and generic rows share this cable title. The MacBook charger row has a different
    // title but writes the same chargerIncluded field.
    const SellQuestionText cable = row(SellAnswerField::chargerIncluded, "Apple Original UK Power Cable", "powerplug");
    const std::vector<SellQuestionText> desktop { cable,
        row(SellAnswerField::desktopAccessoriesIncluded, "Original Fully Working UK Keyboard and Mouse Included?",
            "keyboard") };
    const std::vector<SellQuestionText> macBook {
        row(SellAnswerField::trackpadWorks, "Trackpad Is Working?", "hand.point.up.left"),
        row(SellAnswerField::keyboardWorks, "Keyboard Is Working?", "keyboard"),
        row(SellAnswerField::britishKeyboard, "British Keyboard Layout?", "flag"),
        row(SellAnswerField::chargerIncluded, "Apple Original UK Charging Block & Cable", "powerplug"),
    };
    // Name matching is case-sensitive. The lower-case "mac mini" falls back to the cable-only list
    // of a generic Mac.
    const Case cases[] = {
        { "iMac", model("iMac"), desktop },
        { "Mac mini", model("Mac mini"), desktop },
        { "MacBook Air", model("MacBook Air"), macBook },
        { "a PC", model("Mac"), { cable } },
        { "a lower-case desktop name", model("mac mini"), { cable } },
    };
    // Unlike the condition pages, the info page shows no banner and no assessment notice.
    for (const Case &c : cases) {
        const SellPagePresentation page = presentSellPage(draftAt(Step::info), c.profile);
        EXPECT_EQ(page.title, QStringLiteral("Device Info")) << c.name;
        EXPECT_FALSE(page.banner) << c.name;
        EXPECT_FALSE(page.showsAssessmentNotice) << c.name;
        EXPECT_EQ(page.questions, c.questions) << c.name;
    }
}

TEST(SellOnboardingPresentationTest, TheBritishRowLocksOnlyOnAVerdict)
{
    struct Case
    {
        KeyboardLayoutVerdict verdict;
        const char *modelName;
        std::optional<QString> badge;
        bool locked;
    };
    // Both a british and a nonBritish verdict count as a verdict: they show the "Detected" badge
    // and lock the row. An unknown verdict leaves the row editable with no badge.
    const Case cases[] = {
        { KeyboardLayoutVerdict::british, "MacBook Pro", QStringLiteral("Detected"), true },
        { KeyboardLayoutVerdict::nonBritish, "MacBook Air", QStringLiteral("Detected"), true },
        { KeyboardLayoutVerdict::unknown, "MacBook Pro", std::nullopt, false },
    };
    for (const Case &c : cases) {
        DeviceProfile profile = model(c.modelName);
        profile.keyboardLayoutDetection.verdict = c.verdict;
        TradeInIntakeAnswers answers;
        // The saved answer matches the verdict, and is false when the verdict is unknown. This
        // lets the test check that the row shows the saved answer whether or not it is locked.
        answers.britishKeyboard = c.verdict == KeyboardLayoutVerdict::british;
        const SellPagePresentation page = presentSellPage(draftAt(Step::info, answers), profile);
        // The MacBook order is trackpad, keyboard, layout, charger, so index 2 is the layout row.
        ASSERT_EQ(page.questions.size(), 4u);
        const SellQuestionText &british = page.questions[2];
        EXPECT_EQ(british.field, SellAnswerField::britishKeyboard);
        EXPECT_EQ(british.badge, c.badge);
        EXPECT_EQ(british.isLocked, c.locked);
        EXPECT_EQ(british.selection, answers.britishKeyboard);
        // The keyboard detection touches only the layout row. The other three stay unlocked and
        // have no badge.
        for (const SellQuestionText &other : { page.questions[0], page.questions[1], page.questions[3] })
            EXPECT_FALSE(other.isLocked || other.badge);
    }
}

// The same answers feed three pages, checking that each page picks out only its own field.
TEST(SellOnboardingPresentationTest, GradePagesAndTheFunctionalityPage)
{
    TradeInIntakeAnswers answers;
    answers.bodyCondition = Grade::good;
    answers.screenCondition = Grade::poor;
    answers.systemFunctions = false;

    const SellPagePresentation body = presentSellPage(draftAt(Step::body, answers), model("iMac"));
    EXPECT_EQ(body.title, QStringLiteral("Body Condition"));
    EXPECT_EQ(body.banner,
        QStringLiteral("The condition of your Mac can determine the final evaluation. We rank body conditions on "
                       "specific criteria, so be sure to check your device thoroughly."));
    EXPECT_EQ(body.heading, QStringLiteral("What Condition Is Your Device In?"));
    EXPECT_EQ(body.headingSymbol, QStringLiteral("laptopcomputer"));
    EXPECT_TRUE(body.showsAssessmentNotice);
    // The tiles run from worst to best. Each tile's detail must equal the shared bodyDescription
    // text, and only the saved grade is selected.
    ASSERT_EQ(body.tiles.size(), 4u);
    const char *titles[] = { "Poor condition", "Fair condition", "Good condition", "Excellent condition" };
    const Grade grades[] = { Grade::poor, Grade::fair, Grade::good, Grade::excellent };
    for (std::size_t index = 0; index < 4; ++index) {
        EXPECT_EQ(body.tiles[index].title, QLatin1String(titles[index]));
        EXPECT_EQ(body.tiles[index].detail, bodyDescription(grades[index]));
        EXPECT_EQ(body.tiles[index].isSelected, grades[index] == Grade::good);
        EXPECT_EQ(body.tiles[index].answer, (SellAnswer { SellAnswerField::bodyCondition, grades[index] }));
    }
    EXPECT_EQ(
        body.tiles[3].detail, QStringLiteral("No noticeable scratches, dents or marks. Out of the box condition."));

    // Poor is the saved screen grade, so the first tile is selected. Each screen tile writes
    // screenCondition rather than bodyCondition.
    const SellPagePresentation screen = presentSellPage(draftAt(Step::screen, answers), model("iMac"));
    EXPECT_EQ(screen.title, QStringLiteral("Screen Condition"));
    EXPECT_EQ(screen.heading, QStringLiteral("What Condition Is Your Screen In?"));
    EXPECT_EQ(screen.headingSymbol, QStringLiteral("display"));
    EXPECT_TRUE(screen.banner->contains(QLatin1String("We rank screen conditions")));
    EXPECT_EQ(screen.tiles[0].detail,
        QStringLiteral("Large cracks, scratches or chips, multiple dead pixels, screen bleeds, bruises or functional "
                       "issues."));
    EXPECT_TRUE(screen.tiles[0].isSelected);
    EXPECT_EQ(screen.tiles[1].answer, (SellAnswer { SellAnswerField::screenCondition, Grade::fair }));

    // No comes before Yes. A saved false selects No, so false is a real selection and not the same
    // as no answer.
    const SellPagePresentation works = presentSellPage(draftAt(Step::functionality, answers), model("iMac"));
    EXPECT_EQ(works.title, QStringLiteral("Device Functionality"));
    EXPECT_EQ(works.heading, QStringLiteral("Does Your System Function?"));
    EXPECT_EQ(works.headingSymbol, QStringLiteral("gearshape.2"));
    ASSERT_EQ(works.tiles.size(), 2u);
    EXPECT_EQ(works.tiles[0].title, QStringLiteral("No"));
    EXPECT_TRUE(works.tiles[0].isSelected);
    EXPECT_EQ(works.tiles[0].answer, (SellAnswer { SellAnswerField::systemFunctions, false }));
    EXPECT_EQ(works.tiles[1].title, QStringLiteral("Yes"));
    EXPECT_FALSE(works.tiles[1].isSelected);
    EXPECT_EQ(works.tiles[1].detail,
        QStringLiteral("The system is fully functional, including all ports, connectivity, camera and sound."));
}

TEST(SellOnboardingPresentationTest, SpecificationPage)
{
    using K = SpecificationComponentKind;
    // One option is reused in every group. Its fields are only passed through to the page and
    // compared as a whole.
    const LockedSpecificationOption option { "812", "M1 Pro", {}, {}, true, false };
    SellOnboardingDraft draft = draftAt(Step::specification);
    // With no groups, the page shows the no-match message and no review message, and it has
    // neither groups nor tiles. The banner text is fixed.
    const SellPagePresentation empty = presentSellPage(draft, model("Mac"));
    EXPECT_EQ(empty.title, QStringLiteral("Specification"));
    EXPECT_EQ(empty.banner,
        QStringLiteral("Velmorant has detected this Mac and matched its known specification. These values are locked "
                       "so they cannot be changed accidentally."));
    EXPECT_EQ(empty.noMatchMessage,
        (BannerContent { "questionmark.app", "Component match unavailable",
            "We saved the specification available directly from this Mac. You can continue and review the missing "
            "match in Admin." }));
    EXPECT_FALSE(empty.reviewMessage);
    EXPECT_TRUE(empty.groups.empty());
    EXPECT_TRUE(empty.tiles.empty());

    // Six kinds are added in this order, and the expected groups keep the same order with a title
    // and symbol chosen per kind.
    for (const K kind : { K::processor, K::memory, K::graphics, K::storage, K::colour, K::other })
        draft.specification.groups.push_back({ kind, { option } });
    // Any inconsistency entry brings up the review message, whose text does not include the entry
    // itself. The non-empty groups hide the no-match message.
    draft.specification.inconsistencies = { QStringLiteral("Component catalogue could not be loaded: offline") };
    const SellPagePresentation full = presentSellPage(draft, model("Mac"));
    EXPECT_FALSE(full.noMatchMessage);
    EXPECT_EQ(full.reviewMessage,
        (BannerContent { "exclamationmark.triangle", "Specification needs review",
            "Some catalogue relationships were incomplete. The detected choices remain saved and you can continue." }));
    const std::vector<SellSpecificationGroupText> groups {
        { "Select Your Processor", "cpu", { option } },
        { "Select Your Memory (RAM)", "memorychip", { option } },
        { "Select Your Graphics", "rectangle.3.group", { option } },
        { "Select Your Storage", "internaldrive", { option } },
        { "What Colour Is Your Mac?", "paintpalette", { option } },
        { "Other Compatible Options", "square.grid.2x2", { option } },
    };
    EXPECT_EQ(full.groups, groups);
}

// An answer changes texts and states only; a new step or new groups need a new page.
TEST(SellOnboardingPresentationTest, PagesKeepTheirShapeAcrossAnswers)
{
    // Touches the body and charger answers, which can change only selections and states on the
    // pages below.
    TradeInIntakeAnswers answered;
    answered.bodyCondition = Grade::fair;
    answered.chargerIncluded = true;
    const DeviceProfile macBook = notebook(91, 212);
    // Each page must keep the same shape whether or not these answers are saved. The screen step
    // is instead compared against body below.
    for (const Step step : { Step::specification, Step::body, Step::battery, Step::functionality, Step::info }) {
        const SellPagePresentation before = presentSellPage(draftAt(step), macBook);
        const SellPagePresentation after = presentSellPage(draftAt(step, answered), macBook);
        EXPECT_TRUE(before.hasSameShape(after)) << enumText(step).toStdString();
    }
    // Different steps give different shapes, even though both are four-tile grade pages.
    const SellPagePresentation body = presentSellPage(draftAt(Step::body), macBook);
    EXPECT_FALSE(body.hasSameShape(presentSellPage(draftAt(Step::screen), macBook)));
    // Readings lost: the battery tiles become selectable.
    EXPECT_FALSE(presentSellPage(draftAt(Step::battery), macBook)
                     .hasSameShape(presentSellPage(draftAt(Step::battery), notebook(91, std::nullopt))));
    // The kind of Mac changed: other questions.
    EXPECT_FALSE(presentSellPage(draftAt(Step::info), macBook)
                     .hasSameShape(presentSellPage(draftAt(Step::info), model("iMac"))));
    // A single group, even one with no options, changes the shape compared with the empty
    // specification page.
    SellOnboardingDraft grouped = draftAt(Step::specification);
    grouped.specification.groups = { { SpecificationComponentKind::memory, {} } };
    EXPECT_FALSE(
        presentSellPage(draftAt(Step::specification), macBook).hasSameShape(presentSellPage(grouped, macBook)));
}

} // namespace
} // namespace sell_onboarding_presentation_test

} // namespace velmorant::ui
