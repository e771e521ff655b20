// The main and settings windows, their menu and close guard, and the updates section.
#include "support/Await.h"
#include "support/FakeNotificationCenter.h"
#include "support/ui/FakeSoftwareUpdater.h"
#include "support/ui/FakeWindowPort.h"
#include "support/ui/Screenshot.h"
#include "support/ui/TopLevelWidgets.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/QtWindowPort.h"
#include "ui/shell/SceneStateFile.h"
#include "ui/shell/SettingsWindow.h"
#include "ui/shell/UpdaterSettingsView.h"
#include "ui/shell/WindowState.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velmorant::ui {

namespace shell_windows_test {
namespace {

// Finds the action with that object name anywhere under the window, or null when there is none.
QAction *findAction(QWidget *window, const char *name)
{
    return window->findChild<QAction *>(QLatin1String(name));
}

class ShellWindowsTest : public ::testing::Test
{
protected:
    // Windows here are made with new and no parent, so they are deleted here after each test.
    void TearDown() override { test::deleteTopLevelWidgets(); }

    MainWindow *makeMainWindow()
    {
        // The three hooks are, in order, open settings, quit and exit setup, each counted so tests
        // see which one the window called.
        auto *window = new MainWindow(nullptr, state, updater, storage,
            { [this] { ++settingsOpened; }, [this] { ++quits; }, [this] { ++exitSetups; } });
        // When the window is destroyed the state hears that the main window closed; with state as
        // context, the connection ends with the state.
        QObject::connect(window, &QObject::destroyed, &state, [this] { state.mainWindowDidClose(); });
        window->show();
        // Tells the state the window's content is in place, passing whether setup is incomplete.
        state.mainWindowContentInstalled(state.isSetupIncomplete());
        return window;
    }
    void click(QMessageBox *alert, const QString &text)
    {
        for (QAbstractButton *button : alert->buttons()) {
            if (button->text() == text)
                return button->click();
        }
        // ADD_FAILURE marks the test failed but lets it go on.
        ADD_FAILURE() << "no button " << text.toStdString();
    }

    QTemporaryDir folder;
    SceneStateFile storage { folder.filePath(QStringLiteral("scene-state.ini")) };
    test::FakeSoftwareUpdater updater;
    test::RecordingActivationPolicy policy;
    // The real window port, so findMainWindow sees the windows this fixture creates.
    QtWindowPort windows;
    std::shared_ptr<test::FakeNotificationCenter> center = std::make_shared<test::FakeNotificationCenter>();
    WindowState state { policy, windows, center };
    int settingsOpened = 0;
    int quits = 0;
    int exitSetups = 0;
};

TEST_F(ShellWindowsTest, MainWindowAndItsMenu)
{
    MainWindow *window = makeMainWindow();
    EXPECT_EQ(window->objectName(), QStringLiteral("main"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Velmorant"));
    EXPECT_EQ(window->size(), QSize(1080, 720));
    EXPECT_EQ(window->centralWidget()->minimumSize(), QSize(940, 640));
    EXPECT_EQ(QtWindowPort::findMainWindow(), window);

    const QList<QAction *> menus = window->menuBar()->actions();
    // The menu bar has exactly one menu, named after the application.
    ASSERT_EQ(menus.size(), 1);
    EXPECT_EQ(menus.front()->text(), QStringLiteral("Velmorant"));
    QAction *check = findAction(window, "CheckForUpdatesAction");
    QAction *settings = findAction(window, "SettingsAction");
    QAction *quit = findAction(window, "QuitAction");
    ASSERT_TRUE(check && settings && quit);
    EXPECT_EQ(check->text(), QStringLiteral("Check for Updates..."));
    EXPECT_EQ(settings->text(), QStringLiteral("Settings"));
    EXPECT_EQ(settings->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Comma));
    EXPECT_EQ(quit->text(), QStringLiteral("Quit Velmorant"));
    EXPECT_EQ(quit->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));

    // Each action calls its own hook exactly once.
    check->trigger();
    settings->trigger();
    quit->trigger();
    EXPECT_EQ(updater.checks, 1);
    EXPECT_EQ(settingsOpened, 1);
    EXPECT_EQ(quits, 1);
    // The check action follows the updater's checking state: off while a check runs, on again
    // after it.
    updater.setChecking(true);
    EXPECT_FALSE(check->isEnabled());
    updater.setChecking(false);
    EXPECT_TRUE(check->isEnabled());
    test::saveScreenshot(*window, QStringLiteral("shell-main-window"), QSize(1080, 720));
}

TEST_F(ShellWindowsTest, ClosingTheMainWindowWithSetupCompleteEndsAccessoryOneTurnLater)
{
    state.setSetupIncomplete(false);
    MainWindow *window = makeMainWindow();
    QPointer<MainWindow> watched(window);
    // The stored geometry is removed first, so finding it later shows closing wrote it anew.
    storage.remove(MainWindow::geometryKey);
    window->close();
    // With setup complete, closing asks nothing and the window is deleted.
    ASSERT_TRUE(test::processEventsUntil([&] { return !watched; }));
    EXPECT_FALSE(state.isMainWindowShown());
    // The switch to accessory comes only after a later event turn, hence the wait.
    ASSERT_TRUE(test::processEventsUntil([&] { return policy.last() == ActivationPolicyKind::accessory; }));
    EXPECT_FALSE(storage.value(MainWindow::geometryKey).toByteArray().isEmpty());
}

TEST_F(ShellWindowsTest, ClosingDuringSetupAsksFirst)
{
    state.setSetupIncomplete(true);
    MainWindow *window = makeMainWindow();
    QPointer<MainWindow> watched(window);
    window->close();
    // During setup, closing shows the alert instead of closing the window.
    QMessageBox *alert = window->exitSetupAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->text(), QStringLiteral("Are you sure you want to exit setup?"));
    window->close(); // a second close raises the same alert
    EXPECT_EQ(window->exitSetupAlert(), alert);

