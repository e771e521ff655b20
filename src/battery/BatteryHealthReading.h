#pragma once

#include "battery/BatterySnapshot.h"
#include "battery/NativeBatteryHealthReading.h"
#include "core/JsonFields.h"

namespace velmorant {

// The health figures recorded when a guided check begins and ends.
struct BatteryHealthReading
{
    Date capturedAt;
    std::optional<int> healthPercent;
    std::optional<int> nominalCapacity;
    std::optional<int> designCapacity;
    std::optional<QString> healthCondition;

    // The system's own figures win where it has them; the snapshot fills the rest.
    static BatteryHealthReading fromSnapshot(
        const BatterySnapshot &snapshot, const std::optional<NativeBatteryHealthReading> &native);

    bool operator==(const BatteryHealthReading &) const = default;
};

template <> struct JsonFields<BatteryHealthReading>
{
    using R = BatteryHealthReading;
    static constexpr std::tuple fields {
        field(u"capturedAt", &R::capturedAt),
        field(u"healthPercent", &R::healthPercent),
        field(u"nominalCapacity", &R::nominalCapacity),
        field(u"designCapacity", &R::designCapacity),
        field(u"healthCondition", &R::healthCondition),
    };
};

} // namespace velmorant
