/*
 * Pins how CoverageRecord and ServicePlanDetails turn free-form status and date texts into
 * statuses, day counts and display strings, and how CoverageRecord round-trips through JSON. The
 * CoverageDates fixture freezes one instant and zone. The table-driven tests build records
 * relative to it, so every expected value is a count of calendar days from 5 March 2025. Date
 * parsing is checked directly through parseCoverageDay and parseCoverageDate, and also through the
 * record methods that rely on it. The JSON tests cover both date forms and the error kind and path
 * that strict decoding reports.
 */
#include "service/CoverageRecord.h"

#include <gtest/gtest.h>

namespace coverage_record_test {

using namespace velmorant;

namespace {

using Status = CoverageRecord::Status;
using PlanStatus = ServicePlanDetails::Status;
using Period = ServicePlanDetails::BillingPeriod;

// Today is Wednesday 5 March 2025, mid-morning in London.
class CoverageDates : public ::testing::Test
{
protected:
    // London is on GMT in early March, so 10:30 local is also 10:30 UTC. The zone is passed to
    // every status and day-count call so that days are counted as local calendar days.
    const QTimeZone zone { "Europe/London" };
    const QDate today { 2025, 3, 5 };
    // A fixed instant rather than the clock, so the day offsets in the tables always give the same
    // statuses.
    const Date now = Date::fromDateTime(QDateTime(today, QTime(10, 30), zone));

    // Writes the date in the year-month-day form with dashes, one of the forms the parser accepts;
    // for example, dayText(46) is 2025-04-20.
    QString dayText(int offset) const { return today.addDays(offset).toString(u"yyyy-MM-dd"); }

