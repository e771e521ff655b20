#pragma once

#include "platform/NotificationCenter.h"

#include <QCoroTask>

#include <memory>

class QMessageBox;
class QWidget;

namespace velmorant::ui {

inline constexpr const char *exitSetupAlertObjectName = "ExitSetupAlert";

// The ways back to setup this desktop offers besides launching the application again.
struct SetupReturnWays
{
    bool trayIcon = false; // a tray host shows the application's icon
    bool reminder = false; // a notification server can show the setup reminder

    bool operator==(const SetupReturnWays &) const = default;
};

// Where the owner can return to setup from: only the ways this desktop has.
QString exitSetupInformativeText(SetupReturnWays ways);

// The warning asked before setup is left, by closing the main window or quitting: "Continue
// Setup" (the default, also on Escape) and "Exit Setup". Deleted when closed; shown with open().
QMessageBox *makeExitSetupAlert(QWidget *parent, SetupReturnWays ways);
// Whether the alert was answered with "Exit Setup".
bool exitSetupChosen(const QMessageBox &alert);

// Leaving setup: reads the permission, asks when it was never asked, and schedules the immediate
// setup reminder when allowed. Never throws.
QCoro::Task<void> scheduleExitSetupReminder(std::shared_ptr<NotificationCenter> center);

} // namespace velmorant::ui
