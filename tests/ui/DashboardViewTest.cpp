// The main window's content over a store of fakes: the gate, the start task, section requests,
// the battery notification, mode and admin changes, the toolbar and the sidebar.
#include "ui/dashboard/DashboardView.h"
#include "support/ui/DashboardFixture.h"
#include "support/ui/Screenshot.h"
#include "ui/dashboard/DashboardNavigation.h"
#include "ui/shared/ItemRoles.h"
#include "ui/shell/BatterySectionRequest.h"
#include "ui/shell/ShellContents.h"

#include <QApplication>
#include <QImage>

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

namespace velmorant::ui {

namespace dashboard_view_test {
namespace {

using S = DashboardSection;

// Drives a real DashboardView built over the fixture's fake store, scene storage, window
// controller and other fakes, and checks what the window shows and reports. A typical test seeds
// settings with launchWith, opens the view and then settles. Settling pumps the event loop until
// the navigation's start tasks have ended, so the selection, sidebar, detail title and reported
// screen views are final. Tests then change settings, send requests or activate the window, and
// inspect the gate page, sidebar rows, stored selection key and the calls recorded by the fakes.
// Page overrides swap in test widgets, and the tests that install them reset the override to empty
// before finishing.
class DashboardViewTest : public test::DashboardFixture
{
protected:
    void TearDown() override
    {
        // The view goes first, before the fixture's own teardown runs, so it is destroyed while
        // the objects it was built with are still in place.
        view.reset();
        DashboardFixture::TearDown();
    }

    DashboardView &open()
    {
        // make_unique builds the new view before the assignment destroys any old one, so for a
        // moment two views exist over the same store. Tests that reopen therefore reset view
        // first.
        view = std::make_unique<DashboardView>(appStore, sceneStorage, windows);
        return *view;
    }
    // Until every start task has ended and the selection's reaction has run.
    void settle()
    {
        // Waits until no start task is running, and the test stops here if the wait reports
        // failure.
        ASSERT_TRUE(test::processEventsUntil([&] { return view->navigation().runningStartTasks() == 0; }));
        // One more pass lets handlers posted when the last task ended run, such as the reaction to
        // the new selection.
        QCoreApplication::processEvents();
    }
    // Found by object name and dereferenced directly; every helper below assumes the sidebar
    // exists.
    QListWidget &sidebar() const { return *view->findChild<QListWidget *>(QStringLiteral("DashboardSidebar")); }
    QStringList rowIdentifiers() const
    {
        QStringList identifiers;
        for (int row = 0; row < sidebar().count(); ++row)
            identifiers << sidebar().item(row)->data(IdentifierRole).toString();
        return identifiers;
    }
    QString detailTitle() const { return view->findChild<QLabel *>(QStringLiteral("DashboardDetailTitle"))->text(); }
    // Reads the "dashboardSection" property of the current screen. It needs currentScreen() to be
    // non-null, which holds only under the split view.
    QString shownScreen() const { return view->currentScreen()->property("dashboardSection").toString(); }
    void activateWindow()
    {
        QEvent activate(QEvent::WindowActivate);
        // sendEvent delivers the activation synchronously to the top-level window.
        QCoreApplication::sendEvent(view->window(), &activate);
        // This counts on the test having connected activationTaskFinished to activations. The
        // counter is zeroed afterwards so a later activation can be awaited the same way.
        ASSERT_TRUE(test::processEventsUntil([&] { return activations > 0; }));
        activations = 0;
    }

