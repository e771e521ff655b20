// The trade-in widget over the store: the lock check on appearance and its verdicts, the
// checklist ticks and links, checkout, the banner in place of the quote, and the states people
// look at in screenshots.
#include "ui/screens/TradeInView.h"
#include "core/LocalDeviceLockCheckService.h"
#include "support/FakeProcessRunner.h"
#include "support/HeldDeviceLockCheckService.h"
#include "support/OrderedFileOpener.h"
#include "support/SampleAnswers.h"
#include "support/TradeInStoreFixture.h"
#include "support/ui/MemorySceneStorage.h"
#include "support/ui/RecordingWindowFunctions.h"
#include "support/ui/SampleLinks.h"
#include "support/ui/ScreenQueries.h"
#include "support/ui/Screenshot.h"
#include "ui/dashboard/DashboardNavigation.h"
#include "ui/dashboard/DashboardView.h"
#include "ui/screens/DeviceLockStatusPill.h"
#include "ui/screens/ScreenWidgets.h"
#include "ui/screens/TradeInEstimateViews.h"
#include "ui/screens/TradeInPreparationViews.h"
#include "ui/shared/AccessibleButtons.h"
#include "ui/shared/BusyIndicator.h"
#include "ui/shared/CopyableInfoRow.h"
#include "ui/shared/ExternalLinkService.h"
#include "ui/shared/FreshnessText.h"
#include "ui/shared/RowReflow.h"
#include "ui/shared/SellOnboardingSummaryView.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QUrlQuery>

namespace velmorant::ui {
namespace trade_in_view_test {

using EstimateState = AppDataState<TradeInEstimate>;

// The shared shop links with a Find My address added. The checklist test expects Find My to be the
// only step page that opens under this config.
LinkConfig tradeInLinkConfig()
{
    LinkConfig links = test::shopSupportLinks();
    links.findMyURL = QUrl(QStringLiteral("https://icloud.test/find"));
    return links;
}

using OrderedOpener = test::OrderedFileOpener;

class TradeInViewTest : public test::TradeInStoreFixture
{
protected:
    // Builds the store and the screen in one go. A test that replaces lockService must do so
    // before calling this, because the dependencies are read at launch.
    void start(const std::function<void(AppSettings &)> &seed = {})
    {
        // The lambda captures this and reads lockService when the store launches, so an assignment
        // made earlier in the test body takes effect.
        adjustDependencies = [this](AppStore::Dependencies &deps) { deps.deviceLockCheckService = lockService; };
        AppSettings settings = AppSettings::defaultValue();
        // Analytics is enabled so that checkout-opened events are recorded and can be read back by
        // checkoutEntryPoints.
        settings.orvantaModeEnabled = true;
        settings.hasCompletedOnboarding = true;
        settings.analyticsEnabled = true;
        // The seed runs after the defaults are set, so a test can override any of them, such as a
        // saved intake or estimate.
        if (seed)
            seed(settings);
        launchWith(settings);
        // Events recorded during launch are dropped, so each test sees only the events its own
        // actions record.
        analytics->events.clear();
        makeView();
    }
    // A fresh TradeInView over whatever store is current. The tests call it again to act as
    // leaving the section and coming back, or to build a view over a newly launched store.
    void makeView()
    {
        view = std::make_unique<TradeInView>(appStore, &sceneStorage, links);
        // 940 by 640 is the size used for the default screenshots.
        view->resize(940, 640);
    }

    // Lets coalesced refreshes and finished checks run.
    static void settle()
    {
        // Five passes of the event loop. Work that posts events more than a few levels deep may
        // still be pending afterwards; those tests wait on a condition with processEventsUntil
        // instead.
        for (int pass = 0; pass < 5; ++pass)
            QCoreApplication::processEvents();
    }

    template <typename T = QWidget> T *child(const QString &name) const { return test::namedChild<T>(*view, name); }
    bool shown(QWidget *widget) const { return test::shownIn(widget, *view); }
    QPushButton *button(const QString &accessibleName) const { return test::shownButton(*view, accessibleName); }

    DeviceLockStatusPill *pill(const char *identifier) const
    {
        return child<DeviceLockStatusPill>(QString::fromLatin1(identifier));
    }
    QString caption(const char *identifier) const
    {
        // A pill's caption lives on its parent DeviceLockCheckRow. If the parent is some other
        // widget, an empty string is returned, which makes the comparison fail.
        auto *row = qobject_cast<DeviceLockCheckRow *>(pill(identifier)->parentWidget());
        return row ? row->caption()->text() : QString();
    }
    // Both pills and captions, iCloud first.
    QStringList lockTexts() const
    {
        return { pill("TradeInICloudLockStatus")->text(), caption("TradeInICloudLockStatus"),
            pill("TradeInDeviceManagementLockStatus")->text(), caption("TradeInDeviceManagementLockStatus") };
    }
    QString lockFreshness() const { return child<FreshnessText>(QStringLiteral("TradeInLockCheckFreshness"))->text(); }
    QPushButton *lockRefresh() const { return child<QPushButton>(QStringLiteral("TradeInLockCheckRefreshButton")); }
    BusyIndicator *lockProgress() const { return child<BusyIndicator>(QStringLiteral("TradeInLockCheckProgress")); }

    // The one button carrying the checkout identifier.
    QPushButton *checkoutButton() const
    {
        // Exactly one button is expected to carry the checkout identifier, whether it sits in the
        // estimate panel or in the banner. A duplicate is reported, and the first match or nullptr
        // is returned.
        const auto named = view->findChildren<QPushButton *>(QStringLiteral("TradeInGetQuoteButton"));
        EXPECT_EQ(named.size(), 1);
        return named.isEmpty() ? nullptr : named.first();
    }
    // The lower panels scrolled into view, then saved.
    void saveLockScreenshot(const QString &name)
    {
        // The view is resized back first, because some tests resize it. The lock panel is then
        // scrolled into view with 28 px of vertical margin, and the scroll bar is reset to the top
        // afterwards so later checks and screenshots start from there.
        view->resize(940, 640);
        settle();
        view->mainColumn()->ensureWidgetVisible(child(QStringLiteral("TradeInLockCheckPanel")), 0, 28);
        test::saveScreenshot(*view, name, QSize(940, 640));
        view->mainColumn()->verticalScrollBar()->setValue(0);
    }
    QStringList shownWarnings() const
    {
        return test::shownMessageTitles(*view, QStringLiteral("TradeInPricingWarning"));
    }

