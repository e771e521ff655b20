#include "ui/shell/ShellContents.h"

#include "ui/dashboard/DashboardView.h"
#include "ui/dashboard/MenuBarContentView.h"
#include "ui/shell/BatterySectionRequest.h"

#include <QPointer>

namespace velmorant::ui {

AppShell::Contents dashboardContents(AppShell &shell, std::shared_ptr<AppStore> store)
{
    AppShell::Contents contents;
    contents.mainWindow = [&shell, store]() -> QWidget * {
        auto *view = new DashboardView(store, shell.mainSceneStorage(), shell.windowState());
        forwardBatterySectionRequests(shell.batterySectionRequest(), *view);
        return view;
    };
    contents.menuBarPanel
        = [&shell, store]() -> QWidget * { return new MenuBarContentView(store, shell.windowState()); };
    return contents;
}

void forwardBatterySectionRequests(BatterySectionRequest &request, DashboardView &view)
{
    const auto take = [&request, target = QPointer<DashboardView>(&view)] {
        if (target && request.take())
            target->selectBatterySection();
    };
    QObject::connect(&request, &BatterySectionRequest::requested, &view, take);
    take();
}

} // namespace velmorant::ui
