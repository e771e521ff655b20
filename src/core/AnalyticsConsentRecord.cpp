/*
 * Writes and reads the consent record as a JSON object with one key per field; every key is
 * required on read.
 */
#include "core/AnalyticsConsentRecord.h"

namespace velmorant {

// Writes the same five keys that fromJson requires.
void toJson(JsonWriter &out, const AnalyticsConsentRecord &value)
{
    out.set(u"analyticsEnabled", value.analyticsEnabled);
    out.set(u"adsMeasurementEnabled", value.adsMeasurementEnabled);
    out.set(u"updatedAt", value.updatedAt);
    out.set(u"source", value.source);
    out.set(u"noticeVersion", value.noticeVersion);
}

void fromJson(const JsonReader &in, AnalyticsConsentRecord &out)
{
    out.analyticsEnabled = in.required<bool>(u"analyticsEnabled");
    out.adsMeasurementEnabled = in.required<bool>(u"adsMeasurementEnabled");
    out.updatedAt = in.required<Date>(u"updatedAt");
    out.source = in.required<AnalyticsConsentRecord::Source>(u"source");
    out.noticeVersion = in.required<QString>(u"noticeVersion");
}

} // namespace velmorant
