// What the store benchmarks share: quiet stand-ins for the battery, reminders and pasteboard.
#pragma once

#include "BenchSupport.h"

#include "core/FixedDeviceLockCheckService.h"
#include "engagement/NotificationPermissionServicing.h"
#include "platform/DesktopEntryLauncher.h"
#include "platform/FileOpener.h"
#include "platform/HttpTransport.h"
#include "platform/KeychainStore.h"
#include "platform/Pasteboard.h"
#include "platform/SleepWakeSource.h"
#include "service/DeviceEnrollmentService.h"
#include "service/ServiceURL.h"
#include "service/VelmorantAPI.h"
#include "store/AppStore.h"

#include <memory>

namespace velmorant::bench {

// Reports that no battery reading exists: every snapshot request completes with an empty optional,
// so a store built on it sees a machine without a battery.
class NoBattery : public BatteryPowerReading
{
public:
    // The co_return comes before any co_await, so the task never waits on a real power source.
    QCoro::Task<std::optional<BatterySnapshot>> currentSnapshot() override { co_return std::nullopt; }
};

// History persistence that keeps nothing. Load gives BatteryStoredState::empty(), save drops the
// state it is given, and export gives an empty QUrl, so no history is read or written.
class NoHistory : public BatterySessionPersisting
{
public:
    QCoro::Task<BatteryStoredState> load() override { co_return BatteryStoredState::empty(); }
    QCoro::Task<void> save(BatteryStoredState) override { co_return; }
    // No report file is produced; the caller receives an empty QUrl.
    QCoro::Task<QUrl> exportReport(BatteryMonitorSession, DeviceProfile) override { co_return QUrl(); }
};

// Grants nothing and schedules nothing.
class QuietReminders : public NotificationPermissionServicing
{
public:
    // Both the current state and a fresh request answer denied, so code that is gated on
    // permission takes its refused branch without prompting anyone.
    QCoro::Task<NotificationPreferenceState> authorizationState() override
    {
        co_return NotificationPreferenceState::denied;
    }
    QCoro::Task<NotificationPreferenceState> requestAuthorization() override
    {
        co_return NotificationPreferenceState::denied;
    }
    // Opens nothing: no window and no process.
    void openNotificationSettings() override { }
    QCoro::Task<void> removeAppNotifications() override { co_return; }
    // Discards the requests it is given, so no notification is ever scheduled.
    QCoro::Task<void> replaceScheduledNotifications(std::vector<AppNotificationRequest>) override { co_return; }
    QCoro::Task<void> sendNow(AppNotificationRequest) override { co_return; }
};

// Copy target that drops whatever text it is given.
class NoPasteboard : public Pasteboard
{
public:
    void setText(const QString &) override { }
};

// A battery store with no battery, no history and nothing to show.
inline BatteryStore::Services quietBatteryServices(
    std::shared_ptr<Clock> clock, std::shared_ptr<DeviceInfoProviding> device)
{
    // Entries are positional and follow the member order of BatteryStore::Services. Only the
    // battery reading and the history are replaced here; every other entry is default-constructed
    // from its own type. The clock and the device are moved in, and the caller's copies stay valid
    // because both arrive by value.
    return { std::make_shared<NoBattery>(), std::make_shared<Health>(), std::make_shared<Notifications>(),
        std::make_shared<NoHistory>(), std::move(device), std::make_shared<Thermal>(), std::make_shared<Frontmost>(),
        std::make_shared<SleepWakeSource>(), std::move(clock), std::make_shared<Chooser>(),
        std::make_shared<DesktopFileOpener>(), std::make_shared<LiveDesktopEntryLauncher>() };
}

// The store's services, all quiet: the API client on the build's address with an empty keychain
// (never asked here), fixed lock and admin answers, no analytics, no-op senders, no catalogue.
// Benchmarks replace what they measure.
inline AppStore::Dependencies quietStoreDependencies(std::shared_ptr<BenchClock> clock, AppSettingsStore settingsStore,
    std::shared_ptr<DeviceInfoProviding> device, std::shared_ptr<ORVDataCaching> cache)
{
    // One transport and one keychain are built for the API client. The keychain is passed twice,
    // filling both store parameters of DeviceEnrollmentService with the same object.
    const auto transport = std::make_shared<HttpTransport>();
    const auto keychain = std::make_shared<EmptyKeychainStore>();
    // Designated initialisers must follow the member order of AppStore::Dependencies, or
    // compilation fails. Members left out, such as any not named here, take their default member
    // initialisers. The clock and the device are copied rather than moved, because the API client,
    // the lock check and the battery services each need the same instances. The time zone is fixed
    // so that date results do not depend on the machine's own zone.
    return {
        .clock = clock,
        .timeZone = QTimeZone("Europe/London"),
        .settingsStore = std::move(settingsStore),
        .plan = {},
        .deviceInfoService = device,
        .api = std::make_shared<VelmorantAPI>(appWebBaseURL(),
            VelmorantAPI::Services {
                transport, std::make_shared<DeviceEnrollmentService>(keychain, keychain), clock, secureRandomBytes }),
        .launchAtLoginService = std::make_shared<PreviewLaunchAtLoginService>(),
        .notificationService = std::make_shared<QuietReminders>(),
        .skuResolver = std::make_shared<SKUResolver>(nullptr),
        .tradeInQuoteCalculator = std::make_shared<TradeInQuoteCalculator>(nullptr),
        .adminPanelAccessChecker = std::make_shared<FixedAdminPanelAccessChecker>(false),
        .deviceLockCheckService
        = std::make_shared<FixedDeviceLockCheckService>(DeviceLockStatus::unlocked, DeviceLockStatus::unlocked, clock),
        .orvCache = std::move(cache),
        .analytics = std::make_shared<NoOpAnalyticsTracker>(),
        .instantQuoteEventSender = std::make_shared<NoOpInstantQuoteEventSender>(),
        .clientPresenceSender = std::make_shared<NoOpClientPresenceSender>(),
        .battery = quietBatteryServices(clock, device),
        .pasteboard = std::make_shared<NoPasteboard>(),
    };
}

} // namespace velmorant::bench