    QStringList checkoutEntryPoints() const
    {
        QStringList entries;
        // Collects the entry_point parameter of each checkout-opened event, in the order recorded.
        // The std::get expects that parameter to hold a string.
        for (const AnalyticsEventRecord &event : analytics->events) {
            if (event.name == AnalyticsEventName::tradeInCheckoutOpened)
                entries << std::get<QString>(event.parameters.at(QStringLiteral("entry_point")).value);
        }
        return entries;
    }

    CompletedTradeInIntake intake() const
    {
        // A completed intake for a different serial, on this device's model number and dated by
        // the test clock.
        return test::intakeForAnotherSerial(device->profile.modelNumber, clock->now());
    }

    // The toolbar item placed as the dashboard places it, in a shown bar.
    QToolButton *placeToggle()
    {
        // Replacing the toolbar destroys the previous bar and the item it holds. takeToolbarItem
        // moves the toggle out of the view, and placing it in a shown bar lets its isVisible
        // reflect the view's own choice.
        toolbar = std::make_unique<QWidget>();
        auto *row = new QHBoxLayout(toolbar.get());
        QWidget *item = view->takeToolbarItem();
        EXPECT_TRUE(item);
        row->addWidget(item);
        toolbar->show();
        settle();
        // If the item is not a QToolButton, this returns null, and the tests assert on that.
        return qobject_cast<QToolButton *>(item);
    }
    QWidget *summarySlot() const { return child(QStringLiteral("TradeInSummarySlot")); }
    bool summarySettled() const { return view->isSummaryShown() == summarySlot()->isVisible(); }

