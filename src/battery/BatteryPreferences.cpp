#include "battery/BatteryPreferences.h"

#include <algorithm>

namespace velmorant {

int BatteryPreferences::clampedThreshold(qint64 celsius)
{
    return static_cast<int>(std::clamp<qint64>(celsius, minimumThresholdCelsius, maximumThresholdCelsius));
}

void toJson(JsonWriter &out, const BatteryPreferences &preferences)
{
    out.set(u"temperatureAlertsEnabled", preferences.temperatureAlertsEnabled);
    out.set(u"temperatureAlertThresholdCelsius", preferences.temperatureAlertThresholdCelsius);
}

void fromJson(const JsonReader &in, BatteryPreferences &preferences)
{
    auto enabled = in.optional<bool>(u"temperatureAlertsEnabled");
    if (!enabled)
        enabled = in.optional<bool>(u"heatProtectionEnabled");
    preferences.temperatureAlertsEnabled = enabled.value_or(false);

    auto threshold = in.optional<qint64>(u"temperatureAlertThresholdCelsius");
    if (!threshold)
        threshold = in.optional<qint64>(u"heatLimitCelsius");
    preferences.temperatureAlertThresholdCelsius
        = BatteryPreferences::clampedThreshold(threshold.value_or(BatteryPreferences::defaultThresholdCelsius));
}

} // namespace velmorant
