/*
 * Tests the reminder builders: warranty-expiry notifications and their workflow descriptors, the
 * purchase-anniversary notification, the identifier digest and number words. Cases start from
 * warrantyInput, a fully enabled device with a readable coverage expiry and now fixed at 09:00
 * London time. Each case changes one thing, then compares identifiers, delivery dates and bodies.
 * Identifiers end in a kind and an offset or year after the device digest, which suffixes
 * isolates, and anniversaryInput swaps the coverage record for an order date and a saved trade-in
 * estimate.
 */
#include "engagement/AppReminders.h"

#include <gtest/gtest.h>

namespace app_reminders_test {

using namespace velmorant;
using namespace velmorant::reminders;

namespace {

const QTimeZone london("Europe/London");

// Builds the instant from London wall-clock time, so the zone applies summer time.
Date at(int year, int month, int day, int hour, int minute, int second = 0)
{
    return Date::fromDateTime(QDateTime(QDate(year, month, day), QTime(hour, minute, second), london));
}

// Every gate that the rows below switch off starts on here: the app, marketing and transactional
// switches, plan eligibility, coverage with plan None for the profile's serial, and an
// installation record.
ReminderInput warrantyInput()
{
    ReminderInput input;
    input.notificationsEnabled = true;
    input.notificationMarketingEnabled = true;
    input.notificationTransactionalEnabled = true;
    input.lastServicePlanEligible = true;
    input.coverageRecord = CoverageRecord { "C02XYZ", "None", "2026-06-30" };
    input.deviceProfile.serialNumber = "C02XYZ";
    input.deviceProfile.modelIdentifier = "MacBookPro15,1";
    input.hasInstallationRecord = true;
    input.now = at(2026, 5, 1, 9, 0);
    input.zone = london;
    // Only the scheme, host and port carry into the links; the expected offer and anniversary
    // links replace the path, query and fragment.
    input.storefrontURL = QUrl("https://shop.pennavorth.example:8443/en-gb/start?x=1");
    return input;
}

QStringList suffixes(const std::vector<AppNotificationRequest> &requests)
{
    QStringList result;
    for (const AppNotificationRequest &request : requests)
        result << request.identifier.section('.', 3);
    return result;
}

// Offsets are 30, 14, 3 and 0 days before expiry, each delivered at 10:00 local. The first three
// are marketing offers with the link, and the expiry-day one is a plain notice with neither.
TEST(WarrantyReminders, WorkedExample)
{
    const auto requests = buildNotificationRequests(warrantyInput());
    ASSERT_EQ(requests.size(), 4u);
    const QString prefix = "Velmorant.notification.ddb2e00c45b7322d.warranty.";
    const QUrl offerLink("https://shop.pennavorth.example:8443/warranty/"
                         "?utm_source=velmorant&utm_medium=app&utm_campaign=retention#form-section");
    const std::vector<AppNotificationRequest> expected {
        { prefix + "30", AppNotificationCategory::warrantyExpiry, "Coverage reminder",
            "Your coverage expires in one month. Contact us to extend.", at(2026, 5, 31, 10, 0), 1, offerLink, true },
        { prefix + "14", AppNotificationCategory::warrantyExpiry, "Coverage reminder",
            "Your warranty is ending on 30 June 2026. Your device is eligible for extended coverage.",
            at(2026, 6, 16, 10, 0), 1, offerLink, true },
        { prefix + "3", AppNotificationCategory::warrantyExpiry, "Coverage reminder",
            "Coverage ends in three days. Once coverage expires, you won't be eligible to extend.",
            at(2026, 6, 27, 10, 0), 1, offerLink, true },
        { prefix + "0", AppNotificationCategory::warrantyExpiry, "Warranty reminder",
            "Your warranty has ended. This device is no longer covered.", at(2026, 6, 30, 10, 0), 1, std::nullopt,
            false },
    };
    EXPECT_EQ(requests, expected);

    // Without plan eligibility the 30-day offer goes. The 14- and 3-day reminders keep only their
    // first sentence, and the expiry-day notice is unchanged.
    ReminderInput notEligible = warrantyInput();
    notEligible.lastServicePlanEligible = false;
    const auto notices = buildNotificationRequests(notEligible);
    EXPECT_EQ(suffixes(notices), (QStringList { "warranty.14", "warranty.3", "warranty.0" }));
    EXPECT_EQ(notices.at(0).body, "Your warranty is ending on 30 June 2026.");
    EXPECT_EQ(notices.at(0).deliveryDate, at(2026, 6, 16, 10, 0));
    EXPECT_EQ(notices.at(1).body, "Coverage ends in three days.");

    // Descriptors follow the same four offsets in order, and their frequency text names the
    // delivery time.
    const auto descriptors = warrantyWorkflowDescriptors(warrantyInput());
    EXPECT_EQ(descriptors.at(1).title, "Warranty expiry - 14 days before");
    EXPECT_EQ(descriptors.at(3).title, "Warranty expiry - day of expiry");
    EXPECT_EQ(descriptors.at(0).frequency, "Once for this device at 31 May 2026, 10:00.");
}

// Past reminders are dropped, and one due at 10:00 must be more than a minute ahead: 09:58:59 is
// 61 seconds before and keeps the expiry-day notice, while 09:59:00 is exactly 60 and loses it.
TEST(WarrantyReminders, SwitchesEligibilityPlanAndGates)
{
    struct Row
    {
        const char *name;
        void (*change)(ReminderInput &);
        QStringList expected;
    };
    // Reading the rows: the 30-day offer needs marketing and eligibility, and the expiry-day
    // notice needs transactional. The 14- and 3-day reminders go out as an offer under the first
    // condition or as a notice under the second. An active plan, an unreadable expiry, the app
    // switch or a missing installation record stops them all.
    const Row rows[] = {
        { "offers only", [](ReminderInput &i) { i.notificationTransactionalEnabled = false; },
            { "warranty.30", "warranty.14", "warranty.3" } },
        { "notices only", [](ReminderInput &i) { i.notificationMarketingEnabled = false; },
            { "warranty.14", "warranty.3", "warranty.0" } },
        { "not eligible, marketing only",
            [](ReminderInput &i) {
                i.lastServicePlanEligible = false;
                i.notificationTransactionalEnabled = false;
            },
            {} },
        { "active plan", [](ReminderInput &i) { i.coverageRecord->servicePlan = ServicePlanDetails { "Active" }; },
            {} },
        { "cancelled plan",
            [](ReminderInput &i) { i.coverageRecord->servicePlan = ServicePlanDetails { "Cancelled" }; },
            { "warranty.30", "warranty.14", "warranty.3", "warranty.0" } },
        { "saved coverage only",
            [](ReminderInput &i) {
                // With no current record, the saved coverage is used instead.
                i.lastCoverage = i.coverageRecord;
                i.coverageRecord.reset();
            },
            { "warranty.30", "warranty.14", "warranty.3", "warranty.0" } },
        { "unreadable expiry", [](ReminderInput &i) { i.coverageRecord->warrantyExpiry = "soon"; }, {} },
        { "app switch off", [](ReminderInput &i) { i.notificationsEnabled = false; }, {} },
        { "no installation record", [](ReminderInput &i) { i.hasInstallationRecord = false; }, {} },
        { "ten days ahead", [](ReminderInput &i) { i.now = at(2026, 6, 20, 9, 0); }, { "warranty.3", "warranty.0" } },
        { "expiry day 09:58:59", [](ReminderInput &i) { i.now = at(2026, 6, 30, 9, 58, 59); }, { "warranty.0" } },
        { "expiry day 09:59:00", [](ReminderInput &i) { i.now = at(2026, 6, 30, 9, 59, 0); }, {} },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Each row starts from a fresh fixture, so changes do not accumulate.
        ReminderInput input = warrantyInput();
        row.change(input);
        EXPECT_EQ(suffixes(buildNotificationRequests(input)), row.expected);
    }
}

TEST(WarrantyReminders, ReminderDaysAreLocalTenOClockAcrossAClockChange)
{
    ReminderInput input = warrantyInput();
    // A day-first slash date is read as well as the ISO form the fixture uses.
    input.coverageRecord->warrantyExpiry = "10/04/2026";
    input.now = at(2026, 3, 1, 9, 0);
    const auto descriptors = warrantyWorkflowDescriptors(input);
    ASSERT_EQ(descriptors.size(), 4u);
    // 27 March is still on GMT, 7 April on BST.
    EXPECT_EQ(descriptors.at(1).deliveryDate.toDateTime(), QDateTime(QDate(2026, 3, 27), QTime(10, 0), Qt::UTC));
    // Both are 10:00 local, so the summer-time reminder is 09:00 UTC.
    EXPECT_EQ(descriptors.at(2).deliveryDate.toDateTime(), QDateTime(QDate(2026, 4, 7), QTime(9, 0), Qt::UTC));
}

// Serials match case-insensitively. A serial of Unknown, or none, falls back to the model, where
// adding a model number changes the digest, and lowercase unknown is hashed as a serial.
TEST(WarrantyReminders, DigestOfTheSerialOrTheModel)
{
    DeviceProfile profile;
    profile.modelIdentifier = "MacBookPro15,1";
    EXPECT_EQ(notificationIdentifierDigest("c02xyz", profile), "ddb2e00c45b7322d");
    EXPECT_EQ(notificationIdentifierDigest("C02XYZ", profile), "ddb2e00c45b7322d");
    EXPECT_EQ(notificationIdentifierDigest("Unknown", profile), "dfde68aa7c504f6b");
    EXPECT_EQ(notificationIdentifierDigest("", profile), "dfde68aa7c504f6b");
    profile.modelNumber = "MV902B/A";
    EXPECT_EQ(notificationIdentifierDigest("Unknown", profile), "c0c47dcb3bfac603");
    EXPECT_NE(notificationIdentifierDigest("unknown", profile), "c0c47dcb3bfac603"); // only "Unknown" as written
}

// Drops the coverage record and supplies an order date and a saved trade-in estimate whose display
// text ends up in the body.
ReminderInput anniversaryInput(Date now)
{
    ReminderInput input = warrantyInput();
    input.coverageRecord.reset();
    input.orderDetails = OrderDetails { "ORD-1", "2024-03-15" };
    input.lastTradeInEstimate = TradeInEstimate { "£612.50", Decimal::fromString(u"612.50").value() };
    input.now = now;
    return input;
}

TEST(AnniversaryReminder, WorkedExampleAndTheMendedMorning)
{
    // Now is two weeks before the second anniversary, which gives year 2 in the identifier and the
    // estimate's text in the body.
    const auto first = anniversaryReminderRequest(anniversaryInput(at(2026, 3, 1, 9, 0)));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->identifier, "Velmorant.notification.ddb2e00c45b7322d.anniversary.2");
    EXPECT_EQ(first->deliveryDate, at(2026, 3, 15, 10, 0));
    EXPECT_EQ(first->body, "Your Mac is worth £612.50! Is it time for an upgrade?");
    EXPECT_EQ(first->title, "Mac anniversary");
    EXPECT_EQ(first->category, AppNotificationCategory::purchaseAnniversary);
    EXPECT_EQ(first->actionURL, QUrl("https://shop.pennavorth.example:8443/support/"));
    EXPECT_TRUE(first->isMarketing);
    EXPECT_EQ(first->badgeValue, 1);

