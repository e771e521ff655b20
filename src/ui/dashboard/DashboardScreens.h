#pragma once

#include "battery/NativeBatteryHealthReading.h"
#include "ui/dashboard/DashboardSection.h"
#include "ui/shared/LinkConfig.h"
#include "ui/shared/WebContentView.h"

#include <functional>
#include <map>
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
    SoftwareUpdater *updater = nullptr; // the settings window's updates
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

using DashboardScreenFactory = std::function<QWidget *(const DashboardScreenContext &context, QWidget *parent)>;

// The screen of each section; screens add themselves here as they are written.
const std::map<DashboardSection, DashboardScreenFactory> &dashboardScreenFactories();

// The section's screen, or an empty page for a section without one. Carries the section's raw
// value in the property "dashboardSection".
QWidget *makeDashboardScreen(DashboardSection section, const DashboardScreenContext &context, QWidget *parent);

// The gate's pages before the split view: the first-run flow and the trade-in questionnaire
// (whose return-to-setup action discards the saved draft); the first is empty until it is written.
QWidget *makeOnboardingPage(const DashboardScreenContext &context, QWidget *parent);
QWidget *makeQuestionnairePage(const DashboardScreenContext &context, QWidget *parent);

#ifdef VELMORANT_TEST_HOOKS
// Pages a test places in place of the real ones: a section's screen, the setup page, the
// questionnaire. Empty factories leave the real page; an empty override restores all of them.
struct DashboardPageOverride
{
    std::map<DashboardSection, DashboardScreenFactory> sections;
    DashboardScreenFactory onboarding;
    DashboardScreenFactory questionnaire;
};
void setDashboardPageOverride(DashboardPageOverride pages);
#endif

} // namespace velmorant::ui