    // The held service shares the fixture's clock and lets a test keep a check in flight through
    // its gate.
    std::shared_ptr<test::HeldDeviceLockCheckService> held = std::make_shared<test::HeldDeviceLockCheckService>(clock);
    // This defaults to the held service. Tests assign another service here before start() to get
    // fixed or live verdicts.
    std::shared_ptr<DeviceLockChecking> lockService = held;
    // The opener records each opened URL and the number of analytics events recorded at the moment
    // of each open.
    std::shared_ptr<OrderedOpener> linkOpener = std::make_shared<OrderedOpener>(*analytics);
    std::shared_ptr<const ExternalLinkService> links
        = std::make_shared<const ExternalLinkService>(tradeInLinkConfig(), linkOpener);
    // Scene storage is a fixture member, so a choice saved by one view is still there for the next
    // view built by makeView.
    test::MemorySceneStorage sceneStorage;
    std::unique_ptr<TradeInView> view;
    // Declared after view, so it is destroyed first; it holds the toolbar item taken from the
    // view.
    std::unique_ptr<QWidget> toolbar;
};

TEST_F(TradeInViewTest, AppearanceStartsOneCheckAndComingBackStartsNone)
{
    // With the gate closed, the check started on appearance stays in flight, which keeps the
    // checking state on screen long enough to inspect it.
    held->gate.close();
    start();
    // Only showing the screen starts a check; constructing it does not.
    EXPECT_EQ(held->checks, 0) << "building the screen checks nothing";
    const QString checking = QStringLiteral("Checking\u2026");
    const QString checkingCaption = QStringLiteral("Checking local settings\u2026");
    EXPECT_EQ(lockTexts(), (QStringList { checking, checkingCaption, checking, checkingCaption }));
    // Before any check the state is idle, and idle leaves refresh enabled.
    EXPECT_TRUE(lockRefresh()->isEnabled());

    view->show();
    settle();
    // Exactly one check is started on the first appearance.
    EXPECT_EQ(held->checks, 1);
    EXPECT_EQ(lockTexts(), (QStringList { checking, checkingCaption, checking, checkingCaption }));
    EXPECT_TRUE(lockProgress()->isVisible());
    EXPECT_EQ(lockProgress()->accessibleName(), QStringLiteral("Checking device locks"));
    EXPECT_FALSE(lockRefresh()->isEnabled());
    EXPECT_EQ(lockFreshness(), QStringLiteral("Lock status not checked yet"));
    saveLockScreenshot(QStringLiteral("trade-in-lock-checking"));

    // Opening the gate lets the held check finish. The expectations show it answers locked for
    // iCloud and unlocked for device management.
    held->gate.open();
    settle();
    EXPECT_EQ(lockTexts(),
        (QStringList { QStringLiteral("Locked"), QStringLiteral("Unlock this device."), QStringLiteral("Unlocked"),
            QStringLiteral("Ready for trade-in.") }));
    EXPECT_EQ(pill("TradeInICloudLockStatus")->tint(), Tint::orange);
    EXPECT_EQ(pill("TradeInICloudLockStatus")->accessibleDescription(), QStringLiteral("Locked"));
    EXPECT_EQ(pill("TradeInICloudLockStatus")->symbolName(), QStringLiteral("lock.fill"));
    EXPECT_EQ(pill("TradeInDeviceManagementLockStatus")->tint(), Tint::green);
    EXPECT_FALSE(lockProgress()->isVisible());
    EXPECT_TRUE(lockRefresh()->isEnabled());
    // The freshness line reads from the fixture clock, and the check has just completed.
    EXPECT_EQ(lockFreshness(), QStringLiteral("Lock status checked today"));
    saveLockScreenshot(QStringLiteral("trade-in-lock-locked"));

    // Another section and back: a new screen over the same store.
    view.reset();
    // The clock moves on, but the verdict is kept in the store rather than in the view, so the new
    // screen shows "Locked" and does not start a second check.
    clock->advance(120);
    makeView();
    view->show();
    settle();
    EXPECT_EQ(held->checks, 1);
    EXPECT_EQ(pill("TradeInICloudLockStatus")->text(), QStringLiteral("Locked"));

    // Only the refresh button checks again, through checking.
    held->gate.close();
    lockRefresh()->click();
    settle();
    EXPECT_EQ(held->checks, 2);
    EXPECT_EQ(pill("TradeInICloudLockStatus")->text(), checking);
    EXPECT_FALSE(lockRefresh()->isEnabled());
    // The gate is reopened so the held refresh can complete instead of being left waiting at the
    // end of the test.
    held->gate.open();
}

TEST_F(TradeInViewTest, TheLiveCheckHereAnswersUnableToCheckForBothLocks)
{
    auto runner = std::make_shared<test::FakeProcessRunner>();
    // The live local checker, with a fake process runner it can call.
    lockService = std::make_shared<LocalDeviceLockCheckService>(LocalDeviceLockCheckService::live(runner, clock));
    start();
    view->show();
    // The live check finishes asynchronously, so the test waits on the store's state rather than
    // on a fixed number of event passes.
    ASSERT_TRUE(test::processEventsUntil(
        [&] { return appStore->deviceLockCheckState().kind() == DeviceLockCheckState::Kind::complete; }));
    settle();
    const QString unable = QStringLiteral("Unable to Check");
    const QString advice = QStringLiteral("Refresh or check it yourself.");
    EXPECT_EQ(lockTexts(), (QStringList { unable, advice, unable, advice }));
    EXPECT_EQ(pill("TradeInDeviceManagementLockStatus")->tint(), Tint::secondary);
    EXPECT_EQ(lockFreshness(), QStringLiteral("Lock status checked today"));
    // The fake runner received no requests, so neither verdict here came from running a process.
    EXPECT_TRUE(runner->requests().empty());
    saveLockScreenshot(QStringLiteral("trade-in-lock-unavailable"));
}

TEST_F(TradeInViewTest, ATickIsSavedAndReadByTheNextStoreOnTheSameFile)
{
    start();
    auto *backUp = child<QCheckBox>(QStringLiteral("PreparationItem-backUpMac"));
    // The checkbox shows no text of its own; its name is given only as its accessible name.
    EXPECT_EQ(backUp->text(), QString());
    EXPECT_EQ(backUp->accessibleName(), QStringLiteral("Back up your Mac"));
    EXPECT_FALSE(backUp->isChecked());
    backUp->click();
    // A click writes the tick into the store's settings straight away, with no event pass in
    // between.
    EXPECT_EQ(appStore->settings().completedTradeInPreparationItems,
        std::set<TradeInPreparationItem> { TradeInPreparationItem::backUpMac });
    // Clicking twice ticks the erase step and then unticks it, so only the backup tick should
    // survive into the next store.
    child<QCheckBox>(QStringLiteral("PreparationItem-eraseMac"))->click();
    child<QCheckBox>(QStringLiteral("PreparationItem-eraseMac"))->click();

    // The test waits for the settings to reach the file before dropping the store, so the next
    // store reads what was written.
    auto flushed = appStore->settingsFlushed();
    test::await(std::move(flushed));
    view.reset();
    appStore.reset();
    // A new store built from the same dependencies reads the same settings file.
    appStore = AppStore::create(tradeInDependencies());
    // The test waits until the new store has a sleeper pending on the test clock before building
    // the view over it.
    ASSERT_TRUE(test::processEventsUntil([&] { return clock->pendingSleepers() >= 1; }));
    makeView();
    EXPECT_TRUE(child<QCheckBox>(QStringLiteral("PreparationItem-backUpMac"))->isChecked());
    EXPECT_FALSE(child<QCheckBox>(QStringLiteral("PreparationItem-eraseMac"))->isChecked());

    // A change made elsewhere reaches the tick without a click of its own.
    appStore->setPreparationItem(TradeInPreparationItem::backUpMac, false);
    settle();
    EXPECT_FALSE(child<QCheckBox>(QStringLiteral("PreparationItem-backUpMac"))->isChecked());
}

// Assistive technology's toggle ticks a step as a click does: drawn, saved and counted once.
TEST_F(TradeInViewTest, TheAccessibilityToggleTicksAStepAndSavesIt)
{
    // Installs the accessible button handling that gives the checkboxes a toggle action.
    installAccessibleButtons();
    start();
    view->show();
    settle();
    for (const char *item : { "backUpMac", "signOutOfICloud" }) {
        auto *box = child<QCheckBox>(QStringLiteral("PreparationItem-") + QString::fromLatin1(item));
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(box);
        // The test stops here if there is no action interface, since the line after it would
        // dereference that interface.
        ASSERT_TRUE(accessible && accessible->actionInterface());
        accessible->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    }
    settle();
    const std::set<TradeInPreparationItem> ticked { TradeInPreparationItem::backUpMac,
        TradeInPreparationItem::signOutOfICloud };
    EXPECT_EQ(appStore->settings().completedTradeInPreparationItems, ticked);
    EXPECT_TRUE(child<QCheckBox>(QStringLiteral("PreparationItem-backUpMac"))->isChecked());
    // The accessible checked state is read back as well, so it is checked alongside the tick.
    EXPECT_TRUE(
        QAccessible::queryAccessibleInterface(child(QStringLiteral("PreparationItem-backUpMac")))->state().checked);

    // Toggled again: off, and saved so.
    QAccessible::queryAccessibleInterface(child(QStringLiteral("PreparationItem-backUpMac")))
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::toggleAction());
    // Toggling the backup step again removes it from the saved set and leaves the other tick in
    // place.
    settle();
    EXPECT_EQ(appStore->settings().completedTradeInPreparationItems,
        std::set<TradeInPreparationItem> { TradeInPreparationItem::signOutOfICloud });
    EXPECT_FALSE(child<QCheckBox>(QStringLiteral("PreparationItem-backUpMac"))->isChecked());
}

TEST_F(TradeInViewTest, OnlyFindMyHasAPageToOpenHereAndAskSupportSwitchesSection)
{
    start();
    struct Row
    {
        const char *item;
        QString label;
        bool enabled;
    };
    // Every step keeps its "Open …" label. Only Find My is enabled, because this config gives only
    // its page an address.
    const Row rows[] = {
        { "backUpMac", QStringLiteral("Open iCloud"), false },
        { "signOutOfICloud", QStringLiteral("Open Account"), false },
        { "disableFindMy", QStringLiteral("Open Find My"), true },
        { "eraseMac", QStringLiteral("Open Settings"), false },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.item);
        auto *open = child<QPushButton>(QStringLiteral("PreparationOpen-") + QString::fromLatin1(row.item));
        EXPECT_EQ(open->text(), row.label);
        EXPECT_EQ(open->isEnabled(), row.enabled);
        // Every button is clicked, disabled ones included. A disabled QPushButton ignores click(),
        // so only the Find My address should reach the opener.
        open->click();
    }
    EXPECT_EQ(linkOpener->opened, std::vector<QUrl> { QUrl(QStringLiteral("https://icloud.test/find")) });
    // Opening a step's page does not tick that step.
    EXPECT_TRUE(appStore->settings().completedTradeInPreparationItems.empty());