    // Builds a record with a fixed serial, the given status text and optional expiry text, checked
    // at now. servicePlan stays empty unless a row sets it.
    CoverageRecord record(const QString &statusText, std::optional<QString> expiry) const
    {
        CoverageRecord value;
        value.serialNumber = QStringLiteral("C02XY1234567");
        value.servicePlanStatus = statusText;
        value.warrantyExpiry = std::move(expiry);
        value.checkedAt = now;
        return value;
    }
};

TEST_F(CoverageDates, StatusFollowsTextThenDateThenPlan)
{
    // A named empty offset, so a row can fall back to expiryText or have no expiry at all.
    const std::optional<int> none;
    struct Row
    {
        const char *statusText;
        std::optional<int> expiryOffset; // days from today
        const char *expiryText; // used when there is no offset
        const char *planStatus;
        Status expected;
    };
    // With a readable expiry and a neutral status text, 0 to 45 days ahead is expiringSoon, 46 or
    // more is active and any past day is expired. With no expiry, or one that does not parse such
    // as "2025/03/05" or "soon", the record is active. Texts saying inactive, expired or not
    // active, in any letter case and with surrounding whitespace, give expired even a year ahead.
    // "Pending" is unknown unless the date is near or already past.
    const Row rows[] = {
        { "Device Registered", 45, nullptr, nullptr, Status::expiringSoon },
        { "Device Registered", 46, nullptr, nullptr, Status::active },
        { "Device Registered", 0, nullptr, nullptr, Status::expiringSoon },
        { "Device Registered", -1, nullptr, nullptr, Status::expired },
        { "Device Registered", none, nullptr, nullptr, Status::active },
        { "Device Registered", none, "2025/03/05", nullptr, Status::active },
        { "Device Registered", none, "soon", nullptr, Status::active },
        { "Covered", none, nullptr, nullptr, Status::active },
        { "  InActive \n", 365, nullptr, nullptr, Status::expired },
        { "Warranty expired", 365, nullptr, nullptr, Status::expired },
        { "NOT ACTIVE", 365, nullptr, nullptr, Status::expired },
        { "Pending", 365, nullptr, nullptr, Status::unknown },
        { "Pending", none, nullptr, nullptr, Status::unknown },
        { "Pending", 10, nullptr, nullptr, Status::expiringSoon },
        { "Pending", -3, nullptr, nullptr, Status::expired },
        { "Device Registered", -1, nullptr, "Active", Status::active },
        { "Inactive", 365, nullptr, "Active", Status::active },
        { "Device Registered", -1, nullptr, "Cancelled", Status::expired },
        { "Device Registered", -1, nullptr, "Inactive", Status::expired },
        { "Device Registered", -1, nullptr, "Cancelled, was active", Status::expired },
        { "Device Registered", 10, nullptr, "Active", Status::expiringSoon },
    };
    for (const Row &row : rows) {
        // The trace prints 9999 when the row has no day offset and "-" for absent texts, so a
        // failing row can be told apart.
        SCOPED_TRACE(testing::Message() << row.statusText << " / " << row.expiryOffset.value_or(9999) << " / "
                                        << (row.expiryText ? row.expiryText : "-") << " / "
                                        << (row.planStatus ? row.planStatus : "-"));
        // An offset takes precedence over expiryText; with neither, the record has no expiry.
        std::optional<QString> expiry;
        if (row.expiryOffset)
            expiry = dayText(*row.expiryOffset);
        else if (row.expiryText)
            expiry = QString::fromUtf8(row.expiryText);
        CoverageRecord value = record(QString::fromUtf8(row.statusText), expiry);
        // A plan status of "Active" lifts a lapsed date or an inactive text to active, but still
        // gives expiringSoon 10 days out. A cancelled or inactive plan gives expired, and
        // "Cancelled, was active" counts as cancelled.
        if (row.planStatus)
            value.servicePlan = ServicePlanDetails { QString::fromUtf8(row.planStatus), {}, {}, {} };
        EXPECT_EQ(value.status(now, zone), row.expected);
    }
}

// displayText gives inactive and expired the same wording, "Expired".
TEST(CoverageStatus, LabelsNameInactiveAsExpired)
{
    EXPECT_EQ(displayText(Status::active), QStringLiteral("Active"));
    EXPECT_EQ(displayText(Status::expiringSoon), QStringLiteral("Expiring Soon"));
    EXPECT_EQ(displayText(Status::expired), QStringLiteral("Expired"));
    EXPECT_EQ(displayText(Status::inactive), QStringLiteral("Expired"));
    EXPECT_EQ(displayText(Status::unknown), QStringLiteral("Unknown"));
}

TEST_F(CoverageDates, ExpiryTexts)
{
    struct Row
    {
        std::optional<QString> expiry;
        std::optional<int> days;
        const char *text;
    };
    // daysUntilWarrantyExpiry is empty both when no expiry is stored and when the text does not
    // parse, and warrantyExpiryText then says the date is unavailable. Counts of 0, 1 and -1 use
    // today, tomorrow and yesterday. Other counts are written as plain numbers without grouping,
    // so 1200 stays "1200".
    const Row rows[] = {
        { std::nullopt, std::nullopt, "Warranty expiry date unavailable" },
        { QStringLiteral("2025/03/05"), std::nullopt, "Warranty expiry date unavailable" },
        { dayText(0), 0, "Warranty expires today" },
        { dayText(1), 1, "Warranty expires tomorrow" },
        { dayText(12), 12, "Warranty expires in 12 days" },
        { dayText(1200), 1200, "Warranty expires in 1200 days" },
        { dayText(-1), -1, "Warranty expired yesterday" },
        { dayText(-3), -3, "Warranty expired 3 days ago" },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.expiry.value_or(QStringLiteral("absent")).toStdString());
        const CoverageRecord value = record(QStringLiteral("Device Registered"), row.expiry);
        EXPECT_EQ(value.daysUntilWarrantyExpiry(now, zone), row.days);
        EXPECT_EQ(value.warrantyExpiryText(now, zone), QString::fromUtf8(row.text));
    }
}

// Days are counted between local starts of day, whatever the hour and the zone's offset.
TEST(CoverageDays, CountCalendarDaysInTheGivenZone)
{
    struct Row
    {
        const char *zone;
        const char *nowUtc;
        const char *expiry;
        int days;
    };
    // Auckland is at UTC+13 in March, so 20:00Z on 4 March is 09:00 on 5 March there and the
    // expiry is today; in UTC it is still 4 March and the same date is 1 day away. In October,
    // 00:00Z on 25 October is 01:00 BST, and the count to 27 October is 2 although the clocks go
    // back in between. The last row is one second before midnight and still counts 0.
    const Row rows[] = {
        // Already 5 March in Auckland while it is still 4 March in UTC.
        { "Pacific/Auckland", "2025-03-04T20:00:00Z", "05/03/2025", 0 },
        { "UTC", "2025-03-04T20:00:00Z", "05/03/2025", 1 },
        // The clocks go forward in London on 30 March: three calendar days, under 72 hours.
        { "Europe/London", "2025-03-29T23:30:00Z", "2025-04-01", 3 },
        { "Europe/London", "2025-10-25T00:00:00Z", "27-10-2025", 2 },
        { "Europe/London", "2025-03-05T23:59:59Z", "5/3/2025", 0 },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(testing::Message() << row.zone << " " << row.nowUtc);
        // A zone name the system does not know stops the row here instead of counting in some
        // other zone.
        const QTimeZone zone(row.zone);
        ASSERT_TRUE(zone.isValid());
        CoverageRecord value;
        value.warrantyExpiry = QString::fromUtf8(row.expiry);
        // The record has no status text or checkedAt; only warrantyExpiry, the given instant and
        // the zone feed the count.
        EXPECT_EQ(value.daysUntilWarrantyExpiry(*iso8601::parse(QString::fromUtf8(row.nowUtc)), zone), row.days);
    }
}

TEST(CoverageDateParsing, FormsTriedDayFirst)
{
    struct Row
    {
        const char *text;
        QDate expected; // invalid when the text must not parse
    };
    const QDate march5(2025, 3, 5);
    // Parsing is day-first, so "12/11/2025" is 12 November. Accepted, after trimming whitespace:
    // day and month of one or two digits with slashes or dashes and a four-digit year, or
    // year-month-day with dashes. Rejected: year first with slashes, impossible days such as 31
    // February or 29 February in a non-leap year, two-digit years, dots, a trailing time, mixed
    // separators, a zero or three-digit day, and digits outside ASCII.
    const Row rows[] = {
        { " 5/3/2025 \n", march5 }, { "05/03/2025", march5 }, { "5-3-2025", march5 }, { "05-03-2025", march5 },
        { "2025-03-05", march5 }, { "2025-3-5", march5 }, { "12/11/2025", QDate(2025, 11, 12) },
        { "29/02/2024", QDate(2024, 2, 29) }, { "", {} }, { "  \n", {} }, { "2025/03/05", {} }, { "31/02/2025", {} },
        { "29-02-2025", {} }, { "5/3/25", {} }, { "5.3.2025", {} }, { "05/03/2025 10:00", {} },
        { "2025-03-05T00:00:00Z", {} }, { "005/03/2025", {} }, { "5/03-2025", {} }, { "0/3/2025", {} },
        { "\xef\xbc\x95/3/2025", {} }, // a full-width five
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text);
        const auto day = parseCoverageDay(QString::fromUtf8(row.text));
        // An invalid expected date means the parser must return nullopt, not some other date.
        if (row.expected.isValid())
            EXPECT_EQ(day, row.expected);
        else
            EXPECT_EQ(day, std::nullopt);
    }
}

