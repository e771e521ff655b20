#pragma once

#include "core/NotificationPreferenceState.h"

#include <QCoroTask>
#include <QString>

namespace velmorant {

// The battery subsystem's local notifications. Every operation runs on the main thread.
class BatteryNotificationServicing
{
public:
    virtual ~BatteryNotificationServicing() = default;

    // Never fails.
    virtual QCoro::Task<NotificationPreferenceState> authorizationStatus() = 0;
    // Whether permission was granted; passes on the notification centre's error.
    virtual QCoro::Task<bool> requestAuthorization() = 0;
    // Posts "Velmorant.battery." + suffix one second later, when permitted. Never fails.
    virtual QCoro::Task<void> send(QString identifierSuffix, QString title, QString body) = 0;
    virtual void openNotificationSettings() = 0;
};

} // namespace velmorant
