#include "store/LaunchPlan.h"

#include "core/StringArray.h"

#include "BuildConfig.h"

#include <QCoreApplication>

#include <algorithm>

namespace velmorant {

LaunchPlan makeLaunchPlan(const QStringList &arguments, const QProcessEnvironment &environment, bool testHooks)
{
    LaunchPlan plan;
    if (!testHooks)
        return plan;

    const auto has
        = [&arguments](const char *argument) { return stringArrayContains(QString::fromLatin1(argument), arguments); };
    plan.interfaceTesting = std::any_of(arguments.begin(), arguments.end(),
        [](const QString &argument) { return argument.startsWith(QLatin1String("--ui-testing")); });
    const bool runnerVariable = environment.contains(LaunchPlan::testRunnerVariable.toString());
    plan.testRunner = runnerVariable && !plan.interfaceTesting;
    plan.onboardingFixture = has("--ui-testing-onboarding");
    plan.openMain = has("--ui-testing-open-main");

    if (plan.openMain && !plan.onboardingFixture) {
        plan.seedsCompletedOnboarding = true;
        plan.sellingMode = has("--ui-testing-orv");
        // Applied in this order, a later argument overwriting an earlier one's field.
        if (has("--ui-testing-menu-registered"))
            plan.seededCoverage = LaunchPlan::SeededCoverage::registered;
        if (has("--ui-testing-buy-expired-warranty")) {
            plan.seededCoverage = LaunchPlan::SeededCoverage::expiredWarranty;
            plan.seededEstimate = LaunchPlan::SeededEstimate::fresh;
        }
        if (has("--ui-testing-menu-estimate"))
            plan.seededEstimate = LaunchPlan::SeededEstimate::fresh;
        else if (has("--ui-testing-menu-stale-estimate"))
            plan.seededEstimate = LaunchPlan::SeededEstimate::stale;
    }

    if (plan.testRunner || has("--ui-testing-device-locks-unlocked"))
        plan.lockChecker = LaunchPlan::LockChecker::fixedUnlocked;
    else if (plan.openMain)
        plan.lockChecker = LaunchPlan::LockChecker::fixedLocked;

    plan.substituteDeviceServices = plan.onboardingFixture || plan.testRunner;
    plan.liveAnalytics = !plan.interfaceTesting && !plan.testRunner;
    if (plan.testRunner || plan.openMain)
        plan.fixedAdminPanelAccess = has("--ui-testing-admin-panel-allowed");
    plan.fixtureCatalogue = plan.onboardingFixture;
    plan.liveQuoteEventSender = !plan.interfaceTesting;
    plan.temporaryCatalogueCache = runnerVariable;
    return plan;
}

LaunchPlan currentLaunchPlan()
{
#ifdef VELMORANT_TEST_HOOKS
    constexpr bool testHooks = true;
#else
    constexpr bool testHooks = false;
#endif
    return makeLaunchPlan(QCoreApplication::arguments(), QProcessEnvironment::systemEnvironment(), testHooks);
}

} // namespace velmorant
