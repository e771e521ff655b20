// Where the embedded pages may go, as tables of addresses.
#include "webview/WebNavigationRule.h"

#include <gtest/gtest.h>

namespace velmorant::web {

namespace web_navigation_rule_test {
namespace {

using D = WebNavigationDecision;

// One expected outcome: the address, whether it targets the main frame, whether a user (not a
// script) started it, and the decision the rule must return.
struct Case
{
    const char *url;
    bool mainFrame;
    bool user;
    D decision;
};

void check(const WebNavigationRule &rule, std::initializer_list<Case> cases)
{
    for (const Case &c : cases) {
        // The empty-string row becomes an empty QUrl here, so decide has to handle an invalid
        // address and is expected to drop it.
        const WebNavigation navigation { QUrl(QString::fromUtf8(c.url)), c.mainFrame, c.user };
        EXPECT_EQ(rule.decide(navigation), c.decision)
            << c.url << (c.mainFrame ? " main" : " sub") << (c.user ? " user" : " script");
    }
}

// The hosts here differ in case from some test addresses ("Shop.Test" against "SHOP.test"), and
// those rows still expect loadInPlace. The "/room" path does not limit which paths on that host
// are known.
const QList<QUrl> pages = { QUrl(QStringLiteral("https://chat.test/room")), QUrl(QStringLiteral("https://Shop.Test")) };

TEST(WebNavigationRuleTest, MainFrameLoadsHttpsOnKnownHostsAndSendsClicksElsewhereOutside)
{
    // The second argument false leaves test hooks off, so the loopback http row at the end of this
    // table is dropped.
    const WebNavigationRule rule = WebNavigationRule::forPages(pages, false);
    check(rule,
        {
            // Known hosts over https stay, whoever started them.
            { "https://chat.test/room?x=1", true, false, D::loadInPlace },
            { "https://chat.test/other#a", true, true, D::loadInPlace },
            { "https://SHOP.test/privacy-policy/", true, false, D::loadInPlace },
            { "https://shop.test:8443/", true, false, D::loadInPlace },
            // The same hosts without TLS, or a look-alike host, are not known.
            { "http://chat.test/room", true, false, D::drop },
            { "http://chat.test/room", true, true, D::openOutside },
            { "https://chat.test.evil.example/", true, false, D::drop },
            { "https://evilchat.test/", true, true, D::openOutside },
            // A user's click elsewhere goes to the desktop; a script's goes nowhere.
            { "https://elsewhere.example/page", true, true, D::openOutside },
            { "https://elsewhere.example/page", true, false, D::drop },
            { "mailto:help@shop.test?subject=Hi", true, true, D::openOutside },
            { "tel:+442079460123", true, true, D::openOutside },
            { "mailto:help@shop.test", true, false, D::drop },
            { "tel:+442079460123", true, false, D::drop },
            // Other schemes go nowhere, clicked or not.
            { "file:///etc/passwd", true, true, D::drop },
            { "data:text/html,<b>x</b>", true, true, D::drop },
            { "javascript:alert(1)", true, true, D::drop },
            { "ftp://files.example/x", true, true, D::drop },
            { "x-apple.systempreferences:com.apple.preference", true, true, D::drop },
            { "about:blank", true, true, D::drop },
            { "mailto:", true, true, D::drop },
            { "", true, true, D::drop },
            // Loopback http only in builds with test hooks.
            { "http://127.0.0.1:8080/", true, false, D::drop },
        });
}

// In subframes any https host loads, known or not. Nothing is ever sent outside, even when a user
// clicked.
TEST(WebNavigationRuleTest, SubframesLoadHttpsOnly)
{
    // The same pages and hooks-off rule as the main-frame test, so only the frame flag changes the
    // outcome.
    const WebNavigationRule rule = WebNavigationRule::forPages(pages, false);
    check(rule,
        {
            { "https://widgets.vendor.example/frame", false, false, D::loadInPlace },
            { "https://widgets.vendor.example/frame", false, true, D::loadInPlace },
            { "http://widgets.vendor.example/frame", false, true, D::drop },
            { "about:blank", false, false, D::drop },
            { "data:text/html,x", false, false, D::drop },
            { "file:///tmp/x.html", false, false, D::drop },
            { "mailto:help@shop.test", false, true, D::drop },
            { "http://127.0.0.1:8080/", false, false, D::drop },
        });
}

TEST(WebNavigationRuleTest, LoopbackHttpWithTestHooks)
{
    // With hooks on, a loopback http page becomes known. The port is ignored, since 5000 also
    // loads, but the host must match literally, so localhost does not count as 127.0.0.1.
    const WebNavigationRule rule
        = WebNavigationRule::forPages({ QUrl(QStringLiteral("http://127.0.0.1:4000/chat")) }, true);
    check(rule,
        {
            { "http://127.0.0.1:4000/chat", true, false, D::loadInPlace },
            { "http://127.0.0.1:5000/other", true, false, D::loadInPlace },
            { "http://localhost:4000/", true, false, D::drop }, // not the known host
            { "http://localhost:4000/", true, true, D::openOutside },
            { "http://127.0.0.1:4000/frame", false, false, D::loadInPlace },
            { "http://10.0.0.1/frame", false, false, D::drop },
            { "http://10.0.0.1/", true, false, D::drop },
        });
    // loadsInPlace is checked directly on the known page as well as through decide.
    EXPECT_TRUE(rule.loadsInPlace(QUrl(QStringLiteral("http://127.0.0.1:4000/chat"))));
    // A private address that is not loopback stays unknown over http even with hooks on, so its
    // own page is not loaded in place.
    EXPECT_FALSE(WebNavigationRule::forPages({ QUrl(QStringLiteral("http://10.0.0.1/chat")) }, true)
                     .loadsInPlace(QUrl(QStringLiteral("http://10.0.0.1/chat"))));
}

TEST(WebNavigationRuleTest, NoKnownPagesLoadNothingInPlace)
{
    // Neither an empty QUrl nor an unparsable string yields a known host. Every main-frame load
    // then falls back to the click rule: openOutside for a user, drop for a script.
    const WebNavigationRule rule = WebNavigationRule::forPages({ QUrl(), QUrl(QStringLiteral("not a url")) }, false);
    check(rule,
        {
            { "https://chat.test/", true, false, D::drop },
            { "https://chat.test/", true, true, D::openOutside },
        });
}

} // namespace
} // namespace web_navigation_rule_test

} // namespace velmorant::web
