/*
 * Checks how a launch chooses its services. planFor builds a LaunchPlan from an argument list,
 * putting the program name in front, with the test-runner variable set only when asked. choose
 * passes the plan to chooseStoreServices along with a throwaway settings domain and the fixture's
 * LivePlatform and InterfaceServices. Tests check the dynamic types of the chosen dependencies
 * with is<>, the URLs the API and catalogue point at, and where the catalogue cache file goes.
 * They also check that the store shares the platform's objects and that the settings domain for
 * interface tests is prepared as expected. A separate table checks how kernel paths join under a
 * system root.
 */
#include "store/LiveStore.h"
#include "core/DeviceInfoService.h"
#include "core/FixedDeviceLockCheckService.h"
#include "core/LaunchAtLoginService.h"
#include "core/LocalDeviceLockCheckService.h"
#include "engagement/FirebaseAnalyticsTracker.h"
#include "engagement/NotificationPermissionService.h"
#include "platform/HttpTransport.h"
#include "service/AdminPanelAccessService.h"
#include "service/VelmorantAPI.h"
#include "store/InterfaceTestFixtures.h"
#include "support/Await.h"
#include "support/FakeDesktopEntryLauncher.h"
#include "support/FakeFileOpener.h"
#include "support/FakeKeychainStore.h"
#include "support/FakeNotificationCenter.h"
#include "support/FakeSaveFileChooser.h"
#include "support/ManualClock.h"
#include "support/RecordingPasteboard.h"
#include "tradein/FirebaseORVBackend.h"
#include "tradein/FirebaseORVDataProvider.h"
#include "tradein/ORVDataCache.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace live_store_test {

using namespace velmorant;
using namespace velmorant::test;

namespace {

// True when the object is a Live or derives from it. A null pointer gives false.
template <typename Live, typename Base> bool is(const std::shared_ptr<Base> &service)
{
    return dynamic_cast<const Live *>(service.get()) != nullptr;
}

// arguments is taken by value, so the program name goes in front of a copy. The environment starts
// empty, so only the test-runner variable can be present.
LaunchPlan planFor(QStringList arguments, bool testRunner = false)
{
    arguments.prepend(QStringLiteral("velmorant"));
    QProcessEnvironment environment;
    if (testRunner)
        environment.insert(LaunchPlan::testRunnerVariable.toString(), QStringLiteral("1"));
    return makeLaunchPlan(arguments, environment, true);
}

// The task is kept in a local and then awaited to get the answer.
DeviceLockCheckResult lockAnswer(DeviceLockChecking &checker)
{
    auto checking = checker.check();
    return await(std::move(checking));
}

class LiveStoreTest : public testing::Test
{
protected:
    // Settings live in a file inside the temporary folder, and the serial-number source always
    // returns the same value.
    AppStore::Dependencies choose(const LaunchPlan &plan)
    {
        return chooseStoreServices(plan, AppSettingsStore(DefaultsDomain(folder.filePath(QStringLiteral("d.ini")))),
            platform, interface, [] { return QStringLiteral("C02XY1234567"); });
    }

    // Declared before platform, and members are initialised in declaration order, so the folder
    // exists when the catalogue cache path is built from it.
    QTemporaryDir folder;
    LivePlatform platform {
        .clock = std::make_shared<ManualClock>(Date { 800'000'000 }),
        .timeZone = QTimeZone("Europe/London"),
        .transport = std::make_shared<HttpTransport>(),
        .notificationCenter = std::make_shared<FakeNotificationCenter>(),
        .keychain = std::make_shared<FakeKeychainStore>(),
        .catalogueCache = std::make_shared<ORVDataCache>(folder.filePath(QStringLiteral("orv-cache-v1.json"))),
    };
    InterfaceServices interface {
        .saveFileChooser = std::make_shared<FakeSaveFileChooser>(), .fileOpener = std::make_shared<FakeFileOpener>(),
        .desktopEntryLauncher = std::make_shared<FakeDesktopEntryLauncher>(),
        .pasteboard = std::make_shared<RecordingPasteboard>(),
    };
};

} // namespace

