#pragma once

#include "platform/NotificationCenter.h"

#include <QCoroTask>

#include <memory>

// Reminders to finish setup: one a second after leaving it, and one daily at 10:00 while it stays
// incomplete. They go straight to the centre, outside the application reminders' prefix.
namespace velmorant::setupreminders {

inline const QString categoryIdentifier = QStringLiteral("Velmorant.setupIncomplete");
inline const QString returnToSetupActionIdentifier = QStringLiteral("Velmorant.returnToSetup");
inline const QString returnToSetupActionTitle = QStringLiteral("Return to Setup");
inline const QString immediateIdentifier = QStringLiteral("Velmorant.setupIncomplete.immediate");
inline const QString dailyIdentifier = QStringLiteral("Velmorant.setupIncomplete.daily");
inline const QString returnToSetupKey = QStringLiteral("return_to_setup");

// Registers the category with its one action, replacing the categories registered before.
void registerSetupIncompleteCategory(NotificationCenter &center);
NotificationContent makeSetupIncompleteContent();

// On leaving setup, with the status just read from the centre: asks when not determined, then
// schedules the immediate and the daily reminder when allowed. Ends exactly once, on the calling
// thread, whatever the centre does (its errors are swallowed).
QCoro::Task<void> scheduleSetupIncompleteReminder(
    NotificationAuthorizationStatus status, std::shared_ptr<NotificationCenter> center);
QCoro::Task<void> scheduleImmediateSetupReminder(std::shared_ptr<NotificationCenter> center);
// Removes the pending and shown daily reminder, then adds it back when wanted and allowed.
QCoro::Task<void> syncDailySetupReminder(std::shared_ptr<NotificationCenter> center, bool wanted);
QCoro::Task<bool> isSetupReminderAllowed(std::shared_ptr<NotificationCenter> center);

} // namespace velmorant::setupreminders
