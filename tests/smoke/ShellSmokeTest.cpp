// The real application on a virtual display with a private session bus.
#include "store/AppSettingsStore.h"
#include "support/Await.h"
#include "support/PrivateBus.h"
#include "support/ui/QtWarnings.h"
#include "support/ui/Screenshot.h"
#include "support/ui/VirtualDisplay.h"

#include <QDBusInterface>
#include <QDBusReply>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <unistd.h>

#include <gtest/gtest.h>

namespace velmorant {
namespace {

using test::qtWarnings;
using test::VirtualDisplay;

class ShellSmokeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!bus.isRunning() || display.name().isEmpty())
            GTEST_SKIP() << "no dbus-daemon or Xvfb";
        ASSERT_TRUE(bus.startService(
            QStringLiteral(VELMORANT_TEST_FIXTURES "/dbus/notification_server.py"), "org.freedesktop.Notifications"));
        QDir(home.path()).mkpath(QStringLiteral("runtime"));
        QFile::setPermissions(
            home.filePath(QStringLiteral("runtime")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), display.name());
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("runtime")));
        for (const char *variable : { "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME" })
            environment.insert(QString::fromLatin1(variable), home.filePath(QString::fromLatin1(variable)));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        // Chromium refuses to start as root with its sandbox; the application never turns it off itself.
        if (geteuid() == 0)
            environment.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
        // The virtual display has no GPU: web pages draw in software.
        environment.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"), QStringLiteral("--disable-gpu"));
    }
    void TearDown() override
    {
        for (QProcess *process : { &first, &second }) {
            process->terminate();
            process->waitForFinished(5000);
        }
    }

    void launch(QProcess &process, const QStringList &arguments)
    {
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start(QStringLiteral(VELMORANT_APP), arguments);
        ASSERT_TRUE(process.waitForStarted(5000));
    }
    bool waitForRole(const QByteArray &role, int timeoutMs = 20000)
    {
        return test::processEventsUntil([&] { return display.hasWindowWithRole(role); }, timeoutMs);
    }

    test::PrivateBus bus;
    VirtualDisplay display;
    QTemporaryDir home;
    QProcessEnvironment environment;
    QProcess first;
    QProcess second;
};

