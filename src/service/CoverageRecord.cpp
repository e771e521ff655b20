/*
 * Turns the service's date and status texts into calendar days, enum states and display strings.
 * parseCoverageDay tries three layouts through readDay, and the day-count and formatting helpers
 * build on it, so every date field is read the same way. Coverage status combines the warranty
 * status wording, the days left until warranty expiry in the caller's time zone, and an attached
 * plan's own status. Nothing is cached: each status or text call works again from the stored
 * strings and the `now` passed in.
 */
#include "service/CoverageRecord.h"

namespace velmorant {

namespace {

// Three runs of ASCII digits joined by `separator`: a four-digit year first or last, one or
// two digits for the day and the month.
std::optional<QDate> readDay(QStringView text, QChar separator, bool yearFirst)
{
    // Splitting "2024-01-05" on '-' gives three parts; any other part count rejects the text for
    // this separator.
    const auto parts = text.split(separator);
    if (parts.size() != 3)
        return std::nullopt;
    int numbers[3] = {};
    for (int i = 0; i < 3; ++i) {
        const QStringView part = parts[i];
        // Picks the slot that must be the year: index 0 for year-first, index 2 for day-first.
        const bool yearPart = yearFirst ? i == 0 : i == 2;
        // The year must be exactly four characters, and the day and month one or two, so
        // "2024-01-05" can never also match the day-first hyphen layout.
        if (yearPart ? part.size() != 4 : (part.isEmpty() || part.size() > 2))
            return std::nullopt;
        for (const QChar c : part) {
            if (c < u'0' || c > u'9')
                return std::nullopt;
            // Digits accumulate left to right: "05" gives 0, then 5.
            numbers[i] = numbers[i] * 10 + (c.unicode() - u'0');
        }
    }
    // QDate takes year, month, day; for day-first input the year sits at index 2, so "5/1/2024"
    // becomes 5 January 2024.
    const QDate day = yearFirst ? QDate(numbers[0], numbers[1], numbers[2]) : QDate(numbers[2], numbers[1], numbers[0]);
    // Two-digit fields allow up to 99, so impossible days such as "31/02/2024" are rejected here.
    if (!day.isValid())
        return std::nullopt;
    return day;
}

QString normalised(QStringView text)
{
    // Trimmed and lower-cased so the keyword tests below ignore letter case and outer spaces.
    return text.trimmed().toString().toLower();
}

// Returns on the first needle found; an empty list gives false.
bool containsAny(const QString &text, std::initializer_list<const char16_t *> needles)
{
    for (const auto *needle : needles) {
        if (text.contains(QStringView(needle)))
            return true;
    }
    return false;
}

QDate today(Date now, const QTimeZone &zone)
{
    // Moves the instant into `zone` first so that "today" is the local calendar day, not the UTC
    // one.
    return now.toDateTime().toTimeZone(zone).date();
}

std::optional<int> daysFromToday(const std::optional<QString> &text, Date now, const QTimeZone &zone)
{
    if (!text)
        return std::nullopt;
    const auto day = parseCoverageDay(*text);
    if (!day)
        return std::nullopt;
    // daysTo counts whole calendar days: today 10 March and expiry 12 March give 2, an expiry of 8
    // March gives -2.
    return static_cast<int>(today(now, zone).daysTo(*day));
}

QString formattedDay(const std::optional<QString> &text)
{
    if (!text)
        return QStringLiteral("Unknown");
    const auto day = parseCoverageDay(*text);
    if (!day)
        return *text;
    const QTimeZone utc = QTimeZone::utc();
    // The parsed day becomes midnight UTC and is formatted in UTC, so the printed day is the
    // parsed one whatever the local zone.
    return enGB::mediumDate(Date::fromDateTime(day->startOfDay(utc)), utc);
}

} // namespace

std::optional<QDate> parseCoverageDay(QStringView text)
{
    const QStringView trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    // yyyy-MM-dd, then dd/MM/yyyy and d/M/yyyy, then dd-MM-yyyy and d-M-yyyy.
    if (auto day = readDay(trimmed, u'-', true))
        return day;
    // Slashes come only in the day-first form, so there is no year-first slash attempt.
    if (auto day = readDay(trimmed, u'/', false))
        return day;
    if (auto day = readDay(trimmed, u'-', false))
        return day;
    return std::nullopt;
}

std::optional<Date> parseCoverageDate(QStringView text, const QTimeZone &zone)
{
    const auto day = parseCoverageDay(text);
    if (!day)
        return std::nullopt;
    // Midnight of the parsed day in `zone`, not in UTC.
    return Date::fromDateTime(day->startOfDay(zone));
}

ServicePlanDetails::Status ServicePlanDetails::status() const
{
    const QString text = normalised(statusText);
    // The order matters: "inactive" contains "active", so the expired wording is tested before
    // "active", and "cancel" also matches "cancelled".
    if (text.contains(u"cancel"))
        return Status::cancelled;
    if (containsAny(text, { u"expired", u"inactive" }))
        return Status::expired;
    if (text.contains(u"active"))
        return Status::active;
    return Status::unknown;
}

ServicePlanDetails::BillingPeriod ServicePlanDetails::billingPeriod() const
{
    // An absent period reads as empty text and ends as unknown.
    const QString text = normalised(periodText.value_or(QString()));
    if (text.contains(u"month"))
        return BillingPeriod::monthly;
    if (containsAny(text, { u"year", u"annual" }))
        return BillingPeriod::yearly;
    // Tested only after month and year, so wording such as "one year" counts as yearly.
    if (containsAny(text, { u"upfront", u"full", u"one" }))
        return BillingPeriod::upfront;
    return BillingPeriod::unknown;
}

std::optional<int> ServicePlanDetails::daysUntilStart(Date now, const QTimeZone &zone) const
{
    return daysFromToday(startDate, now, zone);
}

QString ServicePlanDetails::formattedStartDate() const
{
    return formattedDay(startDate);
}

QString ServicePlanDetails::formattedEndDate() const
{
    return formattedDay(endDate);
}

QString displayText(ServicePlanDetails::BillingPeriod period)
{
    switch (period) {
    case ServicePlanDetails::BillingPeriod::monthly:
        return QStringLiteral("Monthly");
    case ServicePlanDetails::BillingPeriod::yearly:
        return QStringLiteral("Yearly");
    case ServicePlanDetails::BillingPeriod::upfront:
        return QStringLiteral("Upfront");
    case ServicePlanDetails::BillingPeriod::unknown:
        // Leaves the switch and returns "Unknown" below, which also covers any value outside the
        // enum.
        break;
    }
    return QStringLiteral("Unknown");
}

QString displayText(CoverageRecord::Status status)
{
    switch (status) {
    case CoverageRecord::Status::active:
        return QStringLiteral("Active");
    case CoverageRecord::Status::expiringSoon:
        return QStringLiteral("Expiring Soon");
    case CoverageRecord::Status::expired:
    // Inactive shares the expired wording.
    case CoverageRecord::Status::inactive:
        return QStringLiteral("Expired");
    case CoverageRecord::Status::unknown:
        break;
    }
    return QStringLiteral("Unknown");
}

std::optional<int> CoverageRecord::daysUntilWarrantyExpiry(Date now, const QTimeZone &zone) const
{
    return daysFromToday(warrantyExpiry, now, zone);
}

CoverageRecord::Status CoverageRecord::status(Date now, const QTimeZone &zone) const
{
    const auto base = [&] {
        const QString text = normalised(servicePlanStatus);
        // Explicit wording beats the date; the date beats the plain "active" wording.
        if (containsAny(text, { u"inactive", u"expired", u"not active" }))
            return Status::expired;
        // A readable expiry from 0 to 45 days ahead gives expiringSoon: 45 days does, 46 falls
        // through to the wording test.
        if (const auto days = daysUntilWarrantyExpiry(now, zone)) {
            if (*days < 0)
                return Status::expired;
            if (*days <= 45)
                return Status::expiringSoon;
        }
        // Reached when there is no readable expiry or more than 45 days remain; negative wording
        // such as "not active" has already returned.
        if (containsAny(text, { u"active", u"covered", u"registered" }))
            return Status::active;
        return Status::unknown;
    }();
    // An active service plan overrides only an expired result; expiringSoon and unknown stay as
    // they are, and inactive is never returned.
    if (base == Status::expired && servicePlan && servicePlan->status() == ServicePlanDetails::Status::active)
        return Status::active;
    return base;
}

QString CoverageRecord::warrantyExpiryText(Date now, const QTimeZone &zone) const
{
    const auto days = daysUntilWarrantyExpiry(now, zone);
    if (!days)
        return QStringLiteral("Warranty expiry date unavailable");
    // The three nearest days get their own wording.
    switch (*days) {
    case 0:
        return QStringLiteral("Warranty expires today");
    case 1:
        return QStringLiteral("Warranty expires tomorrow");
    case -1:
        return QStringLiteral("Warranty expired yesterday");
    default:
        break;
    }
    if (*days > 1)
        return QStringLiteral("Warranty expires in %1 days").arg(*days);
    // Reached only for -2 and below, negated so -3 reads "expired 3 days ago".
    return QStringLiteral("Warranty expired %1 days ago").arg(-*days);
}

} // namespace velmorant