TEST(CoverageDateParsing, DateIsLocalMidnightOfTheZone)
{
    const QTimeZone london("Europe/London");
    // parseCoverageDate gives the instant of local midnight. 1 July is in British Summer Time, so
    // midnight is 23:00 UTC on 30 June; 1 January is on GMT, so midnight is 00:00 UTC. A month
    // written as a word does not parse.
    EXPECT_EQ(parseCoverageDate(u"01/07/2025", london), iso8601::parse(u"2025-06-30T23:00:00Z"));
    EXPECT_EQ(parseCoverageDate(u"01/01/2025", london), iso8601::parse(u"2025-01-01T00:00:00Z"));
    EXPECT_EQ(parseCoverageDate(u"1 January 2025", london), std::nullopt);
}

TEST(ServicePlan, StatusAndBillingPeriodFromTheirTexts)
{
    struct StatusRow
    {
        const char *text;
        PlanStatus expected;
    };
    // Status texts match after trimming and ignoring case. "cancelled while active" is cancelled,
    // so cancellation wins over the word active. "Inactive" maps to expired, and unmatched text,
    // including empty, is unknown.
    const StatusRow statusRows[] = {
        { "Active", PlanStatus::active },
        { " ACTIVE ", PlanStatus::active },
        { "Cancelled", PlanStatus::cancelled },
        { "cancelled while active", PlanStatus::cancelled },
        { "Expired", PlanStatus::expired },
        { "Inactive", PlanStatus::expired },
        { "Pending", PlanStatus::unknown },
        { "", PlanStatus::unknown },
    };
    for (const StatusRow &row : statusRows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ((ServicePlanDetails { QString::fromUtf8(row.text), {}, {}, {} }.status()), row.expected);
    }

    struct PeriodRow
    {
        std::optional<QString> text;
        Period expected;
        const char *display;
    };
    // Both texts mentioning month give monthly, even "1 month per year". "Annual" and " per YEAR "
    // give yearly. "Paid in full", "One-off", "Upfront" and "None" give upfront. "Quarterly", an
    // empty string and an absent text give unknown, which displays as "Unknown".
    const PeriodRow periodRows[] = {
        { QStringLiteral("Monthly"), Period::monthly, "Monthly" },
        { QStringLiteral("12 months"), Period::monthly, "Monthly" },
        { QStringLiteral("1 month per year"), Period::monthly, "Monthly" },
        { QStringLiteral("Annual"), Period::yearly, "Yearly" },
        { QStringLiteral(" per YEAR "), Period::yearly, "Yearly" },
        { QStringLiteral("Paid in full"), Period::upfront, "Upfront" },
        { QStringLiteral("One-off"), Period::upfront, "Upfront" },
        { QStringLiteral("Upfront"), Period::upfront, "Upfront" },
        { QStringLiteral("None"), Period::upfront, "Upfront" },
        { QStringLiteral("Quarterly"), Period::unknown, "Unknown" },
        { QString(), Period::unknown, "Unknown" },
        { std::nullopt, Period::unknown, "Unknown" },
    };
    for (const PeriodRow &row : periodRows) {
        SCOPED_TRACE(row.text.value_or(QStringLiteral("absent")).toStdString());
        // Only the fourth field, the period text, varies; the status is fixed at Active.
        const ServicePlanDetails plan { QStringLiteral("Active"), {}, {}, row.text };
        EXPECT_EQ(plan.billingPeriod(), row.expected);
        EXPECT_EQ(displayText(plan.billingPeriod()), QString::fromUtf8(row.display));
    }
}

