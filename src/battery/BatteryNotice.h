#pragma once

#include "battery/BatterySnapshot.h"

#include <QString>

#include <optional>

namespace velmorant {

// A local notification a battery activity asks the store to post ("Velmorant.battery." + suffix).
struct BatteryNotice
{
    QString suffix;
    QString title;
    QString body;

    bool operator==(const BatteryNotice &) const = default;
};

// Charge above 99 %, reported fully charged, on power.
inline bool isAtFullCharge(const std::optional<BatterySnapshot> &snapshot)
{
    return snapshot && snapshot->chargePercent > 99 && snapshot->isFullyCharged && snapshot->isPowerConnected;
}

} // namespace velmorant
