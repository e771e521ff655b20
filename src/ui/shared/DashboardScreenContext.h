#pragma once

#include "battery/NativeBatteryHealthReading.h"
#include "ui/shared/LinkConfig.h"
#include "ui/shared/WebContentView.h"

#include <functional>
#include <memory>

class QWidget;

namespace velmorant {
class AppStore;
class HttpTransport;
} // namespace velmorant

namespace velmorant::ui {

class SceneStorage;
class SoftwareUpdater;
class WindowFunctions;

// What the dashboard gives the battery screen, each evaluated when the screen calls it.
struct BatteryScreenActions
{
    std::function<bool(NativeBatteryCondition)> isCoveredForBatteryService;
    std::function<void()> onContactSupport;
    std::function<void()> onViewCoverage;
};

// The process's objects that screens reach, handed to the windows once where the application is
// built. Tests leave what they do not use empty.
struct ScreenServices
{
    std::shared_ptr<HttpTransport> transport; // the one transport: order pictures
    WebContentViewFactory webContent; // the live chat and the privacy policy
    SoftwareUpdater *updater = nullptr; // the settings window's updates, built by the shell
    std::function<void()> quit; // the settings window's "Quit Velmorant"
    LinkConfig links = LinkConfig::fromBuild(); // the outside addresses screens open
};

// What every page of the main window is built with.
struct DashboardScreenContext
{
    std::shared_ptr<AppStore> store;
    SceneStorage *sceneStorage = nullptr; // "VelmorantTradeInSummaryPresented", …
    WindowFunctions *windows = nullptr;
    BatteryScreenActions battery;
    std::shared_ptr<HttpTransport> transport;
    WebContentViewFactory webContent;
    SoftwareUpdater *updater = nullptr;
    std::function<void()> quit;
    LinkConfig links = LinkConfig::fromBuild();
};

// A screen with an item of its own for the dashboard's toolbar, placed before "Refresh Device"
// while the screen is shown. The dashboard owns the item and deletes it with the screen.
class DashboardToolbarItemProvider
{
public:
    virtual ~DashboardToolbarItemProvider() = default;
    // Asked once, right after the screen is built; null: no item.
    virtual QWidget *takeToolbarItem() = 0;
};

} // namespace velmorant::ui
