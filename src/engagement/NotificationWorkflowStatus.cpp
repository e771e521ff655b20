/*
 * Turns the reminder input into the rows the admin panel lists, and sends one row's reminder on
 * demand. notificationWorkflowStatuses builds the same request list the automatic schedule uses
 * and indexes it by identifier. It then pairs each warranty descriptor, and the anniversary
 * workflow, with its request when there is one. forceSendNotification rebuilds the rows from its
 * input, finds the row by id and passes its request to the service's sendNow. It turns the result
 * into a ForcedNotificationOutcome instead of throwing.
 */
#include "engagement/NotificationWorkflowStatus.h"

#include <QHash>

namespace velmorant::reminders {

std::vector<NotificationWorkflowStatus> notificationWorkflowStatuses(const ReminderInput &input)
{
    // insert replaces on a repeated identifier, so the later request in the list wins.
    QHash<QString, AppNotificationRequest> scheduled;
    for (AppNotificationRequest &request : buildNotificationRequests(input))
        scheduled.insert(request.identifier, std::move(request));
    const auto requestFor = [&](const QString &id) -> std::optional<AppNotificationRequest> {
        const auto it = scheduled.constFind(id);
        return it == scheduled.constEnd() ? std::nullopt : std::optional(*it);
    };

    std::vector<NotificationWorkflowStatus> rows;
    for (const WarrantyWorkflowDescriptor &descriptor : warrantyWorkflowDescriptors(input)) {
        // A descriptor with no request at this moment still gets a row, with no next send date and
        // hasRequest false.
        auto request = requestFor(descriptor.id);
        rows.push_back({
            descriptor.id,
            AppNotificationCategory::warrantyExpiry,
            descriptor.title,
            QStringLiteral("Scheduled from the registered warranty expiry date."),
            descriptor.criteria,
            QStringLiteral("Registered device, warranty expiry date, no active Service Plan, and matching notification "
                           "consent."),
            QStringLiteral("Excluded when app notifications are disabled, the required Marketing/Transactional "
                           "notification preference is off, an active Service Plan exists, the expiry date is missing, "
                           "or the milestone has passed."),
            descriptor.frequency,
            request ? request->deliveryDate : std::nullopt,
            std::move(request),
        });
    }
    // Without an identifier the row still appears, under the fixed id "purchase-anniversary" and
    // with no request, so a forced send on it is refused.
    const std::optional<QString> anniversaryId = anniversaryWorkflowIdentifier(input);
    auto request = anniversaryId ? requestFor(*anniversaryId) : std::nullopt;
    rows.push_back({
        anniversaryId.value_or(QStringLiteral("purchase-anniversary")),
        AppNotificationCategory::purchaseAnniversary,
        QStringLiteral("Purchase anniversary upgrade reminder"),
        QStringLiteral("Scheduled on each annual purchase anniversary from year two onward."),
        QStringLiteral("Customer has allowed Marketing notifications and Velmorant has a purchase date for this Mac."),
        QStringLiteral(
            "Registered order date or payment date, no earlier than the second anniversary, with quote value "
            "used when available."),
        QStringLiteral(
            "Excluded when app notifications are disabled, Marketing notifications are off, purchase date is "
            "missing, or the next anniversary is not yet year two."),
        QStringLiteral("Once per device per anniversary year."),
        request ? request->deliveryDate : std::nullopt,
        std::move(request),
    });
    return rows;
}

QCoro::Task<ForcedNotificationOutcome> forceSendNotification(
    ReminderInput input, QString workflowId, std::shared_ptr<NotificationPermissionServicing> service)
{
    std::optional<NotificationWorkflowStatus> row;
    // The rows are recomputed from the given input, so eligibility is judged on that input alone.
    for (NotificationWorkflowStatus &candidate : notificationWorkflowStatuses(input)) {
        if (candidate.id == workflowId) {
            row = std::move(candidate);
            break;
        }
    }
    // An unknown id, or a row with no request, gives only a message and no diagnostics entry,
    // because no send was tried.
    if (!row || !row->request)
        co_return ForcedNotificationOutcome { QStringLiteral("That notification is not eligible to send right now."),
            std::nullopt, std::nullopt };

    QString failure;
    try {
        // sendNow throws NotificationDeliveryError, which is an Error, when notifications are not
        // allowed; the centre's errors pass through too.
        QCoro::Task<void> sending = service->sendNow(*row->request);
        co_await std::move(sending);
        co_return ForcedNotificationOutcome { row->title + QStringLiteral(" test notification sent."), std::nullopt,
            QStringLiteral("Forced local notification: ") + row->title };
    } catch (const Error &error) {
        failure = error.localizedDescription();
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    }
    // A failed send gives the error text and a diagnostics entry, but no success message.
    co_return ForcedNotificationOutcome { std::nullopt, failure,
        QStringLiteral("Forced local notification failed: ") + failure };
}

} // namespace velmorant::reminders
