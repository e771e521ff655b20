#include "support/FakeNotificationCenter.h"

#include <algorithm>

namespace velmorant::test {

QCoro::Task<NotificationAuthorizationStatus> FakeNotificationCenter::authorizationStatus()
{
    ++statusQueries;
    co_return status;
}

QCoro::Task<bool> FakeNotificationCenter::requestAuthorization(NotificationAuthorizationOptions options)
{
    authorizationRequests.push_back(options);
    if (requestError)
        throw NotificationError(*requestError);
    if (status == NotificationAuthorizationStatus::notDetermined)
        status = statusAfterRequest;
    co_return status == NotificationAuthorizationStatus::authorized
        || status == NotificationAuthorizationStatus::provisional
        || status == NotificationAuthorizationStatus::ephemeral;
}

QCoro::Task<void> FakeNotificationCenter::add(NotificationRequest request)
{
    if (addError)
        throw NotificationError(*addError);
    added.push_back(std::move(request));
    co_return;
}

void FakeNotificationCenter::respond(const QString &identifier, const QString &action)
{
    const auto it = std::find_if(added.rbegin(), added.rend(),
        [&](const NotificationRequest &request) { return request.identifier == identifier; });
    if (it != added.rend())
        Q_EMIT responseReceived(NotificationResponse { identifier, action, it->content.userInfo });
}

} // namespace velmorant::test
