// The settings record as stored: lenient decoding, then a stable round trip.
#include "FuzzSupport.h"

#include "store/AppSettings.h"

using namespace velmorant;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto settings = fuzz::checkRoundTrip<AppSettings>(fuzz::bytesOf(data, size));
    if (!settings)
        return 0;
    fuzz::check(settings->schemaVersion >= AppSettings::legacySchemaVersion, "a schema version below 14 reads as 13");
    fuzz::check(!settings->adsMeasurementEnabled || settings->analyticsEnabled,
        "advertising measurement is on only with analytics");
    const int threshold = settings->batteryPreferences.temperatureAlertThresholdCelsius;
    fuzz::check(threshold >= BatteryPreferences::minimumThresholdCelsius
            && threshold <= BatteryPreferences::maximumThresholdCelsius,
        "the alert threshold is held to 30...45", QString::number(threshold));
    fuzz::check(!settings->instantQuoteInstallationID.isNull(), "the installation identifier is never null");
    return 0;
}
