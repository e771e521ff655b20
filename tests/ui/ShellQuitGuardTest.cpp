// The quit guard: asking while setup is incomplete, and quitting once the reminder is handled.
#include "support/Await.h"
#include "support/Gate.h"
#include "support/ui/FakeWindowPort.h"
#include "ui/shell/QuitGuard.h"
#include "ui/shell/WindowState.h"

#include <QAbstractButton>
#include <QMessageBox>

#include <gtest/gtest.h>

namespace velmorant::ui {

namespace shell_quit_guard_test {
namespace {

class QuitGuardTest : public ::testing::Test
{
protected:
    // The guard asks before quitting only while setup is incomplete, so every test starts there;
    // tests that need setup complete reset it themselves.
    void SetUp() override
    {
        state.setSetupIncomplete(true);
        // With the gate closed, heldReminder stays suspended at its co_await, so a guard waiting
        // for the reminder cannot go on until a test opens the gate.
        gate.close();
        // The exit hook only counts, so tests read how many times the guard would have quit the
        // application.
        guard.setExit([this] { ++exits; });
    }
    void TearDown() override
    {
        // Opening the gate lets any reminder still suspended finish, and the 50 ms event pump
        // gives its continuation a turn before the fixture's members are destroyed.
        gate.open();
        test::processEventsUntil([] { return false; }, 50);
    }

    // The reminder the guard starts on "Exit Setup": it counts itself at once, then suspends until
    // the gate opens, so tests control when it ends.
    QCoro::Task<void> heldReminder()
    {
        ++reminders;
        co_await gate.pass();
    }
    // Clicks the button of the open alert whose text matches exactly; fails the test when no alert
    // is up or no button has that text.
    void answer(const QString &buttonText)
    {
        QMessageBox *alert = guard.alert();
        // ASSERT_TRUE inside a void helper returns only from the helper, and the calling test
        // carries on.
        ASSERT_TRUE(alert);
        for (QAbstractButton *button : alert->buttons()) {
            if (button->text() == buttonText) {
                button->click();
                return;
            }
        }
        FAIL() << "no button " << buttonText.toStdString();
    }

