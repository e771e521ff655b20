// The setup page over the store: the switches and their rule, the path cards, the privacy-policy
// panel and its failure, both finishes with the shell's steps in order, a finish held while the
// owner changes path or the page goes away, and the resume of a saved draft.
#include "ui/screens/OnboardingView.h"
#include "support/TradeInStoreFixture.h"
#include "support/ui/FakeWebContentView.h"
#include "support/ui/MemorySceneStorage.h"
#include "support/ui/RecordingWindowFunctions.h"
#include "support/ui/ScreenQueries.h"
#include "support/ui/Screenshot.h"
#include "ui/dashboard/DashboardNavigation.h"
#include "ui/dashboard/DashboardScreens.h"
#include "ui/dashboard/DashboardView.h"
#include "ui/screens/ScreenWidgets.h"
#include "ui/screens/SellOnboardingFlowView.h"
#include "ui/shared/StateMessage.h"
#include "ui/shared/ToggleSwitch.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace velmorant::ui {

namespace onboarding_view_test {
namespace {

// The page is given this address, the fake web view records it as loaded, and the link activation
// below emits it.
const QUrl policyURL(QStringLiteral("https://shop.test/velmorant-app-privacy-policy/"));
// Fed to the fake view as its load failure; the panel must show it back as the message's detail.
const QString loadFailure = QStringLiteral("Content could not load in this window.");

// The fixture builds the page alone or inside the whole dashboard. The shell calls, created web
// views and requested sections are recorded here so tests can check what happened and in what
// order.
class OnboardingViewTest : public test::TradeInStoreFixture
{
protected:
    void TearDown() override
    {
        // The page and dashboard go before the base fixture's teardown; flushing deferred deletes
        // next ensures no widget queued for deletion is still waiting when the base fixture tears
        // down.
        page.reset();
        dashboard.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TradeInStoreFixture::TearDown();
    }

