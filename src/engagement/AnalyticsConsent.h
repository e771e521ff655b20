#pragma once

namespace velmorant {

enum class AnalyticsConsentDecision { granted, denied };

// The four consent settings handed to the analytics client.
struct AnalyticsConsentConfiguration
{
    AnalyticsConsentDecision analyticsStorage = AnalyticsConsentDecision::denied;
    AnalyticsConsentDecision adStorage = AnalyticsConsentDecision::denied;
    AnalyticsConsentDecision adUserData = AnalyticsConsentDecision::denied;
    AnalyticsConsentDecision adPersonalization = AnalyticsConsentDecision::denied;

    // The owner's two switches: ads measurement counts only with analytics on; personalisation never.
    static AnalyticsConsentConfiguration fromSwitches(bool analyticsEnabled, bool adsMeasurementEnabled);

    bool operator==(const AnalyticsConsentConfiguration &) const = default;
};

} // namespace velmorant