TEST_F(LiveStoreTest, APlainLaunchGetsTheLiveServices)
{
    const AppStore::Dependencies services = choose(planFor({}));
    EXPECT_TRUE(is<DeviceInfoService>(services.deviceInfoService));
    EXPECT_TRUE(is<LaunchAtLoginService>(services.launchAtLoginService));
    EXPECT_TRUE(is<NotificationPermissionService>(services.notificationService));
    EXPECT_TRUE(is<VelmorantAPI>(services.api));
    EXPECT_TRUE(is<AdminPanelAccessService>(services.adminPanelAccessChecker));
    EXPECT_TRUE(is<LocalDeviceLockCheckService>(services.deviceLockCheckService));
    EXPECT_TRUE(is<FirebaseAnalyticsTracker>(services.analytics));
    EXPECT_TRUE(is<FirebaseInstantQuoteEventSender>(services.instantQuoteEventSender));
    EXPECT_TRUE(is<FirebaseClientPresenceSender>(services.clientPresenceSender));
    // One catalogue cache: the store clears the one the catalogue answers from.
    EXPECT_EQ(services.orvCache, platform.catalogueCache);
    const auto *catalogue = dynamic_cast<const FirebaseORVDataProvider *>(services.skuResolver->provider().get());
    ASSERT_TRUE(catalogue);
    EXPECT_EQ(catalogue->cache(), platform.catalogueCache);
    EXPECT_EQ(services.pasteboard, interface.pasteboard);
}

TEST_F(LiveStoreTest, InterfaceTestsAndTheTestRunnerGetTheirSubstitutes)
{
    // Each case gives a launch and the choices expected from it. adminAllowed is nullopt when the
    // admin checker must not be the fixed one. fixedLock is set only when the fixed lock service
    // must answer that status for both locks.
    const struct
    {
        const char *name;
        LaunchPlan plan;
        bool substitutes;
        bool fixtureCatalogue;
        bool liveQuoteEvents;
        std::optional<bool> adminAllowed;
        std::optional<DeviceLockStatus> fixedLock;
    } cases[] = {
        { "test runner", planFor({}, true), true, false, true, false, DeviceLockStatus::unlocked },
        { "any interface-test argument", planFor({ "--ui-testing-admin-panel-allowed" }), false, false, false,
            std::nullopt, std::nullopt },
        { "open main", planFor({ "--ui-testing-open-main", "--ui-testing-admin-panel-allowed" }), false, false, false,
            true, DeviceLockStatus::locked },
        { "open main with onboarding", planFor({ "--ui-testing-open-main", "--ui-testing-onboarding" }), true, true,
            false, false, DeviceLockStatus::locked },
        { "unlocked locks", planFor({ "--ui-testing-device-locks-unlocked" }), false, false, false, std::nullopt,
            DeviceLockStatus::unlocked },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const AppStore::Dependencies services = choose(c.plan);
        EXPECT_EQ(is<uitest::UITestSellDeviceInfoService>(services.deviceInfoService), c.substitutes);
        EXPECT_EQ(is<PreviewLaunchAtLoginService>(services.launchAtLoginService), c.substitutes);
        EXPECT_EQ(is<uitest::PreviewNotificationPermissionService>(services.notificationService), c.substitutes);
        EXPECT_EQ(is<uitest::UITestORVDataProvider>(services.skuResolver->provider()), c.fixtureCatalogue);
        // Every case here gets no-op analytics and the live presence sender.
        EXPECT_TRUE(is<NoOpAnalyticsTracker>(services.analytics));
        EXPECT_EQ(is<FirebaseInstantQuoteEventSender>(services.instantQuoteEventSender), c.liveQuoteEvents);
        EXPECT_TRUE(is<FirebaseClientPresenceSender>(services.clientPresenceSender));

        const auto *fixedAdmin
            = dynamic_cast<const FixedAdminPanelAccessChecker *>(services.adminPanelAccessChecker.get());
        EXPECT_EQ(fixedAdmin ? std::optional(fixedAdmin->allowed) : std::nullopt, c.adminAllowed);
        // Asserted, so the lock service is queried only when it is the fixed one.
        ASSERT_EQ(is<FixedDeviceLockCheckService>(services.deviceLockCheckService), c.fixedLock.has_value());
        if (c.fixedLock) {
            const DeviceLockCheckResult answer = lockAnswer(*services.deviceLockCheckService);
            EXPECT_EQ(answer.iCloud, *c.fixedLock);
            EXPECT_EQ(answer.deviceManagement, *c.fixedLock);
        }
    }
}

