/*
 * Runs the application's shell: the tray icon and its menu, the main, settings and tray-panel
 * windows, update alerts, and the routing of notification responses, with window bookkeeping
 * delegated to a window-state object. The constructor installs process-wide filters.
 * finishLaunching sets the icon theme, the activation policy and the setup-incomplete flag. start
 * hands in the store, updater and content factories, may open the main window, and waits on D-Bus
 * for a tray host before creating the tray. The tray's presence and whether a notification server
 * is owned or activatable are shared state: each change of them is passed to setSetupReturnWays.
 * m_updater stays null until start, which is how reopen knows windows cannot be made yet.
 */
#include "ui/shell/AppShell.h"

#include "core/LaunchAtLoginService.h"
#include "core/StringArray.h"
#include "engagement/SetupReminders.h"
#include "platform/Log.h"
#include "ui/shared/AccessibleButtons.h"
#include "ui/shared/AccessibleScrollAreas.h"
#include "ui/shared/SymbolCatalog.h"
#include "ui/shared/WheelGuard.h"
#include "ui/shell/ExitSetupAlert.h"
#include "ui/shell/LaunchRouting.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/MenuBarPanel.h"
#include "ui/shell/SettingsWindow.h"
#include "ui/shell/StatusNotifierWait.h"
#include "ui/shell/UpdateResultAlert.h"
#include "ui/shell/UpdaterSettingsView.h"

#include <QCursor>
#include <QDBusConnection>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QSystemTrayIcon>
#include <QTimer>

