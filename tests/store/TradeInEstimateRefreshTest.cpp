/*
 * Tests AppStore's trade-in estimate refresh using TradeInStoreFixture's device, tradeIn
 * catalogue, clock, reminderService and saved-settings helpers. Each test launches in selling mode
 * with an earlier estimate saved, and sometimes with a completed intake. It then runs
 * refreshTradeInEstimate or refreshQuote and checks the SKU resolution state, the published
 * estimate state, the saved settings and the newest debug lines. A parameterized table covers the
 * ways a single refresh can end. The other tests close the catalogue's lookup or modifier gate to
 * hold a refresh part-way, then start a second refresh or reset data while it waits.
 */
#include "platform/DataConnectClient.h"
#include "support/SampleAnswers.h"
#include "support/TradeInStoreFixture.h"

#include <gtest/gtest.h>

namespace trade_in_estimate_refresh_test {

using namespace velmorant;
using namespace velmorant::test;

namespace {

using EstimateState = AppDataState<TradeInEstimate>;

// A matched £390.00 estimate from source "Earlier", saved before launch, so a kept cache can be
// told apart from a fresh price.
TradeInEstimate refreshSavedEstimate(Date checkedAt)
{
    TradeInEstimate estimate;
    estimate.displayValue = QStringLiteral("£390.00");
    estimate.rawValue = Decimal(390);
    estimate.source = QStringLiteral("Earlier");
    estimate.checkedAt = checkedAt;
    estimate.isMatched = true;
    return estimate;
}

// An httpStatus DataConnectError carrying status 503. Its message appears both as the SKU failure
// text and inside AppAPIError::unknown.
std::exception_ptr catalogue503()
{
    return std::make_exception_ptr(DataConnectError(
        DataConnectError::Kind::httpStatus, QStringLiteral("The catalogue answered with HTTP status 503."), 503));
}

// The message the SKU state carries when a later refresh cancels a lookup.
const QString supersededText = QStringLiteral("A newer refresh replaced this request.");

class EstimateRefreshTest : public TradeInStoreFixture
{
public:
    // For the table rows.
    using TradeInStoreFixture::device;
    using TradeInStoreFixture::tradeIn;
    // When set, the intake gets this serial instead of the device's, so it is no longer an intake
    // of this machine.
    std::optional<QString> intakeSerial; // of the intake; this Mac's when absent

protected:
    // Selling mode with an earlier estimate saved and, when given, a completed intake.
    void launchWithEstimate(std::optional<CompletedTradeInIntake> intake = std::nullopt)
    {
        AppSettings settings = AppSettings::defaultValue();
        settings.orvantaModeEnabled = true;
        settings.analyticsEnabled = true;
        settings.lastTradeInEstimate = previous;
        settings.lastCompletedTradeInIntake = std::move(intake);
        launchWith(settings);
    }

    // A completed intake of this MacBook Pro, answered in full unless `answered` is false.
    CompletedTradeInIntake intakeOfThisMac(bool answered = true) const
    {
        CompletedTradeInIntake intake;
        // The model identifier always comes from the device; only the serial can be overridden.
        intake.specification.serialNumber = intakeSerial.value_or(device->profile.serialNumber);
        intake.specification.modelIdentifier = device->profile.modelIdentifier;
        intake.startedAt = at("2026-02-01T10:00:00Z");
        intake.completedAt = at("2026-02-01T10:20:00Z");
        // An unanswered intake keeps default answers, which the pricing_threw row relies on:
        // pricing then reports the missing keyboard layout answer.
        if (answered) {
            intake.answers = answeredNotebook();
            intake.answers.bodyCondition = TradeInConditionGrade::excellent;
        }
        return intake;
    }

    // Null unless the SKU state holds Failed; callers ASSERT on it before dereferencing.
    const SKUResolutionState::Failed *skuFailure() const
    {
        return std::get_if<SKUResolutionState::Failed>(&appStore->skuResolutionState().value);
    }
    bool skuResolved() const
    {
        return std::holds_alternative<SKUResolutionState::Resolved>(appStore->skuResolutionState().value);
    }

