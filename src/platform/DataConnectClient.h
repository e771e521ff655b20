#pragma once

#include "platform/AttestationTokenProvider.h"
#include "platform/CancellationToken.h"
#include "platform/Error.h"
#include "platform/HttpTransport.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <QCoroTask>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace velmorant {

enum class DataConnectFetchPolicy {
    preferCache, // a cached result younger than the maximum age, else the service
    cacheOnly, // only a cached result, however old
    serverOnly, // always the service
};

enum class DataConnectSource { server, cache };

// Which connector of which service the queries go to.
struct DataConnectConnectorConfig
{
    QString serviceId;
    QString location;
    QString connector;
};

// Where the service is and how long results stay in the in-memory cache.
struct DataConnectSettings
{
    QString host;
    int port = 443;
    bool sslEnabled = true;
    double maxCacheAge = 300.0; // seconds
};

// The project and key the requests are made for.
struct DataConnectApp
{
    QString projectId;
    QString apiKey; // sent only when not empty

    static DataConnectApp fromBuildConfig();
};

// A result as the service sent it: data is absent when the reply had none.
struct DataConnectResult
{
    std::optional<QJsonObject> data;
    DataConnectSource source = DataConnectSource::server;
};

// A query the service refused or answered in a form that cannot be read.
class DataConnectError : public Error
{
public:
    enum class Kind {
        httpStatus, // the service answered with a status other than 2xx
        queryFailed, // the reply listed errors
        invalidResponse, // the reply was not a JSON object
        notCached, // cache only, and nothing is cached for the query
    };

    DataConnectError(Kind kind, QString description, int status = 0, QStringList messages = {})
        : Error(std::move(description))
        , m_kind(kind)
        , m_status(status)
        , m_messages(std::move(messages))
    {
    }

    Kind kind() const { return m_kind; }
    int status() const { return m_status; }
    const QStringList &messages() const { return m_messages; } // the service's own error texts

private:
    Kind m_kind;
    int m_status;
    QStringList m_messages;
};

// Client of the hosted database's executeQuery method, with an in-memory result cache.
// Always held in a shared_ptr (a running query keeps its client alive); used on the main thread.
class DataConnectClient : public std::enable_shared_from_this<DataConnectClient>
{
public:
    using SecondsSource = std::function<double()>;

    DataConnectClient(DataConnectApp app, DataConnectConnectorConfig config, DataConnectSettings settings,
        std::shared_ptr<HttpTransport> transport,
        std::shared_ptr<AttestationTokenProvider> attestation = std::make_shared<NoAttestationTokenProvider>(),
        SecondsSource uptime = {});

    // Sends plain http to a local emulator instead. Only loopback hosts, and only in builds with
    // test hooks; returns false (and changes nothing) otherwise.
    bool useEmulator(const QString &host, int port);

    QUrl executeQueryURL() const;
    const DataConnectSettings &settings() const { return m_settings; }

    // Throws NetworkError for transport failures and DataConnectError for everything else.
    QCoro::Task<DataConnectResult> executeQuery(
        QString operationName, QJsonObject variables, DataConnectFetchPolicy policy, CancellationToken token = {});

    // The data of one reply, absent when the reply has none. Throws DataConnectError for a status
    // other than 2xx, a body that is not a JSON object, listed errors, or data that is not an object.
    static std::optional<QJsonObject> readReply(const HttpResponse &response, const QString &operationName);

private:
    struct CachedResult
    {
        QJsonObject data;
        double storedAt = 0;
    };

    static QCoro::Task<DataConnectResult> run(std::shared_ptr<DataConnectClient> self, QString operationName,
        QJsonObject variables, DataConnectFetchPolicy policy, CancellationToken token);
    static QString cacheKey(const QString &operationName, const QJsonObject &variables);

    DataConnectApp m_app;
    DataConnectConnectorConfig m_config;
    DataConnectSettings m_settings;
    std::shared_ptr<HttpTransport> m_transport;
    std::shared_ptr<AttestationTokenProvider> m_attestation;
    SecondsSource m_uptime;
    QString m_scheme = QStringLiteral("https");
    std::map<QString, CachedResult> m_cache;
};

} // namespace velmorant