    // From the day after, the next one is a year later, year 3, and without an estimate the body
    // falls back to the year in words.
    ReminderInput later = anniversaryInput(at(2026, 3, 16, 9, 0));
    later.lastTradeInEstimate.reset();
    const auto next = anniversaryReminderRequest(later);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->deliveryDate, at(2027, 3, 15, 10, 0));
    EXPECT_TRUE(next->identifier.endsWith(".anniversary.3"));
    EXPECT_EQ(next->body, "Congratulations on three years with your Mac! Is it time for an upgrade?");

    // On the morning itself the day's reminder stays while its 10:00 is more than a minute away.
    struct Row
    {
        Date now;
        Date delivery;
    };
    const Row mornings[] = {
        { at(2026, 3, 15, 0, 0), at(2026, 3, 15, 10, 0) },
        { at(2026, 3, 15, 9, 58, 59), at(2026, 3, 15, 10, 0) },
        { at(2026, 3, 15, 9, 59, 0), at(2027, 3, 15, 10, 0) },
    };
    for (const Row &row : mornings) {
        SCOPED_TRACE(row.now.toDateTime().toString(Qt::ISODate).toStdString());
        const ReminderInput input = anniversaryInput(row.now);
        const auto request = anniversaryReminderRequest(input);
        ASSERT_TRUE(request);
        EXPECT_EQ(request->deliveryDate, row.delivery);
        // The workflow identifier must match the request's, so the descriptor and the scheduled
        // notification share one identifier.
        EXPECT_EQ(anniversaryWorkflowIdentifier(input), request->identifier);
    }
}

