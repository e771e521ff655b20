#pragma once

#include "core/JsonCoding.h"

namespace velmorant {

// Temperature-alert preferences, kept inside the settings record.
struct BatteryPreferences
{
    static constexpr int minimumThresholdCelsius = 30;
    static constexpr int maximumThresholdCelsius = 45;
    static constexpr int defaultThresholdCelsius = 35;

    bool temperatureAlertsEnabled = false;
    int temperatureAlertThresholdCelsius = defaultThresholdCelsius;

    static int clampedThreshold(qint64 celsius);

    bool operator==(const BatteryPreferences &) const = default;
};

// Writes only the current keys; reads the older "heatProtectionEnabled" and "heatLimitCelsius"
// when the current ones give nothing, and limits the threshold to 30...45.
void toJson(JsonWriter &out, const BatteryPreferences &preferences);
void fromJson(const JsonReader &in, BatteryPreferences &preferences);

} // namespace velmorant