namespace velmorant::ui {

namespace {

const Log &shellLog()
{
    // Created on the first call and shared by every later one.
    static const Log log("Shell");
    return log;
}

bool loginLaunch(const QStringList &arguments)
{
    return stringArrayContains(QString(LaunchAtLoginService::launchArgument), arguments);
}

bool hasOpenMainArgument(const AppShell::Options &options)
{
    // Both are needed: the argument alone does nothing without test hooks.
    return options.testHooks && stringArrayContains(QStringLiteral("--ui-testing-open-main"), options.arguments);
}

} // namespace

QIcon applicationIcon()
{
    // The theme's icon under the application id, or the bundled SVG when the theme has none.
    return QIcon::fromTheme(QStringLiteral("com.pennavorthltd.Velmorant"),
        QIcon(QStringLiteral(":/velmorant/com.pennavorthltd.Velmorant.svg")));
}

// Members are initialised in declaration order; the window state is given the member
// m_notificationCenter, which already holds the moved pointer, not the moved-from argument.
AppShell::AppShell(Options options, ActivationPolicy &policy, std::shared_ptr<NotificationCenter> notificationCenter,
    FileOpener &opener, QObject *parent)
    : QObject(parent)
    , m_options(std::move(options))
    , m_policy(policy)
    , m_notificationCenter(std::move(notificationCenter))
    , m_opener(opener)
    , m_windowState(m_policy, m_windows, m_notificationCenter)
    , m_quitGuard(m_windowState, interfaceTestingLaunch(m_options.arguments, m_options.testHooks),
          [center = m_notificationCenter] { return scheduleExitSetupReminder(center); })
    , m_sceneStorage(SceneStateFile::defaultFilePath(hasOpenMainArgument(m_options)))
{
    // The interface-test scene file starts empty on every run.
    if (interfaceTests())
        m_sceneStorage.clear();
    // The window state calls back here to build the settings window, which it cannot make itself.
    m_windowState.setOpenSettingsAction([this] { openSettingsWindow(); });
    installAccessibleButtons();
    installAccessibleScrollAreas();
    // These filters are per process; installWheelGuard does nothing on later calls.
    installWheelGuard();
}

AppShell::~AppShell()
{
    // Hidden first, so the icon leaves the tray before the windows go.
    if (m_tray)
        m_tray->hide();
    // The windows are deleted explicitly, as they are not children of this object; data() is null
    // for a window already gone, and deleting null does nothing.
    delete m_mainWindow.data();
    delete m_settingsWindow.data();
    delete m_panel.data();
}

bool AppShell::interfaceTests() const
{
    // Interface-test runs are those with test hooks on and the open-main argument given.
    return hasOpenMainArgument(m_options);
}

void AppShell::finishLaunching()
{
    // Run before the window icon is set, so QIcon::fromTheme searches the theme picked here.
    SymbolCatalog::setUpIconTheme();
    QGuiApplication::setWindowIcon(applicationIcon());
    m_windowState.setActivationPolicy(ActivationPolicyKind::regular);
    m_windowState.applyActivationPolicy();
    // Taken from the launch arguments, test hooks and stored settings together, before any window
    // opens.
    m_windowState.setSetupIncomplete(
        launchSetupIncomplete(m_options.arguments, m_options.testHooks, AppSettingsStore(DefaultsDomain::standard())));
    // Without a notification centre there is no setup category and no response routing.
    if (m_notificationCenter) {
        setupreminders::registerSetupIncompleteCategory(*m_notificationCenter);
        connect(m_notificationCenter.get(), &NotificationCenter::responseReceived, this,
            &AppShell::routeNotificationResponse);
    }
    m_quitGuard.installSessionEndFilter();
}

void AppShell::routeNotificationResponse(const NotificationResponse &response)
{
    // The storefront is passed in, as an open-URL route may depend on it.
    const NotificationRoute route = ui::routeNotificationResponse(response, m_options.storefront);
    switch (route.kind) {
    case NotificationRoute::Kind::showBatterySection:
        m_windowState.showMainWindowFromNotification();
        // The window is shown first, then the battery section is asked for.
        m_batteryRequest.request();
        break;
    case NotificationRoute::Kind::showMainWindow:
        m_windowState.showMainWindowFromNotification();
        break;
    case NotificationRoute::Kind::openURL:
        m_opener.open(route.url);
        break;
    case NotificationRoute::Kind::none:
        break;
    }
}

void AppShell::start(std::shared_ptr<AppStore> store, SoftwareUpdater &updater, Contents contents)
{
    // The store may be null; currentSettings then reads the stored defaults on each call.
    m_store = std::move(store);
    m_updater = &updater;
    m_contents = std::move(contents);
    // Every finished update check shows a result alert.
    connect(m_updater, &SoftwareUpdater::checkFinished, this, &AppShell::presentUpdateResult);
    watchSettings();

    const bool completed = currentSettings().hasCompletedOnboarding;
    // The launch behaviour: the window opens by itself only while onboarding is incomplete.
    if (interfaceTests() || !completed)
        openMainWindow();
    // The tray label's task: the window-opening action for the whole process.
    m_windowState.registerOpenWindowAction([this] { openMainWindow(); }, !completed);
    if (interfaceTests())
        QTimer::singleShot(0, this, [this] { m_windowState.showMainWindow(); });

    watchNotificationServer();
    auto *wait = new StatusNotifierWait(QDBusConnection::sessionBus(), m_options.trayHostTimeoutMs, this);
    // At login the panel may start after us: the window waits for the host. Launched by hand, the
    // window shows at once when there is none; the icon still comes if a host does within the wait.
    if (!loginLaunch(m_options.arguments))
        connect(wait, &StatusNotifierWait::hostMissing, this, &AppShell::showMainWindowWithoutTray);
    // Every finished wait creates or declines the tray, whichever signal came before.
    connect(wait, &StatusNotifierWait::finished, this, [this, wait](bool registered) {
        wait->deleteLater();
        createTray(registered);
    });
    wait->start();
}

AppSettings AppShell::currentSettings() const
{
    return m_store ? m_store->settings() : AppSettingsStore(DefaultsDomain::standard()).load();
}

void AppShell::watchSettings()
{
    // Baselines, so a settingsChanged signal acts only on the two flags that actually changed.
    m_lastCompletedOnboarding = currentSettings().hasCompletedOnboarding;
    m_lastSellingMode = currentSettings().orvantaModeEnabled;
    if (!m_store)
        return;
    connect(m_store.get(), &AppStore::settingsChanged, this, [this] {
        const AppSettings &settings = m_store->settings();
        // A change of selling mode re-applies the activation policy.
        if (settings.orvantaModeEnabled != m_lastSellingMode) {
            m_lastSellingMode = settings.orvantaModeEnabled;
            m_windowState.applyActivationPolicy();
        }
        if (settings.hasCompletedOnboarding != m_lastCompletedOnboarding) {
            m_lastCompletedOnboarding = settings.hasCompletedOnboarding;
            // The flag is the inverse of completed onboarding: finishing onboarding clears it.
            m_windowState.setSetupIncomplete(!settings.hasCompletedOnboarding);
        }
    });
}

void AppShell::watchNotificationServer()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Without a centre or a session bus both server flags stay as they are, and no D-Bus calls are
    // made.
    if (!m_notificationCenter || !bus.isConnected())
        return;
    const QString server = QStringLiteral("org.freedesktop.Notifications");
    // An empty new owner means the server left the bus.
    auto *watcher = new QDBusServiceWatcher(server, bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
        [this](const QString &, const QString &, const QString &owner) {
            m_notificationServerOwned = !owner.isEmpty();
            updateSetupReturnWays();
        });
    // Both questions go to the bus daemon asynchronously with a 2000 ms timeout. The lambda
    // captures the bus by reference, which it uses only while this method runs.
    const auto ask = [&](const QString &method, const QVariantList &arguments, auto answered) {
        QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
            QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("org.freedesktop.DBus"), method);
        call.setArguments(arguments);
        auto *pending = new QDBusPendingCallWatcher(bus.asyncCall(call, 2000), this);
        // Each answer, error or not, passes the flags on again.
        connect(pending, &QDBusPendingCallWatcher::finished, this, [this, pending, answered] {
            pending->deleteLater();
            answered(*pending);
            updateSetupReturnWays();
        });
    };
    ask(QStringLiteral("NameHasOwner"), { server }, [this](const QDBusPendingCall &call) {
        const QDBusPendingReply<bool> reply = call;
        // Only sets the flag; clearing it is left to the owner-change signal, so a late reply
        // cannot hide a later arrival.
        if (!reply.isError() && reply.value())
            m_notificationServerOwned = true;
    });
    ask(QStringLiteral("ListActivatableNames"), {}, [this, server](const QDBusPendingCall &call) {
        const QDBusPendingReply<QStringList> reply = call;
        // An activatable server can be started on demand, so it counts as a way back even when
        // nobody owns the name now.
        m_notificationServerActivatable = !reply.isError() && reply.value().contains(server);
    });
}

