// The overview's texts and choices from the store's values.
#include "ui/screens/OverviewPresentation.h"
#include "support/AppStoreFixture.h"
#include "support/ui/SampleDeviceProfile.h"

#include <gtest/gtest.h>

namespace velmorant::ui {

namespace overview_presentation_test {
namespace {

using Kind = OverviewAction::Kind;
using EstimateState = AppDataState<TradeInEstimate>;
using RegistrationState = AppDataState<RegistrationStatus>;

// Today is Wednesday 5 March 2025, mid-morning in London.
class OverviewPresentationTest : public ::testing::Test
{
protected:
    // Every presenter call below gets this zone, and the footnote test further down shows that the
    // zone decides which calendar day counts as today.
    const QTimeZone zone { "Europe/London" };
    // Expiry dates built by record() count from this day, so record(-3) expires on 2025-03-02 and
    // record(10) on 2025-03-15.
    const QDate today { 2025, 3, 5 };
    // London is on GMT in early March, so this instant is 10:30 UTC on the same day; the checks
    // also stamp records and successes with it.
    const Date now = Date::fromDateTime(QDateTime(today, QTime(10, 30), zone));

    // The shared sample profile has every field the issue list looks at, so buying() on its own
    // yields no device issues.
    static DeviceProfile profile() { return test::sampleDeviceProfile(); }

    // A record whose expiry lies `days` from today; none without days.
    CoverageRecord record(std::optional<int> days, const QString &status = QStringLiteral("Device Registered")) const
    {
        // Serial and status match the store test below; only the expiry varies per call unless a
        // status is passed.
        CoverageRecord value;
        value.serialNumber = QStringLiteral("C02XY1234567");
        value.servicePlanStatus = status;
        // The expiry is written as a yyyy-MM-dd string; leaving days empty leaves the field unset,
        // which the presenter treats as an unknown date rather than an expired one.
        if (days)
            value.warrantyExpiry = today.addDays(*days).toString(u"yyyy-MM-dd");
        // checkedAt is now, so nothing about the record looks stale to the presenter.
        value.checkedAt = now;
        return value;
    }

    // A matched estimate of £390.00; the estimate card tests expect the store credit text £429.00
    // to be derived from it.
    static TradeInEstimate estimate()
    {
        TradeInEstimate value;
        value.displayValue = QStringLiteral("£390.00");
        value.rawValue = Decimal(390);
        // A fixed check time unrelated to now, so the card tests only look at whether a time is
        // present.
        value.checkedAt = Date { 700'000'000 };
        // A matched estimate is what makes the card note read "Pricing may change after condition
        // checks." instead of the start-a-quote note.
        value.isMatched = true;
        return value;
    }

    // Buying form: only the device profile is filled in, so the estimate, coverage, registration
    // and plan inputs all start at their defaults.
    OverviewInputs buying() const
    {
        OverviewInputs inputs;
        inputs.deviceProfile = profile();
        return inputs;
    }