    test::RecordingActivationPolicy policy;
    test::FakeWindowPort windows;
    WindowState state { policy, windows, nullptr };
    test::Gate gate;
    int reminders = 0;
    int exits = 0;
    // Declared after state, so state is already built when the guard is constructed from it; the
    // second argument false keeps the asking behaviour, while true makes a guard quit at once, as
    // the last but one test shows.
    QuitGuard guard { state, false, [this] { return heldReminder(); } };
};

TEST_F(QuitGuardTest, TheAlertAsksWithContinueAsDefaultAndOnEscape)
{
    state.setSetupReturnWays({ .trayIcon = true, .reminder = true });
    guard.requestQuit();
    QMessageBox *alert = guard.alert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->text(), QStringLiteral("Are you sure you want to exit setup?"));
    EXPECT_EQ(alert->informativeText(),
        QStringLiteral("Setup is incomplete. You can return from the Velmorant tray icon or reminder notification."));
    // Continue Setup is both the default and the escape button, so Enter or Escape keeps setup
    // running.
    ASSERT_TRUE(alert->defaultButton());
    EXPECT_EQ(alert->defaultButton()->text(), QStringLiteral("Continue Setup"));
    ASSERT_TRUE(alert->escapeButton());
    EXPECT_EQ(alert->escapeButton()->text(), QStringLiteral("Continue Setup"));
    // The alert is visible as soon as requestQuit returns, with no event turn in between.
    EXPECT_TRUE(alert->isVisible());
}

// The alert names only the ways back this desktop has; launching again is always one.
TEST_F(QuitGuardTest, TheAlertNamesOnlyTheWaysBackThisDesktopHas)
{
    struct Case
    {
        SetupReturnWays ways;
        const char *text;
    };
    // Each case gives the two ways back positionally, tray icon first and reminder second, as the
    // texts show.
    const Case cases[] = {
        { { true, true },
            "Setup is incomplete. You can return from the Velmorant tray icon or reminder notification." },
        { { true, false },
            "Setup is incomplete. You can return from the Velmorant tray icon or by launching Velmorant again." },
        { { false, true },
            "Setup is incomplete. You can return from the reminder notification or by launching Velmorant again." },
        { { false, false }, "Setup is incomplete. You can return by launching Velmorant again." },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(exitSetupInformativeText(c.ways), QString::fromUtf8(c.text));
    }
    // Neither known yet: the alert says only what is true everywhere.
    guard.requestQuit();
    ASSERT_TRUE(guard.alert());
    EXPECT_EQ(guard.alert()->informativeText(),
        QStringLiteral("Setup is incomplete. You can return by launching Velmorant again."));
    // Answering Continue Setup closes the alert without quitting or starting a reminder.
    answer(QStringLiteral("Continue Setup"));
}

TEST_F(QuitGuardTest, ContinueKeepsRunning)
{
    guard.requestQuit();
    answer(QStringLiteral("Continue Setup"));
    // Answering clears the guard's alert pointer at once.
    EXPECT_FALSE(guard.alert());
    // A 50 ms pump shows that no deferred step quits or starts a reminder afterwards.
    test::processEventsUntil([] { return false; }, 50);
    EXPECT_EQ(exits, 0);
    EXPECT_EQ(reminders, 0);
    // A later request asks again.
    guard.requestQuit();
    EXPECT_TRUE(guard.alert());
}

TEST_F(QuitGuardTest, ExitWaitsForTheReminderThenQuitsOnce)
{
    guard.requestQuit();
    guard.requestQuit(); // the alert is up: raised, not doubled
    answer(QStringLiteral("Exit Setup"));
    // Exit Setup starts the reminder and defers the exit until it ends.
    EXPECT_TRUE(guard.isTerminatingLater());
    guard.requestQuit(); // during "terminate later": ignored
    EXPECT_FALSE(guard.alert());
    // One reminder, although requestQuit was called three times.
    EXPECT_EQ(reminders, 1);
    // The gate is still closed, so the reminder has not ended and the exit waits.
    EXPECT_EQ(exits, 0);
    gate.open();
    ASSERT_TRUE(test::processEventsUntil([&] { return exits == 1; }));
    // Counts visible top-level widgets named ExitSetupAlert, showing that no alert is left up
    // after the quit.
    int alerts = 0;
    for (QWidget *widget : QApplication::topLevelWidgets())
        alerts += widget->objectName() == QLatin1String("ExitSetupAlert") && widget->isVisible();
    EXPECT_EQ(alerts, 0);
}

TEST_F(QuitGuardTest, AReminderThatNeverEndsQuitsAtTheTimeOut)
{
    // A 50 ms limit on waiting for the reminder; the gate stays closed until after the exit.
    guard.setTerminateLaterTimeout(50);
    guard.requestQuit();
    answer(QStringLiteral("Exit Setup"));
    ASSERT_TRUE(test::processEventsUntil([&] { return exits == 1; }));
    gate.open(); // the reminder ending afterwards quits nothing more
    test::processEventsUntil([] { return false; }, 50);
    EXPECT_EQ(exits, 1);
}

TEST_F(QuitGuardTest, QuitsAtOnceWithSetupCompleteOrUnderInterfaceTests)
{
    state.setSetupIncomplete(false);
    guard.requestQuit();
    // With setup complete there is no alert, and the exit is counted before requestQuit returns.
    EXPECT_EQ(exits, 1);
    EXPECT_FALSE(guard.alert());

    state.setSetupIncomplete(true);
    int liftedExits = 0;
    // A second guard built with true and its own exit counter; it quits at once although setup is
    // incomplete, and it starts no reminder.
    QuitGuard lifted(state, true, [this] { return heldReminder(); });
    lifted.setExit([&] { ++liftedExits; });
    lifted.requestQuit();
    EXPECT_EQ(liftedExits, 1);
    EXPECT_EQ(reminders, 0);
}

TEST_F(QuitGuardTest, ASessionQuitExitsWithoutAsking)
{
    // Installs the guard as an event filter on the application, so it sees the Quit event sent at
    // session end.
    guard.installSessionEndFilter();
    QEvent quit(QEvent::Quit);
    // sendEvent delivers the event synchronously, so the exit is counted when the call returns.
    QCoreApplication::sendEvent(QCoreApplication::instance(), &quit);
    EXPECT_EQ(exits, 1);
    EXPECT_FALSE(guard.alert());
    // Removes the filter before the guard is destroyed at the end of the test.
    QCoreApplication::instance()->removeEventFilter(&guard);
}

} // namespace
} // namespace shell_quit_guard_test

} // namespace velmorant::ui
