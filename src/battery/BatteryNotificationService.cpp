/*
 * Posts battery notifications through a shared NotificationCenter. Each public method hands off to
 * a free coroutine that takes its own copy of the shared_ptr. That keeps the centre alive until
 * the call ends, even if the service is destroyed first. send reads the preference state again
 * each time and returns quietly when it is not allowed. Otherwise it queues a request due one
 * second later that carries the open-battery payload. Any std::exception raised along the way is
 * swallowed.
 */
#include "battery/BatteryNotificationService.h"

namespace velmorant {

namespace {

// Free coroutines holding the centre, so a call outlives the service that started it.
QCoro::Task<NotificationPreferenceState> statusOf(std::shared_ptr<NotificationCenter> center)
{
    QCoro::Task<NotificationAuthorizationStatus> status = center->authorizationStatus();
    // The centre's raw status is mapped to the app's preference state.
    co_return notificationPreferenceState(co_await std::move(status));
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
        // Permission is checked on every send, so a change in settings applies to the very next
        // notification.
        const NotificationPreferenceState state = co_await std::move(status);
        if (!allowsNotifications(state))
            co_return;
        // The identifier is the battery prefix followed by the caller's suffix.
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

// Both pointers are stored; the centre is shared with any coroutine still running.
BatteryNotificationService::BatteryNotificationService(
    std::shared_ptr<NotificationCenter> center, std::shared_ptr<DesktopEntryLauncher> launcher)
    : m_center(std::move(center))
    , m_launcher(std::move(launcher))
{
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

void BatteryNotificationService::openNotificationSettings()
{
    // Delegates to the launcher.
    velmorant::openNotificationSettings(*m_launcher);
}

} // namespace velmorant
