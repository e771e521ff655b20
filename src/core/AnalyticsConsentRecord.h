#pragma once

#include "core/Date.h"
#include "core/JsonCoding.h"

#include <QString>

namespace velmorant {

// The owner's last decision on analytics and advertising measurement.
struct AnalyticsConsentRecord
{
    enum class Source { onboarding, settings };

    bool analyticsEnabled = false;
    bool adsMeasurementEnabled = false;
    Date updatedAt;
    Source source = Source::onboarding;
    QString noticeVersion;

    bool operator==(const AnalyticsConsentRecord &) const = default;
};

// All five keys are required.
void toJson(JsonWriter &out, const AnalyticsConsentRecord &value);
void fromJson(const JsonReader &in, AnalyticsConsentRecord &out);

template <> struct EnumTexts<AnalyticsConsentRecord::Source>
{
    using S = AnalyticsConsentRecord::Source;
    static constexpr std::array values { std::pair { S::onboarding, "onboarding" },
        std::pair { S::settings, "settings" } };
};

} // namespace velmorant
