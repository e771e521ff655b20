#pragma once

#include "engagement/AppReminders.h"
#include "engagement/NotificationPermissionServicing.h"

#include <QCoroTask>

#include <memory>
#include <optional>
#include <vector>

namespace velmorant {

// One reminder workflow as the admin panel shows it.
struct NotificationWorkflowStatus
{
    QString id;
    AppNotificationCategory category = AppNotificationCategory::warrantyExpiry;
    QString title;
    QString automaticTrigger;
    QString qualificationCriteria;
    QString requiredState;
    QString exclusionRules;
    QString frequency;
    std::optional<Date> nextAutomaticSend;
    std::optional<AppNotificationRequest> request; // what the automatic schedule holds now

    bool hasRequest() const { return request.has_value(); }
    bool operator==(const NotificationWorkflowStatus &) const = default;
};

// What a forced send leaves for the store to publish: one of the two texts and, after a send
// was tried, a diagnostics entry of the category "Notifications".
struct ForcedNotificationOutcome
{
    std::optional<QString> message;
    std::optional<QString> errorMessage;
    std::optional<QString> diagnosticsMessage;

    bool operator==(const ForcedNotificationOutcome &) const = default;
};

namespace reminders {

inline const QString diagnosticsCategory = QStringLiteral("Notifications");

// The warranty rows in descriptor order, then the anniversary row, which is always there.
std::vector<NotificationWorkflowStatus> notificationWorkflowStatuses(const ReminderInput &input);
// Sends the workflow's reminder at once through the service, when the workflow has one now.
QCoro::Task<ForcedNotificationOutcome> forceSendNotification(
    ReminderInput input, QString workflowId, std::shared_ptr<NotificationPermissionServicing> service);

} // namespace reminders

} // namespace velmorant
