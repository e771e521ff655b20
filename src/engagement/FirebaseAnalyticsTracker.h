#pragma once

#include "engagement/AnalyticsConsent.h"
#include "engagement/AnalyticsTracking.h"
#include "platform/AnalyticsClient.h"

#include <memory>

namespace velmorant {

// The live tracker: screens names and personal keys, then forwards to the usage-analytics client.
class FirebaseAnalyticsTracker : public AnalyticsTracking
{
public:
    explicit FirebaseAnalyticsTracker(std::shared_ptr<AnalyticsClient> client);

    void applyConsent(bool analyticsEnabled, bool adsMeasurementEnabled) override;
    void resetData() override;
    void setUserProperty(const std::optional<QString> &value, const QString &name) override;
    void logEvent(AnalyticsEventName name, const AnalyticsParameters &parameters) override;

private:
    std::shared_ptr<AnalyticsClient> m_client;
};

} // namespace velmorant
