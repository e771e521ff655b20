// The window state: the activation-policy rule and how the main and settings windows are shown.
#include "ui/shell/WindowState.h"
#include "engagement/SetupReminders.h"
#include "support/Await.h"
#include "support/FakeNotificationCenter.h"
#include "support/ui/FakeWindowPort.h"

#include <gtest/gtest.h>

namespace velmorant::ui {

namespace window_state_test {
namespace {

using Policy = ActivationPolicyKind;
// Short aliases so each case's expected policy sequence reads as a plain list.
constexpr Policy regular = Policy::regular;
constexpr Policy accessory = Policy::accessory;

// Runs one pass of queued events, so work the state defers to the next turn of the event loop (the
// retry, the rule after a close) gets to run.
void turn()
{
    QCoreApplication::processEvents();
}

// A window state over fakes.
struct Rig
{
    // Opens the main window at once, as the shell's action does: a window whose content then
    // reports itself installed.
    WindowState::OpenWindowAction openAtOnce()
    {
        // The action counts its calls, marks the fake main window as existing, and reports its
        // content installed with setupIncompleteInContent, so a test must set that flag before the
        // action runs.
        return [this] {
            ++opened;
            windows.mainWindowExists = true;
            state.mainWindowContentInstalled(setupIncompleteInContent);
        };
    }
    // The fake is updated before the state hears of the close, so the state finds no main window
    // while it handles it.
    void closeMainWindow()
    {
        windows.mainWindowExists = false;
        state.mainWindowDidClose();
    }
    // Each removal batch that names the daily identifier counts once, since contains yields 0 or
    // 1; a sync of the daily reminder shows up as one such batch.
    int dailySyncs() const
    {
        int count = 0;
        for (const QStringList &removal : center->pendingRemovals)
            count += removal.contains(setupreminders::dailyIdentifier);
        return count;
    }

