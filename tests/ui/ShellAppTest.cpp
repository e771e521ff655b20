// The shell as a whole: launch windows, notification taps, reopening and the missing tray.
#include "engagement/SetupReminders.h"
#include "store/AppSettingsStore.h"
#include "support/Await.h"
#include "support/FakeFileOpener.h"
#include "support/FakeNotificationCenter.h"
#include "support/ui/FakeSoftwareUpdater.h"
#include "support/ui/FakeWindowPort.h"
#include "support/ui/Screenshot.h"
#include "support/ui/TopLevelWidgets.h"
#include "ui/shell/AppShell.h"

#include <QLabel>
#include <QSignalSpy>
#include <QSystemTrayIcon>

#include <gtest/gtest.h>

namespace velmorant::ui {

namespace shell_app_test {
namespace {

// The storefront every shell in this file is built with; a notification's link is opened only when
// it lies on this site, as the tap test checks at its end.
const QUrl storefront(QStringLiteral("https://www.pennavorth.example/"));

// Builds an AppShell over fakes: a recording activation policy, a fake notification center, a fake
// file opener and a fake updater. Settings live in the standard defaults domain, which is cleared
// before and after each test so a stored onboarding flag never carries over to the next test.
class ShellAppTest : public ::testing::Test
{
protected:
    void SetUp() override { DefaultsDomain::standard().clear(); }
    void TearDown() override
    {
        // The shell goes first, then any top-level widgets it left behind. Otherwise a leftover
        // window could be found by the next test's mainWindow() lookup.
        shell.reset();
        test::deleteTopLevelWidgets();
        DefaultsDomain::standard().clear();
    }

    // Stores settings whose only changed field is the onboarding flag, in the standard domain that
    // the shell reads when it decides whether setup is incomplete.
    void storeOnboarding(bool completed)
    {
        AppSettings settings;
        settings.hasCompletedOnboarding = completed;
        persistSettings(AppSettingsStore(DefaultsDomain::standard()), settings);
    }
    // Options are the launch arguments, test hooks on, the storefront and the version.
    // finishLaunching runs at once, so categories and the activation policy are recorded before
    // any assertion, but the window only appears after startShell.
    void makeShell(QStringList arguments = {})
    {
        shell = std::make_unique<AppShell>(
            AppShell::Options { std::move(arguments), true, storefront, QStringLiteral("1.0.0"), 20 }, policy, center,
            opener);
        shell->finishLaunching();
    }
    // Starts and waits for the tray decision (offscreen has no tray).
    void startShell()
    {
        // The spy is attached before start so that a trayReady emitted during start itself is
        // still caught.
        QSignalSpy ready(shell.get(), &AppShell::trayReady);
        // No app store, the fake updater and empty contents.
        shell->start(nullptr, updater, {});
        ASSERT_TRUE(ready.wait(5000));
        // The predicate never holds, so this only spins the event loop for a short fixed time to
        // let queued window work run.
        test::processEventsUntil([] { return false; }, 20);
    }
    // Null when no main window exists or the one found is not a MainWindow.
    MainWindow *mainWindow() const { return qobject_cast<MainWindow *>(QtWindowPort::findMainWindow()); }
    // Acts as the user answering a notification: the fake center emits a response with a fixed id,
    // the given action and the user-info map that routing reads.
    void tap(QVariantMap info, const QString &action = NotificationCenter::defaultActionIdentifier)
    {
        Q_EMIT center->responseReceived({ QStringLiteral("id"), action, std::move(info) });
    }

