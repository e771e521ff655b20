// The real application on a virtual display with a private session bus.
#include "smoke/ShellSmokeFixture.h"
#include "store/AppSettingsStore.h"
#include "support/Await.h"
#include "support/PrivateBus.h"
#include "support/ui/Contrast.h"
#include "support/ui/HeadlessCompositor.h"
#include "support/ui/QtWarnings.h"
#include "support/ui/Screenshot.h"
#include "support/ui/VirtualDisplay.h"

#include <QDBusArgument>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <unistd.h>

#include <gtest/gtest.h>

#include <optional>
#include <tuple>

namespace velmorant {
namespace {

using smoke::Session;
using smoke::sessionName;
using smoke::ShellSmokeTest;
using smoke::ShownTextsSmokeTest;
using test::qtWarnings;
using test::VirtualDisplay;

// The pictures the tray item offers its host (IconPixmap: ARGB32 in network byte order), and the
// icon name it gives, as the stand-in watcher reads them.
struct TrayPicture
{
    QString iconName;
    QList<QImage> pixmaps;
};

TrayPicture lastTrayItemPicture(QDBusInterface &watcher)
{
    const QDBusMessage reply = watcher.call(QStringLiteral("LastItemIcon"));
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 2)
        return {};
    TrayPicture picture { reply.arguments().at(0).toString(), {} };
    const auto pixmaps = reply.arguments().at(1).value<QDBusArgument>();
    pixmaps.beginArray();
    while (!pixmaps.atEnd()) {
        int width = 0;
        int height = 0;
        QByteArray bytes;
        pixmaps.beginStructure();
        pixmaps >> width >> height >> bytes;
        pixmaps.endStructure();
        if (width <= 0 || height <= 0 || bytes.size() != qsizetype(width) * height * 4)
            continue;
        QImage image(width, height, QImage::Format_ARGB32);
        const auto *argb = reinterpret_cast<const uchar *>(bytes.constData());
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x, argb += 4)
                image.setPixel(x, y, qRgba(argb[1], argb[2], argb[3], argb[0]));
        }
        picture.pixmaps.append(image);
    }
    pixmaps.endArray();
    return picture;
}

// The runs that go the same way on X11 and on Wayland.
class TraySmokeTest : public ShellSmokeTest, public ::testing::WithParamInterface<Session>
{
protected:
    Session session() const override { return GetParam(); }
};

TEST_P(TraySmokeTest, TheWindowAppearsASecondLaunchHandsOverAndTheTrayIconRegisters)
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
    saveScreen(QStringLiteral("smoke-main-window"));

    // The picture the host draws stands out on a black bar and on a white one; no host is handed
    // the symbolic icon, which one that does not recolour would draw dark on dark.
    const TrayPicture picture = lastTrayItemPicture(watcher);
    EXPECT_FALSE(picture.iconName.endsWith(QLatin1String("-symbolic"))) << picture.iconName.toStdString();
    ASSERT_FALSE(picture.pixmaps.isEmpty());
    for (const QImage &pixmap : picture.pixmaps) {
        SCOPED_TRACE(pixmap.width());
        EXPECT_GE(test::shareStandingOut(pixmap, Qt::black), 0.2);
        EXPECT_GE(test::shareStandingOut(pixmap, Qt::white), 0.2);
    }
    const QImage &largest = *std::max_element(picture.pixmaps.begin(), picture.pixmaps.end(),
        [](const QImage &a, const QImage &b) { return a.width() < b.width(); });
    const QString suffix = QString::fromStdString(sessionName(session())).toLower();
    test::saveScreenshot(
        test::onBackground(largest, Qt::black, 8), QStringLiteral("smoke-tray-icon-on-black-") + suffix);
    test::saveScreenshot(
        test::onBackground(largest, Qt::white, 8), QStringLiteral("smoke-tray-icon-on-white-") + suffix);

    // A left click on the tray icon, as a host sends it, opens the panel.
    const QDBusReply<void> activated = watcher.call(QStringLiteral("ActivateLastItem"));
    ASSERT_TRUE(activated.isValid()) << activated.error().message().toStdString();
    EXPECT_TRUE(waitForRole("menu-bar-extra", 10000));
    test::processEventsUntil([] { return false; }, 1000); // mapped is not yet painted; only for the picture
    saveScreen(QStringLiteral("smoke-tray-panel"));
}

INSTANTIATE_TEST_SUITE_P(Sessions, TraySmokeTest, ::testing::Values(Session::x11, Session::wayland),
    [](const ::testing::TestParamInfo<Session> &info) { return sessionName(info.param); });

