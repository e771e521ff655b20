#pragma once

#include "battery/NativeBatteryHealthReading.h"
#include "ui/dashboard/DashboardSection.h"

#include <functional>
#include <map>
#include <memory>

class QWidget;

namespace velmorant {
class AppStore;
}

namespace velmorant::ui {

class SceneStorage;
class WindowFunctions;

// What the dashboard gives the battery screen, each evaluated when the screen calls it.
struct BatteryScreenActions
{
    std::function<bool(NativeBatteryCondition)> isCoveredForBatteryService;
    std::function<void()> onContactSupport;
    std::function<void()> onViewCoverage;
};

// What every page of the main window is built with.
struct DashboardScreenContext
{
    std::shared_ptr<AppStore> store;
    SceneStorage *sceneStorage = nullptr; // "VelmorantTradeInSummaryPresented", …
    WindowFunctions *windows = nullptr;
    BatteryScreenActions battery;
};

using DashboardScreenFactory = std::function<QWidget *(const DashboardScreenContext &context, QWidget *parent)>;

// The screen of each section; screens add themselves here as they are written.
const std::map<DashboardSection, DashboardScreenFactory> &dashboardScreenFactories();

// The section's screen, or an empty page for a section without one. Carries the section's raw
// value in the property "dashboardSection".
QWidget *makeDashboardScreen(DashboardSection section, const DashboardScreenContext &context, QWidget *parent);

// The gate's pages before the split view: the first-run flow and the trade-in questionnaire
// (whose return-to-setup action discards the saved draft); empty pages until they are written.
QWidget *makeOnboardingPage(const DashboardScreenContext &context, QWidget *parent);
QWidget *makeQuestionnairePage(const DashboardScreenContext &context, QWidget *parent);

} // namespace velmorant::ui
