/*
 * Tests the sell-onboarding draft held in the store's settings. Covered are capture from the
 * device profile, resume or restart, preparation and quote editing, step moves, answer setters and
 * discarding. The selling and buying onboarding finishes, the preparation checklist and resets
 * during a held preparation are covered too. Most tests launch through launchWithDraft, which
 * captures a fresh draft and clears the analytics log, so later assertions see only the events the
 * test causes. A gate on the trade-in lookup holds a refresh in flight, so a test can act while a
 * preparation waits and then open the gate and await the task.
 */
#include "support/TradeInStoreFixture.h"

#include <gtest/gtest.h>

namespace sell_onboarding_flow_test {

using namespace velmorant;
using namespace velmorant::test;

namespace {

using Step = SellOnboardingStep;
using Entry = SellOnboardingEntryPoint;
using Name = AnalyticsEventName;

// Builds the step parameters the step events carry; the index is 1-based, so the first of five
// pages is stepParameters("body", 1, 5).
AnalyticsParameters stepParameters(const char *name, int index, int total)
{
    return { { "step_name", AnalyticsValue::string(QString::fromLatin1(name)) },
        { "step_index", AnalyticsValue::integer(index) }, { "step_total", AnalyticsValue::integer(total) } };
}

class SellOnboardingFlowTest : public TradeInStoreFixture
{
protected:
    // Reads the draft from the store's current settings; a missing draft fails the check but
    // returns a default draft so the caller can go on.
    SellOnboardingDraft savedDraft() const
    {
        EXPECT_TRUE(appStore->settings().sellOnboardingDraft);
        return appStore->settings().sellOnboardingDraft.value_or(SellOnboardingDraft {});
    }
    // Replaces the draft, or removes it when given nullopt, through the store's settings update.
    void storeDraft(std::optional<SellOnboardingDraft> draft)
    {
        appStore->updateSettings([&draft](AppSettings &settings) { settings.sellOnboardingDraft = draft; });
    }
    // Launches in selling mode and captures a new draft of this MacBook Pro (complete specification).
    SellOnboardingDraft launchWithDraft(bool analytics = true)
    {
        launchSelling(analytics);
        // Capture counts one catalogue lookup, which the later lookup counts include.
        await(appStore->captureSellOnboardingDraft(Entry::onboarding));
        // Cleared after the capture, so each test sees only the events its own actions cause.
        analytics_clear();
        return savedDraft();
    }
    void analytics_clear() { analytics->events.clear(); }
    // Keeps the log's order, so front() is the first event of that name.
    std::vector<AnalyticsEventRecord> eventsNamed(Name name) const
    {
        std::vector<AnalyticsEventRecord> found;
        for (const AnalyticsEventRecord &event : analytics->events) {
            if (event.name == name)
                found.push_back(event);
        }
        return found;
    }
    // Starts from the store's device parameters and adds or overwrites one string parameter, as
    // the started events carry entry_point on top of them.
    AnalyticsParameters deviceParametersWith(const char *key, const char *value) const
    {
        AnalyticsParameters parameters = appStore->deviceAnalyticsParameters();
        parameters[QString::fromLatin1(key)] = AnalyticsValue::string(QString::fromLatin1(value));
        return parameters;
    }
};

} // namespace

TEST_F(SellOnboardingFlowTest, CaptureStartsADraftForThisMac)
{
    launchSelling();
    clock->setNow(at("2026-03-01T09:00:00Z"));
    const int reads = device->reads;

    // No entry point given, so the draft is recorded as begun in onboarding.
    await(appStore->captureSellOnboardingDraft(std::nullopt));

    // Exactly one fresh profile read and one catalogue lookup per capture.
    EXPECT_EQ(device->reads, reads + 1);
    EXPECT_EQ(tradeIn->lookups, 1);
    const SellOnboardingDraft draft = *savedSettings().sellOnboardingDraft;
    EXPECT_EQ(draft.entryPoint, Entry::onboarding);
    EXPECT_FALSE(draft.hasTrackedConditionStart);
    // A complete specification skips the specification page, so the draft starts on the body page.
    EXPECT_EQ(draft.currentStep, Step::body);
    EXPECT_EQ(draft.furthestStep, Step::body);
    EXPECT_EQ(draft.startedAt, clock->now());
    EXPECT_EQ(draft.updatedAt, clock->now());
    EXPECT_TRUE(draft.specification.isComplete());
    EXPECT_EQ(draft.specification.identityKey(), "C02ABC123");
    TradeInIntakeAnswers expected;
    // Battery grade and the care flag come from the profile, not the user; every other answer
    // starts unset.
    expected.batteryCondition = AutomaticBatteryGrade::good;
    expected.appleCareValid = false;
    EXPECT_EQ(draft.answers, expected);
    EXPECT_EQ(debugMessages().front(), "Sell Onboarding: Captured specification with 5 compatible options");
    EXPECT_EQ(appStore->estimateState().value()->displayValue, "£500.00");
}

// Without a model number (as on Linux) the match finds nothing: the specification page stays.
TEST_F(SellOnboardingFlowTest, WithoutAModelNumberTheSpecificationPageStays)
{
    // With no model number, the catalogue match yields no specification.
    device->profile.modelNumber.reset();
    launchSelling();
    await(appStore->captureSellOnboardingDraft(std::nullopt));
    const SellOnboardingDraft draft = savedDraft();
    EXPECT_EQ(draft.currentStep, Step::specification);
    EXPECT_FALSE(draft.specification.isComplete());
    EXPECT_EQ(appStore->sellOnboardingSteps().front(), Step::specification);
    // The estimate fails with noSKUMatch instead of staying empty.
    EXPECT_EQ(appStore->estimateState().as<AppDataState<TradeInEstimate>::Failure>()->error,
        AppAPIError(AppAPIError::Case::noSKUMatch));
}

TEST_F(SellOnboardingFlowTest, CaptureResumesThisMacsDraftOrStartsAnew)
{
    const SellOnboardingDraft base = launchWithDraft();
    const Date started = base.startedAt;
    TradeInIntakeAnswers answered;
    answered.bodyCondition = TradeInConditionGrade::good;
    answered.screenCondition = TradeInConditionGrade::fair;
    answered.chargerIncluded = true;
    answered.britishKeyboard = false;
    answered.batteryCondition = AutomaticBatteryGrade::bad;
    // A resumed draft keeps the user's answers, but the battery grade and care flag are re-derived
    // from the profile, overwriting the stored bad grade.
    TradeInIntakeAnswers expectedCarried = answered;
    expectedCarried.batteryCondition = AutomaticBatteryGrade::good; // the profile decides
    expectedCarried.appleCareValid = false;
    TradeInIntakeAnswers expectedNew;
    expectedNew.batteryCondition = AutomaticBatteryGrade::good;
    expectedNew.appleCareValid = false;

    // given is the entry point passed to the capture; entry, tracked and the expected steps
    // describe the resulting draft; resumed picks the expected answers and start time.
    struct Row
    {
        const char *name;
        QString serial;
        Step current;
        Step furthest;
        std::optional<Entry> given;
        Entry entry;
        bool tracked;
        Step expectedCurrent;
        Step expectedFurthest;
        bool resumed;
    };
    // A matching serial resumes, and a nullopt entry keeps the stored edit entry and tracked flag,
    // while a given entry replaces it and clears the flag. A different serial starts over on the
    // body page at the current time. A current step no longer listed falls back to body; a
    // furthest step no longer listed falls to the current step.
    const Row table[] = {
        { "same Mac keeps its entry point", "C02ABC123", Step::screen, Step::battery, std::nullopt, Entry::editQuote,
            true, Step::screen, Step::battery, true },
        { "same Mac given another entry point", "C02ABC123", Step::screen, Step::battery, Entry::onboarding,
            Entry::onboarding, false, Step::screen, Step::battery, true },
        { "another Mac", "OTHER-MAC", Step::screen, Step::battery, std::nullopt, Entry::onboarding, false, Step::body,
            Step::body, false },
        { "another Mac given an entry point", "OTHER-MAC", Step::screen, Step::battery, Entry::editQuote,
            Entry::editQuote, false, Step::body, Step::body, false },
        { "current step no longer listed", "C02ABC123", Step::specification, Step::functionality, std::nullopt,
            Entry::editQuote, true, Step::body, Step::functionality, true },
        { "furthest step no longer listed", "C02ABC123", Step::screen, Step::specification, std::nullopt,
            Entry::editQuote, true, Step::screen, Step::screen, true },
    };
    for (const Row &row : table) {
        SCOPED_TRACE(row.name);
        SellOnboardingDraft saved = base;
        saved.specification.serialNumber = row.serial;
        saved.currentStep = row.current;
        saved.furthestStep = row.furthest;
        // Every stored draft begins with the edit entry point and the flag set, so each row shows
        // which of them the capture changes.
        saved.entryPoint = Entry::editQuote;
        saved.hasTrackedConditionStart = true;
        saved.answers = answered;
        storeDraft(saved);
        // Advances a minute so a new updatedAt or startedAt is told apart from the stored one.
        clock->advance(60);

        await(appStore->captureSellOnboardingDraft(row.given));

        const SellOnboardingDraft draft = savedDraft();
        EXPECT_EQ(draft.entryPoint, row.entry);
        EXPECT_EQ(draft.hasTrackedConditionStart, row.tracked);
        EXPECT_EQ(draft.currentStep, row.expectedCurrent);
        EXPECT_EQ(draft.furthestStep, row.expectedFurthest);
        EXPECT_EQ(draft.answers, row.resumed ? expectedCarried : expectedNew);
        EXPECT_EQ(draft.startedAt, row.resumed ? started : clock->now());
        EXPECT_EQ(draft.updatedAt, clock->now());
        // The specification always comes from this device's profile, even when the stored draft
        // named another serial.
        EXPECT_EQ(draft.specification.serialNumber, "C02ABC123");
    }
}

TEST_F(SellOnboardingFlowTest, PreparationWithoutADraftDoesNothing)
{
    launchSelling();
    const int reads = device->reads;
    const std::size_t events = analytics->events.size();
    // With no draft, preparation neither reads the profile, asks the catalogue, reports nor
    // creates a draft.
    await(appStore->prepareSellOnboarding());
    EXPECT_EQ(device->reads, reads);
    EXPECT_EQ(tradeIn->lookups, 0);
    EXPECT_EQ(analytics->events.size(), events);
    EXPECT_FALSE(appStore->settings().sellOnboardingDraft);
}

// The screen that asked goes away while the catalogue is asked: the refresh still publishes, the
// draft stays as saved, nothing is reported and the flag clears, so a later preparation runs.
TEST_F(SellOnboardingFlowTest, ACancelledPreparationLeavesTheDraftAndReportsNothing)
{
    SellOnboardingDraft saved = launchWithDraft();
    saved.currentStep = Step::screen;
    storeDraft(saved);
    clock->advance(60);
    const CancellationToken token;
    tradeIn->lookupGate.close();
    QCoro::Task<void> preparing = appStore->prepareSellOnboarding(token);
    // Waits until the lookup is held at the gate, so the cancel lands mid-preparation.
    ASSERT_TRUE(processEventsUntil([&] { return tradeIn->lookupGate.waiting() == 1; }));
    EXPECT_TRUE(appStore->isPreparingSellOnboarding());
    // Cancels while the lookup is held, then lets it finish.
    token.cancel();
    tradeIn->lookupGate.open();
    await(std::move(preparing));

    EXPECT_FALSE(appStore->isPreparingSellOnboarding());
    // The refreshed estimate still publishes after the cancellation.
    EXPECT_TRUE(appStore->estimateState().is<AppDataState<TradeInEstimate>::Success>());
    // The draft is untouched, updatedAt included.
    EXPECT_EQ(savedDraft(), saved);
    EXPECT_TRUE(analytics->events.empty());

    // Cancelled before it starts: not even the flag is raised.
    await(appStore->prepareSellOnboarding(token));
    // Still two lookups, the capture's and the first preparation's, so a run cancelled beforehand
    // does not ask the catalogue.
    EXPECT_EQ(tradeIn->lookups, 2);

    // A later uncancelled preparation runs normally: it touches the draft and reports one resume.
    await(appStore->prepareSellOnboarding());
    EXPECT_NE(savedDraft().updatedAt, saved.updatedAt);
    EXPECT_EQ(eventsNamed(Name::tradeInResumed).size(), 1u);
}

TEST_F(SellOnboardingFlowTest, PreparationReportsTheResumeOncePerRun)
{
    launchWithDraft();
    PublishedValues<bool> busy(*appStore, &AppStore::isPreparingSellOnboardingChanged,
        [](const AppStore &s) { return s.isPreparingSellOnboarding(); });

    await(appStore->prepareSellOnboarding());
    EXPECT_EQ(busy.values, (std::vector<bool> { true, false }));
    // One resume and one view of the current page, the body page, first of five.
    EXPECT_EQ(analytics->events,
        (std::vector<AnalyticsEventRecord> { { Name::tradeInResumed, stepParameters("body", 1, 5) },
            { Name::tradeInStepViewed, stepParameters("body", 1, 5) } }));

    // The second preparation refreshes again, the third lookup counting the capture, but reports
    // nothing more.
    await(appStore->prepareSellOnboarding());
    EXPECT_EQ(tradeIn->lookups, 3);
    EXPECT_EQ(analytics->events.size(), 2u);
}

TEST_F(SellOnboardingFlowTest, EditReopensTheCompletedIntake)
{
    SellOnboardingDraft base = launchWithDraft();
    answerEverything();
    base = savedDraft();
    // Fixed times in the past, so the test can show startedAt carried over and updatedAt set to
    // now.
    const CompletedTradeInIntake intake { base.specification, base.answers, at("2026-02-01T10:00:00Z"),
        at("2026-02-01T10:20:00Z"), std::nullopt, std::nullopt };
    appStore->updateSettings([&intake](AppSettings &settings) {
        settings.lastCompletedTradeInIntake = intake;
        settings.sellOnboardingDraft.reset();
    });
    clock->advance(600);

    // Builds a new draft from the last completed intake, as there is no current draft.
    await(appStore->editTradeInQuote());

    const SellOnboardingDraft draft = savedDraft();
    EXPECT_EQ(draft.entryPoint, Entry::editQuote);
    // Tracking restarts for the edit, so the condition start can be reported again.
    EXPECT_FALSE(draft.hasTrackedConditionStart);
    EXPECT_EQ(draft.currentStep, Step::body);
    EXPECT_EQ(draft.furthestStep, Step::body);
    TradeInIntakeAnswers carried = intake.answers;
    carried.desktopAccessoriesIncluded.reset(); // a notebook has no desktop accessories
    EXPECT_EQ(draft.answers, carried);
    // startedAt comes from the intake, while updatedAt is the current time.
    EXPECT_EQ(draft.startedAt, intake.startedAt);
    EXPECT_EQ(draft.updatedAt, clock->now());
    EXPECT_FALSE(appStore->isPreparingSellOnboarding());
    // An edit reports a start with the edit entry point and a view of the first page, not a
    // resume.
    EXPECT_EQ(analytics->events,
        (std::vector<AnalyticsEventRecord> {
            { Name::tradeInStarted, deviceParametersWith("entry_point", "edit_quote") },
            { Name::tradeInStepViewed, stepParameters("body", 1, 5) } }));
}

TEST_F(SellOnboardingFlowTest, SecondEditTapReturnsAtOnce)
{
    launchWithDraft();
    tradeIn->lookupGate.close();
    QCoro::Task<void> first = appStore->editTradeInQuote();
    // The gate is already waited on before the first await, so the edit reaches the lookup
    // synchronously.
    ASSERT_EQ(tradeIn->lookupGate.waiting(), 1);
    EXPECT_TRUE(appStore->isPreparingSellOnboarding());

    // The second call must finish within the timeout while the first is held, with no new lookup
    // (two, counting the capture).
    await(appStore->editTradeInQuote(), 1000);
    EXPECT_EQ(tradeIn->lookups, 2);
    EXPECT_TRUE(appStore->isPreparingSellOnboarding());

    tradeIn->lookupGate.open();
    await(std::move(first));
    EXPECT_FALSE(appStore->isPreparingSellOnboarding());
}

// A draft removed while a capture awaits its refresh stays removed; finishing setup in selling
// mode always ends on a draft.
TEST_F(SellOnboardingFlowTest, DraftRemovedDuringACapture)
{
    // Gives the edit a completed intake to rebuild its draft from.
    SellOnboardingDraft base = launchWithDraft();
    appStore->updateSettings([&base](AppSettings &settings) {
        settings.lastCompletedTradeInIntake
            = CompletedTradeInIntake { base.specification, base.answers, base.startedAt, base.startedAt, {}, {} };
    });

    tradeIn->lookupGate.close();
    QCoro::Task<void> editing = appStore->editTradeInQuote();
    ASSERT_EQ(tradeIn->lookupGate.waiting(), 1);
    ASSERT_TRUE(appStore->settings().sellOnboardingDraft);
    // Discards while the edit waits at the gate; the finishing edit must not write the draft back.
    appStore->discardSellOnboardingDraft();
    tradeIn->lookupGate.open();
    await(std::move(editing));
    EXPECT_FALSE(savedSettings().sellOnboardingDraft);
    EXPECT_FALSE(appStore->isPreparingSellOnboarding());

    storeDraft(base);
    tradeIn->lookupGate.close();
    // Notifications and launch at login off, analytics and ads measurement on, as the two
    // selling-setup tests show.
    QCoro::Task<void> finishing = appStore->finishOnboardingInOrvantaMode(false, false, true, true);
    ASSERT_TRUE(processEventsUntil([&] { return tradeIn->lookupGate.waiting() == 1; }));
    appStore->discardSellOnboardingDraft();
    tradeIn->lookupGate.open();
    await(std::move(finishing));
    // Unlike the edit, finishing recaptures after the discard, so a draft with the onboarding
    // entry always exists.
    ASSERT_TRUE(savedSettings().sellOnboardingDraft);
    EXPECT_EQ(savedDraft().entryPoint, Entry::onboarding);
}

TEST_F(SellOnboardingFlowTest, MovesReportCompletedPagesOnlyForward)
{
    launchWithDraft();
    const std::vector<Step> steps = appStore->sellOnboardingSteps();
    ASSERT_EQ(steps, (std::vector<Step> { Step::body, Step::screen, Step::battery, Step::functionality, Step::info }));
    // Reads the page's 1-based position and the page count from the listed steps.
    const auto parametersOf = [&steps](Step step) {
        const int index = int(std::find(steps.begin(), steps.end(), step) - steps.begin());
        return stepParameters(enumText(step).toLatin1().constData(), index + 1, int(steps.size()));
    };
    struct Move
    {
        Step target;
        Step furthest;
        std::optional<Step> completed;
        bool conditionStart; // first arrival at the body page of a draft begun in onboarding
    };
    // A completed event fires only for the page just left when the move goes one page past the
    // furthest. Moving back, revisiting or jumping ahead moves the furthest page or not, with no
    // completion. The condition start fires on the first return to the body page.
    const Move moves[] = {
        { Step::screen, Step::screen, Step::body, false }, { Step::body, Step::screen, std::nullopt, true },
        { Step::screen, Step::screen, std::nullopt, false }, { Step::battery, Step::battery, Step::screen, false },
        { Step::body, Step::battery, std::nullopt, false },
        { Step::info, Step::info, std::nullopt, false }, // a jump from behind the furthest page
    };
    for (const Move &move : moves) {
        SCOPED_TRACE(enumText(move.target).toStdString());
        analytics_clear();
        // Five seconds per move so each move's updatedAt is distinct.
        clock->advance(5);
        appStore->moveSellOnboardingStep(move.target);

        const SellOnboardingDraft draft = savedDraft();
        EXPECT_EQ(draft.currentStep, move.target);
        EXPECT_EQ(draft.furthestStep, move.furthest);
        EXPECT_EQ(draft.updatedAt, clock->now());
        std::vector<AnalyticsEventRecord> expected;
        if (move.completed)
            expected.push_back({ Name::tradeInStepCompleted, parametersOf(*move.completed) });
        expected.push_back({ Name::tradeInStepViewed, parametersOf(move.target) });
        // The condition events carry the device parameters with the onboarding entry point, merged
        // with the body page's step parameters, and are reported twice under two names.
        if (move.conditionStart) {
            AnalyticsParameters parameters = deviceParametersWith("entry_point", "onboarding");
            parameters.merge(parametersOf(Step::body));
            expected.push_back({ Name::tradeInConditionStarted, parameters });
            expected.push_back({ Name::adsTradeInConditionStarted, parameters });
        }
        EXPECT_EQ(analytics->events, expected);
    }
    // The flag stays set after the first condition start, so it is never reported again.
    EXPECT_TRUE(savedDraft().hasTrackedConditionStart);
}

TEST_F(SellOnboardingFlowTest, AnswerSettersAndTheirGuards)
{
    launchWithDraft();
    struct Row
    {
        const char *name;
        std::function<void(AppStore &)> set;
        std::function<bool(const TradeInIntakeAnswers &)> written;
    };
    // Each row calls one setter and checks the draft field it should write.
    const Row table[] = {
        { "body", [](AppStore &s) { s.setBodyCondition(TradeInConditionGrade::poor); },
            [](const TradeInIntakeAnswers &a) { return a.bodyCondition == TradeInConditionGrade::poor; } },
        { "screen", [](AppStore &s) { s.setScreenCondition(TradeInConditionGrade::fair); },
            [](const TradeInIntakeAnswers &a) { return a.screenCondition == TradeInConditionGrade::fair; } },
        { "battery bad", [](AppStore &s) { s.setBatteryCondition(AutomaticBatteryGrade::bad); },
            [](const TradeInIntakeAnswers &a) { return a.batteryCondition == AutomaticBatteryGrade::bad; } },
        { "system", [](AppStore &s) { s.setSystemFunctions(false); },
            [](const TradeInIntakeAnswers &a) { return a.systemFunctions == false; } },
        { "trackpad", [](AppStore &s) { s.setTrackpadWorks(true); },
            [](const TradeInIntakeAnswers &a) { return a.trackpadWorks == true; } },
        { "keyboard", [](AppStore &s) { s.setKeyboardWorks(false); },
            [](const TradeInIntakeAnswers &a) { return a.keyboardWorks == false; } },
        { "British keyboard, layout unknown", [](AppStore &s) { s.setBritishKeyboard(false); },
            [](const TradeInIntakeAnswers &a) { return a.britishKeyboard == false; } },
        { "charger", [](AppStore &s) { s.setChargerIncluded(true); },
            [](const TradeInIntakeAnswers &a) { return a.chargerIncluded == true; } },
        { "accessories", [](AppStore &s) { s.setDesktopAccessoriesIncluded(false); },
            [](const TradeInIntakeAnswers &a) { return a.desktopAccessoriesIncluded == false; } },
    };
    for (const Row &row : table) {
        SCOPED_TRACE(row.name);
        clock->advance(5);
        row.set(*appStore);
        // Each answer is written and stamps updatedAt with the current time.
        EXPECT_TRUE(row.written(savedDraft().answers));
        EXPECT_EQ(savedDraft().updatedAt, clock->now());
    }
    // Answers alone report no analytics.
    EXPECT_TRUE(analytics->events.empty());

    const SellOnboardingDraft before = savedDraft();
    clock->advance(5);
    // The two non-answer battery grades are refused, so the draft stays as it was, updatedAt
    // included.
    appStore->setBatteryCondition(AutomaticBatteryGrade::notApplicable);
    appStore->setBatteryCondition(AutomaticBatteryGrade::unavailable);
    EXPECT_EQ(savedDraft(), before);

    // A detected layout locks the answer.
    device->profile.keyboardLayoutDetection.verdict = KeyboardLayoutVerdict::british;
    appStore->refreshLocalDeviceInfo();
    appStore->setBritishKeyboard(false);
    EXPECT_EQ(savedDraft(), before);

    // Without a draft, setters and moves change no settings at all.
    storeDraft(std::nullopt);
    const AppSettings without = appStore->settings();
    appStore->setBodyCondition(TradeInConditionGrade::good);
    appStore->moveSellOnboardingStep(Step::screen);
    EXPECT_EQ(appStore->settings(), without);
}

TEST_F(SellOnboardingFlowTest, DiscardingRemovesTheDraft)
{
    for (const bool analyticsOn : { true, false }) {
        SCOPED_TRACE(analyticsOn);
        // Starts a fresh launch for each analytics setting.
        TearDown();
        launchWithDraft(analyticsOn);
        appStore->moveSellOnboardingStep(Step::screen);
        analytics_clear();
        appStore->discardSellOnboardingDraft();
        EXPECT_FALSE(savedSettings().sellOnboardingDraft);
        if (analyticsOn)
            EXPECT_EQ(analytics->events,
                (std::vector<AnalyticsEventRecord> { { Name::tradeInCancelled, stepParameters("screen", 2, 5) } }));
        else
            EXPECT_TRUE(analytics->events.empty());
    }
}

TEST_F(SellOnboardingFlowTest, SellingSetupWithAnalytics)
{
    launchSelling(false, false);
    analytics_clear();
    PublishedValues<bool> busy(*appStore, &AppStore::isPreparingSellOnboardingChanged,
        [](const AppStore &s) { return s.isPreparingSellOnboarding(); });

    // Selling setup with analytics and ads measurement on, notifications and launch at login off.
    await(appStore->finishOnboardingInOrvantaMode(false, false, true, true));

    const AppSettings saved = savedSettings();
    EXPECT_TRUE(saved.orvantaModeEnabled);
    // Selling setup leaves onboarding incomplete while a draft exists.
    EXPECT_FALSE(saved.hasCompletedOnboarding);
    EXPECT_FALSE(saved.notificationsEnabled);
    EXPECT_TRUE(saved.analyticsEnabled);
    EXPECT_TRUE(saved.adsMeasurementEnabled);
    // With notifications and launch at login off, neither a permission request nor a login-item
    // change happens.
    EXPECT_EQ(reminderService->permissionRequests, 0);
    EXPECT_EQ(loginItem->changes, 0);
    ASSERT_TRUE(saved.sellOnboardingDraft);
    EXPECT_EQ(saved.sellOnboardingDraft->entryPoint, Entry::onboarding);
    // The condition start was reported during setup, so the flag is already set.
    EXPECT_TRUE(saved.sellOnboardingDraft->hasTrackedConditionStart);
    EXPECT_EQ(busy.values, (std::vector<bool> { true, false }));
    EXPECT_EQ(analytics->userProperties["app_mode"], "sell");
    // App context and mode selection come before the trade-in start, view and both condition-start
    // events.
    EXPECT_EQ(eventNames(),
        (std::vector<Name> { Name::appContext, Name::appModeSelected, Name::tradeInStarted, Name::tradeInStepViewed,
            Name::tradeInConditionStarted, Name::adsTradeInConditionStarted }));
    EXPECT_EQ(eventsNamed(Name::appModeSelected).front().parameters,
        (AnalyticsParameters {
            { "app_mode", AnalyticsValue::string("sell") }, { "source", AnalyticsValue::string("onboarding") } }));
    EXPECT_EQ(eventsNamed(Name::tradeInStarted).front().parameters, deviceParametersWith("entry_point", "onboarding"));
}

TEST_F(SellOnboardingFlowTest, SellingSetupWithoutAnalytics)
{
    launchSelling(false, false);
    analytics_clear();
    // Notifications and launch at login on, analytics and ads measurement off.
    await(appStore->finishOnboardingInOrvantaMode(true, true, false, false));
    const AppSettings saved = savedSettings();
    EXPECT_TRUE(saved.notificationsEnabled);
    // A permission request and a login-item change each happen once, and no events are reported.
    EXPECT_EQ(reminderService->permissionRequests, 1);
    EXPECT_EQ(loginItem->changes, 1);
    EXPECT_TRUE(saved.launchAtLoginEnabled);
    EXPECT_TRUE(analytics->events.empty());
    ASSERT_TRUE(saved.sellOnboardingDraft);
    // With analytics off the condition start is not reported, so the flag stays clear.
    EXPECT_FALSE(saved.sellOnboardingDraft->hasTrackedConditionStart);
    EXPECT_FALSE(saved.hasCompletedOnboarding);
}

TEST_F(SellOnboardingFlowTest, BuyingSetupAfterAnAbandonedSellingSetup)
{
    loginItem->enabled = true;
    adminChecker->allowed = true;
    launchWithDraft(false);
    // The login item is already enabled, so asking for launch at login changes nothing.
    await(appStore->finishOnboardingInBuyMode(false, true, true, false));
    const AppSettings saved = savedSettings();
    // Buying removes the abandoned selling draft and completes onboarding.
    EXPECT_FALSE(saved.sellOnboardingDraft);
    EXPECT_FALSE(saved.orvantaModeEnabled);
    EXPECT_TRUE(saved.hasCompletedOnboarding);
    EXPECT_EQ(loginItem->changes, 0);
    EXPECT_TRUE(appStore->adminPanelAllowed());
    EXPECT_EQ(analytics->userProperties["app_mode"], "buy");
    EXPECT_EQ(
        eventNames(), (std::vector<Name> { Name::appContext, Name::appModeSelected, Name::buyOnboardingCompleted }));
    EXPECT_EQ(eventsNamed(Name::appModeSelected).front().parameters,
        (AnalyticsParameters {
            { "app_mode", AnalyticsValue::string("buy") }, { "source", AnalyticsValue::string("onboarding") } }));
}

TEST_F(SellOnboardingFlowTest, PreparationChecklist)
{
    launchSelling();
    int saves = 0;
    // Counts every settingsChanged emission.
    QObject::connect(appStore.get(), &AppStore::settingsChanged, [&saves] { ++saves; });
    appStore->setPreparationItem(TradeInPreparationItem::eraseMac, true);
    appStore->setPreparationItem(TradeInPreparationItem::eraseMac, true);
    appStore->setPreparationItem(TradeInPreparationItem::backUpMac, false);
    EXPECT_EQ(savedSettings().completedTradeInPreparationItems, std::set { TradeInPreparationItem::eraseMac });
    // Three emissions for three calls, though the repeated check and the unchecking of an absent
    // item leave the set unchanged.
    EXPECT_EQ(saves, 3);
    // Unchecking the only item leaves the set empty.
    appStore->setPreparationItem(TradeInPreparationItem::eraseMac, false);
    EXPECT_TRUE(savedSettings().completedTradeInPreparationItems.empty());
}

// The sell-onboarding and full resets end a preparation held at its refresh: the draft they
// cleared stays cleared and the busy flag stays down. The cached-data reset does not end it.
TEST_F(SellOnboardingFlowTest, ResetsDuringAHeldPreparation)
{
    using Start = std::function<QCoro::Task<void>(AppStore &)>;
    const Start prepare = [](AppStore &s) { return s.prepareSellOnboarding(); };
    const Start edit = [](AppStore &s) { return s.editTradeInQuote(); };
    const Start finish = [](AppStore &s) { return s.finishOnboardingInOrvantaMode(false, false, true, true); };
    // ended tells whether the reset ends the held preparation at once and clears the sell data.
    const struct
    {
        const char *name;
        Start start;
        std::function<void(AppStore &)> reset;
        bool ended;
    } rows[] = {
        { "preparation, sell data", prepare, [](AppStore &s) { s.resetSellOnboardingData(); }, true },
        { "preparation, everything", prepare, [](AppStore &s) { s.resetLocalData(); }, true },
        { "edit, sell data", edit, [](AppStore &s) { s.resetSellOnboardingData(); }, true },
        { "selling setup, sell data", finish, [](AppStore &s) { s.resetSellOnboardingData(); }, true },
        { "preparation, cached data", prepare, [](AppStore &s) { s.resetCachedAPIData(); }, false },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // Each row gets a fresh launch and a fresh scripted client, so no state carries over.
        TearDown();
        api = std::make_shared<ScriptedAPIClient>();
        const SellOnboardingDraft base = launchWithDraft();
        // Gives the edit row a completed intake to rebuild from, and the resets something to
        // clear.
        appStore->updateSettings([&base](AppSettings &settings) {
            settings.lastCompletedTradeInIntake
                = CompletedTradeInIntake { base.specification, base.answers, base.startedAt, base.startedAt, {}, {} };
        });
        tradeIn->lookupGate.close();
        QCoro::Task<void> running = row.start(*appStore);
        // Waits until the lookup is held before resetting.
        ASSERT_TRUE(processEventsUntil([&] { return tradeIn->lookupGate.waiting() == 1; }));
        ASSERT_TRUE(appStore->isPreparingSellOnboarding());

        row.reset(*appStore);
        // The ending resets lower the flag before the gate opens, while the cached-data reset
        // leaves it up.
        EXPECT_EQ(appStore->isPreparingSellOnboarding(), !row.ended);
        // Cleared so only events after the reset count.
        analytics_clear();
        tradeIn->lookupGate.open();
        await(std::move(running));

        const AppSettings saved = savedSettings();
        EXPECT_FALSE(appStore->isPreparingSellOnboarding());
        if (row.ended) {
            // The draft and the completed intake stay cleared, and the finishing task reports
            // nothing.
            EXPECT_FALSE(saved.sellOnboardingDraft);
            EXPECT_FALSE(saved.lastCompletedTradeInIntake);
            EXPECT_TRUE(analytics->events.empty());
        } else {
            EXPECT_TRUE(saved.sellOnboardingDraft);
        }
    }
}

} // namespace sell_onboarding_flow_test
