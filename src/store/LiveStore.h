#pragma once

#include "store/AppStore.h"

#include <QString>
#include <QTimeZone>

#include <functional>
#include <memory>

namespace velmorant {

class DesktopEntryLauncher;
class FileOpener;
class HttpTransport;
class KeychainStore;
class NotificationCenter;
class ORVDataCache;
class Pasteboard;
class SaveFileChooser;

// What only the interface layer can make, handed to the factory by the application's entry.
struct InterfaceServices
{
    std::shared_ptr<SaveFileChooser> saveFileChooser;
    std::shared_ptr<FileOpener> fileOpener;
    std::shared_ptr<DesktopEntryLauncher> desktopEntryLauncher;
    std::shared_ptr<Pasteboard> pasteboard;
    // Where the device and power-supply readers read the kernel's files: "/" live. Test hooks
    // only; a fixture tree lets a machine without a battery show a laptop.
    QString systemRoot = QStringLiteral("/");
    // End-to-end runs, test hooks only (see TestLaunchInputs): the service API and the catalogue
    // on loopback stand-ins, and the interface tests' computer with every other service live.
    std::optional<QUrl> apiBaseURL;
    std::optional<HostAndPort> catalogueEmulator;
    bool uiTestDeviceProfile = false;
};

// The objects of which a process has one, shared by every service built on them.
struct LivePlatform
{
    std::shared_ptr<Clock> clock;
    QTimeZone timeZone;
    std::shared_ptr<HttpTransport> transport;
    std::shared_ptr<NotificationCenter> notificationCenter;
    std::shared_ptr<KeychainStore> keychain;
    std::shared_ptr<ORVDataCache> catalogueCache;
};

// An absolute path of the system's files under `root`: the path itself for "/" or an empty root.
QString underSystemRoot(const QString &root, const QString &path);

// The application's store with the platform objects it runs on. Destroying it releases the
// store, delivers the deferred deletion (the store is freed with deleteLater), and only then
// the platform objects; so when it goes before the application object, everything does.
class LiveStore
{
public:
    LiveStore(std::shared_ptr<AppStore> store, LivePlatform platform);
    LiveStore(LiveStore &&) noexcept = default;
    LiveStore &operator=(LiveStore &&) = delete;
    ~LiveStore();

    const std::shared_ptr<AppStore> &store() const { return m_store; }

private:
    LivePlatform m_platform; // declared first: destroyed after the store
    std::shared_ptr<AppStore> m_store;
};

// The platform objects of this launch, one of each for the process. Made before the shell, which
// shares the notification centre (one writer of its file) and the updater the transport and clock;
// then handed to makeLiveStore. Call once, after the application object exists.
LivePlatform makeLivePlatform(const LaunchPlan &plan);

// Builds the store of this launch on `platform`: the settings domain the launch plan names, the
// live services or the interface-test substitutes it chooses; then starts the presence reports.
LiveStore makeLiveStore(const LaunchPlan &plan, LivePlatform platform, InterfaceServices interface);

// The settings of this launch: the standard domain, or for "open main" the interface-test domain
// emptied and written back with the seeded record (stamped `now`).
AppSettingsStore prepareSettingsStore(const LaunchPlan &plan, Date now);

// The catalogue cache file: a fresh file in a new folder under the temporary folder in test-runner
// mode, else the application's own.
QString catalogueCacheFile(const LaunchPlan &plan);

// Every service of the store that the plan chooses, built on `platform`, with the given settings.
// `serialNumber` answers this computer's serial number as the store shows it (for the signed
// admin-panel question). The battery store's services are left to the caller.
AppStore::Dependencies chooseStoreServices(const LaunchPlan &plan, AppSettingsStore settingsStore,
    const LivePlatform &platform, const InterfaceServices &interface, std::function<QString()> serialNumber);

} // namespace velmorant
