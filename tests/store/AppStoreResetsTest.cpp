/*
 * Exercises the store's reset actions, its diagnostics and device summary texts, and coverage or
 * verification calls that are still waiting when a reset lands. Most tests launch a store from
 * settings filled by launchFilled. They then check both the in-memory accessors and what
 * savedSettings reads back from the settings store. Looping tests call TearDown and install a
 * fresh scripted client before each relaunch, so every pass starts from a new store and empty
 * client records. Held calls wait at a closed gate in the scripted client. The reset runs while
 * they wait, then the gate opens and the test waits for the awaiting task to end.
 */
#include "service/AttestedSender.h"
#include "support/AppStoreFixture.h"
#include "tradein/InstantQuoteEvent.h"

#include <gtest/gtest.h>

namespace app_store_resets_test {

using namespace velmorant;
using namespace velmorant::test;

namespace {

// Builds a coverage record whose serial matches the serial SetUp gives the device; checkedAt feeds
// the relative "Coverage checked" line in diagnostics.
CoverageRecord coverage(Date checkedAt)
{
    CoverageRecord record;
    record.serialNumber = QStringLiteral("C02XY1234567");
    record.servicePlanStatus = QStringLiteral("Device Registered");
    record.checkedAt = checkedAt;
    return record;
}

// Order details with a fixed order number; the device summary test expects this number to replace
// the one carried by a coverage record.
OrderDetails order(Date checkedAt)
{
    OrderDetails details;
    details.orderNumber = QStringLiteral("PV-1001");
    details.checkedAt = checkedAt;
    return details;
}

// Each call draws a new random id, so the three pending events in launchFilled are distinct and
// the queue comparisons cover a real list rather than one repeated value.
InstantQuoteEvent event()
{
    InstantQuoteEvent value;
    value.id = Uuid::random();
    value.payload.event = QStringLiteral("price_offered");
    return value;
}

class AppStoreResetsTest : public AppStoreFixture
{
protected:
    // Fixes the device profile after the fixture's own setup, so the Device, System and Serial
    // lines are known; the model number is left unset, which is why it reads Unknown unless a test
    // sets it.
    void SetUp() override
    {
        AppStoreFixture::SetUp();
        device->profile.modelName = QStringLiteral("MacBook Pro");
        device->profile.modelIdentifier = QStringLiteral("MacBookPro18,3");
        device->profile.serialNumber = QStringLiteral("C02XY1234567");
        device->profile.macOSVersion = QStringLiteral("Debian GNU/Linux 12 (bookworm)");
    }

    // A store that knows a little of everything.
    void launchFilled(bool quoteDerivedEstimate = false)
    {
        // One check time serves every cached record, so the checkedAt values later compared
        // against stored coverage and order all match.
        const Date checked = at("2026-03-01T06:00:00Z");
        AppSettings settings = AppSettings::defaultValue();
        settings.hasCompletedOnboarding = true;
        settings.orvantaModeEnabled = true;
        settings.analyticsEnabled = true;
        settings.notificationMarketingEnabled = true;
        settings.lastKnownEmail = QStringLiteral("owner@example.com");
        settings.lastPostCode = QStringLiteral("SW1A 1AA");
        settings.lastCoverage = coverage(checked);
        settings.lastOrderDetails = order(checked);
        settings.lastServicePlanEligible = true;
        settings.coverageHistory = { coverage(checked) };
        TradeInEstimate estimate;
        estimate.displayValue = QStringLiteral("£390.00");
        estimate.rawValue = 390;
        estimate.checkedAt = checked;
        // With the flag set, the estimate carries a pricing breakdown; the sell reset removes only
        // such an estimate, while the plain one in the table test survives it.
        if (quoteDerivedEstimate)
            estimate.pricingBreakdown = TradeInQuoteBreakdown {};
        settings.lastTradeInEstimate = estimate;
        settings.sellOnboardingDraft = SellOnboardingDraft {};
        settings.lastCompletedTradeInIntake = CompletedTradeInIntake {};
        // Three pending and one rejected event give the queue checks non-empty lists, which every
        // reset must leave as stored.
        settings.pendingInstantQuoteEvents = { event(), event(), event() };
        settings.rejectedInstantQuoteEvents = { event() };
        settings.batteryPreferences = { true, 42 };
        // Settings are persisted before the store is created, so the store starts from them;
        // stored keeps the same copy as the baseline for later comparisons.
        persistSettings(settingsStore, settings);
        stored = settings;
        eventSender = nullptr;
        AppStore::Dependencies deps = dependencies();
        // The deferring sender replaces the default one in the dependencies handed to the store.
        deps.instantQuoteEventSender = std::make_shared<DeferringEventSender>();
        appStore = AppStore::create(std::move(deps));
        // Blocks until the test clock reports a pending sleeper; if that never happens, the ASSERT
        // ends this helper and the test's later checks run against whatever state exists.
        ASSERT_TRUE(processEventsUntil([&] { return clock->pendingSleepers() >= 1; }));

        // None of these values are in the persisted settings; the reset tests check which of them
        // each reset clears.
        appStore->setActivationChallenge(ActivationChallenge { QStringLiteral("ch-1"), 600, 60 });
        appStore->setActivationCode(QStringLiteral("123456"));
        appStore->setAdminPanelAllowed(true);
        appStore->setRegistrationEmailError(QStringLiteral("bad"));
        appStore->setContactPreferencePhoneNumber(QStringLiteral("07700 900123"));
        appStore->recordDebugEvent(QStringLiteral("Quote"), QStringLiteral("Something happened"));
        appStore->setRequestedDashboardSectionID(QStringLiteral("battery"));
    }

