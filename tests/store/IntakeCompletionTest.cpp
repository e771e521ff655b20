/*
 * Drives the store's completion of a sell-onboarding draft ("Get My Quote"). A fixture helper
 * launches selling, captures a draft, answers every question, moves to the last page and clears
 * analytics. Each test then calls completeSellOnboarding and inspects the saved settings, the
 * published busy flag, the quote events, the debug messages and the analytics. A table of endings,
 * some priced and some failing for various reasons, runs through two parameterised tests: one
 * checks every outcome, the other checks that completion publishes a single settings change. Gates
 * on the held sender, the admin checker and the fixture's trade-in fakes stop a completion at a
 * chosen await, so a test can start a second completion, refresh or reset in the middle of one.
 */
#include "platform/DataConnectClient.h"
#include "support/TradeInStoreFixture.h"

#include <gtest/gtest.h>

namespace intake_completion_test {

using namespace velmorant;
using namespace velmorant::test;

namespace {

using Step = SellOnboardingStep;
using Entry = SellOnboardingEntryPoint;
using Name = AnalyticsEventName;
using EstimateState = AppDataState<TradeInEstimate>;

// Delivers a quote event once its gate opens.
class HeldQuoteEventSender : public InstantQuoteEventSending
{
public:
    // The event and id are ignored. The coroutine only waits for the gate, so while the gate is
    // closed the store's delivery of the event cannot finish.
    QCoro::Task<void> send(InstantQuoteEvent, Uuid) override
    {
        auto passing = gate.pass();
        co_await std::move(passing);
    }

    Gate gate;
};

// Answers the admin-panel question once its gate opens.
class HeldAdminPanelAccessChecker : public AdminPanelAccessChecking
{
public:
    // The question is counted before the wait, so a completion held here has already asked once.
    // allowed is read after the gate opens, so its value at that moment is the answer.
    QCoro::Task<bool> isAdminPanelAllowed() override
    {
        ++questions;
        auto passing = gate.pass();
        co_await std::move(passing);
        co_return allowed;
    }

    Gate gate;
    bool allowed = true;
    int questions = 0;
};

class IntakeCompletionTest : public TradeInStoreFixture
{
public:
    // For the table rows.
    using TradeInStoreFixture::appStore;
    using TradeInStoreFixture::tradeIn;

    // Dereferences sellOnboardingDraft, so a draft must have been captured first. The edit goes
    // through updateSettings like any other settings change.
    void changeDraft(const std::function<void(SellOnboardingDraft &)> &change)
    {
        appStore->updateSettings([&change](AppSettings &settings) { change(*settings.sellOnboardingDraft); });
    }

protected:
    // Every store launched by these tests gets the held admin checker. A test that replaces the
    // hook must add admin again, as IsOneSettingsChange does.
    void SetUp() override
    {
        TradeInStoreFixture::SetUp();
        adjustDependencies = [this](AppStore::Dependencies &deps) { deps.adminPanelAccessChecker = admin; };
    }

