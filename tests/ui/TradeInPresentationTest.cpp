// The trade-in screen's texts and choices: the banner rule on decimals, figures, status line,
// warnings, summary toggle, checkout inputs, checklist steps, identifiers and lock verdicts.
#include "ui/screens/TradeInPresentation.h"
#include "support/ui/SampleDeviceProfile.h"

#include <gtest/gtest.h>

namespace velmorant::ui {

namespace trade_in_presentation_test {
namespace {

using EstimateState = AppDataState<TradeInEstimate>;
using Case = AppAPIError::Case;
using Destination = ExternalLinkService::Destination;

// Every estimate and state in this file uses this one fixed date, so the checkedAt comparisons
// never depend on a real clock.
const Date checkedAt { 760'000'000 };

// An estimate whose display text is its raw value in pounds, or "£—" without one.
TradeInEstimate estimate(std::optional<const char16_t *> raw, bool matched = true)
{
    TradeInEstimate value;
    // With no raw text the estimate has no rawValue at all, which is the case where the
    // presentation has to fall back on the estimate's own display text.
    value.rawValue = raw ? Decimal::fromString(*raw) : std::nullopt;
    // The cash figure is expected to be this display text verbatim. For example, "0.001" shows as
    // "£0.001". The store-credit figure is expected to be formatted from rawValue to two places
    // instead; the rows expect 390 as £429.00 credit and -0.01 as -£0.01.
    value.displayValue = raw ? QStringLiteral("\u00a3") + QString::fromUtf16(*raw) : QStringLiteral("\u00a3\u2014");
    value.checkedAt = checkedAt;
    value.isMatched = matched;
    return value;
}

// Each row is one estimate state together with everything the screen should show for it. Most
// states are built either at the fixed checkedAt or over a saved estimate, so the same state can
// be compared with and without a value.
TEST(TradeInPresentationTest, EstimateStatesGiveTheBannerRuleFiguresStatusAndCacheNotice)
{
    const QString notMatched = QStringLiteral("Open checkout to confirm this Mac manually.");
    const QString matched = QStringLiteral("Based on this Mac's detected model and specification.");
    const QString matching = QStringLiteral("Matching this Mac to Velmorant trade-in pricing.");
    // The status rows take their wording from AppAPIError itself, so these expectations follow any
    // change to the error texts.
    const QString quoteMessage = AppAPIError(Case::quoteUnavailable).message();
    const QString skuMessage = AppAPIError(Case::noSKUMatch).message();
    // Each field of a row holds the expected value of the presentation field with the same
    // meaning, in the order the loop checks them.
    struct Row
    {
        const char *name;
        EstimateState state;
        // The expected isInstantQuoteUnavailable flag. The rows expect true for a raw value of
        // zero or below, including a saved 0 shown under a failure, and for quoteUnavailable with
        // nothing saved. A raw value of 0.001 is still a price, and a missing raw value does not
        // count as unavailable.
        bool unavailable;
        QString cash;
        QString credit;
        QString status;
        // The expected showsOfflineCacheNotice flag. Only the restored 390 row expects it. The
        // restored 0 row does not, so the unavailable rule takes precedence over the cache notice.
        bool offlineNotice;
    };
    // Failures over a saved estimate keep the saved figures and append " Showing the last saved
    // estimate." to the error message. noSKUMatch with nothing saved shows the error message but
    // not the banner.
    const Row rows[] = {
        { "raw 0", EstimateState::success(estimate(u"0"), checkedAt), true, QStringLiteral("\u00a30"),
            QStringLiteral("\u00a30.00"), matched, false },
        { "raw 0 restored from the settings", EstimateState::success(estimate(u"0"), checkedAt, true), true,
            QStringLiteral("\u00a30"), QStringLiteral("\u00a30.00"), matched, false },
        { "raw -0.01", EstimateState::success(estimate(u"-0.01"), checkedAt), true, QStringLiteral("\u00a3-0.01"),
            QStringLiteral("-\u00a30.01"), matched, false },
        { "raw 0.001 is still a price", EstimateState::success(estimate(u"0.001"), checkedAt), false,
            QStringLiteral("\u00a30.001"), QStringLiteral("\u00a30.00"), matched, false },
        { "no raw value: the estimate's own texts", EstimateState::success(estimate(std::nullopt), checkedAt), false,
            QStringLiteral("\u00a3\u2014"), QStringLiteral("Unavailable"), matched, false },
        { "not matched", EstimateState::success(estimate(u"390", false), checkedAt), false, QStringLiteral("\u00a3390"),
            QStringLiteral("\u00a3429.00"), notMatched, false },
        { "restored from the settings", EstimateState::success(estimate(u"390"), checkedAt, true), false,
            QStringLiteral("\u00a3390"), QStringLiteral("\u00a3429.00"), matched, true },
        { "first refresh", EstimateState::loading(), false, QStringLiteral("Calculating"),
            QStringLiteral("Calculating"), matching, false },
        { "refresh over a saved estimate", EstimateState::loading(estimate(u"390")), false, QStringLiteral("\u00a3390"),
            QStringLiteral("\u00a3429.00"), matching, false },
        { "quote unavailable, nothing saved", EstimateState::failure(Case::quoteUnavailable), true,
            QStringLiteral("Unavailable"), QStringLiteral("Unavailable"), quoteMessage, false },
        { "quote unavailable over a saved 390", EstimateState::failure(Case::quoteUnavailable, estimate(u"390")), false,
            QStringLiteral("\u00a3390"), QStringLiteral("\u00a3429.00"),
            quoteMessage + QStringLiteral(" Showing the last saved estimate."), false },
        { "another failure over a saved 0", EstimateState::failure(Case::offline, estimate(u"0")), true,
            QStringLiteral("\u00a30"), QStringLiteral("\u00a30.00"),
            AppAPIError(Case::offline).message() + QStringLiteral(" Showing the last saved estimate."), false },
        { "no SKU match, nothing saved", EstimateState::failure(Case::noSKUMatch), false, QStringLiteral("Unavailable"),
            QStringLiteral("Unavailable"), skuMessage, false },
        { "empty", EstimateState::empty(QStringLiteral("No price for this model yet.")), false,
            QStringLiteral("Unavailable"), QStringLiteral("Unavailable"),
            QStringLiteral("No price for this model yet."), false },
        { "idle", EstimateState::idle(), false, QStringLiteral("Unavailable"), QStringLiteral("Unavailable"),
            QStringLiteral("Refresh the match or open checkout for a current trade-in value."), false },
    };
    for (const Row &row : rows) {
        // Failure output is labelled with the row's name, because every row goes through the same
        // expectations.
        SCOPED_TRACE(row.name);
        const TradeInEstimatePresentation shown = presentTradeInEstimate(row.state);
        EXPECT_EQ(shown.isInstantQuoteUnavailable, row.unavailable);
        EXPECT_EQ(shown.cashText, row.cash);
        EXPECT_EQ(shown.storeCreditText, row.credit);
        EXPECT_EQ(shown.statusText, row.status);
        EXPECT_EQ(shown.showsOfflineCacheNotice, row.offlineNotice);
        // checkedAt is present exactly when the state carries an estimate. Plain loading() and
        // failures with nothing saved have none, while loading and failure over a saved estimate
        // keep its date.
        EXPECT_EQ(shown.checkedAt.has_value(), row.state.value().has_value());
    }
}

// Builds a Resolved match for one fixed model number. Each (id, price) pair becomes one component
// price, and a price of nullopt marks that component as missing. Passing nullopt instead of a list
// leaves buyPriceResolution unset.
SKUResolutionState resolved(std::optional<std::vector<std::pair<QString, std::optional<int>>>> prices)
{
    SKUResolution resolution;
    resolution.requestedModelNumber = QStringLiteral("MK193B/A");
    if (prices) {
        SKUBuyPriceResolution buy;
        buy.sourceName = QStringLiteral("catalogue");
        // The first component is a product. Each later entry takes the next SKUComponentKind after
        // it, so no two entries in one resolution share a kind.
        SKUComponentKind kind = SKUComponentKind::product;
        for (const auto &[id, price] : *prices) {
            // A present int price is wrapped as a Decimal. An absent one stays nullopt, and the
            // warnings below count that as a missing component ID.
            buy.componentPrices.push_back({ kind, id, price ? std::optional(Decimal(*price)) : std::nullopt });
            kind = SKUComponentKind(int(kind) + 1);
        }
        resolution.buyPriceResolution = buy;
    }
    return { SKUResolutionState::Resolved { resolution } };
}

TEST(TradeInPresentationTest, PricingWarningsFollowTheirOwnConditionsInOrder)
{
    const DeviceProfile withModel = test::sampleDeviceProfile();
    DeviceProfile withoutModel = withModel;
    withoutModel.modelNumber.reset();
    // A and B have no price and 812 has one. The incomplete-pricing detail is expected to list the
    // missing ids in their order, as "A, B".
    const SKUResolutionState missingAB = resolved(std::vector<std::pair<QString, std::optional<int>>> {
        { QStringLiteral("A"), std::nullopt }, { QStringLiteral("812"), 100 }, { QStringLiteral("B"), std::nullopt } });
    struct Row
    {
        const char *name;
        DeviceProfile profile;
        EstimateState state;
        SKUResolutionState resolution;
        // These are the expected warning titles in order. Only the last warning's detail is
        // compared, as lastDetail.
        QStringList titles;
        QString lastDetail;
    };
    // Only noSKUMatch raises the SKU warning, with or without a saved estimate; quoteUnavailable
    // raises none. Incomplete pricing needs both a Resolved match and a buy-price resolution; a
    // Loading match raises nothing.
    const Row rows[] = {
        { "nothing to warn about", withModel, EstimateState::idle(), {}, {}, {} },
        { "no model number", withoutModel, EstimateState::idle(), {}, { QStringLiteral("Model number unavailable") },
            QStringLiteral("Velmorant may need a manual model selection in checkout.") },
        { "no SKU match over a saved estimate", withModel, EstimateState::failure(Case::noSKUMatch, estimate(u"390")),
            {}, { QStringLiteral("No SKU match") },
            QStringLiteral("The app could not identify this model cleanly. Start checkout manually or contact support "
                           "with the model identifier.") },
        { "another failure", withModel, EstimateState::failure(Case::quoteUnavailable), {}, {}, {} },
        { "two missing ids", withModel, EstimateState::idle(), missingAB, { QStringLiteral("Incomplete pricing") },
            QStringLiteral("Missing component IDs: A, B") },
        { "every price present", withModel, EstimateState::idle(),
            resolved(std::vector<std::pair<QString, std::optional<int>>> { { QStringLiteral("812"), 100 } }), {}, {} },
        { "no buy-price resolution", withModel, EstimateState::idle(), resolved(std::nullopt), {}, {} },
        { "missing ids while not resolved", withModel, EstimateState::idle(),
            { SKUResolutionState::Loading { QStringLiteral("MK193B/A") } }, {}, {} },
        { "all three", withoutModel, EstimateState::failure(Case::noSKUMatch), missingAB,
            { QStringLiteral("Model number unavailable"), QStringLiteral("No SKU match"),
                QStringLiteral("Incomplete pricing") },
            QStringLiteral("Missing component IDs: A, B") },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const std::vector<MessageText> warnings = pricingWarnings(row.profile, row.state, row.resolution);
        QStringList titles;
        for (const MessageText &warning : warnings)
            titles << warning.title;
        EXPECT_EQ(titles, row.titles);
        // Rows that expect no warnings skip the detail check, so their empty lastDetail is never
        // compared.
        if (!warnings.empty())
            EXPECT_EQ(warnings.back().detail, row.lastDetail);
    }
    // With all three conditions present, the warnings keep a fixed order: model number, SKU match,
    // pricing. Each warning has its own symbol, checked by index.
    const std::vector<MessageText> all
        = pricingWarnings(withoutModel, EstimateState::failure(Case::noSKUMatch), missingAB);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].symbol, QStringLiteral("questionmark.app"));
    EXPECT_EQ(all[1].symbol, QStringLiteral("tag.slash"));
    EXPECT_EQ(all[2].symbol, QStringLiteral("exclamationmark.triangle"));
}

// The first two values of a row are whether the summary is presented and whether a completed
// intake exists. The expected toggle is offered only with an intake, and it is on only when the
// summary is also presented. Its tooltip and accessible description follow the presented flag
// alone, so a hidden toggle over a presented summary still reads "Hide".
TEST(TradeInPresentationTest, TheToggleIsOfferedOnlyWithACompletedIntake)
{
    struct Row
    {
        bool presented;
        bool intake;
        SummaryTogglePresentation toggle;
    };
    const Row rows[] = {
        { true, true, { true, true, QStringLiteral("Hide My Mac Summary"), QStringLiteral("Open") } },
        { false, true, { true, false, QStringLiteral("Show My Mac Summary"), QStringLiteral("Closed") } },
        { true, false, { false, false, QStringLiteral("Hide My Mac Summary"), QStringLiteral("Open") } },
        { false, false, { false, false, QStringLiteral("Show My Mac Summary"), QStringLiteral("Closed") } },
    };
    for (const Row &row : rows) {
        // The trace prints both flags, because the rows have no names.
        SCOPED_TRACE(testing::Message() << row.presented << row.intake);
        EXPECT_EQ(summaryToggle(row.presented, row.intake), row.toggle);
    }
}

TEST(TradeInPresentationTest, TheSummaryDraftIsTheIntakeAsOfItsLastStep)
{
    // With no intake there is no draft to show.
    EXPECT_EQ(summaryDraft(std::nullopt), std::nullopt);
    CompletedTradeInIntake intake;
    intake.specification.sourceName = QStringLiteral("catalogue");
    intake.answers.bodyCondition = TradeInConditionGrade::good;
    // The charger answer is false rather than a default value, so the comparison below shows that
    // answers are carried through unchanged.
    intake.answers.chargerIncluded = false;
    intake.startedAt = Date { 700 };
    intake.completedAt = Date { 900 };
    // The expected draft has both step fields at info, the intake's specification and answers, the
    // onboarding entry point, a false flag, and the intake's start and completion times copied as
    // they are.
    const SellOnboardingDraft expected { SellOnboardingStep::info, SellOnboardingStep::info, intake.specification,
        intake.answers, SellOnboardingEntryPoint::onboarding, false, Date { 700 }, Date { 900 } };
    EXPECT_EQ(summaryDraft(intake), expected);

    // Checkout's answers are the intake's answers as they stand, and there are none without an
    // intake.
    EXPECT_EQ(checkoutAnswers(intake), intake.answers);
    EXPECT_EQ(checkoutAnswers(std::nullopt), std::nullopt);
}

TEST(TradeInPresentationTest, CheckoutTakesTheMatchOnlyWhileResolved)
{
    const SKUResolutionState match = resolved(std::nullopt);
    // Only a Resolved state hands its resolution to checkout. The loop below checks that a default
    // state, Loading and Failed all give nullopt.
    EXPECT_EQ(checkoutResolution(match), std::get<SKUResolutionState::Resolved>(match.value).resolution);
    for (const SKUResolutionState &state :
        { SKUResolutionState {}, SKUResolutionState { SKUResolutionState::Loading {} },
            SKUResolutionState { SKUResolutionState::Failed { QStringLiteral("MK193B/A"), QStringLiteral("Gone") } } })
        EXPECT_EQ(checkoutResolution(state), std::nullopt);
}

TEST(TradeInPresentationTest, StepsThatCannotOpenTheirPageDoNotPromiseTo)
{
    // preparationSteps asks the predicate, for each step's destination, whether that page can be
    // opened here. Answering true for every destination gives the wording used when every page
    // opens.
    const auto steps = preparationSteps([](Destination) { return true; });
    QStringList raw;
    for (const PreparationStep &step : steps)
        raw << enumText(step.item);
    EXPECT_EQ(raw,
        (QStringList { QStringLiteral("backUpMac"), QStringLiteral("signOutOfICloud"), QStringLiteral("disableFindMy"),
            QStringLiteral("eraseMac") }));
    EXPECT_EQ(steps[0].detail,
        QStringLiteral("Save anything you want to keep. Opens iCloud settings; review Storage > Recommendations > "
                       "Store in iCloud."));
    EXPECT_EQ(
        steps[1].detail, QStringLiteral("Opens Apple Account settings. Choose Sign Out at the bottom of the page."));
    EXPECT_EQ(steps[2].destination, Destination::findMy);
    EXPECT_EQ(steps[3].openLabel, QStringLiteral("Open Settings"));

    // Here only the Find My page has an address.
    const auto here = preparationSteps([](Destination destination) { return destination == Destination::findMy; });
    // When a step's page cannot be opened, its detail says there is nothing to open instead of
    // promising "Opens …". The Find My step still opens, because the predicate allows it.
    EXPECT_EQ(
        here[0].detail, QStringLiteral("Save anything you want to keep. This system has no iCloud settings to open."));
    EXPECT_EQ(here[1].detail,
        QStringLiteral("Sign out of your Apple Account. This system has no Apple Account settings to open."));
    EXPECT_EQ(here[2].detail,
        QStringLiteral("Opens Find Devices on iCloud.com, where you can remove this Mac from your account."));
    // The erase step's detail is identical whether or not its page can be opened.
    EXPECT_EQ(here[3].detail, steps[3].detail);
}

TEST(TradeInPresentationTest, IdentifiersReadUnknownForAbsentNumbers)
{
    DeviceProfile profile = test::sampleDeviceProfile();
    profile.modelNumber.reset();
    profile.chassisModelNumber = QStringLiteral("A2338");
    // There are four rows in a fixed order. An absent model number or chassis model reads
    // "Unknown", while the serial number and model identifier are passed through as they are.
    const std::vector<RowText> expected {
        { QStringLiteral("Serial Number"), profile.serialNumber },
        { QStringLiteral("Model Number"), QStringLiteral("Unknown") },
        { QStringLiteral("Chassis Model"), QStringLiteral("A2338") },
        { QStringLiteral("Model Identifier"), profile.modelIdentifier },
    };
    EXPECT_EQ(tradeInIdentifierRows(profile), expected);
    profile.chassisModelNumber.reset();
    // Index 2 is the chassis row, which also falls back to "Unknown" once its number is removed.
    EXPECT_EQ(tradeInIdentifierRows(profile)[2].value, QStringLiteral("Unknown"));
}

TEST(TradeInPresentationTest, PillsAndCaptionsPerVerdict)
{
    using S = DeviceLockStatus;
    const QString checking = QStringLiteral("Checking\u2026");
    const QString checkingCaption = QStringLiteral("Checking local settings\u2026");
    struct Row
    {
        std::optional<S> status;
        bool isChecking;
        DeviceLockPillPresentation pill;
        QString caption;
    };
    // No verdict, or a check still running, shows the checking pill and caption whatever the
    // status is; the locked row with isChecking true shows this. The locked caption is not fixed
    // here: it is the text the caller passes as the third argument.
    const Row rows[] = {
        { std::nullopt, false, { checking, QStringLiteral("arrow.clockwise"), Tint::secondary }, checkingCaption },
        { S::locked, true, { checking, QStringLiteral("arrow.clockwise"), Tint::secondary }, checkingCaption },
        { S::unavailable, false,
            { QStringLiteral("Unable to Check"), QStringLiteral("questionmark.circle.fill"), Tint::secondary },
            QStringLiteral("Refresh or check it yourself.") },
        { S::unlocked, false, { QStringLiteral("Unlocked"), QStringLiteral("checkmark.circle.fill"), Tint::green },
            QStringLiteral("Ready for trade-in.") },
        { S::locked, false, { QStringLiteral("Locked"), QStringLiteral("lock.fill"), Tint::orange },
            QStringLiteral("Unlock this device.") },
    };
    for (const Row &row : rows) {
        // Two rows share the "Checking…" text, so the trace adds a suffix for the row that is
        // checking.
        SCOPED_TRACE(row.pill.text.toStdString() + (row.isChecking ? " while checking" : ""));
        EXPECT_EQ(deviceLockStatusPill(row.status, row.isChecking), row.pill);
        EXPECT_EQ(deviceLockCaption(row.status, row.isChecking, QStringLiteral("Unlock this device.")), row.caption);
    }
}

TEST(TradeInPresentationTest, LockCheckStatesGiveProgressRefreshRowsAndDate)
{
    // The result's first status feeds the iCloud row and its second feeds the device-management
    // row, as the expectations below show.
    const DeviceLockCheckResult result { DeviceLockStatus::locked, DeviceLockStatus::unavailable, checkedAt };
    const LockCheckPresentation idle = presentLockCheck(DeviceLockCheckState::idle());
    const LockCheckPresentation checking = presentLockCheck(DeviceLockCheckState::checking());
    const LockCheckPresentation complete = presentLockCheck(DeviceLockCheckState::complete(result));

    // Idle still shows the checking texts, but with no progress indicator and with refresh
    // enabled, so a first check can be started by hand.
    EXPECT_FALSE(idle.showsProgress);
    EXPECT_TRUE(idle.refreshEnabled);
    EXPECT_EQ(idle.iCloud.pill.text, QStringLiteral("Checking\u2026"));
    EXPECT_EQ(idle.checkedAt, std::nullopt);

    EXPECT_TRUE(checking.showsProgress);
    EXPECT_FALSE(checking.refreshEnabled);
    // While checking, both rows are identical and refresh is disabled, so a second check cannot
    // start on top of the first.
    EXPECT_EQ(checking.iCloud, checking.deviceManagement);
    EXPECT_EQ(checking.checkedAt, std::nullopt);

    EXPECT_FALSE(complete.showsProgress);
    EXPECT_TRUE(complete.refreshEnabled);
    EXPECT_EQ(complete.iCloud.pill.text, QStringLiteral("Locked"));
    EXPECT_EQ(complete.iCloud.caption, QStringLiteral("Unlock this device."));
    EXPECT_EQ(complete.deviceManagement.pill.text, QStringLiteral("Unable to Check"));
    EXPECT_EQ(complete.checkedAt, checkedAt);

    const LockCheckPresentation managed = presentLockCheck(
        DeviceLockCheckState::complete({ DeviceLockStatus::unlocked, DeviceLockStatus::locked, checkedAt }));
    // A locked device-management verdict has its own caption, which differs from the iCloud row's
    // "Unlock this device.".
    EXPECT_EQ(managed.deviceManagement.caption, QStringLiteral("Request device to be unenrolled."));
}

} // namespace
} // namespace trade_in_presentation_test

} // namespace velmorant::ui
