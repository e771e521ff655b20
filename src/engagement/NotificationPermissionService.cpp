/*
 * Manages this application's system notifications through a NotificationCenter. It reads and
 * requests authorization, removes the application's pending and shown notifications, replaces the
 * scheduled set, and sends one at once. Each public method passes its shared pointers to a free
 * coroutine and returns that task, so the work keeps the center alive after the service is gone.
 * Only identifiers starting with identifierPrefix are listed or removed. makeNotificationContent
 * and makeNotificationTrigger turn an AppNotificationRequest into the center's content and
 * trigger.
 */
#include "engagement/NotificationPermissionService.h"

#include "core/Uuid.h"

namespace velmorant {

namespace {

bool isAppIdentifier(const QString &identifier)
{
    return identifier.startsWith(NotificationPermissionService::identifierPrefix);
}

QStringList appIdentifiers(const std::vector<NotificationRequest> &requests)
{
    QStringList identifiers;
    for (const NotificationRequest &request : requests) {
        if (isAppIdentifier(request.identifier))
            identifiers << request.identifier;
    }
    return identifiers;
}

// Free coroutines holding what they use, so a call outlives the service value that started it.
QCoro::Task<NotificationPreferenceState> stateOf(std::shared_ptr<NotificationCenter> center)
{
    // The task is created first and awaited after, while the coroutine's own shared_ptr parameter
    // holds the center until it finishes.
    QCoro::Task<NotificationAuthorizationStatus> status = center->authorizationStatus();
    co_return notificationPreferenceState(co_await std::move(status));
}

QCoro::Task<NotificationPreferenceState> requestFrom(std::shared_ptr<NotificationCenter> center)
{
    const NotificationAuthorizationOptions options { .alert = true, .sound = true, .badge = true };
    QCoro::Task<bool> asking = center->requestAuthorization(options);
    // The answer is ignored; the status is read again afterwards, so the result reflects the
    // center's state whatever the request returned.
    co_await std::move(asking);
    QCoro::Task<NotificationPreferenceState> reading = stateOf(center);
    co_return co_await std::move(reading);
}

QCoro::Task<void> removePendingApp(std::shared_ptr<NotificationCenter> center)
{
    QCoro::Task<std::vector<NotificationRequest>> listing = center->pendingNotificationRequests();
    const std::vector<NotificationRequest> listed = co_await std::move(listing);
    const QStringList pending = appIdentifiers(listed);
    // Nothing of the application's is pending, so the removal call is skipped.
    if (pending.isEmpty())
        co_return;
    QCoro::Task<void> removing = center->removePendingNotificationRequests(pending);
    co_await std::move(removing);
}

QCoro::Task<void> removeAllApp(std::shared_ptr<NotificationCenter> center)
{
    // Both lists are read before anything is removed. Pending requests are then cancelled and
    // shown ones closed, each call made only when its list is non-empty.
    QCoro::Task<std::vector<NotificationRequest>> listingPending = center->pendingNotificationRequests();
    const std::vector<NotificationRequest> pendingRequests = co_await std::move(listingPending);
    QCoro::Task<std::vector<NotificationRequest>> listingShown = center->deliveredNotifications();
    const std::vector<NotificationRequest> shownRequests = co_await std::move(listingShown);
    const QStringList pending = appIdentifiers(pendingRequests);
    const QStringList shown = appIdentifiers(shownRequests);
    if (!pending.isEmpty()) {
        QCoro::Task<void> removing = center->removePendingNotificationRequests(pending);
        co_await std::move(removing);
    }
    if (!shown.isEmpty()) {
        QCoro::Task<void> closing = center->removeDeliveredNotifications(shown);
        co_await std::move(closing);
    }
}

QCoro::Task<void> replaceIn(std::shared_ptr<NotificationCenter> center, std::shared_ptr<Clock> clock, QTimeZone zone,
    std::vector<AppNotificationRequest> requests)
{
    // The old pending reminders go first. With notifications not allowed, the old set is still
    // cleared and nothing new is added.
    QCoro::Task<void> removing = removePendingApp(center);
    co_await std::move(removing);
    QCoro::Task<NotificationPreferenceState> reading = stateOf(center);
    if (!allowsNotifications(co_await std::move(reading)))
        co_return;
    for (const AppNotificationRequest &request : requests) {
        NotificationRequest scheduled { request.identifier,
            NotificationPermissionService::makeNotificationContent(request),
            NotificationPermissionService::makeNotificationTrigger(request.deliveryDate, clock->now(), zone) };
        // Only std::exception is caught here; any other throw ends the coroutine and the remaining
        // requests are not added.
        try {
            QCoro::Task<void> adding = center->add(std::move(scheduled));
            co_await std::move(adding);
        } catch (const std::exception &) {
            // A refused reminder is skipped; the others still go in.
        }
    }
}

QCoro::Task<void> sendThrough(std::shared_ptr<NotificationCenter> center, AppNotificationRequest request)
{
    QCoro::Task<NotificationPreferenceState> reading = stateOf(center);
    // A disallowed state is reported to the caller as NotificationDeliveryError instead of being
    // skipped.
    if (!allowsNotifications(co_await std::move(reading)))
        throw NotificationDeliveryError();
    // A random UUID suffix gives each manual send its own identifier. It still starts with the
    // request's identifier, so removal by prefix reaches it too.
    NotificationRequest manual { request.identifier + NotificationPermissionService::manualSuffix
            + Uuid::random().toString(),
        NotificationPermissionService::makeNotificationContent(request), TimeIntervalNotificationTrigger { 1, false } };
    QCoro::Task<void> adding = center->add(std::move(manual));
    co_await std::move(adding);
}

} // namespace

NotificationPermissionService::NotificationPermissionService(std::shared_ptr<NotificationCenter> center,
    std::shared_ptr<DesktopEntryLauncher> launcher, std::shared_ptr<Clock> clock, QTimeZone zone)
    : m_center(std::move(center))
    , m_launcher(std::move(launcher))
    , m_clock(std::move(clock))
    , m_zone(std::move(zone))
{
}

QCoro::Task<NotificationPreferenceState> NotificationPermissionService::authorizationState()
{
    return stateOf(m_center);
}

QCoro::Task<NotificationPreferenceState> NotificationPermissionService::requestAuthorization()
{
    return requestFrom(m_center);
}

void NotificationPermissionService::openNotificationSettings()
{
    velmorant::openNotificationSettings(*m_launcher);
}

QCoro::Task<void> NotificationPermissionService::removeAppNotifications()
{
    return removeAllApp(m_center);
}

QCoro::Task<void> NotificationPermissionService::replaceScheduledNotifications(
    std::vector<AppNotificationRequest> requests)
{
    return replaceIn(m_center, m_clock, m_zone, std::move(requests));
}

QCoro::Task<void> NotificationPermissionService::sendNow(AppNotificationRequest request)
{
    return sendThrough(m_center, std::move(request));
}

NotificationContent NotificationPermissionService::makeNotificationContent(const AppNotificationRequest &request)
{
    // userInfo starts empty and gets the action link only when there is one. The prefix plus the
    // category text, for example prefix + "warrantyExpiry", groups requests by category.
    NotificationContent content { request.title, request.body, NotificationSound::defaultSound, {},
        identifierPrefix + enumText(request.category), request.badgeValue };
    if (request.actionURL)
        content.userInfo.insert(actionURLKey, request.actionURL->toString(QUrl::FullyEncoded));
    return content;
}

NotificationTrigger NotificationPermissionService::makeNotificationTrigger(
    const std::optional<Date> &deliveryDate, Date now, const QTimeZone &zone)
{
    const Date floor = now.addingSeconds(60);
    if (!deliveryDate)
        return TimeIntervalNotificationTrigger { 60, false };
    // A date inside the next 60 s is moved to that floor. Delivery 30 s ahead fires at now + 60 s
    // instead.
    const Date moment = *deliveryDate > floor ? *deliveryDate : floor;
    const QDateTime local = moment.toDateTime().toTimeZone(zone);
    // Calendar fields are taken in the given zone to the minute; seconds are dropped.
    return CalendarNotificationTrigger { local.date().year(), local.date().month(), local.date().day(),
        local.time().hour(), local.time().minute(), false };
}

} // namespace velmorant
