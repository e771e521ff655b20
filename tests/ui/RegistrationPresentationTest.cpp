// The registration screen's blocks, texts and enabled states from the store's values.
#include "ui/screens/RegistrationPresentation.h"
#include "store/AppStore.h"

#include <gtest/gtest.h>

namespace velmorant::ui {

namespace registration_presentation_test {
namespace {

using Status = CoverageRecord::Status;
using PlanStatus = ServicePlanDetails::Status;
using CoverageState = AppDataState<CoverageRecord>;

// Today is Sunday 1 March 2026, mid-afternoon in London.
class RegistrationPresentationTest : public ::testing::Test
{
protected:
    // Fixed zone and date so day counts and date texts do not depend on when or where the test
    // runs; presentRegistration receives the zone, so day boundaries fall at London midnight.
    const QTimeZone zone { "Europe/London" };
    const QDate today { 2026, 3, 1 };
    // 15:10 rather than midnight, so a result that counted hours instead of calendar days would
    // show up in the day-count cases.
    const Date now = Date::fromDateTime(QDateTime(today, QTime(15, 10), zone));

    // Builds a stored record whose expiry is today plus the given days, written as yyyy-MM-dd; for
    // example 12 gives 2026-03-13. With no days the expiry stays unset, which the presentation
    // shows as unknown.
    CoverageRecord record(std::optional<int> days, const QString &status = QStringLiteral("Device Registered")) const
    {
        CoverageRecord value;
        value.serialNumber = QStringLiteral("C02XY1234567");
        value.servicePlanStatus = status;
        // Only a present value sets warrantyExpiry, so std::nullopt leaves the record without an
        // expiry date at all.
        if (days)
            value.warrantyExpiry = today.addDays(*days).toString(u"yyyy-MM-dd");
        value.orderNumber = QStringLiteral("100234");
        value.postCode = QStringLiteral("SW1A 1AA");
        // checkedAt is the fixed now, so freshness checks can compare against it whatever coverage
        // state is used.
        value.checkedAt = now;
        return value;
    }

    // Start and end dates are fixed so every plan card can be checked for 15 Jan 2025 and 15 Jan
    // 2030; only the status and billing period vary between cases.
    static ServicePlanDetails plan(const QString &status, std::optional<QString> period = QStringLiteral("Monthly"))
    {
        return { status, QStringLiteral("2025-01-15"), QStringLiteral("2030-01-15"), std::move(period) };
    }

    // The default 200 days puts expiry well outside the expiring-soon range, so the coverage
    // status is active unless a case changes it.
    RegistrationInputs registered(std::optional<int> days = 200) const
    {
        RegistrationInputs inputs;
        inputs.coverageRecord = record(days);
        inputs.serialNumber = QStringLiteral("C02XY1234567");
        // Not eligible by default, so no plan card or banner appears unless a case sets another
        // plan state.
        inputs.currentServicePlan = ServicePlanDisplayState::notEligible();
        return inputs;
    }

