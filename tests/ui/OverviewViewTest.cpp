// The overview widget over the store: rows per state, the requests, links and events its
// controls cause, updates in place.
#include "ui/screens/OverviewView.h"
#include "support/OrderedFileOpener.h"
#include "support/ui/DashboardFixture.h"
#include "support/ui/SampleDeviceProfile.h"
#include "support/ui/SampleLinks.h"
#include "support/ui/ScreenQueries.h"
#include "support/ui/Screenshot.h"
#include "ui/shared/ExternalLinkService.h"
#include "ui/shared/ServicePlanCTABanner.h"
#include "ui/shared/StateMessage.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QUrlQuery>

namespace velmorant::ui {
namespace overview_view_test {

using EstimateState = AppDataState<TradeInEstimate>;

// Adds a phone number and a remote support URL to the shared shop links; the phone is dialled
// later as tel:+442079460123, with its spaces removed.
LinkConfig overviewLinkConfig()
{
    LinkConfig links = test::shopSupportLinks();
    links.supportPhone = QStringLiteral("+44 20 7946 0123");
    links.remoteSupportURL = QUrl(QStringLiteral("https://remote.test/linux"));
    return links;
}

using OrderedOpener = test::OrderedFileOpener;

// Each test builds a fresh store and view; the opener records every URL the view opens.
class OverviewViewTest : public test::DashboardFixture
{
protected:
    // Today is Sunday 1 March 2026 in London (the fixture's clock).
    void start(bool selling, const std::function<void(DeviceProfile &)> &adjust = {})
    {
        // launchSample builds the store with the sample device in the chosen form, after adjust
        // has edited the profile.
        launchSample(selling, adjust);
        // The view reads the store and opens links through the service declared below, which
        // shares the recording opener.
        view = std::make_unique<OverviewView>(appStore, links);
        // 940 by 640 is the narrow screenshot size used throughout.
        view->resize(940, 640);
    }

    // Expiry counts from 1 March 2026: 20 gives 21 March (expiring soon), -3 gives 26 February
    // (expired), and 200 is far from expiry.
    CoverageRecord coverage(int daysToExpiry, const QString &status = QStringLiteral("Device Registered")) const
    {
        CoverageRecord record;
        record.serialNumber = QStringLiteral("C02XY1234567");
        record.servicePlanStatus = status;
        record.orderNumber = QStringLiteral("100234");
        record.warrantyExpiry = QDate(2026, 3, 1).addDays(daysToExpiry).toString(u"yyyy-MM-dd");
        record.checkedAt = clock->now();
        return record;
    }

    static TradeInEstimate pricedEstimate(Date checkedAt)
    {
        TradeInEstimate estimate = uitest::estimateFixture(checkedAt);
        return estimate;
    }

    // Lets the coalesced refresh run.
    void settle() { QCoreApplication::processEvents(); }

    // Looks a child up by object name; the tests assert on it directly, so a renamed widget fails
    // loudly.
    template <typename T = QWidget> T *child(const QString &name) const { return test::namedChild<T>(*view, name); }
    bool shown(QWidget *widget) const { return test::shownIn(widget, *view); }
    bool shown(const QString &name) const { return shown(child(name)); }
    QPushButton *button(const QString &accessibleName, QWidget *within = nullptr) const
    {
        return test::shownButton(within ? *within : *view, accessibleName);
    }
    // Titles of the issue messages that are visible now, not of every issue widget the view keeps.
    QStringList shownIssueTitles() const
    {
        return test::shownMessageTitles(*view, QStringLiteral("OverviewDeviceIssue"));
    }

    // The entry point of every checkout event so far, oldest first.
    QStringList checkoutEntryPoints() const
    {
        QStringList entries;
        for (const AnalyticsEventRecord &event : analytics->events) {
            if (event.name == AnalyticsEventName::tradeInCheckoutOpened)
                entries << std::get<QString>(event.parameters.at(QStringLiteral("entry_point")).value);
        }
        return entries;
    }

