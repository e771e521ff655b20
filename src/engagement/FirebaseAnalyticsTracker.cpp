/*
 * Implements AnalyticsTracking over a shared AnalyticsClient. applyConsent expands the two
 * switches into four consent types, sets collection from the analytics switch, and logs the
 * outcome. User properties and events whose name or key fails screening are dropped without a
 * report. The others are forwarded with their parameter values unwrapped from AnalyticsValue.
 */
#include "engagement/FirebaseAnalyticsTracker.h"

#include "engagement/AnalyticsScreening.h"
#include "platform/Log.h"

namespace velmorant {

namespace {

const Log firebaseAnalyticsTrackerLog("Analytics");

AnalyticsClient::ConsentStatus clientStatus(AnalyticsConsentDecision decision)
{
    // Any decision other than granted is sent as denied.
    return decision == AnalyticsConsentDecision::granted ? AnalyticsClient::ConsentStatus::granted
                                                         : AnalyticsClient::ConsentStatus::denied;
}

QString decisionText(AnalyticsConsentDecision decision)
{
    return decision == AnalyticsConsentDecision::granted ? QStringLiteral("granted") : QStringLiteral("denied");
}

} // namespace

FirebaseAnalyticsTracker::FirebaseAnalyticsTracker(std::shared_ptr<AnalyticsClient> client)
    : m_client(std::move(client))
{
}

void FirebaseAnalyticsTracker::applyConsent(bool analyticsEnabled, bool adsMeasurementEnabled)
{
    const auto configuration = AnalyticsConsentConfiguration::fromSwitches(analyticsEnabled, adsMeasurementEnabled);
    using Type = AnalyticsClient::ConsentType;
    m_client->setConsent({
        { Type::analyticsStorage, clientStatus(configuration.analyticsStorage) },
        { Type::adStorage, clientStatus(configuration.adStorage) },
        { Type::adUserData, clientStatus(configuration.adUserData) },
        { Type::adPersonalization, clientStatus(configuration.adPersonalization) },
    });
    // Collection follows the analytics switch alone; the ads switch reaches the client only
    // through the consent types.
    m_client->setAnalyticsCollectionEnabled(analyticsEnabled);
    firebaseAnalyticsTrackerLog.info(
        QStringLiteral("Analytics collection %1; ad_storage %2; ad_user_data %3; ad_personalization %4")
            .arg(analyticsEnabled ? QStringLiteral("enabled") : QStringLiteral("disabled"),
                decisionText(configuration.adStorage), decisionText(configuration.adUserData),
                decisionText(configuration.adPersonalization)));
}

void FirebaseAnalyticsTracker::resetData()
{
    m_client->resetAnalyticsData();
}

void FirebaseAnalyticsTracker::setUserProperty(const std::optional<QString> &value, const QString &name)
{
    // The property name is screened as if it were a parameter key, with an absent value screened
    // as empty text.
    if (hasPersonalDataKey({ { name, AnalyticsValue::string(value.value_or(QString())) } }))
        return;
    m_client->setUserProperty(value, name);
}

void FirebaseAnalyticsTracker::logEvent(AnalyticsEventName name, const AnalyticsParameters &parameters)
{
    const QString raw = rawValue(name);
    // An invalid event name or any single personal key drops the whole event, not just that key.
    if (!isValidAnalyticsName(raw) || hasPersonalDataKey(parameters))
        return;
    AnalyticsClient::Parameters converted;
    for (const auto &[key, value] : parameters)
        converted.emplace(key, value.value);
    m_client->logEvent(raw, converted);
    // Only the event name is logged, never the parameters.
    firebaseAnalyticsTrackerLog.info(QStringLiteral("Logged analytics event ") + raw);
}

} // namespace velmorant
