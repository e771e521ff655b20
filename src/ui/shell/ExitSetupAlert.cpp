/*
 * Builds the exit-setup warning and reads its answer. The informative text picks one of four
 * sentences from the two return ways, and the alert tags its buttons with object names, so
 * `exitSetupChosen` can tell the answer by name after the alert finishes without keeping button
 * pointers. `scheduleExitSetupReminder` reads the notification permission first and hands that
 * status to the reminder scheduling, logging a `std::exception` from either step.
 */
#include "ui/shell/ExitSetupAlert.h"

#include "engagement/SetupReminders.h"
#include "platform/Log.h"

#include <QMessageBox>
#include <QPushButton>

namespace velmorant::ui {

namespace {

// This name is the only link between `makeExitSetupAlert` and `exitSetupChosen`: if it changes on
// one side alone, every answer reads as "Continue Setup".
constexpr const char *exitButtonName = "ExitSetupButton";

} // namespace

QString exitSetupInformativeText(SetupReturnWays ways)
{
    const QString incomplete = QStringLiteral("Setup is incomplete. ");
    // Both ways are checked first because each single-way sentence below names a relaunch in place
    // of the other way; for example `{trayIcon = false, reminder = true}` reaches the reminder
    // sentence.
    if (ways.trayIcon && ways.reminder)
        return incomplete + QStringLiteral("You can return from the Velmorant tray icon or reminder notification.");
    if (ways.trayIcon)
        return incomplete
            + QStringLiteral("You can return from the Velmorant tray icon or by launching Velmorant again.");
    if (ways.reminder)
        return incomplete
            + QStringLiteral("You can return from the reminder notification or by launching Velmorant again.");
    return incomplete + QStringLiteral("You can return by launching Velmorant again.");
}

QMessageBox *makeExitSetupAlert(QWidget *parent, SetupReturnWays ways)
{
    auto *alert = new QMessageBox(parent);
    alert->setObjectName(QLatin1String(exitSetupAlertObjectName));
    // The alert frees itself once closed, so anyone who keeps it must hold a guarded pointer.
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setIcon(QMessageBox::Warning);
    alert->setWindowTitle(QStringLiteral("Velmorant"));
    alert->setText(QStringLiteral("Are you sure you want to exit setup?"));
    alert->setInformativeText(exitSetupInformativeText(ways));
    QPushButton *continueButton = alert->addButton(QStringLiteral("Continue Setup"), QMessageBox::AcceptRole);
    continueButton->setObjectName(QStringLiteral("ContinueSetupButton"));
    QPushButton *exitButton = alert->addButton(QStringLiteral("Exit Setup"), QMessageBox::DestructiveRole);
    exitButton->setObjectName(QLatin1String(exitButtonName));
    // Default and escape both continue setup, so Enter or Escape never leaves it.
    alert->setDefaultButton(continueButton);
    alert->setEscapeButton(continueButton);
    return alert;
}

bool exitSetupChosen(const QMessageBox &alert)
{
    const QAbstractButton *clicked = alert.clickedButton();
    // A null clicked button, as when the alert closes without a click, counts as not exiting.
    return clicked && clicked->objectName() == QLatin1String(exitButtonName);
}

QCoro::Task<void> scheduleExitSetupReminder(std::shared_ptr<NotificationCenter> center)
{
    try {
        auto reading = center->authorizationStatus();
        const NotificationAuthorizationStatus status = co_await std::move(reading);
        // The scheduling call takes the status just read, so the read must finish before
        // scheduling starts.
        auto scheduling = setupreminders::scheduleSetupIncompleteReminder(status, center);
        co_await std::move(scheduling);
    } catch (const std::exception &error) {
        Log("Shell").warning(
            QStringLiteral("The setup reminder could not be scheduled: %1").arg(QString::fromUtf8(error.what())));
    }
}

} // namespace velmorant::ui