TEST_F(CoverageDates, PlanDatesForDisplayAndStart)
{
    struct Row
    {
        std::optional<QString> text;
        const char *formatted;
        std::optional<int> daysUntil;
    };
    // A date that parses is shown as day, short month and year. A text that does not parse is
    // shown exactly as stored, spaces included, and an absent date is "Unknown". daysUntilStart
    // from 5 March: 31 January 2026 is 26 days to the end of March plus 306 more, 332. 1 April is
    // 27, and 4 March is -1.
    const Row rows[] = {
        { std::nullopt, "Unknown", std::nullopt },
        { QStringLiteral(" next spring "), " next spring ", std::nullopt },
        { QStringLiteral("2026-01-31"), "31 Jan 2026", 332 },
        { QStringLiteral(" 1/4/2025"), "1 Apr 2025", 27 },
        { QStringLiteral("05-03-2025"), "5 Mar 2025", 0 },
        { QStringLiteral("4/3/2025"), "4 Mar 2025", -1 },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text.value_or(QStringLiteral("absent")).toStdString());
        // The same text fills both start and end, so one row checks both formatters.
        const ServicePlanDetails plan { QStringLiteral("Active"), row.text, row.text, std::nullopt };
        EXPECT_EQ(plan.formattedStartDate(), QString::fromUtf8(row.formatted));
        EXPECT_EQ(plan.formattedEndDate(), QString::fromUtf8(row.formatted));
        EXPECT_EQ(plan.daysUntilStart(now, zone), row.daysUntil);
    }
}

