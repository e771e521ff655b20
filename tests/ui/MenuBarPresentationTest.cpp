// The tray panel's presentation: notices, layout, header, values and the coverage cache flag.
#include "ui/dashboard/MenuBarPresentation.h"
#include "store/InterfaceTestFixtures.h"

#include <gtest/gtest.h>

namespace velmorant::ui {

namespace menu_bar_presentation_test {
namespace {

using EstimateState = AppDataState<TradeInEstimate>;
using CoverageState = AppDataState<CoverageRecord>;

// A fixed instant handed to every presentation, so each estimate's age is exact and no result
// depends on the wall clock.
const Date now = Date::fromUnixSeconds(1'780'000'000);
// The same zone is passed in every test, so the only thing that changes between cases is the
// inputs under test.
const QTimeZone london("Europe/London");

// Stamps the estimate fixture `seconds` before now. A negative value puts the stamp in the future,
// as the "future" case does with -3,600, which gives now plus one hour.
TradeInEstimate estimateAged(double seconds)
{
    return uitest::estimateFixture(now.addingSeconds(-seconds));
}

// Selling inputs with onboarding done and a coverage record present, and coverage left idle, so
// only the estimate state can change the notice.
MenuBarInputs selling(EstimateState estimate)
{
    return MenuBarInputs { .hasCompletedOnboarding = true,
        .sellingMode = true,
        .estimateState = std::move(estimate),
        .hasCoverageRecord = true,
        .coverageState = CoverageState::idle() };
}

// Buying inputs with an idle estimate, so only the record flag and the coverage state matter.
// Coverage defaults to a value-initialised state when not given.
MenuBarInputs buying(bool hasRecord, CoverageState coverage = {})
{
    return MenuBarInputs { .hasCompletedOnboarding = true,
        .sellingMode = false,
        .estimateState = EstimateState::idle(),
        .hasCoverageRecord = hasRecord,
        .coverageState = std::move(coverage) };
}

// Onboarding left unfinished gives setupRequired in both modes, ahead of anything else. In selling
// mode a refresh notice appears unless an estimate at most 86,399 seconds old is on hand. That
// estimate may come from success, or be kept through loading or failure. Exactly 86,400 seconds
// already counts as stale, and a future timestamp counts as fresh. A missing coverage record
// raises nothing while selling. Buying mode never looks at the estimate and only asks for a
// registered record.
TEST(MenuBarPresentationTest, NoticeKindPerModeAndEstimateAge)
{
    using K = MenuNoticeKind;
    // An error with an empty message. The failure cases depend only on whether an estimate is kept
    // beside it, not on its text.
    const AppAPIError error = AppAPIError::unknown(QString());
    MenuBarInputs setupBuying = buying(false);
    setupBuying.hasCompletedOnboarding = false;
    MenuBarInputs setupSelling = selling(EstimateState::success(estimateAged(10), now));
    setupSelling.hasCompletedOnboarding = false;
    MenuBarInputs sellingWithoutRecord = selling(EstimateState::success(estimateAged(60), now));
    sellingWithoutRecord.hasCoverageRecord = false;
    MenuBarInputs buyingWithStaleEstimate = buying(true);
    buyingWithStaleEstimate.estimateState = EstimateState::success(estimateAged(999'999), now);

    // Each case pairs a label with the inputs and the expected kind, where nullopt means no notice
    // at all.
    const std::pair<const char *, std::pair<MenuBarInputs, std::optional<K>>> cases[] = {
        { "setup, buying", { setupBuying, K::setupRequired } },
        { "setup, selling", { setupSelling, K::setupRequired } },
        { "selling, idle", { selling(EstimateState::idle()), K::quoteRefreshRequired } },
        { "selling, empty", { selling(EstimateState::empty(QStringLiteral("none"))), K::quoteRefreshRequired } },
        { "selling, failed with nothing", { selling(EstimateState::failure(error)), K::quoteRefreshRequired } },
        { "selling, loading with nothing", { selling(EstimateState::loading()), K::quoteRefreshRequired } },
        { "selling, 86,399 s", { selling(EstimateState::success(estimateAged(86'399), now)), std::nullopt } },
        { "selling, 86,400 s",
            { selling(EstimateState::success(estimateAged(86'400), now)), K::quoteRefreshRequired } },
        { "selling, future", { selling(EstimateState::success(estimateAged(-3'600), now)), std::nullopt } },
        { "selling, loading a stale one",
            { selling(EstimateState::loading(estimateAged(90'000))), K::quoteRefreshRequired } },
        { "selling, failed keeping a fresh one",
            { selling(EstimateState::failure(error, estimateAged(5))), std::nullopt } },
        { "selling, no coverage record", { sellingWithoutRecord, std::nullopt } },
        { "buying, no record", { buying(false), K::deviceUnregistered } },
        { "buying, record", { buying(true), std::nullopt } },
        { "buying, stale estimate plays no part", { buyingWithStaleEstimate, std::nullopt } },
    };
    for (const auto &[name, c] : cases) {
        // For each case three checks must agree: the kind, notice content present exactly when a
        // kind is, and the setup layout used only for setupRequired.
        const MenuBarPresentation presentation = presentMenuBar(c.first, now, london);
        EXPECT_EQ(presentation.noticeKind, c.second) << name;
        EXPECT_EQ(presentation.notice.has_value(), c.second.has_value()) << name;
        EXPECT_EQ(presentation.setupLayout, c.second == K::setupRequired) << name;
    }
}

// Each notice kind maps to one fixed title, message and accessibility identifier. Changing any of
// these texts in the presentation means changing this table too.
TEST(MenuBarPresentationTest, NoticeTexts)
{
    const std::tuple<MenuNoticeKind, const char *, const char *, const char *> cases[] = {
        { MenuNoticeKind::setupRequired, "Setup Required", "Finish setting up Velmorant to see your device status.",
            "MenuSetupRequiredNotice" },
        { MenuNoticeKind::deviceUnregistered, "Device Unregistered", "Register this Mac to check its coverage status.",
            "MenuDeviceUnregisteredNotice" },
        { MenuNoticeKind::quoteRefreshRequired, "Quote Refresh Required",
            "Open Trade-in to review or refresh this estimate.", "MenuQuoteRefreshRequiredNotice" },
    };
    for (const auto &[kind, title, message, identifier] : cases) {
        const MenuNoticeContent content = menuNoticeContent(kind);
        EXPECT_EQ(content.title, QString::fromUtf8(title));
        EXPECT_EQ(content.message, QString::fromUtf8(message));
        EXPECT_EQ(content.accessibilityIdentifier, QString::fromUtf8(identifier));
    }
}

// Selling shows the estimate summary, with cash and store credit in pounds to two decimals. With
// no estimate both values read "Calculating", but the summary stays visible. Buying shows the
// coverage summary instead. Unfinished onboarding hides both summaries, whatever the mode.
TEST(MenuBarPresentationTest, HeaderSummaryAndValuesFollowTheMode)
{
    const MenuBarPresentation sellingView
        = presentMenuBar(selling(EstimateState::success(estimateAged(60), now)), now, london);
    EXPECT_EQ(sellingView.headerSymbol, QStringLiteral("sterlingsign.circle"));
    EXPECT_EQ(sellingView.modeText, QStringLiteral("Orvanta"));
    EXPECT_TRUE(sellingView.showsEstimateSummary);
    EXPECT_FALSE(sellingView.showsCoverageSummary);
    EXPECT_EQ(sellingView.cashText, QStringLiteral("\u00a3725.00"));
    EXPECT_EQ(sellingView.storeCreditText, QStringLiteral("\u00a3797.50"));

    const MenuBarPresentation calculating = presentMenuBar(selling(EstimateState::idle()), now, london);
    EXPECT_EQ(calculating.cashText, QStringLiteral("Calculating"));
    EXPECT_EQ(calculating.storeCreditText, QStringLiteral("Calculating"));
    EXPECT_TRUE(calculating.showsEstimateSummary);

    // Buying with no record still shows the coverage summary. The missing record only adds the
    // unregistered notice, as the first test shows.
    const MenuBarPresentation buyingView = presentMenuBar(buying(false), now, london);
    EXPECT_EQ(buyingView.headerSymbol, QStringLiteral("checkmark.seal"));
    EXPECT_EQ(buyingView.modeText, QStringLiteral("Quenmora"));
    EXPECT_FALSE(buyingView.showsEstimateSummary);
    EXPECT_TRUE(buyingView.showsCoverageSummary);

    MenuBarInputs setup = selling(EstimateState::idle());
    setup.hasCompletedOnboarding = false;
    const MenuBarPresentation setupView = presentMenuBar(setup, now, london);
    EXPECT_FALSE(setupView.showsEstimateSummary);
    EXPECT_FALSE(setupView.showsCoverageSummary);
}

// isCached is true only for a success built with the cached flag set. Loading or failure that
// still carries the same record reports false, and so do empty and idle.
TEST(MenuBarPresentationTest, CoverageSummaryIsCachedOnlyForACachedSuccess)
{
    // One record reused by every state, so the cases differ only in how the state was built.
    const CoverageRecord record = uitest::expiredWarrantyCoverageFixture(now);
    const AppAPIError error = AppAPIError::unknown(QString());
    const std::pair<const char *, std::pair<CoverageState, bool>> cases[] = {
        { "cached success", { CoverageState::success(record, now, true), true } },
        { "fresh success", { CoverageState::success(record, now, false), false } },
        { "loading with a record", { CoverageState::loading(record), false } },
        { "failed with a record", { CoverageState::failure(error, record), false } },
        { "empty", { CoverageState::empty(QStringLiteral("none"), now), false } },
        { "idle", { CoverageState::idle(), false } },
    };
    // Every case runs in buying mode with a record, so the coverage state is the only input that
    // varies.
    for (const auto &[name, c] : cases)
        EXPECT_EQ(presentMenuBar(buying(true, c.first), now, london).isCached, c.second) << name;
}

} // namespace
} // namespace menu_bar_presentation_test

} // namespace velmorant::ui