    button(QStringLiteral("Ask support about this Mac"))->click();
    // Asking support switches the dashboard section and opens no link.
    EXPECT_EQ(appStore->requestedDashboardSectionID(), QStringLiteral("support"));
}

TEST_F(TradeInViewTest, IdentifiersCopyTheirValuesAndNotUnknownAndTheNameStaysPlainText)
{
    device->profile.modelNumber.reset();
    device->profile.chassisModelNumber.reset();
    // A name containing markup checks that the label shows it as typed and does not render it.
    device->profile.name = QStringLiteral("<b>Sam</b>'s Mac");
    start();
    auto *name = child<QLabel>(QStringLiteral("TradeInDeviceName"));
    EXPECT_EQ(name->text(), QStringLiteral("<b>Sam</b>'s Mac"));
    EXPECT_EQ(name->textFormat(), Qt::PlainText);
    QStringList values;
    for (CopyableInfoRow *row : view->findChildren<CopyableInfoRow *>(QStringLiteral("TradeInIdentifierRow"))) {
        values << row->accessibleName() + QStringLiteral("=") + row->value();
        // Every copy button is clicked, including the rows that read "Unknown".
        row->copyButton()->click();
    }
    EXPECT_EQ(values,
        (QStringList { QStringLiteral("Serial Number=C02ABC123"), QStringLiteral("Model Number=Unknown"),
            QStringLiteral("Chassis Model=Unknown"), QStringLiteral("Model Identifier=MacBookPro18,3") }));
    // Only the two real values reach the pasteboard; the two "Unknown" rows copy nothing.
    EXPECT_EQ(pasteboard->texts, (QStringList { QStringLiteral("C02ABC123"), QStringLiteral("MacBookPro18,3") }));
}

TEST_F(TradeInViewTest, CheckoutRecordsTheEventFirstThenOpensTheIntakesAddress)
{
    const CompletedTradeInIntake saved = intake();
    start([&](AppSettings &settings) { settings.lastCompletedTradeInIntake = saved; });
    appStore->refreshQuote();
    // The test waits for a Resolved match, because only a resolved match adds its identifiers to
    // the checkout address.
    ASSERT_TRUE(test::processEventsUntil(
        [&] { return std::holds_alternative<SKUResolutionState::Resolved>(appStore->skuResolutionState().value); }));
    settle();

    // The local name start hides the fixture's start() for the rest of this test.
    QPushButton *start = checkoutButton();
    ASSERT_TRUE(start);
    EXPECT_EQ(start->text(), QStringLiteral("Start Trade-in"));
    EXPECT_TRUE(shown(start));
    start->click();
    EXPECT_EQ(checkoutEntryPoints(), QStringList { QStringLiteral("trade_in") });
    ASSERT_EQ(linkOpener->opened.size(), 1u);
    // The opener saw exactly the final event count at the moment it opened the link, so the
    // checkout event was recorded before the open and nothing was recorded after it.
    EXPECT_EQ(linkOpener->eventsBeforeOpen, std::vector<std::size_t> { analytics->events.size() });
    const QUrl opened = linkOpener->opened.front();
    // The address is built from the device profile, the resolved match, the saved intake's answers
    // and a false flag, which is the same call a test can repeat.
    EXPECT_EQ(opened,
        links->tradeInCheckoutURL(
            device->profile, checkoutResolution(appStore->skuResolutionState()), saved.answers, false));
    const QUrlQuery query(opened);
    // d_model comes from the resolved match, while the body condition and charger answer come from
    // the saved intake.
    EXPECT_EQ(query.queryItemValue(QStringLiteral("d_model")), QStringLiteral("5526"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("body_condition")), QStringLiteral("Good"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("power_or_charger_included")), QStringLiteral("no"));

    // During a refresh the match is not resolved, so checkout goes without identifiers.
    tradeIn->lookupGate.close();
    appStore->refreshQuote();
    settle();
    checkoutButton()->click();
    ASSERT_EQ(linkOpener->opened.size(), 2u);
    EXPECT_EQ(QUrlQuery(linkOpener->opened.back()).queryItemValue(QStringLiteral("d_model")), QString());
    EXPECT_EQ(
        QUrlQuery(linkOpener->opened.back()).queryItemValue(QStringLiteral("body_condition")), QStringLiteral("Good"));
    tradeIn->lookupGate.open();
}

TEST_F(TradeInViewTest, TheBannerStandsInForTheQuoteAndCarriesTheCheckoutIdentifier)
{
    start();
    // quoteUnavailable with nothing saved sets isInstantQuoteUnavailable, so the banner replaces
    // the panel, the state banner and the cache notice.
    appStore->setEstimateState(EstimateState::failure(AppAPIError::Case::quoteUnavailable));
    settle();
    auto *banner = child(QStringLiteral("TradeInInstantQuoteUnavailableBanner"));
    EXPECT_TRUE(shown(banner));
    EXPECT_FALSE(shown(child(QStringLiteral("TradeInEstimatePanel"))));
    EXPECT_FALSE(shown(child(QStringLiteral("TradeInEstimateStateBanner"))));
    EXPECT_FALSE(shown(child(QStringLiteral("TradeInOfflineCacheNotice"))));
    QPushButton *recycle = checkoutButton();
    ASSERT_TRUE(recycle);
    EXPECT_EQ(recycle->text(), QStringLiteral("Recycle Device"));
    // The checkout identifier now belongs to the banner's "Recycle Device" button, and
    // checkoutButton still finds exactly one.
    EXPECT_TRUE(banner->isAncestorOf(recycle));
    EXPECT_EQ(child<QPushButton>(QStringLiteral("TradeInInstantQuoteRefreshButton"))->accessibleDescription(),
        QStringLiteral("Estimate"));
    EXPECT_TRUE(child<QPushButton>(QStringLiteral("TradeInReviewConditionButton"))->isEnabled());

    recycle->click();
    // Checkout from the banner records its own entry point.
    EXPECT_EQ(checkoutEntryPoints(), QStringList { QStringLiteral("trade_in_unavailable_quote") });
    // No intake was seeded in this test, so the address carries no condition answer.
    EXPECT_EQ(QUrlQuery(linkOpener->opened.back()).queryItemValue(QStringLiteral("body_condition")), QString());

    // While onboarding is being prepared, only the review button is disabled; refresh and recycle
    // stay usable.
    appStore->setIsPreparingSellOnboarding(true);
    settle();
    EXPECT_FALSE(child<QPushButton>(QStringLiteral("TradeInReviewConditionButton"))->isEnabled());
    EXPECT_TRUE(child<QPushButton>(QStringLiteral("TradeInInstantQuoteRefreshButton"))->isEnabled());
    EXPECT_TRUE(recycle->isEnabled());

    // A priced estimate brings the panel back and the identifier with it.
    appStore->setEstimateState(EstimateState::success(uitest::estimateFixture(clock->now()), clock->now()));
    settle();
    EXPECT_FALSE(shown(banner));
    EXPECT_EQ(checkoutButton()->text(), QStringLiteral("Start Trade-in"));
}

