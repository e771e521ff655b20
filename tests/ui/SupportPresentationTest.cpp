// The support screen's pure parts: the prefilled e-mail in both modes, the chat state the web
// view's reports lead to, the opening status and the device-reference rows.
#include "ui/screens/SupportPresentation.h"
#include "support/ui/SampleDeviceProfile.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace velmorant::ui {
namespace support_presentation_test {
namespace {

using EstimateState = AppDataState<TradeInEstimate>;
using Kind = SupportChatState::Kind;

// Builds an estimate whose display text is read as UTF-8 so the pound sign survives; its check
// time is a fixed value that no assertion in this file reads.
TradeInEstimate estimate(const char *display)
{
    TradeInEstimate value;
    value.displayValue = QString::fromUtf8(display);
    value.checkedAt = Date { 700'000'000 };
    return value;
}

// The serial and plan status are fixed, while the order number and expiry stay optional so a case
// can leave either one unset and see "Unknown" in the email.
CoverageRecord coverage(std::optional<QString> orderNumber, std::optional<QString> expiry)
{
    CoverageRecord record;
    record.serialNumber = QStringLiteral("C02XY1234567");
    record.servicePlanStatus = QStringLiteral("Device Registered");
    record.orderNumber = std::move(orderNumber);
    record.warrantyExpiry = std::move(expiry);
    return record;
}

// Only the order number is set, which is the one field the email and the reference rows read from
// order details here.
OrderDetails order(const char *number)
{
    OrderDetails details;
    details.orderNumber = QString::fromLatin1(number);
    return details;
}

// Uses the sample device profile and leaves every other input, including sellingMode, at its
// default, so the email takes the buying form; selling() differs only by setting that flag.
SupportInputs buying()
{
    SupportInputs inputs;
    inputs.deviceProfile = test::sampleDeviceProfile();
    return inputs;
}

SupportInputs selling()
{
    SupportInputs inputs = buying();
    inputs.sellingMode = true;
    return inputs;
}

// In the buying email the subject names an order when one is known and falls back to the serial,
// and order details win over coverage; the warranty line reads only the coverage expiry.
TEST(SupportPresentationTest, TheBuyingEmailNamesTheOrderOrTheSerial)
{
    struct Case
    {
        const char *name;
        std::optional<OrderDetails> order;
        std::optional<CoverageRecord> coverage;
        const char *subject;
        const char *orderLine;
        const char *warrantyLine;
    };
    // Trace of the fourth case: order details give PV-2002 and coverage gives PV-1001, so the
    // subject and order line use PV-2002 while the warranty line still takes the coverage expiry.
    // In the last case, coverage has no number, so the order details supply it alone.
    const Case cases[] = {
        { "no order, no coverage", {}, {}, "Support about C02XY1234567", "Order: Unknown", "Warranty: Unknown" },
        { "coverage number only", {}, coverage(QStringLiteral("PV-1001"), QStringLiteral("2027-03-01")),
            "Support about order PV-1001", "Order: PV-1001", "Warranty: 2027-03-01" },
        { "coverage without a number or expiry", {}, coverage({}, {}), "Support about C02XY1234567", "Order: Unknown",
            "Warranty: Unknown" },
        { "both: the linked order wins", order("PV-2002"),
            coverage(QStringLiteral("PV-1001"), QStringLiteral("2027-03-01")), "Support about order PV-2002",
            "Order: PV-2002", "Warranty: 2027-03-01" },
        { "order details, coverage without a number", order("PV-2002"), coverage({}, QStringLiteral("2027-03-01")),
            "Support about order PV-2002", "Order: PV-2002", "Warranty: 2027-03-01" },
    };
    // Each case starts from a fresh buying() so the order and coverage set by one case cannot
    // carry into the next.
    for (const Case &c : cases) {
        SupportInputs inputs = buying();
        inputs.orderDetails = c.order;
        inputs.coverageRecord = c.coverage;
        const SupportEmail email = supportEmail(inputs);
        EXPECT_EQ(email.subject, QString::fromLatin1(c.subject)) << c.name;
        // The body is always four lines (device, serial, order, warranty) joined by newlines with
        // no trailing newline, so only the last two lines vary.
        EXPECT_EQ(email.body,
            QStringLiteral("Device: MacBook Pro\nSerial: C02XY1234567\n") + QString::fromLatin1(c.orderLine)
                + QLatin1Char('\n') + QString::fromLatin1(c.warrantyLine))
            << c.name;
    }
}

TEST(SupportPresentationTest, TheSellingEmailWithoutAnIntakeListsTheProfileAndACashValue)
{
    // Ends with a newline because the cash value line is appended after it as the last line of the
    // body.
    const QString profileLines = QStringLiteral("Device: MacBook Pro\n"
                                                "Model Identifier: Mac14,7\n"
                                                "Processor: M2, 8-Core Processor\n"
                                                "Memory (RAM): 16GB Memory\n"
                                                "Graphics: 10-Core Graphics\n"
                                                "Storage: 512GB SSD Storage\n"
                                                "Serial: C02XY1234567\n");
    struct Case
    {
        const char *name;
        EstimateState state;
        std::optional<TradeInEstimate> saved;
        const char *cash;
    };
    // Where the cash value comes from: a value carried by the estimate state wins, whether it is a
    // success value, loading's previous value or failure's previous value. The saved estimate is
    // used only when the state carries none, and "Unavailable" is shown when neither has a value.
    // For example, a failure with no value and £350.00 saved gives £350.00.
    const Case cases[] = {
        { "none anywhere", EstimateState::idle(), {}, "Unavailable" },
        { "saved estimate only", EstimateState::idle(), estimate("£350.00"), "£350.00" },
        { "success", EstimateState::success(estimate("£390.00"), Date { 1 }), estimate("£350.00"), "£390.00" },
        { "loading with the previous estimate", EstimateState::loading(estimate("£380.00")), estimate("£350.00"),
            "£380.00" },
        { "failure after a success",
            EstimateState::failure(AppAPIError(AppAPIError::Case::offline), estimate("£370.00")), estimate("£350.00"),
            "£370.00" },
        { "failure without a value falls back to the saved one",
            EstimateState::failure(AppAPIError(AppAPIError::Case::quoteUnavailable), std::nullopt), estimate("£350.00"),
            "£350.00" },
        { "loading without a value, nothing saved", EstimateState::loading(std::nullopt), {}, "Unavailable" },
    };
    for (const Case &c : cases) {
        SupportInputs inputs = selling();
        inputs.estimateState = c.state;
        inputs.lastTradeInEstimate = c.saved;
        const SupportEmail email = supportEmail(inputs);
        // No order or coverage is set in these cases, so the subject falls back to the serial in
        // selling mode too.
        EXPECT_EQ(email.subject, QStringLiteral("Support about C02XY1234567")) << c.name;
        EXPECT_EQ(email.body, profileLines + QStringLiteral("Cash Value: ") + QString::fromUtf8(c.cash)) << c.name;
    }

    // Unknown memory and storage read as the profile words them; the subject still follows the order.
    SupportInputs sparse = selling();
    // Clearing memory, storage and GPU core count makes the profile use "Unknown" in place of each
    // value, as the expected text below shows.
    sparse.deviceProfile.memoryBytes.reset();
    sparse.deviceProfile.storageBytes.reset();
    sparse.deviceProfile.gpuCoreCount.reset();
    // A coverage record with an order number but no expiry still moves the subject to the order.
    // The body is checked only with contains because its other lines are unchanged.
    sparse.coverageRecord = coverage(QStringLiteral("PV-1001"), {});
    const SupportEmail email = supportEmail(sparse);
    EXPECT_EQ(email.subject, QStringLiteral("Support about order PV-1001"));
    EXPECT_TRUE(email.body.contains(
        QStringLiteral("Memory (RAM): Unknown Memory\nGraphics: Unknown Graphics\nStorage: Unknown SSD Storage\n")));
}

// A finished questionnaire for a matched notebook: its summary lines, not the profile's, go in.
CompletedTradeInIntake finishedIntake()
{
    CompletedTradeInIntake intake;
    ComponentCatalogRecord record;
    record.productName = QStringLiteral("MacBook Pro 14-inch M2");
    record.productRange = QStringLiteral("MacBook Pro");
    record.orvProductDisplayName = QStringLiteral("14-inch");
    record.year = QStringLiteral("2023");
    // The model record supplies the range, screen size, year and model lines that open the
    // summary, in place of the profile's device lines.
    intake.specification.modelRecord = record;
    // Each option carries an id and a display name, leaves both optionals empty and sets its two
    // flags to true then false; the email shows only the name.
    const auto selected = [](const char *id, const char *name) {
        return LockedSpecificationOption { QString::fromLatin1(id), QString::fromLatin1(name), std::nullopt,
            std::nullopt, true, false };
    };
    using K = SpecificationComponentKind;
    // Groups are listed as processor, memory, graphics, storage and colour, matching the order of
    // the expected summary lines.
    intake.specification.groups = {
        { K::processor, { selected("812", "M2 8-Core") } },
        { K::memory, { selected("701", "16GB") } },
        { K::graphics, { selected("912", "10-Core GPU") } },
        { K::storage, { selected("620", "512GB SSD") } },
        { K::colour, { selected("330", "Space Grey") } },
    };
    // The grades come out as "Good Condition" and "Excellent Condition" in the body and screen
    // lines.
    intake.answers.bodyCondition = TradeInConditionGrade::good;
    intake.answers.screenCondition = TradeInConditionGrade::excellent;
    // The battery grade is set here, but it appears only when the onboarding steps include a
    // battery step.
    intake.answers.batteryCondition = AutomaticBatteryGrade::good;
    intake.answers.systemFunctions = true;
    // False comes out as "No" on the charger line, and the true answers as "Yes".
    intake.answers.chargerIncluded = false;
    intake.answers.desktopAccessoriesIncluded = true;
    intake.answers.appleCareValid = true;
    intake.startedAt = Date { 700'000'000 };
    intake.completedAt = Date { 700'000'600 };
    return intake;
}

TEST(SupportPresentationTest, TheSellingEmailWithAnIntakeListsItsSummaryLines)
{
    using Step = SellOnboardingStep;
    const QString summary = QStringLiteral("Product Range: MacBook Pro\n"
                                           "Screen Size: 14-inch\n"
                                           "Year: 2023\n"
                                           "Model: MacBook Pro 14-inch M2\n"
                                           "Processor: M2 8-Core\n"
                                           "Memory (RAM): 16GB\n"
                                           "Graphics: 10-Core GPU\n"
                                           "Storage: 512GB SSD\n"
                                           "Colour: Space Grey\n"
                                           "Body Condition: Good Condition\n"
                                           "Screen Condition: Excellent Condition\n");
    const QString answers = QStringLiteral("System Functioning: Yes\n"
                                           "Power Cable/Charger: No\n"
                                           "Keyboard & Mouse: Yes\n"
                                           "Serial: C02XY1234567\n"
                                           "Cash Value: £390.00");
    struct Case
    {
        const char *name;
        std::vector<Step> steps;
        QString battery;
    };
    // The battery line, when present, sits between the screen condition line and the system
    // functioning line. Removing Step::battery from the steps drops only that line.
    const Case cases[] = {
        { "a notebook's steps: the battery line",
            { Step::body, Step::screen, Step::battery, Step::functionality, Step::info },
            QStringLiteral("Battery Condition: Good Condition\n") },
        { "steps without a battery step", { Step::body, Step::screen, Step::functionality, Step::info }, {} },
    };
    // estimateState stays at its default here, so the cash value comes from the saved £390.00
    // estimate.
    for (const Case &c : cases) {
        SupportInputs inputs = selling();
        inputs.lastCompletedTradeInIntake = finishedIntake();
        inputs.sellOnboardingSteps = c.steps;
        inputs.lastTradeInEstimate = estimate("£390.00");
        EXPECT_EQ(supportEmail(inputs).body, summary + c.battery + answers) << c.name;
    }
}

TEST(SupportPresentationTest, TheChatStateFollowsTheViewsLoadingThenFailureWrites)
{
    const QString failure = QStringLiteral("Content could not load in this window.");
    struct Case
    {
        const char *name;
        SupportChatState from;
        bool loading;
        std::optional<QString> error;
        SupportChatState expected;
    };
    // The transition rule: a load start (loading true) always gives available, which hides the
    // spinner and any fallback at once. A stop with an error gives unavailable carrying the new
    // text, replacing any earlier text. A stop with no error gives available.
    const Case cases[] = {
        { "a load starts: the spinner goes at once", SupportChatState::loading(), true, std::nullopt,
            SupportChatState::available() },
        { "a load finishes", SupportChatState::available(), false, std::nullopt, SupportChatState::available() },
        { "the first load fails", SupportChatState::loading(), false, failure, SupportChatState::unavailable(failure) },
        { "a later load fails", SupportChatState::available(), false, failure, SupportChatState::unavailable(failure) },
        { "the next load start hides the fallback", SupportChatState::unavailable(failure), true, std::nullopt,
            SupportChatState::available() },
        { "a failure reported again keeps its text", SupportChatState::unavailable(QStringLiteral("earlier")), false,
            failure, SupportChatState::unavailable(failure) },
    };
    for (const Case &c : cases)
        EXPECT_EQ(nextChatState(c.from, c.loading, c.error), c.expected) << c.name;
    // The detail is the failure text, a space, and then a fixed sentence naming the call, email
    // and browser alternatives.
    EXPECT_EQ(chatUnavailableDetail(failure),
        QStringLiteral("Content could not load in this window. You can call, email, or open chat in your browser "
                       "instead."));
}

TEST(SupportPresentationTest, SupportIsOpenOnWeekdaysFromNineToFiveLondonTime)
{
    const QTimeZone london("Europe/London");
    struct Case
    {
        const char *name;
        QDateTime at;
        bool open;
    };
    // The times are given in UTC, so supportOpeningText must convert them to London time before it
    // checks the weekday and the hour.
    const QTimeZone utc = QTimeZone::utc();
    // The winter cases have London equal to UTC. They show the window is half-open: open from
    // 09:00 inclusive and closed from 17:00, as 08:59 and 17:00 prove. Weekend days are closed
    // even at noon.
    const Case cases[] = {
        { "Monday 09:00 GMT", QDateTime(QDate(2026, 3, 2), QTime(9, 0), utc), true },
        { "Monday 08:59 GMT", QDateTime(QDate(2026, 3, 2), QTime(8, 59), utc), false },
        { "Friday 16:59 GMT", QDateTime(QDate(2026, 3, 6), QTime(16, 59), utc), true },
        { "Friday 17:00 GMT", QDateTime(QDate(2026, 3, 6), QTime(17, 0), utc), false },
        { "Saturday noon", QDateTime(QDate(2026, 3, 7), QTime(12, 0), utc), false },
        { "Sunday noon", QDateTime(QDate(2026, 3, 1), QTime(12, 0), utc), false },
        // British summer time: 08:30 UTC is 09:30 in London, 16:30 UTC is 17:30.
        { "summer Monday 08:30 UTC", QDateTime(QDate(2026, 6, 1), QTime(8, 30), utc), true },
        { "summer Monday 16:30 UTC", QDateTime(QDate(2026, 6, 1), QTime(16, 30), utc), false },
    };
    for (const Case &c : cases) {
        // Each expected value pairs a text with a symbol name and an open flag, so a result must
        // match all three.
        const SupportOpeningText open { QStringLiteral("Open"), QStringLiteral("checkmark.circle.fill"), true };
        const SupportOpeningText closed { QStringLiteral("Closed"), QStringLiteral("moon"), false };
        EXPECT_EQ(supportOpeningText(Date::fromDateTime(c.at), london), c.open ? open : closed) << c.name;
    }
}

TEST(SupportPresentationTest, TheDeviceReferenceShowsTheIdentifierAndUnknownsByName)
{
    SupportInputs inputs = buying();
    // Rows come in a fixed order: Serial, Model (the model identifier), Order and Coverage. With
    // neither an order nor coverage, the order reads "Unknown" and the coverage reads "Not
    // checked".
    EXPECT_EQ(supportReferenceRows(inputs),
        (std::vector<RowText> { { QStringLiteral("Serial"), QStringLiteral("C02XY1234567") },
            { QStringLiteral("Model"), QStringLiteral("Mac14,7") },
            { QStringLiteral("Order"), QStringLiteral("Unknown") },
            { QStringLiteral("Coverage"), QStringLiteral("Not checked") } }));
    // Coverage without an order number, together with order details, shows that the order row
    // takes the details' number and the coverage row shows the plan status.
    inputs.coverageRecord = coverage({}, {});
    inputs.orderDetails = order("PV-2002");
    const std::vector<RowText> rows = supportReferenceRows(inputs);
    // The indexing relies on the fixed row order shown above, where Order is third and Coverage
    // fourth.
    EXPECT_EQ(rows[2].value, QStringLiteral("PV-2002"));
    EXPECT_EQ(rows[3].value, QStringLiteral("Device Registered"));
}

} // namespace
} // namespace support_presentation_test
} // namespace velmorant::ui