    // The same inputs as buying() with the selling flag set, so the two forms differ only in
    // sellingMode.
    OverviewInputs selling() const
    {
        OverviewInputs inputs = buying();
        inputs.sellingMode = true;
        return inputs;
    }
};

// Each case gives the inputs and the whole expected step; the cases show which rule wins when
// several apply, for example a missing serial wins over a priced estimate.
TEST_F(OverviewPresentationTest, NextStepTakesTheFirstRowThatApplies)
{
    // The refresh action carries an empty payload, unlike the section actions below.
    const OverviewNextStep serialMissing { QStringLiteral("Serial missing"),
        QStringLiteral("Refresh device info before registration or support."), QStringLiteral("Refresh"),
        QStringLiteral("number"), { Kind::refreshDeviceInfo, {} } };
    // Its payload becomes the checkout event's entry point, which the view test sees as
    // "overview_next_step".
    const OverviewNextStep startTradeIn { QStringLiteral("Start trade-in"),
        QStringLiteral("Match this Mac to a SKU and open checkout when you are ready."),
        QStringLiteral("Start trade-in"), QStringLiteral("arrow.triangle.2.circlepath"),
        { Kind::startTradeIn, QStringLiteral("overview_next_step") } };
    const OverviewNextStep finishPrep { QStringLiteral("Finish trade-in prep"),
        QStringLiteral("Back up, sign out, disable Find My, then erase the Mac."), QStringLiteral("Open checklist"),
        QStringLiteral("checklist"), { Kind::selectSection, QStringLiteral("tradeIn") } };
    const OverviewNextStep registerStep { QStringLiteral("Register or check coverage"),
        QStringLiteral("Use your email, postcode, and serial number to link this Mac."), QStringLiteral("Register"),
        QStringLiteral("checkmark.seal"), { Kind::selectSection, QStringLiteral("register") } };
    // A plan offer has no texts at all; only the action and the offer flag are set, and the view
    // then shows the plan banner instead of the next-step card.
    const OverviewNextStep planOffer { {}, {}, {}, {}, { Kind::openWarrantyForm, {} }, true };
    // Builds the support step around a coverage word, for example "expired" gives "Coverage is
    // expired. Support can explain renewal or service options."
    const auto contactSupport = [](const char *word) {
        return OverviewNextStep { QStringLiteral("Contact support"),
            QStringLiteral("Coverage is %1. Support can explain renewal or service options.").arg(QLatin1String(word)),
            QStringLiteral("Contact support"), QStringLiteral("bubble.left.and.text.bubble.right"),
            { Kind::selectSection, QStringLiteral("support") } };
    };
    const OverviewNextStep ready { QStringLiteral("Everything looks ready"),
        QStringLiteral("Coverage is available and support details are ready if you need them."),
        QStringLiteral("Open support"), QStringLiteral("checkmark.circle"),
        { Kind::selectSection, QStringLiteral("support") } };

    struct Case
    {
        const char *name;
        OverviewInputs inputs;
        OverviewNextStep expected;
    };
    // Cases run in the order they are added, so a failure message names the exact combination that
    // broke.
    std::vector<Case> cases;
    // add takes inputs by value, so later edits to the local inputs never change a case that was
    // already stored.
    const auto add = [&](const char *name, OverviewInputs inputs, const OverviewNextStep &expected) {
        cases.push_back({ name, std::move(inputs), expected });
    };
    {
        // A serial of exactly "Unknown" counts as missing even in the selling form with a
        // successful estimate, so the serial check comes before every other rule.
        OverviewInputs inputs = selling();
        inputs.deviceProfile.serialNumber = QStringLiteral("Unknown");
        inputs.estimateState = EstimateState::success(estimate(), now);
        add("selling, serial Unknown", inputs, serialMissing);
        inputs = buying();
        // An empty serial is also missing, even though a healthy record would otherwise give the
        // ready step.
        inputs.deviceProfile.serialNumber.clear();
        inputs.coverageRecord = record(100);
        add("buying, serial empty", inputs, serialMissing);
        // The match is case-sensitive: "unknown" passes as a real serial, so the same inputs fall
        // through to the ready step.
        inputs.deviceProfile.serialNumber = QStringLiteral("unknown");
        add("buying, serial lower-case unknown is a serial", inputs, ready);
    }
    // Selling with nothing loaded starts a trade-in.
    add("selling, idle", selling(), startTradeIn);
    {
        OverviewInputs inputs = selling();
        // A first load with no earlier value still offers to start a trade-in.
        inputs.estimateState = EstimateState::loading();
        add("selling, first refresh running", inputs, startTradeIn);
        // A refresh over a kept estimate counts as having one, so the step moves on to prep.
        inputs.estimateState = EstimateState::loading(estimate());
        add("selling, refresh running over an estimate", inputs, finishPrep);
        // A failed match with no earlier estimate goes back to starting a trade-in.
        inputs.estimateState = EstimateState::failure(AppAPIError(AppAPIError::Case::noSKUMatch));
        add("selling, no match", inputs, startTradeIn);
        // A failed refresh keeps the earlier estimate, so the step stays on prep.
        inputs.estimateState = EstimateState::failure(AppAPIError(AppAPIError::Case::offline), estimate());
        add("selling, failed refresh over an estimate", inputs, finishPrep);
        inputs.estimateState = EstimateState::empty(QStringLiteral("None"));
        // An expired record does not change the selling step: selling reads only the estimate.
        inputs.coverageRecord = record(-3);
        add("selling ignores coverage", inputs, startTradeIn);
    }
    {
        OverviewInputs inputs = buying();
        inputs.estimateState = EstimateState::success(estimate(), now);
        // Buying with a successful estimate but no coverage record asks to register; the estimate
        // plays no part in this form's step.
        add("buying, no record (the estimate is not read)", inputs, registerStep);
        inputs.coverageRecord = record(-3);
        // The plan offer wins over the expired-coverage support step that follows once the offer
        // is switched off.
        inputs.shouldOfferServicePlan = true;
        add("buying, plan offer beats an expired record", inputs, planOffer);
        inputs.shouldOfferServicePlan = false;
        add("buying, expired", inputs, contactSupport("expired"));
        inputs.coverageRecord = record(10);
        // Ten days before expiry counts as expiring soon, while 100 days (below) counts as active.
        add("buying, expiring soon", inputs, contactSupport("expiring soon"));
        // An "Inactive" status gives the expired wording even with a year left on the date, so the
        // status text overrides the expiry date.
        inputs.coverageRecord = record(365, QStringLiteral("Inactive"));
        add("buying, inactive wording", inputs, contactSupport("expired"));
        inputs.coverageRecord = record(100);
        add("buying, active", inputs, ready);
        // With no expiry and an unfamiliar status, the step falls back to the ready row.
        inputs.coverageRecord = record(std::nullopt, QStringLiteral("Pending"));
        add("buying, unknown status", inputs, ready);
    }
    for (const Case &c : cases) {
        // SCOPED_TRACE puts the case name on every failure inside this loop iteration.
        SCOPED_TRACE(c.name);
        // Every field of the step is compared separately, so a wrong message or symbol is reported
        // on its own.
        const OverviewNextStep step = overviewNextStep(c.inputs, now, zone);
        EXPECT_EQ(step.title, c.expected.title);
        EXPECT_EQ(step.message, c.expected.message);
        EXPECT_EQ(step.buttonTitle, c.expected.buttonTitle);
        EXPECT_EQ(step.symbol, c.expected.symbol);
        EXPECT_EQ(step.action, c.expected.action);
        EXPECT_EQ(step.showsServicePlanOffer, c.expected.showsServicePlanOffer);
    }
}

TEST_F(OverviewPresentationTest, DeviceIssuesAloneAndAllFiveInOrder)
{
    // Collects only the titles, so these checks ignore symbols and messages until the full
    // comparison at the end.
    const auto titles = [&](const OverviewInputs &inputs) {
        QStringList list;
        for (const MessageText &issue : overviewDeviceIssues(inputs, now, zone))
            list.append(issue.title);
        return list;
    };
    EXPECT_TRUE(titles(buying()).isEmpty());

    OverviewInputs inputs = buying();
    // A model number that is present but empty raises no issue; only an absent optional counts as
    // unknown.
    inputs.deviceProfile.modelNumber = QString(); // present though empty
    inputs.deviceProfile.chassisModelNumber = QString();
    // Coverage that is about to expire is not an issue, and an offline failure below is not one
    // either.
    inputs.coverageRecord = record(10); // expiring is no issue
    inputs.estimateState = EstimateState::failure(AppAPIError(AppAPIError::Case::offline));
    EXPECT_TRUE(titles(inputs).isEmpty());

    inputs = buying();
    // Removing only the chassis number gives exactly one issue.
    inputs.deviceProfile.chassisModelNumber.reset();
    EXPECT_EQ(titles(inputs), QStringList { QStringLiteral("Missing chassis ID") });

    // The buying form lists a failed match too, with or without a previous estimate.
    inputs = buying();
    // The failed-match issue appears in the buying form too, and a previous estimate does not hide
    // it.
    inputs.estimateState = EstimateState::failure(AppAPIError(AppAPIError::Case::noSKUMatch), estimate());
    EXPECT_EQ(titles(inputs), QStringList { QStringLiteral("SKU match failed") });

    // Every issue at once: the expected list fixes their order as serial, model, chassis, SKU
    // match, coverage.
    inputs = selling();
    inputs.deviceProfile.serialNumber = QStringLiteral("Unknown");
    inputs.deviceProfile.modelNumber.reset();
    inputs.deviceProfile.chassisModelNumber.reset();
    inputs.estimateState = EstimateState::failure(AppAPIError(AppAPIError::Case::noSKUMatch));
    // The selling form still lists expired coverage here, although its next step ignores coverage;
    // three days past expiry reads "Warranty expired 3 days ago".
    inputs.coverageRecord = record(-3);
    const std::vector<MessageText> expected {
        { QStringLiteral("number"), QStringLiteral("Missing serial"),
            QStringLiteral("Registration and warranty checks need a serial number.") },
        { QStringLiteral("questionmark.app"), QStringLiteral("Unknown model number"),
            QStringLiteral("Trade-in matching may need manual confirmation.") },
        { QStringLiteral("macbook"), QStringLiteral("Missing chassis ID"),
            QStringLiteral("Support may ask for this during hardware triage.") },
        { QStringLiteral("tag.slash"), QStringLiteral("SKU match failed"),
            QStringLiteral("Start checkout manually or contact support with this Mac's model number.") },
        { QStringLiteral("shield.slash"), QStringLiteral("Coverage expired"),
            QStringLiteral("Warranty expired 3 days ago") },
    };
    // This compares whole MessageText values, so symbols and messages are checked as well as
    // titles.
    EXPECT_EQ(overviewDeviceIssues(inputs, now, zone), expected);
}

TEST_F(OverviewPresentationTest, RegistrationCardTexts)
{
    // The fields are given by position, and the third one is the order number, as the reset below
    // shows.
    const RegistrationStatus withOrder { QStringLiteral("a@b.example"), QStringLiteral("C02XY1234567"),
        QStringLiteral("12345"), now };
    RegistrationStatus withoutOrder = withOrder;
    withoutOrder.orderNumber.reset();
    // An empty order string is treated like no order at all: both read "Registration checked".
    RegistrationStatus emptyOrder = withOrder;
    emptyOrder.orderNumber = QString();
    struct Case
    {
        RegistrationState state;
        bool hasRecord;
        const char *value;
        const char *footnote;
    };
    // The value text depends on the state's kind and, for idle or empty, on whether a coverage
    // record exists ("Checked" versus "Not checked"); the footnote depends only on the check time
    // the state carries, so an empty state with a time still reads "Checked today".
    const Case cases[] = {
        { RegistrationState::loading(), true, "Checking", "Not checked yet" },
        { RegistrationState::success(withOrder, now), false, "Registered to order 12345", "Checked today" },
        { RegistrationState::success(withoutOrder, now), false, "Registration checked", "Checked today" },
        { RegistrationState::success(emptyOrder, now.addingSeconds(-86'400)), false, "Registration checked",
            "Checked earlier" },
        { RegistrationState::failure(AppAPIError(AppAPIError::Case::offline)), true, "Check failed",
            "Not checked yet" },
        { RegistrationState::idle(), true, "Checked", "Not checked yet" },
        { RegistrationState::idle(), false, "Not checked", "Not checked yet" },
        { RegistrationState::empty(QStringLiteral("None")), true, "Checked", "Not checked yet" },
        { RegistrationState::empty(QStringLiteral("None"), now), false, "Not checked", "Checked today" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        // Each case that has a record gets a healthy one, 100 days from expiry.
        const std::optional<CoverageRecord> coverage = c.hasRecord ? std::optional(record(100)) : std::nullopt;
        EXPECT_EQ(registrationStatusText(c.state, coverage), QString::fromUtf8(c.value));
        EXPECT_EQ(registrationFootnote(c.state, now, zone), QString::fromUtf8(c.footnote));
    }

    OverviewInputs inputs = buying();
    inputs.registrationEmail = QStringLiteral("owner@example.com");
    // The registration card's detail shows the saved email, and falls back to "Email not saved"
    // when the email is empty.
    EXPECT_EQ(presentOverview(inputs, now, zone).registrationCard.detail, QStringLiteral("owner@example.com"));
    inputs.registrationEmail.clear();
    EXPECT_EQ(presentOverview(inputs, now, zone).registrationCard.detail, QStringLiteral("Email not saved"));
}

// "Today" is the calendar day in the given zone: in London summer time local midnight is 23:00 UTC.
TEST_F(OverviewPresentationTest, RegistrationFootnoteTurnsAtLocalMidnight)
{
    const QDate day(2025, 7, 1);
    // In July London is UTC+1, so 22:30 local on 1 July is 21:30 UTC.
    const Date checkedAt = Date::fromDateTime(QDateTime(day, QTime(22, 30), zone));
    const RegistrationState state
        = RegistrationState::success({ {}, {}, QStringLiteral("12345"), checkedAt }, checkedAt);
    // 23:59:59 local is 22:59:59 UTC, and local midnight on 2 July is 23:00 UTC on 1 July.
    const Date beforeMidnight = Date::fromDateTime(QDateTime(day, QTime(23, 59, 59), zone));
    const Date afterMidnight = Date::fromDateTime(QDateTime(day.addDays(1), QTime(0, 0), zone));
    // This proves that comparing UTC dates would still say today, so the "Checked earlier" below
    // can only come from the given zone.
    ASSERT_EQ(afterMidnight.toDateTime().date(), day); // still 1 July in UTC
    EXPECT_EQ(registrationFootnote(state, beforeMidnight, zone), QStringLiteral("Checked today"));
    EXPECT_EQ(registrationFootnote(state, afterMidnight, zone), QStringLiteral("Checked earlier"));
    // The same instants in a zone where both fall on 2 July.
    const QTimeZone tokyo("Asia/Tokyo");
    EXPECT_EQ(registrationFootnote(state, afterMidnight, tokyo), QStringLiteral("Checked today"));
}

TEST_F(OverviewPresentationTest, EstimateCardTextsAndAccessibilityValue)
{
    struct Case
    {
        const char *name;
        EstimateState state;
        const char *cash;
        const char *storeCredit;
        const char *note;
        bool progress;
        bool cached;
    };
    // Cards with no price show this note; cards that keep a matched estimate show the pricing
    // note.
    const char *startNote = "Start a quote to confirm a current value.";
    const char *matchedNote = "Pricing may change after condition checks.";
    // Loading shows progress whether or not an estimate is kept; a failure over an estimate keeps
    // showing the old prices without progress; only a success with the cached flag is marked
    // cached.
    const Case cases[] = {
        { "loading", EstimateState::loading(), "Calculating", "Calculating", startNote, true, false },
        { "loading over an estimate", EstimateState::loading(estimate()), "£390.00", "£429.00", matchedNote, true,
            false },
        { "failure", EstimateState::failure(AppAPIError(AppAPIError::Case::noSKUMatch)), "Unavailable", "Unavailable",
            startNote, false, false },
        { "failure over an estimate", EstimateState::failure(AppAPIError(AppAPIError::Case::offline), estimate()),
            "£390.00", "£429.00", matchedNote, false, false },
        { "empty", EstimateState::empty(QStringLiteral("None")), "Not checked", "Not checked", startNote, false,
            false },
        { "idle", EstimateState::idle(), "Not checked", "Not checked", startNote, false, false },
        { "cached success", EstimateState::success(estimate(), now, true), "£390.00", "£429.00", matchedNote, false,
            true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The second argument only sets isClickable, as the two calls at the end show.
        const OverviewEstimateCard card = overviewEstimateCard(c.state, true);
        EXPECT_EQ(card.cashText, QString::fromUtf8(c.cash));
        EXPECT_EQ(card.storeCreditText, QString::fromUtf8(c.storeCredit));
        EXPECT_EQ(card.note, QString::fromUtf8(c.note));
        // The accessibility value always follows the pattern "Cash X, Store Credit Y" with the two
        // texts shown on the card.
        EXPECT_EQ(card.accessibilityValue,
            QStringLiteral("Cash %1, Store Credit %2")
                .arg(QString::fromUtf8(c.cash), QString::fromUtf8(c.storeCredit)));
        EXPECT_EQ(card.showsProgress, c.progress);
        EXPECT_EQ(card.isCached, c.cached);
        // A check time is present exactly when the card shows a price, so the cases with a £ text
        // are the ones expected to have one.
        EXPECT_EQ(card.checkedAt.has_value(), QString::fromUtf8(c.cash).startsWith(u'£'));
    }
    EXPECT_EQ(overviewEstimateCard(EstimateState::loading(), true).accessibilityValue,
        QStringLiteral("Cash Calculating, Store Credit Calculating"));
    EXPECT_TRUE(overviewEstimateCard(EstimateState::idle(), true).isClickable);
    EXPECT_FALSE(overviewEstimateCard(EstimateState::idle(), false).isClickable);
}

TEST_F(OverviewPresentationTest, DeviceCardJoinsChipMemoryAndStorageWithBullets)
{
    DeviceProfile value = profile();
    // Chip, memory and storage are joined with bullet characters and the two sizes are written in
    // GB.
    EXPECT_EQ(deviceDetailText(value), QStringLiteral("Apple M2 \u2022 16GB Memory \u2022 512GB SSD Storage"));
    // Without byte counts each size reads "Unknown", but the bullets and the suffixes stay.
    value.memoryBytes.reset();
    value.storageBytes.reset();
    EXPECT_EQ(deviceDetailText(value), QStringLiteral("Apple M2 \u2022 Unknown Memory \u2022 Unknown SSD Storage"));

    OverviewInputs inputs = buying();
    OverviewDeviceCard card = presentOverview(inputs, now, zone).deviceCard;
    EXPECT_EQ(card.modelName, QStringLiteral("MacBook Pro"));
    EXPECT_EQ(card.serialNumber, QStringLiteral("C02XY1234567"));
    // The device card is a button in the buying form only.
    EXPECT_TRUE(card.isClickable);
    EXPECT_FALSE(presentOverview(selling(), now, zone).deviceCard.isClickable);
}

TEST_F(OverviewPresentationTest, FormsChooseSubtitleAndSecondRow)
{
    EXPECT_EQ(presentOverview(selling(), now, zone).subtitle,
        QStringLiteral("A compact prep dashboard for valuation, readiness, and support."));
    EXPECT_EQ(presentOverview(buying(), now, zone).subtitle,
        QStringLiteral("Everything you need to manage your Mac, all in one place."));

    struct Case
    {
        const char *name;
        std::optional<CoverageRecord> coverage;
        bool estimate;
    };
    // The estimate moves into the buying form's second row only when the expiry date is before
    // today: one day past qualifies, expiry today does not, and a missing or unparseable date
    // never does.
    const Case cases[] = {
        { "no record", std::nullopt, false },
        { "warranty ran out yesterday", record(-1), true },
        { "warranty ends today", record(0), false },
        { "no expiry", record(std::nullopt), false },
        { "unreadable expiry",
            [&] {
                CoverageRecord value = record(std::nullopt);
                value.warrantyExpiry = QStringLiteral("soon");
                return std::optional(value);
            }(),
            false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        OverviewInputs inputs = buying();
        inputs.coverageRecord = c.coverage;
        EXPECT_EQ(presentOverview(inputs, now, zone).showsEstimateInBuyingForm, c.estimate);
    }
    // Selling never sets this flag, even when the warranty has run out.
    OverviewInputs inputs = selling();
    inputs.coverageRecord = record(-1);
    EXPECT_FALSE(presentOverview(inputs, now, zone).showsEstimateInBuyingForm);
}

TEST_F(OverviewPresentationTest, CoverageCardIsCachedOnlyForACachedSuccess)
{
    OverviewInputs inputs = buying();
    inputs.coverageRecord = record(100);
    inputs.currentServicePlan = ServicePlanDisplayState::notEligible();
    // The third argument of success is the cached flag; the card copies the record and the plan
    // from the inputs.
    inputs.coverageState = AppDataState<CoverageRecord>::success(record(100), now, true);
    OverviewCoverageCard card = presentOverview(inputs, now, zone).coverageCard;
    EXPECT_EQ(card.coverage, record(100));
    EXPECT_EQ(card.servicePlan, ServicePlanDisplayState::notEligible());
    EXPECT_TRUE(card.isCached);
    inputs.coverageState = AppDataState<CoverageRecord>::loading(record(100));
    // A load over a kept record is not cached, and neither is an ordinary success.
    EXPECT_FALSE(presentOverview(inputs, now, zone).coverageCard.isCached);
    inputs.coverageState = AppDataState<CoverageRecord>::success(record(100), now, false);
    EXPECT_FALSE(presentOverview(inputs, now, zone).coverageCard.isCached);
}

class OverviewStoreInputsTest : public test::AppStoreFixture
{
};

TEST_F(OverviewStoreInputsTest, InputsAreTheStoresPublishedValues)
{
    // launch() has to run before the store is used, since it sets up appStore.
    launch();
    AppStore &store = *appStore;
    CoverageRecord coverage;
    coverage.serialNumber = QStringLiteral("C02XY1234567");
    coverage.servicePlanStatus = QStringLiteral("Device Registered");
    store.setDeviceProfile(test::sampleDeviceProfile());
    store.setCoverageRecord(coverage);
    // Stamped with the fixture's clock, not the presentation tests' fixed instant.
    store.setCoverageState(AppDataState<CoverageRecord>::success(coverage, clock->now(), true));
    store.setEstimateState(AppDataState<TradeInEstimate>::loading());
    store.setRegistrationState(AppDataState<RegistrationStatus>::failure(AppAPIError(AppAPIError::Case::offline)));
    store.setRegistrationEmail(QStringLiteral("owner@example.com"));
    // Settings feed two inputs: the orvanta flag becomes sellingMode and the eligibility flag
    // becomes shouldOfferServicePlan.
    store.updateSettings([](AppSettings &settings) {
        settings.orvantaModeEnabled = true;
        settings.lastServicePlanEligible = true;
    });

    // overviewInputs reads each value from the store's getters, so every field below should equal
    // what was just set.
    const OverviewInputs inputs = overviewInputs(store);
    EXPECT_EQ(inputs.deviceProfile, test::sampleDeviceProfile());
    EXPECT_TRUE(inputs.sellingMode);
    EXPECT_EQ(inputs.estimateState, AppDataState<TradeInEstimate>::loading());
    EXPECT_EQ(inputs.coverageRecord, coverage);
    EXPECT_EQ(inputs.coverageState, store.coverageState());
    EXPECT_EQ(inputs.registrationState, store.registrationState());
    EXPECT_EQ(inputs.registrationEmail, QStringLiteral("owner@example.com"));
    EXPECT_TRUE(inputs.shouldOfferServicePlan);
    // With these settings and this coverage, the store reports that a plan is needed.
    EXPECT_EQ(inputs.currentServicePlan, ServicePlanDisplayState::needsPlan());
}

} // namespace
} // namespace overview_presentation_test

} // namespace velmorant::ui