// The first anniversary is never sent. An order made in the current year gives nothing, and one
// from last year gets its second anniversary, skipping the nearer first.
TEST(AnniversaryReminder, PurchaseDatesYearsAndValues)
{
    struct Row
    {
        const char *name;
        Date now;
        void (*change)(ReminderInput &);
        std::optional<Date> delivery;
        QString body;
    };
    const QString worth = "Your Mac is worth £612.50! Is it time for an upgrade?";
    // A 29 February order in a common year falls on the day after 28 February, and the day-first
    // slash form is also read.
    const Row rows[] = {
        { "29 February in a common year", at(2026, 1, 10, 9, 0),
            [](ReminderInput &i) { i.orderDetails->orderDate = "29/02/2024"; }, at(2026, 3, 1, 10, 0), worth },
        { "bought this year", at(2026, 5, 1, 9, 0), [](ReminderInput &i) { i.orderDetails->orderDate = "2026-01-02"; },
            std::nullopt, {} },
        { "bought last year", at(2026, 1, 1, 9, 0), [](ReminderInput &i) { i.orderDetails->orderDate = "2025-06-01"; },
            at(2027, 6, 1, 10, 0), worth },
        { "saved order's date", at(2026, 3, 1, 9, 0),
            [](ReminderInput &i) {
                // An unreadable current order date falls back to the saved order's date.
                i.orderDetails->orderDate = "someday";
                i.lastOrderDetails = OrderDetails { "ORD-1", "2024-03-15" };
            },
            at(2026, 3, 15, 10, 0), worth },
        { "payment time with a fraction", at(2026, 3, 1, 9, 0),
            [](ReminderInput &i) {
                // With no order date the payment timestamp is used, with or without fractional
                // seconds.
                i.orderDetails->orderDate.reset();
                i.orderDetails->paymentTimestamp = "2024-03-15T09:30:00.250Z";
            },
            at(2026, 3, 15, 10, 0), worth },
        { "payment time without", at(2026, 3, 1, 9, 0),
            [](ReminderInput &i) {
                i.orderDetails->orderDate.reset();
                i.orderDetails->paymentTimestamp = "2024-03-15T09:30:00Z";
            },
            at(2026, 3, 15, 10, 0), worth },
        { "no purchase date", at(2026, 3, 1, 9, 0), [](ReminderInput &i) { i.orderDetails.reset(); }, std::nullopt,
            {} },
        { "marketing off", at(2026, 3, 1, 9, 0), [](ReminderInput &i) { i.notificationMarketingEnabled = false; },
            std::nullopt, {} },
        { "a free intake decides", at(2026, 3, 1, 9, 0),
            [](ReminderInput &i) {
                // A completed intake whose pricing is a default breakdown takes precedence over
                // the saved estimate and gives the congratulations body.
                i.lastCompletedTradeInIntake = CompletedTradeInIntake {};
                i.lastCompletedTradeInIntake->pricing = TradeInQuoteBreakdown {};
            },
            at(2026, 3, 15, 10, 0), "Congratulations on two years with your Mac! Is it time for an upgrade?" },
        { "the estimate state's value first", at(2026, 3, 1, 9, 0),
            [](ReminderInput &i) {
                // The estimate state's value is used before the saved estimate.
                i.estimateStateValue = TradeInEstimate { "£1.00", Decimal::fromString(u"1").value() };
            },
            at(2026, 3, 15, 10, 0), "Your Mac is worth £1.00! Is it time for an upgrade?" },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ReminderInput input = anniversaryInput(row.now);
        row.change(input);
        const auto request = anniversaryReminderRequest(input);
        // Presence must match first; dates and bodies are only checked when a request exists.
        ASSERT_EQ(request.has_value(), row.delivery.has_value());
        if (request) {
            EXPECT_EQ(request->deliveryDate, row.delivery);
            EXPECT_EQ(request->body, row.body);
        }
    }
}

// From the rows, two to ten are spelled out and 11 stays as digits.
TEST(AnniversaryReminder, YearWords)
{
    const std::pair<int, const char *> rows[]
        = { { 2, "two" }, { 3, "three" }, { 9, "nine" }, { 10, "ten" }, { 11, "11" } };
    for (const auto &[count, word] : rows)
        EXPECT_EQ(numberWord(count), word);
}

} // namespace

} // namespace app_reminders_test
