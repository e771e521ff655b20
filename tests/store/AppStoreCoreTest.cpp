/*
 * Runs AppStore through the shared fixture, with fake services and a controllable clock. The tests
 * cover change signals, saving settings as fields change, and startup from a saved record with
 * cached data states. They also cover consent gating for ads events, the capped diagnostics list,
 * cancelling a task slot, and the store's lifetime. The startup tests check the required order:
 * read the notification permission, wait for the installation record, then hand the reminders
 * over. Gates and processEventsUntil hold and release the asynchronous steps so each stage can be
 * observed.
 */
#include "support/AppStoreFixture.h"
#include "support/FakeNotificationCenter.h"
#include "support/Gate.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace app_store_core_test {

using namespace velmorant;
using namespace velmorant::test;

namespace {

// Empty subclass that gives these tests their own suite name over the shared fixture.
class AppStoreCoreTest : public AppStoreFixture
{
};

// Coverage record with a chosen check time, so the cached success state's updatedAt can be traced
// back to it.
CoverageRecord coverage(Date checkedAt)
{
    CoverageRecord record;
    record.serialNumber = QStringLiteral("C02XY1234567");
    record.servicePlanStatus = QStringLiteral("Device Registered");
    record.checkedAt = checkedAt;
    return record;
}

} // namespace

// Every setter emits its change signal even when the new value equals the old one. A no-op
// updateSettings still counts as one settings change.
TEST_F(AppStoreCoreTest, EveryAssignmentSignalsEvenWhenEqual)
{
    launch();
    QSignalSpy checking(appStore.get(), &AppStore::isCheckingCoverageChanged);
    QSignalSpy message(appStore.get(), &AppStore::messageChanged);
    QSignalSpy section(appStore.get(), &AppStore::requestedDashboardSectionIDChanged);
    QSignalSpy settings(appStore.get(), &AppStore::settingsChanged);
    appStore->setIsCheckingCoverage(false);
    appStore->setMessage(std::nullopt);
    appStore->setRequestedDashboardSectionID(std::nullopt);
    appStore->updateSettings([](AppSettings &) {});
    EXPECT_EQ(checking.count(), 1);
    EXPECT_EQ(message.count(), 1);
    EXPECT_EQ(section.count(), 1);
    EXPECT_EQ(settings.count(), 1);
}

// Each of the two setters saves the record on its own, so settingsChanged fires twice while the
// email signal fires once. The post code is stored as typed, including its spaces.
TEST_F(AppStoreCoreTest, TypingTheEmailSavesTheRecordAtOnce)
{
    launch();
    QSignalSpy email(appStore.get(), &AppStore::registrationEmailChanged);
    QSignalSpy settings(appStore.get(), &AppStore::settingsChanged);
    appStore->setRegistrationEmail(QStringLiteral("o"));
    appStore->setPostCode(QStringLiteral(" sw1a "));
    EXPECT_EQ(email.count(), 1);
    EXPECT_EQ(settings.count(), 2);
    const AppSettings saved = savedSettings();
    EXPECT_EQ(saved.lastKnownEmail, QStringLiteral("o"));
    EXPECT_EQ(saved.lastPostCode, QStringLiteral(" sw1a ")); // as typed
}

// A saved coverage record and trade-in estimate come back as Success states marked cached. Their
// updatedAt comes from the saved record's date: 700000000 for coverage and 710000000 for the
// estimate. With no saved order details, the order state stays Idle.
TEST_F(AppStoreCoreTest, StartsFromTheSavedRecordWithCachedStates)
{
    AppSettings stored = AppSettings::defaultValue();
    stored.lastKnownEmail = QStringLiteral("owner@example.com");
    stored.lastCoverage = coverage(Date { 700'000'000 });
    stored.lastTradeInEstimate = uitest::estimateFixture(Date { 710'000'000 });
    stored.analyticsEnabled = true;
    persistSettings(settingsStore, stored);
    device->profile.modelName = QStringLiteral("MacBook Pro");

    launch();
    EXPECT_EQ(appStore->registrationEmail(), QStringLiteral("owner@example.com"));
    EXPECT_EQ(appStore->coverageRecord(), stored.lastCoverage);
    const auto *coverageSuccess = appStore->coverageState().as<AppDataState<CoverageRecord>::Success>();
    ASSERT_TRUE(coverageSuccess);
    EXPECT_EQ(coverageSuccess->updatedAt, Date { 700'000'000 });
    EXPECT_TRUE(coverageSuccess->isCached);
    const auto *estimateSuccess = appStore->estimateState().as<AppDataState<TradeInEstimate>::Success>();
    ASSERT_TRUE(estimateSuccess);
    EXPECT_EQ(estimateSuccess->updatedAt, Date { 710'000'000 });
    EXPECT_TRUE(appStore->orderState().is<AppDataState<OrderDetails>::Idle>());
    EXPECT_EQ(appStore->deviceProfile().modelName, QStringLiteral("MacBook Pro"));

    // Saved consent is applied and the app-context event is logged once.
    ASSERT_EQ(analytics->consentChanges.size(), 1u);
    // The app-context event is logged once at launch. A later logAppContext(true) adds no second
    // one, so the count stays 1.
    int contextEvents = 0;
    for (const auto &event : analytics->events)
        contextEvents += event.name == AnalyticsEventName::appContext;
    EXPECT_EQ(contextEvents, 1);
    appStore->logAppContext(true);
    contextEvents = 0;
    for (const auto &event : analytics->events)
        contextEvents += event.name == AnalyticsEventName::appContext;
    EXPECT_EQ(contextEvents, 1);
}