    click(alert, QStringLiteral("Continue Setup"));
    // Continue Setup keeps the window alive and visible and calls no hook.
    test::processEventsUntil([] { return false; }, 50);
    ASSERT_TRUE(watched);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(exitSetups, 0);

    window->close();
    ASSERT_TRUE(window->exitSetupAlert());
    click(window->exitSetupAlert(), QStringLiteral("Exit Setup"));
    // Exit Setup destroys the window and calls the exit-setup hook once.
    ASSERT_TRUE(test::processEventsUntil([&] { return !watched; }));
    EXPECT_EQ(exitSetups, 1);
    // Setup is still incomplete: the application stays regular.
    test::processEventsUntil([] { return false; }, 50);
    EXPECT_EQ(policy.last(), ActivationPolicyKind::regular);
}

TEST_F(ShellWindowsTest, EveryShowingOfTheSettingsWindowActivatesForSettings)
{
    state.setSetupIncomplete(false);
    // The window takes the view and has no parent, so TearDown deletes it.
    auto *settings = new SettingsWindow(new UpdaterSettingsView(updater), state);
    EXPECT_EQ(settings->objectName(), QStringLiteral("settings"));
    EXPECT_TRUE(settings->windowTitle().contains(QStringLiteral("Settings")));
    // Earlier policy changes are cleared, so only those made by the two presents count.
    policy.sets.clear();
    settings->present();
    settings->present();
    // Two presents set accessory twice: each showing sets it, not only the first.
    EXPECT_EQ(policy.sets, std::vector<ActivationPolicyKind>(2, ActivationPolicyKind::accessory));

    // From the tray panel: regular outright, then the settings window in front ends accessory.
    state.setOpenSettingsAction([settings] { settings->present(); });
    policy.sets.clear();
    state.openSettings();
    // The spy is made after openSettings because the signal comes in a later event turn, which
    // wait runs for up to 2 s.
    QSignalSpy forward(&state, &WindowState::settingsWindowBroughtForward);
    ASSERT_TRUE(forward.wait(2000));
    // The first change is regular and the last accessory.
    EXPECT_EQ(policy.sets.front(), ActivationPolicyKind::regular);
    EXPECT_EQ(policy.last(), ActivationPolicyKind::accessory);
}

TEST_F(ShellWindowsTest, UpdatesSection)
{
    updater.automaticChecks = true;
    UpdaterSettingsView view(updater);
    auto *toggle = view.findChild<QCheckBox *>(QStringLiteral("AutomaticallyCheckForUpdatesToggle"));
    auto *check = view.findChild<QPushButton *>(QStringLiteral("CheckForUpdatesButton"));
    ASSERT_TRUE(toggle && check);
    EXPECT_EQ(toggle->text(), QStringLiteral("Automatically check for updates"));
    EXPECT_EQ(check->text(), QStringLiteral("Check for Updates..."));
    // The toggle starts from the updater's automaticChecks value.
    EXPECT_TRUE(toggle->isChecked());
    // Clicking the toggle writes the new value back to the updater.
    toggle->click();
    EXPECT_FALSE(updater.automaticChecks);
    check->click();
    EXPECT_EQ(updater.checks, 1);
    // While a check runs only the check button is off; the toggle stays usable.
    updater.setChecking(true);
    EXPECT_FALSE(check->isEnabled());
    EXPECT_TRUE(toggle->isEnabled());
    updater.setChecking(false);
    EXPECT_TRUE(check->isEnabled());
    test::saveScreenshot(view, QStringLiteral("shell-updates-section"), QSize(420, 120));

    test::FakeSoftwareUpdater noFeed;
    noFeed.configured = false;
    // Without a feed both controls are off and the note saying why is shown.
    UpdaterSettingsView disabled(noFeed);
    EXPECT_FALSE(disabled.findChild<QCheckBox *>(QStringLiteral("AutomaticallyCheckForUpdatesToggle"))->isEnabled());
    EXPECT_FALSE(disabled.findChild<QPushButton *>(QStringLiteral("CheckForUpdatesButton"))->isEnabled());
    // Why the controls are off.
    const auto *note = disabled.findChild<QLabel *>(QStringLiteral("UpdatesUnavailableNote"));
    ASSERT_TRUE(note);
    EXPECT_FALSE(note->isHidden());
    EXPECT_TRUE(note->text().startsWith(QStringLiteral("This copy of Velmorant was built without an update feed")));
    // With a feed the note stays hidden.
    EXPECT_TRUE(view.findChild<QLabel *>(QStringLiteral("UpdatesUnavailableNote"))->isHidden());
}

} // namespace
} // namespace shell_windows_test

} // namespace velmorant::ui