TEST(CoverageJson, RoundTripsInBothDateForms)
{
    const CoverageRecord full { QStringLiteral("C02XY1234567"), QStringLiteral("Device Registered"),
        QStringLiteral("2026-01-31"), QStringLiteral("100042"), QStringLiteral("SW1A 1AA"), QStringLiteral("£420"),
        Date { 762'000'000.5 },
        ServicePlanDetails { QStringLiteral("Active"), QStringLiteral("2025-02-01"), QStringLiteral("2026-01-31"),
            QStringLiteral("1 year") } };
    // With default options checkedAt is stored as the raw number, fraction kept, and the plan is a
    // nested object keyed statusText, startDate, endDate and periodText.
    const QJsonValue stored = encodeJsonValue(full);
    EXPECT_EQ(stored, parseJson(R"({"serialNumber":"C02XY1234567","servicePlanStatus":"Device Registered",
        "warrantyExpiry":"2026-01-31","orderNumber":"100042","postCode":"SW1A 1AA","estimateValue":"£420",
        "checkedAt":762000000.5,"servicePlan":{"statusText":"Active","startDate":"2025-02-01",
        "endDate":"2026-01-31","periodText":"1 year"}})"));
    EXPECT_EQ(decodeJsonValue<CoverageRecord>(stored), full);

    CoverageRecord whole = full;
    whole.checkedAt = Date { 762'000'000 };
    // With DateForm::iso8601 checkedAt is written as UTC text instead; this pass uses a
    // whole-second value, and 762000000 encodes as 2025-02-23T10:40:00Z.
    const CodingOptions iso { DateForm::iso8601 };
    const QJsonValue wire = encodeJsonValue(whole, iso);
    EXPECT_EQ(wire[u"checkedAt"], QJsonValue(QStringLiteral("2025-02-23T10:40:00Z")));
    EXPECT_EQ(decodeJsonValue<CoverageRecord>(wire, iso), whole);

    // Empty optionals are left out of the encoded object, not written as null. Decoding accepts
    // explicit nulls for them and skips unknown keys such as unknownKey.
    const CoverageRecord minimal { QStringLiteral("C02"), QStringLiteral("Device Registered"), {}, {}, {}, {},
        Date { 1 }, {} };
    EXPECT_EQ(encodeJsonValue(minimal),
        parseJson(R"({"serialNumber":"C02","servicePlanStatus":"Device Registered","checkedAt":1})"));
    EXPECT_EQ(decodeJson<CoverageRecord>(
                  R"({"serialNumber":"C02","servicePlanStatus":"Device Registered","checkedAt":1,
                      "estimateValue":null,"servicePlan":null,"unknownKey":[1]})"),
        minimal);
}

TEST(CoverageJson, StrictDecodingOfRequiredAndTypedFields)
{
    struct Row
    {
        const char *json;
        DecodingError::Kind kind;
        const char *path;
    };
    // A missing required key gives keyNotFound, a required key set to null gives valueNotFound,
    // and a value of the wrong JSON type gives typeMismatch. With default options a text checkedAt
    // is a mismatch. Paths name the failing key, joined with dots for nested objects.
    const Row rows[] = {
        { R"({"serialNumber":"C02","servicePlanStatus":"x"})", DecodingError::Kind::keyNotFound, "checkedAt" },
        { R"({"serialNumber":null,"servicePlanStatus":"x","checkedAt":1})", DecodingError::Kind::valueNotFound,
            "serialNumber" },
        { R"({"serialNumber":"C02","servicePlanStatus":"x","checkedAt":"2025-01-01T00:00:00Z"})",
            DecodingError::Kind::typeMismatch, "checkedAt" },
        { R"({"serialNumber":"C02","servicePlanStatus":"x","checkedAt":1,"warrantyExpiry":20250101})",
            DecodingError::Kind::typeMismatch, "warrantyExpiry" },
        { R"({"serialNumber":"C02","servicePlanStatus":"x","checkedAt":1,"servicePlan":{"periodText":"Monthly"}})",
            DecodingError::Kind::keyNotFound, "servicePlan.statusText" },
        { R"({"serialNumber":"C02","servicePlanStatus":"x","checkedAt":1,"servicePlan":"Active"})",
            DecodingError::Kind::typeMismatch, "servicePlan" },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.json);
        // Decoding must throw; reaching the next line means an invalid document decoded.
        try {
            decodeJson<CoverageRecord>(row.json);
            ADD_FAILURE() << "decoded";
        } catch (const DecodingError &error) {
            EXPECT_EQ(error.kind(), row.kind);
            EXPECT_EQ(error.path(), QString::fromUtf8(row.path));
        }
    }
}

} // namespace

} // namespace coverage_record_test
