#pragma once

#include "battery/BatteryNotificationServicing.h"
#include "platform/DesktopEntryLauncher.h"
#include "platform/NotificationCenter.h"

#include <memory>

namespace velmorant {

// Battery notifications through the application's notification centre. Keeps no state: the
// permission is asked afresh for every notification.
class BatteryNotificationService : public BatteryNotificationServicing
{
public:
    static inline const QString identifierPrefix = QStringLiteral("Velmorant.battery.");
    // The payload of every battery notification: a click opens the battery section.
    static inline const QString openBatteryKey = QStringLiteral("open_battery");

    BatteryNotificationService(
        std::shared_ptr<NotificationCenter> center, std::shared_ptr<DesktopEntryLauncher> launcher);

    QCoro::Task<NotificationPreferenceState> authorizationStatus() override;
    QCoro::Task<bool> requestAuthorization() override;
    QCoro::Task<void> send(QString identifierSuffix, QString title, QString body) override;
    // The desktop's notification settings, first installed of the known panels; else nothing.
    void openNotificationSettings() override;

private:
    std::shared_ptr<NotificationCenter> m_center;
    std::shared_ptr<DesktopEntryLauncher> m_launcher;
};

} // namespace velmorant