    // A draft of this MacBook Pro answered in full, on its last page.
    SellOnboardingDraft launchWithAnsweredDraft(Entry entry = Entry::onboarding, bool analyticsOn = true)
    {
        // analyticsOn is passed to the launch. The draft is captured from the given entry point,
        // then answered in full before moving to the info step.
        launchSelling(analyticsOn);
        await(appStore->captureSellOnboardingDraft(entry));
        answerEverything();
        appStore->moveSellOnboardingStep(Step::info);
        // Clearing here leaves only the events of the completion itself to compare.
        analytics->events.clear();
        // Advancing 120 seconds separates completedAt from the draft's startedAt.
        clock->advance(120);
        // Returns a copy of the draft as saved before any row's arrangement, so a test can check
        // that the arrangement did not restart it.
        return *appStore->settings().sellOnboardingDraft;
    }
    // One checker for each test, shared with the store through the hook in SetUp, so a test can
    // hold its gate, count its questions and set its answer.
    std::shared_ptr<HeldAdminPanelAccessChecker> admin = std::make_shared<HeldAdminPanelAccessChecker>();
};

// One ending of completion. arrange changes the answered draft or the fakes. cash is the display
// value expected when priced and nullopt when not. issue and reason are the pricing issue and
// analytics failure reason of an unpriced ending. ads says whether the ads copy of the offered
// event is expected.
struct EndingRow
{
    const char *name;
    std::function<void(IntakeCompletionTest &)> arrange; // once the draft is answered
    Entry entry = Entry::onboarding;
    bool analytics = true;
    std::optional<QString> cash; // display of a priced quote
    const char *eventKind = "price_offered";
    std::optional<QString> issue; // pricing issue of an unpriced one
    const char *reason = nullptr; // its failure reason
    bool ads = true;
};

// Builds a new exception each time it is called, for either a queued look-up failure or the
// modifier failure.
std::exception_ptr completion503()
{
    return std::make_exception_ptr(DataConnectError(
        DataConnectError::Kind::httpStatus, QStringLiteral("The catalogue answered with HTTP status 503."), 503));
}

// Rows are aggregate-initialised in field order, so a row that sets a later field must spell out
// every field before it. priced_from_an_edit, for example, repeats "price_offered", nullopt and
// nullptr just to reach ads = false.
const EndingRow endingRows[] = {
    { "priced_in_onboarding", {}, Entry::onboarding, true, "£425.00" },
    { "priced_from_an_edit", {}, Entry::editQuote, true, "£425.00", "price_offered", std::nullopt, nullptr, false },
    { "priced_without_analytics", {}, Entry::onboarding, false, "£425.00" },
    { "zero_cash_price", [](IntakeCompletionTest &t) { t.tradeIn->anyHashModifier = Decimal(0); }, Entry::onboarding,
        true, "£0.00", "no_price_offered" },
    { "no_match",
        [](IntakeCompletionTest &t) {
            // Queues a 503 and refreshes the estimate, so the failed match is already in place
            // before completion. The row expects the full component price to be unavailable.
            t.tradeIn->lookupFailures.push_back(completion503());
            await(t.appStore->refreshTradeInEstimate());
        },
        Entry::onboarding, true, std::nullopt, "no_price_offered", "The full component price is unavailable.",
        "missing_price" },
    { "unanswered_charger",
        [](IntakeCompletionTest &t) {
            // Clears one pricing answer after the draft was fully answered. The issue names that
            // question by its label.
            t.changeDraft([](SellOnboardingDraft &d) { d.answers.chargerIncluded.reset(); });
        },
        Entry::onboarding, true, std::nullopt, "no_price_offered",
        "A required pricing answer is missing: Power cable or charger.", "incomplete_answers" },
    { "no_modifier", [](IntakeCompletionTest &t) { t.tradeIn->anyHashModifier.reset(); }, Entry::onboarding, true,
        std::nullopt, "no_price_offered", "No price modifier exists for condition hash AAAYYYN.", "missing_modifier" },
    { "no_model_record",
        [](IntakeCompletionTest &t) {
            // Without a model record, pricing stops before any hash is built.
            t.changeDraft([](SellOnboardingDraft &d) { d.specification.modelRecord.reset(); });
        },
        Entry::onboarding, true, std::nullopt, "no_price_offered", "The detected model record is unavailable.",
        "missing_model" },
    { "unsupported_device",
        [](IntakeCompletionTest &t) {
            // Renames the model to "Mac" and sets the product type to "Server". No hash schema
            // matches, and the issue quotes the model name.
            DeviceProfile profile = t.appStore->deviceProfile();
            profile.modelName = QStringLiteral("Mac");
            t.appStore->setDeviceProfile(profile);
            t.changeDraft([](SellOnboardingDraft &d) { d.specification.modelRecord->productType = "Server"; });
        },
        Entry::onboarding, true, std::nullopt, "no_price_offered", "No condition hash schema is configured for Mac.",
        "unsupported_device" },
    // A modifier look-up that fails ends as no price, like the calculator's own checks.
    { "modifier_lookup_failed", [](IntakeCompletionTest &t) { t.tradeIn->modifierFailure = completion503(); },
        Entry::onboarding, true, std::nullopt, "no_price_offered", "The catalogue answered with HTTP status 503.",
        "unknown" },
};

// Makes gtest print a failing row by its name.
void PrintTo(const EndingRow &row, std::ostream *out)
{
    *out << row.name;
}

class IntakeCompletionEndingTest : public IntakeCompletionTest, public testing::WithParamInterface<EndingRow>
{
};

} // namespace

TEST_P(IntakeCompletionEndingTest, EndsAsTheTableSays)
{
    const EndingRow &row = GetParam();
    // Admin access is allowed, so every ending is expected to open the admin panel after asking
    // exactly once.
    admin->allowed = true;
    const SellOnboardingDraft before = launchWithAnsweredDraft(row.entry, row.analytics);
    if (row.arrange)
        row.arrange(*this);
    const SellOnboardingDraft draft = *appStore->settings().sellOnboardingDraft;
    // The arrangement must not restart the draft, so its startedAt must not change.
    EXPECT_EQ(draft.startedAt, before.startedAt);
    // Made right before completion, so the recorded values are exactly the flag rising and
    // falling.
    PublishedValues<bool> busy(*appStore, &AppStore::isCompletingInstantQuoteChanged,
        [](const AppStore &s) { return s.isCompletingInstantQuote(); });
    // Captured before completion removes the draft, for the expected step-completed event.
    const AnalyticsParameters lastStep = appStore->sellOnboardingStepParameters(Step::info);

    await(appStore->completeSellOnboarding());

    const AppSettings saved = savedSettings();
    // Priced or not, completion raises the busy flag once and lowers it once.
    EXPECT_EQ(busy.values, (std::vector<bool> { true, false }));
    EXPECT_FALSE(saved.sellOnboardingDraft);
    EXPECT_TRUE(saved.orvantaModeEnabled);
    EXPECT_TRUE(saved.hasCompletedOnboarding);
    EXPECT_EQ(appStore->requestedDashboardSectionID(), "tradeIn");
    EXPECT_TRUE(appStore->adminPanelAllowed());
    EXPECT_EQ(admin->questions, 1);
    EXPECT_EQ(appStore->errorMessage(), std::nullopt);

    ASSERT_TRUE(saved.lastCompletedTradeInIntake);
    const CompletedTradeInIntake &intake = *saved.lastCompletedTradeInIntake;
    EXPECT_EQ(intake.specification, draft.specification);
    EXPECT_EQ(intake.answers, draft.answers);
    EXPECT_EQ(intake.startedAt, draft.startedAt);
    // completedAt is the current time, which is 120 seconds after startedAt because of the launch
    // helper.
    EXPECT_EQ(intake.completedAt, clock->now());
    EXPECT_EQ(intake.pricingIssue, row.issue);
    EXPECT_EQ(intake.pricing.has_value(), row.cash.has_value());

    // The quote event goes out after completion returns, so events are processed until it is sent.
    // The pending list is then empty again.
    ASSERT_TRUE(processEventsUntil([&] { return quoteEvents->sent.size() == 1; }));
    EXPECT_EQ(quoteEvents->sent[0].payload.event, row.eventKind);
    EXPECT_TRUE(savedSettings().pendingInstantQuoteEvents.empty());

    // The first message reports the saved intake. The second reports the quote: the applied hash
    // and modifier when priced, otherwise "Quote: " followed by the pricing issue.
    const std::vector<QString> debug = debugMessages();
    ASSERT_GE(debug.size(), 2u);
    EXPECT_EQ(debug[0], "Sell Onboarding: Trade-in intake completed and saved locally");
    if (row.cash) {
        const EstimateState expected = EstimateState::success(*saved.lastTradeInEstimate, clock->now(), false);
        EXPECT_EQ(appStore->estimateState(), expected);
        EXPECT_EQ(saved.lastTradeInEstimate->displayValue, *row.cash);
        EXPECT_EQ(saved.lastTradeInEstimate->pricingBreakdown, intake.pricing);
        EXPECT_EQ(debug[1],
            "Quote: Applied hash " + intake.pricing->hash + " at modifier " + intake.pricing->modifier.toString());
    } else {
        // Every unpriced ending shows the same quoteUnavailable failure, whatever its issue, and
        // keeps no estimate.
        EXPECT_EQ(appStore->estimateState(), EstimateState::failure(AppAPIError(AppAPIError::Case::quoteUnavailable)));
        EXPECT_EQ(saved.lastTradeInEstimate, std::nullopt);
        EXPECT_EQ(debug[1], "Quote: " + *row.issue);
    }

    // With analytics off, no events are expected. Otherwise step-completed comes first. It is
    // followed either by quote-offered, which carries the device parameters plus cash value,
    // currency and store credit, and by its ads copy unless the row says otherwise, or by
    // quote-failed, which carries only the failure reason.
    std::vector<AnalyticsEventRecord> expected;
    if (row.analytics) {
        expected.push_back({ Name::tradeInStepCompleted, lastStep });
        if (row.cash) {
            AnalyticsParameters parameters = appStore->deviceAnalyticsParameters();
            parameters["value"] = AnalyticsValue::double_(intake.pricing->cashPrice.toDouble());
            parameters["currency"] = AnalyticsValue::string("GBP");
            parameters["store_credit_value"] = AnalyticsValue::double_(intake.pricing->storeCreditPrice.toDouble());
            expected.push_back({ Name::tradeInQuoteOffered, parameters });
            if (row.ads)
                expected.push_back({ Name::adsTradeInQuoteOffered, parameters });
        } else {
            expected.push_back(
                { Name::tradeInQuoteFailed, { { "failure_reason", AnalyticsValue::string(row.reason) } } });
        }
    }
    EXPECT_EQ(analytics->events, expected);
}

// "Get My Quote" is one owner action, whatever its ending: one published settings change.
TEST_P(IntakeCompletionEndingTest, IsOneSettingsChange)
{
    const EndingRow &row = GetParam();
    // The delivery of the queued event is a change of its own, after this one.
    const auto sender = std::make_shared<HeldQuoteEventSender>();
    sender->gate.close();
    adjustDependencies = [this, sender](AppStore::Dependencies &deps) {
        deps.adminPanelAccessChecker = admin;
        deps.instantQuoteEventSender = sender;
    };
    launchWithAnsweredDraft(row.entry, row.analytics);
    if (row.arrange)
        row.arrange(*this);
    // The store saves the settings once for each change it publishes.
    int changes = 0;
    // Connected after launch and arrangement, so only changes made by completion are counted.
    QObject::connect(appStore.get(), &AppStore::settingsChanged, [&changes] { ++changes; });

    await(appStore->completeSellOnboarding());

    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(appStore->settings().sellOnboardingDraft);
    EXPECT_EQ(appStore->settings().lastTradeInEstimate.has_value(), row.cash.has_value());
    // The event stays pending because the sender is still held.
    EXPECT_EQ(appStore->settings().pendingInstantQuoteEvents.size(), 1u);
    // Opened before the test ends so that the held delivery can finish.
    sender->gate.open();
}

// Test names come from row names, so every row name must be unique and valid as a test name.
INSTANTIATE_TEST_SUITE_P(Endings, IntakeCompletionEndingTest, testing::ValuesIn(endingRows),
    [](const testing::TestParamInfo<EndingRow> &info) { return std::string(info.param.name); });

TEST_F(IntakeCompletionTest, TheWorkedQuote)
{
    // Default arguments: onboarding entry with analytics on, and no arrangement.
    launchWithAnsweredDraft();
    await(appStore->completeSellOnboarding());
    const std::optional<TradeInQuoteBreakdown> pricing = savedSettings().lastCompletedTradeInIntake->pricing;
    ASSERT_TRUE(pricing);
    // The cash price 425 is the base price 500 times the modifier 0.85 named in the debug line.
    EXPECT_EQ(pricing->hash, "AAAYYYN");
    EXPECT_EQ(pricing->basePrice, Decimal(500));
    EXPECT_EQ(pricing->cashPrice, Decimal(425));
    EXPECT_EQ(pricing->storeCreditPrice, *Decimal::fromString(u"467.5"));
    EXPECT_EQ(debugMessages().at(1), "Quote: Applied hash AAAYYYN at modifier 0.85");
    EXPECT_EQ(appStore->estimateState().value()->source, "Scripted catalogue + Scripted catalogue");
}

TEST_F(IntakeCompletionTest, NothingWithoutADraftAndOneAtATime)
{
    launchSelling();
    PublishedValues<bool> busy(*appStore, &AppStore::isCompletingInstantQuoteChanged,
        [](const AppStore &s) { return s.isCompletingInstantQuote(); });
    // With no draft, completion returns at once: no busy flag is published and no intake is saved.
    await(appStore->completeSellOnboarding());
    EXPECT_TRUE(busy.values.empty());
    EXPECT_FALSE(savedSettings().lastCompletedTradeInIntake);

    await(appStore->captureSellOnboardingDraft(Entry::onboarding));
    answerEverything();
    // The closed modifier gate stops the first completion at its modifier look-up.
    tradeIn->modifierGate.close();
    // The task is kept and not awaited yet, so it runs until it waits at the gate, which the next
    // line asserts.
    QCoro::Task<void> first = appStore->completeSellOnboarding();
    ASSERT_EQ(tradeIn->modifierGate.waiting(), 1);
    // A second completion while the first is held must return on its own within the given wait,
    // without a second look-up, and leave the busy flag up.
    await(appStore->completeSellOnboarding(), 1000);
    EXPECT_EQ(tradeIn->modifierLookups, 1);
    EXPECT_TRUE(appStore->isCompletingInstantQuote());
    tradeIn->modifierGate.open();
    await(std::move(first));
    EXPECT_FALSE(appStore->isCompletingInstantQuote());
    ASSERT_TRUE(processEventsUntil([&] { return quoteEvents->sent.size() == 1; }));
}

// The tray menu's refresh leaves the match loading; completion waits for its answer and prices.
TEST_F(IntakeCompletionTest, GetMyQuoteDuringALoadingRefreshWaitsAndPrices)
{
    launchWithAnsweredDraft();
    // The closed look-up gate leaves the match loading after the refresh.
    tradeIn->lookupGate.close();
    appStore->refreshQuote();
    ASSERT_TRUE(std::holds_alternative<SKUResolutionState::Loading>(appStore->skuResolutionState().value));

    // Started while the match is loading: the busy flag is already up, but nothing is saved until
    // the look-up answers.
    QCoro::Task<void> completing = appStore->completeSellOnboarding();
    EXPECT_TRUE(appStore->isCompletingInstantQuote());
    EXPECT_FALSE(savedSettings().lastCompletedTradeInIntake);
    tradeIn->lookupGate.open();
    await(std::move(completing));

    const auto intake = savedSettings().lastCompletedTradeInIntake;
    ASSERT_TRUE(intake && intake->pricing);
    EXPECT_EQ(intake->pricing->cashPrice, Decimal(425));
    ASSERT_TRUE(processEventsUntil([&] { return quoteEvents->sent.size() == 1; }));
    EXPECT_EQ(quoteEvents->sent[0].payload.event, "price_offered");
}

// A reset while the completion is held leaves nothing of it: no intake, no draft, no event, no
// completed onboarding, and the busy flag down.
TEST_F(IntakeCompletionTest, ResetsDuringAHeldCompletion)
{
    // Each row resets one way while completion is held either at the admin check or at the
    // modifier look-up.
    const struct
    {
        const char *name;
        std::function<void(AppStore &)> reset;
        bool atAdminCheck; // else held while pricing
    } rows[] = {
        { "sell data while pricing", [](AppStore &s) { s.resetSellOnboardingData(); }, false },
        { "everything while pricing", [](AppStore &s) { s.resetLocalData(); }, false },
        { "everything at the admin check", [](AppStore &s) { s.resetLocalData(); }, true },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // Each row starts from a new store, a new scripted API and an empty sent list.
        TearDown();
        api = std::make_shared<ScriptedAPIClient>();
        quoteEvents->sent.clear();
        launchWithAnsweredDraft();
        Gate &gate = row.atAdminCheck ? admin->gate : tradeIn->modifierGate;
        gate.close();
        QCoro::Task<void> completing = appStore->completeSellOnboarding();
        // Waits until completion is parked at the chosen gate before resetting.
        ASSERT_TRUE(processEventsUntil([&] { return gate.waiting() == 1; }));

        row.reset(*appStore);
        // Snapshot taken right after the reset. Completion must not change these values once it
        // resumes.
        const AppSettings afterReset = savedSettings();
        gate.open();
        await(std::move(completing));

        const AppSettings saved = savedSettings();
        EXPECT_FALSE(appStore->isCompletingInstantQuote());
        EXPECT_FALSE(appStore->adminPanelAllowed());
        EXPECT_FALSE(saved.sellOnboardingDraft);
        EXPECT_FALSE(saved.lastCompletedTradeInIntake);
        EXPECT_EQ(saved.hasCompletedOnboarding, afterReset.hasCompletedOnboarding);
        // Rows held while pricing are also expected to leave onboarding incomplete, the pending
        // events as the reset left them, nothing sent and no dashboard request. Rows held at the
        // admin check do not check these.
        if (!row.atAdminCheck) {
            EXPECT_FALSE(saved.hasCompletedOnboarding);
            EXPECT_EQ(saved.pendingInstantQuoteEvents, afterReset.pendingInstantQuoteEvents);
            EXPECT_TRUE(quoteEvents->sent.empty());
            EXPECT_EQ(appStore->requestedDashboardSectionID(), std::nullopt);
        }
    }
}

} // namespace intake_completion_test