    // Built again for each test instance, so every test compares against the same saved estimate.
    TradeInEstimate previous = refreshSavedEstimate(at("2026-02-28T08:00:00Z"));
};

// One row of the outcome table: what the catalogue does and how the refresh ends.
struct OutcomeRow
{
    const char *name;
    // Runs on the fixture before launch, to change the catalogue, the device or intakeSerial.
    std::function<void(EstimateRefreshTest &)> arrange;
    bool intake = false; // a completed intake of this Mac is saved
    bool intakeAnswered = true;
    bool resolved = true; // otherwise failed with `skuMessage`
    QString skuMessage;
    std::optional<AppAPIError> failure; // absent: success
    bool keepsPrevious = true; // a failure's cached value
    // What lastTradeInEstimate in the saved settings must be afterwards: the previous estimate,
    // nothing, or the value just published.
    enum class Saved { unchanged, cleared, replaced } saved = Saved::unchanged;
    QString display; // of a success
    QString source;
    // Debug lines come newest first, and the start line must appear in every outcome.
    std::optional<QString> newestDebug; // absent: the start line is the newest
};

// googletest uses this overload to print a row by its name in failure messages.
void PrintTo(const OutcomeRow &row, std::ostream *out)
{
    *out << row.name;
}

class EstimateRefreshOutcomeTest : public EstimateRefreshTest, public testing::WithParamInterface<OutcomeRow>
{
};

const auto quoteUnavailable = AppAPIError(AppAPIError::Case::quoteUnavailable);
const QString missingKeyboard = QStringLiteral("A required pricing answer is missing: Keyboard layout.");

// Fields in order: name, arrange, intake, intakeAnswered, resolved, skuMessage, failure,
// keepsPrevious, saved, display, source, newestDebug. Lookup failures and cancellation leave the
// SKU failed but keep the previous estimate cached and saved. noSKUMatch and invalidResponse
// resolve the SKU yet fail the quote. Only pricing_threw clears both the cache and the saved
// estimate. An intake of another Mac is priced as if there were no intake, at £500.00, while this
// Mac's intake gives £425.00 with both sources joined.
const OutcomeRow outcomeRows[] = {
    { "priced", {}, false, true, true, {}, std::nullopt, true, OutcomeRow::Saved::replaced, "£500.00",
        "Scripted catalogue", "Quote: SKU match resolved from Scripted catalogue" },
    { "repriced_intake", {}, true, true, true, {}, std::nullopt, true, OutcomeRow::Saved::replaced, "£425.00",
        "Scripted catalogue + Scripted catalogue", "Quote: SKU match resolved from Scripted catalogue" },
    { "intake_of_another_mac", [](EstimateRefreshTest &t) { t.intakeSerial = "OTHER-SERIAL"; }, true, true, true, {},
        std::nullopt, true, OutcomeRow::Saved::replaced, "£500.00", "Scripted catalogue",
        "Quote: SKU match resolved from Scripted catalogue" },
    { "matching_failed", [](EstimateRefreshTest &t) { t.tradeIn->lookupFailures.push_back(catalogue503()); }, false,
        true, false, "The catalogue answered with HTTP status 503.",
        AppAPIError::unknown("The catalogue answered with HTTP status 503."), true, OutcomeRow::Saved::unchanged, {},
        {}, "API Failure: SKU match failed: The catalogue answered with HTTP status 503." },
    { "superseded",
        [](EstimateRefreshTest &t) { t.tradeIn->lookupFailures.push_back(std::make_exception_ptr(CancelledError())); },
        false, true, false, supersededText, AppAPIError(AppAPIError::Case::cancelled), true,
        OutcomeRow::Saved::unchanged, {}, {}, std::nullopt },
    { "no_price_no_mapping", [](EstimateRefreshTest &t) { t.device->profile.modelNumber = "Z0AB1B/A"; }, false, true,
        true, {}, AppAPIError(AppAPIError::Case::noSKUMatch), true, OutcomeRow::Saved::unchanged, {}, {},
        "Quote: " + AppAPIError(AppAPIError::Case::noSKUMatch).message() },
    { "no_price_mapping_found",
        [](EstimateRefreshTest &t) {
            // Removes the catalogue records with product ID "620"; the row expects the SKU to
            // resolve and the quote to fail with invalidResponse.
            std::erase_if(t.tradeIn->records, [](const ComponentCatalogRecord &r) { return r.productID == "620"; });
        },
        false, true, true, {}, AppAPIError(AppAPIError::Case::invalidResponse), true, OutcomeRow::Saved::unchanged, {},
        {}, "Quote: " + AppAPIError(AppAPIError::Case::invalidResponse).message() },
    { "pricing_threw", {}, true, false, true, {}, quoteUnavailable, false, OutcomeRow::Saved::cleared, {}, {},
        "Quote: " + missingKeyboard },
};

} // namespace

TEST_P(EstimateRefreshOutcomeTest, EndsAsTheTableSays)
{
    const OutcomeRow &row = GetParam();
    if (row.arrange)
        row.arrange(*this);
    launchWithEstimate(row.intake ? std::optional(intakeOfThisMac(row.intakeAnswered)) : std::nullopt);
    // Counted after launch, so the final check sees exactly one reminder hand-over per refresh,
    // whatever the outcome.
    const std::size_t handOvers = reminderService->calls.size();
    // The clock is set before the refresh, so a success must carry this exact time as both
    // checkedAt and updatedAt.
    clock->setNow(at("2026-03-01T09:00:00Z"));

    await(appStore->refreshTradeInEstimate());

    if (row.resolved) {
        EXPECT_TRUE(skuResolved());
    } else {
        ASSERT_TRUE(skuFailure());
        EXPECT_EQ(skuFailure()->message, row.skuMessage);
        EXPECT_EQ(skuFailure()->modelNumber, device->profile.modelNumber);
    }
    const EstimateState &state = appStore->estimateState();
    const AppSettings saved = savedSettings();
    if (row.failure) {
        ASSERT_TRUE(state.is<EstimateState::Failure>());
        EXPECT_EQ(state.as<EstimateState::Failure>()->error, *row.failure);
        // A failure keeps the previous estimate as its cache unless the row says it is cleared.
        EXPECT_EQ(
            state.as<EstimateState::Failure>()->cached, row.keepsPrevious ? std::optional(previous) : std::nullopt);
    } else {
        ASSERT_TRUE(state.is<EstimateState::Success>());
        const auto *success = state.as<EstimateState::Success>();
        EXPECT_EQ(success->value.displayValue, row.display);
        EXPECT_EQ(success->value.source, row.source);
        EXPECT_EQ(success->value.checkedAt, at("2026-03-01T09:00:00Z"));
        EXPECT_EQ(success->updatedAt, success->value.checkedAt);
        EXPECT_FALSE(success->isCached);
        EXPECT_TRUE(success->value.isMatched);
    }
    switch (row.saved) {
    case OutcomeRow::Saved::unchanged:
        EXPECT_EQ(saved.lastTradeInEstimate, previous);
        break;
    case OutcomeRow::Saved::cleared:
        EXPECT_EQ(saved.lastTradeInEstimate, std::nullopt);
        break;
    case OutcomeRow::Saved::replaced:
        // A replaced record must equal the published value exactly, not just share its display
        // text.
        EXPECT_EQ(saved.lastTradeInEstimate, state.value());
        break;
    }
    const std::vector<QString> debug = debugMessages();
    ASSERT_GE(debug.size(), 1u);
    const QString start = QStringLiteral("Quote: Starting SKU match for ") + *device->profile.modelNumber;
    // When the newest line is not the start line, the start line must still appear somewhere in
    // the log.
    if (row.newestDebug) {
        EXPECT_EQ(debug[0], *row.newestDebug) << debug[0].toStdString();
        EXPECT_NE(std::find(debug.begin(), debug.end(), start), debug.end());
    } else {
        EXPECT_EQ(debug[0], start) << debug[0].toStdString();
    }
    EXPECT_EQ(reminderService->calls.size(), handOvers + 1);
}

// The row name becomes the test name suffix, so every name must be a valid identifier, hence the
// underscores.
INSTANTIATE_TEST_SUITE_P(Outcomes, EstimateRefreshOutcomeTest, testing::ValuesIn(outcomeRows),
    [](const testing::TestParamInfo<OutcomeRow> &info) { return std::string(info.param.name); });

// The first refresh prices the saved intake at 425, records no pricing issue, and rebuilds a
// complete specification.
TEST_F(EstimateRefreshTest, RepricingKeepsTheIntakeItPricedOrRecordsWhyNot)
{
    launchWithEstimate(intakeOfThisMac());
    await(appStore->refreshTradeInEstimate());
    const auto priced = savedSettings().lastCompletedTradeInIntake;
    ASSERT_TRUE(priced && priced->pricing);
    EXPECT_EQ(priced->pricing->cashPrice, Decimal(425));
    EXPECT_EQ(priced->pricingIssue, std::nullopt);
    // The specification is resolved afresh; the saved one had nothing, so the recovery is noted.
    EXPECT_TRUE(priced->specification.isComplete());
    const std::vector<QString> debug = debugMessages();
    EXPECT_NE(std::find(debug.begin(), debug.end(),
                  "Quote: Recovered missing saved specification data during estimate refresh"),
        debug.end());

    // Complete already: replaced again without a note.
    appStore->setDebugEvents({});
    clock->advance(60);
    // With no modifier for any hash, the second repricing fails with missingHash for the hash of
    // the first breakdown. Pricing is dropped, the answers carry over, and the specification is
    // captured at the current clock time.
    tradeIn->anyHashModifier.reset();
    await(appStore->refreshTradeInEstimate());
    const auto unpriced = savedSettings().lastCompletedTradeInIntake;
    ASSERT_TRUE(unpriced);
    EXPECT_EQ(unpriced->pricing, std::nullopt);
    EXPECT_EQ(unpriced->pricingIssue, TradeInQuoteError::missingHash(priced->pricing->hash).localizedDescription());
    EXPECT_EQ(unpriced->specification.capturedAt, clock->now());
    EXPECT_EQ(unpriced->answers, priced->answers);
    for (const QString &line : debugMessages())
        EXPECT_FALSE(line.contains("Recovered"));
}

// A look-up that fails says nothing about the price: the owner keeps the quote they have. Only the
// calculator's own checks (a missing modifier among them) replace it.
TEST_F(EstimateRefreshTest, RepricingFaultsKeepOrClear)
{
    // Rows: a 503 from the modifier lookup keeps everything as it was, while a missing modifier
    // clears the estimate and records the pricing issue on the intake.
    const struct
    {
        const char *name;
        bool unavailable; // the modifier look-up answers 503
        bool cleared;
    } rows[] = { { "503 on the modifier look-up", true, false }, { "no modifier for the hash", false, true } };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // Called at the start of every row, including the first, before the row changes the
        // catalogue and launches again.
        TearDown();
        // A null pointer removes any modifier failure left by an earlier row.
        tradeIn->modifierFailure = row.unavailable ? catalogue503() : nullptr;
        if (!row.unavailable)
            tradeIn->anyHashModifier.reset();
        const CompletedTradeInIntake intake = intakeOfThisMac();
        launchWithEstimate(intake);

        await(appStore->refreshTradeInEstimate());

        const AppSettings saved = savedSettings();
        const auto *failure = appStore->estimateState().as<EstimateState::Failure>();
        ASSERT_TRUE(failure);
        if (row.cleared) {
            EXPECT_EQ(failure->error, quoteUnavailable);
            EXPECT_EQ(failure->cached, std::nullopt);
            EXPECT_EQ(saved.lastTradeInEstimate, std::nullopt);
            ASSERT_TRUE(saved.lastCompletedTradeInIntake);
            // The intake is kept; only its pricingIssue explains why it could not be priced.
            EXPECT_TRUE(saved.lastCompletedTradeInIntake->pricingIssue->startsWith("No price modifier exists"));
        } else {
            EXPECT_EQ(failure->error, AppAPIError::unknown("The catalogue answered with HTTP status 503."));
            EXPECT_EQ(failure->cached, previous);
            EXPECT_EQ(saved.lastTradeInEstimate, previous);
            EXPECT_EQ(saved.lastCompletedTradeInIntake, intake);
            EXPECT_EQ(debugMessages().front(), "Quote: The catalogue answered with HTTP status 503.");
        }
    }
}

