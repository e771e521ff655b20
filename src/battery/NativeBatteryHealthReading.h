#pragma once

#include "core/Date.h"
#include "core/EnumText.h"
#include "core/JsonFields.h"

#include <QString>

#include <optional>

namespace velmorant {

// The operating system's own verdict on the battery.
enum class NativeBatteryCondition { normal, serviceRecommended, serviceRequired, notAvailable };

// The condition as the interface shows it ("Service Recommended"); none when not available.
inline std::optional<QString> displayText(NativeBatteryCondition condition)
{
    switch (condition) {
    case NativeBatteryCondition::normal:
        return QStringLiteral("Normal");
    case NativeBatteryCondition::serviceRecommended:
        return QStringLiteral("Service Recommended");
    case NativeBatteryCondition::serviceRequired:
        return QStringLiteral("Service Required");
    case NativeBatteryCondition::notAvailable:
        break;
    }
    return std::nullopt;
}

template <> struct EnumTexts<NativeBatteryCondition>
{
    static constexpr std::array values {
        std::pair { NativeBatteryCondition::normal, "normal" },
        std::pair { NativeBatteryCondition::serviceRecommended, "serviceRecommended" },
        std::pair { NativeBatteryCondition::serviceRequired, "serviceRequired" },
        std::pair { NativeBatteryCondition::notAvailable, "notAvailable" },
    };
};

// Battery health as the system states it.
struct NativeBatteryHealthReading
{
    Date capturedAt;
    std::optional<QString> rawCondition; // trimmed; absent when missing or empty
    NativeBatteryCondition condition = NativeBatteryCondition::notAvailable;
    std::optional<int> maximumCapacityPercent; // 0...100
    std::optional<int> cycleCount;

    // The reading used when nothing better is known.
    static NativeBatteryHealthReading notAvailable(Date capturedAt)
    {
        return { capturedAt, std::nullopt, NativeBatteryCondition::notAvailable, std::nullopt, std::nullopt };
    }

    bool operator==(const NativeBatteryHealthReading &) const = default;
};

template <> struct JsonFields<NativeBatteryHealthReading>
{
    using R = NativeBatteryHealthReading;
    static constexpr std::tuple fields {
        field(u"capturedAt", &R::capturedAt),
        field(u"rawCondition", &R::rawCondition),
        field(u"condition", &R::condition),
        field(u"maximumCapacityPercent", &R::maximumCapacityPercent),
        field(u"cycleCount", &R::cycleCount),
    };
};

} // namespace velmorant
