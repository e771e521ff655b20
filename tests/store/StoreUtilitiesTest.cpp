#include "store/LaunchPlan.h"
#include "store/PostCode.h"

#include <gtest/gtest.h>

namespace store_utilities_test {

using namespace velmorant;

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
    for (const auto &c : cases) {
        EXPECT_EQ(normalizedPostCode(c.input), c.normalized) << c.input.toStdString();
        EXPECT_EQ(formattedPostCode(c.input), c.formatted) << c.input.toStdString();
    }
}

namespace {

QProcessEnvironment environment(bool testRunner)
{
    QProcessEnvironment env;
    if (testRunner)
        env.insert(LaunchPlan::testRunnerVariable.toString(), QStringLiteral("1"));
    return env;
}

} // namespace

TEST(LaunchPlanTest, ChoosesServicesFromArgumentsAndEnvironment)
{
    using Lock = LaunchPlan::LockChecker;
    using Coverage = LaunchPlan::SeededCoverage;
    using Estimate = LaunchPlan::SeededEstimate;
    const QString app = QStringLiteral("velmorant");
    const struct
    {
        const char *name;
        QStringList arguments;
        bool testRunner;
        bool hooks;
        LaunchPlan expected;
    } cases[] = {
        { "plain launch", { app }, false, true, LaunchPlan {} },
        { "hooks off ignore everything",
            { app, "--ui-testing-open-main", "--ui-testing-onboarding", "--ui-testing-orv" }, true, false,
            LaunchPlan {} },
        { "open main alone", { app, "--ui-testing-open-main" }, false, true,
            [] {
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
                LaunchPlan p;
                p.interfaceTesting = true;
                p.liveAnalytics = p.liveQuoteEventSender = false;
                p.temporaryCatalogueCache = true;
                return p;
            }() },
        { "prefix is exact", { app, "--UI-testing-open-main", "-ui-testing" }, false, true, LaunchPlan {} },
    };
    for (const auto &c : cases)
        EXPECT_EQ(makeLaunchPlan(c.arguments, environment(c.testRunner), c.hooks), c.expected) << c.name;
}

} // namespace store_utilities_test
