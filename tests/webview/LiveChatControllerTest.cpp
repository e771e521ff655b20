// The live-chat view's logic against a fake page.
#include "webview/LiveChatController.h"
#include "support/FakeFileOpener.h"
#include "support/ManualClock.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <functional>

#include <gtest/gtest.h>

namespace velmorant::web {

namespace live_chat_controller_test {
namespace {

// Records each address the controller loads and counts stops, so tests see exactly what it asked
// of the page.
class FakePage : public WebPageDriver
{
public:
    void load(const QUrl &url) override { loads.push_back(url); }
    void stop() override { ++stops; }

    std::vector<QUrl> loads;
    int stops = 0;
};

// The fixture's rule is built from chat alone; other is a second address the tests load and
// navigate to.
const QUrl chat(QStringLiteral("https://chat.test/room"));
const QUrl other(QStringLiteral("https://chat.test/other"));

class LiveChatControllerTest : public ::testing::Test
{
protected:
    FakePage page;
    std::shared_ptr<test::FakeFileOpener> opener = std::make_shared<test::FakeFileOpener>();
    // Time moves only when a test calls advance, so the one-second input window can be hit
    // exactly.
    std::shared_ptr<test::ManualClock> clock = std::make_shared<test::ManualClock>(Date { 0 }, 100);
    // Declared last, so the page, opener and clock it takes exist first.
    LiveChatController controller { page, WebNavigationRule::forPages({ chat }, false), opener, clock };
};

TEST_F(LiveChatControllerTest, LoadsANewAddressOnlyAndFollowsTheLoad)
{
    int changes = 0;
    QObject::connect(&controller, &LiveChatController::loadStateChanged, [&] { ++changes; });
    controller.setUrl(chat);
    // The same address twice gives one load and no loading state; loading follows only the
    // engine's reports.
    controller.setUrl(chat);
    ASSERT_EQ(page.loads, std::vector<QUrl> { chat });
    EXPECT_FALSE(controller.isLoading());

    controller.handleLoading(WebLoadStatus::started, chat);
    EXPECT_TRUE(controller.isLoading());
    EXPECT_FALSE(controller.errorMessage());
    controller.handleLoading(WebLoadStatus::failed, chat);
    EXPECT_FALSE(controller.isLoading());
    EXPECT_EQ(controller.errorMessage(), QStringLiteral("Content could not load in this window."));

    // The same address after a failure, or after a redirect moved the page, does not reload.
    controller.setUrl(chat);
    EXPECT_EQ(page.loads.size(), 1u);

    controller.handleLoading(WebLoadStatus::started, chat);
    EXPECT_TRUE(controller.isLoading());
    EXPECT_FALSE(controller.errorMessage());
    controller.handleLoading(WebLoadStatus::succeeded, chat);
    EXPECT_FALSE(controller.isLoading());
    EXPECT_FALSE(controller.errorMessage());
    // One change each for started, failed, started, succeeded; setUrl itself emits none.
    EXPECT_EQ(changes, 4);

    controller.setUrl(other);
    EXPECT_EQ(page.loads, (std::vector<QUrl> { chat, other }));
}

TEST_F(LiveChatControllerTest, AStoppedLoadChangesNothing)
{
    controller.setUrl(chat);
    controller.handleLoading(WebLoadStatus::started, chat);
    int changes = 0;
    // Connected after the start, so only what the stop causes is counted.
    QObject::connect(&controller, &LiveChatController::loadStateChanged, [&] { ++changes; });
    controller.handleLoading(WebLoadStatus::stopped, chat);
    EXPECT_TRUE(controller.isLoading());
    EXPECT_FALSE(controller.errorMessage());
    EXPECT_EQ(changes, 0);
}

TEST_F(LiveChatControllerTest, AnEmptyOrRefusedAddressLoadsNothingAndShowsTheFailure)
{
    // Empty, plain http, another host and a file address: each fails at once with the text and
    // nothing loaded.
    for (const QUrl &url : { QUrl(), QUrl(QStringLiteral("http://chat.test/room")),
             QUrl(QStringLiteral("https://elsewhere.example/")), QUrl(QStringLiteral("file:///etc/passwd")) }) {
        FakePage fresh;
        // A fresh page and controller per address, so each failure is seen from a clean start.
        LiveChatController refusing(fresh, WebNavigationRule::forPages({ chat }, false), opener, clock);
        refusing.setUrl(url);
        EXPECT_TRUE(fresh.loads.empty()) << qPrintable(url.toString());
        EXPECT_FALSE(refusing.isLoading());
        EXPECT_EQ(refusing.errorMessage(), QStringLiteral("Content could not load in this window."));
    }
    // A refused address set by the program is never handed to the desktop.
    EXPECT_TRUE(opener->opened.empty());
}

// A page shows from a successful load until a load fails; what happens between leaves the page
// that shows in place.
TEST_F(LiveChatControllerTest, APageShowsFromASuccessfulLoadUntilALoadFails)
{
    const QUrl outside(QStringLiteral("https://elsewhere.example/"));
    struct Step
    {
        const char *what;
        std::function<void()> act;
        bool showsPage;
    };
    // The steps share one controller and run in order; each checks showsPage after its action.
    const std::vector<Step> steps {
        { "nothing loaded yet", [] {}, false },
        { "the first load starts",
            [&] {
                controller.setUrl(chat);
                controller.handleLoading(WebLoadStatus::started, chat);
            },
            false },
        { "it fails", [&] { controller.handleLoading(WebLoadStatus::failed, chat); }, false },
        { "a load succeeds",
            [&] {
                controller.handleLoading(WebLoadStatus::started, chat);
                controller.handleLoading(WebLoadStatus::succeeded, chat);
            },
            true },
        { "another starts",
            [&] {
                controller.setUrl(other);
                controller.handleLoading(WebLoadStatus::started, other);
            },
            true },
        { "it is stopped", [&] { controller.handleLoading(WebLoadStatus::stopped, other); }, true },
        { "a refused navigation ends", [&] { controller.handleLoading(WebLoadStatus::failed, outside); }, true },
        { "an address that loads nothing", [&] { controller.setUrl(QUrl()); }, true },
        { "a load fails",
            [&] {
                controller.setUrl(chat);
                controller.handleLoading(WebLoadStatus::started, chat);
                controller.handleLoading(WebLoadStatus::failed, chat);
            },
            false },
        { "a refused navigation ends after it", [&] { controller.handleLoading(WebLoadStatus::failed, outside); },
            false },
    };
    for (const Step &step : steps) {
        step.act();
        EXPECT_EQ(controller.showsPage(), step.showsPage) << step.what;
    }
}

TEST_F(LiveChatControllerTest, NavigationsFollowTheRuleAndARefusedOneIsNoFailure)
{
    controller.setUrl(chat);
    controller.handleLoading(WebLoadStatus::started, chat);
    controller.handleLoading(WebLoadStatus::succeeded, chat);

    // The third field is the engine's click flag, as in the input-window test.
    EXPECT_TRUE(controller.acceptNavigation({ other, true, true }));
    const QUrl outside(QStringLiteral("https://elsewhere.example/"));
    // Input just before makes the outside click count as the owner's, so it goes to the opener and
    // not the page.
    controller.noteUserInput();
    EXPECT_FALSE(controller.acceptNavigation({ outside, true, true }));
    EXPECT_EQ(opener->opened, std::vector<QUrl> { outside });

    // The engine reports the refused navigation as a failed or stopped load.
    controller.handleLoading(WebLoadStatus::started, outside);
    controller.handleLoading(WebLoadStatus::failed, outside);
    EXPECT_FALSE(controller.isLoading());
    EXPECT_FALSE(controller.errorMessage());
    // The clock has not moved since the input, so this outside click is opened again: the second
    // of the two counted below.
    EXPECT_FALSE(controller.acceptNavigation({ outside, true, true }));
    controller.handleLoading(WebLoadStatus::started, outside);
    controller.handleLoading(WebLoadStatus::stopped, outside);
    EXPECT_FALSE(controller.isLoading());
    EXPECT_FALSE(controller.errorMessage());

    // A script's navigation elsewhere and other schemes go nowhere.
    EXPECT_FALSE(controller.acceptNavigation({ outside, true, false }));
    // File and plain http addresses are refused and never opened, whatever the flags.
    EXPECT_FALSE(controller.acceptNavigation({ QUrl(QStringLiteral("file:///etc/passwd")), true, true }));
    EXPECT_FALSE(controller.acceptNavigation({ QUrl(QStringLiteral("http://frames.example/")), false, true }));
    EXPECT_TRUE(controller.acceptNavigation({ QUrl(QStringLiteral("https://frames.example/")), false, false }));
    // Only the clicks at 354 and 362 reached the opener; the script's navigation and the refused
    // schemes added none.
    EXPECT_EQ(opener->opened.size(), 2u);

    // Only the address that was refused escapes the failure text.
    controller.handleLoading(WebLoadStatus::started, other);
    // The failure text is spared only for the refused address; other failing shows it.
    controller.handleLoading(WebLoadStatus::failed, other);
    EXPECT_EQ(controller.errorMessage(), QStringLiteral("Content could not load in this window."));
}

// The engine ends a script's mailto: itself without asking the view; its end ends the loading.
TEST_F(LiveChatControllerTest, ANavigationTheEngineEndsByItselfEndsTheLoading)
{
    controller.setUrl(chat);
    controller.handleLoading(WebLoadStatus::started, chat);
    controller.handleLoading(WebLoadStatus::succeeded, chat);
    const QUrl mail(QStringLiteral("mailto:owner@example.com"));
    // Both ways the engine ends the mailto leave no loading and no text; with no input, nothing is
    // opened.
    for (const WebLoadStatus end : { WebLoadStatus::stopped, WebLoadStatus::failed }) {
        controller.handleLoading(WebLoadStatus::started, mail);
        controller.handleLoading(end, mail);
        EXPECT_FALSE(controller.isLoading());
        EXPECT_FALSE(controller.errorMessage());
    }
    EXPECT_TRUE(opener->opened.empty());
}

TEST_F(LiveChatControllerTest, NewWindowsLoadInPlaceOrGoOutsideAndNeverOpen)
{
    controller.setUrl(chat);
    controller.noteUserInput();
    // After input: other without a click loads in place, elsewhere with a click goes to the
    // opener, the popup without a click and the data address go nowhere.
    controller.handleNewWindow(other, false);
    controller.handleNewWindow(QUrl(QStringLiteral("https://elsewhere.example/")), true);
    controller.handleNewWindow(QUrl(QStringLiteral("https://popup.example/")), false);
    controller.handleNewWindow(QUrl(QStringLiteral("data:text/html,x")), true);
    EXPECT_EQ(page.loads, (std::vector<QUrl> { chat, other }));
    EXPECT_EQ(opener->opened, std::vector<QUrl> { QUrl(QStringLiteral("https://elsewhere.example/")) });
}

// The engine calls a script's navigation a link click too: only one within a second of the owner's
// own press on the view goes outside.
TEST_F(LiveChatControllerTest, OnlyANavigationRightAfterTheOwnersInputGoesOutside)
{
    struct Case
    {
        const char *name;
        std::optional<double> inputSecondsAgo;
        bool engineSaysClick;
        bool opened;
    };
    const Case cases[] = {
        { "no input ever", std::nullopt, true, false },
        { "input just now", 0.0, true, true },
        { "input a second ago", 1.0, true, true },
        { "input just over a second ago", 1.001, true, false },
        { "input just now, not a click", 0.0, false, false },
    };
    const QUrl outside(QStringLiteral("https://elsewhere.example/"));
    const QUrl popup(QStringLiteral("https://popup.example/"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakePage fresh;
        const auto desktop = std::make_shared<test::FakeFileOpener>();
        // The clock is shared and keeps advancing across cases; only the time since this
        // controller's input matters.
        LiveChatController watched(fresh, WebNavigationRule::forPages({ chat }, false), desktop, clock);
        if (c.inputSecondsAgo) {
            watched.noteUserInput();
            clock->advance(*c.inputSecondsAgo);
        }
        EXPECT_FALSE(watched.acceptNavigation({ outside, true, c.engineSaysClick }));
        watched.handleNewWindow(popup, c.engineSaysClick);
        // When opened, both the navigation and the new window reach the desktop; otherwise neither
        // does, and nothing ever loads in the page.
        const std::vector<QUrl> expected = c.opened ? std::vector<QUrl> { outside, popup } : std::vector<QUrl> {};
        EXPECT_EQ(desktop->opened, expected);
        EXPECT_TRUE(fresh.loads.empty());
    }
}

TEST_F(LiveChatControllerTest, ALoadThatRunsPastTheTimeOutIsStoppedAndFails)
{
    // A 20 ms time-out; the loop below waits up to five seconds for it to end the loading.
    LiveChatController timed(
        page, WebNavigationRule::forPages({ chat }, false), opener, clock, std::chrono::milliseconds(20));
    timed.setUrl(chat);
    timed.handleLoading(WebLoadStatus::started, chat);
    const QDeadlineTimer deadline(5000);
    while (timed.isLoading() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    // The time-out stops the page once and fails with the text.
    EXPECT_EQ(page.stops, 1);
    EXPECT_FALSE(timed.isLoading());
    EXPECT_EQ(timed.errorMessage(), QStringLiteral("Content could not load in this window."));
    // The engine's own report of the stop leaves the failure in place.
    timed.handleLoading(WebLoadStatus::stopped, chat);
    EXPECT_EQ(timed.errorMessage(), QStringLiteral("Content could not load in this window."));

    // A finished load cancels the time-out.
    LiveChatController finished(
        page, WebNavigationRule::forPages({ chat }, false), opener, clock, std::chrono::milliseconds(20));
    finished.setUrl(chat);
    finished.handleLoading(WebLoadStatus::started, chat);
    finished.handleLoading(WebLoadStatus::succeeded, chat);
    // Waits well past the 20 ms time-out so a timer left running would have fired.
    QDeadlineTimer wait(100);
    while (!wait.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(page.stops, 1);
    EXPECT_FALSE(finished.errorMessage());
}

} // namespace
} // namespace live_chat_controller_test

} // namespace velmorant::web