    // Every case goes through here with the same now and zone; editing defaults to false, which is
    // the closed-form view.
    RegistrationPresentation present(const RegistrationInputs &inputs, bool editing = false) const
    {
        return presentRegistration(inputs, editing, now, zone);
    }
};

// Form shows with no record or while editing; the code step shows whenever a challenge is pending,
// even with a record; the card shows whenever there is a record.
TEST_F(RegistrationPresentationTest, BlocksShowByRecordChallengeAndEditing)
{
    const struct
    {
        const char *name;
        bool record;
        bool challenge;
        bool editing;
        bool form;
        bool codeStep;
        bool card;
    } cases[] = {
        { "fresh", false, false, false, true, false, false },
        { "code asked", false, true, false, true, true, false },
        { "registered", true, false, false, false, false, true },
        // The installation record was lost and "Check again" asked for a new code.
        { "registered with a challenge", true, true, false, false, true, true },
        { "registered, editing", true, false, true, true, false, true },
        { "registered, editing, challenge", true, true, true, true, true, true },
    };
    for (const auto &row : cases) {
        RegistrationInputs inputs = registered();
        // Resetting the record turns the registered inputs back into the first-visit inputs
        // without touching the other fields.
        if (!row.record)
            inputs.coverageRecord.reset();
        inputs.hasActivationChallenge = row.challenge;
        const RegistrationPresentation p = present(inputs, row.editing);
        EXPECT_EQ(p.showsForm, row.form) << row.name;
        EXPECT_EQ(p.showsCodeStep, row.codeStep) << row.name;
        EXPECT_EQ(p.coverageCard.has_value(), row.card) << row.name;
        // The update-details button is only checked when a card exists, and it is hidden while
        // editing because the form is already open.
        if (p.coverageCard) {
            EXPECT_EQ(p.coverageCard->showsUpdateDetails, !row.editing) << row.name;
        }
    }
}

// The same inputs are presented twice, once with and once without a record, so the title and
// subtitle depend only on whether a record exists.
TEST_F(RegistrationPresentationTest, HeaderFollowsTheRecord)
{
    RegistrationInputs inputs = registered();
    RegistrationPresentation p = present(inputs);
    EXPECT_EQ(p.title, QStringLiteral("Device Registered"));
    EXPECT_EQ(p.subtitle, QStringLiteral("Registration, coverage, and warranty details are shown below."));
    inputs.coverageRecord.reset();
    p = present(inputs);
    EXPECT_EQ(p.title, QStringLiteral("Register Device"));
    EXPECT_EQ(
        p.subtitle, QStringLiteral("Use your order email, postcode, and this Mac's serial number to check coverage."));
}

// Presented with editing on, so the form and its primary button exist even in the cases that have
// a record.
TEST_F(RegistrationPresentationTest, PrimaryButtonTitleAndEnabledStates)
{
    const struct
    {
        bool checking;
        bool verifying;
        bool record;
        const char *title;
        bool primaryEnabled;
        bool sendNewCodeEnabled;
        bool verifyEnabled;
    } cases[] = {
        { false, false, false, "Check Coverage", true, true, true },
        { false, false, true, "Refresh Registration", true, true, true },
        { true, false, false, "Checking", false, false, true },
        { true, false, true, "Checking", false, false, true },
        { false, true, false, "Check Coverage", true, false, false },
    };
    for (const auto &row : cases) {
        RegistrationInputs inputs = registered();
        if (!row.record)
            inputs.coverageRecord.reset();
        inputs.isCheckingCoverage = row.checking;
        inputs.isVerifyingActivation = row.verifying;
        const RegistrationPresentation p = present(inputs, true);
        // The expected title is also the failure label, so each row's messages name the case.
        EXPECT_EQ(p.primaryButtonTitle, QString::fromLatin1(row.title)) << row.title;
        EXPECT_EQ(p.primaryButtonEnabled, row.primaryEnabled) << row.title;
        EXPECT_EQ(p.showsCheckingProgress, row.checking) << row.title;
        EXPECT_EQ(p.sendNewCodeEnabled, row.sendNewCodeEnabled) << row.title;
        EXPECT_EQ(p.verifyEnabled, row.verifyEnabled) << row.title;
        EXPECT_EQ(p.showsVerifyingProgress, row.verifying) << row.title;
        // Check-again on the card follows the same checking flag as the primary button.
        if (p.coverageCard) {
            EXPECT_EQ(p.coverageCard->checkAgainEnabled, !row.checking) << row.title;
        }
    }
}

TEST_F(RegistrationPresentationTest, AnUnreadableSerialNumberIsSaidAndNoCheckCanStart)
{
    RegistrationInputs inputs = registered();
    inputs.serialNumber = QStringLiteral("Unknown");
    // The usable flag, not the serial text, decides whether a check may start; the text only feeds
    // the card.
    inputs.hasUsableSerialNumber = false;
    const RegistrationPresentation p = present(inputs, true);
    // The error is the store's own constant message, so the screen and the store always show the
    // same words.
    EXPECT_EQ(p.serialNumberError, std::optional(AppStore::unusableSerialNumberMessage));
    EXPECT_FALSE(p.primaryButtonEnabled);
    ASSERT_TRUE(p.coverageCard);
    EXPECT_FALSE(p.coverageCard->checkAgainEnabled);
    // The code step keeps its own buttons: they do not start from the serial number.
    EXPECT_TRUE(p.sendNewCodeEnabled);
    EXPECT_TRUE(p.verifyEnabled);

    inputs.hasUsableSerialNumber = true;
    // Once the serial is usable again the error is gone, even without editing.
    EXPECT_EQ(present(inputs).serialNumberError, std::nullopt);
}

// Default inputs with no record: each error field on the presentation is a copy of the store's
// field, and an unset store error stays unset.
TEST_F(RegistrationPresentationTest, ErrorsAreTheStoresTexts)
{
    RegistrationInputs inputs;
    inputs.registrationEmailError = QStringLiteral("Enter a valid email address before checking coverage.");
    // The code step's error comes from the store's general errorMessage, not from a field-specific
    // error.
    inputs.errorMessage = QStringLiteral("Enter the 6-digit code from your email.");
    const RegistrationPresentation p = present(inputs);
    EXPECT_EQ(p.emailError, inputs.registrationEmailError);
    EXPECT_EQ(p.postCodeError, std::nullopt);
    EXPECT_EQ(p.codeError, inputs.errorMessage);
}

// The plan card depends on the display state, and the banner depends on the offer flag together
// with the state: an active plan never offers one.
TEST_F(RegistrationPresentationTest, PlanBlockByDisplayState)
{
    const QString activeNote
        = QStringLiteral("An active service plan keeps this Mac covered even after the standard warranty has expired.");
    const QString inactiveNote = QStringLiteral(
        "This service plan is no longer active. Contact support if you think this status is incorrect.");
    const struct
    {
        const char *name;
        ServicePlanDisplayState state;
        bool offer;
        bool card;
        bool banner;
        PlanStatus status;
        QString note;
    } cases[] = {
        { "active, eligible", ServicePlanDisplayState::plan(plan(QStringLiteral("Active"))), false, true, false,
            PlanStatus::active, activeNote },
        { "cancelled, eligible", ServicePlanDisplayState::plan(plan(QStringLiteral("Cancelled"))), true, true, true,
            PlanStatus::cancelled, inactiveNote },
        { "expired", ServicePlanDisplayState::plan(plan(QStringLiteral("Expired"))), false, true, false,
            PlanStatus::expired, inactiveNote },
        { "pending", ServicePlanDisplayState::plan(plan(QStringLiteral("Pending"))), false, true, false,
            PlanStatus::unknown, inactiveNote },
        { "needs a plan", ServicePlanDisplayState::needsPlan(), true, false, true, PlanStatus::unknown, {} },
        { "not eligible", ServicePlanDisplayState::notEligible(), false, false, false, PlanStatus::unknown, {} },
    };
    for (const auto &row : cases) {
        RegistrationInputs inputs = registered();
        // The offer flag is set separately from the display state, so both combinations can be
        // tried.
        inputs.currentServicePlan = row.state;
        inputs.shouldOfferServicePlan = row.offer;
        const RegistrationPresentation p = present(inputs);
        EXPECT_EQ(p.planCard.has_value(), row.card) << row.name;
        EXPECT_EQ(p.showsPlanBanner, row.banner) << row.name;
        if (p.planCard) {
            EXPECT_EQ(p.planCard->status, row.status) << row.name;
            EXPECT_EQ(p.planCard->note, row.note) << row.name;
            EXPECT_EQ(p.planCard->startDate, QStringLiteral("15 Jan 2025")) << row.name;
            EXPECT_EQ(p.planCard->endDate, QStringLiteral("15 Jan 2030")) << row.name;
        }
    }
    // Without a record there is no plan block at all.
    RegistrationInputs unregistered;
    unregistered.currentServicePlan = ServicePlanDisplayState::needsPlan();
    unregistered.shouldOfferServicePlan = true;
    EXPECT_FALSE(present(unregistered).showsPlanBanner);
}

TEST_F(RegistrationPresentationTest, BillingPeriodText)
{
    // The period text is trimmed and matched without regard to case, and it is sorted into
    // monthly, yearly, upfront or unknown; for example " ANNUAL " gives Yearly. An empty or absent
    // period and an unmatched word all fall back to Unknown.
    const std::pair<std::optional<QString>, const char *> cases[] = {
        { QStringLiteral("Monthly"), "Monthly" },
        { QStringLiteral(" ANNUAL "), "Yearly" },
        { QStringLiteral("per year"), "Yearly" },
        { QStringLiteral("Paid upfront"), "Upfront" },
        { QStringLiteral("Paid in full"), "Upfront" },
        { QStringLiteral("One-off"), "Upfront" },
        { QStringLiteral("Weekly"), "Unknown" },
        { QString(), "Unknown" },
        { std::nullopt, "Unknown" },
    };
    // registrationPlanCard is called on its own, without a record or inputs, since the billing
    // text depends only on the plan details.
    for (const auto &[period, billing] : cases)
        EXPECT_EQ(
            registrationPlanCard(plan(QStringLiteral("Active"), period)).billingPeriod, QString::fromLatin1(billing))
            << period.value_or(QStringLiteral("(absent)")).toStdString();
}

// The expiry is shown exactly as stored; the day count is worked out from the fixed today.
// 2028-11-25 is 365 + 366 + 269 = 1000 days ahead and is shown with no digit grouping. 12/07/2026
// is read as 12 July, 133 days after 1 March.
TEST_F(RegistrationPresentationTest, DaysRemainingAndExpiryAsStored)
{
    const struct
    {
        std::optional<QString> expiry;
        const char *stored;
        const char *days;
    } cases[] = {
        { QStringLiteral("2026-03-01"), "2026-03-01", "Warranty expires today" },
        { QStringLiteral("2026-03-02"), "2026-03-02", "Warranty expires tomorrow" },
        { QStringLiteral("2026-03-13"), "2026-03-13", "Warranty expires in 12 days" },
        { QStringLiteral("2026-02-28"), "2026-02-28", "Warranty expired yesterday" },
        { QStringLiteral("2026-02-26"), "2026-02-26", "Warranty expired 3 days ago" },
        { QStringLiteral("2028-11-25"), "2028-11-25", "Warranty expires in 1000 days" },
        { QStringLiteral("12/07/2026"), "12/07/2026", "Warranty expires in 133 days" },
        { QStringLiteral("next summer"), "next summer", "Warranty expiry date unavailable" },
        { std::nullopt, "Unknown", "Warranty expiry date unavailable" },
    };
    for (const auto &row : cases) {
        RegistrationInputs inputs = registered();
        // The expiry is set straight on the stored record, so formats other than yyyy-MM-dd can be
        // tried.
        inputs.coverageRecord->warrantyExpiry = row.expiry;
        const RegistrationPresentation p = present(inputs);
        ASSERT_TRUE(p.coverageCard);
        EXPECT_EQ(p.coverageCard->warrantyExpiry, QString::fromLatin1(row.stored)) << row.stored;
        EXPECT_EQ(p.coverageCard->daysRemaining, QString::fromLatin1(row.days)) << row.stored;
    }
}

// Missing order number and postcode show as Unknown, and the status text is passed through
// untrimmed.
TEST_F(RegistrationPresentationTest, MissingRecordFieldsShowUnknownAndTheStatusAsStored)
{
    RegistrationInputs inputs = registered();
    inputs.coverageRecord->orderNumber.reset();
    inputs.coverageRecord->postCode.reset();
    inputs.coverageRecord->servicePlanStatus = QStringLiteral("  covered ");
    const RegistrationPresentation p = present(inputs);
    ASSERT_TRUE(p.coverageCard);
    EXPECT_EQ(p.coverageCard->orderNumber, QStringLiteral("Unknown"));
    EXPECT_EQ(p.coverageCard->postCode, QStringLiteral("Unknown"));
    EXPECT_EQ(p.coverageCard->statusText, QStringLiteral("  covered "));
    EXPECT_EQ(p.coverageCard->serialNumber, QStringLiteral("C02XY1234567"));
}

// Expiring soon includes expiry today (0 days) and 20 days, but not 200. A status of Inactive
// counts as expired even with a future date, and an active service plan overrides an expired
// warranty.
TEST_F(RegistrationPresentationTest, ContactSupportOnlyForExpiredOrExpiringCoverage)
{
    const struct
    {
        const char *name;
        std::optional<int> days;
        QString status;
        std::optional<ServicePlanDetails> servicePlan;
        Status expected;
        bool contact;
    } cases[] = {
        { "active", 200, QStringLiteral("Active"), std::nullopt, Status::active, false },
        { "expiring soon", 20, QStringLiteral("Active"), std::nullopt, Status::expiringSoon, true },
        { "expiring today", 0, QStringLiteral("Active"), std::nullopt, Status::expiringSoon, true },
        { "expired by date", -3, QStringLiteral("Active"), std::nullopt, Status::expired, true },
        { "inactive by text", 200, QStringLiteral("Inactive"), std::nullopt, Status::expired, true },
        { "unknown", std::nullopt, QStringLiteral("Pending"), std::nullopt, Status::unknown, false },
        { "expired with an active plan", -3, QStringLiteral("Expired"), plan(QStringLiteral("Active")), Status::active,
            false },
        { "expired with a cancelled plan", -3, QStringLiteral("Expired"), plan(QStringLiteral("Cancelled")),
            Status::expired, true },
    };
    for (const auto &row : cases) {
        RegistrationInputs inputs = registered(row.days);
        inputs.coverageRecord->servicePlanStatus = row.status;
        inputs.coverageRecord->servicePlan = row.servicePlan;
        const RegistrationPresentation p = present(inputs);
        ASSERT_TRUE(p.coverageCard) << row.name;
        EXPECT_EQ(p.coverageCard->status, row.expected) << row.name;
        EXPECT_EQ(p.coverageCard->showsContactSupport, row.contact) << row.name;
    }
}

// Only a successful load flagged as cached marks the card cached; loading, failed and idle states
// do not. checkedAt equals now even for idle, which has no value, so it comes from the inputs'
// record and not from the state.
TEST_F(RegistrationPresentationTest, FreshnessIsCachedOnlyForACachedSuccess)
{
    const CoverageRecord value = record(200);
    const std::pair<CoverageState, bool> cases[] = {
        { CoverageState::success(value, now, true), true },
        { CoverageState::success(value, now, false), false },
        { CoverageState::loading(value), false },
        { CoverageState::failure(AppAPIError(AppAPIError::Case::offline), value), false },
        { CoverageState::idle(), false },
    };
    for (const auto &[state, cached] : cases) {
        RegistrationInputs inputs = registered();
        inputs.coverageState = state;
        const RegistrationPresentation p = present(inputs);
        ASSERT_TRUE(p.coverageCard);
        EXPECT_EQ(p.coverageCard->isCached, cached);
        EXPECT_EQ(p.coverageCard->checkedAt, now);
    }
}

} // namespace
} // namespace registration_presentation_test

} // namespace velmorant::ui