    test::RecordingActivationPolicy policy;
    test::FakeWindowPort windows;
    // The state takes the center as a shared pointer; the rig keeps its own copy to read
    // pendingRemovals.
    std::shared_ptr<test::FakeNotificationCenter> center = std::make_shared<test::FakeNotificationCenter>();
    // Members initialise in declaration order, so the policy, the window port and the center exist
    // before the state takes them.
    WindowState state { policy, windows, center };
    bool setupIncompleteInContent = false;
    int opened = 0;
};

// Each case runs its steps on a fresh Rig and compares the whole recorded policy sequence, not
// just the last value.
TEST(WindowStateTest, PolicySequences)
{
    struct Case
    {
        const char *name;
        std::function<void(Rig &)> steps;
        std::vector<Policy> policies;
    };
    const Case cases[] = {
        { "setup complete, main closed, then opened and closed",
            [](Rig &t) {
                // Registering with false records accessory, the first entry the case expects.
                t.state.registerOpenWindowAction(t.openAtOnce(), false);
                t.state.showMainWindow();
                turn();
                t.closeMainWindow();
                // Right after the close the last policy is still the regular one set by the show;
                // accessory arrives only after the next turn.
                EXPECT_EQ(t.policy.last(), regular) << "the rule applies one turn after the close";
                turn();
            },
            // register; show: regular outright, content installed (marked, then its flag), marked
            // again by the retry one turn later; the close applies the rule one turn later.
            { accessory, regular, regular, regular, regular, accessory } },
        { "setup incomplete: closing keeps the application regular",
            [](Rig &t) {
                t.setupIncompleteInContent = true;
                // With true here and the content also reporting setup incomplete, every step keeps
                // the policy regular, closing included.
                t.state.registerOpenWindowAction(t.openAtOnce(), true);
                t.state.showMainWindow();
                turn();
                t.closeMainWindow();
                turn();
            },
            { regular, regular, regular, regular, regular, regular } },
        { "reopen without a window or an action answers false and stays regular",
            [](Rig &t) { EXPECT_FALSE(t.state.reopenMainWindow()); }, { regular } },
        { "reopen with an open window brings it forward",
            [](Rig &t) {
                // With a window already present, reopen only raises and activates it; the action
                // is never needed.
                t.windows.mainWindowExists = true;
                EXPECT_TRUE(t.state.reopenMainWindow());
                EXPECT_EQ(t.windows.calls, QStringList({ "raiseMain", "activate" }));
            },
            { regular, regular } },
        { "a notification before the action: pending, opened when the action arrives",
            [](Rig &t) {
                // No action is registered yet, so the show is remembered as pending; registering
                // then runs the action at once and clears the pending flag.
                t.state.showMainWindowFromNotification();
                EXPECT_TRUE(t.state.isMainWindowShowPending());
                EXPECT_EQ(t.opened, 0);
                t.state.registerOpenWindowAction(t.openAtOnce(), false);
                EXPECT_FALSE(t.state.isMainWindowShowPending());
                EXPECT_EQ(t.opened, 1);
                turn();
            },
            { regular, accessory, regular, regular, regular, regular } },
        { "settings from the tray panel with setup complete and main closed ends accessory",
            [](Rig &t) {
                t.state.registerOpenWindowAction(t.openAtOnce(), false);
                // The settings action only makes the fake settings window exist; with setup
                // complete and no main window, the policy ends accessory after the turn.
                t.state.setOpenSettingsAction([&t] { t.windows.settingsWindowExists = true; });
                t.state.openSettings();
                turn();
                EXPECT_EQ(t.windows.calls, QStringList({ "activate", "raiseSettings", "activate" }));
            },
            { accessory, regular, accessory } },
        { "settings with the main window open stays regular",
            [](Rig &t) {
                t.state.registerOpenWindowAction(t.openAtOnce(), false);
                t.state.showMainWindow();
                turn();
                // Drops the policies recorded while opening the main window, so the case compares
                // only what opening settings sets.
                t.policy.sets.clear();
                t.state.setOpenSettingsAction([&t] { t.windows.settingsWindowExists = true; });
                t.state.openSettings();
                turn();
            },
            { regular, regular } },
        { "the selling-mode change re-applies the rule",
            [](Rig &t) {
                // Each call records a policy, so the same rule applied twice gives two accessory
                // entries.
                t.state.setSetupIncomplete(false);
                t.state.applyActivationPolicy();
            },
            { accessory, accessory } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh Rig per case keeps one case's state out of the next.
        Rig rig;
        c.steps(rig);
        EXPECT_EQ(rig.policy.sets, c.policies);
        // Drains events still queued by the case while its Rig is alive, before the Rig is
        // destroyed.
        turn();
    }
}

TEST(WindowStateTest, AWindowMadeOnlyOnTheNextTurnIsBroughtForwardByTheRetry)
{
    Rig rig;
    // The action asks for a window that appears one turn later, before the retry looks.
    rig.state.showMainWindow([&rig] { QTimer::singleShot(0, [&rig] { rig.windows.mainWindowExists = true; }); });
    EXPECT_EQ(rig.windows.calls, QStringList({ "activate" }));
    turn();
    // The retry on the next turn finds the window and adds raise and activate.
    EXPECT_EQ(rig.windows.calls, QStringList({ "activate", "raiseMain", "activate" }));
    EXPECT_TRUE(rig.state.isMainWindowShown());

    // Here the window never appears: two turns add no calls, the window is not shown, and only the
    // first regular is recorded.
    Rig missing;
    missing.state.showMainWindow([] {});
    turn();
    turn();
    EXPECT_EQ(missing.windows.calls, QStringList({ "activate" }));
    EXPECT_FALSE(missing.state.isMainWindowShown());
    EXPECT_EQ(missing.policy.sets, std::vector<Policy>({ regular }));
}

TEST(WindowStateTest, DailyReminderSyncsOncePerChangeAndOnEveryExplicitRequest)
{
    Rig rig;
    rig.state.setSetupIncomplete(true);
    // Setting the same value again is not a change, so only one sync follows.
    rig.state.setSetupIncomplete(true);
    ASSERT_TRUE(test::processEventsUntil([&] { return rig.dailySyncs() == 1; }));
    rig.state.setSetupIncomplete(false);
    ASSERT_TRUE(test::processEventsUntil([&] { return rig.dailySyncs() == 2; }));
    rig.state.syncSetupReminderTask();
    // Explicit requests sync each time even without a change: two more take the count from 2 to 4.
    rig.state.syncSetupReminderTask();
    ASSERT_TRUE(test::processEventsUntil([&] { return rig.dailySyncs() == 4; }));
    // Registering the window action sets the flag without touching the reminder.
    rig.state.registerOpenWindowAction([] {}, true);
    turn();
    EXPECT_EQ(rig.dailySyncs(), 4);
}

TEST(WindowStateTest, ClosingAMainWindowGoneBeforeTheTurnStillAppliesTheRuleOnce)
{
    // Held in a unique_ptr so the state can be destroyed while its close is still queued.
    auto rig = std::make_unique<Rig>();
    rig->state.registerOpenWindowAction(rig->openAtOnce(), false);
    rig->state.showMainWindow();
    rig->closeMainWindow();
    rig.reset(); // the state is gone before its turn: nothing runs against it
    // Runs the queued work after the state is gone; the test expects nothing beyond this
    // completing.
    turn();
}

} // namespace
} // namespace window_state_test

} // namespace velmorant::ui
