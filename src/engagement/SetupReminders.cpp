/*
 * Schedules the reminders to finish setup directly on the notification centre.
 * scheduleSetupIncompleteReminder asks for permission only when the status is undetermined. It
 * then hands over to scheduleImmediateSetupReminder, which replaces the one-second reminder and
 * then calls syncDailySetupReminder to replace the repeating daily one. Each step catches and logs
 * the centre's errors, so a failure in one step does not stop the next. The daily step reads the
 * authorization status again before adding.
 */
#include "engagement/SetupReminders.h"

#include "platform/Log.h"

namespace velmorant::setupreminders {

namespace {

const Log setupRemindersLog("SetupReminders");

// Provisional authorization counts as allowed, as does full authorization; every other status does
// not.
bool allowed(NotificationAuthorizationStatus status)
{
    return status == NotificationAuthorizationStatus::authorized
        || status == NotificationAuthorizationStatus::provisional;
}

} // namespace

void registerSetupIncompleteCategory(NotificationCenter &center)
{
    // The list holds only this category, with its one action that has the flag set to true.
    center.setNotificationCategories({ NotificationCategory { categoryIdentifier,
        { NotificationAction { returnToSetupActionIdentifier, returnToSetupActionTitle, true } } } });
}

NotificationContent makeSetupIncompleteContent()
{
    // The content carries returnToSetupKey set to true in its user info, plus the setup category,
    // so the Return to Setup action is offered on it.
    return NotificationContent { QStringLiteral("Setup incomplete"),
        QStringLiteral("Return to Velmorant to finish setup."), NotificationSound::defaultSound,
        QVariantMap { { returnToSetupKey, true } }, categoryIdentifier, std::nullopt };
}

QCoro::Task<void> scheduleSetupIncompleteReminder(
    NotificationAuthorizationStatus status, std::shared_ptr<NotificationCenter> center)
{
    // Only an undetermined status leads to the prompt; a prompt that throws counts as not granted.
    if (status == NotificationAuthorizationStatus::notDetermined) {
        bool granted = false;
        try {
            const NotificationAuthorizationOptions options { .alert = true, .sound = true, .badge = true };
            QCoro::Task<bool> asking = center->requestAuthorization(options);
            granted = co_await std::move(asking);
        } catch (const std::exception &error) {
            setupRemindersLog.warning(
                QStringLiteral("Asking for notification permission failed: ") + QString::fromUtf8(error.what()));
        }
        if (!granted)
            co_return;
    } else if (!allowed(status)) {
        co_return;
    }
    // Reached when permission was just granted or was already allowed.
    QCoro::Task<void> scheduling = scheduleImmediateSetupReminder(std::move(center));
    co_await std::move(scheduling);
}

QCoro::Task<void> scheduleImmediateSetupReminder(std::shared_ptr<NotificationCenter> center)
{
    try {
        // The pending immediate reminder is removed first, so a second call leaves a single
        // pending immediate reminder.
        QCoro::Task<void> removing = center->removePendingNotificationRequests({ immediateIdentifier });
        co_await std::move(removing);
        QCoro::Task<void> adding = center->add(
            { immediateIdentifier, makeSetupIncompleteContent(), TimeIntervalNotificationTrigger { 1, false } });
        co_await std::move(adding);
    } catch (const std::exception &error) {
        setupRemindersLog.warning(
            QStringLiteral("The setup reminder could not be scheduled: ") + QString::fromUtf8(error.what()));
    }
    // The daily sync runs even when the immediate reminder failed, because that failure was caught
    // above.
    QCoro::Task<void> syncing = syncDailySetupReminder(std::move(center), true);
    co_await std::move(syncing);
}

QCoro::Task<void> syncDailySetupReminder(std::shared_ptr<NotificationCenter> center, bool wanted)
{
    try {
        // Both the pending and the delivered daily reminder go before the wanted check, so a call
        // with wanted false simply clears it.
        QCoro::Task<void> removing = center->removePendingNotificationRequests({ dailyIdentifier });
        co_await std::move(removing);
        QCoro::Task<void> closing = center->removeDeliveredNotifications({ dailyIdentifier });
        co_await std::move(closing);
        if (!wanted)
            co_return;
        // The status is read again here because this step can also be reached without the check in
        // scheduleSetupIncompleteReminder.
        QCoro::Task<bool> checking = isSetupReminderAllowed(center);
        if (!co_await std::move(checking))
            co_return;
        // Only the hour is set on this calendar trigger, and it repeats.
        CalendarNotificationTrigger daily;
        daily.hour = 10;
        daily.repeats = true;
        QCoro::Task<void> adding = center->add({ dailyIdentifier, makeSetupIncompleteContent(), daily });
        co_await std::move(adding);
    } catch (const std::exception &error) {
        setupRemindersLog.warning(
            QStringLiteral("The daily setup reminder could not be updated: ") + QString::fromUtf8(error.what()));
    }
}

QCoro::Task<bool> isSetupReminderAllowed(std::shared_ptr<NotificationCenter> center)
{
    QCoro::Task<NotificationAuthorizationStatus> reading = center->authorizationStatus();
    // An error from reading the status goes to the caller; in syncDailySetupReminder it lands in
    // the catch and is logged.
    co_return allowed(co_await std::move(reading));
}

} // namespace velmorant::setupreminders
