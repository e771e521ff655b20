/*
 * Drives a BatteryStore in tests through fakes and a ManualClock that starts at a fixed instant.
 * Tests first set up the fakes, then call launch(), which creates the store and waits for its
 * refresh loop to park. After that, cycle() and hold() feed readings through the power fake and
 * advance the clock to run passes. newNotifications() keeps a cursor into the notification fake,
 * so each call returns only what was sent since the previous call.
 */
#pragma once

#include "battery/BatteryStore.h"

#include "support/Await.h"
#include "support/FakeBatteryNotificationService.h"
#include "support/FakeBatteryPowerReader.h"
#include "support/FakeBatterySessionRepository.h"
#include "support/FakeDesktopEntryLauncher.h"
#include "support/FakeDeviceInfoProvider.h"
#include "support/FakeFileOpener.h"
#include "support/FakeFrontmostApplicationSource.h"
#include "support/FakeSaveFileChooser.h"
#include "support/FakeSleepWakeSource.h"
#include "support/FakeSystemBatteryHealthReader.h"
#include "support/FakeThermalStateSource.h"
#include "support/ManualClock.h"

#include <gtest/gtest.h>

namespace velmorant::test {

// Turns literal ISO 8601 text into a Date for fixed test instants, such as the clock's start time.
inline Date at(const char *text)
{
    return *iso8601::parse(QString::fromLatin1(text));
}

// A battery store over fakes and a manual clock. Each cycle() sets the next reading and lets
// 30 seconds pass, which runs one pass of the refresh loop.
class BatteryStoreFixture : public testing::Test
{
protected:
    void TearDown() override
    {
        store.reset();
        // Waits up to 2 seconds for the refresh loop to stop sleeping, so it has ended before the
        // fakes are destroyed. The result is ignored, so a slow stop does not fail teardown.
        processEventsUntil([&] { return clock->pendingSleepers() == 0; }, 2000);
    }

    BatteryStore::Services services()
    {
        // The braces fill BatteryStore::Services by position, so this order follows that type's
        // fields. The store and the test share the same fake objects.
        return { power, health, notifications, repository, device, thermal, frontmost, sleepWake, clock, chooser,
            opener, launcher };
    }
    void launch(bool alertsEnabled = false, int threshold = 35)
    {
        store = BatteryStore::create(alertsEnabled, threshold, services());
        // Exactly one sleeper means the refresh loop has started and is parked on its first wait.
        ASSERT_TRUE(processEventsUntil([&] { return clock->pendingSleepers() == 1; }));
    }

    BatterySnapshot reading(
        int charge, bool onPower, bool fullyCharged = false, std::optional<double> temperature = std::nullopt) const
    {
        BatterySnapshot snapshot;
        // Stamped with the clock's time when the snapshot is built, not when it is read. A reading
        // made before cycle() therefore carries the earlier time.
        snapshot.capturedAt = clock->now();
        snapshot.chargePercent = charge;
        snapshot.nominalCapacity = 4100;
        snapshot.designCapacity = 4563;
        snapshot.healthPercent = 89;
        snapshot.isPowerConnected = onPower;
        // For example, reading(80, true) is charging, while full() is connected, fully charged and
        // not charging.
        snapshot.isCharging = onPower && !fullyCharged;
        snapshot.isFullyCharged = fullyCharged;
        snapshot.temperatureCelsius = temperature;
        return snapshot;
    }
    BatterySnapshot full() const { return reading(100, true, true); }

    // One refresh of the loop, 30 seconds after the last.
    void cycle(std::optional<BatterySnapshot> snapshot)
    {
        // The snapshot is set before the clock moves, so the pass woken by advance() reads it.
        // Passing nullopt makes the reader return no snapshot.
        power->snapshot = std::move(snapshot);
        clock->advance(BatteryStore::refreshInterval);
    }
    void cycle(int charge, bool onPower) { cycle(reading(charge, onPower)); }
    // Cycles with the same reading for the given time.
    void hold(const BatterySnapshot &snapshot, double seconds)
    {
        // Runs one cycle per started interval. With 30 seconds, hold(s, 60) cycles at elapsed 0
        // and 30 (twice), hold(s, 61) three times, and hold(s, 0) not at all.
        for (double elapsed = 0; elapsed < seconds; elapsed += BatteryStore::refreshInterval)
            cycle(snapshot);
    }

    // Suffixes sent since the last call.
    QStringList newNotifications()
    {
        const QStringList all = notifications->suffixes();
        // For example, if 3 notifications were already seen and 5 are now sent, this returns the
        // last 2 and moves the cursor to 5.
        const QStringList fresh = all.mid(m_seenNotifications);
        m_seenNotifications = int(all.size());
        return fresh;
    }
    // The milestone names of the fresh suffixes ("ready", "power-1", ...).
    QStringList newMilestones()
    {
        QStringList names;
        for (const QString &suffix : newNotifications())
            names << suffix.section('.', 2);
        return names;
    }

    // Declared first so the later members, and the derived fixture's lock checker, can use it.
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(at("2026-03-01T08:00:00Z"), 1000);
    std::shared_ptr<FakeBatteryPowerReader> power = std::make_shared<FakeBatteryPowerReader>();
    std::shared_ptr<FakeSystemBatteryHealthReader> health = std::make_shared<FakeSystemBatteryHealthReader>();
    std::shared_ptr<FakeBatteryNotificationService> notifications = std::make_shared<FakeBatteryNotificationService>();
    std::shared_ptr<FakeBatterySessionRepository> repository = std::make_shared<FakeBatterySessionRepository>();
    std::shared_ptr<FakeDeviceInfoProvider> device = std::make_shared<FakeDeviceInfoProvider>();
    std::shared_ptr<FakeThermalStateSource> thermal = std::make_shared<FakeThermalStateSource>();
    std::shared_ptr<FakeFrontmostApplicationSource> frontmost = std::make_shared<FakeFrontmostApplicationSource>();
    std::shared_ptr<FakeSleepWakeSource> sleepWake = std::make_shared<FakeSleepWakeSource>();
    std::shared_ptr<FakeSaveFileChooser> chooser = std::make_shared<FakeSaveFileChooser>();
    std::shared_ptr<FakeFileOpener> opener = std::make_shared<FakeFileOpener>();
    std::shared_ptr<FakeDesktopEntryLauncher> launcher = std::make_shared<FakeDesktopEntryLauncher>();
    std::shared_ptr<BatteryStore> store;

private:
    // Count of notification suffixes already returned by newNotifications().
    int m_seenNotifications = 0;
};

} // namespace velmorant::test
