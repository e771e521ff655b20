#include "battery/BatteryNotificationService.h"
#include "battery/BatteryPowerService.h"
#include "battery/BatterySessionRepository.h"
#include "battery/BatteryStore.h"
#include "battery/SystemBatteryHealthCommand.h"
#include "battery/SystemBatteryHealthService.h"
#include "catalogue/VelmorantConnector.h"
#include "core/DeviceInfoService.h"
#include "platform/DesktopEntryLauncher.h"
#include "platform/FileOpener.h"
#include "platform/HttpTransport.h"
#include "platform/LogindSleepWakeSource.h"
#include "platform/NotificationCenter.h"
#include "platform/PortalSaveFileChooser.h"
#include "platform/ThermalStateSource.h"
#include "platform/X11FrontmostApplicationSource.h"
#include "tradein/FirebaseORVDataProvider.h"
#include "tradein/ORVDataCache.h"

#include <QApplication>
#include <QMainWindow>

using namespace velmorant;

namespace {

// The live implementations, the only place they are chosen until the state store's factory
// does it: one of each per process, made after the application object and gone before it.
struct LiveServices
{
    std::shared_ptr<Clock> clock = std::make_shared<SystemClock>();
    std::shared_ptr<HttpTransport> transport = std::make_shared<HttpTransport>();
    std::shared_ptr<ORVDataCache> catalogueCache = std::make_shared<ORVDataCache>(ORVDataCache::defaultFileURL());
    std::shared_ptr<NotificationCenter> notificationCenter = std::make_shared<LiveNotificationCenter>();
    std::shared_ptr<FirebaseORVDataProvider> catalogue
        = FirebaseORVDataProvider::makeDefault(VelmorantConnector::make(transport), catalogueCache, clock);
};

// The live battery collaborators.
BatteryStore::Services liveBatteryServices(const LiveServices &live)
{
    const auto &clock = live.clock;
    const auto launcher = std::make_shared<LiveDesktopEntryLauncher>();
    return {
        std::make_shared<BatteryPowerService>(clock),
        std::make_shared<SystemBatteryHealthService>(clock, std::make_shared<SystemBatteryHealthCommand>(clock)),
        std::make_shared<BatteryNotificationService>(live.notificationCenter, launcher),
        std::make_shared<BatterySessionRepository>(BatterySessionRepository::defaultDirectory(), clock),
        std::make_shared<DeviceInfoService>(),
        std::make_shared<SysfsThermalStateSource>(),
        std::make_shared<X11FrontmostApplicationSource>(),
        std::make_shared<LogindSleepWakeSource>(),
        clock,
        std::make_shared<PortalSaveFileChooser>(),
        std::make_shared<DesktopFileOpener>(),
        launcher,
    };
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmorant"));
    QApplication::setOrganizationDomain(QStringLiteral("pennavorthltd.com"));

    int status = 0;
    {
        const LiveServices live;
        const BatteryPreferences preferences;
        const auto batteryStore = BatteryStore::create(preferences.temperatureAlertsEnabled,
            preferences.temperatureAlertThresholdCelsius, liveBatteryServices(live));

        QMainWindow window;
        window.setWindowTitle(QStringLiteral("Velmorant"));
        window.setMinimumSize(940, 640);
        window.resize(1080, 720);
        window.show();
        status = app.exec();
    }
    return status;
}