TEST_F(TradeInViewTest, ThePanelAndTheBannerButtonsStackWhenNarrow)
{
    start();
    appStore->setEstimateState(EstimateState::success(uitest::estimateFixture(clock->now()), clock->now()));
    view->show();
    settle();
    auto *panel = child<TradeInEstimatePanel>(QStringLiteral("TradeInEstimatePanel"));
    view->resize(1400, 900);
    settle();
    // At 1400 px the panel is wide and shows its divider. At 560 px it is not wide, and the
    // divider is hidden.
    EXPECT_TRUE(panel->isWide());
    EXPECT_TRUE(shown(child(QStringLiteral("TradeInEstimateDivider"))));
    view->resize(560, 900);
    settle();
    EXPECT_FALSE(panel->isWide());
    EXPECT_FALSE(shown(child(QStringLiteral("TradeInEstimateDivider"))));
    // When narrow, the start button sits in the left half of the panel, under the figures.
    EXPECT_LT(panel->startButton()->geometry().left(), panel->width() / 2);

    appStore->setEstimateState(EstimateState::failure(AppAPIError::Case::quoteUnavailable));
    settle();
    auto *banner = child<InstantQuoteUnavailableBanner>(QStringLiteral("TradeInInstantQuoteUnavailableBanner"));
    EXPECT_FALSE(banner->isWide());
    const auto refresh = child<QPushButton>(QStringLiteral("TradeInInstantQuoteRefreshButton"))->geometry();
    const auto recycle = banner->recycleButton()->geometry();
    // The narrow banner stacks its buttons, all at one shared width, with refresh above recycle.
    EXPECT_EQ(refresh.width(), recycle.width());
    EXPECT_LT(refresh.bottom(), recycle.top());
    view->resize(1400, 900);
    settle();
    EXPECT_TRUE(banner->isWide());
    // Wide: one row from the leading edge, each button at its natural width, the space after them.
    auto *refreshButton = child<QPushButton>(QStringLiteral("TradeInInstantQuoteRefreshButton"));
    auto *review = child<QPushButton>(QStringLiteral("TradeInReviewConditionButton"));
    QWidget *row = refreshButton->parentWidget();
    EXPECT_EQ(refreshButton->x(), 0);
    // leading is the x at which the next button is expected to start.
    int leading = 0;
    for (QPushButton *button : { refreshButton, review, banner->recycleButton() }) {
        EXPECT_EQ(button->x(), leading) << button->objectName().toStdString();
        EXPECT_EQ(button->width(), std::max(button->sizeHint().width(), button->minimumWidth()))
            << button->objectName().toStdString();
        EXPECT_LE(std::abs(button->geometry().center().y() - refreshButton->geometry().center().y()), 1);
        // right() + 1 is the exclusive right edge, and 12 px is the spacing. For example, refresh
        // at x 0 and width 100 has right() 99, so review is expected at x 112.
        leading = button->geometry().right() + 1 + 12;
    }
    // More than 100 px stay empty after the last button, so the row packs its buttons at the
    // leading edge rather than spreading them out.
    EXPECT_GT(row->width() - leading, 100);
}

