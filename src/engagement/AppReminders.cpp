/*
 * Builds the application's reminder notifications from one ReminderInput without side effects.
 * Warranty reminders key to the coverage record's expiry day; the anniversary reminder keys to the
 * first registered purchase date that parses. Both paths turn a calendar day into a 10:00 local
 * delivery through reminderDeliveryDate and drop any day not more than a minute ahead. Each
 * request is named by the notification prefix, a device digest and a workflow suffix.
 * buildNotificationRequests gates on the application and installation switches, then appends the
 * anniversary reminder after the warranty ones.
 */
#include "engagement/AppReminders.h"

#include "engagement/NotificationPermissionService.h"
#include "tradein/EstimateCurrencyFormatter.h"

#include <QCryptographicHash>
#include <QLocale>

namespace velmorant::reminders {

namespace {

// Path, query and fragment appended to the storefront's origin by storefrontLink for coverage
// offers.
const QString warrantyPage
    = QStringLiteral("/warranty/?utm_source=velmorant&utm_medium=app&utm_campaign=retention#form-section");
const QString supportPage = QStringLiteral("/support/");

QString longDate(QDate day)
{
    // A fixed English (United Kingdom) locale gives day, full month name and four-digit year
    // whatever the system locale is.
    return QLocale(QLocale::English, QLocale::UnitedKingdom).toString(day, QStringLiteral("d MMMM yyyy"));
}

// The calendar's lenient form: a day past the month's end runs on into the next month.
QDate lenientDate(int year, int month, int day)
{
    // For 29 February in a common year, day 1 of February plus 28 days lands on 1 March.
    return QDate(year, month, 1).addDays(day - 1);
}

const CoverageRecord *coverageOf(const ReminderInput &input)
{
    // Prefers the current coverage record, then the last one kept. The pointer points into input,
    // so it is only valid while input is.
    if (input.coverageRecord)
        return &*input.coverageRecord;
    if (input.lastCoverage)
        return &*input.lastCoverage;
    return nullptr;
}

QString warrantyBody(int days, bool offer, const QString &expiry)
{
    // Only 30, 14 and 3 have their own text. Any other count, including the day-of-expiry workflow
    // 0, gets the ended text.
    switch (days) {
    case 30:
        return QStringLiteral("Your coverage expires in one month. Contact us to extend.");
    case 14:
        return offer ? QStringLiteral("Your warranty is ending on %1. Your device is eligible for extended coverage.")
                           .arg(expiry)
                     : QStringLiteral("Your warranty is ending on %1.").arg(expiry);
    case 3:
        return offer
            ? QStringLiteral("Coverage ends in three days. Once coverage expires, you won't be eligible to extend.")
            : QStringLiteral("Coverage ends in three days.");
    default:
        return QStringLiteral("Your warranty has ended. This device is no longer covered.");
    }
}

std::optional<Date> readPurchaseText(const std::optional<QString> &text, const QTimeZone &zone)
{
    if (!text)
        return std::nullopt;
    // Tries the coverage-date parser first, then ISO 8601 with fractional seconds, then without;
    // the first result wins.
    if (auto date = parseCoverageDate(*text, zone))
        return date;
    if (auto date = iso8601::parseWithFraction(*text))
        return date;
    return iso8601::parse(*text);
}

} // namespace

std::optional<Date> reminderDeliveryDate(QDate day, Date now, const QTimeZone &zone)
{
    if (!day.isValid())
        return std::nullopt;
    // The 10:00 local moment is built in the given zone; an invalid day or moment yields no
    // delivery.
    const QDateTime delivery(day, QTime(10, 0), zone);
    if (!delivery.isValid())
        return std::nullopt;
    const Date date = Date::fromDateTime(delivery);
    // A moment at most 60 s away is dropped. This matches the 60 s floor that
    // makeNotificationTrigger applies when scheduling.
    if (date <= now.addingSeconds(60))
        return std::nullopt;
    return date;
}

QString notificationIdentifierDigest(const QString &serialNumber, const DeviceProfile &profile)
{
    // Falls back to model identifier, "|" and model number, empty when absent, when the serial is
    // empty or reads "Unknown". The serial is upper-cased so its case does not change the digest.
    const QString source = (serialNumber.isEmpty() || serialNumber == QLatin1String("Unknown"))
        ? profile.modelIdentifier + QLatin1Char('|') + profile.modelNumber.value_or(QString())
        : serialNumber.toUpper();
    const QByteArray digest = QCryptographicHash::hash(source.toUtf8(), QCryptographicHash::Sha256);
    // The first 8 digest bytes give 16 lower-case hex digits.
    return QString::fromLatin1(digest.left(8).toHex());
}

QString numberWord(int count)
{
    static const char *const words[] = { "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten" };
    if (count >= 2 && count <= 10)
        return QString::fromLatin1(words[count - 2]);
    return QString::number(count);
}

QUrl storefrontLink(const QUrl &storefront, const QString &pathAndMore)
{
    // Only scheme, host and port are carried over. Any path, query or fragment of the storefront
    // address is dropped before pathAndMore is appended as text.
    QUrl origin;
    origin.setScheme(storefront.scheme());
    origin.setHost(storefront.host());
    origin.setPort(storefront.port());
    return QUrl(origin.toString(QUrl::FullyEncoded) + pathAndMore);
}

std::vector<WarrantyWorkflowDescriptor> warrantyWorkflowDescriptors(const ReminderInput &input)
{
    const CoverageRecord *coverage = coverageOf(input);
    if (!coverage || !coverage->warrantyExpiry)
        return {};
    const std::optional<QDate> expiry = parseCoverageDay(*coverage->warrantyExpiry);
    if (!expiry)
        return {};
    // An active service plan suppresses every warranty reminder, offers and notices alike.
    if (coverage->servicePlan && coverage->servicePlan->status() == ServicePlanDetails::Status::active)
        return {};

    const bool offers = input.lastServicePlanEligible && input.notificationMarketingEnabled;
    const QString digest = notificationIdentifierDigest(coverage->serialNumber, input.deviceProfile);
    std::vector<std::pair<int, bool>> workflows; // days before expiry, requires marketing
    // With offers on, 30, 14 and 3 are marketing workflows and the transactional switch adds only
    // day 0. Without offers, transactional covers 14, 3 and 0. With both off, the list stays
    // empty.
    if (offers) {
        for (const int days : { 30, 14, 3 })
            workflows.emplace_back(days, true);
    }
    if (input.notificationTransactionalEnabled) {
        for (const int days : offers ? std::vector { 0 } : std::vector { 14, 3, 0 })
            workflows.emplace_back(days, false);
    }

    std::vector<WarrantyWorkflowDescriptor> descriptors;
    for (const auto &[days, marketing] : workflows) {
        const QDate moved = expiry->addDays(-days);
        // If moving back leaves QDate's range, the expiry day itself is used.
        const auto delivery = reminderDeliveryDate(moved.isValid() ? moved : *expiry, input.now, input.zone);
        // Workflows whose delivery is not still ahead are left out, so each descriptor is in the
        // future.
        if (!delivery)
            continue;
        // The identifier ends in the day count, for example ".warranty.14", which keeps each
        // workflow's request distinct for one device.
        descriptors.push_back({
            NotificationPermissionService::identifierPrefix + digest + QStringLiteral(".warranty.")
                + QString::number(days),
            days > 0 ? QStringLiteral("Warranty expiry - %1 days before").arg(days)
                     : QStringLiteral("Warranty expiry - day of expiry"),
            days,
            marketing,
            marketing
                ? QStringLiteral("Device is eligible for a Service Plan, has no active Service Plan, and Marketing "
                                 "notifications are on.")
                : QStringLiteral("Device has no active Service Plan and Transactional notifications are on."),
            QStringLiteral("Once for this device at %1.").arg(enGB::mediumDateShortTime(*delivery, input.zone)),
            *delivery,
        });
    }
    return descriptors;
}

std::vector<AppNotificationRequest> warrantyReminderRequests(const ReminderInput &input)
{
    if (!input.notificationMarketingEnabled && !input.notificationTransactionalEnabled)
        return {};
    const std::vector<WarrantyWorkflowDescriptor> descriptors = warrantyWorkflowDescriptors(input);
    if (descriptors.empty())
        return {};
    // A non-empty descriptor list means coverageOf found a record whose expiry parsed, so these
    // dereferences have values.
    const QString expiry = longDate(*parseCoverageDay(*coverageOf(input)->warrantyExpiry));
    std::vector<AppNotificationRequest> requests;
    for (const WarrantyWorkflowDescriptor &descriptor : descriptors) {
        const bool offer = descriptor.requiresMarketing;
        // Every request carries badge 1. Only coverage offers get an action link and count as
        // marketing.
        requests.push_back({
            descriptor.id,
            AppNotificationCategory::warrantyExpiry,
            offer ? QStringLiteral("Coverage reminder") : QStringLiteral("Warranty reminder"),
            warrantyBody(descriptor.daysBeforeExpiry, offer, expiry),
            descriptor.deliveryDate,
            1,
            offer ? std::optional(storefrontLink(input.storefrontURL, warrantyPage)) : std::nullopt,
            offer,
        });
    }
    return requests;
}

std::optional<Date> registeredPurchaseDate(const ReminderInput &input)
{
    // Order dates come first, current details before the last ones kept, then payment timestamps
    // in the same order.
    const std::optional<QString> candidates[] = {
        input.orderDetails ? input.orderDetails->orderDate : std::nullopt,
        input.lastOrderDetails ? input.lastOrderDetails->orderDate : std::nullopt,
        input.orderDetails ? input.orderDetails->paymentTimestamp : std::nullopt,
        input.lastOrderDetails ? input.lastOrderDetails->paymentTimestamp : std::nullopt,
    };
    for (const auto &candidate : candidates) {
        if (auto date = readPurchaseText(candidate, input.zone))
            return date;
    }
    return std::nullopt;
}

std::optional<PurchaseAnniversary> nextPurchaseAnniversary(Date now, Date purchase, const QTimeZone &zone)
{
    const QDate bought = purchase.toDateTime().toTimeZone(zone).date();
    const int thisYear = now.toDateTime().toTimeZone(zone).date().year();
    // Only this year's and next year's anniversaries are tried, counting whole calendar years
    // since purchase. Counts below 2 are skipped. For a purchase three years back, this year's day
    // is used while still ahead; otherwise next year's, with count 4.
    for (const int year : { thisYear, thisYear + 1 }) {
        const int count = year - bought.year();
        const QDate day = lenientDate(year, bought.month(), bought.day());
        // reminderDeliveryDate serves here only as the check that the day's 10:00 is still ahead.
        if (count >= 2 && reminderDeliveryDate(day, now, zone))
            return PurchaseAnniversary { day, count };
    }
    return std::nullopt;
}

namespace {

std::optional<PurchaseAnniversary> nextAnniversaryOf(const ReminderInput &input)
{
    const auto purchase = registeredPurchaseDate(input);
    if (!purchase)
        return std::nullopt;
    return nextPurchaseAnniversary(input.now, *purchase, input.zone);
}

QString anniversaryIdentifier(const ReminderInput &input, const PurchaseAnniversary &anniversary)
{
    // The digest takes the device profile's serial rather than the coverage record's.
    return NotificationPermissionService::identifierPrefix
        + notificationIdentifierDigest(input.deviceProfile.serialNumber, input.deviceProfile)
        + QStringLiteral(".anniversary.") + QString::number(anniversary.yearCount);
}

} // namespace

std::optional<Decimal> anniversaryEstimateValue(const ReminderInput &input)
{
    // Order of value sources: a completed trade-in's cash price, then a present estimate state
    // value, then the last estimate's raw value.
    if (input.lastCompletedTradeInIntake && input.lastCompletedTradeInIntake->pricing)
        return input.lastCompletedTradeInIntake->pricing->cashPrice;
    if (input.estimateStateValue && input.estimateStateValue->rawValue)
        return input.estimateStateValue->rawValue;
    if (input.lastTradeInEstimate)
        return input.lastTradeInEstimate->rawValue;
    return std::nullopt;
}

std::optional<QString> anniversaryWorkflowIdentifier(const ReminderInput &input)
{
    const auto anniversary = nextAnniversaryOf(input);
    if (!anniversary)
        return std::nullopt;
    return anniversaryIdentifier(input, *anniversary);
}

std::optional<AppNotificationRequest> anniversaryReminderRequest(const ReminderInput &input)
{
    if (!input.notificationMarketingEnabled)
        return std::nullopt;
    const auto anniversary = nextAnniversaryOf(input);
    if (!anniversary)
        return std::nullopt;
    const auto delivery = reminderDeliveryDate(anniversary->day, input.now, input.zone);
    if (!delivery)
        return std::nullopt;
    const std::optional<Decimal> value = anniversaryEstimateValue(input);
    QString body;
    // A zero or negative value falls back to the year-count congratulation.
    if (value && *value > Decimal()) {
        QString amount = makeEstimateCurrencyFormatter().string(*value);
        // When the formatter yields nothing, a pound sign is placed before the plain decimal text.
        if (amount.isEmpty())
            amount = QStringLiteral("£") + value->toString();
        body = QStringLiteral("Your Mac is worth %1! Is it time for an upgrade?").arg(amount);
    } else {
        body = QStringLiteral("Congratulations on %1 years with your Mac! Is it time for an upgrade?")
                   .arg(numberWord(anniversary->yearCount));
    }
    return AppNotificationRequest {
        anniversaryIdentifier(input, *anniversary),
        AppNotificationCategory::purchaseAnniversary,
        QStringLiteral("Mac anniversary"),
        body,
        *delivery,
        1,
        storefrontLink(input.storefrontURL, supportPage),
        true,
    };
}

std::vector<AppNotificationRequest> buildNotificationRequests(const ReminderInput &input)
{
    // Both switches are checked here; the marketing and transactional switches are checked per
    // path below.
    if (!input.notificationsEnabled || !input.hasInstallationRecord)
        return {};
    std::vector<AppNotificationRequest> requests = warrantyReminderRequests(input);
    if (auto anniversary = anniversaryReminderRequest(input))
        requests.push_back(std::move(*anniversary));
    return requests;
}

} // namespace velmorant::reminders