    void launchFirstRun()
    {
        // Default settings with onboarding not completed, so the setup page is what the app shows.
        AppSettings settings = AppSettings::defaultValue();
        settings.hasCompletedOnboarding = false;
        launchWith(settings);
    }
    WebContentViewFactory webFactory()
    {
        // Each view the page or panel creates is a fake, kept as a QPointer. Tests can count views
        // and see one turn null when its panel deletes it.
        return [this](QWidget *parent) {
            auto *view = new test::FakeWebContentView(parent);
            views.push_back(view);
            return view;
        };
    }
    void open()
    {
        // The page stands alone here, not inside the dashboard, at 940 by 640.
        page = std::make_unique<OnboardingView>(appStore, sceneStorage, &windows, webFactory(), policyURL);
        page->resize(940, 640);
        page->show();
        settle();
    }
    // The whole main window at its smallest, which shows the setup page while setup is not done.
    OnboardingView *openDashboard()
    {
        ScreenServices services;
        services.webContent = webFactory();
        dashboard = std::make_unique<DashboardView>(appStore, sceneStorage, windows, std::move(services));
        dashboard->resize(940, 640);
        dashboard->show();
        settle();
        // Null when the dashboard shows some page other than setup.
        return dashboard->findChild<OnboardingView *>();
    }
    static void settle()
    {
        // Three passes let work queued by other queued work run; deferred deletes are then flushed
        // so QPointers to removed widgets read null.
        for (int pass = 0; pass < 3; ++pass)
            QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    template <typename T = QWidget> T *child(const QString &name) const { return test::namedChild<T>(*page, name); }
    // Switches found by the name a screen reader reads rather than an object name. A missing one
    // records a failure but returns null instead of aborting the test.
    ToggleSwitch *toggle(const QString &accessibleName) const
    {
        for (ToggleSwitch *found : page->findChildren<ToggleSwitch *>()) {
            if (found->accessibleName() == accessibleName)
                return found;
        }
        ADD_FAILURE() << "no switch " << accessibleName.toStdString();
        return nullptr;
    }
    QPushButton *finish() const { return child<QPushButton>(QStringLiteral("OnboardingFinishButton")); }
    // The card's description: the label showing the text the card is described by.
    QLabel *description(CardButton *card) const
    {
        for (QLabel *label : card->findChildren<QLabel *>()) {
            // The description is found by matching its text to the card's accessible description;
            // the first matching label wins.
            if (label->text() == card->accessibleDescription())
                return label;
        }
        ADD_FAILURE() << "no description in " << card->objectName().toStdString();
        return nullptr;
    }
    void launchFirstRunWithDraft(bool analytics)
    {
        AppSettings settings = AppSettings::defaultValue();
        settings.hasCompletedOnboarding = false;
        // The starting analytics setting is given because the tests using this helper start from
        // different values.
        settings.analyticsEnabled = analytics;
        launchWith(settings);
        // The draft is captured through the store and awaited before the page opens, so the page
        // finds a saved draft from its first show.
        test::await(appStore->captureSellOnboardingDraft(SellOnboardingEntryPoint::onboarding));
        ASSERT_TRUE(appStore->settings().sellOnboardingDraft);
        settle();
    }
    // What a screen reader reads for the widget.
    static QString accessibleName(QWidget *widget)
    {
        // Reads the name through the accessibility interface, so the check covers what is
        // announced and not just the button's text.
        return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
    }
    void choose(const QString &card)
    {
        // A path card plus the privacy agreement is what enables finish.
        child<CardButton>(card)->click();
        child<QCheckBox>(QStringLiteral("OnboardingPrivacyPolicyToggle"))->click();
    }
    void activatePolicyLink()
    {
        auto *label = child<QLabel>(QStringLiteral("OnboardingPrivacyPolicyLabel"));
        // The label must not open links itself; the page has to handle the link by opening its
        // panel.
        ASSERT_FALSE(label->openExternalLinks());
        Q_EMIT label->linkActivated(policyURL.toString());
    }
    // The shell's steps and the requested sections, in the order they happened.
    void recordRequestedSections()
    {
        // context is the receiver, so the connection lasts only as long as the fixture. Each
        // change adds "requested" plus the section, or "-" when cleared, into the same list as the
        // shell calls, keeping one order.
        QObject::connect(appStore.get(), &AppStore::requestedDashboardSectionIDChanged, &context, [this] {
            windows.calls << QStringLiteral("requested ") + appStore->requestedDashboardSectionID().value_or("-");
        });
    }
    QStringList finishSteps() const
    {
        // Activation policy calls and cleared requests are dropped so the rest compares directly
        // against the expected finish sequence.
        QStringList steps;
        for (const QString &call : windows.calls) {
            if (call != QLatin1String("applyActivationPolicy") && call != QLatin1String("requested -"))
                steps << call;
        }
        return steps;
    }

    test::MemorySceneStorage sceneStorage;
    test::RecordingWindowFunctions windows;
    // QPointers, so a view deleted with its panel reads as null instead of dangling.
    std::vector<QPointer<test::FakeWebContentView>> views;
    std::unique_ptr<OnboardingView> page;
    std::unique_ptr<DashboardView> dashboard;
    // Receiver for the section recording connection only.
    QObject context;
};

TEST_F(OnboardingViewTest, ANewPageStartsWithItsDefaultsAndAnalyticsOffTurnsAdsOff)
{
    launchFirstRun();
    open();
    EXPECT_FALSE(child<CardButton>(QStringLiteral("OnboardingPurchasedCard"))->isChecked());
    EXPECT_FALSE(child<CardButton>(QStringLiteral("OnboardingSellingCard"))->isChecked());
    EXPECT_FALSE(finish()->isVisibleTo(page.get()));
    EXPECT_TRUE(toggle(QStringLiteral("Allow notifications"))->isChecked());
    EXPECT_TRUE(toggle(QStringLiteral("Open at login and keep running in the background"))->isChecked());
    auto *analytics = child<ToggleSwitch>(QStringLiteral("OnboardingAnalyticsToggle"));
    auto *ads = child<ToggleSwitch>(QStringLiteral("OnboardingAdsMeasurementToggle"));
    EXPECT_FALSE(analytics->isChecked());
    EXPECT_FALSE(ads->isChecked());
    EXPECT_FALSE(ads->isEnabled());
    EXPECT_FALSE(child<QCheckBox>(QStringLiteral("OnboardingPrivacyPolicyToggle"))->isChecked());

    // Analytics on enables ads; ads on; analytics off unchecks and disables ads and clears the
    // state; analytics on again enables ads but leaves them off.
    analytics->click();
    ASSERT_TRUE(ads->isEnabled());
    ads->click();
    EXPECT_TRUE(page->state().wantsAdsMeasurement);
    analytics->click();
    EXPECT_FALSE(ads->isChecked());
    EXPECT_FALSE(ads->isEnabled());
    EXPECT_FALSE(page->state().wantsAdsMeasurement);
    analytics->click();
    EXPECT_TRUE(ads->isEnabled());
    EXPECT_FALSE(ads->isChecked());
}

TEST_F(OnboardingViewTest, CardsChooseTheSectionAndTheAgreementEnablesFinishing)
{
    launchFirstRun();
    // The error is set before the page opens and holds markup, to check it is shown as plain text.
    appStore->setErrorMessage(QStringLiteral("<b>Login item</b> refused"));
    open();
    auto *buy = child<CardButton>(QStringLiteral("OnboardingPurchasedCard"));
    auto *sell = child<CardButton>(QStringLiteral("OnboardingSellingCard"));
    EXPECT_EQ(buy->accessibleName(), QStringLiteral("Buy"));
    // Without a chosen path the error line is hidden, as it lives in the section.
    EXPECT_FALSE(child<QWidget>(QStringLiteral("OnboardingError"))->isVisibleTo(page.get()));

    sell->click();
    sell->click(); // a second click keeps the card
    EXPECT_TRUE(sell->isChecked());
    EXPECT_FALSE(buy->isChecked());
    EXPECT_EQ(finish()->text(), QStringLiteral("Next Step"));
    EXPECT_EQ(accessibleName(finish()), QStringLiteral("Next Step"));
    // A path alone does not enable finish; the agreement is still off.
    EXPECT_FALSE(finish()->isEnabled());
    auto *error = child<SymbolTextLabel>(QStringLiteral("OnboardingError"));
    EXPECT_TRUE(error->isVisibleTo(page.get()));
    EXPECT_EQ(error->textLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(error->text(), QStringLiteral("<b>Login item</b> refused"));

    child<QCheckBox>(QStringLiteral("OnboardingPrivacyPolicyToggle"))->click();
    // Switching to buy keeps the agreement, so finish stays enabled with the buy title.
    EXPECT_TRUE(finish()->isEnabled());
    buy->click();
    EXPECT_TRUE(buy->isChecked());
    EXPECT_FALSE(sell->isChecked());
    EXPECT_EQ(finish()->text(), QStringLiteral("Finish Setup"));
    EXPECT_EQ(accessibleName(finish()), QStringLiteral("Finish Setup"));
    EXPECT_TRUE(finish()->isEnabled());
}

// Nothing to scroll before a path is chosen, even in the smallest window; the chosen path's
// switches and agreement make the page taller than the window.
TEST_F(OnboardingViewTest, TheScrollBarShowsOnlyWhenThePageIsTallerThanTheWindow)
{
    launchFirstRun();
    open();
    auto *scroll = child<QScrollArea>(QStringLiteral("OnboardingSetupPage"));
    ASSERT_TRUE(scroll);
    // Before a path is chosen the content fits the viewport at 940 by 640.
    EXPECT_LE(scroll->widget()->height(), scroll->viewport()->height());
    EXPECT_FALSE(scroll->verticalScrollBar()->isVisible());

    // Choosing a path adds its section, which must push the content past the viewport.
    child<CardButton>(QStringLiteral("OnboardingPurchasedCard"))->click();
    settle();
    EXPECT_GT(scroll->widget()->height(), scroll->viewport()->height());
    EXPECT_TRUE(scroll->verticalScrollBar()->isVisible());
}

TEST_F(OnboardingViewTest, ThePolicyLinkOpensThePanelWhichKeepsItsFailureUntilTheNextLoadStarts)
{
    launchFirstRun();
    open();
    child<CardButton>(QStringLiteral("OnboardingPurchasedCard"))->click();
    activatePolicyLink();
    QPointer<PrivacyPolicyPanel> panel = page->privacyPolicyPanel();
    ASSERT_TRUE(panel);
    // The panel's card has a fixed 640 by 560 size while the panel itself covers the whole page.
    EXPECT_EQ(panel->card()->size(), QSize(640, 560));
    EXPECT_EQ(panel->geometry(), page->rect());
    ASSERT_EQ(views.size(), 1u);
    EXPECT_EQ(views[0]->urls, std::vector<QUrl> { policyURL });
    // Finish counts as usable only if the button, its window and its chain up to the page are all
    // enabled; the panel must block one of them.
    EXPECT_FALSE(finish()->isEnabled() && finish()->window()->isEnabled() && finish()->isEnabledTo(page.get()));

    // A click on the card keeps it; one on the backdrop closes it.
    QTest::mouseClick(panel->card(), Qt::LeftButton, {}, QPoint(320, 300));
    settle();
    ASSERT_TRUE(panel);
    // The fake view reports a failed load with this text.
    views[0]->setState(false, loadFailure);
    auto *failure = panel->findChild<StateMessage *>();
    ASSERT_TRUE(failure->isVisibleTo(panel));
    EXPECT_EQ(failure->content().title, QStringLiteral("Couldn't load"));
    EXPECT_EQ(failure->content().detail, loadFailure);
    // The message in place of the page, never over it.
    EXPECT_FALSE(views[0]->isVisibleTo(panel));
    // A click at 4,4 lands on the backdrop, which closes the panel and deletes its web view.
    QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(4, 4));
    settle();
    EXPECT_FALSE(panel);
    EXPECT_FALSE(views[0]);

    // Reopened: a new view, the old message until its load starts; the close button closes.
    activatePolicyLink();
    panel = page->privacyPolicyPanel();
    ASSERT_TRUE(panel);
    ASSERT_EQ(views.size(), 2u);
    failure = panel->findChild<StateMessage *>();
    EXPECT_TRUE(failure->isVisibleTo(panel));
    EXPECT_FALSE(views[1]->isVisibleTo(panel));
    // Starting a new load hides the old message and shows the view.
    views[1]->setState(true, std::nullopt);
    EXPECT_FALSE(failure->isVisibleTo(panel));
    EXPECT_TRUE(views[1]->isVisibleTo(panel));
    panel->findChild<QToolButton *>(QStringLiteral("PrivacyPolicyCloseButton"))->click();
    settle();
    EXPECT_FALSE(panel);
    // With the panel closed the agreement is usable again.
    EXPECT_TRUE(child<QCheckBox>(QStringLiteral("OnboardingPrivacyPolicyToggle"))->isEnabledTo(page.get()));
}

// The backdrop darkens the window with black at 0.4: the plain window around the page's content
// shows at 0.6 of its brightness.
TEST_F(OnboardingViewTest, TheBackdropIsBlackAtFortyPercent)
{
    launchFirstRun();
    open();
    const QImage before = page->grab().toImage();
    activatePolicyLink();
    settle();
    ASSERT_TRUE(page->privacyPolicyPanel());
    const QImage after = page->grab().toImage();
    // Points near the left corners and top middle, where the plain window shows under the
    // backdrop.
    for (const QPoint point : { QPoint(4, 4), QPoint(4, before.height() - 4), QPoint(before.width() / 2, 8) }) {
        SCOPED_TRACE(point.x());
        const QColor under = before.pixelColor(point);
        const QColor shown = after.pixelColor(point);
        // Two levels of tolerance for rounding; a channel at 200 before must read about 120 after.
        EXPECT_NEAR(shown.red(), under.red() * 0.6, 2);
        EXPECT_NEAR(shown.green(), under.green() * 0.6, 2);
        EXPECT_NEAR(shown.blue(), under.blue() * 0.6, 2);
    }
    // Saves a screenshot of the page with the panel open.
    test::saveScreenshot(*page, QStringLiteral("setup-privacy-policy"), page->size());
}

TEST_F(OnboardingViewTest, SellingFinishShowsTheQuestionnaireAndItsFirstStepReturnsWithEverythingKept)
{
    launchFirstRun();
    open();
    // Analytics is turned on so the return can show it kept.
    child<ToggleSwitch>(QStringLiteral("OnboardingAnalyticsToggle"))->click();
    choose(QStringLiteral("OnboardingSellingCard"));
    finish()->click();
    ASSERT_TRUE(test::processEventsUntil([&] { return !page->state().isCompleting; }));
    settle();
    // A selling finish does not complete onboarding: it saves a draft, opens the questionnaire,
    // and tells the shell setup is still incomplete, then syncs the reminder.
    EXPECT_FALSE(appStore->settings().hasCompletedOnboarding);
    ASSERT_TRUE(appStore->settings().sellOnboardingDraft);
    auto *flow = page->findChild<SellOnboardingFlowView *>();
    ASSERT_TRUE(flow->isVisible());
    EXPECT_EQ(windows.calls,
        QStringList({ QStringLiteral("setSetupIncomplete(true)"), QStringLiteral("syncSetupReminderTask") }));

    // Going back from the first step returns to the setup page with every choice kept and the
    // draft still saved.
    flow->goToPreviousStep();
    settle();
    EXPECT_FALSE(flow->isVisible());
    EXPECT_TRUE(child<CardButton>(QStringLiteral("OnboardingSellingCard"))->isChecked());
    EXPECT_TRUE(child<ToggleSwitch>(QStringLiteral("OnboardingAnalyticsToggle"))->isChecked());
    EXPECT_TRUE(child<QCheckBox>(QStringLiteral("OnboardingPrivacyPolicyToggle"))->isChecked());
    EXPECT_TRUE(finish()->isEnabled());
    EXPECT_TRUE(appStore->settings().sellOnboardingDraft);
}

// The setup page and the questionnaire replace each other; each comes in at its top, and the
// keyboard of the owner who clicked the button at the bottom of one goes to the top of the other.
TEST_F(OnboardingViewTest, TheSetupPageAndTheQuestionnaireEachOpenAtTheirTop)
{
    launchFirstRun();
    open();
    // A 300 high page makes both the setup page and the questionnaire scroll, so the reset to the
    // top is visible.
    page->resize(940, 300);
    // The window must be active for focus to land and be checked.
    page->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
    settle();
    choose(QStringLiteral("OnboardingSellingCard"));
    auto *setupPage = child<QScrollArea>(QStringLiteral("OnboardingSetupPage"));
    QScrollBar *setup = setupPage->verticalScrollBar();
    auto *flow = page->findChild<SellOnboardingFlowView *>();
    auto *stepArea = flow->findChild<QScrollArea *>(QStringLiteral("SellOnboardingStepScroll"));
    QScrollBar *steps = stepArea->verticalScrollBar();
    // The keyboard is in view at the top of the area, above every control of the page in it.
    const auto keyboardAtTheTopOf = [](QScrollArea *area) {
        QWidget *focused = QApplication::focusWidget();
        // The focused widget must be inside the area's content.
        if (!focused || !area->widget()->isAncestorOf(focused))
            return false;
        const int top = focused->mapTo(area->viewport(), QPoint()).y();
        // A focused widget above the viewport or below its bottom is out of view.
        if (top < 0 || top > area->viewport()->height())
            return false;
        for (QWidget *control : area->widget()->findChildren<QWidget *>()) {
            // Any visible tab-focusable control above the focused one means focus did not go to
            // the top.
            if ((control->focusPolicy() & Qt::TabFocus) && control->isVisibleTo(area->widget())
                && control->mapTo(area->viewport(), QPoint()).y() < top)
                return false;
        }
        return true;
    };
    // Two rounds show the reset also happens on the second pass each way.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        setup->setValue(setup->maximum());
        // Proves the page actually scrolled, so the zero checked later comes from a reset.
        ASSERT_GT(setup->value(), 0);
        // The mouse click matters: the focus of the owner who clicked must move to the top of the
        // other area.
        QTest::mouseClick(finish(), Qt::LeftButton);
        ASSERT_TRUE(test::processEventsUntil([&] { return flow->isVisible() && !page->state().isCompleting; }));
        settle();
        EXPECT_EQ(steps->value(), 0) << "the questionnaire";
        EXPECT_TRUE(keyboardAtTheTopOf(stepArea)) << "the questionnaire";
        steps->setValue(steps->maximum());
        ASSERT_GT(steps->value(), 0);
        QTest::mouseClick(test::shownButton(*flow, QStringLiteral("Previous Step")), Qt::LeftButton);
        settle();
        ASSERT_FALSE(flow->isVisible());
        EXPECT_EQ(setup->value(), 0) << "the setup page";
        EXPECT_TRUE(keyboardAtTheTopOf(setupPage)) << "the setup page";
    }
}

TEST_F(OnboardingViewTest, BuyFinishRequestsRegistrationThenUpdatesTheShellInOrder)
{
    launchFirstRun();
    setDashboardPageOverride({});
    // Recorded first so the request is captured before the dashboard clears it.
    recordRequestedSections(); // before the dashboard, which clears a request as it arrives
    QPointer<OnboardingView> shown = openDashboard();
    ASSERT_TRUE(shown);
    // Calls made while the dashboard opened are cleared, so only those of the finish remain.
    windows.calls.clear();
    test::namedChild<CardButton>(*shown, QStringLiteral("OnboardingPurchasedCard"))->click();
    test::namedChild<QCheckBox>(*shown, QStringLiteral("OnboardingPrivacyPolicyToggle"))->click();
    test::namedChild<QPushButton>(*shown, QStringLiteral("OnboardingFinishButton"))->click();
    // The setup page goes away once onboarding completes.
    ASSERT_TRUE(test::processEventsUntil([&] { return !shown; }));
    EXPECT_TRUE(appStore->settings().hasCompletedOnboarding);
    // A buy finish completes setup without the selling mode.
    EXPECT_FALSE(appStore->settings().orvantaModeEnabled);
    // The dashboard's own gate change follows.
    EXPECT_EQ(finishSteps().mid(0, 4),
        QStringList({ QStringLiteral("requested register"), QStringLiteral("setSetupIncomplete(false)"),
            QStringLiteral("syncSetupReminderTask"), QStringLiteral("showMainWindow") }));
    // After the finish the dashboard selects the register section and shows its split view.
    EXPECT_EQ(dashboard->navigation().selection(), DashboardSection::register_);
    EXPECT_EQ(dashboard->gatePage(), DashboardView::GatePage::splitView);
}

TEST_F(OnboardingViewTest, AHeldBuyFinishKeepsItsPathAndRunsTheShellStepsAfterThePageIsGone)
{
    launchFirstRun();
    open();
    recordRequestedSections();
    windows.calls.clear();
    toggle(QStringLiteral("Allow notifications"))->click(); // off: the finish reads the authorisation
    choose(QStringLiteral("OnboardingPurchasedCard"));
    // Closing the reminder service's gate holds the finish part way, before any shell step.
    reminderService->stateGate.close();
    finish()->click();
    ASSERT_TRUE(page->state().isCompleting);
    EXPECT_EQ(finish()->text(), QStringLiteral("Finishing"));
    EXPECT_FALSE(finish()->isEnabled());

    // Changing path while held updates the title to the selling one but the held finish keeps buy:
    // it still requests register and leaves the selling mode off.
    child<CardButton>(QStringLiteral("OnboardingSellingCard"))->click();
    EXPECT_EQ(finish()->text(), QStringLiteral("Preparing"));
    EXPECT_FALSE(finish()->isEnabled());
    // No shell step runs while the finish is held.
    EXPECT_TRUE(windows.calls.isEmpty());

    // The page is destroyed before the held finish resumes; the finish must still complete and run
    // every shell step.
    page.reset();
    reminderService->stateGate.open();
    ASSERT_TRUE(test::processEventsUntil([&] { return windows.calls.contains(QStringLiteral("showMainWindow")); }));
    EXPECT_TRUE(appStore->settings().hasCompletedOnboarding);
    EXPECT_FALSE(appStore->settings().orvantaModeEnabled);
    // The notifications switch turned off above is what the finish saves.
    EXPECT_FALSE(appStore->settings().notificationsEnabled);
    EXPECT_EQ(finishSteps(),
        QStringList({ QStringLiteral("requested register"), QStringLiteral("setSetupIncomplete(false)"),
            QStringLiteral("syncSetupReminderTask"), QStringLiteral("showMainWindow") }));
}

TEST_F(OnboardingViewTest, ASavedDraftOpensTheQuestionnaireAndIsPreparedOncePerPage)
{
    launchFirstRun();
    test::await(appStore->captureSellOnboardingDraft(SellOnboardingEntryPoint::onboarding));
    ASSERT_TRUE(appStore->settings().sellOnboardingDraft);
    settle();
    // Device reads count the preparation work, to show it runs once.
    const int reads = device->reads;
    open();
    // A saved draft opens the page straight on the questionnaire.
    EXPECT_TRUE(page->findChild<SellOnboardingFlowView *>()->isVisible());
    ASSERT_TRUE(test::processEventsUntil([&] { return !appStore->isPreparingSellOnboarding(); }));
    const int afterFirst = device->reads;
    EXPECT_GT(afterFirst, reads);
    // Hiding and showing the page again must not prepare the draft a second time: no preparation
    // runs and the read count stays put.
    page->hide();
    page->show();
    settle();
    EXPECT_FALSE(appStore->isPreparingSellOnboarding());
    EXPECT_EQ(device->reads, afterFirst);
}

// The cards share the row, are at least 150 high inside their padding and grow with their
// descriptions, which wrap over the card's whole width and are never cut, at the default font and
// at twice its size.
TEST_F(OnboardingViewTest, PathCardsGrowWithTheirDescriptionsWrappedOverTheWholeCard)
{
    launchFirstRun();
    const QFont body = QApplication::font();
    // The guard restores the app font even when an ASSERT leaves the test early.
    const auto restoreFont = qScopeGuard([&body] { QApplication::setFont(body); });
    // The cards' padding, expected on every side of the description.
    constexpr int padding = 20;
    for (const qreal scale : { 1.0, 2.0 }) {
        QFont font = body;
        font.setPointSizeF(body.pointSizeF() * scale);
        QApplication::setFont(font);
        open();
        child<CardButton>(QStringLiteral("OnboardingPurchasedCard"))->click();
        // Narrow, default and wide widths, checked at each font scale.
        for (const int width : { 700, 940, 1400 }) {
            SCOPED_TRACE(QStringLiteral("scale %1, width %2").arg(scale).arg(width).toStdString());
            page->resize(width, 640);
            settle();
            auto *buy = child<CardButton>(QStringLiteral("OnboardingPurchasedCard"));
            auto *sell = child<CardButton>(QStringLiteral("OnboardingSellingCard"));
            EXPECT_EQ(buy->y(), sell->y());
            // One pixel allows for an odd width split between the two cards.
            EXPECT_LE(std::abs(buy->width() - sell->width()), 1);
            for (CardButton *card : { buy, sell }) {
                EXPECT_GE(card->height(), 150 + 2 * padding) << card->objectName().toStdString();
                QLabel *text = description(card);
                ASSERT_TRUE(text);
                EXPECT_EQ(text->width(), card->width() - 2 * padding) << card->objectName().toStdString();
                // Height at least what the wrapped text needs at this width, so no line is cut.
                EXPECT_GE(text->height(), text->heightForWidth(text->width())) << card->objectName().toStdString();
                const QRect inCard(text->mapTo(card, QPoint(0, 0)), text->size());
                // The description's bottom stays inside the card's bottom padding.
                EXPECT_LE(inCard.bottom(), card->height() - padding) << card->objectName().toStdString();
            }
        }
        page->resize(940, 640);
        settle();
        test::saveScreenshot(
            *page, scale == 1.0 ? QStringLiteral("onboarding-setup") : QStringLiteral("onboarding-setup-large-font"));
        // The page is rebuilt for the next scale so it lays out with the new font from the start.
        page.reset();
    }
}

// The resume of a saved draft belongs to the page: when the page goes away while it prepares,
// the draft stays as saved and no resume is reported.
TEST_F(OnboardingViewTest, APageGoneWhileItResumesTheDraftLeavesTheDraftAsSaved)
{
    launchFirstRunWithDraft(true);
    // Events from the launch are cleared so only those during the resume are checked.
    analytics->events.clear();
    // Holding the trade-in lookup keeps the draft's preparation running until the gate opens.
    tradeIn->lookupGate.close();
    open();
    // Waits until the one held lookup is in flight, so the page has started the resume.
    ASSERT_TRUE(test::processEventsUntil([&] { return tradeIn->lookupGate.waiting() == 1; }));
    EXPECT_TRUE(appStore->isPreparingSellOnboarding());
    clock->advance(60);
    // The draft as saved while the resume is still held, compared once it ends.
    const SellOnboardingDraft saved = *appStore->settings().sellOnboardingDraft;

    // The page goes away before the held lookup returns; the draft must be left unchanged and no
    // resume event sent.
    page.reset();
    tradeIn->lookupGate.open();
    ASSERT_TRUE(test::processEventsUntil([&] { return !appStore->isPreparingSellOnboarding(); }));
    settle();
    ASSERT_TRUE(appStore->settings().sellOnboardingDraft);
    EXPECT_EQ(*appStore->settings().sellOnboardingDraft, saved);
    for (const AnalyticsEventName name : eventNames())
        EXPECT_NE(name, AnalyticsEventName::tradeInResumed);
}

// A buy finish from the setup page while the saved draft is still being prepared: onboarding
// completes in buying mode, the page goes, and the preparation that ends afterwards brings back
// neither the draft nor the questionnaire.
TEST_F(OnboardingViewTest, ABuyFinishDuringTheResumeCompletesInBuyingMode)
{
    launchFirstRunWithDraft(false);
    setDashboardPageOverride({});
    tradeIn->lookupGate.close();
    QPointer<OnboardingView> shown = openDashboard();
    ASSERT_TRUE(shown);
    // The held lookup means the page is mid-resume when the buy finish happens.
    ASSERT_TRUE(test::processEventsUntil([&] { return tradeIn->lookupGate.waiting() == 1; }));
    EXPECT_TRUE(appStore->isPreparingSellOnboarding());

    // Back from the questionnaire's first step to the choices, then the buying path.
    auto *flow = shown->findChild<SellOnboardingFlowView *>();
    ASSERT_TRUE(flow && flow->isVisible());
    // From the questionnaire's first step back to the setup choices.
    flow->goToPreviousStep();
    settle();
    test::namedChild<CardButton>(*shown, QStringLiteral("OnboardingPurchasedCard"))->click();
    test::namedChild<QCheckBox>(*shown, QStringLiteral("OnboardingPrivacyPolicyToggle"))->click();
    test::namedChild<QPushButton>(*shown, QStringLiteral("OnboardingFinishButton"))->click();
    ASSERT_TRUE(test::processEventsUntil([&] { return !shown; }));
    EXPECT_TRUE(appStore->settings().hasCompletedOnboarding);
    // The finish removes the draft at once while its preparation is still running.
    EXPECT_FALSE(appStore->settings().sellOnboardingDraft);
    EXPECT_TRUE(appStore->isPreparingSellOnboarding());

    // Letting the preparation end must not bring back the draft, the selling mode or the
    // questionnaire; the dashboard stays on register in split view.
    tradeIn->lookupGate.open();
    ASSERT_TRUE(test::processEventsUntil([&] { return !appStore->isPreparingSellOnboarding(); }));
    settle();
    EXPECT_FALSE(appStore->settings().sellOnboardingDraft);
    EXPECT_FALSE(appStore->settings().orvantaModeEnabled);
    EXPECT_EQ(dashboard->gatePage(), DashboardView::GatePage::splitView);
    EXPECT_FALSE(dashboard->findChild<SellOnboardingFlowView *>());
    EXPECT_EQ(dashboard->navigation().selection(), DashboardSection::register_);
}

} // namespace
} // namespace onboarding_view_test

} // namespace velmorant::ui
