// The shell with the real window contents over a store of fakes: the dashboard files its scene
// values under "main/" and takes a tapped battery notification; the tray panel holds its content.
#include "ui/shell/ShellContents.h"
#include "support/FakeFileOpener.h"
#include "support/FakeNotificationCenter.h"
#include "support/ui/DashboardFixture.h"
#include "support/ui/FakeSoftwareUpdater.h"
#include "support/ui/FakeWindowPort.h"
#include "support/ui/TopLevelWidgets.h"
#include "ui/dashboard/DashboardNavigation.h"
#include "ui/dashboard/DashboardView.h"
#include "ui/dashboard/MenuBarContentView.h"
#include "ui/screens/SettingsView.h"
#include "ui/shell/AppShell.h"
#include "ui/shell/QtWindowPort.h"
#include "ui/shell/SettingsWindow.h"

#include <QApplication>
#include <QLayout>
#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace velmorant::ui {
namespace shell_contents_test {
namespace {

// Runs a full AppShell with the real dashboard contents over DashboardFixture's store of fakes,
// and counts the quit requests coming from the screens.
class ShellContentsTest : public test::DashboardFixture
{
protected:
    void TearDown() override
    {
        // The shell and its windows go before the fixture's teardown, which runs last.
        shell.reset();
        test::deleteTopLevelWidgets();
        DashboardFixture::TearDown();
    }

    // The shell launched over the fixture's store; offscreen has no tray, so the window opens.
    void startShell()
    {
        shell = std::make_unique<AppShell>(
            AppShell::Options {
                {}, true, QUrl(QStringLiteral("https://www.pennavorth.example/")), QStringLiteral("1.0.0"), 20 },
            policy, center, opener);
        // Cleared before launch so a selection saved by an earlier run cannot pick the starting
        // section.
        shell->sceneStorage().clear();
        shell->finishLaunching();
        QSignalSpy ready(shell.get(), &AppShell::trayReady);
        ScreenServices services;
        services.updater = &updater;
        // Quit only counts, so the settings test can press Quit without ending the process.
        services.quit = [this] { ++quitRequests; };
        // dashboardContents builds the window and tray contents from the shell, the store and
        // these services.
        shell->start(appStore, updater, dashboardContents(*shell, appStore, services));
        ASSERT_TRUE(ready.wait(5000));
    }
    DashboardView *dashboard() const
    {
        // Null while no main window is open.
        QWidget *window = QtWindowPort::findMainWindow();
        return window ? window->findChild<DashboardView *>() : nullptr;
    }
    // Waits until a dashboard exists and its navigation has no start tasks running, then runs one
    // more event pass so work posted by those tasks lands.
    void settle()
    {
        ASSERT_TRUE(test::processEventsUntil(
            [&] { return dashboard() && dashboard()->navigation().runningStartTasks() == 0; }));
        QCoreApplication::processEvents();
    }

    test::RecordingActivationPolicy policy;
    std::shared_ptr<test::FakeNotificationCenter> center = std::make_shared<test::FakeNotificationCenter>();
    test::FakeFileOpener opener;
    test::FakeSoftwareUpdater updater;
    int quitRequests = 0;
    std::unique_ptr<AppShell> shell;
};

TEST_F(ShellContentsTest, TheDashboardKeepsItsSelectionUnderMainAndTakesABatteryTap)
{
    device->profile.hasInternalBattery = true;
    launchWith();
    startShell();
    settle();
    ASSERT_TRUE(dashboard());
    EXPECT_EQ(dashboard()->navigation().selection(), DashboardSection::overview);

    // The tap goes straight through the fake center. Once things settle the dashboard is on
    // battery, and the shell's request has been consumed rather than left pending.
    Q_EMIT center->responseReceived({ QStringLiteral("id"), NotificationCenter::defaultActionIdentifier,
        { { QStringLiteral("open_battery"), true } } });
    settle();
    EXPECT_EQ(dashboard()->navigation().selection(), DashboardSection::battery);
    EXPECT_FALSE(shell->batterySectionRequest().isPending());
    // One more event pass before reading the stored value, which is kept under the "main/" prefix.
    QCoreApplication::processEvents();
    EXPECT_EQ(shell->sceneStorage().value(QStringLiteral("main/VelmorantDashboardSelection")).toString(),
        QStringLiteral("battery"));

    // The next window restores it from the file.
    delete QtWindowPort::findMainWindow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    shell->openMainWindow();
    settle();
    EXPECT_EQ(dashboard()->navigation().selection(), DashboardSection::battery);
}

TEST_F(ShellContentsTest, TheTrayPanelHoldsTheMenuContent)
{
    launchWith();
    startShell();
    // Toggling creates the panel on first use, with the menu content inside it and shown.
    shell->toggleMenuBarPanel();
    ASSERT_TRUE(shell->menuBarPanel());
    auto *content = shell->menuBarPanel()->findChild<MenuBarContentView *>();
    ASSERT_TRUE(content);
    EXPECT_TRUE(content->isVisible());
}

// The panel's "Open" brings the window forward and the panel closes: left open, it would keep the
// pointer and the keyboard from the window.
TEST_F(ShellContentsTest, TheTrayPanelClosesWhenItsOpenBringsTheWindowForward)
{
    launchWith();
    startShell();
    settle();
    shell->toggleMenuBarPanel();
    QWidget *panel = shell->menuBarPanel();
    ASSERT_TRUE(panel && panel->isVisible());
    auto *open = panel->findChild<QPushButton *>(QStringLiteral("MenuOpenButton"));
    ASSERT_TRUE(open);
    // Waits up to two seconds for the panel to hide, then checks that the main window is visible.
    open->click();
    EXPECT_TRUE(test::processEventsUntil([&] { return !panel->isVisible(); }, 2000));
    ASSERT_TRUE(QtWindowPort::findMainWindow());
    EXPECT_TRUE(QtWindowPort::findMainWindow()->isVisible());
}

// The window's minimum and maximum sizes are both the 560×440 view grown by the layout margins, so
// it cannot be resized. Its Quit button reaches the services' quit callback once.
TEST_F(ShellContentsTest, TheSettingsWindowIsExactlyItsContentAndPadding)
{
    launchWith();
    startShell();
    shell->openSettingsWindow();
    SettingsWindow *window = shell->settingsWindow();
    ASSERT_TRUE(window);
    auto *content = window->findChild<QWidget *>(QStringLiteral("SettingsView"));
    ASSERT_TRUE(content);
    EXPECT_EQ(content->size(), QSize(560, 440));
    const QMargins padding = window->layout()->contentsMargins();
    // For example, margins of 12 on every side give 584×464.
    const QSize expected = QSize(560, 440).grownBy(padding);
    EXPECT_EQ(window->minimumSize(), expected);
    EXPECT_EQ(window->maximumSize(), expected);
    EXPECT_TRUE(content->findChild<QWidget *>(QStringLiteral("CheckForUpdatesButton")));
    ASSERT_TRUE(qobject_cast<SettingsView *>(content));
    auto *quit = content->findChild<QPushButton *>(QStringLiteral("SettingsQuitButton"));
    ASSERT_TRUE(quit);
    quit->click();
    EXPECT_EQ(quitRequests, 1);
}

} // namespace
} // namespace shell_contents_test
} // namespace velmorant::ui