    std::unique_ptr<DashboardView> view;
    int activations = 0;
};

TEST_F(DashboardViewTest, FirstLaunchShowsOnboardingAndReportsIt)
{
    launchWith([](AppSettings &settings) { settings.hasCompletedOnboarding = false; });
    admin->allowed = true;
    // Admin is allowed both in the checker and in the store, so the false read later shows the
    // onboarding gate withdrew it.
    appStore->setAdminPanelAllowed(true);
    sceneStorage.values.insert(DashboardNavigation::selectionKey, QStringLiteral("myMac"));
    // A baseline, so the later comparison shows the start task read the reminder state even behind
    // the gate.
    const int stateReads = reminderService->stateReads;
    open();
    EXPECT_EQ(view->objectName(), QStringLiteral("VelmorantDashboard"));
    settle();

    EXPECT_EQ(view->gatePage(), DashboardView::GatePage::onboarding);
    // The window is told setup is incomplete before the activation policy is applied, in that
    // order.
    EXPECT_EQ(windows.calls, (QStringList { "setSetupIncomplete(true)", "applyActivationPolicy" }));
    EXPECT_FALSE(appStore->adminPanelAllowed());
    // No admin check is made while onboarding is shown.
    EXPECT_TRUE(admin->checks.empty());
    EXPECT_GT(reminderService->stateReads, stateReads);
    // The restored section is still stored and reported, after "onboarding".
    EXPECT_EQ(screenViews(), (QStringList { "onboarding", "myMac" }));
    // No section screen is built under the onboarding gate.
    EXPECT_EQ(view->currentScreen(), nullptr);
}

TEST_F(DashboardViewTest, OnboardingCompletedWithARegisterRequest)
{
    launchWith([](AppSettings &settings) { settings.hasCompletedOnboarding = false; });
    admin->allowed = false;
    open();
    settle();
    // The recordings are cleared so the assertions below see only what finishing onboarding
    // caused.
    windows.calls.clear();
    analytics->events.clear();

    // As the first-run flow finishes in buying mode.
    appStore->updateSettings([](AppSettings &settings) { settings.hasCompletedOnboarding = true; });
    // The request is written after onboarding completes, as the first-run flow does, and is
    // applied once the split view appears.
    appStore->setRequestedDashboardSectionID(QStringLiteral("register"));
    settle();

    EXPECT_EQ(view->gatePage(), DashboardView::GatePage::splitView);
    EXPECT_EQ(view->navigation().selection(), S::register_);
    // The selection is persisted under selectionKey as its raw value.
    EXPECT_EQ(sceneStorage.values.value(DashboardNavigation::selectionKey), QStringLiteral("register"));
    EXPECT_EQ(screenViews(), QStringList { "register" });
    EXPECT_EQ(windows.calls, (QStringList { "setSetupIncomplete(false)", "applyActivationPolicy" }));
    // Exactly one admin check runs once the gate opens. It answers false here, so no admin row
    // appears.
    EXPECT_EQ(admin->checks.size(), 1u);
    EXPECT_EQ(detailTitle(), QStringLiteral("Register"));
    EXPECT_EQ(shownScreen(), QStringLiteral("register"));
    // An applied request is consumed, so it cannot fire again on the next window.
    EXPECT_EQ(appStore->requestedDashboardSectionID(), std::nullopt);
}

TEST_F(DashboardViewTest, ARequestWrittenWhileClosedWinsOverTheRestoredSection)
{
    device->profile.hasInternalBattery = true;
    launchWith();
    sceneStorage.values.insert(DashboardNavigation::selectionKey, QStringLiteral("myMac"));
    appStore->setRequestedDashboardSectionID(QStringLiteral("orders"));
    open();
    settle();
    EXPECT_EQ(view->navigation().selection(), S::orders);
    EXPECT_EQ(appStore->requestedDashboardSectionID(), std::nullopt);
    EXPECT_EQ(screenViews(), QStringList { "orders" });
    // The current row shows the title "Order", not the raw value "orders".
    EXPECT_EQ(sidebar().currentItem()->text(), QStringLiteral("Order"));
}

TEST_F(DashboardViewTest, ABatteryTapWhileClosedIsAppliedAfterTheStartTask)
{
    struct Case
    {
        const char *name;
        bool battery;
        S expected;
    };
    const Case cases[] = { { "battery visible", true, S::battery }, { "no battery", false, S::overview } };
    launchWith();
    // Each pass changes the stored profile, re-seeds the stored selection as support and resets
    // the view at the end, so the next open starts from scratch.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DeviceProfile profile = appStore->deviceProfile();
        profile.hasInternalBattery = c.battery;
        appStore->setDeviceProfile(profile);
        sceneStorage.values.insert(DashboardNavigation::selectionKey, QStringLiteral("support"));
        analytics->events.clear();
        open();
        // The request arrives before the start task ends, so it is held. With no battery row it
        // falls back to overview, not to the stored support.
        view->selectBatterySection(); // the shell's held request, as the window opens
        settle();
        EXPECT_EQ(view->navigation().selection(), c.expected);
        // Exactly one screen view, the held request's result. The stored support section is never
        // reported on the way.
        EXPECT_EQ(screenViews(), QStringList { rawValue(c.expected) });
        view.reset();
    }
}

TEST_F(DashboardViewTest, TheShellsBatteryRequestIsTakenAfterTheStartTask)
{
    device->profile.hasInternalBattery = true;
    launchWith();
    BatterySectionRequest request;
    // Forwarding is set up per view, so every new view is connected to the same request again.
    const auto openWithRequests = [&] {
        sceneStorage.values.insert(DashboardNavigation::selectionKey, QStringLiteral("support"));
        open();
        forwardBatterySectionRequests(request, *view);
    };

    // A tap that opened the window: pending before the dashboard exists.
    request.request();
    openWithRequests();
    // A pending request is taken as soon as forwarding starts, yet it is applied only after the
    // start task.
    EXPECT_FALSE(request.isPending());
    settle();
    EXPECT_EQ(view->navigation().selection(), S::battery);
    view.reset();

    // A tap while the start task waits for the notification state.
    reminderService->stateGate.close();
    openWithRequests();
    // The test proceeds only once the task is actually waiting at the gate, so the request below
    // lands mid-task.
    ASSERT_TRUE(test::processEventsUntil([&] { return reminderService->stateGate.waiting() > 0; }));
    request.request();
    EXPECT_EQ(view->navigation().selection(), S::overview); // held, not yet applied
    reminderService->stateGate.open();
    settle();
    EXPECT_EQ(view->navigation().selection(), S::battery);

    // A tap on an open, settled window applies at once.
    view->navigation().setSelection(S::support);
    request.request();
    // With no start task running, the request applies synchronously and is not left pending.
    EXPECT_EQ(view->navigation().selection(), S::battery);
    EXPECT_FALSE(request.isPending());

    // Without a window the request waits for the next one.
    view.reset();
    request.request();
    // With no view connected, the request stays pending for the next window to take.
    EXPECT_TRUE(request.isPending());
}

TEST_F(DashboardViewTest, ActivationStartsTheQuoteEventDrainBeforeAskingForAdminAccess)
{
    launchWith();
    open();
    QObject::connect(&view->navigation(), &DashboardNavigation::activationTaskFinished, [&] { ++activations; });
    settle();
    appStore->updateSettings(
        [](AppSettings &settings) { settings.pendingInstantQuoteEvents.push_back(InstantQuoteEvent {}); });
    // While holding is set, admin checks wait until answer() is called for them.
    admin->holding = true;
    const size_t checks = admin->checks.size();

    QEvent activate(QEvent::WindowActivate);
    // sendEvent is synchronous, so the assertions below see only what the activation did before it
    // waited on the admin check.
    QCoreApplication::sendEvent(view->window(), &activate);
    // The access check is still unanswered, and the queue has already been delivered.
    ASSERT_EQ(admin->checks.size(), checks + 1);
    EXPECT_TRUE(appStore->settings().pendingInstantQuoteEvents.empty());
    EXPECT_EQ(activations, 0);
    // The check at index checks is the one this activation added; answering it lets the activation
    // task finish.
    admin->answer(checks, false);
    ASSERT_TRUE(test::processEventsUntil([&] { return activations > 0; }));
}

TEST_F(DashboardViewTest, TheSelectedRowsIconTakesTheHighlightedTextColour)
{
    launchWith();
    open();
    settle();
    ASSERT_TRUE(sidebar().currentItem());
    const QIcon icon = sidebar().currentItem()->icon();
    // The colour of the icon's opaque pixels in a mode.
    const auto inkOf = [&](QIcon::Mode mode) {
        const QImage image = icon.pixmap(QSize(18, 18), mode).toImage();
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                if (pixel.alpha() == 255)
                    return pixel.rgb();
            }
        }
        return QRgb(0);
    };
    const QPalette palette = QApplication::palette();
    // If the palette used one colour for both roles, the two checks below could not tell the modes
    // apart.
    ASSERT_NE(palette.color(QPalette::HighlightedText).rgb(), palette.color(QPalette::WindowText).rgb());
    EXPECT_EQ(inkOf(QIcon::Selected), palette.color(QPalette::HighlightedText).rgb());
    EXPECT_EQ(inkOf(QIcon::Normal), palette.color(QPalette::WindowText).rgb());
}

