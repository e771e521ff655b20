#pragma once

#include "ui/dashboard/DashboardScreens.h"
#include "ui/shell/AppShell.h"

#include <memory>

namespace velmorant {
class AppStore;
}

namespace velmorant::ui {

class BatterySectionRequest;
class DashboardView;

// The windows' contents over the store: the dashboard in every new main window, with the shell's
// scene storage, window functions and battery request and the process's screen services; the
// tray panel's content; the settings window's content.
AppShell::Contents dashboardContents(AppShell &shell, std::shared_ptr<AppStore> store, ScreenServices services = {});

// Hands the shell's battery request to the dashboard: the one pending now and each later one. The
// dashboard holds a request until its start task has restored the stored selection.
void forwardBatterySectionRequests(BatterySectionRequest &request, DashboardView &view);

} // namespace velmorant::ui