// The estimate's two figures keep their row while both amounts fit it whole; in a column too
// narrow for that, the store credit goes under the cash.
TEST(TradeInEstimatePanelTest, TheFiguresStackOnlyWhereTheirRowWouldCutThem)
{
    // Placed by hand, as the screen's column places it: any width, whatever the row would need.
    QWidget host;
    // The host can be shown without appearing on screen, which lets layout and geometry run in the
    // test.
    host.setAttribute(Qt::WA_DontShowOnScreen);
    host.resize(1200, 800);
    // The panel is parented to the host, which owns it and deletes it.
    auto &panel = *new TradeInEstimatePanel(&host);
    host.show();
    auto *cash = panel.findChild<QWidget *>(QStringLiteral("TradeInCashEstimate"));
    auto *credit = panel.findChild<QWidget *>(QStringLiteral("TradeInStoreCreditEstimate"));
    ASSERT_TRUE(cash && credit);
    // A fixed zone and date keep the freshness text the same on every run.
    const QTimeZone zone("Europe/London");
    const Date now = Date::fromDateTime(QDateTime(QDate(2026, 3, 2), QTime(10, 0), zone));
    const auto showAmounts = [&](const char *cashText, const char *creditText, int width) {
        TradeInEstimatePresentation estimate;
        estimate.cashText = QString::fromUtf8(cashText);
        estimate.storeCreditText = QString::fromUtf8(creditText);
        estimate.statusText = QStringLiteral("Based on this Mac's detected model and specification.");
        estimate.checkedAt = now;
        // The presentation is set first and the geometry second. Two event passes then let the
        // layout settle at the new width.
        panel.setPresentation(estimate, now, zone);
        panel.setGeometry(0, 0, width, 700);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    };
    // The width the figures' row needs: both size hints plus the 32 px gap between them.
    const auto figuresRow = [&] { return cash->sizeHint().width() + 32 + credit->sizeHint().width(); };
    // A figure counts as whole when its amount label is at least as wide as its minimum size hint,
    // meaning the text is not cut.
    const auto whole = [](const QWidget *figure) {
        const auto *amount = figure->findChild<QLabel *>(QStringLiteral("TradeInEstimateAmount"));
        return amount->width() >= amount->minimumSizeHint().width();
    };

    showAmounts("\u00a3500.00", "\u00a3550.00", 1000);
    const int priced = figuresRow();
    showAmounts("Unavailable", "Unavailable", 1000);
    const int unavailable = figuresRow();
    // The two rows must differ by more than 20 px, so that a width strictly between them exists.
    ASSERT_LT(priced + 20, unavailable);
    // A column between the two rows' widths.
    const int padding = 1000 - RowReflow::rowWidth(&panel, 1000);
    // Example: a priced row of 300 px, an unavailable row of 400 px and padding of 40 give 390.
    // That leaves room for the 300 px row but not the 400 px one.
    const int between = (priced + unavailable) / 2 + padding;

    showAmounts("\u00a3500.00", "\u00a3550.00", between);
    EXPECT_FALSE(panel.isWide());
    EXPECT_TRUE(panel.areFiguresSideBySide());
    EXPECT_EQ(credit->y(), cash->y());
    EXPECT_GT(credit->x(), cash->geometry().right());

    showAmounts("Unavailable", "Unavailable", between);
    EXPECT_FALSE(panel.areFiguresSideBySide());
    EXPECT_EQ(credit->x(), cash->x());
    EXPECT_GT(credit->y(), cash->geometry().bottom());
    EXPECT_TRUE(whole(cash));
    EXPECT_TRUE(whole(credit));

    // The wide row always has the figures side by side.
    showAmounts("Unavailable", "Unavailable", panel.wideRowWidth() + padding);
    EXPECT_TRUE(panel.isWide());
    EXPECT_TRUE(panel.areFiguresSideBySide());
    EXPECT_EQ(credit->y(), cash->y());
    EXPECT_TRUE(whole(cash));
    EXPECT_TRUE(whole(credit));
    showAmounts("Unavailable", "Unavailable", between);
    // The screenshot is at least as tall as the panel needs at that width.
    test::saveScreenshot(panel, QStringLiteral("trade-in-estimate-figures-stacked"),
        QSize(between, std::max(panel.heightForWidth(between), panel.sizeHint().height())));
}

// In a narrow window every identifier shows whole: once one value cannot keep beside its label,
// every label goes above its value, so the rows stay alike.
TEST_F(TradeInViewTest, NarrowIdentifierRowsPutEveryLabelAboveItsValue)
{
    // Long values make the widest row need more room than the others, so the panel can be made too
    // narrow for that row alone.
    device->profile.serialNumber = QStringLiteral("UITESTC02XY123");
    device->profile.modelIdentifier = QStringLiteral("MacBookPro18,3 (Apple Silicon, 2021)");
    start();
    view->show();
    view->resize(1200, 900);
    settle();
    auto *panel = child<TradeInIdentifiersPanel>(QStringLiteral("TradeInIdentifiersPanel"));
    ASSERT_EQ(panel->rows().size(), 4U);
    // At 1200 px every row still fits its label beside its value.
    for (const CopyableInfoRow *row : panel->rows())
        EXPECT_TRUE(row->isWide()) << row->accessibleName().toStdString();

    int needed = 0;
    // needed is the largest width any row needs to keep its label beside its value.
    for (const CopyableInfoRow *row : panel->rows())
        needed = std::max(needed, row->besideWidth());
    // Narrower until the panel is just too narrow for the widest row; the others would still fit.
    for (int width = view->width(); RowReflow::rowWidth(panel, panel->width()) >= needed && width > 300; width -= 8) {
        view->resize(width, 900);
        settle();
    }
    ASSERT_LT(RowReflow::rowWidth(panel, panel->width()), needed);
    // Row 1 would still fit beside its value, so its stacking here comes from the widest row, not
    // from its own width.
    ASSERT_GE(RowReflow::rowWidth(panel, panel->width()), panel->rows()[1]->besideWidth());
    for (const CopyableInfoRow *row : panel->rows()) {
        EXPECT_FALSE(row->isWide()) << row->accessibleName().toStdString();
        const auto *value = row->findChild<QLabel *>(QStringLiteral("CopyableInfoRowValue"));
        EXPECT_GE(value->width(), value->minimumSizeHint().width()) << value->text().toStdString();
        // Each value keeps its full width and the height its wrapped text needs, so nothing is
        // clipped.
        EXPECT_GE(value->height(), value->heightForWidth(value->width())) << value->text().toStdString();
    }
}

TEST_F(TradeInViewTest, WithoutAModelNumberARefreshFindsNoMatch)
{
    device->profile.modelNumber.reset();
    start();
    // The missing model number is warned about before any refresh.
    EXPECT_EQ(shownWarnings(), QStringList { QStringLiteral("Model number unavailable") });
    appStore->refreshQuote();
    // The refresh ends in a failure; the test waits for it rather than settling a fixed number of
    // times.
    ASSERT_TRUE(test::processEventsUntil([&] { return appStore->estimateState().is<EstimateState::Failure>(); }));
    settle();
    EXPECT_EQ(
        shownWarnings(), (QStringList { QStringLiteral("Model number unavailable"), QStringLiteral("No SKU match") }));
    // noSKUMatch keeps the estimate panel, showing "Unavailable" figures and the error as its
    // status, rather than switching to the banner.
    EXPECT_TRUE(shown(child(QStringLiteral("TradeInEstimatePanel"))));
    QStringList amounts;
    for (QLabel *amount : view->findChildren<QLabel *>(QStringLiteral("TradeInEstimateAmount")))
        amounts << amount->text();
    EXPECT_EQ(amounts, (QStringList { QStringLiteral("Unavailable"), QStringLiteral("Unavailable") }));
    EXPECT_EQ(child<QLabel>(QStringLiteral("TradeInEstimateStatus"))->text(),
        AppAPIError(AppAPIError::Case::noSKUMatch).message());
    test::saveScreenshot(*view, QStringLiteral("trade-in-no-match"), QSize(940, 640));
    test::saveScreenshot(*view, QStringLiteral("trade-in-no-match-wide"), QSize(1400, 900));
}

