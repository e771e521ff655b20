#include "battery/BatteryNotificationService.h"
#include "battery/BatteryPowerService.h"
#include "battery/BatterySessionRepository.h"
#include "battery/BatteryStore.h"
#include "battery/SystemBatteryHealthCommand.h"
#include "battery/SystemBatteryHealthService.h"
#include "core/DeviceInfoService.h"
#include "platform/DesktopEntryLauncher.h"
#include "platform/FileOpener.h"
#include "platform/LogindSleepWakeSource.h"
#include "platform/NotificationCenter.h"
#include "platform/PortalSaveFileChooser.h"
#include "platform/ThermalStateSource.h"
#include "platform/X11FrontmostApplicationSource.h"

#include <QApplication>
#include <QMainWindow>

using namespace velmorant;

namespace {

// The live battery collaborators, until the state store's factory builds them.
BatteryStore::Services liveBatteryServices(const std::shared_ptr<NotificationCenter> &notificationCenter)
{
    const auto clock = SystemClock::shared();
    const auto launcher = std::make_shared<LiveDesktopEntryLauncher>();
    return {
        std::make_shared<BatteryPowerService>(clock),
        std::make_shared<SystemBatteryHealthService>(clock, std::make_shared<SystemBatteryHealthCommand>(clock)),
        std::make_shared<BatteryNotificationService>(notificationCenter, launcher),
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
        // One notification centre per process, gone before the application object.
        const auto notificationCenter = std::make_shared<LiveNotificationCenter>();
        const BatteryPreferences preferences;
        const auto batteryStore = BatteryStore::create(preferences.temperatureAlertsEnabled,
            preferences.temperatureAlertThresholdCelsius, liveBatteryServices(notificationCenter));

        QMainWindow window;
        window.setWindowTitle(QStringLiteral("Velmorant"));
        window.setMinimumSize(940, 640);
        window.resize(1080, 720);
        window.show();
        status = app.exec();
    }
    return status;
}