// Setup finished, no tray host: only a start at login waits for one (here up to the deadline the
// launch is given), a launch by hand shows the window at once and the icon once a host comes.
class TrayHostWaitSmokeTest : public ShellSmokeTest
{
protected:
    void SetUp() override
    {
        ShellSmokeTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        const QString folder = home.filePath(QStringLiteral("XDG_CONFIG_HOME/com.pennavorthltd.Velmorant"));
        ASSERT_TRUE(QDir().mkpath(folder));
        AppSettings settings;
        settings.hasCompletedOnboarding = true;
        persistSettings(AppSettingsStore(DefaultsDomain(folder + QStringLiteral("/defaults.ini"))), settings);
        environment.insert(QStringLiteral("QT_MESSAGE_PATTERN"), test::qtMessagePattern());
        environment.remove(QStringLiteral("QT_LOGGING_RULES"));
    }
    void launchWaiting(const QStringList &arguments, int waitMs)
    {
        environment.insert(QStringLiteral("VELMORANT_TEST_TRAY_HOST_WAIT_MS"), QString::number(waitMs));
        first.setProcessEnvironment(environment);
        first.setProcessChannelMode(QProcess::ForwardedOutputChannel);
        first.start(QStringLiteral(VELMORANT_APP), arguments);
        ASSERT_TRUE(first.waitForStarted(5000));
    }
    // The application's log so far, read as it comes.
    bool waitForLog(const QString &line, int timeoutMs = 20000)
    {
        return test::processEventsUntil(
            [&] {
                standardError += first.readAllStandardError();
                return QString::fromUtf8(standardError).contains(line);
            },
            timeoutMs);
    }

    QByteArray standardError;
};

TEST_F(TrayHostWaitSmokeTest, ALaunchByHandShowsTheWindowAtOnceAndTheIconWhenAHostComes)
{
    // Ten minutes: a launch that waited for the deadline would show nothing within this test.
    launchWaiting({}, 600000);
    ASSERT_TRUE(waitForRole("main", 40000));
    EXPECT_TRUE(waitForLog(QStringLiteral("No tray host yet: showing the main window")));

    ASSERT_TRUE(bus.startService(
        QStringLiteral(VELMORANT_TEST_FIXTURES "/smoke/status_notifier_watcher.py"), "org.kde.StatusNotifierWatcher"));
    QDBusConnection connection = bus.connect(QStringLiteral("smoke-late-host"));
    QDBusInterface watcher(QStringLiteral("org.kde.StatusNotifierWatcher"), QStringLiteral("/StatusNotifierWatcher"),
        QStringLiteral("org.velmorant.Test"), connection);
    EXPECT_TRUE(test::processEventsUntil(
        [&] {
            const QDBusReply<int> count = watcher.call(QStringLiteral("ItemCount"));
            return count.isValid() && count.value() > 0;
        },
        20000));
    EXPECT_EQ(first.state(), QProcess::Running);
}

TEST_F(TrayHostWaitSmokeTest, ALaunchAtLoginWaitsForTheHostBeforeShowingTheWindow)
{
    launchWaiting({ QStringLiteral("--autostart") }, 3000);
    ASSERT_TRUE(waitForRole("main", 40000));
    // Shown because the wait ended, not at the first look.
    EXPECT_TRUE(waitForLog(QStringLiteral("No tray host appeared: showing the main window")))
        << standardError.toStdString();
    EXPECT_FALSE(QString::fromUtf8(standardError).contains(QStringLiteral("No tray host yet")));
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
    // Access granted once the start has asked for it: the admin panel, with no intake saved.
    { "admin", { QStringLiteral("--ui-testing-admin-panel-allowed") }, "intel-mac",
        QStringLiteral("No sell onboarding draft or completed intake is saved.") },
    // The seeded estimate's store credit, worked out from its cash value.
    { "tradeIn", { QStringLiteral("--ui-testing-orv"), QStringLiteral("--ui-testing-menu-estimate") }, "intel-mac",
        QStringLiteral("\u00a3797.50") },
    // Setup not yet done: the setup page in place of the sections, with its Buy card's description.
    { "overview", { QStringLiteral("--ui-testing-onboarding") }, "intel-mac",
        QStringLiteral("Use Velmorant to register your device, monitor coverage, receive quick support and more."),
        "setup" },
};

// Every row on X11 and on Wayland.
class SectionSmokeTest : public ShownTextsSmokeTest,
                         public ::testing::WithParamInterface<std::tuple<SectionRow, Session>>
{
protected:
    Session session() const override { return std::get<Session>(GetParam()); }
};

TEST_P(SectionSmokeTest, TheSectionOpensOnALaptopWithoutAQtWarning)
{
    const SectionRow &row = std::get<SectionRow>(GetParam());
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
    saveScreen(QStringLiteral("smoke-section-") + QString::fromStdString(sectionRowName(row)));
    EXPECT_EQ(first.state(), QProcess::Running);

    first.terminate();
    first.waitForFinished(5000);
    const QByteArray standardError = first.readAllStandardError();
    EXPECT_EQ(qtWarnings(standardError), QStringList()) << standardError.toStdString();
}

