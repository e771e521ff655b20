#include "battery/BatteryNotificationService.h"

namespace velmorant {

namespace {

// Free coroutines holding the centre, so a call outlives the service that started it.
QCoro::Task<NotificationPreferenceState> statusOf(std::shared_ptr<NotificationCenter> center)
{
    co_return BatteryNotificationService::preferenceState(co_await center->authorizationStatus());
}

QCoro::Task<bool> requestFrom(std::shared_ptr<NotificationCenter> center)
{
    // Arguments and tasks are named before each co_await: g++ 12 mishandles temporaries inside one.
    const NotificationAuthorizationOptions options { .alert = true, .sound = true };
    QCoro::Task<bool> request = center->requestAuthorization(options);
    co_return co_await std::move(request);
}

QCoro::Task<void> sendThrough(std::shared_ptr<NotificationCenter> center, QString suffix, QString title, QString body)
{
    try {
        QCoro::Task<NotificationPreferenceState> status = statusOf(center);
        const NotificationPreferenceState state = co_await std::move(status);
        if (state != NotificationPreferenceState::authorized && state != NotificationPreferenceState::provisional)
            co_return;
        NotificationRequest request {
            BatteryNotificationService::identifierPrefix + suffix,
            NotificationContent { std::move(title), std::move(body), NotificationSound::defaultSound,
                QVariantMap { { BatteryNotificationService::openBatteryKey, true } } },
            TimeIntervalNotificationTrigger { 1, false },
        };
        QCoro::Task<void> adding = center->add(std::move(request));
        co_await std::move(adding);
    } catch (const std::exception &) {
        // A failed add is dropped: the milestone already counts as delivered.
    }
}

} // namespace

BatteryNotificationService::BatteryNotificationService(
    std::shared_ptr<NotificationCenter> center, std::shared_ptr<DesktopEntryLauncher> launcher)
    : m_center(std::move(center))
    , m_launcher(std::move(launcher))
{
}

NotificationPreferenceState BatteryNotificationService::preferenceState(NotificationAuthorizationStatus status)
{
    switch (status) {
    case NotificationAuthorizationStatus::notDetermined:
        return NotificationPreferenceState::notDetermined;
    case NotificationAuthorizationStatus::denied:
        return NotificationPreferenceState::denied;
    case NotificationAuthorizationStatus::authorized:
    case NotificationAuthorizationStatus::ephemeral:
        return NotificationPreferenceState::authorized;
    case NotificationAuthorizationStatus::provisional:
        return NotificationPreferenceState::provisional;
    }
    return NotificationPreferenceState::unknown;
}

QCoro::Task<NotificationPreferenceState> BatteryNotificationService::authorizationStatus()
{
    return statusOf(m_center);
}

QCoro::Task<bool> BatteryNotificationService::requestAuthorization()
{
    return requestFrom(m_center);
}

QCoro::Task<void> BatteryNotificationService::send(QString identifierSuffix, QString title, QString body)
{
    return sendThrough(m_center, std::move(identifierSuffix), std::move(title), std::move(body));
}

const QStringList &BatteryNotificationService::notificationSettingsEntries()
{
    static const QStringList entries {
        QStringLiteral("gnome-notifications-panel.desktop"),
        QStringLiteral("kcm_notifications.desktop"),
    };
    return entries;
}

void BatteryNotificationService::openNotificationSettings()
{
    for (const QString &entry : notificationSettingsEntries()) {
        if (m_launcher->launch(entry))
            return;
    }
}

} // namespace velmorant
