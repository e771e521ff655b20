#include "store/AppSettings.h"

#include <algorithm>

namespace velmorant {

const AppSettings &AppSettings::defaultValue()
{
    static const AppSettings record = [] {
        AppSettings value;
        value.instantQuoteInstallationID = Uuid::random();
        return value;
    }();
    return record;
}

void fromJson(const JsonReader &in, AppSettings &out)
{
    // Records from before first-run setup existed belong to owners who are past it.
    out.hasCompletedOnboarding = true;
    out.instantQuoteInstallationID = Uuid::random();
    readFields(in, out);
    out.schemaVersion = std::max(out.schemaVersion, AppSettings::legacySchemaVersion);
    // Advertising measurement never outlives consent to analytics.
    out.adsMeasurementEnabled = out.adsMeasurementEnabled && out.analyticsEnabled;
    if (!in.hasValue(JsonFields<AppSettings>::coverageHistory.name()) && out.lastCoverage)
        out.coverageHistory = { *out.lastCoverage };
}

} // namespace velmorant
