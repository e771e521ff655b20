/*
 * Declares one battery reading as a plain value type with defaulted equality. Its JsonFields
 * specialization pairs each JSON key with a member pointer, so generic writers and readers can
 * walk the record without code of their own.
 */
#pragma once

#include "core/Date.h"
#include "core/JsonFields.h"

#include <QString>

#include <optional>

namespace velmorant {

// One reading of the internal battery. Capacities in mAh, temperature in °C, times in minutes.
struct BatterySnapshot
{
    Date capturedAt;
    // A plain int rather than an optional, so a snapshot always carries a charge value, which is
    // zero by default.
    int chargePercent = 0;
    std::optional<int> nominalCapacity;
    std::optional<int> designCapacity;
    std::optional<int> healthPercent;
    std::optional<QString> healthCondition;
    std::optional<int> cycleCount;
    std::optional<double> temperatureCelsius;
    bool isPowerConnected = false;
    bool isCharging = false;
    bool isFullyCharged = false;
    std::optional<int> timeToEmptyMinutes;
    std::optional<int> timeToFullMinutes;
    // Where the kernel stops charging, 1...100; absent when it reports none.
    std::optional<int> chargeLimitPercent;

    // Compares every member in declaration order, so an optional that is empty on one side and set
    // on the other makes two snapshots differ.
    bool operator==(const BatterySnapshot &) const = default;
};

// Lists the keys in declaration order; generic code walks this table to reach each member through
// its pointer.
template <> struct JsonFields<BatterySnapshot>
{
    using R = BatterySnapshot;
    static constexpr std::tuple fields {
        field(u"capturedAt", &R::capturedAt),
        field(u"chargePercent", &R::chargePercent),
        field(u"nominalCapacity", &R::nominalCapacity),
        field(u"designCapacity", &R::designCapacity),
        field(u"healthPercent", &R::healthPercent),
        field(u"healthCondition", &R::healthCondition),
        field(u"cycleCount", &R::cycleCount),
        field(u"temperatureCelsius", &R::temperatureCelsius),
        field(u"isPowerConnected", &R::isPowerConnected),
        field(u"isCharging", &R::isCharging),
        field(u"isFullyCharged", &R::isFullyCharged),
        field(u"timeToEmptyMinutes", &R::timeToEmptyMinutes),
        field(u"timeToFullMinutes", &R::timeToFullMinutes),
        field(u"chargeLimitPercent", &R::chargeLimitPercent),
    };
};

} // namespace velmorant
