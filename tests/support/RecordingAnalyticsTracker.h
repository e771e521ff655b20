/*
 * Stores every consent change, a count of resets, the latest value of each user property and every
 * logged event; a property or event that fails the screening is dropped without trace.
 */
#pragma once

#include "engagement/AnalyticsConsent.h"
#include "engagement/AnalyticsScreening.h"
#include "engagement/AnalyticsTracking.h"

#include <map>
#include <optional>
#include <vector>

namespace velmorant::test {

// Records what the live tracker would send, after the same screening.
class RecordingAnalyticsTracker : public AnalyticsTracking
{
public:
    std::vector<AnalyticsConsentConfiguration> consentChanges;
    int resetCount = 0;
    std::map<QString, std::optional<QString>> userProperties;
    std::vector<AnalyticsEventRecord> events;

    void applyConsent(bool analyticsEnabled, bool adsMeasurementEnabled) override
    {
        consentChanges.push_back(AnalyticsConsentConfiguration::fromSwitches(analyticsEnabled, adsMeasurementEnabled));
    }

    void resetData() override { ++resetCount; }

    void setUserProperty(const std::optional<QString> &value, const QString &name) override
    {
        // A property is screened as a one-entry parameter set, with a missing value read as empty
        // text; a later set of the same name overwrites the earlier one, and a missing value is
        // stored as such.
        if (!hasPersonalDataKey({ { name, AnalyticsValue::string(value.value_or(QString())) } }))
            userProperties[name] = value;
    }

    void logEvent(AnalyticsEventName name, const AnalyticsParameters &parameters) override
    {
        // An event is kept only when its raw name is valid and none of its parameters has a
        // personal-data key.
        if (isValidAnalyticsName(rawValue(name)) && !hasPersonalDataKey(parameters))
            events.push_back({ name, parameters });
    }
};

} // namespace velmorant::test
