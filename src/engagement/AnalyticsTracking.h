#pragma once

#include "engagement/AnalyticsValue.h"

#include <QString>

#include <optional>

namespace velmorant {

// The analytics service the store reports to; every call is synchronous, never fails and runs on
// the main thread. The store checks the owner's switches before calling.
class AnalyticsTracking
{
public:
    virtual ~AnalyticsTracking() = default;

    virtual void applyConsent(bool analyticsEnabled, bool adsMeasurementEnabled) = 0;
    virtual void resetData() = 0;
    virtual void setUserProperty(const std::optional<QString> &value, const QString &name) = 0;
    virtual void logEvent(AnalyticsEventName name, const AnalyticsParameters &parameters) = 0;
};

// Reports nothing: the tracker under interface tests and of a store built without one.
class NoOpAnalyticsTracker : public AnalyticsTracking
{
public:
    void applyConsent(bool, bool) override { }
    void resetData() override { }
    void setUserProperty(const std::optional<QString> &, const QString &) override { }
    void logEvent(AnalyticsEventName, const AnalyticsParameters &) override { }
};

} // namespace velmorant