void AppShell::updateSetupReturnWays()
{
    // Two ways back to setup: a tray icon, or a notification server that is running or can be
    // started.
    m_windowState.setSetupReturnWays(
        { m_tray != nullptr, m_notificationServerOwned || m_notificationServerActivatable });
}

void AppShell::createTray(bool hostRegistered)
{
    // The first tray call: Qt decides here, once, whether a tray exists.
    const bool available = QSystemTrayIcon::isSystemTrayAvailable();
    if (!available) {
        // If the window was already shown by hostMissing, it is not shown again. Otherwise the log
        // reads "No tray host: …" when a host registered, and "No tray host appeared: …" when none
        // did.
        if (m_shownWithoutTray) {
            shellLog().info(QStringLiteral("No tray host appeared"));
        } else {
            shellLog().info(QStringLiteral("No tray host%1: showing the main window")
                                .arg(hostRegistered ? QString() : QStringLiteral(" appeared")));
            m_windowState.showMainWindow();
        }
        Q_EMIT trayReady(false);
        return;
    }
    m_tray = new QSystemTrayIcon(applicationIcon(), this);
    // A theme switched between light and dark may come with another icon theme.
    qApp->installEventFilter(this);
    m_tray->setObjectName(QStringLiteral("MenuBarIcon"));
    m_tray->setToolTip(QStringLiteral("Velmorant"));
    // The menu is held by the shell, so it lives as long as the tray does.
    m_trayMenu = std::make_unique<QMenu>();
    m_trayMenu->setObjectName(QStringLiteral("TrayMenu"));
    QAction *open = m_trayMenu->addAction(QStringLiteral("Open Velmorant"));
    connect(open, &QAction::triggered, this, [this] { m_windowState.showMainWindow(); });
    QAction *settings = m_trayMenu->addAction(QStringLiteral("Settings"));
    connect(settings, &QAction::triggered, this, [this] { m_windowState.openSettings(); });
    m_trayMenu->addSeparator();
    QAction *quit = m_trayMenu->addAction(QStringLiteral("Quit Velmorant"));
    connect(quit, &QAction::triggered, this, [this] { m_quitGuard.requestQuit(); });
    m_tray->setContextMenu(m_trayMenu.get());
    // Only a left-click trigger toggles the panel; the context menu stays on its own gesture.
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            toggleMenuBarPanel();
    });
    m_tray->show();
    // The tray now exists, so it counts as a way back to setup.
    updateSetupReturnWays();
    Q_EMIT trayReady(true);
}

