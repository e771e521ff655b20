// The support screen over the store with a fake web view: the addresses its buttons open, the
// prefilled e-mail, the chat fallback, the opening status and the columns' shared height.
#include "ui/screens/SupportView.h"
#include "support/FakeFileOpener.h"
#include "support/ui/DashboardFixture.h"
#include "support/ui/FakeWebContentView.h"
#include "support/ui/SampleLinks.h"
#include "support/ui/ScreenQueries.h"
#include "support/ui/Screenshot.h"
#include "ui/shared/BusyIndicator.h"
#include "ui/shared/CopyableInfoRow.h"
#include "ui/shared/ExternalLinkService.h"
#include "ui/shared/InfoRow.h"
#include "ui/shared/StateMessage.h"

#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QUrlQuery>

namespace velmorant::ui {
namespace support_view_test {
namespace {

// Starts from the shop's sample links and sets a phone number with spaces, a chat address parsed
// from the given text, and a remote-support page. The chat parameter lets a test supply an address
// that is not a web page.
LinkConfig supportLinkConfig(const QString &chat = QStringLiteral("https://chat.test/velmorant"))
{
    LinkConfig links = test::shopSupportLinks();
    links.supportPhone = QStringLiteral("+44 20 7946 0123");
    links.liveChatURL = LinkConfig::parsed(chat);
    links.remoteSupportURL = QUrl(QStringLiteral("https://remote.test/linux"));
    return links;
}

// The subject and body of a mailto address, each decoded; also every query item's name.
struct DecodedMail
{
    // For a mailto address the URL path is the recipient.
    QString address;
    // Every query item name in order, so an extra item split off by a stray ampersand would show
    // up here.
    QStringList names;
    QString subject;
    QString body;
};

// Values are read fully decoded, so the percent-encoded characters in the subject and body come
// back exactly as the store held them.
DecodedMail decodeMail(const QUrl &url)
{
    const QUrlQuery query(url);
    DecodedMail mail { url.path(), {}, {}, {} };
    for (const auto &item : query.queryItems(QUrl::FullyDecoded))
        mail.names << item.first;
    mail.subject = query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded);
    mail.body = query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded);
    return mail;
}

class SupportViewTest : public test::DashboardFixture
{
protected:
    // Today is Sunday 1 March 2026 in London (the fixture's clock).
    void start(bool selling = false, const LinkConfig &config = supportLinkConfig())
    {
        // Launches the sample store in selling or buying mode, as the flag says, before the view
        // is built so its first refresh reads that state.
        launchSample(selling);
        // Links go through the fake opener, so each button press is recorded in linkOpener->opened
        // rather than handed to the desktop.
        links = std::make_shared<const ExternalLinkService>(config, linkOpener);
        // The factory builds the fake web view under the parent it is given, so Qt's parent
        // ownership deletes it. The fixture keeps only a raw pointer to drive load reports.
        view = std::make_unique<SupportView>(appStore, links, [this](QWidget *parent) {
            web = new test::FakeWebContentView(parent);
            return web;
        });
        // A 1000-wide window gives the wide layout that the geometry tests compare with 640.
        view->resize(1000, 800);
        view->show();
        // A second pass handles events posted while the first pass was running, such as the view's
        // first refresh and layout.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    // Four passes after a store change, a load report or a resize give queued refreshes and
    // relayouts time to finish before assertions read widgets.
    void settle()
    {
        for (int pass = 0; pass < 4; ++pass)
            QCoreApplication::processEvents();
    }

    template <typename T = QWidget> T *child(const QString &name) const { return test::namedChild<T>(*view, name); }
    // True only when the named child is visible within the view, not merely unhidden itself.
    bool shown(const QString &name) const { return test::shownIn(child(name), *view); }

    // Stamps the record with the fixture clock's current time, and lets each test choose the order
    // number.
    CoverageRecord coverage(const QString &orderNumber) const
    {
        CoverageRecord record;
        record.serialNumber = QStringLiteral("C02XY1234567");
        record.servicePlanStatus = QStringLiteral("Device Registered");
        record.orderNumber = orderNumber;
        record.warrantyExpiry = QStringLiteral("2027-03-01");
        record.checkedAt = clock->now();
        return record;
    }

    std::shared_ptr<test::FakeFileOpener> linkOpener = std::make_shared<test::FakeFileOpener>();
    std::shared_ptr<const ExternalLinkService> links;
    // Replaced on every start() and owned by its Qt parent, so it must not be used after TearDown.
    test::FakeWebContentView *web = nullptr;
    std::unique_ptr<SupportView> view;
};

TEST_F(SupportViewTest, EachButtonOpensItsAddress)
{
    start();
    // Object names paired with the exact URL each button should open. The phone's spaces are
    // dropped in the tel address, and the warranty link keeps its query and fragment.
    const std::pair<const char *, const char *> buttons[] = {
        { "SupportLiveChat.OpeninBrowser", "https://chat.test/velmorant" },
        { "SupportContact.Call", "tel:+442079460123" },
        { "SupportHelpfulLinks.Support", "https://shop.test/support/" },
        { "SupportHelpfulLinks.Warranties&Plans",
            "https://shop.test/warranty/?utm_source=velmorant&utm_medium=app&utm_campaign=retention#form-section" },
        { "SupportHelpfulLinks.Returns", "https://shop.test/returns/" },
        { "SupportHelpfulLinks.FrequentlyAsked", "https://shop.test/frequently-asked-questions/" },
        { "SupportHelpfulLinks.RemoteSupport", "https://remote.test/linux" },
        // The fallback's buttons, pressed while it is hidden: the same addresses, email without a subject.
        { "SupportLiveChat.Call", "tel:+442079460123" },
        { "SupportLiveChat.Email", "mailto:help@shop.test" },
        { "SupportLiveChat.Browser", "https://chat.test/velmorant" },
    };
    // Counting the opened URLs before and after each click checks that every press opens exactly
    // one address, whatever earlier presses opened.
    for (const auto &[name, address] : buttons) {
        auto *button = child<QPushButton>(QString::fromUtf8(name));
        ASSERT_TRUE(button) << name;
        const std::size_t before = linkOpener->opened.size();
        button->click();
        ASSERT_EQ(linkOpener->opened.size(), before + 1) << name;
        EXPECT_EQ(linkOpener->opened.back(), QUrl(QString::fromLatin1(address))) << name;
    }
    // The button shows the number as configured, spaces included, while the tel address uses it
    // without spaces.
    EXPECT_EQ(child<QPushButton>(QStringLiteral("SupportContact.Call"))->text(), QStringLiteral("+44 20 7946 0123"));
    // An empty mnemonic means the ampersand in the label is shown as a character and not taken as
    // a keyboard shortcut.
    EXPECT_TRUE(
        QKeySequence::mnemonic(child<QPushButton>(QStringLiteral("SupportHelpfulLinks.Warranties&Plans"))->text())
            .isEmpty());
    // The chat page is handed to the view on every refresh; the view loads only a new one.
    ASSERT_FALSE(web->urls.empty());
    // The last address handed to the fake web view is the configured chat page.
    EXPECT_EQ(web->urls.back(), QUrl(QStringLiteral("https://chat.test/velmorant")));
}

// The chat address is taken as configured; only a web address goes to the browser.
TEST_F(SupportViewTest, AChatAddressThatIsNoWebPageOpensNothing)
{
    // None of these is an https page, so both browser buttons must open nothing for each of them.
    for (const char *address : { "file:///etc/passwd", "javascript:alert(1)", "http://chat.test/velmorant" }) {
        SCOPED_TRACE(address);
        // Tearing down before each start drops the previous view and store, and clearing the list
        // means each pass counts only its own presses.
        TearDown();
        linkOpener->opened.clear();
        start(false, supportLinkConfig(QString::fromLatin1(address)));
        child<QPushButton>(QStringLiteral("SupportLiveChat.OpeninBrowser"))->click();
        child<QPushButton>(QStringLiteral("SupportLiveChat.Browser"))->click();
        EXPECT_TRUE(linkOpener->opened.empty());
    }
}

// A build without a support number keeps its call button, shown and enabled, and says why a
// press calls no one; a build with one shows no such note.
TEST_F(SupportViewTest, WithoutASupportNumberTheCallButtonStaysAndSaysSo)
{
    const QString note
        = QStringLiteral("No support phone number is configured in this build. Please email us or use live chat.");
    // Runs once without a usable number and once with one, checking the same button and note in
    // both builds.
    for (const bool configured : { false, true }) {
        SCOPED_TRACE(configured);
        TearDown();
        linkOpener->opened.clear();
        LinkConfig config = supportLinkConfig();
        // A number of only spaces counts as not configured.
        if (!configured)
            config.supportPhone = QStringLiteral("  ");
        start(false, config);
        auto *call = child<QPushButton>(QStringLiteral("SupportContact.Call"));
        ASSERT_TRUE(call);
        EXPECT_TRUE(test::shownIn(call, *view));
        EXPECT_TRUE(call->isEnabled());
        // Without a number the button falls back to the word "Call", and the note is given as its
        // accessible description too.
        EXPECT_EQ(call->text(), configured ? QStringLiteral("+44 20 7946 0123") : QStringLiteral("Call"));
        EXPECT_EQ(call->accessibleDescription(), configured ? QString() : note);
        // findChild is used directly because the note is expected to be absent in the configured
        // build, where it yields null.
        auto *shownNote = view->findChild<QLabel *>(QStringLiteral("SupportContact.CallNote"));
        EXPECT_EQ(shownNote != nullptr, !configured);
        if (shownNote) {
            EXPECT_TRUE(test::shownIn(shownNote, *view));
            EXPECT_EQ(shownNote->text(), note);
            // The note's wrapped text fits its height at its current width, so none of it is cut
            // off.
            EXPECT_LE(shownNote->heightForWidth(shownNote->width()), shownNote->height());
        }
        call->click();
        // Without a number a press opens nothing, and with one it opens exactly one tel address.
        EXPECT_EQ(linkOpener->opened.size(), configured ? 1U : 0U);
        if (!configured)
            test::saveScreenshot(*view, QStringLiteral("support-without-phone-number"), QSize(1000, 800));
    }
}

TEST_F(SupportViewTest, TheEmailCarriesAHostileOrderNumberAsOneItem)
{
    start();
    // The order number holds characters that would split or end a query string if they were not
    // encoded.
    appStore->setCoverageRecord(coverage(QStringLiteral("x&cc=a@b#")));
    settle();
    child<QPushButton>(QStringLiteral("SupportContact.Email"))->click();
    ASSERT_EQ(linkOpener->opened.size(), 1u);
    const QUrl opened = linkOpener->opened.back();
    EXPECT_EQ(opened.scheme(), QStringLiteral("mailto"));
    // No fragment means the # stayed inside the encoded query and did not cut it short.
    EXPECT_FALSE(opened.hasFragment());
    const DecodedMail mail = decodeMail(opened);
    EXPECT_EQ(mail.address, QStringLiteral("help@shop.test"));
    // Exactly the items subject and body, in that order: the ampersand did not split the order
    // number into a new item.
    EXPECT_EQ(mail.names, (QStringList { QStringLiteral("subject"), QStringLiteral("body") }));
    EXPECT_EQ(mail.subject, QStringLiteral("Support about order x&cc=a@b#"));
    EXPECT_EQ(
        mail.body, QStringLiteral("Device: MacBook Pro\nSerial: C02XY1234567\nOrder: x&cc=a@b#\nWarranty: 2027-03-01"));
    // The reference row shows the order number as stored, with no encoding.
    EXPECT_EQ(
        child<CopyableInfoRow>(QStringLiteral("SupportDeviceReference.Order"))->value(), QStringLiteral("x&cc=a@b#"));
}

TEST_F(SupportViewTest, TheSellingEmailKeepsAnAmpersandInsideItsLine)
{
    start(true);
    // The intake has only two answers and no specification, so the body falls back to the profile
    // lines and leaves out the lines for answers that were not set.
    CompletedTradeInIntake intake;
    intake.answers.desktopAccessoriesIncluded = true;
    intake.answers.systemFunctions = false;
    // The intake is stored through settings, and pressing the button builds the email from the
    // store at that moment.
    appStore->updateSettings([&](AppSettings &settings) { settings.lastCompletedTradeInIntake = intake; });
    child<QPushButton>(QStringLiteral("SupportContact.Email"))->click();
    ASSERT_EQ(linkOpener->opened.size(), 1u);
    const DecodedMail mail = decodeMail(linkOpener->opened.back());
    EXPECT_EQ(mail.names, (QStringList { QStringLiteral("subject"), QStringLiteral("body") }));
    EXPECT_EQ(mail.subject, QStringLiteral("Support about C02XY1234567"));
    // "Keyboard & Mouse" keeps its ampersand within the body line. The cash value is unavailable
    // because neither the state nor the settings hold an estimate.
    EXPECT_EQ(mail.body,
        QStringLiteral("Product Range: MacBook Pro\n"
                       "Model: MacBook Pro (Mac14,7)\n"
                       "Processor: M2, 8-Core Processor\n"
                       "Memory (RAM): 16GB Memory\n"
                       "Graphics: 10-Core Graphics\n"
                       "Storage: 512GB SSD Storage\n"
                       "System Functioning: No\n"
                       "Keyboard & Mouse: Yes\n"
                       "Serial: C02XY1234567\n"
                       "Cash Value: Unavailable"));
}

TEST_F(SupportViewTest, TheReferenceRowsFollowTheStoreAndCopyTheirValues)
{
    start();
    auto *serial = child<CopyableInfoRow>(QStringLiteral("SupportDeviceReference.Serial"));
    auto *model = child<CopyableInfoRow>(QStringLiteral("SupportDeviceReference.Model"));
    auto *order = child<CopyableInfoRow>(QStringLiteral("SupportDeviceReference.Order"));
    auto *covered = child<InfoRow>(QStringLiteral("SupportDeviceReference.Coverage"));
    ASSERT_TRUE(serial && model && order && covered);
    EXPECT_EQ(serial->value(), QStringLiteral("C02XY1234567"));
    EXPECT_EQ(model->value(), QStringLiteral("Mac14,7"));
    EXPECT_EQ(order->value(), QStringLiteral("Unknown"));
    // Copying is disabled while the order reads "Unknown".
    EXPECT_FALSE(order->copyButton()->isEnabled());
    EXPECT_EQ(covered->value(), QStringLiteral("Not checked"));

    // After the store update settles, both the order row and the coverage row follow it without
    // the view being rebuilt.
    appStore->setCoverageRecord(coverage(QStringLiteral("PV-1001")));
    settle();
    EXPECT_EQ(order->value(), QStringLiteral("PV-1001"));
    EXPECT_EQ(covered->value(), QStringLiteral("Device Registered"));
    model->copyButton()->click();
    // The copy button puts exactly the row's value on the fake pasteboard.
    EXPECT_EQ(pasteboard->texts, QStringList { QStringLiteral("Mac14,7") });
}

TEST_F(SupportViewTest, AFailedLoadShowsTheFallbackUntilTheNextLoadStarts)
{
    start();
    auto *spinner = child<BusyIndicator>(QStringLiteral("SupportLiveChatSpinner"));
    // Before the web view reports anything, the chat starts in its loading state with the spinner
    // showing.
    EXPECT_TRUE(spinner->isVisible());
    EXPECT_FALSE(shown(QStringLiteral("SupportLiveChatFallback")));

    // A load start hides the spinner at once, with no settle needed.
    web->setState(true, std::nullopt);
    EXPECT_FALSE(spinner->isVisible());
    // A stop with an error switches to unavailable; the settle lets the fallback become visible.
    web->setState(false, QStringLiteral("Content could not load in this window."));
    settle();
    EXPECT_TRUE(shown(QStringLiteral("SupportLiveChatFallback")));
    EXPECT_FALSE(spinner->isVisible());
    EXPECT_EQ(
        view->chatState(), SupportChatState::unavailable(QStringLiteral("Content could not load in this window.")));
    const BannerContent message = child<StateMessage>(QStringLiteral("SupportLiveChatUnavailable"))->content();
    EXPECT_EQ(message.title, QStringLiteral("Chat unavailable"));
    EXPECT_EQ(message.detail,
        QStringLiteral("Content could not load in this window. You can call, email, or open chat in your browser "
                       "instead."));
    // The chat frame stays shown beside the fallback rather than being replaced by it.
    EXPECT_TRUE(shown(QStringLiteral("SupportLiveChatFrame")));
    test::saveScreenshot(*view, QStringLiteral("support-chat-failed"), QSize(1000, 1100));

    // The next load start hides the fallback and returns the state to available.
    web->setState(true, std::nullopt);
    EXPECT_FALSE(shown(QStringLiteral("SupportLiveChatFallback")));
    EXPECT_EQ(view->chatState(), SupportChatState::available());
}

TEST_F(SupportViewTest, TheOpeningStatusFollowsTheStoreClockAtEachShowing)
{
    struct Case
    {
        const char *name;
        QDateTime at;
        const char *text;
        const char *symbol;
    };
    const QTimeZone london("Europe/London");
    const Case cases[] = {
        { "support-closed", QDateTime(QDate(2026, 3, 1), QTime(11, 0), london), "Closed", "moon" },
        { "support-open", QDateTime(QDate(2026, 3, 2), QTime(10, 0), london), "Open", "checkmark.circle.fill" },
    };
    start();
    auto *status = child<SymbolTextLabel>(QStringLiteral("SupportOpeningStatus"));
    for (const Case &c : cases) {
        // The status is worked out when the view is shown, so the view is hidden before the clock
        // moves and shown again afterwards.
        view->hide();
        clock->setNow(Date::fromDateTime(c.at));
        view->show();
        EXPECT_EQ(status->text(), QString::fromLatin1(c.text)) << c.name;
        EXPECT_EQ(status->symbolName(), QString::fromLatin1(c.symbol)) << c.name;
        // Ending the load without an error hides the spinner before the screenshot.
        web->setState(false, std::nullopt);
        test::saveScreenshot(*view, QString::fromLatin1(c.name), QSize(1000, 1000));
    }
    EXPECT_EQ(child<QLabel>(QStringLiteral("SupportOpeningHoursText"))->text(),
        QStringLiteral("9am-5pm Monday to Friday, UK time."));
}

// Heading, status and hours share a row while it holds them; in a narrow window they go one under
// the other, none of them cut.
TEST_F(SupportViewTest, TheOpeningHoursStackWhereTheirRowWouldCutThem)
{
    start();
    settle();
    auto *heading = child(QStringLiteral("SupportOpeningHours"))->findChild<SymbolTextLabel *>();
    ASSERT_TRUE(heading);
    ASSERT_EQ(heading->text(), QStringLiteral("Opening Hours"));
    auto *status = child(QStringLiteral("SupportOpeningStatus"));
    auto *hours = child<QLabel>(QStringLiteral("SupportOpeningHoursText"));
    // A widget counts as whole when it is at least as wide and as tall as its size hint.
    const auto whole = [](const QWidget *widget) {
        return widget->width() >= widget->sizeHint().width() && widget->height() >= widget->sizeHint().height();
    };

    // In the wide window the three sit left to right with their centres at most one pixel apart
    // vertically.
    EXPECT_LT(heading->geometry().right(), status->x());
    EXPECT_LT(status->geometry().right(), hours->x());
    EXPECT_LE(std::abs(heading->geometry().center().y() - status->geometry().center().y()), 1);

    // At 640 wide the row would cut them, so they stack under one another, left-aligned with the
    // heading.
    view->resize(640, 800);
    settle();
    EXPECT_EQ(status->x(), heading->x());
    EXPECT_EQ(hours->x(), heading->x());
    EXPECT_GT(status->y(), heading->geometry().bottom());
    EXPECT_GT(hours->y(), status->geometry().bottom());
    EXPECT_TRUE(whole(heading->textLabel()));
    EXPECT_TRUE(whole(status));
    EXPECT_GE(hours->height(), hours->heightForWidth(hours->width()));
    // The hours text ends inside its parent's width.
    EXPECT_LE(hours->geometry().right(), hours->parentWidget()->width() - 1);

    // Widening the window again puts the status and hours back side by side.
    view->resize(1000, 800);
    settle();
    EXPECT_LT(status->geometry().right(), hours->x());
}

TEST_F(SupportViewTest, BothColumnsKeepTheLargestHeightEitherReached)
{
    start();
    settle();
    auto *left = child(QStringLiteral("SupportLeftColumn"));
    auto *right = child(QStringLiteral("SupportRightColumn"));
    // One shared height sets both columns' minimum height, and it is never below the chat's
    // minimum.
    const int first = view->supportColumnHeight();
    EXPECT_GE(first, SupportView::minimumChatHeight);
    EXPECT_EQ(left->minimumHeight(), first);
    EXPECT_EQ(right->minimumHeight(), first);
    EXPECT_EQ(left->height(), right->height());

    // The fallback block makes the left column taller; narrower, its text wraps and it grows again.
    web->setState(false, QStringLiteral("Content could not load in this window."));
    settle();
    const int failed = view->supportColumnHeight();
    EXPECT_GT(failed, first);
    view->resize(640, 800);
    settle();
    const int narrow = view->supportColumnHeight();
    EXPECT_GT(narrow, failed);

    // The block leaving and the window widening again keep the largest height.
    web->setState(true, std::nullopt);
    view->resize(1000, 800);
    settle();
    EXPECT_EQ(view->supportColumnHeight(), narrow);
    EXPECT_EQ(left->minimumHeight(), narrow);
    EXPECT_EQ(right->minimumHeight(), narrow);
    EXPECT_EQ(left->height(), right->height());
}

} // namespace
} // namespace support_view_test
} // namespace velmorant::ui
