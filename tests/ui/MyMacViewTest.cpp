// The My Mac widget over the stores: warnings, identifiers, battery rows by mode, the support
// mails and links, and which presses and showings read the battery.
#include "ui/screens/MyMacView.h"
#include "support/ui/DashboardFixture.h"
#include "support/ui/SampleDeviceProfile.h"
#include "support/ui/SampleLinks.h"
#include "support/ui/ScreenQueries.h"
#include "support/ui/Screenshot.h"
#include "ui/shared/CopyableInfoRow.h"
#include "ui/shared/ExternalLinkService.h"
#include "ui/shared/InfoRow.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QUrlQuery>

namespace velmorant::ui {
namespace my_mac_view_test {

// Builds the view over a launched sample store with fake device, battery, pasteboard and link
// opener, so each test can inspect what the view shows and what it asked for.
class MyMacViewTest : public test::DashboardFixture
{
protected:
    // The view is built after launch, so it presents the sample from the start. The fixed size
    // keeps layouts and screenshots comparable between runs.
    void start(bool selling, const std::function<void(DeviceProfile &)> &adjust = {})
    {
        launchSample(selling, adjust);
        // The battery store's own first pass is done; count from here.
        health->requests.clear();
        view = std::make_unique<MyMacView>(appStore, links);
        view->resize(940, 640);
    }

    // One pass of the event loop, enough to deliver signals the stores have already queued.
    void settle() { QCoreApplication::processEvents(); }

    template <typename T = QWidget> T *child(const QString &name) const { return test::namedChild<T>(*view, name); }
    bool shown(QWidget *widget) const { return test::shownIn(widget, *view); }
    QPushButton *button(const QString &accessibleName) const { return test::shownButton(*view, accessibleName); }

    // Gathers label and value pairs of the visible rows with this object name, in findChildren
    // order. Rows hidden for the other mode are skipped.
    template <typename Row> std::vector<std::pair<QString, QString>> shownRows(const QString &name) const
    {
        std::vector<std::pair<QString, QString>> rows;
        for (Row *row : view->findChildren<Row *>(name)) {
            if (shown(row))
                rows.emplace_back(row->label(), row->value());
        }
        return rows;
    }

    QStringList shownWarnings() const
    {
        return test::shownMessageTitles(*view, QStringLiteral("MyMacIdentifierWarning"));
    }

    // Finds a copyable row by its accessible name. When none matches it records a failure and
    // returns null, so callers must check before dereferencing.
    CopyableInfoRow *identifier(const QString &label) const
    {
        for (CopyableInfoRow *row : view->findChildren<CopyableInfoRow *>()) {
            if (row->accessibleName() == label)
                return row;
        }
        ADD_FAILURE() << "no row " << label.toStdString();
        return nullptr;
    }

    // A few passes of the event loop: the fake reader answers at once, so any read started by now
    // has ended and its change has been presented.
    static void letTasksRun()
    {
        // Five passes are enough for this fake reader. With a slower reader, tests built on this
        // would pass before the read had finished.
        for (int pass = 0; pass < 5; ++pass)
            QCoreApplication::processEvents();
    }

