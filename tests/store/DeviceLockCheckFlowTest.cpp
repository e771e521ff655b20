/*
 * Tests the store's device-lock check through the states it publishes. Each test puts a lock-check
 * service into the store through the fixture's adjustDependencies hook, launches the selling flow,
 * and records every DeviceLockCheckState published after that. The held service lets a test keep a
 * check in the checking state by closing its gate, then let the answer through by opening it, so
 * the order of published kinds can be compared. The fixed and live services are checked for what
 * they answer.
 */
#include "core/LocalDeviceLockCheckService.h"
#include "support/FakeProcessRunner.h"
#include "support/HeldDeviceLockCheckService.h"
#include "support/TradeInStoreFixture.h"

#include <gtest/gtest.h>

namespace device_lock_check_flow_test {

using namespace velmorant;
using namespace velmorant::test;

namespace {

using Kind = DeviceLockCheckState::Kind;

class DeviceLockCheckFlowTest : public TradeInStoreFixture
{
protected:
    // The hook is set before launchSelling so the new store gets this service. The recorder is
    // made after launch, so the starting idle state is not in states: after one start, kinds() is
    // just {checking}.
    void launchWithLockService(std::shared_ptr<DeviceLockChecking> service)
    {
        adjustDependencies = [service](AppStore::Dependencies &deps) { deps.deviceLockCheckService = service; };
        launchSelling();
        states = std::make_unique<PublishedValues<DeviceLockCheckState>>(*appStore,
            &AppStore::deviceLockCheckStateChanged, [](const AppStore &s) { return s.deviceLockCheckState(); });
    }
    // Keeps only each state's kind, so tests compare the order of transitions without results or
    // timestamps.
    std::vector<Kind> kinds() const
    {
        std::vector<Kind> seen;
        for (const DeviceLockCheckState &state : states->values)
            seen.push_back(state.kind());
        return seen;
    }

    // Stays null until launchWithLockService runs, and kinds() dereferences it, so every test must
    // launch first.
    std::unique_ptr<PublishedValues<DeviceLockCheckState>> states;
};

} // namespace

TEST_F(DeviceLockCheckFlowTest, ASecondStartWhileCheckingChangesNothing)
{
    // The gate is closed before launch, so the first start stays in checking and the second start
    // arrives while that check is running.
    auto service = std::make_shared<HeldDeviceLockCheckService>(clock);
    service->gate.close();
    launchWithLockService(service);
    EXPECT_EQ(appStore->deviceLockCheckState(), DeviceLockCheckState::idle());

    appStore->startDeviceLockCheck();
    appStore->startDeviceLockCheck();
    // The second start neither reaches the service nor publishes another checking state.
    EXPECT_EQ(service->checks, 1);
    EXPECT_EQ(kinds(), (std::vector<Kind> { Kind::checking }));

    // Opening the gate lets the held check finish. Its answer is stamped with the clock's current
    // time and published once as complete.
    service->gate.open();
    EXPECT_EQ(appStore->deviceLockCheckState(),
        DeviceLockCheckState::complete({ DeviceLockStatus::locked, DeviceLockStatus::unlocked, clock->now() }));
    EXPECT_EQ(kinds(), (std::vector<Kind> { Kind::checking, Kind::complete }));
}

TEST_F(DeviceLockCheckFlowTest, ARefreshShowsCheckingThenTheNewResult)
{
    auto service = std::make_shared<HeldDeviceLockCheckService>(clock);
    // The gate is open, so this first check completes at once and its checkedAt can be read.
    launchWithLockService(service);
    appStore->startDeviceLockCheck();
    const Date first = appStore->deviceLockCheckState().result()->checkedAt;

    // Advancing 90 seconds and changing the iCloud answer make the second result distinct: its
    // checkedAt must be first + 90 and its iCloud status unlocked.
    clock->advance(90);
    service->iCloud = DeviceLockStatus::unlocked;
    service->gate.close();
    appStore->startDeviceLockCheck();
    // A refresh publishes checking again and replaces the earlier complete result while the gate
    // holds it.
    EXPECT_EQ(appStore->deviceLockCheckState(), DeviceLockCheckState::checking());
    service->gate.open();

    EXPECT_EQ(kinds(), (std::vector<Kind> { Kind::checking, Kind::complete, Kind::checking, Kind::complete }));
    const auto &result = appStore->deviceLockCheckState().result();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->iCloud, DeviceLockStatus::unlocked);
    EXPECT_EQ(result->checkedAt, first.addingSeconds(90));
    EXPECT_EQ(service->checks, 2);
}

TEST_F(DeviceLockCheckFlowTest, TheFixedServiceAnswersWithTheClock)
{
    for (const DeviceLockStatus status : { DeviceLockStatus::unlocked, DeviceLockStatus::locked }) {
        SCOPED_TRACE(int(status));
        // TearDown is called first so that each status can launch its own store within one test.
        TearDown();
        launchWithLockService(std::make_shared<FixedDeviceLockCheckService>(status, status, clock));
        // The clock moves after launch, so the expected checkedAt shows the answer is stamped when
        // the check runs.
        clock->advance(30);
        appStore->startDeviceLockCheck();
        EXPECT_EQ(appStore->deviceLockCheckState(), DeviceLockCheckState::complete({ status, status, clock->now() }));
    }
}

// Here the other system's tools and preference files do not exist: both locks are unavailable,
// published as a result like any other, never as unlocked.
TEST_F(DeviceLockCheckFlowTest, TheLiveServiceHereAnswersUnavailable)
{
    // The fake runner records any process it is asked to start. The test expects none, so the live
    // service answered without running a tool.
    auto runner = std::make_shared<FakeProcessRunner>();
    launchWithLockService(
        std::make_shared<LocalDeviceLockCheckService>(LocalDeviceLockCheckService::live(runner, clock)));
    const AppSettings before = appStore->settings();
    appStore->startDeviceLockCheck();
    // The live service may answer later, so events are processed until the state is complete.
    ASSERT_TRUE(processEventsUntil([&] { return appStore->deviceLockCheckState().kind() == Kind::complete; }));
    EXPECT_EQ(appStore->deviceLockCheckState(),
        DeviceLockCheckState::complete({ DeviceLockStatus::unavailable, DeviceLockStatus::unavailable, clock->now() }));
    EXPECT_TRUE(runner->requests().empty());
    EXPECT_EQ(appStore->errorMessage(), std::nullopt);
    // A check whose locks are unavailable raises no error and leaves the preparation checklist in
    // settings as it was.
    EXPECT_EQ(appStore->settings().completedTradeInPreparationItems, before.completedTradeInPreparationItems);
}

} // namespace device_lock_check_flow_test
