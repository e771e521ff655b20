#include "core/Clock.h"
#include "core/StringArray.h"
#include "platform/ActivationPolicy.h"
#include "platform/DefaultsDomain.h"
#include "platform/DesktopEntryLauncher.h"
#include "platform/FileOpener.h"
#include "platform/HttpTransport.h"
#include "platform/Pasteboard.h"
#include "platform/PortalSaveFileChooser.h"
#include "store/LiveStore.h"
#include "ui/shell/AppShell.h"
#include "ui/shell/SingleInstance.h"
#include "ui/shell/SoftwareUpdater.h"

#include "BuildConfig.h"

#include <QApplication>

using namespace velmorant;

int main(int argc, char **argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmorant"));
    QApplication::setOrganizationDomain(QStringLiteral("pennavorthltd.com"));
    QApplication::setDesktopFileName(QStringLiteral("com.pennavorthltd.Velmorant"));
    QApplication::setQuitOnLastWindowClosed(false);

    const QStringList arguments = QCoreApplication::arguments();
    ui::AppShell::Options options {
        arguments,
        BuildConfig::testHooks,
        QUrl(QString::fromUtf8(BuildConfig::storefrontUrl)),
        QString::fromUtf8(BuildConfig::appVersion),
    };
    const bool interfaceTests
        = BuildConfig::testHooks && stringArrayContains(QStringLiteral("--ui-testing-open-main"), arguments);

    // Two running copies would be two writers of every file: settled before any store exists.
    ui::SingleInstance instance(ui::SingleInstance::socketPath(interfaceTests));
    if (instance.claim(ui::SingleInstance::startupToken()) == ui::SingleInstance::Claim::forwarded)
        return 0;

    int status = 0;
    {
        const LiveServices live;
        LiveActivationPolicy policy;
        DesktopFileOpener opener;
        ui::AppShell shell(options, policy, live.notificationCenter, opener);
        shell.finishLaunching();

        ui::FeedSoftwareUpdater updater(
            { QUrl(QString::fromUtf8(BuildConfig::updateFeedUrl)), options.appVersion, options.storefront },
            live.transport, live.clock, DefaultsDomain::standard(), live.notificationCenter);
        if (!interfaceTests)
            updater.start();

        const BatteryPreferences preferences;
        const auto batteryStore = BatteryStore::create(preferences.temperatureAlertsEnabled,
            preferences.temperatureAlertThresholdCelsius, liveBatteryServices(live));

        shell.start(nullptr, updater, {});
        QObject::connect(&instance, &ui::SingleInstance::reopenRequested, &shell, [&shell](const QByteArray &token) {
            // The later launch's activation token lets the desktop raise our window for it.
            if (!token.isEmpty())
                qputenv("XDG_ACTIVATION_TOKEN", token);
            shell.reopen();
        });
        status = app.exec();
    }
    return status;
}