    // Uses the shop's support links with the remote support address replaced, so the Remote
    // Support test can check that exactly this page is opened. The shared opener records every URL
    // handed to it.
    std::shared_ptr<const ExternalLinkService> links = std::make_shared<const ExternalLinkService>(
        [] {
            LinkConfig links = test::shopSupportLinks();
            links.remoteSupportURL = QUrl(QStringLiteral("https://remote.test/download/linux"));
            return links;
        }(),
        opener);
    std::unique_ptr<MyMacView> view;
};

TEST_F(MyMacViewTest, BuyingModeShowsTheSystemReadingAndTheIdentifiersWithTheirCopyButtons)
{
    // The chassis number is removed to check both the warning and the copy row that reads
    // "Unknown".
    start(false, [](DeviceProfile &profile) { profile.chassisModelNumber.reset(); });
    EXPECT_EQ(view->objectName(), QStringLiteral("MyMacView"));
    EXPECT_EQ(shownWarnings(), QStringList { QStringLiteral("Missing chassis identifier") });
    EXPECT_EQ(child(QStringLiteral("MyMacHeaderSymbol"))->property("symbolName").toString(), QStringLiteral("macbook"));
    EXPECT_EQ(child<QLabel>(QStringLiteral("MyMacName"))->text(), QStringLiteral("Studio laptop"));

    QStringList specs;
    for (QLabel *line : view->findChildren<QLabel *>(QStringLiteral("MyMacSpecLine")))
        specs << line->text();
    EXPECT_EQ(specs,
        (QStringList { QStringLiteral("M2, 8-Core Processor"), QStringLiteral("10-Core Graphics"),
            QStringLiteral("16GB Memory"), QStringLiteral("512GB SSD Storage"), QStringLiteral("macOS Sonoma 14.2") }));

    using Rows = std::vector<std::pair<QString, QString>>;
    // These rows come from the fake reader's reading taken during launch: normal, 88% and 312
    // cycles.
    EXPECT_EQ(shownRows<InfoRow>(QStringLiteral("MyMacBatteryRow")),
        (Rows { { QStringLiteral("Condition"), QStringLiteral("Normal") },
            { QStringLiteral("Maximum Capacity"), QStringLiteral("88%") },
            { QStringLiteral("Cycle Count"), QStringLiteral("312") } }));
    EXPECT_FALSE(shown(child(QStringLiteral("MyMacBatteryVerdict"))));
    EXPECT_FALSE(shown(child(QStringLiteral("MyMacBatteryNote"))));
    EXPECT_EQ(shownRows<InfoRow>(QStringLiteral("MyMacStorageRow")),
        (Rows { { QStringLiteral("Capacity"), QStringLiteral("512GB SSD Storage") },
            { QStringLiteral("Free Space"), QStringLiteral("245.12 GB") } }));
    auto *storage = child<StatusLabel>(QStringLiteral("MyMacStorageVerdict"));
    EXPECT_EQ(storage->text(), QStringLiteral("Storage has usable free space"));
    EXPECT_EQ(storage->symbolName(), QStringLiteral("checkmark.circle.fill"));

    CopyableInfoRow *chassis = identifier(QStringLiteral("Chassis Model"));
    ASSERT_TRUE(chassis);
    EXPECT_EQ(chassis->value(), QStringLiteral("Unknown"));
    // A row showing "Unknown" has its copy button disabled, so the placeholder can never reach the
    // pasteboard.
    EXPECT_FALSE(chassis->copyButton()->isEnabled());
    identifier(QStringLiteral("Serial Number"))->copyButton()->click();
    EXPECT_EQ(pasteboard->texts, QStringList { QStringLiteral("C02XY1234567") });

    test::saveScreenshot(*view, QStringLiteral("my-mac-buying"), QSize(940, 640));
    test::saveScreenshot(*view, QStringLiteral("my-mac-buying-wide"), QSize(1400, 900));
    // Even at 1400 pixels wide the content column stays at most 1040 pixels.
    EXPECT_LE(child(QStringLiteral("MyMacViewContent"))->width(), 1040);

    // A new reading arrives through the battery store's signal.
    health->value = NativeBatteryHealthReading::notAvailable(clock->now());
    // A forced refresh through the store. The view updates from the store's signal once settle()
    // has let it arrive.
    test::await(appStore->batteryStore()->refreshNativeHealth(true));
    settle();
    EXPECT_EQ(shownRows<InfoRow>(QStringLiteral("MyMacBatteryRow")),
        (Rows { { QStringLiteral("Condition"), QStringLiteral("Not Available") },
            { QStringLiteral("Maximum Capacity"), QStringLiteral("Not Available") },
            { QStringLiteral("Cycle Count"), QStringLiteral("Not Available") } }));
}

// Selling mode shows the profile's 79% and 1234 cycles. Below 80% is the verdict shown here, even
// though the cycles are also past 1000.
TEST_F(MyMacViewTest, SellingModeShowsTheProfileFiguresAndRefreshReadsNoBattery)
{
    start(true, [](DeviceProfile &profile) {
        profile.batteryHealthPercentage = 79;
        profile.batteryCycleCount = 1234;
        // This model name changes the card symbol to the desktop one.
        profile.modelName = QStringLiteral("iMac Pro");
    });
    using Rows = std::vector<std::pair<QString, QString>>;
    EXPECT_EQ(shownRows<InfoRow>(QStringLiteral("MyMacBatteryRow")),
        (Rows { { QStringLiteral("Health"), QStringLiteral("79%") },
            { QStringLiteral("Cycle Count"), QStringLiteral("1234") } }));
    auto *verdict = child<StatusLabel>(QStringLiteral("MyMacBatteryVerdict"));
    EXPECT_TRUE(shown(verdict));
    EXPECT_EQ(verdict->text(), QStringLiteral("Battery below 80%"));
    EXPECT_EQ(verdict->symbolName(), QStringLiteral("exclamationmark.triangle.fill"));
    EXPECT_EQ(child<QLabel>(QStringLiteral("MyMacBatteryNote"))->text(),
        QStringLiteral("Orvanta mode flags batteries below 80% health or over 1000 cycles."));
    EXPECT_EQ(
        child(QStringLiteral("MyMacCardSymbol"))->property("symbolName").toString(), QStringLiteral("desktopcomputer"));
    test::saveScreenshot(*view, QStringLiteral("my-mac-selling"), QSize(940, 640));
    test::saveScreenshot(*view, QStringLiteral("my-mac-selling-wide"), QSize(1400, 900));

    view->show(); // appearance in selling mode reads nothing
    // The device read count is taken only now, so the comparison below counts just the refresh.
    const int reads = device->reads;
    device->profile.batteryHealthPercentage = 85;
    device->profile.batteryCycleCount = 1000;
    // Refresh reads the device profile once more and sends no battery request. The verdict follows
    // the new profile figures: 85% with 1000 cycles gives the cycle warning.
    button(QStringLiteral("Refresh device info"))->click();
    letTasksRun();
    EXPECT_EQ(device->reads, reads + 1);
    EXPECT_TRUE(health->requests.empty());
    EXPECT_EQ(verdict->text(), QStringLiteral("Battery over 1000 cycles"));
}

// A notebook in buying mode asks for an unforced read when shown, recorded as false. The refresh
// button asks for a forced one, recorded as true. The view is destroyed right after the click, yet
// the read still finishes and the store takes the new cycle count.
TEST_F(MyMacViewTest, ANotebookInBuyingModeReadsOnShowingAndTheButtonForcesAReadThatOutlivesTheScreen)
{
    start(false);
    view->show();
    ASSERT_TRUE(test::processEventsUntil([&] { return !health->requests.empty(); }));
    EXPECT_EQ(health->requests, std::vector<bool> { false });

    health->requests.clear();
    health->value.cycleCount = 400;
    button(QStringLiteral("Refresh device info"))->click();
    view.reset(); // the read holds the store, not the screen
    ASSERT_TRUE(test::processEventsUntil([&] { return !health->requests.empty(); }));
    EXPECT_EQ(health->requests, std::vector<bool> { true });
    ASSERT_TRUE(test::processEventsUntil([&] { return appStore->batteryStore()->nativeHealth()->cycleCount == 400; }));
}

TEST_F(MyMacViewTest, ADesktopReadsNothingOnShowing)
{
    // Without an internal battery, showing the view must start no battery read.
    start(false, [](DeviceProfile &profile) { profile.hasInternalBattery = false; });
    view->show();
    letTasksRun();
    EXPECT_TRUE(health->requests.empty());
}

// The order number holds URL-special characters. The summary mail must carry it encoded, so the
// body decodes intact with no stray cc item and no fragment. Its warranty comes from the second
// item. The device mail's body is the store's own summary, and Remote Support opens the configured
// page unchanged.
TEST_F(MyMacViewTest, SupportMailsCarryTheirTextsEncodedAndRemoteSupportOpensItsPage)
{
    start(false);
    OrderDetails order;
    order.orderNumber = QStringLiteral("x&cc=a@b#");
    OrderItem first;
    OrderItem second;
    second.warrantyExpiry = QStringLiteral("2027-01-31");
    order.items = { first, second };
    appStore->setOrderDetails(order);

    button(QStringLiteral("Email summary"))->click();
    button(QStringLiteral("Use this info for support"))->click();
    button(QStringLiteral("Remote Support"))->click();
    // The three presses must open three URLs, in press order, which the checks below rely on.
    ASSERT_EQ(opener->opened.size(), 3u);

    const QUrlQuery summary(opener->opened[0]);
    EXPECT_EQ(opener->opened[0].scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(opener->opened[0].path(), QStringLiteral("help@shop.test"));
    EXPECT_EQ(summary.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), QStringLiteral("Support summary"));
    EXPECT_EQ(summary.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded),
        QStringLiteral("Device: MacBook Pro\nSerial: C02XY1234567\nOrder: x&cc=a@b#\nWarranty: 2027-01-31"));
    EXPECT_FALSE(summary.hasQueryItem(QStringLiteral("cc")));
    EXPECT_TRUE(opener->opened[0].fragment().isNull());

    const QUrlQuery device(opener->opened[1]);
    EXPECT_EQ(
        device.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), QStringLiteral("Help With My Device"));
    EXPECT_EQ(device.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded), appStore->deviceSummaryText());

    EXPECT_EQ(opener->opened[2], QUrl(QStringLiteral("https://remote.test/download/linux")));
}

} // namespace my_mac_view_test
} // namespace velmorant::ui