    // The opener shares the analytics recorder, so it can note how many events came before each
    // URL it opens.
    std::shared_ptr<OrderedOpener> linkOpener = std::make_shared<OrderedOpener>(*analytics);
    std::shared_ptr<const ExternalLinkService> links
        = std::make_shared<const ExternalLinkService>(overviewLinkConfig(), linkOpener);
    std::unique_ptr<OverviewView> view;
};

TEST_F(OverviewViewTest, BuyingFormShowsItsRowsAndEachControlRequestsItsSection)
{
    // What every Linux machine shows: no model number, no chassis identifier.
    start(false, [](DeviceProfile &profile) {
        // With both identifiers removed, the issue list shows the model and chassis rows.
        profile.modelNumber.reset();
        profile.chassisModelNumber.reset();
    });
    appStore->setCoverageRecord(coverage(20));
    // Store changes reach the view only through the event loop, so every check follows a settle().
    settle();

    EXPECT_EQ(child<QLabel>(QStringLiteral("OverviewSubtitle"))->text(),
        QStringLiteral("Everything you need to manage your Mac, all in one place."));
    EXPECT_EQ(child<QLabel>(QStringLiteral("OverviewNextStepTitle"))->text(), QStringLiteral("Contact support"));
    EXPECT_EQ(child<QLabel>(QStringLiteral("OverviewNextStepMessage"))->text(),
        QStringLiteral("Coverage is expiring soon. Support can explain renewal or service options."));
    EXPECT_EQ(child(QStringLiteral("OverviewNextStepSymbol"))->property("symbolName").toString(),
        QStringLiteral("bubble.left.and.text.bubble.right"));
    EXPECT_EQ(shownIssueTitles(),
        (QStringList { QStringLiteral("Unknown model number"), QStringLiteral("Missing chassis ID") }));
    EXPECT_EQ(child<QLabel>(QStringLiteral("OverviewDeviceDetail"))->text(),
        QStringLiteral("Apple M2 \u2022 16GB Memory \u2022 512GB SSD Storage"));
    for (const char *name : { "OverviewDeviceCard", "OverviewRegistrationCard", "OverviewCoverageCard",
             "OverviewPreviousMacTradeInCard", "OverviewSupportCard" })
        EXPECT_TRUE(shown(QString::fromLatin1(name))) << name;
    // Without an expired warranty or a plan offer, the estimate card stays hidden in the buying
    // form.
    EXPECT_FALSE(shown(QStringLiteral("OverviewEstimateCard")));
    EXPECT_FALSE(shown(child<ServicePlanCTABanner>(QStringLiteral("ServicePlanCTABanner"))));
    // "Checked" comes from the idle registration plus the coverage record set above.
    EXPECT_EQ(child<QLabel>(QStringLiteral("OverviewRegistrationValue"))->text(), QStringLiteral("Checked"));
    EXPECT_EQ(child<QLabel>(QStringLiteral("OverviewRegistrationDetail"))->text(), QStringLiteral("Email not saved"));
    test::saveScreenshot(*view, QStringLiteral("overview-buying"), QSize(940, 640));
    test::saveScreenshot(*view, QStringLiteral("overview-buying-wide"), QSize(1400, 900));
    // At 1400 wide the content is capped at 1040 pixels rather than filling the window.
    EXPECT_LE(child(QStringLiteral("OverviewViewContent"))->width(), 1040);

    const std::pair<QAbstractButton *, QString> presses[] = {
        { child<QPushButton>(QStringLiteral("OverviewNextStepButton")), QStringLiteral("support") },
        { child<QAbstractButton>(QStringLiteral("OverviewDeviceCard")), QStringLiteral("myMac") },
        { child<QAbstractButton>(QStringLiteral("OverviewRegistrationCard")), QStringLiteral("register") },
        { child<QAbstractButton>(QStringLiteral("OverviewCoverageCard")), QStringLiteral("register") },
        { button(QStringLiteral("Open support page")), QStringLiteral("support") },
    };
    for (const auto &[control, section] : presses) {
        // Clearing the request first means that each click has to set its own section.
        appStore->setRequestedDashboardSectionID(std::nullopt);
        ASSERT_TRUE(control);
        control->click();
        EXPECT_EQ(appStore->requestedDashboardSectionID(), std::optional(section))
            << control->objectName().toStdString();
    }

    button(QStringLiteral("Email"))->click();
    child<QPushButton>(QStringLiteral("OverviewSupportPhoneButton"))->click();
    ASSERT_EQ(linkOpener->opened.size(), 2u);
    // The email link goes to the shop's help address, the phone link to the configured number.
    EXPECT_EQ(linkOpener->opened[0], QUrl(QStringLiteral("mailto:help@shop.test")));
    EXPECT_EQ(linkOpener->opened[1], QUrl(QStringLiteral("tel:+442079460123")));
    EXPECT_EQ(
        child<QPushButton>(QStringLiteral("OverviewSupportPhoneButton"))->text(), QStringLiteral("+44 20 7946 0123"));
}

TEST_F(OverviewViewTest, PlanOfferAndExpiredWarrantyPutTheEstimateInRowTwo)
{
    start(false);
    // Eligibility makes the store offer a plan, which replaces the next-step card with the banner.
    appStore->updateSettings([](AppSettings &settings) { settings.lastServicePlanEligible = true; });
    appStore->setCoverageRecord(coverage(-3));
    appStore->setEstimateState(EstimateState::success(pricedEstimate(clock->now()), clock->now()));
    settle();

    EXPECT_FALSE(shown(QStringLiteral("OverviewNextStepCard")));
    auto *banner = child<ServicePlanCTABanner>(QStringLiteral("ServicePlanCTABanner"));
    EXPECT_TRUE(shown(banner));
    // Expired coverage is the only issue; the sample device has every identifier.
    EXPECT_EQ(shownIssueTitles(), QStringList { QStringLiteral("Coverage expired") });
    EXPECT_TRUE(shown(QStringLiteral("OverviewEstimateCard")));
    // The estimate takes the second row, so the previous-Mac card is not shown.
    EXPECT_FALSE(shown(QStringLiteral("OverviewPreviousMacTradeInCard")));
    test::saveScreenshot(*view, QStringLiteral("overview-buying-plan-offer"), QSize(940, 640));
    test::saveScreenshot(*view, QStringLiteral("overview-buying-plan-offer-wide"), QSize(1400, 900));

    banner->button()->click();
    ASSERT_EQ(linkOpener->opened.size(), 1u);
    // The banner opens the warranty page with the retention campaign parameters and the form
    // fragment.
    EXPECT_EQ(linkOpener->opened[0].toString(),
        QStringLiteral("https://shop.test/warranty/?utm_source=velmorant&utm_medium=app&utm_campaign=retention"
                       "#form-section"));

    // The buying form does not list the trade-in section: the card is no button there, its inner
    // buttons still act.
    auto *card = child<CardButton>(QStringLiteral("OverviewEstimateCard"));
    EXPECT_FALSE(card->isClickable());
    // The click lands 4 pixels below the top edge, clear of the inner buttons, so it hits the card
    // itself.
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(card->width() / 2, 4));
    EXPECT_EQ(appStore->requestedDashboardSectionID(), std::nullopt);
    button(QStringLiteral("Start trade-in"), card)->click();
    // The inner button still logs its own entry point and opens a second link.
    EXPECT_EQ(checkoutEntryPoints(), QStringList { QStringLiteral("overview") });
    EXPECT_EQ(linkOpener->opened.size(), 2u);
}

TEST_F(OverviewViewTest, SellingFormWhileLoadingThenPricedStartsTheCheckoutAfterItsEvent)
{
    start(true);
    appStore->setEstimateState(EstimateState::loading());
    settle();

    EXPECT_EQ(child<QLabel>(QStringLiteral("OverviewSubtitle"))->text(),
        QStringLiteral("A compact prep dashboard for valuation, readiness, and support."));
    EXPECT_EQ(child<QLabel>(QStringLiteral("OverviewNextStepTitle"))->text(), QStringLiteral("Start trade-in"));
    auto *card = child<CardButton>(QStringLiteral("OverviewEstimateCard"));
    // In the selling form the estimate card is a button, with the "Cash … Store Credit …" value as
    // its description.
    EXPECT_TRUE(card->isClickable());
    EXPECT_EQ(card->accessibleName(), QStringLiteral("Estimate"));
    EXPECT_EQ(card->accessibleDescription(), QStringLiteral("Cash Calculating, Store Credit Calculating"));
    EXPECT_TRUE(shown(QStringLiteral("OverviewEstimateProgress")));
    EXPECT_EQ(child<QLabel>(QStringLiteral("OverviewEstimateNote"))->text(),
        QStringLiteral("Start a quote to confirm a current value."));
    // The selling form hides every buying-only card.
    for (const char *hidden :
        { "OverviewRegistrationCard", "OverviewCoverageCard", "OverviewPreviousMacTradeInCard", "OverviewSupportCard" })
        EXPECT_FALSE(shown(QString::fromLatin1(hidden))) << hidden;
    EXPECT_FALSE(child<CardButton>(QStringLiteral("OverviewDeviceCard"))->isClickable());
    test::saveScreenshot(*view, QStringLiteral("overview-selling-loading"), QSize(940, 640));
    test::saveScreenshot(*view, QStringLiteral("overview-selling-loading-wide"), QSize(1400, 900));

    child<QPushButton>(QStringLiteral("OverviewNextStepButton"))->click();
    EXPECT_EQ(checkoutEntryPoints(), QStringList { QStringLiteral("overview_next_step") });
    ASSERT_EQ(linkOpener->opened.size(), 1u);
    // The count taken at open time equals the total now, so the event was logged before the
    // checkout opened.
    EXPECT_EQ(linkOpener->eventsBeforeOpen[0], analytics->events.size()); // the event went first
    const QUrl checkout = linkOpener->opened[0];
    EXPECT_EQ(checkout.scheme(), QStringLiteral("https"));
    EXPECT_EQ(checkout.host(), QStringLiteral("shop.test"));
    EXPECT_EQ(checkout.path(), QStringLiteral("/orvanta/checkout/"));
    // The checkout link carries the device serial as a query item.
    EXPECT_EQ(QUrlQuery(checkout).queryItemValue(QStringLiteral("serial")), QStringLiteral("C02XY1234567"));

    const TradeInEstimate estimate = pricedEstimate(clock->now());
    appStore->setEstimateState(EstimateState::success(estimate, clock->now()));
    settle();
    // A priced estimate moves the step to prep and hides the progress bar.
    EXPECT_EQ(child<QLabel>(QStringLiteral("OverviewNextStepTitle"))->text(), QStringLiteral("Finish trade-in prep"));
    EXPECT_FALSE(shown(QStringLiteral("OverviewEstimateProgress")));
    EXPECT_EQ(card->accessibleDescription(),
        QStringLiteral("Cash ") + estimate.displayValue + QStringLiteral(", Store Credit ")
            + estimate.storeCreditDisplayValue());
    test::saveScreenshot(*view, QStringLiteral("overview-selling-priced"), QSize(940, 640));
    test::saveScreenshot(*view, QStringLiteral("overview-selling-priced-wide"), QSize(1400, 900));

    // Clicking the card requests the trade-in section; its inner button logs a second checkout
    // event with a different entry point.
    card->click();
    EXPECT_EQ(appStore->requestedDashboardSectionID(), std::optional(QStringLiteral("tradeIn")));
    button(QStringLiteral("Start trade-in"), card)->click();
    EXPECT_EQ(
        checkoutEntryPoints(), (QStringList { QStringLiteral("overview_next_step"), QStringLiteral("overview") }));
    ASSERT_EQ(linkOpener->opened.size(), 2u);
    EXPECT_EQ(linkOpener->eventsBeforeOpen[1], analytics->events.size());
}

TEST_F(OverviewViewTest, PreviousMacTradeInOpensTheFixedTradeInPageAfterItsEvent)
{
    start(false);
    // Coverage far from expiry leaves the estimate out of row two, so the previous-Mac card is
    // shown.
    appStore->setCoverageRecord(coverage(200));
    settle();

    child<QPushButton>(QStringLiteral("OverviewPreviousMacTradeInButton"))->click();
    EXPECT_EQ(checkoutEntryPoints(), QStringList { QStringLiteral("overview_previous_mac") });
    ASSERT_EQ(linkOpener->opened.size(), 1u);
    EXPECT_EQ(linkOpener->eventsBeforeOpen[0], analytics->events.size());
    EXPECT_EQ(linkOpener->opened[0], links->url(ExternalLinkService::Destination::tradeIn));
    // This link is the fixed trade-in page with a range step and campaign parameters; unlike
    // checkout, it has no serial.
    EXPECT_EQ(linkOpener->opened[0].query(),
        QStringLiteral("step=range&utm_source=velmorant&utm_medium=app&utm_campaign=retention"));
}

TEST_F(OverviewViewTest, ChangesUpdateTheSameChildrenOncePerPass)
{
    start(false, [](DeviceProfile &profile) { profile.serialNumber = QStringLiteral("Unknown"); });
    auto *stepButton = child<QPushButton>(QStringLiteral("OverviewNextStepButton"));
    const QList<StateMessage *> issues = view->findChildren<StateMessage *>(QStringLiteral("OverviewDeviceIssue"));
    // All five issue widgets exist from the start, and the ones that do not apply are hidden.
    EXPECT_EQ(issues.size(), 5);
    EXPECT_EQ(stepButton->text(), QStringLiteral("Refresh"));
    EXPECT_EQ(shownIssueTitles(), QStringList { QStringLiteral("Missing serial") });

    // "Refresh" re-reads the device, which now has its serial.
    device->profile = test::sampleDeviceProfile();
    const int reads = device->reads;
    stepButton->click();
    // The click re-reads the device at once, but the view does not change until the event loop
    // runs.
    EXPECT_EQ(device->reads, reads + 1);
    // Not yet: the change waits for the event loop, where several gather into one refresh.
    EXPECT_EQ(stepButton->text(), QStringLiteral("Refresh"));
    // A second change before settle() folds into the same single refresh.
    appStore->setRegistrationEmail(QStringLiteral("owner@example.com"));
    settle();
    // With the serial back and no coverage record, the buying step asks to register.
    EXPECT_EQ(stepButton->text(), QStringLiteral("Register"));
    EXPECT_EQ(child<QPushButton>(QStringLiteral("OverviewNextStepButton")), stepButton);
    EXPECT_TRUE(shownIssueTitles().isEmpty());
    EXPECT_FALSE(shown(QStringLiteral("OverviewDeviceIssues")));
    // The same widgets are updated in place: the button and all five issue messages are the
    // objects found before.
    EXPECT_EQ(view->findChildren<StateMessage *>(QStringLiteral("OverviewDeviceIssue")), issues);
    EXPECT_EQ(child<QLabel>(QStringLiteral("OverviewRegistrationDetail"))->text(), QStringLiteral("owner@example.com"));

    stepButton->click();
    // The same button now requests the register section, because its action follows the current
    // step.
    EXPECT_EQ(appStore->requestedDashboardSectionID(), std::optional(QStringLiteral("register")));
}

TEST_F(OverviewViewTest, AFocusedCardTakesSpaceAndEnterButNotAKeyItsButtonLeft)
{
    start(true);
    appStore->setEstimateState(EstimateState::success(pricedEstimate(clock->now()), clock->now()));
    settle();
    // The window has to be shown and exposed before focus and key clicks reach the card.
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    auto *card = child<CardButton>(QStringLiteral("OverviewEstimateCard"));
    EXPECT_EQ(card->focusPolicy(), Qt::StrongFocus);

    // Space, Return and Enter each activate the focused card.
    for (Qt::Key key : { Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter }) {
        appStore->setRequestedDashboardSectionID(std::nullopt);
        card->setFocus();
        QTest::keyClick(card, key);
        EXPECT_EQ(appStore->requestedDashboardSectionID(), std::optional(QStringLiteral("tradeIn"))) << key;
    }

    appStore->setRequestedDashboardSectionID(std::nullopt);
    QPushButton *refresh = button(QStringLiteral("Refresh"), card);
    refresh->setFocus();
    // A key press or click on the inner Refresh button does not reach the card, so no section is
    // requested.
    QTest::keyClick(refresh, Qt::Key_Return);
    QTest::mouseClick(refresh, Qt::LeftButton);
    EXPECT_EQ(appStore->requestedDashboardSectionID(), std::nullopt);
}

} // namespace overview_view_test
} // namespace velmorant::ui