TEST_F(TradeInViewTest, ASavedEstimateAndALockedCheckerShowTheirFigures)
{
    lockService
        = std::make_shared<FixedDeviceLockCheckService>(DeviceLockStatus::locked, DeviceLockStatus::locked, clock);
    // A saved estimate in the settings is shown as restored, which brings up the offline cache
    // notice.
    start([&](AppSettings &settings) { settings.lastTradeInEstimate = uitest::estimateFixture(clock->now()); });
    view->show();
    settle();
    QStringList amounts;
    for (QLabel *amount : view->findChildren<QLabel *>(QStringLiteral("TradeInEstimateAmount")))
        amounts << amount->text();
    EXPECT_EQ(amounts, (QStringList { QStringLiteral("\u00a3725.00"), QStringLiteral("\u00a3797.50") }));
    EXPECT_TRUE(shown(child(QStringLiteral("TradeInOfflineCacheNotice"))));
    EXPECT_EQ(test::shownMessageTitles(*view, QStringLiteral("TradeInOfflineCacheNotice")),
        QStringList { QStringLiteral("Offline cache") });
    EXPECT_EQ(pill("TradeInICloudLockStatus")->text(), QStringLiteral("Locked"));
    EXPECT_EQ(pill("TradeInDeviceManagementLockStatus")->text(), QStringLiteral("Locked"));
    // With both verdicts locked, the device-management row shows its own caption.
    EXPECT_EQ(caption("TradeInDeviceManagementLockStatus"), QStringLiteral("Request device to be unenrolled."));
    test::saveScreenshot(*view, QStringLiteral("trade-in-priced"), QSize(940, 640));
    test::saveScreenshot(*view, QStringLiteral("trade-in-priced-wide"), QSize(1400, 900));
}

TEST_F(TradeInViewTest, ScreenshotsOfTheBannerAndALoadingQuote)
{
    lockService
        = std::make_shared<FixedDeviceLockCheckService>(DeviceLockStatus::unlocked, DeviceLockStatus::unlocked, clock);
    start();
    view->show();
    appStore->setEstimateState(EstimateState::loading());
    settle();
    QStringList amounts;
    for (QLabel *amount : view->findChildren<QLabel *>(QStringLiteral("TradeInEstimateAmount")))
        amounts << amount->text();
    EXPECT_EQ(amounts, (QStringList { QStringLiteral("Calculating"), QStringLiteral("Calculating") }));
    test::saveScreenshot(*view, QStringLiteral("trade-in-loading"), QSize(940, 640));
    // The fixed checker answered unlocked for both rows, so this same screen also gives the
    // unlocked lock screenshot.
    saveLockScreenshot(QStringLiteral("trade-in-lock-unlocked"));

    appStore->setEstimateState(EstimateState::failure(AppAPIError::Case::quoteUnavailable));
    settle();
    EXPECT_EQ(child<QLabel>(QStringLiteral("TradeInInstantQuoteUnavailableTitle"))->text(),
        QStringLiteral("We couldn't generate an instant quote"));
    // The banner is saved at three sizes: narrow, default and wide.
    test::saveScreenshot(*view, QStringLiteral("trade-in-banner-narrow"), QSize(560, 900));
    test::saveScreenshot(*view, QStringLiteral("trade-in-banner"), QSize(940, 640));
    test::saveScreenshot(*view, QStringLiteral("trade-in-banner-wide"), QSize(1400, 900));
}

TEST_F(TradeInViewTest, WithoutACompletedIntakeThereIsNoToggleNorSummary)
{
    // The scene says the summary is presented, but with no completed intake the toggle and the
    // summary both stay hidden.
    sceneStorage.setBoolValue(QString::fromLatin1(TradeInView::summaryPresentedKey), true);
    start();
    view->show();
    QToolButton *toggle = placeToggle();
    ASSERT_TRUE(toggle);
    EXPECT_EQ(toggle->objectName(), QStringLiteral("TradeInSummaryToggle"));
    EXPECT_FALSE(toggle->isVisible());
    EXPECT_FALSE(summarySlot()->isVisible());
    EXPECT_FALSE(view->isSummaryShown());

    // The questionnaire's completion brings both at once.
    appStore->updateSettings([&](AppSettings &s) { s.lastCompletedTradeInIntake = intake(); });
    settle();
    EXPECT_TRUE(toggle->isVisible());
    EXPECT_TRUE(summarySlot()->isVisible());
}

TEST_F(TradeInViewTest, TheToggleHidesAndShowsTheSummaryAndTheSceneKeepsIt)
{
    const CompletedTradeInIntake saved = intake();
    start([&](AppSettings &settings) {
        settings.lastCompletedTradeInIntake = saved;
        settings.lastTradeInEstimate = uitest::estimateFixture(clock->now());
    });
    view->resize(1400, 900);
    view->show();
    QToolButton *toggle = placeToggle();
    ASSERT_TRUE(toggle);
    EXPECT_TRUE(toggle->isVisible());
    EXPECT_TRUE(toggle->isChecked());
    EXPECT_EQ(toggle->text(), QStringLiteral("My Mac Summary"));
    EXPECT_EQ(toggle->property("symbolName").toString(), QStringLiteral("sidebar.right"));
    EXPECT_EQ(toggle->toolTip(), QStringLiteral("Hide My Mac Summary"));
    EXPECT_EQ(toggle->accessibleDescription(), QStringLiteral("Open"));
    EXPECT_TRUE(summarySlot()->isVisible());
    // The expected widths of the summary slot and of its scroll area when the summary is open at
    // 1400 px.
    EXPECT_EQ(summarySlot()->width(), 356);
    EXPECT_EQ(child(QStringLiteral("TradeInSummaryScroll"))->width(), 340);

    // The summary as of the last step: every answer, the battery's included.
    QStringList labels;
    for (const SellSummaryRow &row : child<SellOnboardingSummaryView>(QStringLiteral("SellOnboardingSummary"))->rows())
        labels << row.label + QStringLiteral("=") + row.value;
    EXPECT_TRUE(labels.contains(QStringLiteral("Body Condition=Good Condition"))) << labels.join(u'|').toStdString();
    EXPECT_TRUE(labels.contains(QStringLiteral("Battery Condition=Good Condition"))) << labels.join(u'|').toStdString();
    EXPECT_TRUE(labels.contains(QStringLiteral("Power Cable/Charger=No"))) << labels.join(u'|').toStdString();
    test::saveScreenshot(*view, QStringLiteral("trade-in-summary"), QSize(1400, 900));

    toggle->click();
    // The scene keeps the choice as the string "false".
    EXPECT_EQ(sceneStorage.value(QString::fromLatin1(TradeInView::summaryPresentedKey)), QStringLiteral("false"));
    EXPECT_FALSE(toggle->isChecked());
    EXPECT_EQ(toggle->toolTip(), QStringLiteral("Show My Mac Summary"));
    EXPECT_EQ(toggle->accessibleDescription(), QStringLiteral("Closed"));
    // isSummaryShown changes on the click, while the slot's visibility follows later, so the test
    // waits for it.
    EXPECT_FALSE(view->isSummaryShown());
    ASSERT_TRUE(test::processEventsUntil([&] { return !summarySlot()->isVisible(); }));
    test::saveScreenshot(*view, QStringLiteral("trade-in-summary-hidden"), QSize(1400, 900));

    // Reopened: the kept choice, placed without sliding.
    toolbar.reset();
    view.reset();
    makeView();
    view->show();
    toggle = placeToggle();
    // The new view reads the kept choice from scene storage and starts hidden.
    EXPECT_FALSE(toggle->isChecked());
    EXPECT_FALSE(summarySlot()->isVisible());
    toggle->click();
    EXPECT_TRUE(view->isSummaryShown());
    // The test waits for the slot to reach its full open width after the toggle is clicked.
    ASSERT_TRUE(test::processEventsUntil([&] { return summarySlot()->width() == 356; }));
    EXPECT_EQ(sceneStorage.value(QString::fromLatin1(TradeInView::summaryPresentedKey)), QStringLiteral("true"));
}

