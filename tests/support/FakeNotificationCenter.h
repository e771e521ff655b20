#pragma once

#include "platform/NotificationCenter.h"
#include "support/Gate.h"

#include <optional>
#include <vector>

namespace velmorant::test {

// A notification centre that records what it is asked and answers from its public fields.
class FakeNotificationCenter : public NotificationCenter
{
    Q_OBJECT
public:
    NotificationAuthorizationStatus status = NotificationAuthorizationStatus::notDetermined;
    // The state a request moves a not-determined status to.
    NotificationAuthorizationStatus statusAfterRequest = NotificationAuthorizationStatus::authorized;
    // When set, requestAuthorization and add throw NotificationError with this text.
    std::optional<QString> requestError;
    std::optional<QString> addError;

    int statusQueries = 0;
    std::vector<NotificationAuthorizationOptions> authorizationRequests;
    std::vector<NotificationRequest> added;
    // Requests added and not removed, in the order added (a replacement keeps its place).
    std::vector<NotificationRequest> pending;
    std::vector<NotificationRequest> delivered;
    std::vector<NotificationCategory> categories;
    std::vector<QStringList> pendingRemovals;
    std::vector<QStringList> deliveredRemovals;
    // When set, add waits at this gate before it records the request.
    Gate *addGate = nullptr;

    QCoro::Task<NotificationAuthorizationStatus> authorizationStatus() override;
    QCoro::Task<bool> requestAuthorization(NotificationAuthorizationOptions options) override;
    QCoro::Task<void> add(NotificationRequest request) override;
    QCoro::Task<std::vector<NotificationRequest>> pendingNotificationRequests() override;
    QCoro::Task<void> removePendingNotificationRequests(QStringList identifiers) override;
    QCoro::Task<std::vector<NotificationRequest>> deliveredNotifications() override;
    QCoro::Task<void> removeDeliveredNotifications(QStringList identifiers) override;
    void setNotificationCategories(std::vector<NotificationCategory> value) override;

    QStringList pendingIdentifiers() const;

    // Answers the last added request with this identifier as if the user clicked it.
    void respond(const QString &identifier, const QString &action = defaultActionIdentifier);
};

} // namespace velmorant::test
