#include "ui/shell/ShellContents.h"

#include "ui/dashboard/DashboardView.h"
#include "ui/dashboard/MenuBarContentView.h"
#include "ui/shell/BatterySectionRequest.h"
#include "ui/shell/UpdaterSettingsView.h"

#include <QPointer>
#include <QVBoxLayout>

namespace velmorant::ui {

namespace {
const QSize settingsContentSize(560, 440);
} // namespace

AppShell::Contents dashboardContents(AppShell &shell, std::shared_ptr<AppStore> store, ScreenServices services)
{
    AppShell::Contents contents;
    contents.mainWindow = [&shell, store, services]() -> QWidget * {
        auto *view = new DashboardView(store, shell.mainSceneStorage(), shell.windowState(), services);
        forwardBatterySectionRequests(shell.batterySectionRequest(), *view);
        return view;
    };
    contents.menuBarPanel
        = [&shell, store]() -> QWidget * { return new MenuBarContentView(store, shell.windowState()); };
    contents.settingsWindow = [services]() -> QWidget * {
        auto *content = new QWidget;
        content->setObjectName(QStringLiteral("SettingsView"));
        content->setFixedSize(settingsContentSize);
        auto *layout = new QVBoxLayout(content);
        if (services.updater)
            layout->addWidget(new UpdaterSettingsView(*services.updater));
        layout->addStretch(1);
        return content;
    };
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