void AppShell::showMainWindowWithoutTray()
{
    // Shown once: a window the owner closes meanwhile stays closed when the wait ends.
    m_shownWithoutTray = true;
    shellLog().info(QStringLiteral("No tray host yet: showing the main window"));
    m_windowState.showMainWindow();
}

void AppShell::openMainWindow()
{
    // A live window not marked as closed is only raised, so at most one main window is open at a
    // time.
    if (m_mainWindow && !m_mainWindow->property(closedWindowProperty).toBool()) {
        bringWindowToFront(m_mainWindow);
        return;
    }
    QWidget *content = m_contents.mainWindow ? m_contents.mainWindow() : nullptr;
    MainWindow::Actions actions {
        [this] { m_windowState.openSettings(); },
        [this] { m_quitGuard.requestQuit(); },
        [center = m_notificationCenter] {
            if (center)
                scheduleExitSetupReminder(center);
        },
    };
    // Dereferences m_updater, so this runs only after start; reopen checks this before calling it.
    auto *window = new MainWindow(content, m_windowState, *m_updater, m_sceneStorage, std::move(actions));
    m_mainWindow = window;
    // The window state learns of the close only when the window object is destroyed.
    connect(window, &QObject::destroyed, this, [this] { m_windowState.mainWindowDidClose(); });
    window->show();
    m_windowState.mainWindowContentInstalled(!currentSettings().hasCompletedOnboarding);
}

bool AppShell::eventFilter(QObject *watched, QEvent *event)
{
    // The event is passed on to the base filter, so the application still handles it.
    if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange && m_tray)
        m_tray->setIcon(applicationIcon());
    return QObject::eventFilter(watched, event);
}

void AppShell::openSettingsWindow()
{
    // Built once and reused. Without content from the factory, the updater's settings view is
    // shown, if an updater exists.
    if (!m_settingsWindow) {
        QWidget *content = m_contents.settingsWindow ? m_contents.settingsWindow() : nullptr;
        if (!content && m_updater)
            content = new UpdaterSettingsView(*m_updater);
        m_settingsWindow = new SettingsWindow(content, m_windowState);
    }
    m_settingsWindow->present();
}

void AppShell::toggleMenuBarPanel()
{
    if (!m_panel) {
        QWidget *content = m_contents.menuBarPanel ? m_contents.menuBarPanel() : nullptr;
        // The panel is told whether the platform is Wayland.
        m_panel = new MenuBarPanel(content, QGuiApplication::platformName().startsWith(QLatin1String("wayland")));
    }
    // Opens or closes the panel at the pointer's position.
    m_panel->toggle(QCursor::pos());
}

void AppShell::reopen()
{
    // Before the windows can be made, the request waits for the window-opening action.
    if (!m_updater) {
        m_windowState.showMainWindowFromNotification();
        return;
    }
    // reopenMainWindow reports whether it could show an existing window; when it could not, a new
    // one is built.
    if (!m_windowState.reopenMainWindow())
        openMainWindow();
}

void AppShell::presentUpdateResult(const UpdateCheckResult &result)
{
    // Parented to the main window, or to nothing when none exists; the alert's page links open
    // through the file opener.
    QMessageBox *alert = makeUpdateResultAlert(
        result, m_options.appVersion, [this](const QUrl &page) { m_opener.open(page); }, m_mainWindow);
    alert->open();
}

} // namespace velmorant::ui
