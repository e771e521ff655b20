// The admin panel over the store: the reset confirmation, the match refresh while shown, copies
// and forced sends that only their buttons cause.
#include "ui/screens/AdminView.h"
#include "support/ui/DashboardFixture.h"
#include "support/ui/SampleLinks.h"
#include "support/ui/ScreenQueries.h"
#include "support/ui/Screenshot.h"
#include "ui/dashboard/DashboardNavigation.h"
#include "ui/dashboard/DashboardView.h"
#include "ui/screens/AdminItemList.h"
#include "ui/shared/Buttons.h"
#include "ui/shared/Colours.h"
#include "ui/shared/ExternalLinkService.h"

#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace velmorant::ui {
namespace admin_view_test {

class AdminViewTest : public test::DashboardFixture
{
protected:
    // Builds the panel with the admin flag set but does not show it, so tests control when
    // show-time work such as the match runs.
    void start()
    {
        launchWith([](AppSettings &settings) { settings.adminPanelVisible = true; });
        view = std::make_unique<AdminView>(appStore, links);
        view->resize(1000, 700);
    }

    // Counts the SKU matches begun so far, read from the store's debug events by their message
    // prefix.
    int matchStarts() const
    {
        int count = 0;
        for (const DiagnosticEvent &event : appStore->debugEvents())
            count += event.message.startsWith(QStringLiteral("Starting SKU match for")) ? 1 : 0;
        return count;
    }

    // The first button whose text matches, or nullptr, searched under `view` only.
    QPushButton *button(const QString &title) const
    {
        for (QPushButton *candidate : view->findChildren<QPushButton *>()) {
            if (candidate->text() == title)
                return candidate;
        }
        return nullptr;
    }

    // Five passes let queued work that queues more work run through; one pass could leave
    // follow-up events pending.
    void settle()
    {
        for (int pass = 0; pass < 5; ++pass)
            QCoreApplication::processEvents();
    }

    std::shared_ptr<test::FakeFileOpener> opener = std::make_shared<test::FakeFileOpener>();
    // Test shop links with the development origin overridden, so the checkout test can check that
    // the opened URL's host is dev.shop.test.
    std::shared_ptr<const ExternalLinkService> links = std::make_shared<const ExternalLinkService>(
        [] {
            LinkConfig links = test::shopLinks();
            links.developmentStorefrontOrigin = LinkConfig::originOf(QStringLiteral("https://dev.shop.test"));
            return links;
        }(),
        opener);
    // The main window with the admin section open, its panel shown.
    AdminView *openInDashboard()
    {
        // Allowed before launch so the store can report the panel as allowed; the section is
        // requested only after that report, then the test waits for a visible AdminView.
        admin->allowed = true;
        launchWith();
        dashboard = std::make_unique<DashboardView>(appStore, sceneStorage, windows);
        dashboard->resize(1100, 760);
        dashboard->show();
        EXPECT_TRUE(test::processEventsUntil([&] { return appStore->adminPanelAllowed(); }));
        appStore->setRequestedDashboardSectionID(QStringLiteral("admin"));
        EXPECT_TRUE(test::processEventsUntil([&] {
            auto *shown = qobject_cast<AdminView *>(dashboard->currentScreen());
            return shown && shown->isVisible();
        }));
        return qobject_cast<AdminView *>(dashboard->currentScreen());
    }
    // Static so it can search a panel taken from the dashboard rather than `view`.
    static QPushButton *buttonIn(const QWidget &root, const QString &title)
    {
        for (QPushButton *candidate : root.findChildren<QPushButton *>()) {
            if (candidate->text() == title)
                return candidate;
        }
        return nullptr;
    }

    void TearDown() override
    {
        view.reset();
        dashboard.reset();
        // After the views go, pending deleteLater deletions are run so widgets scheduled for
        // deletion, such as closed message boxes, are gone before the fixture's own teardown.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        DashboardFixture::TearDown();
    }

