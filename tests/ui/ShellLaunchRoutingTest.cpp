// The setup flag at launch and where a notification tap leads.
#include "engagement/SetupReminders.h"
#include "ui/shell/LaunchRouting.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velmorant::ui {

namespace shell_launch_routing_test {
namespace {

// launchSetupIncomplete weighs the arguments, the hooks flag and the stored settings. With hooks
// on, the onboarding argument forces true even over a completed record and wins over open-main,
// while open-main alone forces false. An argument only counts on an exact match. With hooks off
// the arguments are ignored and only the record counts, and a missing or unparsable record means
// incomplete.
TEST(ShellLaunchRoutingTest, LaunchSetupIncomplete)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Three domains in their own files: one never written, one holding encoded settings with
    // onboarding completed, and one holding text that is not valid JSON.
    const DefaultsDomain empty(folder.filePath(QStringLiteral("empty.ini")));
    const DefaultsDomain completed(folder.filePath(QStringLiteral("completed.ini")));
    AppSettings finished;
    finished.hasCompletedOnboarding = true;
    completed.setData(AppSettingsStore::settingsKey, *encodeSettings(finished));
    const DefaultsDomain unreadable(folder.filePath(QStringLiteral("unreadable.ini")));
    unreadable.setData(AppSettingsStore::settingsKey, "{not json");

    const QString onboarding = QStringLiteral("--ui-testing-onboarding");
    const QString openMain = QStringLiteral("--ui-testing-open-main");
    struct Case
    {
        const char *name;
        QStringList arguments;
        bool testHooks;
        const DefaultsDomain *stored;
        bool expected;
    };
    const Case cases[] = {
        { "both arguments: onboarding wins", { onboarding, openMain }, true, &completed, true },
        { "open main alone", { openMain }, true, &empty, false },
        { "onboarding alone", { onboarding }, true, &completed, true },
        { "no record", {}, true, &empty, true },
        { "unreadable record", {}, true, &unreadable, true },
        { "completed record", {}, true, &completed, false },
        { "a prefix is not the argument", { openMain + QStringLiteral("x") }, true, &empty, true },
        { "hooks off: arguments ignored", { openMain }, false, &empty, true },
        { "hooks off: arguments ignored (onboarding)", { onboarding }, false, &completed, false },
    };
    // Each case gets a fresh store over its domain; the case name is printed on failure.
    for (const Case &c : cases) {
        EXPECT_EQ(launchSetupIncomplete(c.arguments, c.testHooks, AppSettingsStore(*c.stored)), c.expected) << c.name;
    }
}

// True only when hooks are on and an argument starts with the double-dash testing prefix; a single
// dash does not match.
TEST(ShellLaunchRoutingTest, QuitGuardIsLiftedOnlyByTheTestingPrefixWithHooks)
{
    EXPECT_TRUE(interfaceTestingLaunch({ QStringLiteral("--ui-testing-anything") }, true));
    EXPECT_FALSE(interfaceTestingLaunch({ QStringLiteral("--ui-testing-anything") }, false));
    EXPECT_FALSE(interfaceTestingLaunch({ QStringLiteral("-ui-testing") }, true));
}

// Routing order: an open_battery that is the boolean true wins over everything, even the return
// action. Next, the return-to-setup action or a boolean return_to_setup shows the window. Last, an
// action_url string is opened only when it is https on the storefront's host and port with no user
// information. Text "true", the number 1, QUrl values and anything else fall through to the
// default route.
TEST(ShellLaunchRoutingTest, NotificationRoutes)
{
    using Kind = NotificationRoute::Kind;
    const QUrl storefront(QStringLiteral("https://www.pennavorth.example/"));
    const QString open = NotificationCenter::defaultActionIdentifier;
    const QString returnAction = setupreminders::returnToSetupActionIdentifier;
    // The query string is kept: the route's URL equals the page exactly as given.
    const QString page = QStringLiteral("https://www.pennavorth.example/warranty?x=1");
    struct Case
    {
        const char *name;
        QString action;
        QVariantMap info;
        NotificationRoute expected;
    };
    const Case cases[] = {
        { "open_battery true", open, { { "open_battery", true } }, { Kind::showBatterySection, {} } },
        { "open_battery beats the other keys", returnAction,
            { { "open_battery", true }, { "return_to_setup", true }, { "action_url", page } },
            { Kind::showBatterySection, {} } },
        { "open_battery as the text true is absent", open, { { "open_battery", "true" } }, {} },
        { "open_battery false", open, { { "open_battery", false } }, {} },
        { "the return-to-setup action", returnAction, {}, { Kind::showMainWindow, {} } },
        { "return_to_setup true", open, { { "return_to_setup", true } }, { Kind::showMainWindow, {} } },
        { "return_to_setup as a number is absent", open, { { "return_to_setup", 1 } }, {} },
        { "action_url on the storefront", open, { { "action_url", page } }, { Kind::openURL, QUrl(page) } },
        { "action_url over http", open, { { "action_url", "http://www.pennavorth.example/warranty" } }, {} },
        { "action_url on another host", open, { { "action_url", "https://www.pennavorth.example.evil/" } }, {} },
        { "action_url with user information", open, { { "action_url", "https://someone@www.pennavorth.example/" } },
            {} },
        { "action_url on another port", open, { { "action_url", "https://www.pennavorth.example:8443/" } }, {} },
        { "action_url to a file", open, { { "action_url", "file:///etc/passwd" } }, {} },
        { "action_url of a custom scheme", open, { { "action_url", "x-other:open" } }, {} },
        { "action_url not a link", open, { { "action_url", "not a link" } }, {} },
        { "action_url not text", open, { { "action_url", QUrl(page) } }, {} },
        { "nothing", open, {}, {} },
    };
    for (const Case &c : cases) {
        const NotificationResponse response { QStringLiteral("id"), c.action, c.info };
        const NotificationRoute route = routeNotificationResponse(response, storefront);
        // Compared as int so gtest can print the kinds on failure.
        EXPECT_EQ(int(route.kind), int(c.expected.kind)) << c.name;
        EXPECT_EQ(route.url, c.expected.url) << c.name;
    }
}

} // namespace
} // namespace shell_launch_routing_test

} // namespace velmorant::ui