    test::RecordingActivationPolicy policy;
    // Held as a shared pointer so the test keeps its own handle for emitting responses after
    // giving it to the shell.
    std::shared_ptr<test::FakeNotificationCenter> center = std::make_shared<test::FakeNotificationCenter>();
    test::FakeFileOpener opener;
    test::FakeSoftwareUpdater updater;
    std::unique_ptr<AppShell> shell;
};

// With onboarding unfinished, launching alone marks setup incomplete, registers exactly one
// category (the setup reminders') and first sets the regular policy.
TEST_F(ShellAppTest, LaunchRegistersTheSetupCategoryAndTheFlag)
{
    storeOnboarding(false);
    makeShell();
    EXPECT_TRUE(shell->windowState().isSetupIncomplete());
    ASSERT_EQ(center->categories.size(), 1u);
    EXPECT_EQ(center->categories.front().identifier, setupreminders::categoryIdentifier);
    EXPECT_EQ(policy.sets.front(), ActivationPolicyKind::regular);
}

TEST_F(ShellAppTest, FirstLaunchPresentsTheMainWindow)
{
    // Nothing is stored, which counts as unfinished onboarding, so start shows the main window.
    makeShell();
    startShell();
    ASSERT_TRUE(mainWindow());
    EXPECT_TRUE(mainWindow()->isVisible());
    EXPECT_TRUE(shell->windowState().isMainWindowShown());
}

TEST_F(ShellAppTest, WithoutATrayTheWindowIsShownEvenAfterOnboarding)
{
    storeOnboarding(true);
    makeShell();
    // The test relies on the platform having no system tray; it stops here where one exists.
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable());
    startShell();
    ASSERT_TRUE(mainWindow());
    EXPECT_EQ(shell->trayIcon(), nullptr);
}

TEST_F(ShellAppTest, NotificationTapsReachTheWindowTheBatterySectionOrTheStorefront)
{
    storeOnboarding(true);
    makeShell();
    // Before the window-opening action exists a tap waits.
    tap({ { QStringLiteral("open_battery"), true } });
    // A tap before start is held: the window show and the battery request stay pending, and no
    // window exists yet.
    EXPECT_TRUE(shell->windowState().isMainWindowShowPending());
    EXPECT_TRUE(shell->batterySectionRequest().isPending());
    EXPECT_FALSE(mainWindow());
    startShell();
    ASSERT_TRUE(mainWindow());
    EXPECT_FALSE(shell->windowState().isMainWindowShowPending());
    // take() consumes the request, returning true once and false after, so the section is opened a
    // single time.
    EXPECT_TRUE(shell->batterySectionRequest().take());
    EXPECT_FALSE(shell->batterySectionRequest().take());

    // Closed again, a setup reminder's action reopens it.
    QPointer<MainWindow> first = mainWindow();
    first->close();
    // The QPointer turns null only once the closed window is destroyed, so the reminder tap below
    // meets no window.
    ASSERT_TRUE(test::processEventsUntil([&] { return !first; }));
    // Empty info, but the return-to-setup action identifier alone is enough to reopen the window.
    tap({}, setupreminders::returnToSetupActionIdentifier);
    test::processEventsUntil([] { return false; }, 20);
    ASSERT_TRUE(mainWindow());

    const QString page = QStringLiteral("https://www.pennavorth.example/warranty");
    tap({ { QStringLiteral("action_url"), page } });
    // The file URL is dropped, so the opener records only the storefront page.
    tap({ { QStringLiteral("action_url"), QStringLiteral("file:///etc/passwd") } });
    ASSERT_EQ(opener.opened.size(), 1u);
    EXPECT_EQ(opener.opened.front(), QUrl(page));
}

// reopen creates a window when none is open and, when one is minimized, restores that same window
// instead of making another.
TEST_F(ShellAppTest, AReopenWithTheWindowClosedOpensIt)
{
    storeOnboarding(true);
    makeShell();
    startShell();
    QPointer<MainWindow> first = mainWindow();
    ASSERT_TRUE(first);
    first->close();
    ASSERT_TRUE(test::processEventsUntil([&] { return !first; }));
    shell->reopen();
    ASSERT_TRUE(mainWindow());
    QPointer<MainWindow> window = mainWindow();
    window->showMinimized();
    shell->reopen();
    EXPECT_EQ(mainWindow(), window.data());
    EXPECT_FALSE(window->isMinimized());
}

// With its second argument false the panel is a 340-wide Qt::Popup that toggle shows and hides at
// a point; with it true it is a frameless Qt::Tool of the same width.
TEST(ShellTrayTest, ThePanelHostIsAPopupOnX11AndAFramelessToolOnWayland)
{
    {
        MenuBarPanel panel(new QLabel(QStringLiteral("content")), false);
        EXPECT_EQ(panel.objectName(), QStringLiteral("menu-bar-extra"));
        EXPECT_EQ(panel.width(), 340);
        EXPECT_EQ(panel.windowType(), Qt::Popup);
        panel.toggle(QPoint(100, 5));
        EXPECT_TRUE(panel.isVisible());
        panel.toggle(QPoint(100, 5));
        EXPECT_FALSE(panel.isVisible());
    }
    {
        // Wrapped text: the window is as high as the content at the panel's width, no higher.
        auto *content = new QLabel(QString(QStringLiteral("A long line of text that wraps. ")).repeated(20));
        content->setWordWrap(true);
        MenuBarPanel panel(content, false);
        panel.toggle(QPoint(100, 5));
        // For example, if the wrapped label needs 180 pixels at width 340, the panel is 180 high.
        EXPECT_EQ(panel.height(), content->heightForWidth(340));
        content->setText(QStringLiteral("Short"));
        // Delivers only the pending layout requests, so the panel refits to the shorter text
        // before the check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        EXPECT_EQ(panel.height(), content->heightForWidth(340));
    }
    // Null content is accepted.
    MenuBarPanel wayland(nullptr, true);
    EXPECT_EQ(wayland.windowType(), Qt::Tool);
    EXPECT_TRUE(wayland.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(wayland.width(), 340);
}

} // namespace
} // namespace shell_app_test

} // namespace velmorant::ui
