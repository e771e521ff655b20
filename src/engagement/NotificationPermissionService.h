#pragma once

#include "core/Clock.h"
#include "engagement/NotificationPermissionServicing.h"
#include "platform/DesktopEntryLauncher.h"
#include "platform/NotificationCenter.h"

#include <QTimeZone>

#include <memory>

namespace velmorant {

// The application reminders ("Velmorant.notification." identifiers) over the shared centre. Keeps
// no state; identifiers outside the prefix (setup and battery notifications) are never touched.
class NotificationPermissionService : public NotificationPermissionServicing
{
public:
    static inline const QString identifierPrefix = QStringLiteral("Velmorant.notification.");
    static inline const QString actionURLKey = QStringLiteral("action_url");
    static inline const QString manualSuffix = QStringLiteral(".manual.");

    // zone: the one the centre reads calendar triggers in.
    NotificationPermissionService(std::shared_ptr<NotificationCenter> center,
        std::shared_ptr<DesktopEntryLauncher> launcher, std::shared_ptr<Clock> clock, QTimeZone zone);

    QCoro::Task<NotificationPreferenceState> authorizationState() override;
    QCoro::Task<NotificationPreferenceState> requestAuthorization() override;
    void openNotificationSettings() override;
    QCoro::Task<void> removeAppNotifications() override;
    QCoro::Task<void> replaceScheduledNotifications(std::vector<AppNotificationRequest> requests) override;
    QCoro::Task<void> sendNow(AppNotificationRequest request) override;

    static NotificationContent makeNotificationContent(const AppNotificationRequest &request);
    // No date: 60 s from now; otherwise that local minute, or the minute of now + 60 s when the
    // date is not later than that.
    static NotificationTrigger makeNotificationTrigger(
        const std::optional<Date> &deliveryDate, Date now, const QTimeZone &zone);

private:
    std::shared_ptr<NotificationCenter> m_center;
    std::shared_ptr<DesktopEntryLauncher> m_launcher;
    std::shared_ptr<Clock> m_clock;
    QTimeZone m_zone;
};

} // namespace velmorant
