/*
 * Reads the temperature-alert preferences from JSON and keeps the threshold within 30...45.
 * fromJson reads the current fields first; then, for each current key without a value, it takes
 * the older key's value, or the default when that is absent too.
 */
#include "battery/BatteryPreferences.h"

#include <algorithm>

namespace velmorant {

int BatteryPreferences::clampedThreshold(qint64 celsius)
{
    return static_cast<int>(std::clamp<qint64>(celsius, minimumThresholdCelsius, maximumThresholdCelsius));
}

QJsonValue TemperatureThresholdCoding::encode(int celsius, const CodingOptions &options)
{
    return JsonCoding<int>::encode(celsius, options);
}

int TemperatureThresholdCoding::decode(const QJsonValue &value, const CodingOptions &options, const QString &path)
{
    // Read as a 64-bit number before clamping, so a large whole number such as 5000000000 becomes
    // 45.
    return BatteryPreferences::clampedThreshold(JsonCoding<qint64>::decode(value, options, path));
}

void fromJson(const JsonReader &in, BatteryPreferences &preferences)
{
    using Fields = JsonFields<BatteryPreferences>;
    readFields(in, preferences);
    // An older "heatProtectionEnabled" counts only when the current key has no value.
    if (!in.hasValue(Fields::enabled.name()))
        preferences.temperatureAlertsEnabled = in.optional<bool>(u"heatProtectionEnabled").value_or(false);
    if (!in.hasValue(Fields::threshold.name())) {
        // The older key decodes through the same coding, so a stored 60 also becomes 45.
        preferences.temperatureAlertThresholdCelsius = in.optional<int, TemperatureThresholdCoding>(u"heatLimitCelsius")
                                                           .value_or(BatteryPreferences::defaultThresholdCelsius);
    }
}

} // namespace velmorant
