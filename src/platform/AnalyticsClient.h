#pragma once

#include <QString>

#include <cstdint>
#include <map>
#include <optional>
#include <variant>

namespace velmorant {

// The usage-analytics client: consent, the collection switch, events, user properties and reset.
// Calls are made on the main thread and never fail; what the client does with them is its own.
class AnalyticsClient
{
public:
    enum class ConsentType { analyticsStorage, adStorage, adUserData, adPersonalization };
    enum class ConsentStatus { granted, denied };
    using ConsentSettings = std::map<ConsentType, ConsentStatus>;
    using ParameterValue = std::variant<QString, std::int64_t, double>;
    using Parameters = std::map<QString, ParameterValue>;

    virtual ~AnalyticsClient() = default;

    // Types missing from the map keep their earlier setting.
    virtual void setConsent(const ConsentSettings &consent) = 0;
    virtual void setAnalyticsCollectionEnabled(bool enabled) = 0;
    virtual void logEvent(const QString &name, const Parameters &parameters) = 0;
    // No value clears the property.
    virtual void setUserProperty(const std::optional<QString> &value, const QString &name) = 0;
    // Forgets this installation's analytics identity and everything not yet sent.
    virtual void resetAnalyticsData() = 0;
};

} // namespace velmorant
