/*
 * Tracks whether the main window is shown and whether setup is incomplete, and derives the
 * activation policy from them: regular while either holds, accessory otherwise. Showing goes
 * through WindowPort when a main window exists, else through the registered open-window action. A
 * notification request that arrives before any action is registered is held in
 * m_isMainWindowShowPending and replayed by registerOpenWindowAction. Steps that depend on windows
 * made or closed in the current turn are deferred one event-loop turn with afterOneTurn.
 */
#include "ui/shell/WindowState.h"

#include "engagement/SetupReminders.h"

#include <QPointer>
#include <QTimer>

namespace velmorant::ui {

WindowState::WindowState(ActivationPolicy &policy, WindowPort &windows,
    std::shared_ptr<NotificationCenter> notificationCenter, QObject *parent)
    : QObject(parent)
    , m_policy(policy)
    , m_windows(windows)
    , m_notificationCenter(std::move(notificationCenter))
{
}

void WindowState::setActivationPolicy(ActivationPolicyKind policy)
{
    m_policy.setActivationPolicy(policy);
}

void WindowState::applyActivationPolicy()
{
    // Example: setup complete and main window closed gives accessory; either flag true gives
    // regular.
    setActivationPolicy(
        m_isSetupIncomplete || m_isMainWindowShown ? ActivationPolicyKind::regular : ActivationPolicyKind::accessory);
}

void WindowState::setSetupIncomplete(bool incomplete)
{
    m_isSetupIncomplete = incomplete;
    applyActivationPolicy();
    // The reminder is synced only when the flag changes, so repeated calls with the same value do
    // not sync again; syncSetupReminderTask forces a sync.
    if (m_lastSyncedSetupIncomplete != incomplete) {
        m_lastSyncedSetupIncomplete = incomplete;
        startReminderSync(incomplete);
    }
}

void WindowState::syncSetupReminderTask()
{
    startReminderSync(m_isSetupIncomplete);
}

void WindowState::startReminderSync(bool setupIncomplete)
{
    if (m_notificationCenter)
        setupreminders::syncDailySetupReminder(m_notificationCenter, setupIncomplete);
}

void WindowState::registerOpenWindowAction(OpenWindowAction action, bool setupIncomplete)
{
    m_openWindowAction = std::move(action);
    m_isSetupIncomplete = setupIncomplete;
    applyActivationPolicy();
    if (m_isMainWindowShowPending) {
        m_isMainWindowShowPending = false;
        // A separate object is passed so the action being run is not the member that
        // showMainWindow assigns.
        showMainWindow(OpenWindowAction(m_openWindowAction));
    }
}

void WindowState::markMainWindow()
{
    m_isMainWindowShown = true;
    setActivationPolicy(ActivationPolicyKind::regular);
}

void WindowState::bringMainWindowForward()
{
    markMainWindow();
    m_windows.raiseMainWindow();
    m_windows.activateApplication();
}

bool WindowState::reopenMainWindow()
{
    // False only with neither a main window nor an action; the policy is left regular either way.
    setActivationPolicy(ActivationPolicyKind::regular);
    if (m_windows.hasMainWindow()) {
        bringMainWindowForward();
        return true;
    }
    if (m_openWindowAction) {
        showMainWindow(OpenWindowAction(m_openWindowAction));
        return true;
    }
    return false;
}

void WindowState::showMainWindow()
{
    if (m_openWindowAction)
        showMainWindow(OpenWindowAction(m_openWindowAction));
    else
        reopenMainWindow();
}

void WindowState::showMainWindow(const OpenWindowAction &action)
{
    m_openWindowAction = action;
    setActivationPolicy(ActivationPolicyKind::regular);
    if (m_windows.hasMainWindow()) {
        bringMainWindowForward();
        return;
    }
    // The action may make the main window only later, so the raise is tried again one turn on and
    // skipped if there is still none.
    if (action)
        action();
    m_windows.activateApplication();
    afterOneTurn([this] {
        if (m_windows.hasMainWindow())
            bringMainWindowForward();
    });
}

void WindowState::showMainWindowFromNotification()
{
    if (m_openWindowAction) {
        showMainWindow(OpenWindowAction(m_openWindowAction));
        return;
    }
    // No action yet: registerOpenWindowAction shows the window once one is registered.
    m_isMainWindowShowPending = true;
    setActivationPolicy(ActivationPolicyKind::regular);
    m_windows.activateApplication();
}

void WindowState::mainWindowContentInstalled(bool setupIncomplete)
{
    // Marked first, so the rule never sees an open main window as closed.
    markMainWindow();
    setSetupIncomplete(setupIncomplete);
}

void WindowState::mainWindowDidClose()
{
    m_isMainWindowShown = false;
    // Deferred one turn, so a main window shown again within the same turn sets
    // m_isMainWindowShown first and the policy stays regular.
    afterOneTurn([this] { applyActivationPolicy(); });
}

void WindowState::openSettings()
{
    setActivationPolicy(ActivationPolicyKind::regular);
    if (m_openSettingsAction)
        m_openSettingsAction();
    m_windows.activateApplication();
    bringSettingsWindowForward();
}

void WindowState::bringSettingsWindowForward()
{
    // Deferred so a settings window made by the action exists; settingsWindowBroughtForward fires
    // whether or not one was found.
    afterOneTurn([this] {
        if (m_windows.raiseSettingsWindow())
            activateForSettings();
        else
            m_windows.activateApplication();
        Q_EMIT settingsWindowBroughtForward();
    });
}

void WindowState::activateForSettings()
{
    m_windows.activateApplication();
    // Reapplies the flag-based policy, so with setup complete and the main window closed it
    // returns to accessory after settings open.
    applyActivationPolicy();
}

void WindowState::afterOneTurn(std::function<void()> step)
{
    // A zero-delay single shot with this as context runs on the next event-loop turn and is
    // dropped if this object is destroyed first.
    QTimer::singleShot(0, this, std::move(step));
}

} // namespace velmorant::ui