TEST_F(ShellSmokeTest, TheWindowAppearsASecondLaunchHandsOverAndTheTrayIconRegisters)
{
    ASSERT_TRUE(bus.startService(
        QStringLiteral(VELMORANT_TEST_FIXTURES "/smoke/status_notifier_watcher.py"), "org.kde.StatusNotifierWatcher"));
    const QStringList arguments { QStringLiteral("--ui-testing-open-main") };
    launch(first, arguments);
    ASSERT_TRUE(waitForRole("main"));

    launch(second, arguments);
    ASSERT_TRUE(second.waitForFinished(15000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);

    QDBusConnection connection = bus.connect(QStringLiteral("smoke"));
    QDBusInterface watcher(QStringLiteral("org.kde.StatusNotifierWatcher"), QStringLiteral("/StatusNotifierWatcher"),
        QStringLiteral("org.velmorant.Test"), connection);
    ASSERT_TRUE(test::processEventsUntil([&] {
        const QDBusReply<int> count = watcher.call(QStringLiteral("ItemCount"));
        return count.isValid() && count.value() > 0;
    }));
    test::saveScreenshot(display.capture(), QStringLiteral("smoke-main-window"));

    // A left click on the tray icon, as a host sends it, opens the panel.
    const QDBusReply<void> activated = watcher.call(QStringLiteral("ActivateLastItem"));
    ASSERT_TRUE(activated.isValid()) << activated.error().message().toStdString();
    EXPECT_TRUE(waitForRole("menu-bar-extra", 10000));
    test::processEventsUntil([] { return false; }, 1000); // mapped is not yet painted; only for the picture
    test::saveScreenshot(display.capture(), QStringLiteral("smoke-tray-panel"));
}

TEST_F(ShellSmokeTest, WithoutATrayHostTheWindowAppearsAfterTheWait)
{
    // Onboarding finished, in the standard settings domain of the private configuration folder.
    const QString folder = home.filePath(QStringLiteral("XDG_CONFIG_HOME/com.pennavorthltd.Velmorant"));
    ASSERT_TRUE(QDir().mkpath(folder));
    AppSettings settings;
    settings.hasCompletedOnboarding = true;
    persistSettings(AppSettingsStore(DefaultsDomain(folder + QStringLiteral("/defaults.ini"))), settings);

    launch(first, {});
    EXPECT_TRUE(waitForRole("main", 40000));
}

// One section's run: its launch arguments after "--ui-testing-open-main", the system tree it reads
// (a folder under tests/fixtures/device) and a text that only a working reading path shows there.
struct SectionRow
{
    const char *section;
    QStringList arguments;
    const char *fixture;
    QString expectedText;
    const char *name = nullptr; // the run's name when the section has more than one run
};

std::string sectionRowName(const SectionRow &row)
{
    return row.name ? row.name : row.section;
}

void PrintTo(const SectionRow &row, std::ostream *out)
{
    *out << sectionRowName(row);
}

const SectionRow sectionRows[] = {
    // The fixture's serial number: not "Serial missing".
    { "overview", {}, "intel-mac", QStringLiteral("Register or check coverage") },
    { "myMac", {}, "intel-mac", QStringLiteral("MacBookPro15,1") },
    // The fixture battery's charge, read from its power-supply folder.
    { "battery", {}, "intel-mac", QStringLiteral("73%") },
    // The fixture's serial number under the form; the seeded record's order number on the card.
    { "register", {}, "intel-mac", QStringLiteral("C02X1234JG5J") },
    { "register", { QStringLiteral("--ui-testing-menu-registered") }, "intel-mac", QStringLiteral("UI-TEST-ORDER"),
        "registerRegistered" },
    // No run seeds an order: the way to link one.
    { "orders", {}, "intel-mac", QStringLiteral("Register/check coverage") },
    { "orders", { QStringLiteral("--ui-testing-menu-registered") }, "intel-mac",
        QStringLiteral("Register/check coverage"), "ordersRegistered" },
    // The notifications screen rather than an empty page.
    { "notifications", {}, "intel-mac", QStringLiteral("Choose how you'd like to hear from us.") },
    // The real web view cannot reach the build's placeholder chat page: the fallback shows.
    { "support", {}, "intel-mac", QStringLiteral("Chat unavailable") },
    // The seeded estimate's store credit, worked out from its cash value.
    { "tradeIn", { QStringLiteral("--ui-testing-orv"), QStringLiteral("--ui-testing-menu-estimate") }, "intel-mac",
        QStringLiteral("\u00a3797.50") },
};

// A run that follows the texts the application shows.
class ShownTextsSmokeTest : public ShellSmokeTest
{
protected:
    // The texts the application wrote last, one a line; empty before it wrote any.
    QStringList shownTexts() const
    {
        QFile file(home.filePath(QStringLiteral("shown-texts.txt")));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
};

class SectionSmokeTest : public ShownTextsSmokeTest, public ::testing::WithParamInterface<SectionRow>
{
};

TEST_P(SectionSmokeTest, TheSectionOpensOnALaptopWithoutAQtWarning)
{
    const SectionRow &row = GetParam();
    ASSERT_TRUE(bus.startService(
        QStringLiteral(VELMORANT_TEST_FIXTURES "/smoke/status_notifier_watcher.py"), "org.kde.StatusNotifierWatcher"));
    const QString section = QString::fromLatin1(row.section);
    environment.insert(QStringLiteral("VELMORANT_TEST_SECTION"), section);
    environment.insert(QStringLiteral("VELMORANT_TEST_SYSTEM_ROOT"),
        QStringLiteral(VELMORANT_TEST_FIXTURES "/device/") + QString::fromLatin1(row.fixture));
    environment.insert(QStringLiteral("VELMORANT_TEST_SHOWN_TEXTS"), home.filePath(QStringLiteral("shown-texts.txt")));
    environment.insert(QStringLiteral("QT_MESSAGE_PATTERN"), test::qtMessagePattern());
    environment.remove(QStringLiteral("QT_LOGGING_RULES"));
    first.setProcessEnvironment(environment);
    first.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    first.start(
        QStringLiteral(VELMORANT_APP), QStringList { QStringLiteral("--ui-testing-open-main") } + row.arguments);
    ASSERT_TRUE(first.waitForStarted(5000));

    ASSERT_TRUE(waitForRole("main"));
    const bool shown = test::processEventsUntil([&] { return shownTexts().contains(row.expectedText); }, 20000);
    EXPECT_TRUE(shown) << row.expectedText.toStdString() << " not among the shown texts:\n"
                       << shownTexts().join(QLatin1Char('\n')).toStdString();
    test::processEventsUntil([] { return false; }, 500); // shown is not yet painted; only for the picture
    test::saveScreenshot(
        display.capture(), QStringLiteral("smoke-section-") + QString::fromStdString(sectionRowName(row)));
    EXPECT_EQ(first.state(), QProcess::Running);

    first.terminate();
    first.waitForFinished(5000);
    const QByteArray standardError = first.readAllStandardError();
    EXPECT_EQ(qtWarnings(standardError), QStringList()) << standardError.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Sections, SectionSmokeTest, ::testing::ValuesIn(sectionRows),
    [](const ::testing::TestParamInfo<SectionRow> &info) { return sectionRowName(info.param); });

// The tray menu's "Settings" opens the settings window at its content's size, which it cannot leave.
TEST_F(ShownTextsSmokeTest, TheSettingsWindowOpensFromTheTrayMenuAtItsFixedSize)
{
    ASSERT_TRUE(bus.startService(
        QStringLiteral(VELMORANT_TEST_FIXTURES "/smoke/status_notifier_watcher.py"), "org.kde.StatusNotifierWatcher"));
    environment.insert(
        QStringLiteral("VELMORANT_TEST_SYSTEM_ROOT"), QStringLiteral(VELMORANT_TEST_FIXTURES "/device/intel-mac"));
    environment.insert(QStringLiteral("VELMORANT_TEST_SHOWN_TEXTS"), home.filePath(QStringLiteral("shown-texts.txt")));
    environment.insert(QStringLiteral("QT_MESSAGE_PATTERN"), test::qtMessagePattern());
    environment.remove(QStringLiteral("QT_LOGGING_RULES"));
    first.setProcessEnvironment(environment);
    first.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    first.start(QStringLiteral(VELMORANT_APP), { QStringLiteral("--ui-testing-open-main") });
    ASSERT_TRUE(first.waitForStarted(5000));
    ASSERT_TRUE(waitForRole("main"));

    QDBusConnection connection = bus.connect(QStringLiteral("smoke-settings"));
    QDBusInterface watcher(QStringLiteral("org.kde.StatusNotifierWatcher"), QStringLiteral("/StatusNotifierWatcher"),
        QStringLiteral("org.velmorant.Test"), connection);
    ASSERT_TRUE(test::processEventsUntil([&] {
        const QDBusReply<int> count = watcher.call(QStringLiteral("ItemCount"));
        return count.isValid() && count.value() > 0;
    }));
    const QDBusReply<bool> clicked = watcher.call(QStringLiteral("ClickLastItemMenuEntry"), QStringLiteral("Settings"));
    ASSERT_TRUE(clicked.isValid()) << clicked.error().message().toStdString();
    ASSERT_TRUE(clicked.value());
    ASSERT_TRUE(waitForRole("settings", 10000));
    EXPECT_TRUE(test::processEventsUntil(
        [&] { return shownTexts().contains(QStringLiteral("Launch Velmorant at login")); }, 10000))
        << shownTexts().join(QLatin1Char('\n')).toStdString();

    const VirtualDisplay::WindowSizes sizes = display.windowSizes(display.windowWithRole("settings"));
    // The content is 560 by 440 with the same padding on every edge.
    const int padding = (sizes.size.width() - 560) / 2;
    EXPECT_GE(padding, 0);
    EXPECT_EQ(sizes.size, QSize(560, 440).grownBy(QMargins(padding, padding, padding, padding)));
    EXPECT_EQ(sizes.minimum, sizes.size);
    EXPECT_EQ(sizes.maximum, sizes.size);
    test::processEventsUntil([] { return false; }, 500); // shown is not yet painted; only for the picture
    test::saveScreenshot(display.capture(), QStringLiteral("smoke-settings-window"));

    first.terminate();
    first.waitForFinished(5000);
    const QByteArray standardError = first.readAllStandardError();
    EXPECT_EQ(qtWarnings(standardError), QStringList()) << standardError.toStdString();
}

// Selling mode with a questionnaire draft at its specification step and no component match, as
// on a computer without a model number: the main window opens on the questionnaire.
TEST_F(ShellSmokeTest, AQuestionnaireDraftOpensTheQuestionnaireWithoutAQtWarning)
{
    const QString folder = home.filePath(QStringLiteral("XDG_CONFIG_HOME/com.pennavorthltd.Velmorant"));
    ASSERT_TRUE(QDir().mkpath(folder));
    AppSettings settings;
    settings.hasCompletedOnboarding = true;
    settings.orvantaModeEnabled = true;
    SellOnboardingDraft draft;
    draft.currentStep = SellOnboardingStep::specification;
    draft.furthestStep = SellOnboardingStep::specification;
    draft.specification.sourceName = QStringLiteral("Local device");
    draft.specification.inconsistencies = { QStringLiteral("No product ID was resolved for this Mac.") };
    settings.sellOnboardingDraft = draft;
    persistSettings(AppSettingsStore(DefaultsDomain(folder + QStringLiteral("/defaults.ini"))), settings);

    environment.insert(
        QStringLiteral("VELMORANT_TEST_SYSTEM_ROOT"), QStringLiteral(VELMORANT_TEST_FIXTURES "/device/intel-mac"));
    const QString shownTextsFile = home.filePath(QStringLiteral("shown-texts.txt"));
    environment.insert(QStringLiteral("VELMORANT_TEST_SHOWN_TEXTS"), shownTextsFile);
    environment.insert(QStringLiteral("QT_MESSAGE_PATTERN"), test::qtMessagePattern());
    environment.remove(QStringLiteral("QT_LOGGING_RULES"));
    first.setProcessEnvironment(environment);
    first.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    first.start(QStringLiteral(VELMORANT_APP), {});
    ASSERT_TRUE(first.waitForStarted(5000));

    ASSERT_TRUE(waitForRole("main", 40000));
    const auto shownTexts = [&shownTextsFile] {
        QFile file(shownTextsFile);
        if (!file.open(QIODevice::ReadOnly))
            return QStringList();
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    };
    const QStringList messages { QStringLiteral("Component match unavailable"),
        QStringLiteral("Specification needs review") };
    const bool shown = test::processEventsUntil(
        [&] { return shownTexts().contains(messages[0]) && shownTexts().contains(messages[1]); }, 20000);
    EXPECT_TRUE(shown) << "not among the shown texts:\n" << shownTexts().join(QLatin1Char('\n')).toStdString();
    test::processEventsUntil([] { return false; }, 500); // shown is not yet painted; only for the picture
    test::saveScreenshot(display.capture(), QStringLiteral("smoke-questionnaire-specification"));
    EXPECT_EQ(first.state(), QProcess::Running);

    first.terminate();
    first.waitForFinished(5000);
    const QByteArray standardError = first.readAllStandardError();
    EXPECT_EQ(qtWarnings(standardError), QStringList()) << standardError.toStdString();
    // The questionnaire only shows the draft: it is still saved as it was.
    const AppSettings saved = AppSettingsStore(DefaultsDomain(folder + QStringLiteral("/defaults.ini"))).load();
    ASSERT_TRUE(saved.sellOnboardingDraft);
    EXPECT_EQ(saved.sellOnboardingDraft->specification.inconsistencies, draft.specification.inconsistencies);
}

} // namespace
} // namespace velmorant