TEST_F(EstimateRefreshTest, TwoRefreshesTheFirstEndsSuperseded)
{
    launchWithEstimate();
    // Records every value published, so the short-lived superseded state can be found even though
    // the final state is Success.
    PublishedValues<EstimateState> estimates(
        *appStore, &AppStore::estimateStateChanged, [](const AppStore &s) { return s.estimateState(); });
    PublishedValues<SKUResolutionState> matches(
        *appStore, &AppStore::skuResolutionStateChanged, [](const AppStore &s) { return s.skuResolutionState(); });
    const std::size_t handOvers = reminderService->calls.size();
    // With the lookup gate closed, both refreshes block at their lookup; two waiting calls show
    // the second started before the first finished.
    tradeIn->lookupGate.close();

    appStore->refreshQuote();
    appStore->refreshQuote();
    ASSERT_EQ(tradeIn->lookupGate.waiting(), 2);
    tradeIn->lookupGate.open();
    // Each refresh hands over to the reminder service once, so two calls mean both have ended.
    ASSERT_TRUE(processEventsUntil([&] { return reminderService->calls.size() == handOvers + 2; }));

    // The superseded refresh publishes a cancelled failure that keeps the previous estimate as its
    // cache.
    const EstimateState superseded = EstimateState::failure(AppAPIError(AppAPIError::Case::cancelled), previous);
    EXPECT_NE(std::find(estimates.values.begin(), estimates.values.end(), superseded), estimates.values.end());
    EXPECT_NE(std::find(matches.values.begin(), matches.values.end(),
                  SKUResolutionState { SKUResolutionState::Failed { device->profile.modelNumber, supersededText } }),
        matches.values.end());
    ASSERT_TRUE(appStore->estimateState().is<EstimateState::Success>());
    EXPECT_EQ(appStore->estimateState().value()->displayValue, "£500.00");
    // Both refreshes reached the catalogue, yet only the surviving one logs a resolution, and
    // neither logs an API failure.
    EXPECT_EQ(tradeIn->lookups, 2);
    for (const QString &line : debugMessages())
        EXPECT_FALSE(line.startsWith("API Failure"));
    // The superseded one records nothing: two starts and one resolution.
    const std::vector<QString> debug = debugMessages();
    EXPECT_EQ(std::count_if(debug.begin(), debug.end(),
                  [](const QString &line) { return line.startsWith("Quote: SKU match resolved"); }),
        1);
}

