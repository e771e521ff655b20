/*
 * Turns a process's arguments and environment into a LaunchPlan and TestLaunchInputs, the choices
 * the store's wiring reads. Both builders return their defaults when testHooks is false, so a
 * build without hooks ignores every test argument and variable. The plan is derived in steps:
 * interfaceTesting decides testRunner, and openMain gates the seeded settings and the fixed lock
 * and admin answers. Addresses from the environment are kept only for loopback hosts; a rejected
 * value is logged as a warning and left unset rather than failing the launch.
 */
#include "store/LaunchPlan.h"

#include "core/StringArray.h"
#include "platform/HttpTransport.h"
#include "platform/Log.h"

#include "BuildConfig.h"

#include <QCoreApplication>

#include <algorithm>

namespace velmorant {

LaunchPlan makeLaunchPlan(const QStringList &arguments, const QProcessEnvironment &environment, bool testHooks)
{
    LaunchPlan plan;
    if (!testHooks)
        return plan;

    // Unlike the prefix test just below, each flag is looked up as a whole argument.
    const auto has
        = [&arguments](const char *argument) { return stringArrayContains(QString::fromLatin1(argument), arguments); };
    // Any argument beginning with "--ui-testing" counts, including one that no check below
    // recognises.
    plan.interfaceTesting = std::any_of(arguments.begin(), arguments.end(),
        [](const QString &argument) { return argument.startsWith(QLatin1String("--ui-testing")); });
    const bool runnerVariable = environment.contains(LaunchPlan::testRunnerVariable.toString());
    plan.testRunner = runnerVariable && !plan.interfaceTesting;
    plan.onboardingFixture = has("--ui-testing-onboarding");
    plan.openMain = has("--ui-testing-open-main");

    // With the onboarding fixture present, nothing is seeded even under open main.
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

    // The runner or the explicit flag gives unlocked. Otherwise open main gives locked, and any
    // other launch keeps the live checker.
    if (plan.testRunner || has("--ui-testing-device-locks-unlocked"))
        plan.lockChecker = LaunchPlan::LockChecker::fixedUnlocked;
    else if (plan.openMain)
        plan.lockChecker = LaunchPlan::LockChecker::fixedLocked;

    plan.substituteDeviceServices = plan.onboardingFixture || plan.testRunner;
    plan.liveAnalytics = !plan.interfaceTesting && !plan.testRunner;
    // Under the runner or open main, the answer is fixed: true only with the argument, so open
    // main without it gets a fixed false. Other launches leave it unset and ask the live service.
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

namespace {

const Log launchLog { "LaunchPlan" };

// Logs one warning naming the variable and the reason; the launch carries on.
void ignored(QStringView variable, const QString &why)
{
    launchLog.warning(QStringLiteral("%1 ignored: %2").arg(variable.toString(), why));
}

// An http or https address on this machine, strictly parsed, without user information.
std::optional<QUrl> loopbackURL(const QProcessEnvironment &environment, QStringView variable)
{
    // An unset or empty variable is silently absent. Only a non-empty value that fails the checks
    // draws a warning.
    const QString text = environment.value(variable.toString());
    if (text.isEmpty())
        return std::nullopt;
    const QUrl url(text, QUrl::StrictMode);
    const bool web = url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
    if (!url.isValid() || !web || !url.userInfo().isEmpty() || !HttpTransport::isLoopbackHost(url.host())) {
        ignored(variable, QStringLiteral("only an http or https address on this machine is accepted"));
        return std::nullopt;
    }
    return url;
}

// "host:port" with a loopback host ("[::1]:port" for IPv6) and nothing else.
std::optional<HostAndPort> loopbackEndpoint(const QProcessEnvironment &environment, QStringView variable)
{
    const QString text = environment.value(variable.toString());
    if (text.isEmpty())
        return std::nullopt;
    // The scheme is prepended so QUrl splits host and port. For example, "localhost:9099" gives
    // the host "localhost" and port 9099. A value with no port gives port() −1, and "host:1/x" has
    // a path; the next lines refuse both.
    const QUrl url(QStringLiteral("http://") + text, QUrl::StrictMode);
    const bool bare
        = url.isValid() && url.path().isEmpty() && !url.hasQuery() && !url.hasFragment() && url.userInfo().isEmpty();
    if (!bare || url.port() < 1 || !HttpTransport::isLoopbackHost(url.host())) {
        ignored(variable, QStringLiteral("only host:port with a host on this machine is accepted"));
        return std::nullopt;
    }
    return HostAndPort { url.host(), url.port() };
}

} // namespace

TestLaunchInputs makeTestLaunchInputs(const QProcessEnvironment &environment, bool testHooks)
{
    TestLaunchInputs inputs;
    if (!testHooks)
        return inputs;
    // Taken as given, with no check; an empty value means the machine's own files.
    inputs.systemRoot = environment.value(TestLaunchInputs::systemRootVariable.toString());
    inputs.apiBaseURL = loopbackURL(environment, TestLaunchInputs::apiBaseURLVariable);
    inputs.catalogueEmulator = loopbackEndpoint(environment, TestLaunchInputs::catalogueEmulatorVariable);
    inputs.liveChatURL = loopbackURL(environment, TestLaunchInputs::liveChatURLVariable);
    inputs.shownTextsFile = environment.value(TestLaunchInputs::shownTextsVariable.toString());
    inputs.shownWindowsFile = environment.value(TestLaunchInputs::shownWindowsVariable.toString());
    // "250" is kept, while "0", "-5" and "abc" are each warned about and leave the wait unset.
    if (const QString wait = environment.value(TestLaunchInputs::trayHostWaitVariable.toString()); !wait.isEmpty()) {
        bool number = false;
        const int milliseconds = wait.toInt(&number);
        if (number && milliseconds > 0)
            inputs.trayHostWaitMs = milliseconds;
        else
            ignored(TestLaunchInputs::trayHostWaitVariable, QStringLiteral("only a positive number is accepted"));
    }
    const QString profile = environment.value(TestLaunchInputs::deviceProfileVariable.toString());
    // Only the exact text "ui-test" turns the profile on. Any other non-empty value is warned
    // about and ignored.
    inputs.uiTestDeviceProfile = profile == QLatin1String("ui-test");
    if (!profile.isEmpty() && !inputs.uiTestDeviceProfile)
        ignored(TestLaunchInputs::deviceProfileVariable, QStringLiteral("only \"ui-test\" is known"));
    return inputs;
}

} // namespace velmorant
