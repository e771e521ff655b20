/*
 * Table-driven tests of pure functions: the post code normalizer and formatter, makeLaunchPlan,
 * which builds a LaunchPlan from arguments, an environment and a hooks flag, and
 * makeTestLaunchInputs, which reads test-only inputs from an environment. Each row goes through
 * its function and is compared whole against an expected value, with the row's input or name added
 * to any failure message.
 */
#include "store/LaunchPlan.h"
#include "store/PostCode.h"

#include <gtest/gtest.h>

namespace store_utilities_test {

using namespace velmorant;

// The rows show the rules. Normalizing uppercases the input and removes every white space
// character, including no-break space, tab and line break. Formatting puts one space before the
// last three user-perceived characters and leaves codes of three or fewer unchanged. For example,
// " sw1a1aa " becomes "SW1A1AA", seven characters, and then "SW1A 1AA". "a b c d" gives "ABCD" and
// then "A BCD". A hyphen is kept as an ordinary character, so "IP1-1AA" becomes "IP1- 1AA".
TEST(PostCodeTest, NormalisesAndFormats)
{
    const struct
    {
        QString input;
        QString normalized;
        QString formatted;
    } cases[] = {
        { QStringLiteral(" sw1a1aa "), QStringLiteral("SW1A1AA"), QStringLiteral("SW1A 1AA") },
        { QStringLiteral("ec1"), QStringLiteral("EC1"), QStringLiteral("EC1") },
        { QStringLiteral("a b c d"), QStringLiteral("ABCD"), QStringLiteral("A BCD") },
        { QString(), QString(), QString() },
        { QStringLiteral("IP1-1AA"), QStringLiteral("IP1-1AA"), QStringLiteral("IP1- 1AA") },
        // A pasted no-break space, a tab and a line break are white space too.
        { QStringLiteral("sw1a\u00A01aa\t\n"), QStringLiteral("SW1A1AA"), QStringLiteral("SW1A 1AA") },
        // Counted by user-perceived characters: "e" and a combining acute are one.
        { QStringLiteral("ab1e\u0301fg"), QStringLiteral("AB1E\u0301FG"), QStringLiteral("AB1 E\u0301FG") },
    };
    // Both functions get the raw input, so the formatter has to normalize on its own.
    for (const auto &c : cases) {
        EXPECT_EQ(normalizedPostCode(c.input), c.normalized) << c.input.toStdString();
        EXPECT_EQ(formattedPostCode(c.input), c.formatted) << c.input.toStdString();
    }
}

namespace {

// A default-constructed QProcessEnvironment is empty, so only the test-runner variable can reach
// the plan and nothing leaks in from the real process.
QProcessEnvironment environment(bool testRunner)
{
    QProcessEnvironment env;
    if (testRunner)
        env.insert(LaunchPlan::testRunnerVariable.toString(), QStringLiteral("1"));
    return env;
}

} // namespace

// With hooks false, the plan stays at its defaults even when every interface-test argument and the
// test-runner variable are given.
TEST(LaunchPlanTest, ChoosesServicesFromArgumentsAndEnvironment)
{
    using Lock = LaunchPlan::LockChecker;
    using Coverage = LaunchPlan::SeededCoverage;
    using Estimate = LaunchPlan::SeededEstimate;
    // The first argument is the program name, as in argv.
    const QString app = QStringLiteral("velmorant");
    const struct
    {
        const char *name;
        QStringList arguments;
        bool testRunner;
        bool hooks;
        // Each expected plan is built by an immediately invoked lambda that starts from
        // LaunchPlan's defaults, so every field the row does not set must keep its default value.
        LaunchPlan expected;
    } cases[] = {
        { "plain launch", { app }, false, true, LaunchPlan {} },
        { "hooks off ignore everything",
            { app, "--ui-testing-open-main", "--ui-testing-onboarding", "--ui-testing-orv" }, true, false,
            LaunchPlan {} },
        { "open main alone", { app, "--ui-testing-open-main" }, false, true,
            [] {
                // "--ui-testing-open-main" on its own turns on interface testing, seeds a
                // completed onboarding, fixes the lock checker as locked, switches off live
                // analytics and the live quote event sender, and denies admin panel access.
                LaunchPlan p;
                p.interfaceTesting = p.openMain = p.seedsCompletedOnboarding = true;
                p.lockChecker = Lock::fixedLocked;
                p.liveAnalytics = p.liveQuoteEventSender = false;
                p.fixedAdminPanelAccess = false;
                return p;
            }() },
        { "open main with onboarding", { app, "--ui-testing-open-main", "--ui-testing-onboarding", "--ui-testing-orv" },
            false, true,
            [] {
                // With "--ui-testing-onboarding" the onboarding fixture replaces the
                // completed-onboarding seed and brings substitute device services and the fixture
                // catalogue. Selling mode stays off here even though "--ui-testing-orv" is given.
                LaunchPlan p;
                p.interfaceTesting = p.openMain = p.onboardingFixture = true;
                p.lockChecker = Lock::fixedLocked;
                p.substituteDeviceServices = p.fixtureCatalogue = true;
                p.liveAnalytics = p.liveQuoteEventSender = false;
                p.fixedAdminPanelAccess = false;
                return p;
            }() },
        { "fixtures without open main do nothing",
            { app, "--ui-testing-orv", "--ui-testing-menu-registered", "--ui-testing-device-locks-unlocked" }, false,
            true,
            [] {
                // Without open main, the seed arguments are ignored; only the lock-checker choice,
                // fixedUnlocked here, still takes effect.
                LaunchPlan p;
                p.interfaceTesting = true;
                p.lockChecker = Lock::fixedUnlocked;
                p.liveAnalytics = p.liveQuoteEventSender = false;
                return p;
            }() },
        { "every seed: expired warranty wins, the fresh estimate wins",
            { app, "--ui-testing-open-main", "--ui-testing-orv", "--ui-testing-menu-registered",
                "--ui-testing-buy-expired-warranty", "--ui-testing-menu-estimate", "--ui-testing-menu-stale-estimate",
                "--ui-testing-admin-panel-allowed" },
            false, true,
            [] {
                // Both estimate arguments are given and the fresh estimate is chosen.
                // "--ui-testing-admin-panel-allowed" is the only row that grants admin panel
                // access.
                LaunchPlan p;
                p.interfaceTesting = p.openMain = p.seedsCompletedOnboarding = p.sellingMode = true;
                p.seededCoverage = Coverage::expiredWarranty;
                p.seededEstimate = Estimate::fresh;
                p.lockChecker = Lock::fixedLocked;
                p.liveAnalytics = p.liveQuoteEventSender = false;
                p.fixedAdminPanelAccess = true;
                return p;
            }() },
        { "stale estimate after an expired warranty",
            { app, "--ui-testing-open-main", "--ui-testing-buy-expired-warranty", "--ui-testing-menu-stale-estimate" },
            false, true,
            [] {
                // With only the stale argument, the stale estimate is seeded.
                LaunchPlan p;
                p.interfaceTesting = p.openMain = p.seedsCompletedOnboarding = true;
                p.seededCoverage = Coverage::expiredWarranty;
                p.seededEstimate = Estimate::stale;
                p.lockChecker = Lock::fixedLocked;
                p.liveAnalytics = p.liveQuoteEventSender = false;
                p.fixedAdminPanelAccess = false;
                return p;
            }() },
        { "test runner", { app }, true, true,
            [] {
                // Without interface-test arguments, the test-runner variable gives an unlocked
                // lock checker, substitute device services and a temporary catalogue cache. Live
                // analytics is off, but the live quote event sender keeps its default.
                LaunchPlan p;
                p.testRunner = true;
                p.lockChecker = Lock::fixedUnlocked;
                p.substituteDeviceServices = true;
                p.liveAnalytics = false;
                p.fixedAdminPanelAccess = false;
                p.temporaryCatalogueCache = true;
                return p;
            }() },
        { "test runner variable with an interface-test argument", { app, "--ui-testing-anything" }, true, true,
            [] {
                // Any "--ui-testing-" argument, even an unknown one, switches to interface
                // testing. Of the test-runner settings, only the temporary catalogue cache
                // remains.
                LaunchPlan p;
                p.interfaceTesting = true;
                p.liveAnalytics = p.liveQuoteEventSender = false;
                p.temporaryCatalogueCache = true;
                return p;
            }() },
        { "prefix is exact", { app, "--UI-testing-open-main", "-ui-testing" }, false, true, LaunchPlan {} },
    };
    // The prefix match is case-sensitive and needs two dashes, so "--UI-testing-open-main" and
    // "-ui-testing" leave the plan at its defaults.
    for (const auto &c : cases)
        EXPECT_EQ(makeLaunchPlan(c.arguments, environment(c.testRunner), c.hooks), c.expected) << c.name;
}

// Every address must be on this machine; without test hooks nothing is read at all.
TEST(TestLaunchInputsTest, LoopbackStandInsOnlyAndOnlyWithHooks)
{
    using Inputs = TestLaunchInputs;
    // Wraps a URL in std::optional to match the optional URL fields of TestLaunchInputs.
    const auto url = [](const char *text) { return std::optional<QUrl>(QUrl(QString::fromLatin1(text))); };
    const struct
    {
        const char *name;
        // Variables are keyed by the static names that TestLaunchInputs declares, so the test and
        // the reader share one spelling.
        std::vector<std::pair<QStringView, QString>> variables;
        bool hooks;
        // TestLaunchInputs' fields are compared in declaration order: system root, API base URL,
        // catalogue emulator, live chat URL, device-profile flag, shown-texts path, shown-windows
        // path and tray-host wait.
        Inputs expected;
    } cases[] = {
        { "nothing set", {}, true, Inputs {} },
        { "every input on loopback",
            { { Inputs::systemRootVariable, QStringLiteral("/tmp/root") },
                { Inputs::apiBaseURLVariable, QStringLiteral("http://127.0.0.1:8081") },
                { Inputs::catalogueEmulatorVariable, QStringLiteral("localhost:9399") },
                { Inputs::liveChatURLVariable, QStringLiteral("http://[::1]:8082/chat") },
                { Inputs::deviceProfileVariable, QStringLiteral("ui-test") },
                { Inputs::shownTextsVariable, QStringLiteral("/tmp/shown.txt") },
                { Inputs::shownWindowsVariable, QStringLiteral("/tmp/windows.txt") },
                { Inputs::trayHostWaitVariable, QStringLiteral("600000") } },
            true,
            Inputs { QStringLiteral("/tmp/root"), url("http://127.0.0.1:8081"), HostAndPort { "localhost", 9399 },
                url("http://[::1]:8082/chat"), true, QStringLiteral("/tmp/shown.txt"),
                QStringLiteral("/tmp/windows.txt"), 600000 } },
        { "the same without test hooks",
            { { Inputs::systemRootVariable, QStringLiteral("/tmp/root") },
                { Inputs::apiBaseURLVariable, QStringLiteral("http://127.0.0.1:8081") },
                { Inputs::catalogueEmulatorVariable, QStringLiteral("localhost:9399") },
                { Inputs::liveChatURLVariable, QStringLiteral("http://[::1]:8082/chat") },
                { Inputs::deviceProfileVariable, QStringLiteral("ui-test") },
                { Inputs::shownTextsVariable, QStringLiteral("/tmp/shown.txt") },
                { Inputs::shownWindowsVariable, QStringLiteral("/tmp/windows.txt") },
                { Inputs::trayHostWaitVariable, QStringLiteral("600000") } },
            false, Inputs {} },
        { "addresses off this machine",
            { { Inputs::apiBaseURLVariable, QStringLiteral("https://api.example.com") },
                { Inputs::catalogueEmulatorVariable, QStringLiteral("10.0.0.2:9399") },
                { Inputs::liveChatURLVariable, QStringLiteral("http://127.0.0.1.example.com/") } },
            true, Inputs {} },
        { "a loopback look-alike in the user part",
            { { Inputs::apiBaseURLVariable, QStringLiteral("http://localhost@example.com/") },
                { Inputs::liveChatURLVariable, QStringLiteral("http://user@localhost/") } },
            true, Inputs {} },
        { "other schemes",
            { { Inputs::apiBaseURLVariable, QStringLiteral("file://localhost/etc") },
                { Inputs::liveChatURLVariable, QStringLiteral("ftp://127.0.0.1/") } },
            true, Inputs {} },
        { "emulator without a port", { { Inputs::catalogueEmulatorVariable, QStringLiteral("localhost") } }, true,
            Inputs {} },
        { "emulator port zero", { { Inputs::catalogueEmulatorVariable, QStringLiteral("127.0.0.1:0") } }, true,
            Inputs {} },
        { "emulator port too large", { { Inputs::catalogueEmulatorVariable, QStringLiteral("127.0.0.1:70000") } }, true,
            Inputs {} },
        { "emulator with a path", { { Inputs::catalogueEmulatorVariable, QStringLiteral("127.0.0.1:9399/x") } }, true,
            Inputs {} },
        { "emulator on IPv6 loopback", { { Inputs::catalogueEmulatorVariable, QStringLiteral("[::1]:9399") } }, true,
            Inputs { .catalogueEmulator = HostAndPort { "::1", 9399 } } },
        { "an unknown device profile", { { Inputs::deviceProfileVariable, QStringLiteral("laptop") } }, true,
            Inputs {} },
        { "a tray-host wait of none", { { Inputs::trayHostWaitVariable, QStringLiteral("0") } }, true, Inputs {} },
        { "a tray-host wait in words", { { Inputs::trayHostWaitVariable, QStringLiteral("soon") } }, true, Inputs {} },
    };
    for (const auto &c : cases) {
        // Each row starts from an empty environment, so a value from one row cannot affect the
        // next.
        QProcessEnvironment environment;
        for (const auto &[variable, value] : c.variables)
            environment.insert(variable.toString(), value);
        EXPECT_EQ(makeTestLaunchInputs(environment, c.hooks), c.expected) << c.name;
    }
}

} // namespace store_utilities_test
