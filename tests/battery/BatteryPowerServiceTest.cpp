/*
 * Tests BatteryPowerService's static snapshot conversion, which takes power-source information (a
 * list of source descriptions plus an optional registry map) and a capture time. It returns a
 * BatterySnapshot only when an internal battery is present. Row tables cover charge rounding,
 * full-charge detection, capacities and health, temperature limits, power state, time estimates
 * and condition keys; the description wins over the registry wherever both supply a value. The
 * last test instead reads whole power_supply fixture trees through a service instance built on a
 * manual clock, so capturedAt stays fixed.
 */
#include "battery/BatteryPowerService.h"
#include "support/Await.h"
#include "support/ManualClock.h"

#include <gtest/gtest.h>

namespace battery_power_service_test {

using namespace velmorant;

namespace {

// Fixed capture time handed to every conversion, so capturedAt can be compared exactly.
const Date now { 700000000 };

// Tags a description as the internal battery; the conversion matches this Type text exactly,
// including its case.
QVariantMap internal(QVariantMap extra = {})
{
    extra.insert("Type", "InternalBattery");
    return extra;
}

// Pairs a source list with an optional registry map, the two inputs the conversion reads.
PowerSourceInformation sources(QVariantList list, std::optional<QVariantMap> registry = std::nullopt)
{
    return { list, std::move(registry) };
}

TEST(BatteryPowerService, NoSnapshotWithoutInternalBattery)
{
    struct Row
    {
        const char *name;
        std::optional<PowerSourceInformation> information;
    };
    // Each row lacks a usable internal battery: information absent, a map instead of a list, no
    // entries, only mains and UPS sources, a missing or non-text Type, or a Type in the wrong
    // case.
    const Row rows[] = {
        { "no information", std::nullopt },
        { "not a list", PowerSourceInformation { QVariantMap { { "Type", "InternalBattery" } }, std::nullopt } },
        { "empty list", sources({}) },
        { "external power and a UPS only",
            sources({ QVariantMap { { "Type", "Mains" } },
                QVariantMap { { "Type", "UPS" }, { "Current Capacity", 80 } } }) },
        { "empty description", sources({ QVariantMap {} }) },
        { "type is not text", sources({ QVariantMap { { "Type", 1 } } }) },
        { "type differs in case", sources({ QVariantMap { { "Type", "internalbattery" } } }) },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(BatteryPowerService::snapshot(row.information, now), std::nullopt);
    }
}

TEST(BatteryPowerService, ReadsTheInternalBatteryAfterAUps)
{
    // Entries ahead of the battery, a UPS with its own capacity and a null QVariant, are passed
    // over, so only the internal battery's 77 is read.
    const auto snapshot
        = BatteryPowerService::snapshot(sources({ QVariantMap { { "Type", "UPS" }, { "Current Capacity", 10 } },
                                            QVariant(), internal({ { "Current Capacity", 77 } }) }),
            now);
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->chargePercent, 77);
    EXPECT_EQ(snapshot->capturedAt, now);
}

TEST(BatteryPowerService, ChargeAndFullCharge)
{
    struct Row
    {
        QVariantMap description;
        int charge;
        bool fullyCharged;
    };
    // With a Max Capacity, charge is Current over Max rounded to nearest: 1/8 is 12.5% giving 13,
    // 2/3 gives 67, and 995/1000 is 99.5% giving 100. A zero maximum reads as 100 and full.
    // Without a maximum the value is taken as a percent, truncated (64.9 gives 64), raised to 0 if
    // negative, and text or absence counts as 0. Fully charged follows reaching 100 unless Is
    // Charged is present, which overrides it either way.
    const Row rows[] = {
        { { { "Current Capacity", 50 } }, 50, false },
        { { { "Current Capacity", 1 }, { "Max Capacity", 8 } }, 13, false },
        { { { "Current Capacity", 2 }, { "Max Capacity", 3 } }, 67, false },
        { { { "Current Capacity", 3 }, { "Max Capacity", 0 } }, 100, true },
        { { { "Current Capacity", 100 } }, 100, true },
        { { { "Current Capacity", 99 } }, 99, false },
        { { { "Current Capacity", 995 }, { "Max Capacity", 1000 } }, 100, true },
        { { { "Current Capacity", 100 }, { "Is Charged", false } }, 100, false },
        { { { "Current Capacity", 40 }, { "Is Charged", true } }, 40, true },
        { { { "Current Capacity", -5 } }, 0, false },
        { { { "Current Capacity", 64.9 } }, 64, false },
        { { { "Current Capacity", "64" } }, 0, false },
        { {}, 0, false },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(
            QJsonDocument(QJsonObject::fromVariantMap(row.description)).toJson(QJsonDocument::Compact).constData());
        const auto snapshot = BatteryPowerService::snapshot(sources({ internal(row.description) }), now);
        ASSERT_TRUE(snapshot);
        EXPECT_EQ(snapshot->chargePercent, row.charge);
        EXPECT_EQ(snapshot->isFullyCharged, row.fullyCharged);
    }
}

TEST(BatteryPowerService, CapacitiesHealthAndTemperature)
{
    struct Row
    {
        const char *name;
        QVariantMap description;
        std::optional<QVariantMap> registry;
        std::optional<int> nominal, design, health, cycles;
        std::optional<double> temperature;
    };
    // Health is nominal over design, rounded down and capped at 100: 4382/4563 is 96.03% giving
    // 96, 3900/4500 is 86.7% giving 86, and 5000 over 4563 gives 100. A zero design leaves health
    // empty. In the registry the raw maximum key beats NominalChargeCapacity unless it is not a
    // number. A Nominal Capacity in the description beats both. Cycle count is taken only from the
    // registry.
    const Row rows[] = {
        { "health rounds down", { { "Nominal Capacity", 4382 }, { "DesignCapacity", 4563 } }, std::nullopt, 4382, 4563,
            96, std::nullopt, std::nullopt },
        { "nominal above design", { { "Nominal Capacity", 5000 }, { "DesignCapacity", 4563 } }, std::nullopt, 5000,
            4563, 100, std::nullopt, std::nullopt },
        { "design zero", { { "Nominal Capacity", 4000 }, { "DesignCapacity", 0 } }, std::nullopt, 4000, 0, std::nullopt,
            std::nullopt, std::nullopt },
        { "registry nominal charge capacity", {},
            QVariantMap { { "NominalChargeCapacity", 4100 }, { "DesignCapacity", 4500 } }, 4100, 4500, 91, std::nullopt,
            std::nullopt },
        { "raw maximum wins in the registry", {},
            QVariantMap {
                { "AppleRawMaxCapacity", 4200 }, { "NominalChargeCapacity", 4100 }, { "DesignCapacity", 4500 } },
            4200, 4500, 93, std::nullopt, std::nullopt },
        { "raw maximum not a number", {},
            QVariantMap { { "AppleRawMaxCapacity", "x" }, { "NominalChargeCapacity", 4100 } }, 4100, std::nullopt,
            std::nullopt, std::nullopt, std::nullopt },
        { "description overrides the registry", { { "Nominal Capacity", 3900 } },
            QVariantMap { { "AppleRawMaxCapacity", 4200 }, { "DesignCapacity", 4500 }, { "CycleCount", 312 } }, 3900,
            4500, 86, 312, std::nullopt },
        { "cycle count only from the registry", { { "CycleCount", 5 } }, std::nullopt, std::nullopt, std::nullopt,
            std::nullopt, std::nullopt, std::nullopt },
        { "description temperature out of range", { { "Temperature", 150 } }, QVariantMap { { "Temperature", 3050 } },
            std::nullopt, std::nullopt, std::nullopt, std::nullopt, 30.5 },
        { "description temperature wins", { { "Temperature", 31.2 } }, QVariantMap { { "Temperature", 3050 } },
            std::nullopt, std::nullopt, std::nullopt, std::nullopt, 31.2 },
        { "registry temperature below zero", {}, QVariantMap { { "Temperature", -500 } }, std::nullopt, std::nullopt,
            std::nullopt, std::nullopt, std::nullopt },
        { "temperature limits are inclusive", { { "Temperature", 100 } }, std::nullopt, std::nullopt, std::nullopt,
            std::nullopt, std::nullopt, 100.0 },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const auto snapshot = BatteryPowerService::snapshot(sources({ internal(row.description) }, row.registry), now);
        ASSERT_TRUE(snapshot);
        EXPECT_EQ(snapshot->nominalCapacity, row.nominal);
        EXPECT_EQ(snapshot->designCapacity, row.design);
        EXPECT_EQ(snapshot->healthPercent, row.health);
        EXPECT_EQ(snapshot->cycleCount, row.cycles);
        // A description temperature is read in degrees and wins when it lies within 0 to 100
        // inclusive. Otherwise the registry value is read in hundredths, so 3050 gives 30.5, while
        // -500 gives -5, which falls outside the range and is dropped.
        EXPECT_EQ(snapshot->temperatureCelsius, row.temperature);
    }
}

TEST(BatteryPowerService, PowerStateEstimatesAndCondition)
{
    struct Row
    {
        const char *name;
        QVariantMap description;
        bool powerConnected, charging;
        std::optional<int> toEmpty, toFull;
        std::optional<QString> condition;
    };
    // Only the AC Power state text marks power as connected, and Is Charging is read on its own.
    // Estimates of -1 mean still estimating and become empty, while 0 is kept.
    // BatteryHealthCondition is preferred, and the BatteryHealth key is used when that key is
    // missing or not text.
    const Row rows[] = {
        { "on mains and charging",
            { { "Power Source State", "AC Power" }, { "Is Charging", true }, { "Time to Full Charge", 45 } }, true,
            true, std::nullopt, 45, std::nullopt },
        { "battery power", { { "Power Source State", "Battery Power" }, { "Time to Empty", 0 } }, false, false, 0,
            std::nullopt, std::nullopt },
        { "still estimating", { { "Time to Empty", -1 }, { "Time to Full Charge", -1 } }, false, false, std::nullopt,
            std::nullopt, std::nullopt },
        { "power state not text", { { "Power Source State", 1 } }, false, false, std::nullopt, std::nullopt,
            std::nullopt },
        { "legacy condition key", { { "BatteryHealth", "Good" } }, false, false, std::nullopt, std::nullopt, "Good" },
        { "current condition key wins", { { "BatteryHealthCondition", "Check Battery" }, { "BatteryHealth", "Good" } },
            false, false, std::nullopt, std::nullopt, "Check Battery" },
        { "condition not text", { { "BatteryHealthCondition", 3 }, { "BatteryHealth", "Poor" } }, false, false,
            std::nullopt, std::nullopt, "Poor" },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const auto snapshot = BatteryPowerService::snapshot(sources({ internal(row.description) }), now);
        ASSERT_TRUE(snapshot);
        EXPECT_EQ(snapshot->isPowerConnected, row.powerConnected);
        EXPECT_EQ(snapshot->isCharging, row.charging);
        EXPECT_EQ(snapshot->timeToEmptyMinutes, row.toEmpty);
        EXPECT_EQ(snapshot->timeToFullMinutes, row.toFull);
        EXPECT_EQ(snapshot->healthCondition, row.condition);
    }
}

// Points a service at one fixture tree and awaits its asynchronous currentSnapshot, with the clock
// pinned to now.
std::optional<BatterySnapshot> fixtureSnapshot(const char *tree)
{
    BatteryPowerService service(
        std::make_shared<test::ManualClock>(now), QStringLiteral(VELMORANT_TEST_FIXTURES "/power_supply/") + tree);
    return test::await(service.currentSnapshot());
}

TEST(BatteryPowerService, ReadsPowerSupplyTrees)
{
    struct Row
    {
        const char *tree;
        std::optional<BatterySnapshot> expected;
    };
    // Expected values follow BatterySnapshot's field order. Health rounds down from the tree's
    // capacities as in the description tests: 4386/5000 is 87.7% giving 87, 6096/6435 gives 94,
    // 7000/7600 gives 92 and 4000/4750 gives 84. The last four trees yield no snapshot at all.
    const Row rows[] = {
        // Its driver also writes 0 minutes to empty while charging.
        { "charging_laptop",
            BatterySnapshot { now, 64, 4382, 4563, 96, std::nullopt, 312, 30.5, true, true, false, std::nullopt, 60 } },
        { "discharging_laptop",
            BatterySnapshot {
                now, 41, 4000, 4000, 100, std::nullopt, 87, std::nullopt, false, false, false, 123, std::nullopt } },
        // Held at its charge limit: on mains, not charging, not full.
        { "energy_charge_limited",
            BatterySnapshot { now, 80, 4386, 5000, 87, "Good", 140, std::nullopt, true, false, false, std::nullopt,
                std::nullopt, 80 } },
        // Two batteries read as one: sums, charging when either charges, times from the summed rate.
        { "two_batteries_energy",
            BatterySnapshot {
                now, 43, 6096, 6435, 94, std::nullopt, 150, std::nullopt, false, false, false, 240, std::nullopt } },
        { "two_batteries_charge",
            BatterySnapshot { now, 71, 7000, 7600, 92, "Calibration required", 88, std::nullopt, true, true, false,
                std::nullopt, 80 } },
        // No minimum design voltage: the present voltage converts; no capacity file: energy now over full.
        { "energy_no_design_voltage",
            BatterySnapshot {
                now, 63, 4000, 4750, 84, "Dead", std::nullopt, std::nullopt, false, false, false, 180, std::nullopt } },
        { "empty_bay", std::nullopt },
        { "no_battery", std::nullopt },
        { "desktop_with_mouse", std::nullopt },
        { "missing_tree", std::nullopt },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tree);
        EXPECT_EQ(fixtureSnapshot(row.tree), row.expected);
    }
}

} // namespace

} // namespace battery_power_service_test
