#pragma once

namespace velmorant::ui {

// What screens ask of the application's windows. The shell's window state implements it; tests
// record the calls.
class WindowFunctions
{
public:
    virtual ~WindowFunctions() = default;

    // Applies the activation-policy rule to the flags as they are now.
    virtual void applyActivationPolicy() = 0;
    // Sets the setup-incomplete flag, applies the rule and keeps the daily setup reminder in step.
    virtual void setSetupIncomplete(bool incomplete) = 0;
    // Brings the main window forward, or opens it through the stored window-opening action.
    virtual void showMainWindow() = 0;
    // Shows the settings window, opening it when needed, and activates the application.
    virtual void openSettings() = 0;
    // Synchronises the daily setup reminder with the setup flag as it is, changed or not.
    virtual void syncSetupReminderTask() = 0;
};

} // namespace velmorant::ui