TEST_F(TradeInViewTest, EditingTheQuoteDisablesBothEditButtonsWhileItIsPrepared)
{
    const CompletedTradeInIntake saved = intake();
    start([&](AppSettings &settings) { settings.lastCompletedTradeInIntake = saved; });
    appStore->setEstimateState(EstimateState::failure(AppAPIError::Case::quoteUnavailable));
    view->show();
    settle();
    auto *review = child<QPushButton>(QStringLiteral("TradeInReviewConditionButton"));
    auto *edit = child<QPushButton>(QStringLiteral("TradeInReenterSetupButton"));
    EXPECT_EQ(edit->accessibleName(), QStringLiteral("Edit Specification & Condition"));
    // The doubled ampersand in the text is how Qt shows a literal "&" instead of a mnemonic.
    EXPECT_EQ(edit->text(), QStringLiteral("Edit Specification && Condition")) << "shown with its ampersand";
    EXPECT_EQ(edit->property("symbolName").toString(), QStringLiteral("pencil"));
    EXPECT_TRUE(review->isEnabled());
    EXPECT_TRUE(edit->isEnabled());

    // Holding the lookup keeps onboarding preparation running, so the disabled buttons can be
    // observed.
    tradeIn->lookupGate.close();
    edit->click();
    settle();
    EXPECT_TRUE(appStore->isPreparingSellOnboarding());
    ASSERT_TRUE(appStore->settings().sellOnboardingDraft);
    // Edit starts the draft with the editQuote entry point.
    EXPECT_EQ(appStore->settings().sellOnboardingDraft->entryPoint, SellOnboardingEntryPoint::editQuote);
    EXPECT_FALSE(review->isEnabled());
    EXPECT_FALSE(edit->isEnabled());
    // A second press while it runs starts nothing new.
    review->click();

    tradeIn->lookupGate.open();
    // Once preparation finishes, the edit button is enabled again.
    ASSERT_TRUE(test::processEventsUntil([&] { return !appStore->isPreparingSellOnboarding(); }));
    settle();
    EXPECT_TRUE(edit->isEnabled());
}

TEST_F(TradeInViewTest, TheDashboardShowsTheScreenWithItsToggleBeforeRefreshDevice)
{
    const CompletedTradeInIntake saved = intake();
    start([&](AppSettings &settings) { settings.lastCompletedTradeInIntake = saved; });
    // The fixture's own view is dropped, so findChild can only find the dashboard's trade-in
    // screen.
    view.reset();
    test::RecordingWindowFunctions windows;
    DashboardView dashboard(appStore, sceneStorage, windows);
    dashboard.resize(1400, 900);
    dashboard.show();
    // The section is selected only after the dashboard's start tasks have finished.
    ASSERT_TRUE(test::processEventsUntil([&] { return dashboard.navigation().runningStartTasks() == 0; }));
    dashboard.navigation().setSelection(DashboardSection::tradeIn);
    ASSERT_TRUE(test::processEventsUntil([&] { return dashboard.findChild<TradeInView *>() != nullptr; }));
    settle();
    auto *toggle = dashboard.findChild<QToolButton *>(QStringLiteral("TradeInSummaryToggle"));
    auto *refresh = dashboard.findChild<QToolButton *>(QStringLiteral("DashboardRefreshDeviceButton"));
    ASSERT_TRUE(toggle);
    ASSERT_TRUE(refresh);
    EXPECT_TRUE(toggle->isVisible());
    QLayout *bar = nullptr;
    // Finds the horizontal layout that holds the refresh button, which is the dashboard's toolbar.
    for (QHBoxLayout *layout : dashboard.findChildren<QHBoxLayout *>()) {
        if (layout->indexOf(refresh) >= 0)
            bar = layout;
    }
    ASSERT_TRUE(bar);
    // The toggle sits immediately before the refresh button in that bar.
    EXPECT_EQ(bar->indexOf(toggle), bar->indexOf(refresh) - 1);
    EXPECT_TRUE(dashboard.findChild<QWidget *>(QStringLiteral("TradeInSummarySlot"))->isVisible());
    toggle->click();
    EXPECT_EQ(sceneStorage.value(QString::fromLatin1(TradeInView::summaryPresentedKey)), QStringLiteral("false"));

    // Assistive technology's toggle action acts as a click does.
    QAccessible::queryAccessibleInterface(toggle)->actionInterface()->doAction(
        QAccessibleActionInterface::toggleAction());
    // The accessible toggle action flips the kept choice back to "true", as a click does.
    EXPECT_EQ(sceneStorage.value(QString::fromLatin1(TradeInView::summaryPresentedKey)), QStringLiteral("true"));
    EXPECT_TRUE(toggle->isChecked());
}

} // namespace trade_in_view_test
} // namespace velmorant::ui
