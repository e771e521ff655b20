/*
 * Tests how power-supply attributes are combined by fromSupplies into one SystemBattery summary:
 * status, level, capacities, health, time estimates and charge limit. Most cases build PowerSupply
 * values in memory with the battery helper. The last case reads a temporary file tree through
 * readPowerSupplies and plants a FIFO, so a read of a device-scoped supply's files would block.
 * Energy figures are turned into charge with the design voltage, so batteries reporting in either
 * unit add up.
 */
#include "platform/SystemBattery.h"
#include "support/FileTree.h"

#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <future>

namespace system_battery_test {

using namespace velmorant;

namespace {

PowerSupply battery(const char *name, std::map<QString, QString> attributes)
{
    // emplace keeps any type already in the map, so callers may still pass a different one.
    attributes.emplace(QStringLiteral("type"), QStringLiteral("Battery"));
    return { QString::fromLatin1(name), std::move(attributes) };
}

TEST(SystemBattery, StatusOfSeveralBatteries)
{
    using S = SystemBattery::Status;
    struct Row
    {
        const char *first;
        const char *second;
        S expected;
    };
    // Charging outranks discharging, and a known discharging outranks unknown. Full with not
    // charging gives notCharging, while unknown with full stays unknown.
    const Row rows[] = {
        { "Charging", "Discharging", S::charging },
        { "Unknown", "Discharging", S::discharging },
        { "Full", "Full", S::full },
        { "Full", "Not charging", S::notCharging },
        { "Unknown", "Full", S::unknown },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.first) + " and " + row.second);
        const auto combined = SystemBattery::fromSupplies(
            { battery("BAT0", { { "status", row.first } }), battery("BAT1", { { "status", row.second } }) });
        EXPECT_EQ(combined.count, 2);
        EXPECT_EQ(combined.status, row.expected);
    }
}

TEST(SystemBattery, MixedUnitsAreSummedAsCharge)
{
    // 22.2 Wh at 11.1 V is 2 Ah; its 2.22 W discharge is 0.2 A.
    const auto combined = SystemBattery::fromSupplies({
        battery("BAT0",
            { { "status", "Discharging" }, { "energy_now", "11100000" }, { "energy_full", "22200000" },
                { "energy_full_design", "22200000" }, { "power_now", "2220000" },
                { "voltage_min_design", "11100000" } }),
        battery("BAT1",
            { { "status", "Discharging" }, { "charge_now", "1000000" }, { "charge_full", "2000000" },
                { "charge_full_design", "2500000" }, { "current_now", "-200000" } }),
    });
    // BAT0: 11.1 Wh and 22.2 Wh at 11.1 V give 1 Ah now and 2 Ah full. With BAT1's 1 Ah and 2 Ah,
    // the level is 2,000,000 of 4,000,000 µAh.
    EXPECT_EQ(combined.level, (SystemBattery::Level { 2000000, 4000000 }));
    EXPECT_EQ(combined.fullCapacity, 4000);
    // Design 2000 + 2500 = 4500 mAh, so health is 4000 / 4500 = 88.89 %.
    EXPECT_EQ(combined.designCapacity, 4500);
    ASSERT_TRUE(combined.healthPercent);
    EXPECT_NEAR(*combined.healthPercent, 88.89, 0.01);
    EXPECT_EQ(combined.secondsToEmpty, 5 * 3600); // 2 Ah at 0.4 A, the signed current taken as a rate
    EXPECT_FALSE(combined.secondsToFull);

    // An energy battery with no voltage at all cannot be added to charge figures.
    const auto noVoltage = SystemBattery::fromSupplies({
        battery("BAT0", { { "energy_now", "1" }, { "energy_full", "2" }, { "capacity", "50" } }),
        battery("BAT1", { { "charge_now", "1" }, { "charge_full", "2" }, { "capacity", "70" } }),
    });
    // Without a voltage, the level falls back to the capacity percentages: 50 + 70 over 100 each
    // gives 120 of 200.
    EXPECT_EQ(noVoltage.level, (SystemBattery::Level { 120, 200 })); // the capacities' mean
    EXPECT_FALSE(noVoltage.fullCapacity || noVoltage.healthPercent);
}