    std::unique_ptr<AdminView> view;
    std::unique_ptr<DashboardView> dashboard;
};

TEST_F(AdminViewTest, ResetAsksFirstAndOnlyResetResets)
{
    start();
    // Cancel first, then Reset. The flag changes only on Reset, and the box deletes itself on
    // close either way, so the QPointer is null.
    for (const bool confirm : { false, true }) {
        QTest::mouseClick(button(QStringLiteral("Reset All Local Data")), Qt::LeftButton);
        QPointer<QMessageBox> box = view->resetConfirmation();
        ASSERT_TRUE(box);
        EXPECT_TRUE(box->testAttribute(Qt::WA_DeleteOnClose));
        EXPECT_EQ(box->text(), u"Reset Local Data?");
        // Cancel is both the default and the escape button, so Return or Escape never resets.
        EXPECT_EQ(box->defaultButton()->text(), u"Cancel");
        EXPECT_EQ(box->escapeButton(), box->defaultButton());
        QAbstractButton *reset = box->findChild<QPushButton *>(QStringLiteral("AdminResetConfirmButton"));
        EXPECT_EQ(box->buttonRole(reset), QMessageBox::DestructiveRole);
        // Red, as the settings window's reset alerts have it.
        EXPECT_TRUE(reset->property("destructive").toBool());
        EXPECT_EQ(reset->palette().color(QPalette::ButtonText), readableOnButton(Colours::red, *reset));
        EXPECT_TRUE(appStore->settings().hasCompletedOnboarding);
        // Cancel is pressed through defaultButton(), so the test relies on the default being
        // Cancel.
        QTest::mouseClick(confirm ? reset : box->defaultButton(), Qt::LeftButton);
        settle();
        EXPECT_EQ(appStore->settings().hasCompletedOnboarding, !confirm);
        EXPECT_FALSE(box);
    }
}

TEST_F(AdminViewTest, HidingWithTheConfirmationOpenClosesItAsCancel)
{
    start();
    view->show();
    QTest::mouseClick(button(QStringLiteral("Reset All Local Data")), Qt::LeftButton);
    QPointer<QMessageBox> box = view->resetConfirmation();
    ASSERT_TRUE(box);
    QAbstractButton *reset = box->findChild<QPushButton *>(QStringLiteral("AdminResetConfirmButton"));
    // Hiding the view closes the box as a cancel. If the box still exists, the click on Reset is
    // sent anyway, and the flag must stay set either way.
    view->hide();
    if (box)
        QTest::mouseClick(reset, Qt::LeftButton);
    settle();
    EXPECT_TRUE(appStore->settings().hasCompletedOnboarding);
}

// Building the view starts nothing, and showing it starts one match. A refresh with the same model
// number starts none, a refresh after the number changes starts one, and each hide-then-show
// starts another.
TEST_F(AdminViewTest, MatchRefreshRunsOnShowAndOnANewModelNumberOnly)
{
    start();
    EXPECT_EQ(matchStarts(), 0); // building shows nothing
    view->show();
    settle();
    EXPECT_EQ(matchStarts(), 1);
    QTest::mouseClick(button(QStringLiteral("Refresh Device")), Qt::LeftButton);
    settle();
    EXPECT_EQ(matchStarts(), 1);
    DeviceProfile profile = device->profile;
    profile.modelNumber = QStringLiteral("MNEW2B/A");
    device->profile = profile;
    QTest::mouseClick(button(QStringLiteral("Refresh Device")), Qt::LeftButton);
    settle();
    EXPECT_EQ(matchStarts(), 2);
    view->hide();
    view->show();
    settle();
    EXPECT_EQ(matchStarts(), 3);
}

TEST_F(AdminViewTest, OnlyCopyDiagnosticsWritesThePasteboard)
{
    start();
    view->show();
    settle();
    // Showing the panel and refreshing its data leave the pasteboard untouched.
    EXPECT_TRUE(pasteboard->texts.isEmpty());
    QTest::mouseClick(button(QStringLiteral("Copy Diagnostics")), Qt::LeftButton);
    ASSERT_EQ(pasteboard->texts.size(), 1);
    EXPECT_EQ(pasteboard->texts.at(0), appStore->diagnosticsText());
}

TEST_F(AdminViewTest, TestCheckoutOpensTheDevelopmentStorefront)
{
    start();
    QTest::mouseClick(
        view->findChild<QPushButton *>(QStringLiteral("AdminOpenTestTradeInCheckoutButton")), Qt::LeftButton);
    ASSERT_EQ(opener->opened.size(), 1u);
    EXPECT_EQ(opener->opened[0].host(), u"dev.shop.test");
    // The query must carry disable_db_logging=true as well as the development host.
    EXPECT_TRUE(opener->opened[0].query().contains(QStringLiteral("disable_db_logging=true")));
}

TEST_F(AdminViewTest, SectionsAndRowsAreNamed)
{
    start();
    settle();
    EXPECT_EQ(view->objectName(), u"AdminView");
    for (const char *name :
        { "AdminNotificationWorkflowControls", "AdminResetLocalDataButton", "AdminOpenTestTradeInCheckoutButton" })
        EXPECT_TRUE(view->findChild<QWidget *>(QString::fromLatin1(name))) << name;
    const auto rows = view->findChildren<AdminDebugRow *>();
    const auto modelIdentifier = std::find_if(
        rows.begin(), rows.end(), [](AdminDebugRow *row) { return row->accessibleName() == u"Model Identifier"; });
    ASSERT_NE(modelIdentifier, rows.end());
    EXPECT_EQ((*modelIdentifier)->valueText()->text(), appStore->deviceProfile().modelIdentifier);
    // Rows are found by accessible name, which equals the label, and every label column has the
    // fixed width AdminDebugRow::labelWidth.
    EXPECT_EQ((*modelIdentifier)->labelText()->width(), AdminDebugRow::labelWidth);
}

// With nothing saved the section is its note alone; the clear button belongs to a saved draft or
// intake and clears it.
TEST_F(AdminViewTest, TheSellOnboardingSectionOffersClearingOnlyWhatIsSaved)
{
    start();
    view->show();
    settle();
    const QString empty = QStringLiteral("No sell onboarding draft or completed intake is saved.");
    // The note counts only when it is actually shown within the view, not merely present as a
    // child.
    const auto noteShown = [&] {
        for (QLabel *label : view->findChildren<QLabel *>()) {
            if (label->text() == empty && test::shownIn(label, *view))
                return true;
        }
        return false;
    };
    QPushButton *clear = button(QStringLiteral("Clear Sell Onboarding Data"));
    ASSERT_TRUE(clear);
    EXPECT_TRUE(noteShown());
    EXPECT_FALSE(test::shownIn(clear, *view));
    test::saveScreenshot(*view, QStringLiteral("admin-empty"), QSize(1000, 2400));

    // Saving a draft through the store is enough for the shown panel to swap the note for the
    // clear button, with no refresh pressed.
    appStore->updateSettings([](AppSettings &settings) {
        SellOnboardingDraft draft;
        draft.currentStep = SellOnboardingStep::body;
        draft.furthestStep = SellOnboardingStep::screen;
        settings.sellOnboardingDraft = draft;
    });
    settle();
    EXPECT_FALSE(noteShown());
    ASSERT_TRUE(test::shownIn(clear, *view));
    QTest::mouseClick(clear, Qt::LeftButton);
    settle();
    EXPECT_FALSE(appStore->settings().sellOnboardingDraft);
    EXPECT_TRUE(noteShown());
    EXPECT_FALSE(test::shownIn(clear, *view));
}

// "Reset" confirmed in the main window: the data goes, the dashboard returns to the setup page and
// takes the panel and its alert away with it.
TEST_F(AdminViewTest, ResetConfirmedInsideTheDashboardReturnsToSetup)
{
    QPointer<AdminView> panel = openInDashboard();
    ASSERT_TRUE(panel);
    QTest::mouseClick(buttonIn(*panel, QStringLiteral("Reset All Local Data")), Qt::LeftButton);
    QPointer<QMessageBox> box = panel->resetConfirmation();
    ASSERT_TRUE(box);
    QTest::mouseClick(box->findChild<QPushButton *>(QStringLiteral("AdminResetConfirmButton")), Qt::LeftButton);
    // Both the panel and the box are destroyed, not just hidden, before the gate page is checked.
    ASSERT_TRUE(test::processEventsUntil([&] { return !panel && !box; }));
    EXPECT_FALSE(appStore->settings().hasCompletedOnboarding);
    EXPECT_EQ(dashboard->gatePage(), DashboardView::GatePage::onboarding);
}

// Access withdrawn while the alert is open: the section goes, the alert closes as a cancel and a
// press of its "Reset" that still arrives resets nothing.
TEST_F(AdminViewTest, AccessWithdrawnWhileTheConfirmationIsOpenResetsNothing)
{
    QPointer<AdminView> panel = openInDashboard();
    ASSERT_TRUE(panel);
    QTest::mouseClick(buttonIn(*panel, QStringLiteral("Reset All Local Data")), Qt::LeftButton);
    QPointer<QMessageBox> box = panel->resetConfirmation();
    ASSERT_TRUE(box);
    QPointer<QPushButton> reset = box->findChild<QPushButton *>(QStringLiteral("AdminResetConfirmButton"));

    // Withdrawing access moves the navigation off the admin section. A Reset click that still
    // arrives after that is ignored, the flag stays set and the split view stays.
    appStore->setAdminPanelAllowed(false);
    ASSERT_TRUE(
        test::processEventsUntil([&] { return dashboard->navigation().selection() != DashboardSection::admin; }));
    if (reset)
        reset->click();
    ASSERT_TRUE(test::processEventsUntil([&] { return !box || !box->isVisible(); }));
    settle();
    EXPECT_TRUE(appStore->settings().hasCompletedOnboarding);
    EXPECT_TRUE(!panel || !panel->isVisible());
    EXPECT_EQ(dashboard->gatePage(), DashboardView::GatePage::splitView);
}

// A double press of "Force Send" while the first send is still on its way sends one reminder; a
// press after it has been handed over sends another.
TEST_F(AdminViewTest, TwoQuickForceSendPressesSendOnce)
{
    launchWith([](AppSettings &settings) {
        settings.adminPanelVisible = true;
        settings.notificationsEnabled = true;
        settings.notificationMarketingEnabled = true;
        settings.notificationTransactionalEnabled = true;
        settings.lastServicePlanEligible = true;
    });
    // The uppercase serial is registered as activated, and coverage is set with no service plan
    // and an expiry 60 days after the fake clock's now; the assert below shows that this yields an
    // enabled warranty Force Send button.
    api->activations.insert(appStore->deviceProfile().serialNumber.toUpper());
    CoverageRecord coverage;
    coverage.serialNumber = appStore->deviceProfile().serialNumber;
    coverage.servicePlanStatus = QStringLiteral("None");
    coverage.warrantyExpiry = clock->now().toDateTime().addDays(60).toString(QStringLiteral("yyyy-MM-dd"));
    coverage.checkedAt = clock->now();
    appStore->setCoverageRecord(coverage);
    view = std::make_unique<AdminView>(appStore, links);
    view->resize(1000, 700);
    view->show();
    settle();

    QPushButton *send = nullptr;
    // Several buttons can carry this name, so the first enabled one is used.
    for (QPushButton *candidate : view->findChildren<QPushButton *>(QStringLiteral("AdminForceSendwarrantyExpiry"))) {
        if (candidate->isEnabled()) {
            send = candidate;
            break;
        }
    }
    ASSERT_TRUE(send) << "no eligible warranty workflow";
    // With the gate closed the first send blocks. A double click followed by a single click means
    // several presses, yet only one send waits at the gate.
    reminderService->sendGate.close();
    QTest::mouseDClick(send, Qt::LeftButton);
    QTest::mouseClick(send, Qt::LeftButton);
    settle();
    EXPECT_EQ(reminderService->sendGate.waiting(), 1);
    reminderService->sendGate.open();
    ASSERT_TRUE(test::processEventsUntil([&] { return !reminderService->sent.empty(); }));
    settle();
    EXPECT_EQ(reminderService->sent.size(), 1u);
    ASSERT_TRUE(appStore->message());
    EXPECT_TRUE(appStore->message()->endsWith(QStringLiteral(" test notification sent.")));

    // Once the first send has been handed over, a fresh press is accepted and sends a second
    // reminder.
    QTest::mouseClick(send, Qt::LeftButton);
    ASSERT_TRUE(test::processEventsUntil([&] { return reminderService->sent.size() == 2; }));
}

// The match reruns each time the panel shows: its rows give way to "Looking up" and come back. They
// are shown again, not made anew, and only so many gone rows are kept.
TEST(AdminItemListTest, RowsThatComeBackAreShownAgainNotMadeAnew)
{
    // The key is the number, which is what lets a row that comes back be matched to its old
    // widget.
    const auto row = [](int number, const QString &value) {
        return AdminItem { AdminItem::Kind::row, QString::number(number), QStringLiteral("Row %1").arg(number), value };
    };
    QWidget window;
    auto *list = new AdminItemList(&window);
    list->setItems({ row(1, QStringLiteral("a")), row(2, QStringLiteral("b")) });
    window.show();
    const QList<AdminDebugRow *> rows = list->findChildren<AdminDebugRow *>();
    ASSERT_EQ(rows.size(), 2);
    // The progress item replaces the rows on screen; the old row widgets are hidden, not deleted.
    list->setItems(
        { AdminItem { AdminItem::Kind::progress, QStringLiteral("loading"), {}, QStringLiteral("Looking up") } });
    EXPECT_FALSE(rows[0]->isVisible());
    // The same keys return with the same widgets, and row 1's value is updated from "a" to "c".
    list->setItems({ row(1, QStringLiteral("c")), row(2, QStringLiteral("b")) });
    EXPECT_EQ(list->findChildren<AdminDebugRow *>(), rows);
    EXPECT_TRUE(rows[0]->isVisible() && rows[1]->isVisible());
    EXPECT_EQ(rows[0]->valueText()->text(), QStringLiteral("c"));

    // Two hundred rows that come and go leave at most 64 hidden beside the two shown.
    for (int number = 3; number < 203; ++number)
        list->setItems({ row(1, QStringLiteral("c")), row(2, QStringLiteral("b")), row(number, QString()) });
    list->setItems({ row(1, QStringLiteral("c")), row(2, QStringLiteral("b")) });
    // Rows 3 to 202 each appear once and then go, 200 gone rows in all; 64 stay hidden beside the
    // two shown, making 66, and the other 136 are no longer children.
    EXPECT_EQ(list->findChildren<AdminDebugRow *>().size(), 2 + 64);
}

} // namespace admin_view_test
} // namespace velmorant::ui