    // Defers every event, so the queue stays put while a test looks.
    class DeferringEventSender : public InstantQuoteEventSending
    {
    public:
        QCoro::Task<void> send(InstantQuoteEvent, Uuid) override
        {
            throw AttestedSendError::rejected(503);
            // Never reached, but its presence makes send a coroutine, so the thrown rejection is
            // stored in the returned task and surfaces when that task is awaited.
            co_return;
        }
    };

    // The settings launchFilled persisted, used as the baseline for the queue, installation ID and
    // battery preference checks.
    AppSettings stored;
};

} // namespace

TEST_F(AppStoreResetsTest, EachResetClearsItsShareAndKeepsTheQueue)
{
    // One row per narrower reset: each flag names a share of state that reset must clear, and
    // every share not flagged must survive.
    struct Expectation
    {
        const char *name;
        std::function<void(AppStore &)> reset;
        bool registration; // e-mail, postcode, challenge, keychain record
        bool cachedData; // coverage, order, estimate
        bool sellData; // draft, intake
        bool onboarding;
        QString message;
    };
    const std::vector<Expectation> table {
        { "sell onboarding", [](AppStore &s) { s.resetSellOnboardingData(); }, false, false, true, false,
            QStringLiteral("Saved sell onboarding data cleared.") },
        { "registration", [](AppStore &s) { s.resetRegistrationData(); }, true, false, false, false,
            QStringLiteral("Registration details cleared.") },
        { "cached data", [](AppStore &s) { s.resetCachedAPIData(); }, false, true, false, false,
            QStringLiteral("Cached API data cleared.") },
        { "onboarding", [](AppStore &s) { s.resetOnboarding(); }, false, false, false, true,
            QStringLiteral("Onboarding will show again.") },
    };
    for (const Expectation &row : table) {
        SCOPED_TRACE(row.name);
        // Tearing down and replacing the scripted client makes api->cleared count only the current
        // row's reset.
        TearDown();
        api = std::make_shared<ScriptedAPIClient>();
        launchFilled();
        // All three busy flags are raised before the reset, so each row can show which flows its
        // reset ends.
        appStore->setIsCheckingCoverage(true);
        appStore->setIsVerifyingActivation(true);
        appStore->setIsPreparingSellOnboarding(true);
        row.reset(*appStore);
        const AppSettings saved = savedSettings();

        EXPECT_EQ(saved.pendingInstantQuoteEvents, stored.pendingInstantQuoteEvents);
        EXPECT_EQ(saved.rejectedInstantQuoteEvents, stored.rejectedInstantQuoteEvents);
        EXPECT_EQ(saved.instantQuoteInstallationID, stored.instantQuoteInstallationID);
        EXPECT_EQ(appStore->message(), row.message);

        EXPECT_EQ(saved.lastKnownEmail.isEmpty(), row.registration);
        EXPECT_EQ(appStore->registrationEmail().isEmpty(), row.registration);
        EXPECT_EQ(saved.lastPostCode.isEmpty(), row.registration);
        // The activation challenge and code are held only in memory, and they go with the
        // registration share.
        EXPECT_EQ(!appStore->activationChallenge(), row.registration);
        EXPECT_EQ(appStore->activationCode().isEmpty(), row.registration);
        // The registration reset deletes the device's record through the client once; the other
        // resets never call it.
        EXPECT_EQ(api->cleared.size(), row.registration ? 1 : 0);

        EXPECT_EQ(!saved.lastCoverage, row.cachedData);
        EXPECT_EQ(!appStore->coverageRecord(), row.cachedData);
        EXPECT_EQ(!saved.lastOrderDetails, row.cachedData);
        EXPECT_EQ(saved.coverageHistory.empty(), row.cachedData);
        // Eligibility was seeded true, so it stays true unless cached data is cleared.
        EXPECT_EQ(saved.lastServicePlanEligible, !row.cachedData);
        EXPECT_EQ(!saved.lastTradeInEstimate, row.cachedData); // a plain estimate survives the sell reset
        EXPECT_EQ(appStore->coverageState().is<AppDataState<CoverageRecord>::Idle>(), row.cachedData);

        EXPECT_EQ(!saved.sellOnboardingDraft, row.sellData);
        EXPECT_EQ(!saved.lastCompletedTradeInIntake, row.sellData);

        // The flows that would write back what a reset clears are ended, their busy flags cleared.
        EXPECT_EQ(appStore->isCheckingCoverage(), !(row.registration || row.cachedData));
        EXPECT_EQ(appStore->isVerifyingActivation(), !(row.registration || row.cachedData));
        EXPECT_EQ(appStore->isPreparingSellOnboarding(), !row.sellData);

        EXPECT_EQ(saved.hasCompletedOnboarding, !row.onboarding);
        EXPECT_EQ(appStore->adminPanelAllowed(), !row.onboarding);

        // The contact phone number goes with both the registration and the cached-data resets.
        EXPECT_EQ(appStore->contactPreferencePhoneNumber().isEmpty(), row.registration || row.cachedData);
        // Mode and battery preferences belong to no reset share and survive every row.
        EXPECT_TRUE(saved.orvantaModeEnabled);
        EXPECT_EQ(saved.batteryPreferences, stored.batteryPreferences);
    }
}

TEST_F(AppStoreResetsTest, SellResetRemovesOnlyAQuoteDerivedEstimate)
{
    // A quote-derived estimate is removed by the sell reset from saved settings, and the estimate
    // state returns to idle.
    launchFilled(true);
    appStore->resetSellOnboardingData();
    EXPECT_FALSE(savedSettings().lastTradeInEstimate);
    EXPECT_TRUE(appStore->estimateState().is<AppDataState<TradeInEstimate>::Idle>());
    // The newest debug event is at the front of the list.
    EXPECT_EQ(appStore->debugEvents().front().message, QStringLiteral("Sell onboarding data reset"));
}

TEST_F(AppStoreResetsTest, FullResetLeavesAFirstLaunchWithTheQueueKept)
{
    // Copies of unreadable records the loader kept, with the old personal data.
    settingsStore.defaults().setData(settingsStore.backupKey(), "owner@example.com");
    // A suffixed backup key and a key outside the backup set show that the reset removes every
    // backup copy but leaves unrelated entries.
    settingsStore.defaults().setData(settingsStore.backupKey() + QStringLiteral(".2"), "SW1A 1AA");
    settingsStore.defaults().setData(QStringLiteral("Velmorant.Other"), "kept");
    launchFilled();
    appStore->setIsCheckingCoverage(true);
    // A loading coverage state that still holds the old record must also end idle, not fall back
    // to a success showing that record.
    appStore->setCoverageState(AppDataState<CoverageRecord>::loading(stored.lastCoverage));

    appStore->resetLocalData();

    // The expected result is the defaults plus the three instant-quote fields, checked both in
    // memory and in the saved settings.
    AppSettings expected = AppSettings::defaultValue();
    expected.pendingInstantQuoteEvents = stored.pendingInstantQuoteEvents;
    expected.rejectedInstantQuoteEvents = stored.rejectedInstantQuoteEvents;
    expected.instantQuoteInstallationID = stored.instantQuoteInstallationID;
    EXPECT_EQ(appStore->settings(), expected);
    EXPECT_EQ(savedSettings(), expected);
    EXPECT_FALSE(settingsStore.defaults().contains(settingsStore.backupKey()));
    EXPECT_FALSE(settingsStore.defaults().contains(settingsStore.backupKey() + QStringLiteral(".2")));
    EXPECT_TRUE(settingsStore.defaults().contains(u"Velmorant.Other"));

    // The only debug event left is the one the reset logs when it refreshes device info; the event
    // recorded in launchFilled is gone.
    ASSERT_EQ(appStore->debugEvents().size(), 1u);
    EXPECT_EQ(appStore->debugEvents()[0].category, QStringLiteral("Device"));
    EXPECT_EQ(appStore->debugEvents()[0].message, QStringLiteral("Refreshing local device info"));

    EXPECT_EQ(api->cleared, QStringList { QStringLiteral("C02XY1234567") });
    // Consent falls back to both switches off, and the tracker is reset once.
    EXPECT_EQ(analytics->consentChanges.back(), AnalyticsConsentConfiguration::fromSwitches(false, false));
    EXPECT_EQ(analytics->resetCount, 1);

    EXPECT_TRUE(appStore->registrationEmail().isEmpty());
    EXPECT_FALSE(appStore->coverageRecord());
    EXPECT_FALSE(appStore->orderDetails());
    EXPECT_FALSE(appStore->activationChallenge()); // the code step of a deleted registration is gone
    EXPECT_TRUE(appStore->activationCode().isEmpty());
    EXPECT_FALSE(appStore->adminPanelAllowed());
    EXPECT_FALSE(appStore->isCheckingCoverage());
    EXPECT_TRUE(appStore->coverageState().is<AppDataState<CoverageRecord>::Idle>());
    EXPECT_FALSE(appStore->requestedDashboardSectionID());
    EXPECT_FALSE(appStore->registrationEmailError());
    EXPECT_EQ(appStore->message(), QStringLiteral("Local data reset. Setup will show again."));
    // The running battery store alerts with the defaults now, and saves nothing older back.
    EXPECT_EQ(appStore->batteryStore()->preferences(), AppSettings::defaultValue().batteryPreferences);
}

TEST_F(AppStoreResetsTest, ARegistrationResetSettlesARunningCoverageCheck)
{
    launchFilled();
    appStore->setIsCheckingCoverage(true);
    appStore->setIsVerifyingActivation(true);
    // Both flows are loading with the old records; the reset settles each to success with that
    // record, its check time and a third argument of true, because the registration reset keeps
    // cached data.
    appStore->setCoverageState(AppDataState<CoverageRecord>::loading(stored.lastCoverage));
    appStore->setOrderState(AppDataState<OrderDetails>::loading(stored.lastOrderDetails));
    appStore->resetRegistrationData();
    EXPECT_FALSE(appStore->isCheckingCoverage());
    EXPECT_FALSE(appStore->isVerifyingActivation());
    EXPECT_EQ(appStore->coverageState(),
        AppDataState<CoverageRecord>::success(*stored.lastCoverage, stored.lastCoverage->checkedAt, true));
    EXPECT_EQ(appStore->orderState(),
        AppDataState<OrderDetails>::success(*stored.lastOrderDetails, stored.lastOrderDetails->checkedAt, true));
}

TEST_F(AppStoreResetsTest, DiagnosticsTextWithAnEmptyLog)
{
    launchFilled();
    // Refreshing device info logs its own event, so the log is emptied both before and after the
    // refresh to test an empty list.
    appStore->setDebugEvents({});
    // Two hours after launchFilled's check time, which yields "Coverage checked: 2 hours ago".
    clock->setNow(at("2026-03-01T08:00:00Z"));
    // An idle estimate state prints Unavailable even though the saved settings still hold an
    // estimate.
    appStore->setEstimateState(AppDataState<TradeInEstimate>::idle());
    appStore->setNotificationState(NotificationPreferenceState::provisional);
    device->profile.modelNumber = QStringLiteral("MK1E3B/A");
    appStore->refreshLocalDeviceInfo();
    appStore->setDebugEvents({});
    // With an empty log the text ends with the "Debug events:" header and its newline.
    EXPECT_EQ(appStore->diagnosticsText(),
        QStringLiteral("Velmorant Diagnostics\n"
                       "App mode: Orvanta\n"
                       "Device: MacBook Pro MacBookPro18,3\n"
                       "System: Debian GNU/Linux 12 (bookworm)\n"
                       "Serial: C02XY1234567\n"
                       "Model number: MK1E3B/A\n"
                       "Coverage: Device Registered\n"
                       "Coverage checked: 2 hours ago\n"
                       "Order: PV-1001\n"
                       "Estimate: Unavailable\n"
                       "Notification status: Provisional\n"
                       "Debug events:\n"));
}

TEST_F(AppStoreResetsTest, DiagnosticsTextListsTheNewestTwentyEvents)
{
    // A plain launch with default settings, so each record line shows its fallback text.
    launch();
    clock->setNow(at("2026-07-01T11:00:00Z")); // 12:00 in London
    // Twenty-five events are logged; only the newest twenty, Event 25 down to Event 6, are listed,
    // newest first.
    for (int number = 1; number <= 25; ++number)
        appStore->recordDebugEvent(QStringLiteral("Test"), QStringLiteral("Event %1").arg(number));
    QStringList expected {
        QStringLiteral("Velmorant Diagnostics"),
        QStringLiteral("App mode: Buy"),
        QStringLiteral("Device: MacBook Pro MacBookPro18,3"),
        QStringLiteral("System: Debian GNU/Linux 12 (bookworm)"),
        QStringLiteral("Serial: C02XY1234567"),
        QStringLiteral("Model number: Unknown"),
        QStringLiteral("Coverage: Not checked"),
        QStringLiteral("Coverage checked: Never"),
        QStringLiteral("Order: None"),
        QStringLiteral("Estimate: Unavailable"),
        QStringLiteral("Notification status: Not Set"),
        QStringLiteral("Debug events:"),
    };
    // Counting from 25 down while above 5 builds exactly twenty lines, matching the cut.
    for (int number = 25; number > 5; --number)
        expected << QStringLiteral("- 01/07/2026, 12:00 [Test] Event %1").arg(number);
    EXPECT_EQ(appStore->diagnosticsText(), expected.join(QLatin1Char('\n')));

    // Copying puts the same text on the pasteboard and sets a confirmation message.
    appStore->copyDiagnostics();
    EXPECT_EQ(pasteboard->texts.back(), expected.join(QLatin1Char('\n')));
    EXPECT_EQ(appStore->message(), QStringLiteral("Diagnostics copied."));
}

TEST_F(AppStoreResetsTest, DeviceSummaryFallsBackToUnknown)
{
    launch();
    // The Device and Serial lines come from the SetUp profile; every other line takes its fallback
    // on a plain launch.
    const QString device = QStringLiteral("Device: MacBook Pro MacBookPro18,3\nSerial: C02XY1234567\n");
    EXPECT_EQ(appStore->deviceSummaryText(),
        device
            + QStringLiteral("Model number: Unknown\nOrder: Unknown\nCoverage: Not checked\nWarranty: Unknown\n"
                             "Estimate: Unavailable"));

    // The coverage's order number and an order item's warranty fill in.
    CoverageRecord record = coverage(clock->now());
    // With no order details set, the coverage record's order number fills the Order line.
    record.orderNumber = QStringLiteral("PV-2002");
    appStore->setCoverageRecord(record);
    EXPECT_TRUE(appStore->deviceSummaryText().contains(QStringLiteral("\nOrder: PV-2002\n")));
    // Order details then take over the Order line; item 0 has no warranty, so the summary must
    // look past it to the second item.
    OrderDetails details = order(clock->now());
    details.items.resize(2);
    details.items[1].warrantyExpiry = QStringLiteral("2027-03-01");
    appStore->setOrderDetails(details);
    const QString summary = appStore->deviceSummaryText();
    EXPECT_TRUE(summary.contains(QStringLiteral("\nOrder: PV-1001\n")));
    EXPECT_TRUE(summary.contains(QStringLiteral("\nWarranty: 2027-03-01\n")));
}

// Checks that finish after the full reset write nothing back: one run in the coverage slot (ended
// by cancellation) and one awaited by a caller without a token (ended by the reset generation).
TEST_F(AppStoreResetsTest, AHeldCoverageCheckWritesNothingAfterTheFullReset)
{
    for (const bool inSlot : { true, false }) {
        SCOPED_TRACE(inSlot ? "slot" : "caller");
        TearDown();
        api = std::make_shared<ScriptedAPIClient>();
        launchFilled();
        // Seeds an activation for the serial and one lookup answer; the closed gate holds the
        // lookup until the test opens it.
        api->activations.insert(QStringLiteral("C02XY1234567"));
        api->lookup.gate.close();
        api->lookup.answers.push_back(RegistrationResult { coverage(clock->now()), order(clock->now()), {}, true });
        bool done = inSlot; // only a caller waits for the ending
        if (inSlot)
            appStore->refreshCoverage();
        else
            appStore->startDetached([&done](std::shared_ptr<AppStore> store) -> QCoro::Task<void> {
                // Run without a token, checkCoverage must report false when it finishes after the
                // reset.
                auto checking = store->checkCoverage();
                EXPECT_FALSE(co_await std::move(checking));
                done = true;
            });
        // The reset runs only once the lookup is waiting at the gate, so the answer arrives after
        // it.
        ASSERT_TRUE(processEventsUntil([&] { return api->lookup.gate.waiting() == 1; }));

        appStore->resetLocalData();
        EXPECT_FALSE(appStore->isCheckingCoverage());
        // Opening the gate releases the held answer, which the store must discard.
        api->lookup.gate.open();
        ASSERT_TRUE(processEventsUntil([&] { return done; }));
        // One more event pass gives any work posted after the task ended a chance to run before
        // the checks.
        QCoreApplication::processEvents();

        const AppSettings saved = savedSettings();
        EXPECT_FALSE(saved.lastCoverage);
        EXPECT_FALSE(saved.lastOrderDetails);
        EXPECT_TRUE(saved.coverageHistory.empty());
        EXPECT_FALSE(appStore->isCheckingCoverage());
        EXPECT_FALSE(appStore->coverageRecord());
        EXPECT_TRUE(appStore->coverageState().is<AppDataState<CoverageRecord>::Idle>());
        EXPECT_TRUE(appStore->orderState().is<AppDataState<OrderDetails>::Idle>());
    }
}

// The service accepted the code after the registration reset: the record it issued goes, and no
// check follows.
TEST_F(AppStoreResetsTest, AHeldVerificationLeavesNoRecordAfterTheRegistrationReset)
{
    launchFilled(); // at the code step, with a typed code
    // The held verification will report success once released.
    api->verification.gate.close();
    api->verification.answers.push_back(true);
    bool done = false;
    appStore->startDetached([&done](std::shared_ptr<AppStore> store) -> QCoro::Task<void> {
        auto verifying = store->verifyActivationCode();
        EXPECT_FALSE(co_await std::move(verifying));
        done = true;
    });
    ASSERT_TRUE(processEventsUntil([&] { return api->verification.gate.waiting() == 1; }));

    // The reset lands while the verification waits at the gate.
    appStore->resetRegistrationData();
    EXPECT_FALSE(appStore->isVerifyingActivation());
    api->verification.gate.open();
    ASSERT_TRUE(processEventsUntil([&] { return done; }));

    // Exactly one verification reached the client, and no activation remains for the serial
    // afterwards.
    EXPECT_EQ(api->verifications.size(), 1u);
    EXPECT_FALSE(api->hasActivation(QStringLiteral("C02XY1234567")));
    EXPECT_TRUE(api->lookups.empty());
    EXPECT_TRUE(api->activationRequests.empty());
    EXPECT_FALSE(appStore->isVerifyingActivation());
    EXPECT_FALSE(appStore->isCheckingCoverage());
    EXPECT_FALSE(appStore->activationChallenge());
    // The saved registration fields stay empty, so the late success wrote nothing back.
    const AppSettings saved = savedSettings();
    EXPECT_TRUE(saved.lastKnownEmail.isEmpty());
    EXPECT_TRUE(saved.lastPostCode.isEmpty());
}

} // namespace app_store_resets_test
