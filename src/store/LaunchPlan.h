#pragma once

#include <QProcessEnvironment>
#include <QStringList>
#include <QStringView>
#include <QUrl>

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

struct HostAndPort
{
    QString host;
    int port = 0;

    bool operator==(const HostAndPort &) const = default;
};

// What an end-to-end run puts in place of the machine and the hosted services, read from the
// environment in builds with test hooks: a fixture tree of the system's files, loopback stand-ins
// of the service API, the catalogue and the chat page, where to write the shown texts and windows and how long
// to wait for a tray host. An
// address that does not parse
// or is not on this machine is ignored with a warning; without test hooks everything is.
struct TestLaunchInputs
{
    static constexpr QStringView systemRootVariable = u"VELMORANT_TEST_SYSTEM_ROOT";
    static constexpr QStringView apiBaseURLVariable = u"VELMORANT_TEST_API_BASE_URL";
    static constexpr QStringView catalogueEmulatorVariable = u"VELMORANT_TEST_CATALOGUE_EMULATOR"; // host:port
    static constexpr QStringView liveChatURLVariable = u"VELMORANT_TEST_LIVE_CHAT_URL";
    // "ui-test": the interface tests' computer in place of this one, every other service live.
    static constexpr QStringView deviceProfileVariable = u"VELMORANT_TEST_DEVICE_PROFILE";
    // A file the application keeps rewriting with the texts its windows show, one a line.
    static constexpr QStringView shownTextsVariable = u"VELMORANT_TEST_SHOWN_TEXTS";
    // A file the application keeps rewriting with the roles of its windows on screen, one a line.
    static constexpr QStringView shownWindowsVariable = u"VELMORANT_TEST_SHOWN_WINDOWS";
    // Milliseconds a launch waits for a tray host in place of the usual 10 s.
    static constexpr QStringView trayHostWaitVariable = u"VELMORANT_TEST_TRAY_HOST_WAIT_MS";

    QString systemRoot; // empty: the machine's own files
    std::optional<QUrl> apiBaseURL;
    std::optional<HostAndPort> catalogueEmulator;
    std::optional<QUrl> liveChatURL;
    bool uiTestDeviceProfile = false;
    QString shownTextsFile; // empty: none written
    QString shownWindowsFile; // empty: none written
    std::optional<int> trayHostWaitMs;

    bool operator==(const TestLaunchInputs &) const = default;
};

// A pure function of its inputs apart from the warnings; `testHooks` is whether the build has them.
TestLaunchInputs makeTestLaunchInputs(const QProcessEnvironment &environment, bool testHooks);

} // namespace velmorant