TEST(SystemBattery, EstimatesOnlyInTheirDirection)
{
    struct Row
    {
        const char *name;
        std::map<QString, QString> attributes;
        std::optional<qint64> toEmpty, toFull;
    };
    // Time to empty is given only while discharging and time to full only while charging. A
    // driver's 0 is taken as it stands, while -1 falls back to the rate: 10 at 20 per hour is half
    // an hour, 1800 s. A zero rate gives no estimate, and not charging gives neither.
    const Row rows[] = {
        { "driver's estimate while discharging",
            { { "status", "Discharging" }, { "time_to_empty_now", "0" }, { "time_to_full_now", "600" } }, 0,
            std::nullopt },
        { "driver's estimate while charging",
            { { "status", "Charging" }, { "time_to_empty_now", "0" }, { "time_to_full_avg", "600" } }, std::nullopt,
            600 },
        { "still estimating, then from the rate",
            { { "status", "Discharging" }, { "time_to_empty_now", "-1" }, { "energy_now", "10" },
                { "energy_full", "20" }, { "power_now", "20" } },
            1800, std::nullopt },
        { "no rate",
            { { "status", "Charging" }, { "energy_now", "10" }, { "energy_full", "20" }, { "power_now", "0" } },
            std::nullopt, std::nullopt },
        { "held at a limit", { { "status", "Not charging" }, { "time_to_full_now", "60" } }, std::nullopt,
            std::nullopt },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const auto combined = SystemBattery::fromSupplies({ battery("BAT0", row.attributes) });
        EXPECT_EQ(combined.secondsToEmpty, row.toEmpty);
        EXPECT_EQ(combined.secondsToFull, row.toFull);
    }
}

TEST(SystemBattery, ChargeLimitOnlyWhenEveryBatteryReportsTheSameValidOne)
{
    const char *key = "charge_control_end_threshold";
    struct Row
    {
        const char *name;
        std::vector<std::optional<const char *>> limits; // one per battery
        std::optional<int> expected;
    };
    // Valid limits run from 1 to 100, and every battery must report the same one.
    const Row rows[] = {
        { "one battery", { "80" }, 80 },
        { "lowest valid", { "1" }, 1 },
        { "no limit", { "100" }, 100 },
        { "zero", { "0" }, std::nullopt },
        { "above 100", { "101" }, std::nullopt },
        { "not a number", { "eighty" }, std::nullopt },
        { "no file", { std::nullopt }, std::nullopt },
        { "two agreeing", { "60", "60" }, 60 },
        { "two differing", { "60", "80" }, std::nullopt },
        { "one without", { "60", std::nullopt }, std::nullopt },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<PowerSupply> supplies;
        for (const auto &limit : row.limits) {
            std::map<QString, QString> attributes { { "capacity", "50" } };
            if (limit)
                attributes.emplace(key, *limit);
            // Rows hold at most two limits, so the second battery is always BAT1.
            supplies.push_back(battery(supplies.empty() ? "BAT0" : "BAT1", attributes));
        }
        EXPECT_EQ(SystemBattery::fromSupplies(supplies).chargeLimitPercent, row.expected);
    }
}

TEST(SystemBattery, LeavesOutDevicesAndEmptyBays)
{
    // An empty bay (present 0), a device-scoped battery and a mains supply all add nothing,
    // leaving the default summary.
    const auto combined = SystemBattery::fromSupplies({
        battery("BAT0", { { "present", "0" }, { "capacity", "0" } }),
        battery("hidpp_battery_0", { { "scope", "Device" }, { "capacity", "5" } }),
        { QStringLiteral("AC"), { { "type", "Mains" }, { "online", "1" } } },
    });
    EXPECT_EQ(combined, SystemBattery {});
}

// A device's supply may sleep with the device: a read of its files can block, so only its
// type and scope are read.
TEST(SystemBattery, DeviceSuppliesAreNotReadBeyondTheirScope)
{
    test::FileTree tree({ { "hidpp_battery_0/type", "Battery\n" }, { "hidpp_battery_0/scope", "Device\n" },
        { "BAT0/type", "Battery\n" }, { "BAT0/capacity", "55\n" } });
    const QString pipe = tree.root() + QStringLiteral("/hidpp_battery_0/capacity");
    // Opening this FIFO for reading blocks until a writer appears, so any read of the device's
    // capacity would hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);

    auto reading = std::async(std::launch::async, [root = tree.root()] { return readPowerSupplies(root); });
    // Without this bound, a hung read would hang the test.
    const bool finished = reading.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    if (!finished) {
        // Play the writer so the stuck read ends.
        for (int attempt = 0; attempt < 100; ++attempt) {
            // A non-blocking open for writing succeeds once a reader is waiting, which releases
            // that reader. This matters because the std::async future's destructor would otherwise
            // block forever when the assert below returns.
            if (const int fd = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK); fd >= 0) {
                ::close(fd);
                break;
            }
            QThread::msleep(10);
        }
    }
    ASSERT_TRUE(finished);
    const auto supplies = reading.get();
    ASSERT_TRUE(supplies);
    ASSERT_EQ(supplies->size(), 2U);
    EXPECT_EQ(supplies->at(1).name, QStringLiteral("hidpp_battery_0"));
    // The device supply is listed but its capacity was never read.
    EXPECT_FALSE(supplies->at(1).text(QStringLiteral("capacity")));
    // The level comes from BAT0 alone: 55 of 100.
    EXPECT_EQ(SystemBattery::fromSupplies(*supplies).level, (SystemBattery::Level { 55, 100 }));
}

} // namespace

} // namespace system_battery_test