// The first refresh is held at the modifier gate, after its SKU match. The second is held at the
// lookup gate. Opening the modifier gate lets the first refresh publish and save £425.00 even
// though it was superseded.
TEST_F(EstimateRefreshTest, CancelledAfterTheMatchStillPublishesItsPrice)
{
    launchWithEstimate(intakeOfThisMac());
    tradeIn->modifierGate.close();
    appStore->refreshQuote();
    ASSERT_TRUE(processEventsUntil([&] { return tradeIn->modifierGate.waiting() == 1; }));

    tradeIn->lookupGate.close();
    appStore->refreshQuote(); // cancels the first, which is past its match
    tradeIn->modifierGate.open();
    ASSERT_TRUE(processEventsUntil([&] { return appStore->estimateState().is<EstimateState::Success>(); }));
    EXPECT_EQ(appStore->estimateState().value()->displayValue, "£425.00");
    EXPECT_EQ(savedSettings().lastTradeInEstimate, appStore->estimateState().value());

    // Once released, the second refresh also prices, so modifierLookups reaches 2.
    tradeIn->lookupGate.open();
    ASSERT_TRUE(processEventsUntil([&] { return appStore->estimateState().is<EstimateState::Success>(); }));
    ASSERT_TRUE(processEventsUntil([&] { return tradeIn->modifierLookups == 2; }));
}

