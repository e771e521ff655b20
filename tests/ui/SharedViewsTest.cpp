// The shared status widgets: what they show, the copy button, the coverage card and the
// service-plan banner's two layouts; screenshots for people.
#include "support/RecordingPasteboard.h"
#include "support/ui/Screenshot.h"
#include "ui/shared/CopyableInfoRow.h"
#include "ui/shared/CoverageStatusContent.h"
#include "ui/shared/DataStateBanner.h"
#include "ui/shared/FreshnessText.h"
#include "ui/shared/GlassPanel.h"
#include "ui/shared/InfoRow.h"
#include "ui/shared/ServicePlanCTABanner.h"
#include "ui/shared/StateMessage.h"
#include "ui/shared/StatusPill.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace velmorant::ui {

namespace shared_views_test {
namespace {

// Every test here measures against this fixed afternoon, so wording such as "checked today" or
// "Expiring Soon" does not depend on when the tests run.
const QTimeZone london("Europe/London");
const Date now = Date::fromDateTime(QDateTime(QDate(2026, 3, 12), QTime(15, 0), london));

// A missing label yields a "<missing name>" marker instead of a null dereference, so the
// comparison fails and names the label that was not found.
QString labelText(const QWidget &parent, const char *name)
{
    const auto *label = parent.findChild<QLabel *>(QLatin1String(name));
    return label ? label->text() : QStringLiteral("<missing %1>").arg(QLatin1String(name));
}

// The value is shown exactly as given, whitespace and case included, and the button follows
// copyButtonEnabled's rule. Each click copies the current value, so after setValue the second
// click records the new text. Markup is copied literally, and the label shows it as plain text
// rather than rendering it.
TEST(SharedViewsTest, CopyableRowShowsTheValueUnchangedAndCopiesOnlyUsefulValues)
{
    // The pasteboard records each copied string in texts, in click order, for the comparison
    // below.
    test::RecordingPasteboard pasteboard;
    const std::pair<const char *, bool> cases[] = {
        { "   ", false },
        { "Unknown", false },
        { "None", false },
        { "unknown", true },
        { "Unknown ", true },
        { "", false },
    };
    for (const auto &[value, enabled] : cases) {
        CopyableInfoRow row(pasteboard, QStringLiteral("Serial"), QLatin1String(value), 90);
        EXPECT_EQ(labelText(row, "CopyableInfoRowValue"), QLatin1String(value));
        EXPECT_EQ(row.copyButton()->isEnabled(), enabled) << '"' << value << '"';
    }

    CopyableInfoRow row(pasteboard, QStringLiteral("Serial"), QStringLiteral("C02XY1234567"));
    // The button's name and tooltip are both "Copy " followed by the row's label.
    EXPECT_EQ(row.copyButton()->accessibleName(), QStringLiteral("Copy Serial"));
    EXPECT_EQ(row.copyButton()->toolTip(), QStringLiteral("Copy Serial"));
    EXPECT_EQ(row.copyButton()->property("symbolName").toString(), QStringLiteral("doc.on.doc"));
    row.copyButton()->click();
    row.setValue(QStringLiteral("<b>C02</b>"));
    row.copyButton()->click();
    EXPECT_EQ(pasteboard.texts, (QStringList { "C02XY1234567", "<b>C02</b>" }));
    EXPECT_EQ(row.findChild<QLabel *>(QStringLiteral("CopyableInfoRowValue"))->textFormat(), Qt::PlainText);
    test::saveScreenshot(row, QStringLiteral("shared-copyable-row"), QSize(360, 40));
}

// A value's longest word never gets less than its width: where it cannot stay beside its label,
// the label goes above it, and back once the row is wide again.
TEST(SharedViewsTest, CopyableRowPutsTheLabelAboveAValueThatCannotFitBesideIt)
{
    // besideWidth() is the narrowest width at which the value, at its minimum width, still fits
    // beside the label; the checks below test both sides of that boundary, one pixel apart.
    test::RecordingPasteboard pasteboard;
    CopyableInfoRow row(pasteboard, QStringLiteral("Model Identifier"), QStringLiteral("MacBookPro18,3"), 100);
    row.setAttribute(Qt::WA_DontShowOnScreen);
    row.show();
    const auto *label = row.findChild<QLabel *>(QStringLiteral("CopyableInfoRowLabel"));
    const auto *value = row.findChild<QLabel *>(QStringLiteral("CopyableInfoRowValue"));
    // Each width gets the height heightForWidth asks for, so the taller stacked layout has room;
    // processing events lets the layout settle before positions are read.
    const auto layOut = [&](int width) {
        row.resize(width, row.heightForWidth(width));
        QCoreApplication::processEvents();
    };

    // At exactly besideWidth, label and value share a line, and the value is right-aligned at no
    // less than its minimum width.
    layOut(row.besideWidth());
    EXPECT_TRUE(row.isWide());
    EXPECT_EQ(value->y(), label->y());
    EXPECT_GE(value->width(), value->minimumSizeHint().width());
    EXPECT_TRUE(value->alignment() & Qt::AlignRight);

    // One pixel narrower, the value moves under the label, starts at the label's x, turns
    // left-aligned and must still end inside the row's height.
    layOut(row.besideWidth() - 1);
    EXPECT_FALSE(row.isWide());
    // label->y() + height - 1 is the label's last pixel row, so the value must start strictly
    // below it.
    EXPECT_GT(value->y(), label->y() + label->height() - 1);
    EXPECT_EQ(value->x(), label->x());
    EXPECT_GE(value->width(), value->minimumSizeHint().width());
    EXPECT_TRUE(value->alignment() & Qt::AlignLeft);
    EXPECT_LE(value->geometry().bottom(), row.height() - 1);
    // The copy button stays on the value's line.
    EXPECT_EQ(row.copyButton()->y(), value->y());

    // A shorter value fits beside the label again; an owner may still keep the label above.
    row.setValue(QStringLiteral("MK193B/A"));
    // setValue decides the layout again at once: the row keeps its old width, and the shorter
    // value fits there without any resize.
    EXPECT_TRUE(row.isWide());
    // setLabelAbove forces the stacked layout even when the value would fit, and clearing it
    // restores the side-by-side one.
    row.setLabelAbove(true);
    EXPECT_FALSE(row.isWide());
    row.setLabelAbove(false);
    EXPECT_TRUE(row.isWide());
    test::saveScreenshot(row, QStringLiteral("shared-copyable-row-stacked"), QSize(160, 50));
}

// The third argument picks the symbol: a cached result shows the drive badge and a live one the
// clock. The text follows the date as relativeFreshnessText does, so 3 * 86400 seconds back reads
// "3 days ago".
TEST(SharedViewsTest, FreshnessTextFollowsTheDateAndTheSymbolFollowsTheCache)
{
    FreshnessText text;
    text.setContent(QStringLiteral("Coverage"), std::nullopt, true, now, london);
    EXPECT_EQ(text.text(), QStringLiteral("Coverage not checked yet"));
    EXPECT_EQ(text.symbolName(), QStringLiteral("externaldrive.badge.checkmark"));
    text.setContent(QStringLiteral("Coverage"), now.addingSeconds(-3 * 86400), false, now, london);
    EXPECT_EQ(text.text(), QStringLiteral("Coverage updated 3 days ago"));
    EXPECT_EQ(text.symbolName(), QStringLiteral("clock"));
}

// As in bannerContent, a cached success without the notice flag hides the banner. A failure with a
// saved value shows the error's title and a detail ending in the saved-result sentence. Idle shows
// the title passed in, with the clock symbol.
TEST(SharedViewsTest, BannerHidesForAFreshSuccessAndShowsEveryOtherState)
{
    QWidget host;
    auto *banner = new DataStateBanner(&host);
    using State = AppDataState<QString>;
    banner->setState(State::success(QStringLiteral("v"), now, true), QStringLiteral("No linked order"), false);
    EXPECT_TRUE(banner->isHidden());
    banner->setState(State::failure(AppAPIError(AppAPIError::Case::offline), QStringLiteral("saved")),
        QStringLiteral("No linked order"), true);
    EXPECT_FALSE(banner->isHidden());
    EXPECT_EQ(labelText(*banner, "StateMessageTitle"), AppAPIError(AppAPIError::Case::offline).title());
    EXPECT_TRUE(labelText(*banner, "StateMessageDetail").endsWith(QStringLiteral(" Showing the last saved result.")));
    banner->setState(State::idle(), QStringLiteral("No linked order"));
    EXPECT_EQ(labelText(*banner, "StateMessageTitle"), QStringLiteral("No linked order"));
    EXPECT_EQ(banner->message()->findChild<QLabel *>(QStringLiteral("StateMessageIcon"))->property("symbolName"),
        QStringLiteral("clock"));

    // The standalone notice carries the same title and detail as the cached-success banner.
    OfflineCacheNotice notice;
    EXPECT_EQ(labelText(notice, "StateMessageTitle"), QStringLiteral("Offline cache"));
    EXPECT_EQ(labelText(notice, "StateMessageDetail"), QStringLiteral("Showing the last saved successful result."));
}

// checkedAt is two hours before now, so every card built from this record reads "Coverage checked
// today"; a nullopt expiry leaves warrantyExpiry unset.
CoverageRecord coverageRecord(const char *status, std::optional<const char *> expiry)
{
    CoverageRecord record;
    record.serialNumber = QStringLiteral("C02XY1234567");
    record.servicePlanStatus = QLatin1String(status);
    if (expiry)
        record.warrantyExpiry = QLatin1String(*expiry);
    record.checkedAt = now.addingSeconds(-2 * 3600);
    return record;
}

// Without a record the card shows placeholders. The service-plan line stays hidden even though the
// state asks for a plan, just as servicePlanLine gives no line without a record.
TEST(SharedViewsTest, CoverageCardWithoutARecord)
{
    CoverageStatusContent card;
    card.setContent(std::nullopt, ServicePlanDisplayState::needsPlan(), true, now, london);
    EXPECT_EQ(card.pill()->text(), QStringLiteral("Unknown"));
    EXPECT_EQ(card.statusLabel()->text(), QStringLiteral("Not checked"));
    EXPECT_EQ(card.warrantyLabel()->text(), QStringLiteral("Check coverage to see warranty status."));
    EXPECT_TRUE(card.servicePlanLabel()->isHidden());
    EXPECT_EQ(card.freshness()->text(), QStringLiteral("Coverage not checked yet"));
}

// The pill follows the record: an active status expiring on 2026-04-01, 20 days after now, reads
// "Expiring Soon"; one expiring on 2027-06-01 stays "Active"; an unrecognised status gives
// "Unknown". The status label shows servicePlanStatus unchanged, and the service-plan label hides
// only when the plan is not eligible.
TEST(SharedViewsTest, CoverageCardPerStatus)
{
    struct Case
    {
        const char *name;
        CoverageRecord record;
        ServicePlanDisplayState plan;
        const char *pill;
    };
    ServicePlanDetails details;
    details.statusText = QStringLiteral("Active");
    details.startDate = QStringLiteral("2026-03-24");
    details.endDate = QStringLiteral("2031-03-24");
    const Case cases[] = {
        { "active", coverageRecord("Active", "2027-06-01"), ServicePlanDisplayState::needsPlan(), "Active" },
        { "expiring", coverageRecord("Active", "2026-04-01"), ServicePlanDisplayState::plan(details), "Expiring Soon" },
        { "expired", coverageRecord("Expired", "2025-01-01"), ServicePlanDisplayState::notEligible(), "Expired" },
        { "unknown", coverageRecord("Awaiting confirmation", std::nullopt), ServicePlanDisplayState::notEligible(),
            "Unknown" },
    };
    for (const Case &c : cases) {
        GlassPanel panel;
        auto *card = new CoverageStatusContent;
        panel.setContent(card);
        card->setContent(c.record, c.plan, false, now, london);
        EXPECT_EQ(card->pill()->text(), QLatin1String(c.pill)) << c.name;
        EXPECT_EQ(card->statusLabel()->text(), c.record.servicePlanStatus) << c.name;
        EXPECT_EQ(card->warrantyLabel()->text(), c.record.warrantyExpiryText(now, london)) << c.name;
        EXPECT_EQ(card->servicePlanLabel()->isHidden(), c.plan.kind == ServicePlanDisplayState::Kind::notEligible);
        EXPECT_EQ(card->freshness()->text(), QStringLiteral("Coverage checked today")) << c.name;
        test::saveScreenshot(panel, QStringLiteral("coverage-card-%1").arg(QLatin1String(c.name)), QSize(380, 230));
    }
}

// The cancelled pill's text and icon match pillStyle for a cancelled plan, and an InfoRow's value
// can be selected with the mouse.
TEST(SharedViewsTest, ServicePlanPillAndInfoRow)
{
    ServicePlanStatusPill pill(ServicePlanDetails::Status::cancelled);
    EXPECT_EQ(pill.text(), QStringLiteral("Cancelled"));
    EXPECT_EQ(pill.findChild<QLabel *>(QStringLiteral("StatusPillIcon"))->property("symbolName"),
        QStringLiteral("xmark.seal.fill"));
    test::saveScreenshot(pill, QStringLiteral("service-plan-pill-cancelled"));

    InfoRow row(QStringLiteral("Order"), QStringLiteral("W123456"));
    EXPECT_EQ(row.label(), QStringLiteral("Order"));
    EXPECT_EQ(row.value(), QStringLiteral("W123456"));
    EXPECT_TRUE(
        row.findChild<QLabel *>(QStringLiteral("InfoRowValue"))->textInteractionFlags() & Qt::TextSelectableByMouse);
}

// The action passed to the constructor runs once for each click of the Start Service Plan button,
// which is at least 160 wide.
TEST(SharedViewsTest, ServicePlanBannerIsWideWhenTheRowFitsAndRunsItsAction)
{
    int pressed = 0;
    ServicePlanCTABanner banner([&] { ++pressed; });
    auto *button = banner.findChild<QPushButton *>(QStringLiteral("StartServicePlanButton"));
    ASSERT_TRUE(button);
    EXPECT_EQ(button->text(), QStringLiteral("Start Service Plan"));
    EXPECT_EQ(button->property("symbolName").toString(), QStringLiteral("arrow.up.right"));
    EXPECT_GE(button->minimumWidth(), 160);
    EXPECT_EQ(
        labelText(banner, "ServicePlanCTATitle"), QStringLiteral("Start a Service Plan for Just \u00a35.95/Month"));
    button->click();
    EXPECT_EQ(pressed, 1);

    // The test takes the banner to need 18 on each side beyond wideRowWidth(): at exactly that
    // width it is wide, and one pixel less makes it stack.
    const int needed = banner.wideRowWidth() + 2 * 18;
    banner.setAttribute(Qt::WA_DontShowOnScreen);
    banner.show();
    banner.resize(needed, 140);
    QCoreApplication::processEvents();
    EXPECT_TRUE(banner.isWide());
    const auto *title = banner.findChild<QLabel *>(QStringLiteral("ServicePlanCTATitle"));
    // Wide means the button's left edge lies past the title's right edge, with both mapped into
    // the banner's coordinates.
    EXPECT_GT(button->mapTo(&banner, QPoint()).x(), title->mapTo(&banner, QPoint()).x() + title->width());
    banner.resize(needed - 1, 200);
    QCoreApplication::processEvents();
    EXPECT_FALSE(banner.isWide());
    EXPECT_GT(button->mapTo(&banner, QPoint()).y(), title->mapTo(&banner, QPoint()).y());

    test::saveScreenshot(banner, QStringLiteral("service-plan-banner-wide"), QSize(needed + 40, 120));
    test::saveScreenshot(banner, QStringLiteral("service-plan-banner-narrow"), QSize(420, 220));
}

// A one-line detail and a long wrapping one sit in the same 260 by 240 message, yet the title
// stays 12 pixels from the top each time, so spare height goes below the texts rather than
// centring them.
TEST(SharedViewsTest, AStateMessageTallerThanItsTextsKeepsThemAtTheTop)
{
    StateMessage shortMessage({ QStringLiteral("exclamationmark.triangle"), QStringLiteral("Serial number unavailable"),
        QStringLiteral("Short.") });
    StateMessage longMessage({ QStringLiteral("exclamationmark.triangle"), QStringLiteral("Model number unavailable"),
        QString(QStringLiteral("A long explanation that wraps onto several lines. ")).repeated(6) });
    for (StateMessage *message : { &shortMessage, &longMessage }) {
        message->resize(260, 240);
        message->show();
        QCoreApplication::processEvents();
        EXPECT_EQ(message->findChild<QLabel *>(QStringLiteral("StateMessageTitle"))->y(), 12);
    }
}

// A summary panel's page is drawn on the glass: on a red window the page's middle shows the pale
// glass, not the window's red, which shows only outside the glass's inset.
TEST(SharedViewsTest, ASummaryPanelsPageShowsTheGlassBehindIt)
{
    // summaryGlassPanel puts the page in a scroll area with the given name, inside the glass. The
    // window is 200 plus two summaryInsets wide, so the scroll area comes out exactly 200 wide.
    QWidget window;
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, Qt::red);
    palette.setColor(QPalette::Base, Qt::white);
    window.setPalette(palette);
    window.setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *page = new QWidget;
    page->setMinimumHeight(400); // taller than the window: the page scrolls
    GlassPanel *panel = summaryGlassPanel(page, 200, QStringLiteral("SummaryScroll"), &window);
    layout->addWidget(panel);
    window.resize(200 + 2 * summaryInset, 300);
    window.show();
    QCoreApplication::processEvents();

    auto *scroll = window.findChild<QScrollArea *>(QStringLiteral("SummaryScroll"));
    ASSERT_TRUE(scroll);
    EXPECT_EQ(panel->content(), scroll);
    // With no layout margins, the scroll area fills the window less summaryInset on every side.
    EXPECT_EQ(scroll->geometry(), QRect(summaryInset, summaryInset, 200, 300 - 2 * summaryInset));
    const QImage image = window.grab().toImage();
    // grab() returns device pixels on a scaled screen, so logical positions are multiplied by the
    // image's ratio before reading.
    const qreal scale = image.devicePixelRatio();
    const auto at = [&](int x, int y) { return image.pixelColor(qRound(x * scale), qRound(y * scale)); };
    // White at 0.8 over red.
    EXPECT_GE(at(100, 150).green(), 180) << at(100, 150).name().toStdString();
    // Two pixels in from the left lies inside the inset, outside the glass, where the window's own
    // red must show untouched; this needs summaryInset above 2.
    EXPECT_EQ(at(2, 150), QColor(Qt::red));
    test::saveScreenshot(window, QStringLiteral("shared-summary-glass-panel"));
}

} // namespace
} // namespace shared_views_test

} // namespace velmorant::ui