// End-to-end runs point the service API and the catalogue at loopback stand-ins and may show the
// interface tests' computer with every other service live.
TEST_F(LiveStoreTest, EndToEndInputsReachTheServices)
{
    // Follows provider, then backend, then connector. If either cast fails it returns an empty
    // QUrl, so the checks fail instead of crashing.
    const auto catalogueURL = [](const AppStore::Dependencies &services) {
        const auto *provider = dynamic_cast<const FirebaseORVDataProvider *>(services.skuResolver->provider().get());
        const auto *backend = provider ? dynamic_cast<const FirebaseORVBackend *>(provider->backend().get()) : nullptr;
        return backend ? backend->connector()->dataConnect->executeQueryURL() : QUrl();
    };
    const AppStore::Dependencies plain = choose(planFor({}));
    EXPECT_EQ(catalogueURL(plain).scheme(), QStringLiteral("https"));
    // A plain launch's API does not point at loopback.
    EXPECT_NE(
        dynamic_cast<VelmorantAPI &>(*plain.api).makeURL(QStringLiteral("x")).host(), QStringLiteral("127.0.0.1"));

    // Changes the fixture's interface inputs before the second choose, which reads them.
    interface.apiBaseURL = QUrl(QStringLiteral("http://127.0.0.1:8081"));
    interface.catalogueEmulator = HostAndPort { QStringLiteral("127.0.0.1"), 9399 };
    interface.uiTestDeviceProfile = true;
    const AppStore::Dependencies services = choose(planFor({}));
    EXPECT_EQ(dynamic_cast<VelmorantAPI &>(*services.api).makeURL(QStringLiteral("x")),
        QUrl(QStringLiteral("http://127.0.0.1:8081/x")));
    const QUrl catalogue = catalogueURL(services);
    EXPECT_EQ(catalogue.scheme(), QStringLiteral("http"));
    EXPECT_EQ(catalogue.host(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(catalogue.port(), 9399);
    // Only the device-information service is replaced. Launch at login and notifications stay
    // live.
    EXPECT_TRUE(is<uitest::UITestSellDeviceInfoService>(services.deviceInfoService));
    EXPECT_TRUE(is<LaunchAtLoginService>(services.launchAtLoginService));
    EXPECT_TRUE(is<NotificationPermissionService>(services.notificationService));
}

// The kernel's folders under a fixture root; the machine's own without one.
TEST(SystemRootTest, AbsolutePathsJoinUnderTheRoot)
{
    // An empty root or "/" leaves the path as it was, a trailing slash on the root is not doubled,
    // and a relative root stays relative.
    const struct
    {
        QString root;
        QString expected;
    } cases[] = {
        { QString(), QStringLiteral("/sys/class/power_supply") },
        { QStringLiteral("/"), QStringLiteral("/sys/class/power_supply") },
        { QStringLiteral("/tmp/fixture"), QStringLiteral("/tmp/fixture/sys/class/power_supply") },
        { QStringLiteral("/tmp/fixture/"), QStringLiteral("/tmp/fixture/sys/class/power_supply") },
        { QStringLiteral("fixtures/laptop"), QStringLiteral("fixtures/laptop/sys/class/power_supply") },
    };
    for (const auto &c : cases)
        EXPECT_EQ(underSystemRoot(c.root, QStringLiteral("/sys/class/power_supply")), c.expected)
            << c.root.toStdString();
}

TEST_F(LiveStoreTest, TheTestRunnerCacheIsAFreshFileInThePrivateTemporaryFolder)
{
    // The test main sets the variable and points the temporary folder into its own.
    EXPECT_TRUE(currentLaunchPlan().temporaryCatalogueCache);
    // Depends on the test main having moved the temporary folder away from /tmp.
    EXPECT_NE(QDir::tempPath(), QStringLiteral("/tmp"));

    const LaunchPlan plan = planFor({ "--ui-testing-open-main" }, true); // an argument changes nothing here
    // Each call makes a new file name, which is why the second call below must differ.
    const QString first = catalogueCacheFile(plan);
    const QRegularExpression form(QRegularExpression::escape(QDir::tempPath())
        + QStringLiteral("/Velmorant-AppStoreTests-[0-9A-F-]{36}/orv-cache-v1\\.json"));
    EXPECT_TRUE(form.match(first).hasMatch()) << first.toStdString();
    EXPECT_NE(catalogueCacheFile(plan), first);
    // Without the test-runner variable, the default cache file is used.
    EXPECT_EQ(catalogueCacheFile(planFor({})), ORVDataCache::defaultFileURL());
}

TEST_F(LiveStoreTest, ThePlatformIsMadeFirstAndTheStoreRunsOnTheSameObjects)
{
    const LaunchPlan plan = planFor({}, true);
    const LivePlatform made = makeLivePlatform(plan);
    EXPECT_TRUE(made.clock && made.transport && made.notificationCenter && made.keychain);
    ASSERT_TRUE(made.catalogueCache);
    // The test runner's cache goes under the temporary folder.
    EXPECT_TRUE(made.catalogueCache->fileURL().startsWith(QDir::tempPath()));

    // The shell and the updater share the platform's objects; the store is built on the same ones.
    const LiveStore live = makeLiveStore(plan, platform, interface);
    ASSERT_TRUE(live.store());
    EXPECT_EQ(&live.store()->clock(), platform.clock.get());
    EXPECT_EQ(live.store()->timeZone(), platform.timeZone);
}

TEST_F(LiveStoreTest, OpenMainEmptiesTheInterfaceTestDomainAndWritesTheSeededRecord)
{
    const Date now { 800'000'000 };
    // A plain launch uses the standard defaults domain.
    EXPECT_EQ(prepareSettingsStore(planFor({}), now).defaults().filePath(), DefaultsDomain::standard().filePath());

    const struct
    {
        const char *name;
        QStringList arguments;
        AppSettings expected;
    } cases[] = {
        { "seeded",
            { "--ui-testing-open-main", "--ui-testing-orv", "--ui-testing-menu-registered",
                "--ui-testing-menu-stale-estimate" },
            [&] {
                AppSettings settings = AppSettings::defaultValue();
                settings.hasCompletedOnboarding = true;
                settings.orvantaModeEnabled = true;
                settings.lastCoverage = uitest::registeredCoverageFixture(now);
                settings.lastTradeInEstimate = uitest::estimateFixture(now.addingSeconds(-uitest::staleEstimateAge));
                return settings;
            }() },
        { "onboarding fixture: the defaults unchanged",
            { "--ui-testing-open-main", "--ui-testing-onboarding", "--ui-testing-menu-registered" },
            AppSettings::defaultValue() },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The leftover key and the earlier settings show that preparing the domain empties it
        // first.
        const DefaultsDomain suite = DefaultsDomain::uiTestsSuite();
        suite.setData(u"Velmorant.Leftover", "from an earlier run");
        AppSettings earlier = AppSettings::defaultValue();
        earlier.lastKnownEmail = QStringLiteral("owner@example.com");
        persistSettings(AppSettingsStore(suite), earlier);

        const AppSettingsStore store = prepareSettingsStore(planFor(c.arguments), now);
        EXPECT_EQ(store.defaults().filePath(), suite.filePath());
        // Afterwards only the settings key remains in the suite.
        EXPECT_EQ(suite.keys(), QStringList { AppSettingsStore::settingsKey.toString() });
        // The seeded row expects the defaults plus completed onboarding, mode enabled, the
        // registered coverage and the stale estimate. The onboarding row expects the defaults
        // unchanged.
        EXPECT_EQ(store.load(), c.expected);
    }
}

} // namespace live_store_test
