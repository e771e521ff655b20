/*
 * Combines the batteries among the given power supplies into one SystemBattery. figuresOf reads
 * each battery as either charge or energy figures. The figures are summed in energy when every
 * battery reports energy; otherwise each is turned into charge through a voltage. A sum is absent
 * as soon as any battery lacks its figure. Level, capacities, health and time estimates come from
 * these sums. Cycle count, temperature, health words, charge limit and status are gathered battery
 * by battery.
 */
#include "platform/SystemBattery.h"

#include <algorithm>
#include <cmath>

namespace velmorant {

namespace {

// One battery's figures in its own unit: µAh and µA, or µWh and µW.
struct Figures
{
    bool energy = false;
    std::optional<double> now, full, design, rate;
    std::optional<double> voltage; // µV, for turning energy into charge
    std::optional<qint64> capacityPercent;
};

std::optional<double> real(const PowerSupply &battery, const QString &attribute)
{
    const auto value = battery.number(attribute);
    return value ? std::optional<double>(static_cast<double>(*value)) : std::nullopt;
}

Figures figuresOf(const PowerSupply &battery)
{
    Figures figures;
    // A battery with either charge figure is read wholly from charge attributes; only one with
    // neither is treated as energy.
    const bool charge = battery.number(QStringLiteral("charge_now")) || battery.number(QStringLiteral("charge_full"));
    figures.energy = !charge;
    const QString unit = charge ? QStringLiteral("charge_") : QStringLiteral("energy_");
    figures.now = real(battery, unit + QStringLiteral("now"));
    figures.full = real(battery, unit + QStringLiteral("full"));
    figures.design = real(battery, unit + QStringLiteral("full_design"));
    // Some drivers give the rate a sign for its direction.
    if (const auto rate = real(battery, charge ? QStringLiteral("current_now") : QStringLiteral("power_now")))
        figures.rate = std::abs(*rate);
    // Drivers that do not know the minimum design voltage write 0 or leave it out.
    for (const char *attribute : { "voltage_min_design", "voltage_max_design", "voltage_now" }) {
        // The first positive voltage among the minimum design, maximum design and present voltage
        // is used.
        if (const auto voltage = real(battery, QLatin1String(attribute)); voltage && *voltage > 0) {
            figures.voltage = voltage;
            break;
        }
    }
    figures.capacityPercent = battery.number(QStringLiteral("capacity"));
    return figures;
}

// A figure as charge in µAh.
std::optional<double> asCharge(const Figures &figures, std::optional<double> value)
{
    // Charge figures pass through unchanged; energy needs a voltage. Example: 50,000,000 µWh at
    // 12,000,000 µV gives 50e6 / 12e6 * 1e6 ≈ 4,166,667 µAh.
    if (!value || !figures.energy)
        return value;
    if (!figures.voltage)
        return std::nullopt;
    return *value / *figures.voltage * 1e6;
}

// The sum of one figure over every battery; absent when any battery lacks it.
template <typename Figure> std::optional<double> sumOf(const std::vector<Figures> &batteries, Figure figure)
{
    // The list is never empty here, because fromSupplies returns before summing when there are no
    // batteries.
    double sum = 0;
    for (const Figures &battery : batteries) {
        const std::optional<double> value = figure(battery);
        if (!value)
            return std::nullopt;
        sum += *value;
    }
    return sum;
}

// The driver's own estimate in seconds; negative while it is still estimating.
std::optional<qint64> driverSeconds(const PowerSupply &battery, const QString &name)
{
    auto seconds = battery.number(name + QStringLiteral("_now"));
    if (!seconds)
        seconds = battery.number(name + QStringLiteral("_avg"));
    // The _avg figure is tried only when _now is missing. A negative value, even from _now, gives
    // no estimate and does not fall back to _avg.
    if (seconds && *seconds < 0)
        return std::nullopt;
    return seconds;
}

SystemBattery::Status combinedStatus(const std::vector<const PowerSupply *> &batteries)
{
    using Status = SystemBattery::Status;
    const auto any = [&](const char *status) {
        return std::any_of(batteries.begin(), batteries.end(), [&](const PowerSupply *battery) {
            return battery->text(QStringLiteral("status")) == QLatin1String(status);
        });
    };
    // Checks in priority order. Any charging battery makes the whole charging, then any
    // discharging one. Example: one Full and one Discharging gives discharging, and one Full and
    // one Not charging gives notCharging.
    if (any("Charging"))
        return Status::charging;
    if (any("Discharging"))
        return Status::discharging;
    if (std::all_of(batteries.begin(), batteries.end(), [](const PowerSupply *battery) {
            return battery->text(QStringLiteral("status")) == QLatin1String("Full");
        }))
        return Status::full;
    if (any("Not charging"))
        return Status::notCharging;
    return Status::unknown;
}

std::optional<int> commonChargeLimit(const std::vector<const PowerSupply *> &batteries)
{
    std::optional<int> common;
    for (const PowerSupply *battery : batteries) {
        const auto limit = battery->number(QStringLiteral("charge_control_end_threshold"));
        // Batteries reporting 80 and 60 give no common limit, as does any missing or out-of-range
        // value.
        if (!limit || *limit < 1 || *limit > 100 || (common && *common != *limit))
            return std::nullopt;
        common = static_cast<int>(*limit);
    }
    return common;
}

} // namespace

SystemBattery SystemBattery::fromSupplies(const std::vector<PowerSupply> &supplies)
{
    // The pointers refer into supplies and are used only during this call.
    std::vector<const PowerSupply *> batteries;
    for (const PowerSupply &supply : supplies) {
        if (supply.isSystemBattery())
            batteries.push_back(&supply);
    }
    SystemBattery combined;
    combined.count = static_cast<int>(batteries.size());
    // With no batteries, only count is set and every other field keeps its default.
    if (batteries.empty())
        return combined;

    std::vector<Figures> figures;
    for (const PowerSupply *battery : batteries)
        figures.push_back(figuresOf(*battery));
    // Sums in the batteries' own unit when they share it, else as charge.
    const bool allEnergy
        = std::all_of(figures.begin(), figures.end(), [](const Figures &battery) { return battery.energy; });
    const auto inSumUnit = [&](const Figures &battery, std::optional<double> value) {
        return allEnergy ? value : asCharge(battery, value);
    };
    const auto now = sumOf(figures, [&](const Figures &battery) { return inSumUnit(battery, battery.now); });
    const auto full = sumOf(figures, [&](const Figures &battery) { return inSumUnit(battery, battery.full); });
    const auto design = sumOf(figures, [&](const Figures &battery) { return inSumUnit(battery, battery.design); });

    const auto capacities = sumOf(figures, [](const Figures &battery) {
        return battery.capacityPercent ? std::optional<double>(static_cast<double>(*battery.capacityPercent))
                                       : std::nullopt;
    });
    // A single battery uses the driver's percentage. Several use summed now over full, and the
    // last resort sums the percentages. Example: 40% and 90% with no now figures give Level {130,
    // 200}.
    if (combined.count == 1 && capacities)
        combined.level = Level { std::llround(*capacities), 100 };
    else if (now && full && *full > 0)
        combined.level = Level { std::llround(*now), std::llround(*full) };
    else if (capacities)
        combined.level = Level { std::llround(*capacities), 100 * qint64(combined.count) };

    // Always converted to charge and divided by 1000 from µAh to mAh, so an energy battery without
    // a voltage leaves the sum absent.
    combined.fullCapacity = sumOf(figures, [](const Figures &battery) {
        const auto charge = asCharge(battery, battery.full);
        return charge ? std::optional<double>(*charge / 1000) : std::nullopt;
    });
    combined.designCapacity = sumOf(figures, [](const Figures &battery) {
        const auto charge = asCharge(battery, battery.design);
        return charge ? std::optional<double>(*charge / 1000) : std::nullopt;
    });
    // Both sums are in the same unit. Example: full 45,000,000 over design 50,000,000 gives 90.
    if (full && design && *design > 0)
        combined.healthPercent = *full / *design * 100;

    for (const PowerSupply *battery : batteries) {
        // A zero count is skipped, so if every battery reports 0 the cycle count stays absent.
        if (const auto cycles = battery->number(QStringLiteral("cycle_count")); cycles && *cycles > 0)
            combined.cycleCount = std::max<qint64>(combined.cycleCount.value_or(0), *cycles);
        if (const auto tenths = battery->number(QStringLiteral("temp"))) {
            // The attribute is in tenths of a degree: 352 becomes 35.2 °C.
            const double celsius = static_cast<double>(*tenths) / 10;
            combined.temperatureCelsius = std::max(combined.temperatureCelsius.value_or(celsius), celsius);
        }
        if (const auto word = battery->text(QStringLiteral("health")); word && !word->isEmpty())
            combined.healthWords.append(*word);
    }

    combined.chargeLimitPercent = commonChargeLimit(batteries);
    combined.status = combinedStatus(batteries);
    // One battery's driver may know better; several are worked out from the summed rate.
    double rate = 0;
    // A battery without a rate adds 0. The rate is summed in the same unit as now and full, so
    // their ratio is in hours.
    for (const Figures &battery : figures)
        rate += inSumUnit(battery, battery.rate).value_or(0);
    const auto secondsFor = [&](std::optional<double> amount) -> std::optional<qint64> {
        if (!amount || rate <= 0)
            return std::nullopt;
        // Example: now 30,000,000 µWh at a rate of 10,000,000 µW gives 30e6 * 3600 / 10e6 = 10,800
        // seconds. A negative amount counts as 0.
        return std::llround(std::max(*amount, 0.0) * 3600 / rate);
    };
    if (combined.status == Status::discharging) {
        // Only a single battery's own estimate is tried; when it is missing or negative, the
        // estimate is worked out from the summed figures.
        combined.secondsToEmpty
            = combined.count == 1 ? driverSeconds(*batteries.front(), QStringLiteral("time_to_empty")) : std::nullopt;
        if (!combined.secondsToEmpty)
            combined.secondsToEmpty = secondsFor(now);
    } else if (combined.status == Status::charging) {
        combined.secondsToFull
            = combined.count == 1 ? driverSeconds(*batteries.front(), QStringLiteral("time_to_full")) : std::nullopt;
        // The time to full is worked out from the charge still missing, full minus now.
        if (!combined.secondsToFull && now && full)
            combined.secondsToFull = secondsFor(*full - *now);
    }
    return combined;
}

} // namespace velmorant
