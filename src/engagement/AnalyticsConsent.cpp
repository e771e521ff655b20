/*
 * Derives the four consent settings from the owner's two switches.
 */
#include "engagement/AnalyticsConsent.h"

namespace velmorant {

AnalyticsConsentConfiguration AnalyticsConsentConfiguration::fromSwitches(
    bool analyticsEnabled, bool adsMeasurementEnabled)
{
    using D = AnalyticsConsentDecision;
    // With analytics off the ads switch has no effect: fromSwitches(false, true) denies all four
    // settings, and personalisation is denied in every case.
    const D ads = analyticsEnabled && adsMeasurementEnabled ? D::granted : D::denied;
    return { analyticsEnabled ? D::granted : D::denied, ads, ads, D::denied };
}

} // namespace velmorant