TEST_F(DashboardViewTest, SellingModeSwitchesRowsAndSelection)
{
    device->profile.hasInternalBattery = true;
    launchWith();
    sceneStorage.values.insert(DashboardNavigation::selectionKey, QStringLiteral("myMac"));
    open();
    settle();
    // Buying mode with a battery and no admin shows seven rows.
    EXPECT_EQ(rowIdentifiers(),
        (QStringList { "SidebarOverview", "SidebarMy Mac", "SidebarBattery", "SidebarRegister", "SidebarOrder",
            "SidebarNotifications", "SidebarSupport" }));
    windows.calls.clear();
    analytics->events.clear();

    appStore->updateSettings([](AppSettings &settings) { settings.orvantaModeEnabled = true; });
    // One event pass is enough here, since a mode change starts no start task.
    QCoreApplication::processEvents();
    EXPECT_EQ(rowIdentifiers(), (QStringList { "SidebarTrade-in", "SidebarNotifications", "SidebarSupport" }));
    EXPECT_EQ(view->navigation().selection(), S::tradeIn);
    // The selection moves to the first selling row, trade-in, at row 0.
    EXPECT_EQ(sidebar().currentRow(), 0);
    // Only the activation policy is reapplied; the setup state is not touched.
    EXPECT_EQ(windows.calls, QStringList { "applyActivationPolicy" });
    test::saveScreenshot(*view, QStringLiteral("dashboard-selling"), QSize(900, 560));

    appStore->updateSettings([](AppSettings &settings) { settings.orvantaModeEnabled = false; });
    QCoreApplication::processEvents();
    EXPECT_EQ(view->navigation().selection(), S::overview);
    // Both mode switches are reported as screen views, in order.
    EXPECT_EQ(screenViews(), (QStringList { "tradeIn", "overview" }));

    // Saves that change nothing the sidebar shows keep its rows and report nothing.
    analytics->events.clear();
    QListWidgetItem *first = sidebar().item(0);
    appStore->updateSettings([](AppSettings &settings) { settings.lastKnownEmail = QStringLiteral("a@b.example"); });
    QCoreApplication::processEvents();
    // The same item pointer shows the rows were not rebuilt for a save that changes nothing shown.
    EXPECT_EQ(sidebar().item(0), first);
    EXPECT_EQ(screenViews(), QStringList());
}

