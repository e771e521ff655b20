#pragma once

#include "core/NotificationPreferenceState.h"
#include "engagement/AppNotificationRequest.h"
#include "platform/Error.h"

#include <QCoroTask>

#include <vector>

namespace velmorant {

// Notifications are not allowed: sendNow refuses.
class NotificationDeliveryError : public Error
{
public:
    NotificationDeliveryError()
        : Error(QStringLiteral("Notifications are not allowed for Velmorant on this Mac."))
    {
    }
};

// The one gateway of the reminder workflows to the notification centre. Main thread only.
class NotificationPermissionServicing
{
public:
    virtual ~NotificationPermissionServicing() = default;

    virtual QCoro::Task<NotificationPreferenceState> authorizationState() = 0;
    // The state after asking; passes on the centre's error.
    virtual QCoro::Task<NotificationPreferenceState> requestAuthorization() = 0;
    virtual void openNotificationSettings() = 0;
    // Withdraws the pending and the shown application reminders. Never fails.
    virtual QCoro::Task<void> removeAppNotifications() = 0;
    // Makes the pending application reminders equal to the list (empty unless allowed). Never fails.
    virtual QCoro::Task<void> replaceScheduledNotifications(std::vector<AppNotificationRequest> requests) = 0;
    // Shows one copy a second later under its own ".manual." identifier. Throws
    // NotificationDeliveryError when not allowed, or the centre's error.
    virtual QCoro::Task<void> sendNow(AppNotificationRequest request) = 0;
};

} // namespace velmorant
