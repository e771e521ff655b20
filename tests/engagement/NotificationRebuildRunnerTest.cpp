/*
 * Checks how NotificationRebuildRunner serialises rebuilds of the app reminders. The fixture's
 * builder counts each build and turns the current ReminderInput into requests, and a Gate on the
 * FakeNotificationCenter holds a rebuild inside its additions. That lets later requests arrive
 * while a rebuild is still running. The tests cover a follow-up that is built from input changed
 * mid-rebuild, several requests merged into one follow-up, waiting for readiness, and destroying
 * the runner while callers are still waiting.
 */
#include "engagement/NotificationRebuildRunner.h"
#include "engagement/AppReminders.h"
#include "engagement/NotificationPermissionService.h"
#include "support/Await.h"
#include "support/FakeDesktopEntryLauncher.h"
#include "support/FakeNotificationCenter.h"
#include "support/ManualClock.h"

#include <gtest/gtest.h>

namespace notification_rebuild_runner_test {

using namespace velmorant;
using velmorant::test::await;

namespace {

const QTimeZone london("Europe/London");

struct Fixture
{
    // The constructor body runs after every member initialiser, so clock already exists when
    // input.now is read from it.
    Fixture()
    {
        center->status = NotificationAuthorizationStatus::authorized;
        input.notificationsEnabled = true;
        input.notificationMarketingEnabled = true;
        input.notificationTransactionalEnabled = true;
        input.lastServicePlanEligible = true;
        input.coverageRecord = CoverageRecord { "C02XYZ", "None", "2026-06-30" };
        input.deviceProfile.serialNumber = "C02XYZ";
        input.hasInstallationRecord = true;
        input.now = clock->now();
        input.zone = london;
    }

    // The builder reads f.input at the moment it runs, so changing the input between rebuilds
    // changes what the next build produces. It captures this, so the Fixture must outlive the
    // runner.
    std::unique_ptr<NotificationRebuildRunner> makeRunner(NotificationRebuildRunner::Readiness readiness = {})
    {
        return std::make_unique<NotificationRebuildRunner>(
            service,
            [this] {
                ++builds;
                return reminders::buildNotificationRequests(input);
            },
            std::move(readiness));
    }

    // A "Coverage reminder" title marks a marketing notice. The count shows whether switching
    // marketing off reached the centre.
    int marketingPending() const
    {
        int count = 0;
        for (const NotificationRequest &request : center->pending)
            count += request.content.title == "Coverage reminder";
        return count;
    }

    std::shared_ptr<test::FakeNotificationCenter> center = std::make_shared<test::FakeNotificationCenter>();
    std::shared_ptr<test::ManualClock> clock
        = std::make_shared<test::ManualClock>(Date::fromDateTime(QDateTime(QDate(2026, 5, 1), QTime(9, 0), london)));
    std::shared_ptr<NotificationPermissionService> service = std::make_shared<NotificationPermissionService>(
        center, std::make_shared<test::FakeDesktopEntryLauncher>(), clock, london);
    ReminderInput input;
    int builds = 0;
};

// Free coroutines: a lambda's captures would not outlive its first suspension.
QCoro::Task<void> rebuildAndCount(NotificationRebuildRunner *runner, bool removeFirst, int *done)
{
    QCoro::Task<void> rebuilding = runner->rebuild(removeFirst);
    co_await std::move(rebuilding);
    // Counts only after the runner has resumed this caller, so done tells how many callers have
    // finished.
    ++*done;
}

TEST(NotificationRebuildRunner, AnOvertakingRebuildDecides)
{
    Fixture f;
    auto runner = f.makeRunner();
    test::Gate gate;
    gate.close();
    f.center->addGate = &gate;

    int done = 0;
    auto first = rebuildAndCount(runner.get(), false, &done);
    // The first rebuild is now parked at the centre's additions, so the runner counts as busy.
    ASSERT_EQ(gate.waiting(), 1); // held inside its additions
    f.input.notificationMarketingEnabled = false;
    auto second = rebuildAndCount(runner.get(), false, &done);
    // The second request does not build straight away. Its build happens only when the follow-up
    // starts, after the input has changed.
    EXPECT_EQ(f.builds, 1); // the follow-up is built only when it starts

    // Cleared before the gate opens, so the follow-up's own additions do not block.
    f.center->addGate = nullptr;
    gate.open();
    ASSERT_TRUE(test::processEventsUntil([&] { return done == 2; }));
    EXPECT_EQ(f.builds, 2);
    // Only the follow-up's build, made with marketing off, decides what stays pending, leaving the
    // three transactional notices.
    EXPECT_EQ(f.marketingPending(), 0);
    EXPECT_EQ(f.center->pendingIdentifiers().size(), 3); // the transactional notices
}

TEST(NotificationRebuildRunner, RequestsDuringARebuildMergeIntoOneFollowUp)
{
    Fixture f;
    f.center->delivered = { { "Velmorant.notification.shown", {}, {} } };
    auto runner = f.makeRunner();
    test::Gate gate;
    gate.close();
    f.center->addGate = &gate;

    int done = 0;
    auto a = rebuildAndCount(runner.get(), false, &done);
    // b, c and d all arrive while a is held, so they share one follow-up, which makes two builds
    // in all.
    auto b = rebuildAndCount(runner.get(), false, &done);
    auto c = rebuildAndCount(runner.get(), true, &done);
    auto d = rebuildAndCount(runner.get(), false, &done);
    f.center->addGate = nullptr;
    gate.open();
    ASSERT_TRUE(test::processEventsUntil([&] { return done == 4; }));
    EXPECT_EQ(f.builds, 2);
    // The follow-up removed first, shown reminders included.
    EXPECT_TRUE(f.center->delivered.empty());
}

TEST(NotificationRebuildRunner, WaitsForReadinessBeforeTheFirstBuild)
{
    Fixture f;
    test::Gate ready;
    ready.close();
    // The readiness callable is awaited before any build, so nothing is built while the gate is
    // closed.
    auto runner = f.makeRunner([&ready] { return ready.pass(); });
    int done = 0;
    auto rebuilding = rebuildAndCount(runner.get(), false, &done);
    EXPECT_EQ(f.builds, 0);
    ready.open();
    ASSERT_TRUE(test::processEventsUntil([&] { return done == 1; }));
    EXPECT_EQ(f.builds, 1);
    // Once ready, a later rebuild builds again.
    await(runner->rebuild());
    EXPECT_EQ(f.builds, 2);
}

TEST(NotificationRebuildRunner, EndsQuietlyWhenItsOwnerGoes)
{
    Fixture f;
    auto runner = f.makeRunner();
    test::Gate gate;
    gate.close();
    f.center->addGate = &gate;
    int done = 0;
    auto first = rebuildAndCount(runner.get(), false, &done);
    auto second = rebuildAndCount(runner.get(), false, &done);
    // Destroying the runner resumes both the caller held in its additions and the queued caller at
    // once.
    runner.reset();
    EXPECT_EQ(done, 2); // waiting callers resume
    f.center->addGate = nullptr;
    gate.open();
    // After the runner is gone, opening the gate starts no follow-up build.
    EXPECT_EQ(f.builds, 1); // no follow-up once it is gone
}

} // namespace

} // namespace notification_rebuild_runner_test
