/*
 * Assembles the running application's store from a LaunchPlan. makeLivePlatform builds the shared
 * platform objects, and prepareSettingsStore opens the settings domain, reseeding it under open
 * main. chooseStoreServices picks a live or fixture implementation for each dependency, and
 * makeLiveStore adds the battery services, creates the AppStore and starts presence reporting. The
 * platform's clock, transport, notification centre and catalogue cache are single instances handed
 * to every service that needs them. Test branches compile only with test hooks; without them,
 * makeLiveStore also resets the interface inputs to the live system.
 */
#include "store/LiveStore.h"

#include "battery/BatteryNotificationService.h"
#include "battery/BatteryPowerService.h"
#include "battery/BatterySessionRepository.h"
#include "battery/SystemBatteryHealthCommand.h"
#include "battery/SystemBatteryHealthService.h"
#include "catalogue/VelmorantConnector.h"
#include "core/DeviceInfoService.h"
#include "core/FixedDeviceLockCheckService.h"
#include "core/LaunchAtLoginService.h"
#include "core/LocalDeviceLockCheckService.h"
#include "core/Uuid.h"
#include "engagement/FirebaseAnalyticsTracker.h"
#include "engagement/NotificationPermissionService.h"
#include "platform/AttestationTokenProvider.h"
#include "platform/DeviceProbes.h"
#include "platform/Error.h"
#include "platform/HttpTransport.h"
#include "platform/KeychainStore.h"
#include "platform/LogindSleepWakeSource.h"
#include "platform/MeasurementProtocolAnalyticsClient.h"
#include "platform/NotificationCenter.h"
#include "platform/PowerSupply.h"
#include "platform/ProcessRunner.h"
#include "platform/QtKeychainStore.h"
#include "platform/ThermalStateSource.h"
#include "platform/X11FrontmostApplicationSource.h"
#include "service/AdminPanelAccessService.h"
#include "service/DeviceEnrollmentService.h"
#include "service/ServiceURL.h"
#include "service/VelmorantAPI.h"
#include "store/InterfaceTestFixtures.h"
#include "tradein/FirebaseORVDataProvider.h"
#include "tradein/ORVDataCache.h"

#include <QCoreApplication>
#include <QDir>

