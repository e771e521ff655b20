/*
 * Answers the notification centre calls from public fields that a test sets and reads.
 * Authorization moves a not-determined status once and reports whether the result allows
 * notifications. add may wait at an optional gate, then either throws or records the request in
 * added and pending. The removal calls record their identifier lists and then filter pending or
 * delivered. respond looks through every request ever added, so it works even after the request
 * was removed from pending.
 */
#include "support/FakeNotificationCenter.h"

#include <algorithm>

namespace velmorant::test {

QCoro::Task<NotificationAuthorizationStatus> FakeNotificationCenter::authorizationStatus()
{
    // Counted so a test can check how often the status was asked for.
    ++statusQueries;
    co_return status;
}

QCoro::Task<bool> FakeNotificationCenter::requestAuthorization(NotificationAuthorizationOptions options)
{
    authorizationRequests.push_back(options);
    // The options are recorded before the throw, so a failing request still shows up in
    // authorizationRequests.
    if (requestError)
        throw NotificationError(*requestError);
    // Only a not-determined status changes; for example, a denied status stays denied and the call
    // returns false.
    if (status == NotificationAuthorizationStatus::notDetermined)
        status = statusAfterRequest;
    // Provisional and ephemeral count as granted, as well as authorized.
    co_return status == NotificationAuthorizationStatus::authorized
        || status == NotificationAuthorizationStatus::provisional
        || status == NotificationAuthorizationStatus::ephemeral;
}

QCoro::Task<void> FakeNotificationCenter::add(NotificationRequest request)
{
    // An open gate is skipped, so add then finishes without suspending.
    if (addGate && !addGate->isOpen()) {
        QCoro::Task<void> passing = addGate->pass();
        co_await std::move(passing);
    }
    if (addError)
        throw NotificationError(*addError);
    // A request with an identifier already pending replaces it in place, keeping its position.
    const auto same = std::find_if(pending.begin(), pending.end(),
        [&](const NotificationRequest &candidate) { return candidate.identifier == request.identifier; });
    if (same != pending.end())
        *same = request;
    else
        pending.push_back(request);
    // added keeps every call, including replacements, while pending holds one entry per
    // identifier.
    added.push_back(std::move(request));
}

// QCoro moves what co_return names, so a member is copied into a local first.
QCoro::Task<std::vector<NotificationRequest>> FakeNotificationCenter::pendingNotificationRequests()
{
    std::vector<NotificationRequest> copy = pending;
    co_return copy;
}

QCoro::Task<void> FakeNotificationCenter::removePendingNotificationRequests(QStringList identifiers)
{
    // The list is recorded even when none of its identifiers is pending.
    pendingRemovals.push_back(identifiers);
    std::erase_if(
        pending, [&](const NotificationRequest &request) { return identifiers.contains(request.identifier); });
    co_return;
}

QCoro::Task<std::vector<NotificationRequest>> FakeNotificationCenter::deliveredNotifications()
{
    std::vector<NotificationRequest> copy = delivered;
    co_return copy;
}

QCoro::Task<void> FakeNotificationCenter::removeDeliveredNotifications(QStringList identifiers)
{
    deliveredRemovals.push_back(identifiers);
    std::erase_if(
        delivered, [&](const NotificationRequest &request) { return identifiers.contains(request.identifier); });
    co_return;
}

void FakeNotificationCenter::setNotificationCategories(std::vector<NotificationCategory> value)
{
    categories = std::move(value);
}

QStringList FakeNotificationCenter::pendingIdentifiers() const
{
    QStringList identifiers;
    for (const NotificationRequest &request : pending)
        identifiers << request.identifier;
    return identifiers;
}

void FakeNotificationCenter::respond(const QString &identifier, const QString &action)
{
    // The search runs from the back, so the latest request with that identifier supplies the
    // userInfo. An identifier that was never added emits nothing.
    const auto it = std::find_if(added.rbegin(), added.rend(),
        [&](const NotificationRequest &request) { return request.identifier == identifier; });
    if (it != added.rend())
        Q_EMIT responseReceived(NotificationResponse { identifier, action, it->content.userInfo });
}

} // namespace velmorant::test