TEST_F(EstimateRefreshTest, WithoutAModelNumber)
{
    // With no model number, no lookup is made. The start line names "unknown model", one line
    // below the newest, and the previous estimate stays cached under noSKUMatch.
    device->profile.modelNumber.reset();
    launchWithEstimate();
    await(appStore->refreshTradeInEstimate());
    EXPECT_EQ(tradeIn->lookups, 0);
    EXPECT_EQ(debugMessages().at(1), "Quote: Starting SKU match for unknown model");
    EXPECT_EQ(appStore->estimateState(), EstimateState::failure(AppAPIError(AppAPIError::Case::noSKUMatch), previous));
}

TEST_F(EstimateRefreshTest, EstimateFromABreakdown)
{
    launchSelling();
    TradeInQuoteBreakdown breakdown;
    // 725.5 is shown as "£725.50" with two decimal places; the source joins the price and modifier
    // sources with " + ", and checkedAt is the clock's current time.
    breakdown.cashPrice = *Decimal::fromString(u"725.5");
    breakdown.storeCreditPrice = *Decimal::fromString(u"798.05");
    breakdown.priceSource = QStringLiteral("Catalogue");
    breakdown.modifierSource = QStringLiteral("Modifiers");
    const TradeInEstimate estimate = appStore->makeTradeInEstimate(breakdown);
    EXPECT_EQ(estimate,
        (TradeInEstimate {
            "£725.50", breakdown.cashPrice, "Catalogue + Modifiers", clock->now(), true, {}, breakdown }));
}

