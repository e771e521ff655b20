#pragma once

#include "platform/ActivationPolicy.h"
#include "platform/FileOpener.h"
#include "platform/NotificationCenter.h"
#include "store/AppStore.h"
#include "ui/shell/BatterySectionRequest.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/MenuBarPanel.h"
#include "ui/shell/QtWindowPort.h"
#include "ui/shell/QuitGuard.h"
#include "ui/shell/SceneStateFile.h"
#include "ui/shell/SceneStateGroup.h"
#include "ui/shell/SettingsWindow.h"
#include "ui/shell/SoftwareUpdater.h"
#include "ui/shell/WindowState.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>

class QSystemTrayIcon;
class QMenu;

namespace velmorant::ui {

// The application's shell: the launch steps, the windows and their activation policy, the tray
// icon and its panel, the quit guard, notification taps and update checks.
class AppShell : public QObject
{
    Q_OBJECT
public:
    // Makes a window's content; called again for every new main window.
    using ContentFactory = std::function<QWidget *()>;

    struct Options
    {
        QStringList arguments;
        bool testHooks = false;
        QUrl storefront;
        QString appVersion;
        // How long to wait for a tray host before the first tray call. A launch at login (with
        // LaunchAtLoginService::launchArgument) shows nothing meanwhile.
        int trayHostTimeoutMs = 10000;
    };

    struct Contents
    {
        ContentFactory mainWindow; // empty: an empty page
        ContentFactory menuBarPanel; // empty: an empty panel
        ContentFactory settingsWindow; // empty: the updates section
    };

    AppShell(Options options, ActivationPolicy &policy, std::shared_ptr<NotificationCenter> notificationCenter,
        FileOpener &opener, QObject *parent = nullptr);
    ~AppShell() override;

    // The delegate's launch: the setup flag from the launch, the setup reminder category and the
    // notification taps. Before the store exists.
    void finishLaunching();
    // The store (null: settings read from the standard domain), the updater and the contents; then
    // the launch window, the window-opening action, and the tray once a host is known (or known to
    // be missing).
    void start(std::shared_ptr<AppStore> store, SoftwareUpdater &updater, Contents contents);

    // A later launch asked for the application.
    void reopen();

    bool interfaceTests() const; // "--ui-testing-open-main" with test hooks
    WindowState &windowState() { return m_windowState; }
    QuitGuard &quitGuard() { return m_quitGuard; }
    SceneStateFile &sceneStorage() { return m_sceneStorage; }
    // The main window's scene storage: its keys under "main/" in the scene-state file.
    SceneStorage &mainSceneStorage() { return m_mainScene; }
    BatterySectionRequest &batterySectionRequest() { return m_batteryRequest; }
    MainWindow *mainWindow() const { return m_mainWindow; }
    SettingsWindow *settingsWindow() const { return m_settingsWindow; }
    QSystemTrayIcon *trayIcon() const { return m_tray; }
    MenuBarPanel *menuBarPanel() const { return m_panel; }

    void openMainWindow();
    void openSettingsWindow();
    void toggleMenuBarPanel();
    void routeNotificationResponse(const NotificationResponse &response);

Q_SIGNALS:
    // The tray was set up (true) or no tray host appeared (false).
    void trayReady(bool available);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The store's settings; before the store exists (or without one), the stored record.
    AppSettings currentSettings() const;
    void createTray(bool hostRegistered);
    // A launch by hand that found no tray host.
    void showMainWindowWithoutTray();
    // Follows whether a notification server is on the bus or started by it on demand.
    void watchNotificationServer();
    // The ways back to setup the exit-setup alert names: the tray icon once shown, the reminder
    // while a notification server can show it.
    void updateSetupReturnWays();
    void watchSettings();
    void presentUpdateResult(const UpdateCheckResult &result);

    Options m_options;
    ActivationPolicy &m_policy;
    std::shared_ptr<NotificationCenter> m_notificationCenter;
    FileOpener &m_opener;
    QtWindowPort m_windows;
    WindowState m_windowState;
    QuitGuard m_quitGuard;
    SceneStateFile m_sceneStorage;
    SceneStateGroup m_mainScene { m_sceneStorage, QStringLiteral("main") };
    BatterySectionRequest m_batteryRequest;

    std::shared_ptr<AppStore> m_store;
    SoftwareUpdater *m_updater = nullptr;
    Contents m_contents;
    QPointer<MainWindow> m_mainWindow;
    QPointer<SettingsWindow> m_settingsWindow;
    QPointer<MenuBarPanel> m_panel;
    QSystemTrayIcon *m_tray = nullptr;
    std::unique_ptr<QMenu> m_trayMenu;
    bool m_shownWithoutTray = false;
    bool m_lastCompletedOnboarding = false;
    bool m_lastSellingMode = false;
    bool m_notificationServerOwned = false;
    bool m_notificationServerActivatable = false;
};

QIcon applicationIcon();

} // namespace velmorant::ui