TEST_F(DashboardViewTest, AdminWithdrawnAtActivationMovesTheSelection)
{
    device->profile.hasInternalBattery = true;
    admin->allowed = true;
    launchWith();
    open();
    QObject::connect(&view->navigation(), &DashboardNavigation::activationTaskFinished, [&] { ++activations; });
    settle();
    ASSERT_TRUE(appStore->adminPanelAllowed());
    EXPECT_EQ(rowIdentifiers(),
        (QStringList { "SidebarOverview", "SidebarMy Mac", "SidebarBattery", "SidebarAdmin", "SidebarRegister",
            "SidebarOrder", "SidebarNotifications", "SidebarSupport" }));
    test::saveScreenshot(*view, QStringLiteral("dashboard-buying"), QSize(900, 560));

    // Row 3 is Admin in the eight-row list above.
    sidebar().setCurrentRow(3);
    EXPECT_EQ(view->navigation().selection(), S::admin);
    EXPECT_EQ(detailTitle(), QStringLiteral("Admin"));

    admin->allowed = false;
    // The activation checks admin access again, and the checker now refuses.
    activateWindow();
    EXPECT_FALSE(appStore->adminPanelAllowed());
    // With the admin row gone, the selection falls back to overview.
    EXPECT_EQ(view->navigation().selection(), S::overview);
    EXPECT_EQ(sidebar().currentItem()->data(IdentifierRole).toString(), QStringLiteral("SidebarOverview"));
}