// A reset clears what the refresh would write; a refresh it ends publishes nothing afterwards.
TEST_F(EstimateRefreshTest, ResetsDuringAHeldRefresh)
{
    // Rows give the reset to apply, the gate to hold the refresh at, and whether the reset ends
    // the refresh (ended) or lets it publish.
    const struct
    {
        const char *name;
        std::function<void(AppStore &)> reset;
        bool heldAtModifier; // else held at the match
        bool ended;
    } rows[] = {
        { "cached data at the match", [](AppStore &s) { s.resetCachedAPIData(); }, false, true },
        { "cached data while re-pricing", [](AppStore &s) { s.resetCachedAPIData(); }, true, true },
        { "full reset at the match", [](AppStore &s) { s.resetLocalData(); }, false, true },
        { "sell data while re-pricing", [](AppStore &s) { s.resetSellOnboardingData(); }, true, false },
        { "registration at the match", [](AppStore &s) { s.resetRegistrationData(); }, false, false },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        // Each row gets a new ScriptedAPIClient before launch, so calls from one row do not carry
        // into the next.
        api = std::make_shared<ScriptedAPIClient>();
        launchWithEstimate(intakeOfThisMac());
        Gate &gate = row.heldAtModifier ? tradeIn->modifierGate : tradeIn->lookupGate;
        gate.close();
        appStore->refreshQuote();
        ASSERT_TRUE(processEventsUntil([&] { return gate.waiting() == 1; }));

        row.reset(*appStore);
        const EstimateState afterReset = appStore->estimateState();
        const auto savedAfterReset = savedSettings();
        gate.open();
        // Waits up to 2000 for the state to leave Loading; the result is not asserted, and the
        // checks below decide the outcome.
        processEventsUntil([&] { return !appStore->estimateState().is<EstimateState::Loading>(); }, 2000);
        // Waits for settings writes to finish, so the saved settings read below include anything
        // the refresh wrote after the gate opened.
        await(appStore->settingsFlushed());
        const AppSettings saved = savedSettings();

        // An ended refresh must change nothing after the reset: the state and the saved records
        // equal the snapshots taken right after it, and no estimate is saved.
        if (row.ended) {
            EXPECT_EQ(appStore->estimateState(), afterReset);
            EXPECT_EQ(saved.lastTradeInEstimate, savedAfterReset.lastTradeInEstimate);
            EXPECT_EQ(saved.lastTradeInEstimate, std::nullopt);
            EXPECT_EQ(saved.lastCompletedTradeInIntake, savedAfterReset.lastCompletedTradeInIntake);
            EXPECT_FALSE(skuResolved());
        } else {
            ASSERT_TRUE(appStore->estimateState().is<EstimateState::Success>());
        }
        // A sell-data reset while repricing lets the refresh publish the catalogue price of
        // £500.00 without a breakdown, and the intake the reset removed stays removed.
        if (row.heldAtModifier && !row.ended) {
            // The intake the sell reset removed stays removed; the catalogue price stands.
            EXPECT_EQ(saved.lastCompletedTradeInIntake, std::nullopt);
            EXPECT_EQ(appStore->estimateState().value()->displayValue, "£500.00");
            EXPECT_EQ(appStore->estimateState().value()->pricingBreakdown, std::nullopt);
        }
    }
}

} // namespace trade_in_estimate_refresh_test