namespace velmorant {

namespace {

#ifdef VELMORANT_TEST_HOOKS
// Later fields overwrite earlier ones as the plan ordered them.
void seedInterfaceTestSettings(AppSettings &settings, const LaunchPlan &plan, Date now)
{
    // Only open main without the onboarding fixture seeds anything. Selling mode is always written
    // once seeding starts, so a plan without "--ui-testing-orv" stores false.
    if (!plan.seedsCompletedOnboarding)
        return;
    settings.hasCompletedOnboarding = true;
    settings.orvantaModeEnabled = plan.sellingMode;
    switch (plan.seededCoverage) {
    case LaunchPlan::SeededCoverage::none:
        break;
    case LaunchPlan::SeededCoverage::registered:
        settings.lastCoverage = uitest::registeredCoverageFixture(now);
        break;
    case LaunchPlan::SeededCoverage::expiredWarranty:
        settings.lastCoverage = uitest::expiredWarrantyCoverageFixture(now);
        break;
    }
    switch (plan.seededEstimate) {
    case LaunchPlan::SeededEstimate::none:
        break;
    case LaunchPlan::SeededEstimate::fresh:
        settings.lastTradeInEstimate = uitest::estimateFixture(now);
        break;
    case LaunchPlan::SeededEstimate::stale:
        // Subtracting staleEstimateAge backdates the check relative to the launch time.
        settings.lastTradeInEstimate = uitest::estimateFixture(now.addingSeconds(-uitest::staleEstimateAge));
        break;
    }
}

#endif

// Both fixed services are given the same status twice and share the platform clock.
std::shared_ptr<DeviceLockChecking> lockChecker(LaunchPlan::LockChecker choice, const std::shared_ptr<Clock> &clock)
{
    switch (choice) {
    case LaunchPlan::LockChecker::fixedUnlocked:
        return std::make_shared<FixedDeviceLockCheckService>(
            DeviceLockStatus::unlocked, DeviceLockStatus::unlocked, clock);
    case LaunchPlan::LockChecker::fixedLocked:
        return std::make_shared<FixedDeviceLockCheckService>(DeviceLockStatus::locked, DeviceLockStatus::locked, clock);
    // Falls out of the switch to the live checker, which runs its probes through a process runner.
    case LaunchPlan::LockChecker::live:
        break;
    }
    return std::make_shared<LocalDeviceLockCheckService>(
        LocalDeviceLockCheckService::live(std::make_shared<LiveProcessRunner>(), clock));
}

// The three services that the test runner or the onboarding fixture replaces together.
struct DeviceServices
{
    std::shared_ptr<DeviceInfoProviding> deviceInfo;
    std::shared_ptr<LaunchAtLoginServicing> launchAtLogin;
    std::shared_ptr<NotificationPermissionServicing> notifications;
};

// Substitution replaces all three services. Failing that, the ui-test profile replaces only device
// information. Otherwise everything is live. The fixture still reports the operating-system
// version read under systemRoot.
DeviceServices deviceServices(
    [[maybe_unused]] const LaunchPlan &plan, const LivePlatform &platform, const InterfaceServices &interface)
{
#ifdef VELMORANT_TEST_HOOKS
    if (plan.substituteDeviceServices)
        return { std::make_shared<uitest::UITestSellDeviceInfoService>(
                     deviceprobes::operatingSystemVersionText(interface.systemRoot)),
            std::make_shared<PreviewLaunchAtLoginService>(),
            std::make_shared<uitest::PreviewNotificationPermissionService>() };
#endif
    std::shared_ptr<DeviceInfoProviding> deviceInfo;
#ifdef VELMORANT_TEST_HOOKS
    if (interface.uiTestDeviceProfile)
        deviceInfo = std::make_shared<uitest::UITestSellDeviceInfoService>(
            deviceprobes::operatingSystemVersionText(interface.systemRoot));
#endif
    if (!deviceInfo)
        deviceInfo = std::make_shared<DeviceInfoService>(interface.systemRoot);
    return { std::move(deviceInfo), std::make_shared<LaunchAtLoginService>(),
        std::make_shared<NotificationPermissionService>(
            platform.notificationCenter, interface.desktopEntryLauncher, platform.clock, platform.timeZone) };
}

struct CatalogueEngines
{
    std::shared_ptr<SKUResolver> skuResolver;
    std::shared_ptr<TradeInQuoteCalculator> quoteCalculator;
};

// Both engines answer from one provider: the fixture catalogue, or the hosted one through the
// process's catalogue cache.
CatalogueEngines catalogueEngines(
    [[maybe_unused]] const LaunchPlan &plan, const LivePlatform &platform, const InterfaceServices &interface)
{
#ifdef VELMORANT_TEST_HOOKS
    // One fixture provider serves both engines, so the SKU match and the quote read the same
    // catalogue.
    if (plan.fixtureCatalogue) {
        const auto fixture = std::make_shared<uitest::UITestORVDataProvider>();
        return { std::make_shared<SKUResolver>(fixture), std::make_shared<TradeInQuoteCalculator>(fixture) };
    }
#endif
    const auto connector = VelmorantConnector::make(platform.transport);
    // The connector is redirected before the provider is built, so every catalogue request goes to
    // the emulator.
    if (interface.catalogueEmulator)
        connector->redirectToEmulator(interface.catalogueEmulator->host, interface.catalogueEmulator->port);
    // Cached through the platform's catalogue cache, the same instance the store receives as
    // orvCache.
    const auto catalogue = FirebaseORVDataProvider::makeDefault(connector, platform.catalogueCache, platform.clock);
    return { std::make_shared<SKUResolver>(catalogue), std::make_shared<TradeInQuoteCalculator>(catalogue) };
}

// The entries are positional, so their order has to follow the declaration of
// BatteryStore::Services. The power-supply folder is resolved under systemRoot once and shared by
// the power service and the health command.
BatteryStore::Services liveBatteryServices(const LivePlatform &platform, const InterfaceServices &interface)
{
    const auto &clock = platform.clock;
    const QString powerSupplies = underSystemRoot(interface.systemRoot, QString::fromLatin1(powerSupplyClassFolder));
    return {
        std::make_shared<BatteryPowerService>(clock, powerSupplies),
        std::make_shared<SystemBatteryHealthService>(
            clock, std::make_shared<SystemBatteryHealthCommand>(clock, powerSupplies)),
        std::make_shared<BatteryNotificationService>(platform.notificationCenter, interface.desktopEntryLauncher),
        std::make_shared<BatterySessionRepository>(BatterySessionRepository::defaultDirectory(), clock),
        std::make_shared<DeviceInfoService>(interface.systemRoot),
        std::make_shared<SysfsThermalStateSource>(
            underSystemRoot(interface.systemRoot, QString::fromLatin1(thermalClassFolder))),
        std::make_shared<X11FrontmostApplicationSource>(),
        std::make_shared<LogindSleepWakeSource>(),
        clock,
        interface.saveFileChooser,
        interface.fileOpener,
        interface.desktopEntryLauncher,
    };
}

} // namespace

// Joins with an explicit separator and then cleans the result. For example, root "/tmp/fixture"
// and path "/x/y" give "/tmp/fixture/x/y", while root "/" or an empty root gives "/x/y".
QString underSystemRoot(const QString &root, const QString &path)
{
    // QDir::filePath would return an absolute path as it is, whatever the root.
    return QDir::cleanPath(root + QLatin1Char('/') + path);
}

LiveStore::LiveStore(std::shared_ptr<AppStore> store, LivePlatform platform)
    : m_platform(std::move(platform))
    , m_store(std::move(store))
{
}

LiveStore::~LiveStore()
{
    // m_store is null when the store was moved out of this object, so there is nothing to tear
    // down.
    if (!m_store)
        return;
    m_store.reset();
    // Releasing the store first and then flushing deferred deletions makes objects scheduled for
    // deletion during its teardown go now rather than at some later event-loop pass.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The standard domain is used unless the plan is open main. The interface-test domain is emptied,
// loaded, seeded and written back. A failure to empty it is logged, and seeding continues over
// whatever remains. Without test hooks, makeLaunchPlan never sets openMain.
AppSettingsStore prepareSettingsStore(const LaunchPlan &plan, [[maybe_unused]] Date now)
{
    if (!plan.usesInterfaceTestDomain())
        return AppSettingsStore(DefaultsDomain::standard());
    AppSettingsStore store(DefaultsDomain::uiTestsSuite());
#ifdef VELMORANT_TEST_HOOKS
    try {
        store.defaults().clear();
    } catch (const Error &error) {
        Log("AppStore")
            .error(QStringLiteral("The interface-test settings could not be emptied: %1")
                       .arg(error.localizedDescription()));
    }
    AppSettings settings = store.load();
    seedInterfaceTestSettings(settings, plan, now);
    persistSettings(store, settings);
#endif
    return store;
}

QString catalogueCacheFile(const LaunchPlan &plan)
{
    // Under the runner variable, each launch gets its own random folder, so test runs never read
    // each other's cached catalogue.
    if (!plan.temporaryCatalogueCache)
        return ORVDataCache::defaultFileURL();
    return QDir::tempPath() + QStringLiteral("/Velmorant-AppStoreTests-") + Uuid::random().toString()
        + QStringLiteral("/orv-cache-v1.json");
}

AppStore::Dependencies chooseStoreServices(const LaunchPlan &plan, AppSettingsStore settingsStore,
    const LivePlatform &platform, const InterfaceServices &interface, std::function<QString()> serialNumber)
{
    const auto &clock = platform.clock;
    const auto &transport = platform.transport;
    // An override exists only when the environment gave a loopback address.
    const QUrl baseURL = interface.apiBaseURL.value_or(appWebBaseURL());
    const RequestSigner::RandomBytes randomBytes = [](int count) { return secureRandomBytes(count); };
    // Linux has no keychain access groups and no earlier version ran here: nothing to migrate.
    const auto enrollment
        = std::make_shared<DeviceEnrollmentService>(platform.keychain, std::make_shared<EmptyKeychainStore>());
    // This token provider is shared by the quote-event and presence senders.
    const auto tokens = std::make_shared<NoAttestationTokenProvider>();
    DeviceServices device = deviceServices(plan, platform, interface);
    CatalogueEngines engines = catalogueEngines(plan, platform, interface);

    std::shared_ptr<AdminPanelAccessChecking> adminChecker;
    // A fixed answer from the plan skips the signed request to the service entirely.
    if (plan.fixedAdminPanelAccess)
        adminChecker = std::make_shared<FixedAdminPanelAccessChecker>(*plan.fixedAdminPanelAccess);
    else
        adminChecker
            = std::make_shared<AdminPanelAccessService>(baseURL, transport, AdminPanelAccessService::defaultTimeout,
                AdminPanelAccessService::Signing { enrollment, clock, randomBytes, std::move(serialNumber) });
    std::shared_ptr<AnalyticsTracking> analytics;
    if (plan.liveAnalytics)
        analytics = std::make_shared<FirebaseAnalyticsTracker>(
            std::make_shared<MeasurementProtocolAnalyticsClient>(MeasurementProtocolSettings::fromBuild(), transport));
    else
        analytics = std::make_shared<NoOpAnalyticsTracker>();
    std::shared_ptr<InstantQuoteEventSending> quoteEventSender;
    if (plan.liveQuoteEventSender)
        quoteEventSender = std::make_shared<FirebaseInstantQuoteEventSender>(baseURL, transport, tokens);
    else
        quoteEventSender = std::make_shared<NoOpInstantQuoteEventSender>();

    return {
        .clock = clock,
        .timeZone = platform.timeZone,
        .settingsStore = std::move(settingsStore),
        .plan = plan,
        .deviceInfoService = std::move(device.deviceInfo),
        .api = std::make_shared<VelmorantAPI>(baseURL,
            VelmorantAPI::Services { transport, enrollment, clock, randomBytes }, VelmorantAPI::defaultTimeout),
        .launchAtLoginService = std::move(device.launchAtLogin),
        .notificationService = std::move(device.notifications),
        .skuResolver = std::move(engines.skuResolver),
        .tradeInQuoteCalculator = std::move(engines.quoteCalculator),
        .adminPanelAccessChecker = std::move(adminChecker),
        .deviceLockCheckService = lockChecker(plan.lockChecker, clock),
        .orvCache = platform.catalogueCache,
        .analytics = std::move(analytics),
        .instantQuoteEventSender = std::move(quoteEventSender),
        // Presence reports go out under interface tests too.
        .clientPresenceSender = std::make_shared<FirebaseClientPresenceSender>(baseURL, transport, tokens),
        .battery = {},
        .pasteboard = interface.pasteboard,
        .notificationCenter = platform.notificationCenter,
    };
}

LivePlatform makeLivePlatform(const LaunchPlan &plan)
{
    return LivePlatform {
        .clock = std::make_shared<SystemClock>(),
        .timeZone = QTimeZone::systemTimeZone(),
        .transport = std::make_shared<HttpTransport>(),
        .notificationCenter = std::make_shared<LiveNotificationCenter>(),
        .keychain = std::make_shared<QtKeychainStore>(),
        .catalogueCache = std::make_shared<ORVDataCache>(catalogueCacheFile(plan)),
    };
}

LiveStore makeLiveStore(const LaunchPlan &plan, LivePlatform platform, InterfaceServices interface)
{
#ifndef VELMORANT_TEST_HOOKS
    // Without hooks, the root "/" makes underSystemRoot resolve to the machine's own paths.
    interface.systemRoot = QStringLiteral("/");
    interface.apiBaseURL.reset();
    interface.catalogueEmulator.reset();
    interface.uiTestDeviceProfile = false;
#endif

    // The admin-panel question is signed for the serial number the store shows.
    const auto storeSlot = std::make_shared<std::weak_ptr<AppStore>>();
    const auto serialNumber = [storeSlot] {
        const std::shared_ptr<AppStore> store = storeSlot->lock();
        return store ? store->deviceProfile().serialNumber : QString();
    };
    AppStore::Dependencies services = chooseStoreServices(
        plan, prepareSettingsStore(plan, platform.clock->now()), platform, interface, serialNumber);
    services.battery = liveBatteryServices(platform, interface);

    std::shared_ptr<AppStore> store = AppStore::create(std::move(services));
    *storeSlot = store;
    // Reporting starts only after the slot is filled and the store fully exists.
    store->startClientPresenceReporting();
    return LiveStore(std::move(store), std::move(platform));
}

} // namespace velmorant
