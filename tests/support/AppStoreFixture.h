/*
 * Builds a full AppStore for tests on top of the battery fixture's fakes and manual clock. The
 * members hold each fake and setting, and tests may replace them before launch(). dependencies()
 * bundles them, together with the inherited battery services, into AppStore::Dependencies.
 * launch() creates the store and waits until something sleeps on the clock. savedSettings() waits
 * for pending settings writes before reading from disk. TearDown drops the store first and then
 * lets the base class stop the battery store.
 */
#pragma once

#include "core/FixedDeviceLockCheckService.h"
#include "core/LaunchAtLoginServicing.h"
#include "service/AdminPanelAccessChecking.h"
#include "store/AppStore.h"
#include "store/InterfaceTestFixtures.h"
#include "support/Await.h"
#include "support/BatteryStoreFixture.h"
#include "support/FakeDeviceInfoProvider.h"
#include "support/ManualClock.h"
#include "support/RecordingAnalyticsTracker.h"
#include "support/RecordingNotificationService.h"
#include "support/RecordingPasteboard.h"
#include "support/ScriptedAPIClient.h"
#include "tradein/ORVDataCache.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velmorant::test {

// The application store over fakes: a scripted service client, a recording analytics tracker,
// the fixture catalogue, no-op senders, a manual clock in London and settings in a
// temporary folder. Tests change the members before calling launch().
class AppStoreFixture : public BatteryStoreFixture
{
protected:
    void TearDown() override
    {
        // The app store is released first, and the deletions it posted are delivered right away,
        // so the base TearDown's wait for zero clock sleepers runs after this store is gone.
        appStore.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        BatteryStoreFixture::TearDown();
    }

    AppStore::Dependencies dependencies()
    {
        // Each call builds a new SKUResolver, TradeInQuoteCalculator and ORVDataCache over the
        // shared catalogue and cache file, so two calls give separate instances. The battery entry
        // reuses the base fixture's fakes.
        return AppStore::Dependencies {
            .clock = clock,
            .timeZone = zone,
            .settingsStore = settingsStore,
            .plan = plan,
            .deviceInfoService = device,
            .api = api,
            .launchAtLoginService = launchAtLogin,
            .notificationService = reminderService,
            .skuResolver = std::make_shared<SKUResolver>(catalogue),
            .tradeInQuoteCalculator = std::make_shared<TradeInQuoteCalculator>(catalogue),
            .adminPanelAccessChecker = adminChecker,
            .deviceLockCheckService = lockChecker,
            .orvCache = std::make_shared<ORVDataCache>(folder.filePath(QStringLiteral("orv-cache-v1.json"))),
            .analytics = analytics,
            .instantQuoteEventSender = eventSender,
            .clientPresenceSender = presenceSender,
            .battery = services(),
            .pasteboard = pasteboard,
            .notificationCenter = notificationCenter,
        };
    }

    void launch()
    {
        appStore = AppStore::create(dependencies());
        // Waits up to the default 10 seconds for at least one parked sleeper. The app store may
        // run more loops than the battery store alone, which is why the test is >= 1 where the
        // base class uses == 1. On failure, ASSERT_TRUE returns from launch().
        ASSERT_TRUE(processEventsUntil([&] { return clock->pendingSleepers() >= 1; }));
    }

    // The settings as the next launch would read them.
    AppSettings savedSettings()
    {
        // Without a launched store, the file is read as it stands. Otherwise await blocks until
        // the store reports its writes flushed, and it throws AwaitTimeout after 10 seconds.
        if (appStore) {
            auto flushed = appStore->settingsFlushed();
            await(std::move(flushed));
        }
        return settingsStore.load();
    }

    // Declared before settingsStore because members initialise in declaration order and
    // settingsStore reads folder.filePath.
    QTemporaryDir folder;
    QTimeZone zone { "Europe/London" };
    AppSettingsStore settingsStore { DefaultsDomain(folder.filePath(QStringLiteral("defaults.ini"))) };
    LaunchPlan plan;
    std::shared_ptr<ScriptedAPIClient> api = std::make_shared<ScriptedAPIClient>();
    std::shared_ptr<PreviewLaunchAtLoginService> launchAtLogin = std::make_shared<PreviewLaunchAtLoginService>();
    std::shared_ptr<RecordingNotificationService> reminderService = std::make_shared<RecordingNotificationService>();
    std::shared_ptr<uitest::UITestORVDataProvider> catalogue = std::make_shared<uitest::UITestORVDataProvider>();
    std::shared_ptr<FixedAdminPanelAccessChecker> adminChecker = std::make_shared<FixedAdminPanelAccessChecker>(false);
    // Uses the inherited clock, which is already built because base-class members initialise
    // before these.
    std::shared_ptr<FixedDeviceLockCheckService> lockChecker
        = std::make_shared<FixedDeviceLockCheckService>(DeviceLockStatus::unlocked, DeviceLockStatus::unlocked, clock);
    std::shared_ptr<RecordingAnalyticsTracker> analytics = std::make_shared<RecordingAnalyticsTracker>();
    std::shared_ptr<NoOpInstantQuoteEventSender> eventSender = std::make_shared<NoOpInstantQuoteEventSender>();
    std::shared_ptr<NoOpClientPresenceSender> presenceSender = std::make_shared<NoOpClientPresenceSender>();
    std::shared_ptr<RecordingPasteboard> pasteboard = std::make_shared<RecordingPasteboard>();
    std::shared_ptr<NotificationCenter> notificationCenter; // none unless a test follows one
    // Null until launch().
    std::shared_ptr<AppStore> appStore;
};

} // namespace velmorant::test
