/*
 * Records each AnalyticsClient call as one alternative of a variant in a single vector, so a test
 * can compare the whole sequence, both kinds and order, against an expected list.
 */
#pragma once

#include "platform/AnalyticsClient.h"

#include <QString>

#include <optional>
#include <variant>
#include <vector>

namespace velmorant::test {

// An analytics client that keeps every call, in order.
class RecordingAnalyticsClient : public AnalyticsClient
{
public:
    struct ConsentCall
    {
        ConsentSettings consent;
        // Defaulted equality on each call type lets vectors of Call compare with ==, since
        // std::variant compares the alternative index first and then the value.
        bool operator==(const ConsentCall &) const = default;
    };
    struct CollectionCall
    {
        bool enabled;
        bool operator==(const CollectionCall &) const = default;
    };
    struct EventCall
    {
        QString name;
        Parameters parameters;
        bool operator==(const EventCall &) const = default;
    };
    struct PropertyCall
    {
        std::optional<QString> value;
        QString name;
        bool operator==(const PropertyCall &) const = default;
    };
    // ResetCall carries no data, so any two resets are equal and only their position in calls
    // tells them apart.
    struct ResetCall
    {
        bool operator==(const ResetCall &) const = default;
    };
    using Call = std::variant<ConsentCall, CollectionCall, EventCall, PropertyCall, ResetCall>;

    std::vector<Call> calls;

    void setConsent(const ConsentSettings &consent) override { calls.push_back(ConsentCall { consent }); }
    void setAnalyticsCollectionEnabled(bool enabled) override { calls.push_back(CollectionCall { enabled }); }
    void logEvent(const QString &name, const Parameters &parameters) override
    {
        calls.push_back(EventCall { name, parameters });
    }
    // The order of the arguments, value and then name, follows the overridden interface.
    void setUserProperty(const std::optional<QString> &value, const QString &name) override
    {
        calls.push_back(PropertyCall { value, name });
    }
    void resetAnalyticsData() override { calls.push_back(ResetCall {}); }
};

} // namespace velmorant::test