// X11 runs by the row's name, Wayland runs with "OnWayland" after it.
INSTANTIATE_TEST_SUITE_P(Sections, SectionSmokeTest,
    ::testing::Combine(::testing::ValuesIn(sectionRows), ::testing::Values(Session::x11, Session::wayland)),
    [](const ::testing::TestParamInfo<std::tuple<SectionRow, Session>> &info) {
        const bool wayland = std::get<Session>(info.param) == Session::wayland;
        return sectionRowName(std::get<SectionRow>(info.param)) + (wayland ? "OnWayland" : "");
    });

// The tray menu's "Settings" opens the settings window at its content's size, which it cannot leave.
TEST_F(ShownTextsSmokeTest, TheSettingsWindowOpensFromTheTrayMenuAtItsFixedSize)
{
    ASSERT_TRUE(bus.startService(
        QStringLiteral(VELMORANT_TEST_FIXTURES "/smoke/status_notifier_watcher.py"), "org.kde.StatusNotifierWatcher"));
    ASSERT_TRUE(startFirst({ QStringLiteral("--ui-testing-open-main") }));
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

    const QByteArray standardError = stopFirst();
    EXPECT_EQ(qtWarnings(standardError), QStringList()) << standardError.toStdString();
}

// Where the web engine would end the process as it starts: Support says why in place of the chat,
// the log says it once, and the application runs on.
struct EngineRefusalRow
{
    const char *name;
    bool asRoot; // root with the engine's sandbox on; else a helper program that is not there
    QString notice;
    QString logLine;
};

void PrintTo(const EngineRefusalRow &row, std::ostream *out)
{
    *out << row.name;
}

class EngineRefusalSmokeTest : public ShownTextsSmokeTest, public ::testing::WithParamInterface<EngineRefusalRow>
{
};

TEST_P(EngineRefusalSmokeTest, SupportSaysWhyAndTheApplicationRunsOn)
{
    const EngineRefusalRow &row = GetParam();
    if (row.asRoot && geteuid() != 0)
        GTEST_SKIP() << "only root meets the engine's refusal";
    ASSERT_TRUE(bus.startService(
        QStringLiteral(VELMORANT_TEST_FIXTURES "/smoke/status_notifier_watcher.py"), "org.kde.StatusNotifierWatcher"));
    if (row.asRoot)
        environment.remove(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"));
    else
        environment.insert(
            QStringLiteral("QTWEBENGINEPROCESS_PATH"), QStringLiteral("/nonexistent/QtWebEngineProcess"));
    environment.insert(QStringLiteral("VELMORANT_TEST_SECTION"), QStringLiteral("support"));
    ASSERT_TRUE(startFirst({ QStringLiteral("--ui-testing-open-main") }));
    ASSERT_TRUE(waitForRole("main"));

    const auto noticeShown = [&] {
        const QStringList texts = shownTexts();
        return std::any_of(
            texts.begin(), texts.end(), [&](const QString &line) { return line.startsWith(row.notice); });
    };
    EXPECT_TRUE(test::processEventsUntil(noticeShown, 20000)) << shownTexts().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(shownTexts().contains(QStringLiteral("Chat unavailable")));
    // Long enough for an engine that had started to have ended the process.
    test::processEventsUntil([] { return false; }, 3000);
    saveScreen(QStringLiteral("smoke-support-engine-refused-") + QString::fromLatin1(row.name));
    EXPECT_EQ(first.state(), QProcess::Running);

    const QString standardError = QString::fromUtf8(stopFirst());
    EXPECT_EQ(standardError.count(row.logLine), 1) << standardError.toStdString();
    EXPECT_FALSE(standardError.contains(QStringLiteral("Running as root without --no-sandbox")));
    EXPECT_FALSE(standardError.contains(QStringLiteral("were searched for Qt WebEngine")));
    EXPECT_EQ(qtWarnings(standardError.toUtf8()), QStringList()) << standardError.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Refusals, EngineRefusalSmokeTest,
    ::testing::Values(
        EngineRefusalRow { "asRoot", true,
            QStringLiteral("Content could not load in this window. Velmorant is running as the system administrator "
                           "(root), and its web page component does not run as root."),
            QStringLiteral("The web engine cannot start here: running as root") },
        EngineRefusalRow { "helperMissing", false,
            QStringLiteral("Content could not load in this window. Velmorant's web page component is missing or "
                           "damaged; reinstalling Velmorant restores it."),
            QStringLiteral("The web engine cannot start here: /nonexistent/QtWebEngineProcess is missing") }),
    [](const ::testing::TestParamInfo<EngineRefusalRow> &info) { return std::string(info.param.name); });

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
