#pragma once

#include "platform/PowerSupply.h"

#include <QStringList>

#include <optional>
#include <vector>

namespace velmorant {

// The computer's batteries read as one, as the desktop's power daemon shows them: figures
// summed, charging while any battery charges. Device batteries and empty bays are left out.
struct SystemBattery
{
    enum class Status { unknown, charging, discharging, notCharging, full };

    // The charge as a part of a whole: the driver's percentage over 100, or (summed) charge or
    // energy now over full.
    struct Level
    {
        qint64 now = 0;
        qint64 full = 0;
        bool operator==(const Level &) const = default;
    };

    int count = 0; // batteries present; none when 0
    std::optional<Level> level;
    // Summed, in mAh; energy figures are converted at each battery's design voltage.
    std::optional<double> fullCapacity;
    std::optional<double> designCapacity;
    // Full over design capacity in percent, unclamped.
    std::optional<double> healthPercent;
    std::optional<qint64> cycleCount; // the most worn battery's; 0 means unknown
    std::optional<double> temperatureCelsius; // the hottest battery's
    QStringList healthWords; // the kernel's health word of each battery that has one
    // The charge level where charging stops (charge_control_end_threshold, 1...100), when every
    // battery reports the same one.
    std::optional<int> chargeLimitPercent;
    Status status = Status::unknown;
    // Time to empty only while discharging, to full only while charging.
    std::optional<qint64> secondsToEmpty;
    std::optional<qint64> secondsToFull;

    bool operator==(const SystemBattery &) const = default;

    static SystemBattery fromSupplies(const std::vector<PowerSupply> &supplies);
};

} // namespace velmorant
