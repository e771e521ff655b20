#pragma once

#include "ui/dashboard/DashboardScreens.h"
#include "ui/dashboard/DashboardSection.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QHBoxLayout;
class QLabel;
class QListWidget;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace velmorant {
class AppStore;
}

namespace velmorant::ui {

class DashboardNavigation;
class SceneStorage;
class WindowFunctions;

// The main window's content: the first-run flow until onboarding is done, the trade-in
// questionnaire while a draft is saved, otherwise the section sidebar beside the selected
// section's screen under "Refresh Device" and "Settings". Runs the start task when built and
// whenever onboarding completes or is reset, and the activation task whenever its window
// becomes active.
class DashboardView : public QWidget
{
    Q_OBJECT
public:
    enum class GatePage { onboarding, questionnaire, splitView };

    DashboardView(std::shared_ptr<AppStore> store, SceneStorage &sceneStorage, WindowFunctions &windows,
        ScreenServices services = {}, QWidget *parent = nullptr);
    ~DashboardView() override;

    DashboardNavigation &navigation() const { return *m_navigation; }
    // A tapped battery notification; held until a running start task has applied the selection.
    void selectBatterySection();
    BatteryScreenActions batteryScreenActions();

    GatePage gatePage() const { return m_gatePage; }
    // The screen the detail column shows now.
    QWidget *currentScreen() const { return m_screen; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    DashboardScreenContext context();
    void watchWindow();
    void refreshGate();
    void refreshSidebar();
    void refreshSidebarSelection();
    void refreshDetail();
    void onSidebarRowChanged(int row);

    std::shared_ptr<AppStore> m_store;
    SceneStorage &m_sceneStorage;
    WindowFunctions &m_windows;
    ScreenServices m_services;
    DashboardNavigation *m_navigation;

    QStackedWidget *m_gate;
    QWidget *m_onboardingHolder;
    QWidget *m_questionnaireHolder;
    QWidget *m_splitView;
    QWidget *m_gateContent = nullptr;
    std::optional<GatePage> m_builtGatePage;
    GatePage m_gatePage = GatePage::onboarding;

    QListWidget *m_sidebar;
    std::vector<DashboardSection> m_sidebarSections;
    QLabel *m_title;
    QToolButton *m_refreshButton;
    QToolButton *m_settingsButton;
    QHBoxLayout *m_toolbar;
    QVBoxLayout *m_screenLayout;
    QWidget *m_screen = nullptr;
    QWidget *m_toolbarItem = nullptr;
    std::optional<DashboardSection> m_screenSection;

    QPointer<QWidget> m_watchedWindow;
};

} // namespace velmorant::ui
