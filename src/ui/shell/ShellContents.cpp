/*
 * Builds factories for the contents of the three windows. Each lambda makes a new widget whenever
 * the shell calls it. The main-window factory also connects the shell's battery-section request to
 * the new dashboard.
 */
#include "ui/shell/ShellContents.h"

#include "store/AppStore.h"
#include "ui/dashboard/DashboardView.h"
#include "ui/dashboard/MenuBarContentView.h"
#include "ui/screens/SettingsView.h"
#include "ui/shared/ExternalLinkService.h"
#include "ui/shell/BatterySectionRequest.h"
#include "ui/shell/UpdaterSettingsView.h"

#include <QPointer>

namespace velmorant::ui {

AppShell::Contents dashboardContents(AppShell &shell, std::shared_ptr<AppStore> store, ScreenServices services)
{
    AppShell::Contents contents;
    // The shell is captured by reference, so it must outlive these factories. The store and the
    // services are copied into each lambda.
    contents.mainWindow = [&shell, store, services]() -> QWidget * {
        auto *view = new DashboardView(store, shell.mainSceneStorage(), shell.windowState(), services);
        forwardBatterySectionRequests(shell.batterySectionRequest(), *view);
        return view;
    };
    contents.menuBarPanel
        = [&shell, store]() -> QWidget * { return new MenuBarContentView(store, shell.windowState()); };
    contents.settingsWindow = [store, services]() -> QWidget * {
        // When services has no updater there is no settings content, and the factory returns null.
        if (!services.updater)
            return nullptr;
        auto links
            = std::make_shared<const ExternalLinkService>(services.links, store->batteryStore()->services().opener);
        return new SettingsView(
            store, new UpdaterSettingsView(*services.updater), services.quit, std::move(links), AppBundleInfo::main());
    };
    return contents;
}

void forwardBatterySectionRequests(BatterySectionRequest &request, DashboardView &view)
{
    // The QPointer covers a request that arrives after the dashboard is gone. Because of the
    // short-circuit, request.take() is called only while the dashboard exists, so no request is
    // consumed without a target.
    const auto take = [&request, target = QPointer<DashboardView>(&view)] {
        if (target && request.take())
            target->selectBatterySection();
    };
    QObject::connect(&request, &BatterySectionRequest::requested, &view, take);
    // This is called once now for a request made before this dashboard existed.
    take();
}

} // namespace velmorant::ui