// Assistive technology selects a sidebar row without making it current: the section follows.
TEST_F(DashboardViewTest, ASelectedSidebarRowOpensItsSection)
{
    launchWith();
    open();
    settle();
    const int order = int(rowIdentifiers().indexOf(QStringLiteral("SidebarOrder")));
    ASSERT_GT(order, 0);
    // Only the selection model changes, not the current index. The view must still open the
    // section and make that row current.
    sidebar().selectionModel()->select(sidebar().model()->index(order, 0), QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(view->navigation().selection(), S::orders);
    EXPECT_EQ(sidebar().currentRow(), order);
}

TEST_F(DashboardViewTest, GatePagesAreBuiltOnlyWhenTheGateMoves)
{
    launchWith([](AppSettings &settings) { settings.hasCompletedOnboarding = false; });
    open();
    settle();
    auto *onboarding = view->findChild<QWidget *>(QStringLiteral("OnboardingView"));
    ASSERT_TRUE(onboarding);
    appStore->updateSettings([](AppSettings &settings) { settings.launchAtLoginEnabled = true; });
    // A save that leaves the gate where it is keeps the same onboarding widget, so its state
    // survives.
    EXPECT_EQ(view->findChild<QWidget *>(QStringLiteral("OnboardingView")), onboarding);

    // Onboarding finished in selling mode with a questionnaire draft saved.
    appStore->updateSettings([](AppSettings &settings) {
        settings.hasCompletedOnboarding = true;
        settings.orvantaModeEnabled = true;
        settings.sellOnboardingDraft = SellOnboardingDraft {};
    });
    EXPECT_EQ(view->gatePage(), DashboardView::GatePage::questionnaire);
    auto *questionnaire = view->findChild<QWidget *>(QStringLiteral("SellOnboardingFlow"));
    ASSERT_TRUE(questionnaire);
    EXPECT_EQ(view->currentScreen(), nullptr);
    // An answer saves the settings; the questionnaire stays the same widget.
    appStore->setBodyCondition(TradeInConditionGrade::fair);
    EXPECT_EQ(view->findChild<QWidget *>(QStringLiteral("SellOnboardingFlow")), questionnaire);

    // The draft discarded: the split view returns.
    appStore->updateSettings([](AppSettings &settings) { settings.sellOnboardingDraft.reset(); });
    settle();
    EXPECT_EQ(view->gatePage(), DashboardView::GatePage::splitView);
    // Leaving the questionnaire lands on trade-in, the first selling row.
    EXPECT_EQ(view->navigation().selection(), S::tradeIn);
    EXPECT_EQ(shownScreen(), QStringLiteral("tradeIn"));
}

TEST_F(DashboardViewTest, TestSectionFromTheEnvironmentOpensOnce)
{
    launchWith();
    // Set before the first open, which is what picks the section.
    qputenv("VELMORANT_TEST_SECTION", "notifications");
    open();
    settle();
    EXPECT_EQ(view->navigation().selection(), S::notifications);
    view.reset();
    // Clearing storage gives the second view nothing to restore, so only the variable could send
    // it to notifications.
    sceneStorage.values.clear();
    open(); // a window opened later in the same run is not sent there again
    settle();
    qunsetenv("VELMORANT_TEST_SECTION");
    // The variable was still set when the second view opened, yet it landed on overview, so the
    // section is applied only once per run.
    EXPECT_EQ(view->navigation().selection(), S::overview);
}

TEST_F(DashboardViewTest, ToolbarRefreshesTheDeviceAndOpensSettings)
{
    launchWith();
    open();
    settle();
    const int reads = device->reads;
    view->findChild<QToolButton *>(QStringLiteral("DashboardRefreshDeviceButton"))->click();
    // The refresh click causes exactly one device read, synchronously.
    EXPECT_EQ(device->reads, reads + 1);
    auto *settings = view->findChild<QToolButton *>(QStringLiteral("DashboardSettingsButton"));
    EXPECT_EQ(settings->text(), QStringLiteral("Settings"));
    EXPECT_EQ(settings->property("symbolName").toString(), QStringLiteral("gearshape"));
    settings->click();
    EXPECT_EQ(windows.calls.last(), QStringLiteral("openSettings"));
}

TEST_F(DashboardViewTest, WithoutASelectionTheFirstVisibleScreenShowsUnderTheAppName)
{
    launchWith();
    sceneStorage.values.insert(DashboardNavigation::selectionKey, QStringLiteral("support"));
    open();
    settle();
    EXPECT_EQ(detailTitle(), QStringLiteral("Support"));
    // Row -1 clears the current row and with it the selection.
    sidebar().setCurrentRow(-1);
    EXPECT_EQ(view->navigation().selection(), std::nullopt);
    EXPECT_EQ(detailTitle(), QStringLiteral("Velmorant"));
    // With no selection, the detail title falls back to the app name while the first visible
    // screen, overview, is shown.
    EXPECT_EQ(shownScreen(), QStringLiteral("overview"));
}

TEST_F(DashboardViewTest, BatteryScreenActionsSelectSectionsDirectly)
{
    launchWith();
    open();
    settle();
    // The actions are copied out of the view, so they can be called after it is gone.
    const BatteryScreenActions actions = view->batteryScreenActions();
    actions.onContactSupport();
    EXPECT_EQ(view->navigation().selection(), S::support);
    actions.onViewCoverage();
    EXPECT_EQ(view->navigation().selection(), S::register_);
    EXPECT_FALSE(actions.isCoveredForBatteryService(NativeBatteryCondition::serviceRequired));
    // The test only requires these calls to return once the view is destroyed; coverage then reads
    // as false.
    view.reset();
    EXPECT_FALSE(actions.isCoveredForBatteryService(NativeBatteryCondition::serviceRequired)); // window gone
    actions.onContactSupport();
}

TEST_F(DashboardViewTest, AStartTaskOutlivedByItsWindowEndsQuietly)
{
    launchWith();
    reminderService->stateGate.close();
    open();
    ASSERT_TRUE(test::processEventsUntil([&] { return reminderService->stateGate.waiting() > 0; }));
    // The view is destroyed while its start task is blocked at the closed gate.
    view.reset();
    reminderService->stateGate.open();
    QCoreApplication::processEvents();
    // Opening the gate afterwards reports no screen view for the vanished window.
    EXPECT_EQ(screenViews(), QStringList());
}

// A page whose click changes what the dashboard shows, then touches itself again.
QPushButton *selfReplacingPage(const DashboardScreenContext &context, QWidget *parent,
    std::function<void(AppStore &)> change, QPointer<QPushButton> &placed)
{
    auto *page = new QPushButton(QStringLiteral("Go"), parent);
    // The page is the connection's context object. The store change inside the click can make the
    // view replace this page, and the setText after it still needs the page alive.
    QObject::connect(page, &QPushButton::clicked, page, [page, store = context.store, change] {
        change(*store);
        page->setText(QStringLiteral("Gone"));
    });
    // The QPointer lets the test see when the page is freed.
    placed = page;
    return page;
}

TEST_F(DashboardViewTest, APageReplacedInsideItsOwnClickLivesUntilTheEventLoopRuns)
{
    launchWith([](AppSettings &settings) { settings.hasCompletedOnboarding = false; });
    QPointer<QPushButton> gatePage;
    QPointer<QPushButton> screen;
    DashboardPageOverride pages;
    pages.onboarding = [&](const DashboardScreenContext &context, QWidget *parent) -> QWidget * {
        return selfReplacingPage(
            context, parent,
            [](AppStore &store) { store.updateSettings([](AppSettings &s) { s.hasCompletedOnboarding = true; }); },
            gatePage);
    };
    pages.sections[S::overview] = [&](const DashboardScreenContext &context, QWidget *parent) -> QWidget * {
        return selfReplacingPage(
            context, parent, [](AppStore &store) { store.setRequestedDashboardSectionID(QStringLiteral("myMac")); },
            screen);
    };
    // The override must be in place before open(), because the pages are built from it.
    setDashboardPageOverride(pages);
    open();
    settle();

    ASSERT_TRUE(gatePage);
    // The click runs synchronously: it completes onboarding and then touches the page it just
    // replaced.
    gatePage->click();
    EXPECT_EQ(view->gatePage(), DashboardView::GatePage::splitView);
    ASSERT_TRUE(gatePage); // taken out, not yet freed
    EXPECT_EQ(gatePage->text(), QStringLiteral("Gone"));
    EXPECT_FALSE(gatePage->isVisible());
    // The page is taken out, hidden and unparented, yet not freed while its own click runs.
    EXPECT_EQ(gatePage->parent(), nullptr);
    // Flushing deferred deletes frees it, so the view removed it with deleteLater.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(gatePage);

    settle();
    ASSERT_TRUE(screen);
    ASSERT_EQ(view->currentScreen(), screen.data());
    screen->click();
    // The section request applies asynchronously, so the test waits for the new screen rather than
    // checking at once.
    ASSERT_TRUE(test::processEventsUntil([&] { return shownScreen() == QLatin1String("myMac"); }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(screen);
    // The override is cleared so later tests build real pages.
    setDashboardPageOverride({});
}

// A screen that hands the dashboard a toolbar button through DashboardToolbarItemProvider.
class ScreenWithToolbarItem : public QWidget, public DashboardToolbarItemProvider
{
public:
    using QWidget::QWidget;
    QWidget *takeToolbarItem() override
    {
        // The button has no parent when handed over; m_item only watches it through a QPointer.
        auto *item = new QToolButton;
        item->setObjectName(QStringLiteral("ScreenToolbarItem"));
        m_item = item;
        return item;
    }
    QPointer<QToolButton> m_item;
};

TEST_F(DashboardViewTest, AScreensToolbarItemStandsBeforeRefreshWhileTheScreenIsShown)
{
    launchWith();
    QPointer<ScreenWithToolbarItem> screen;
    DashboardPageOverride pages;
    pages.sections[S::overview] = [&](const DashboardScreenContext &, QWidget *parent) -> QWidget * {
        screen = new ScreenWithToolbarItem(parent);
        return screen;
    };
    setDashboardPageOverride(pages);
    open();
    settle();
    ASSERT_TRUE(screen);
    QPointer<QToolButton> item = screen->m_item;
    ASSERT_TRUE(item);
    auto *refresh = view->findChild<QToolButton *>(QStringLiteral("DashboardRefreshDeviceButton"));
    QLayout *toolbar = nullptr;
    // The toolbar is found as the horizontal layout that holds the refresh button.
    for (QHBoxLayout *layout : view->findChildren<QHBoxLayout *>()) {
        if (layout->indexOf(refresh) >= 0)
            toolbar = layout;
    }
    ASSERT_TRUE(toolbar);
    // The screen's item sits immediately before refresh.
    EXPECT_EQ(toolbar->indexOf(item), toolbar->indexOf(refresh) - 1);

    view->navigation().setSelection(S::myMac);
    // Switching section removes the screen and its toolbar item with deferred deletes, so they are
    // gone only after this flush.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(item);
    EXPECT_FALSE(screen);
    setDashboardPageOverride({});
}

} // namespace
} // namespace dashboard_view_test

} // namespace velmorant::ui
