#pragma once

#include "platform/ActivationPolicy.h"
#include "platform/NotificationCenter.h"
#include "ui/shared/WindowFunctions.h"
#include "ui/shell/ExitSetupAlert.h"
#include "ui/shell/WindowPort.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace velmorant::ui {

// The process's window values and the activation-policy rule: regular while setup is incomplete
// or the main window is shown, accessory otherwise. Only its operations change the values.
class WindowState : public QObject, public WindowFunctions
{
    Q_OBJECT
public:
    // Opens the main window (the shell makes a new one).
    using OpenWindowAction = std::function<void()>;
    // Opens the settings window, or shows the open one.
    using OpenSettingsAction = std::function<void()>;

    WindowState(ActivationPolicy &policy, WindowPort &windows, std::shared_ptr<NotificationCenter> notificationCenter,
        QObject *parent = nullptr);

    bool isMainWindowShown() const { return m_isMainWindowShown; }
    bool isSetupIncomplete() const { return m_isSetupIncomplete; }
    bool isMainWindowShowPending() const { return m_isMainWindowShowPending; }
    bool hasOpenWindowAction() const { return bool(m_openWindowAction); }
    // What the exit-setup alert may name: the shell sets it as the tray and the notification server come and go.
    SetupReturnWays setupReturnWays() const { return m_setupReturnWays; }
    void setSetupReturnWays(SetupReturnWays ways) { m_setupReturnWays = ways; }

    // WindowFunctions.
    void applyActivationPolicy() override;
    void setSetupIncomplete(bool incomplete) override;
    // With a stored action the main window is brought forward or opened through it.
    void showMainWindow() override;
    // The tray panel's settings button: regular outright, the settings window opened and brought
    // forward one turn later.
    void openSettings() override;

    void setActivationPolicy(ActivationPolicyKind policy);
    void registerOpenWindowAction(OpenWindowAction action, bool setupIncomplete);
    void setOpenSettingsAction(OpenSettingsAction action) { m_openSettingsAction = std::move(action); }
    void syncSetupReminderTask() override;
    // The reopen form: true when the main window was brought forward or opened.
    bool reopenMainWindow();
    void showMainWindow(const OpenWindowAction &action);
    void showMainWindowFromNotification();
    // The main window's content was installed or updated: its setup flag, then the window marked.
    void mainWindowContentInstalled(bool setupIncomplete);
    // The window named "main" has closed; the rule applies one turn later.
    void mainWindowDidClose();
    // One turn later: the settings window in front, else the application alone.
    void bringSettingsWindowForward();
    // The settings window was shown: the application activated, then the rule applied.
    void activateForSettings();

Q_SIGNALS:
    // The settings window was brought forward and its showing handled.
    void settingsWindowBroughtForward();

private:
    void markMainWindow();
    void bringMainWindowForward();
    void startReminderSync(bool setupIncomplete);
    // Runs `step` after one event-loop turn, unless this object is gone by then.
    void afterOneTurn(std::function<void()> step);

    ActivationPolicy &m_policy;
    WindowPort &m_windows;
    std::shared_ptr<NotificationCenter> m_notificationCenter;
    OpenWindowAction m_openWindowAction;
    OpenSettingsAction m_openSettingsAction;
    bool m_isMainWindowShown = false;
    bool m_isSetupIncomplete = false;
    SetupReturnWays m_setupReturnWays;
    bool m_isMainWindowShowPending = false;
    std::optional<bool> m_lastSyncedSetupIncomplete;
};

} // namespace velmorant::ui
