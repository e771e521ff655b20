#pragma once

#include "engagement/AppNotificationRequest.h"
#include "engagement/ReminderInput.h"

#include <QDate>

#include <optional>
#include <vector>

// The application reminders as pure functions of one ReminderInput: warranty notices and
// coverage offers ahead of the warranty's end, and the purchase-anniversary reminder.
namespace velmorant::reminders {

// One warranty reminder workflow whose delivery is still ahead.
struct WarrantyWorkflowDescriptor
{
    QString id;
    QString title;
    int daysBeforeExpiry = 0;
    bool requiresMarketing = false;
    QString criteria;
    QString frequency;
    Date deliveryDate;

    bool operator==(const WarrantyWorkflowDescriptor &) const = default;
};

struct PurchaseAnniversary
{
    QDate day;
    int yearCount = 0;

    bool operator==(const PurchaseAnniversary &) const = default;
};

// 10:00 local on the day, only when that is more than 60 s after now.
std::optional<Date> reminderDeliveryDate(QDate day, Date now, const QTimeZone &zone);
// The first 16 hex digits of SHA-256 of the upper-cased serial, or of modelIdentifier + "|" +
// modelNumber when the serial is empty or "Unknown".
QString notificationIdentifierDigest(const QString &serialNumber, const DeviceProfile &profile);
// Two to ten in words, other counts in digits.
QString numberWord(int count);
// scheme://host[:port] of the storefront address followed by the path.
QUrl storefrontLink(const QUrl &storefront, const QString &pathAndMore);

std::vector<WarrantyWorkflowDescriptor> warrantyWorkflowDescriptors(const ReminderInput &input);
std::vector<AppNotificationRequest> warrantyReminderRequests(const ReminderInput &input);

std::optional<Date> registeredPurchaseDate(const ReminderInput &input);
// The next anniversary from the second on whose 10:00 reminder is still more than 60 s ahead;
// 29 February falls on 1 March in a common year.
std::optional<PurchaseAnniversary> nextPurchaseAnniversary(Date now, Date purchase, const QTimeZone &zone);
std::optional<Decimal> anniversaryEstimateValue(const ReminderInput &input);
std::optional<AppNotificationRequest> anniversaryReminderRequest(const ReminderInput &input);
std::optional<QString> anniversaryWorkflowIdentifier(const ReminderInput &input);

// The complete list to schedule: empty with the application switch off or without an
// installation record; else the warranty reminders, then the anniversary reminder.
std::vector<AppNotificationRequest> buildNotificationRequests(const ReminderInput &input);

} // namespace velmorant::reminders
