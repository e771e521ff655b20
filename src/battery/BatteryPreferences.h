#pragma once

#include "core/JsonFields.h"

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
void fromJson(const JsonReader &in, BatteryPreferences &preferences);

// A threshold reads as any whole number, limited to 30...45.
struct TemperatureThresholdCoding
{
    static QJsonValue encode(int celsius, const CodingOptions &options);
    static int decode(const QJsonValue &value, const CodingOptions &options, const QString &path);
};

template <> struct JsonFields<BatteryPreferences>
{
    using R = BatteryPreferences;
    static constexpr auto enabled
        = field(u"temperatureAlertsEnabled", &R::temperatureAlertsEnabled, FieldRule::fallback);
    static constexpr auto threshold = field(u"temperatureAlertThresholdCelsius", &R::temperatureAlertThresholdCelsius,
        FieldRule::fallback, coding<TemperatureThresholdCoding>);
    static constexpr std::tuple fields { enabled, threshold };
};

} // namespace velmorant
