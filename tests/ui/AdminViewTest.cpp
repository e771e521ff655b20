// The admin panel over the store: the reset confirmation, the match refresh while shown, copies
// and forced sends that only their buttons cause.
#include "ui/screens/AdminView.h"
#include "support/ui/DashboardFixture.h"
#include "support/ui/ScreenQueries.h"
#include "ui/screens/AdminItemList.h"
#include "ui/shared/ExternalLinkService.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTest>

namespace velmorant::ui {
namespace admin_view_test {

class AdminViewTest : public test::DashboardFixture
{
protected:
    void start()
    {
        launchWith([](AppSettings &settings) { settings.adminPanelVisible = true; });
        view = std::make_unique<AdminView>(appStore, links);
        view->resize(1000, 700);
    }

    int matchStarts() const
    {
        int count = 0;
        for (const DiagnosticEvent &event : appStore->debugEvents())
            count += event.message.startsWith(QStringLiteral("Starting SKU match for")) ? 1 : 0;
        return count;
    }

    QPushButton *button(const QString &title) const
    {
        for (QPushButton *candidate : view->findChildren<QPushButton *>()) {
            if (candidate->text() == title)
                return candidate;
        }
        return nullptr;
    }

    void settle()
    {
        for (int pass = 0; pass < 5; ++pass)
            QCoreApplication::processEvents();
    }

    std::shared_ptr<test::FakeFileOpener> opener = std::make_shared<test::FakeFileOpener>();
    std::shared_ptr<const ExternalLinkService> links = std::make_shared<const ExternalLinkService>(
        LinkConfig {
            .storefrontOrigin = LinkConfig::originOf(QStringLiteral("https://shop.test")),
            .developmentStorefrontOrigin = LinkConfig::originOf(QStringLiteral("https://dev.shop.test")),
            .supportEmail = {},
            .supportPhone = {},
            .liveChatURL = {},
            .remoteSupportURL = {},
            .reviewURL = {},
            .findMyURL = {},
        },
        opener);
    std::unique_ptr<AdminView> view;
};

TEST_F(AdminViewTest, ResetAsksFirstAndOnlyResetResets)
{
    start();
    for (const bool confirm : { false, true }) {
        QTest::mouseClick(button(QStringLiteral("Reset All Local Data")), Qt::LeftButton);
        QPointer<QMessageBox> box = view->resetConfirmation();
        ASSERT_TRUE(box);
        EXPECT_TRUE(box->testAttribute(Qt::WA_DeleteOnClose));
        EXPECT_EQ(box->text(), u"Reset Local Data?");
        EXPECT_EQ(box->defaultButton()->text(), u"Cancel");
        EXPECT_EQ(box->escapeButton(), box->defaultButton());
        QAbstractButton *reset = box->findChild<QPushButton *>(QStringLiteral("AdminResetConfirmButton"));
        EXPECT_EQ(box->buttonRole(reset), QMessageBox::DestructiveRole);
        EXPECT_TRUE(appStore->settings().hasCompletedOnboarding);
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
    view->hide();
    if (box)
        QTest::mouseClick(reset, Qt::LeftButton);
    settle();
    EXPECT_TRUE(appStore->settings().hasCompletedOnboarding);
}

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
    EXPECT_EQ((*modelIdentifier)->labelText()->width(), AdminDebugRow::labelWidth);
}

} // namespace admin_view_test
} // namespace velmorant::ui
