#pragma once

#include "platform/AnalyticsClient.h"
#include "platform/CancellationToken.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <QCoroTask>

#include <chrono>
#include <deque>
#include <memory>

namespace velmorant {

class HttpTransport;

// Where the analytics service's HTTP collection endpoint is and which app this build reports as.
struct MeasurementProtocolSettings
{
    QString appID;
    QString apiSecret;
    QUrl endpoint;

    static QUrl defaultEndpoint();
    // From the build configuration; none unless both the app ID and the secret were given.
    static std::optional<MeasurementProtocolSettings> fromBuild();
};

// The live analytics client. With settings it sends events through the service's HTTP collection
// protocol: they wait in memory (bounded, oldest dropped first) and leave in batches of at most 25 on
// a timer; a batch that fails is dropped. Without settings it keeps consent, the collection switch and
// the user properties and sends nothing. Nothing is queued unless collection is on and analytics
// storage is granted (both start off). Only the instance identifier is written to disk.
class MeasurementProtocolAnalyticsClient : public QObject, public AnalyticsClient
{
    Q_OBJECT
public:
    static constexpr int maxEventsPerRequest = 25;
    static constexpr std::size_t maxWaitingEvents = 500;

    // instanceIDFile: empty means "analytics-instance-id" in the application's config folder.
    MeasurementProtocolAnalyticsClient(std::optional<MeasurementProtocolSettings> settings,
        std::shared_ptr<HttpTransport> transport, QString instanceIDFile = {},
        std::chrono::milliseconds batchInterval = std::chrono::seconds(5), QObject *parent = nullptr);
    ~MeasurementProtocolAnalyticsClient() override;

    void setConsent(const ConsentSettings &consent) override;
    void setAnalyticsCollectionEnabled(bool enabled) override;
    void logEvent(const QString &name, const Parameters &parameters) override;
    void setUserProperty(const std::optional<QString> &value, const QString &name) override;
    void resetAnalyticsData() override;

    const ConsentSettings &consent() const { return m_consent; }
    bool isCollectionEnabled() const { return m_collectionEnabled; }
    const std::map<QString, QString> &userProperties() const { return m_userProperties; }
    std::size_t waitingEventCount() const { return m_waiting.size(); }

    // Sends everything that waits now; the batch timer calls it.
    QCoro::Task<void> flush();

private:
    struct Event
    {
        QString name;
        Parameters parameters;
    };

    bool mayCollect() const;
    void dropWaiting();
    QString instanceID(); // read or created on first use; empty when the file cannot be kept
    QByteArray requestBody(const QString &instanceID, const std::vector<Event> &events) const;

    std::optional<MeasurementProtocolSettings> m_settings;
    std::shared_ptr<HttpTransport> m_transport;
    QString m_instanceIDFile;
    QString m_instanceID;
    ConsentSettings m_consent;
    bool m_collectionEnabled = false;
    std::map<QString, QString> m_userProperties;
    std::deque<Event> m_waiting;
    QTimer m_batchTimer;
    bool m_flushing = false;
    CancellationToken m_inFlight; // cancelled when consent is withdrawn or the data is reset
};

} // namespace velmorant