// The interface-test plan seeds completed onboarding and selling mode into the settings before
// launch.
TEST_F(AppStoreCoreTest, InterfaceTestLaunchCompletesOnboarding)
{
    plan.seedsCompletedOnboarding = true;
    plan.sellingMode = true;
    launch();
    EXPECT_TRUE(appStore->settings().hasCompletedOnboarding);
    EXPECT_TRUE(appStore->settings().orvantaModeEnabled);
}

TEST_F(AppStoreCoreTest, BatteryPreferenceChangesReachTheSettingsFile)
{
    launch();
    appStore->batteryStore()->setTemperatureAlertThreshold(42);
    EXPECT_EQ(savedSettings().batteryPreferences.temperatureAlertThresholdCelsius, 42);
}

// Re-reading the device profile drops the specification accuracy error and resets the catalogue
// match to its default state. It also records a diagnostic entry, which appears first because the
// list is newest first.
TEST_F(AppStoreCoreTest, RefreshingDeviceInfoForgetsTheCatalogueMatch)
{
    launch();
    appStore->setSpecificationAccuracyError(QStringLiteral("stale"));
    device->profile.name = QStringLiteral("Renamed");
    appStore->refreshLocalDeviceInfo();
    EXPECT_EQ(appStore->deviceProfile().name, QStringLiteral("Renamed"));
    EXPECT_FALSE(appStore->specificationAccuracyError().has_value());
    EXPECT_EQ(appStore->skuResolutionState(), SKUResolutionState {});
    EXPECT_EQ(appStore->debugEvents().front().message, QStringLiteral("Refreshing local device info"));
}

// With only analytics consent the ads event is dropped. Once ads measurement is also on, exactly
// one event goes out.
TEST_F(AppStoreCoreTest, AdsEventsNeedBothConsents)
{
    launch();
    appStore->updateSettings([](AppSettings &settings) { settings.analyticsEnabled = true; });
    appStore->trackAdsMeasurementEvent(AnalyticsEventName::adsTradeInQuoteOffered);
    EXPECT_TRUE(analytics->events.empty());
    appStore->updateSettings([](AppSettings &settings) { settings.adsMeasurementEnabled = true; });
    appStore->trackAdsMeasurementEvent(AnalyticsEventName::adsTradeInQuoteOffered);
    EXPECT_EQ(analytics->events.size(), 1u);
}

// 100 entries are recorded and the oldest 20 are dropped. The list is newest first, so the front
// is "99" and the back is "20" (100 − 80), each stamped with the fake clock's time.
TEST_F(AppStoreCoreTest, DiagnosticsKeepTheNewestEighty)
{
    launch();
    for (int i = 0; i < 100; ++i)
        appStore->recordDebugEvent(QStringLiteral("Test"), QString::number(i));
    ASSERT_EQ(appStore->debugEvents().size(), 80u);
    EXPECT_EQ(appStore->debugEvents().front().message, QStringLiteral("99"));
    EXPECT_EQ(appStore->debugEvents().back().message, QStringLiteral("20"));
    EXPECT_EQ(appStore->debugEvents().front().date, clock->now());
}

// Both operations wait on the same closed gate. Restarting the slot cancels the first task's token
// without stopping its await, so once the gate opens, the first sees the cancellation and the
// second runs normally.
TEST_F(AppStoreCoreTest, RestartingASlotCancelsTheTaskBefore)
{
    launch();
    TaskSlot slot;
    Gate gate;
    gate.close();
    std::vector<QString> outcomes;
    const auto operation = [&](QString name) {
        return [&, name](std::shared_ptr<AppStore>, CancellationToken token) -> QCoro::Task<void> {
            auto opened = gate.pass();
            co_await std::move(opened);
            outcomes.push_back(
                token.isCancelled() ? name + QStringLiteral(" cancelled") : name + QStringLiteral(" ran"));
        };
    };
    appStore->restartTask(slot, operation(QStringLiteral("first")));
    appStore->restartTask(slot, operation(QStringLiteral("second")));
    gate.open();
    ASSERT_TRUE(processEventsUntil([&] { return outcomes.size() == 2; }));
    EXPECT_EQ(outcomes, (std::vector<QString> { QStringLiteral("first cancelled"), QStringLiteral("second ran") }));
}

