/*
 * Holds the owner's analytics and ads-measurement choices, with when they were made, where in the
 * app, and under which notice version. Records compare with defaulted equality. The EnumTexts
 * table gives the source its JSON strings, and the JsonFields table lists the five keys.
 */
#pragma once

#include "core/Date.h"
#include "core/JsonFields.h"

#include <QString>

namespace velmorant {

// The owner's last decision on analytics and advertising measurement.
struct AnalyticsConsentRecord
{
    enum class Source { onboarding, settings };

    bool analyticsEnabled = false;
    bool adsMeasurementEnabled = false;
    Date updatedAt;
    // A default-built record names onboarding as its source and has both permissions off.
    Source source = Source::onboarding;
    QString noticeVersion;

    bool operator==(const AnalyticsConsentRecord &) const = default;
};

// The JSON strings for each source value, used when the source field is written or read.
template <> struct EnumTexts<AnalyticsConsentRecord::Source>
{
    using S = AnalyticsConsentRecord::Source;
    static constexpr std::array values { std::pair { S::onboarding, "onboarding" },
        std::pair { S::settings, "settings" } };
};

// All five keys are required.
template <> struct JsonFields<AnalyticsConsentRecord>
{
    using R = AnalyticsConsentRecord;
    static constexpr std::tuple fields {
        field(u"analyticsEnabled", &R::analyticsEnabled),
        field(u"adsMeasurementEnabled", &R::adsMeasurementEnabled),
        field(u"updatedAt", &R::updatedAt),
        field(u"source", &R::source),
        field(u"noticeVersion", &R::noticeVersion),
    };
};

} // namespace velmorant
