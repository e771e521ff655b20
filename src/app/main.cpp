#include "core/StringArray.h"
#include "platform/ActivationPolicy.h"
#include "platform/DefaultsDomain.h"
#include "platform/DesktopEntryLauncher.h"
#include "platform/FileOpener.h"
#include "platform/Pasteboard.h"
#include "platform/PortalSaveFileChooser.h"
#include "store/LaunchPlan.h"
#include "store/LiveStore.h"
#include "ui/screens/DialogSaveFileChooser.h"
#include "ui/shell/AppShell.h"
#include "ui/shell/ShellContents.h"
#include "ui/shell/ShownTextsDump.h"
#include "ui/shell/SingleInstance.h"
#include "ui/shell/SoftwareUpdater.h"
#include "webview/WebContent.h"
#include "webview/WebEngineLoader.h"
#include "webview/WebEngineStartCheck.h"

#include "BuildConfig.h"

#include <QApplication>

#include <optional>

using namespace velmorant;

int main(int argc, char **argv)
{
    web::prepareEngineEnvironment(QStringList(argv, argv + argc));
    // No GL sharing at launch: the web engine comes with the first page, and draws in software.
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
        // One of each for the process, shared by the shell, the updater and the store.
        const LaunchPlan plan = currentLaunchPlan();
        const LivePlatform platform = makeLivePlatform(plan);
        LiveActivationPolicy policy;
        const auto opener = std::make_shared<DesktopFileOpener>();
        // Made after the shell's launch but declared before the shell: its windows, which hold the
        // store and the updater, go first, then the store (its deferred deletion still delivered),
        // all before the application object.
        std::optional<LiveStore> live;
        std::optional<ui::FeedSoftwareUpdater> updater;
        // End-to-end runs: a fixture tree of /sys, /proc and /etc read in place of the machine's own,
        // and loopback stand-ins of the hosted services. Nothing without test hooks.
        const TestLaunchInputs testInputs
            = makeTestLaunchInputs(QProcessEnvironment::systemEnvironment(), BuildConfig::testHooks);
        ui::LinkConfig links = ui::LinkConfig::fromBuild();
        if (testInputs.liveChatURL)
            links.liveChatURL = *testInputs.liveChatURL;
        // The web-engine module and its profile are loaded when a page first opens and outlive the
        // windows' views.
        web::WebContent webContent(
            links, opener, platform.clock, web::installedWebEngineModulePath(), web::checkEngineStart);
        if (testInputs.trayHostWaitMs)
            options.trayHostTimeoutMs = *testInputs.trayHostWaitMs;
        ui::AppShell shell(options, policy, platform.notificationCenter, *opener);
        shell.finishLaunching();

        updater.emplace(ui::FeedSoftwareUpdater::Config { QUrl(QString::fromUtf8(BuildConfig::updateFeedUrl)),
                            options.appVersion, options.storefront },
            platform.transport, platform.clock, DefaultsDomain::standard(), platform.notificationCenter);
        if (!interfaceTests)
            updater->start();

        InterfaceServices interfaceServices {
            .saveFileChooser = std::make_shared<ui::DialogSaveFileChooser>(std::make_shared<PortalSaveFileChooser>()),
            .fileOpener = opener,
            .desktopEntryLauncher = std::make_shared<LiveDesktopEntryLauncher>(),
            .pasteboard = std::make_shared<ClipboardPasteboard>(),
        };
        if (!testInputs.systemRoot.isEmpty())
            interfaceServices.systemRoot = testInputs.systemRoot;
        interfaceServices.apiBaseURL = testInputs.apiBaseURL;
        interfaceServices.catalogueEmulator = testInputs.catalogueEmulator;
        interfaceServices.uiTestDeviceProfile = testInputs.uiTestDeviceProfile;
        live.emplace(makeLiveStore(plan, platform, std::move(interfaceServices)));

        ui::ScreenServices screenServices {
            .transport = platform.transport,
            .webContent = webContent.factory(),
            .updater = &*updater,
            .quit = [&shell] { shell.quitGuard().requestQuit(); },
            .links = links,
        };
        shell.start(live->store(), *updater, ui::dashboardContents(shell, live->store(), std::move(screenServices)));
#ifdef VELMORANT_TEST_HOOKS
        std::optional<ui::ShownTextsDump> shownTexts;
        if (!testInputs.shownTextsFile.isEmpty() || !testInputs.shownWindowsFile.isEmpty())
            shownTexts.emplace(testInputs.shownTextsFile, testInputs.shownWindowsFile);
#endif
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
