#pragma once

#include <QProcessEnvironment>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace velmorant {

// What one launch asks of the store: the interface-test conditions read from the arguments
// and the environment, and the services they choose. Without test hooks in the build every
// launch gets the default plan: live services and the standard settings domain.
struct LaunchPlan
{
    enum class LockChecker { live, fixedUnlocked, fixedLocked };
    enum class SeededCoverage { none, registered, expiredWarranty };
    enum class SeededEstimate { none, fresh, stale };

    static constexpr QStringView testRunnerVariable = u"VELMORANT_TEST_RUNNER";

    bool interfaceTesting = false; // some argument begins with "--ui-testing"
    bool testRunner = false; // the test-runner variable is set and no "--ui-testing" argument
    bool onboardingFixture = false; // "--ui-testing-onboarding"
    bool openMain = false; // "--ui-testing-open-main"

    // Settings seeded under open main without the onboarding fixture; later ones win.
    bool seedsCompletedOnboarding = false;
    bool sellingMode = false; // "--ui-testing-orv"
    SeededCoverage seededCoverage = SeededCoverage::none;
    SeededEstimate seededEstimate = SeededEstimate::none;

    LockChecker lockChecker = LockChecker::live;
    bool substituteDeviceServices = false; // device information, login item, notifications
    bool liveAnalytics = true;
    std::optional<bool> fixedAdminPanelAccess; // set: a fixed answer instead of asking the service
    bool fixtureCatalogue = false;
    bool liveQuoteEventSender = true;
    // The test-runner variable alone decides this, whatever the arguments.
    bool temporaryCatalogueCache = false;

    // Open main uses the emptied interface-test settings domain and writes the seeded record back.
    bool usesInterfaceTestDomain() const { return openMain; }

    bool operator==(const LaunchPlan &) const = default;
};

// A pure function of its inputs; `testHooks` is whether the build has them.
LaunchPlan makeLaunchPlan(const QStringList &arguments, const QProcessEnvironment &environment, bool testHooks);

// The plan of this process: its arguments, its environment and this build.
LaunchPlan currentLaunchPlan();

} // namespace velmorant
