#pragma once

#include "engagement/AnalyticsEventName.h"

#include <QString>

#include <cstdint>
#include <map>
#include <variant>

namespace velmorant {

// One event parameter: money as double, counts and positions as integer, everything else as text.
struct AnalyticsValue
{
    std::variant<QString, std::int64_t, double> value;

    static AnalyticsValue string(QString text) { return { std::move(text) }; }
    static AnalyticsValue integer(std::int64_t number) { return { number }; }
    static AnalyticsValue double_(double number) { return { number }; }

    // Same case and equal payload; doubles compare numerically.
    bool operator==(const AnalyticsValue &) const = default;
};

using AnalyticsParameters = std::map<QString, AnalyticsValue>;

// One logged event as the recording tracker keeps it.
struct AnalyticsEventRecord
{
    AnalyticsEventName name;
    AnalyticsParameters parameters;

    bool operator==(const AnalyticsEventRecord &) const = default;
};

} // namespace velmorant