TEST_F(AppStoreCoreTest, TheStoreGoesWhenItsLastOwnerLetsGo)
{
    launch();
    // The weak pointer observes the store without keeping it alive.
    std::weak_ptr<AppStore> weak = appStore;
    appStore.reset();
    // Flushes deferred deletions so that any cleanup posted when the last owner let go has run
    // before expiry is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(weak.expired());
}

// With the permission read held, no reminder call happens. After it finishes, the reminders still
// wait for the installation-record load. Only when that gate opens do they go over, as one call
// that is not a removal.
TEST_F(AppStoreCoreTest, StartupReadsThePermissionThenHandsOverTheReminders)
{
    reminderService->state = NotificationPreferenceState::denied;
    reminderService->stateGate.close();
    api->activationLoad.close();
    launch();
    ASSERT_TRUE(processEventsUntil([&] { return reminderService->stateReads == 1; }));
    EXPECT_TRUE(reminderService->calls.empty());

    reminderService->stateGate.open();
    ASSERT_TRUE(
        processEventsUntil([&] { return appStore->notificationState() == NotificationPreferenceState::denied; }));
    // The list waits for this computer's installation record.
    EXPECT_TRUE(reminderService->calls.empty());
    api->activationLoad.open();
    ASSERT_TRUE(processEventsUntil([&] { return reminderService->calls.size() == 1; }));
    EXPECT_FALSE(reminderService->calls[0].removal);
}

// A keyring that answers late changes isDeviceRegistered; the screens hear of it.
TEST_F(AppStoreCoreTest, TheInstallationRecordReadAtStartupIsAnnounced)
{
    AppSettings stored = AppSettings::defaultValue();
    OrderDetails order;
    order.items.push_back(OrderItem {});
    stored.lastOrderDetails = order;
    persistSettings(settingsStore, stored);
    // This serial number matches the activation added later, so the record found after the held
    // load marks this device as registered.
    device->profile.serialNumber = QStringLiteral("C02XY1234567");
    api->activationLoad.close();
    launch();
    // The spy is attached after launch. A zero count while the load is held shows that nothing
    // about registration has been announced yet.
    QSignalSpy registered(appStore.get(), &AppStore::isDeviceRegisteredChanged);
    ASSERT_TRUE(processEventsUntil([&] { return api->activationLoad.waiting() == 1; }));
    EXPECT_FALSE(appStore->isDeviceRegistered());
    EXPECT_EQ(registered.count(), 0);

    api->activations.insert(QStringLiteral("C02XY1234567"));
    api->activationLoad.open();
    ASSERT_TRUE(processEventsUntil([&] { return registered.count() == 1; }));
    EXPECT_TRUE(appStore->isDeviceRegistered());
}

// A notification server appearing lifts a denial in the centre; the published state follows.
TEST_F(AppStoreCoreTest, APermissionChangedWithoutARequestIsPublished)
{
    const auto center = std::make_shared<FakeNotificationCenter>();
    notificationCenter = center;
    reminderService->state = NotificationPreferenceState::denied;
    launch();
    ASSERT_TRUE(
        processEventsUntil([&] { return appStore->notificationState() == NotificationPreferenceState::denied; }));
    const int reads = reminderService->stateReads;

    reminderService->state = NotificationPreferenceState::authorized;
    Q_EMIT center->authorizationStatusChanged(NotificationAuthorizationStatus::authorized);
    ASSERT_TRUE(
        processEventsUntil([&] { return appStore->notificationState() == NotificationPreferenceState::authorized; }));
    EXPECT_EQ(reminderService->stateReads, reads + 1);
}

// A store created and released before the event loop runs never starts its startup work: no
// permission read and no reminder hand-over.
TEST_F(AppStoreCoreTest, AStoreReleasedBeforeStartupFinishesHandsOverNothing)
{
    appStore = AppStore::create(dependencies());
    appStore.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The condition never holds, so this simply keeps events moving for the full wait, giving any
    // leftover startup work a chance to show up.
    processEventsUntil([] { return false; }, 100);
    EXPECT_EQ(reminderService->stateReads, 0);
    EXPECT_TRUE(reminderService->calls.empty());
}

// An unknown workflow sets the user-facing message and sends nothing.
TEST_F(AppStoreCoreTest, ForcedSendOfAWorkflowWithoutAReminder)
{
    launch();
    await(appStore->forceSendNotification(QStringLiteral("no-such-workflow")));
    EXPECT_EQ(appStore->message(), QStringLiteral("That notification is not eligible to send right now."));
    EXPECT_TRUE(reminderService->sent.empty());
}

} // namespace app_store_core_test
