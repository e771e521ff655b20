/*
 * Runs named queries against the hosted database's executeQuery endpoint and keeps successful
 * replies in a cache in memory. executeQuery hands a shared pointer to the client into run, so the
 * client stays alive while the task is suspended. run first consults the cache according to the
 * fetch policy. It then builds a POST request carrying the API key and, when available, an
 * attestation token. Finally it passes the reply to readReply and stores any data it returns.
 * Cache entries are stamped with the uptime source, so their ages keep growing while the computer
 * sleeps.
 */
#include "platform/DataConnectClient.h"

#include "platform/BootTime.h"
#include "platform/Log.h"
#include "platform/NetworkError.h"

#include "BuildConfig.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

namespace velmorant {

static const Log dataConnectClientLog("DataConnect");

// Requests idle for this long fail as timed out.
static constexpr std::chrono::milliseconds requestTimeout { 60000 };
static constexpr std::chrono::milliseconds requestDeadline { 300000 };
static constexpr qint64 maxReplyBytes = 32 * 1024 * 1024; // as large as the catalogue cache may grow

// Takes the project id and API key compiled into the build.
DataConnectApp DataConnectApp::fromBuildConfig()
{
    return { QString::fromUtf8(BuildConfig::catalogueProject), QString::fromUtf8(BuildConfig::catalogueApiKey) };
}

// A null attestation provider becomes one that never yields a token, so run never checks for null.
// An empty uptime source falls back to CLOCK_BOOTTIME seconds.
DataConnectClient::DataConnectClient(DataConnectApp app, DataConnectConnectorConfig config,
    DataConnectSettings settings, std::shared_ptr<HttpTransport> transport,
    std::shared_ptr<AttestationTokenProvider> attestation, SecondsSource uptime)
    : m_app(std::move(app))
    , m_config(std::move(config))
    , m_settings(std::move(settings))
    , m_transport(std::move(transport))
    , m_attestation(attestation ? std::move(attestation) : std::make_shared<NoAttestationTokenProvider>())
    , m_uptime(uptime ? std::move(uptime) : SecondsSource(bootTimeSeconds))
{
}

// Changes only host, port and scheme, and only in builds with test hooks. A refused redirect
// returns false and leaves the settings as they were. A loopback host with port 1 to 65535 is
// accepted and switches to plain http.
bool DataConnectClient::useEmulator(const QString &host, int port)
{
    if (!BuildConfig::testHooks) {
        dataConnectClientLog.warning(QStringLiteral("Emulator redirect ignored: this build has no test hooks"));
        return false;
    }
    if (!HttpTransport::isLoopbackHost(host) || port <= 0 || port > 65535) {
        dataConnectClientLog.warning(
            QStringLiteral("Emulator redirect ignored: only a loopback host and a valid port are accepted"));
        return false;
    }
    m_settings.host = host;
    m_settings.port = port;
    m_settings.sslEnabled = false;
    return true;
}

QUrl DataConnectClient::executeQueryURL() const
{
    // Each segment is percent-encoded so that no configured text can change the path.
    const auto segment = [](const QString &text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); };
    QUrl url;
    url.setScheme(m_settings.sslEnabled ? QStringLiteral("https") : QStringLiteral("http"));
    url.setHost(m_settings.host);
    // The port appears only when it differs from the scheme's default: https on 443 gives no port,
    // while http on 8080 gives ":8080".
    if (m_settings.port != (m_settings.sslEnabled ? 443 : 80))
        url.setPort(m_settings.port);
    // TolerantMode keeps the already-encoded escapes as they are: a connector "a/b" is written as
    // "a%2Fb" and stays one segment.
    url.setPath(QStringLiteral("/v1/projects/%1/locations/%2/services/%3/connectors/%4:executeQuery")
                    .arg(segment(m_app.projectId), segment(m_config.location), segment(m_config.serviceId),
                        segment(m_config.connector)),
        QUrl::TolerantMode);
    return url;
}

QString DataConnectClient::cacheKey(const QString &operationName, const QJsonObject &variables)
{
    // QJsonObject keeps its keys sorted, so equal variables give equal text.
    return operationName + QLatin1Char('\n')
        + QString::fromUtf8(QJsonDocument(variables).toJson(QJsonDocument::Compact));
}

QCoro::Task<DataConnectResult> DataConnectClient::executeQuery(
    QString operationName, QJsonObject variables, DataConnectFetchPolicy policy, CancellationToken token)
{
    // shared_from_this requires that the client is already owned by a shared_ptr.
    return run(shared_from_this(), std::move(operationName), std::move(variables), policy, std::move(token));
}

// Gives the body's error.message, or an empty string when the body is not JSON or has no such
// field.
static QString serviceErrorMessage(const QByteArray &body)
{
    const QJsonObject error = QJsonDocument::fromJson(body).object().value(u"error").toObject();
    return error.value(u"message").toString();
}

std::optional<QJsonObject> DataConnectClient::readReply(const HttpResponse &response, const QString &operationName)
{
    if (response.status < 200 || response.status > 299) {
        const QString message = serviceErrorMessage(response.body);
        dataConnectClientLog.warning(
            QStringLiteral("%1 failed with HTTP status %2").arg(operationName).arg(response.status));
        QString description = QStringLiteral("The hosted database answered with HTTP status %1").arg(response.status);
        // Status 403 with message "denied" gives "...status 403: denied"; with no message it gives
        // "...status 403.".
        description += message.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + message;
        throw DataConnectError(DataConnectError::Kind::httpStatus, description, response.status,
            message.isEmpty() ? QStringList() : QStringList { message });
    }

    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(response.body, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        throw DataConnectError(DataConnectError::Kind::invalidResponse,
            QStringLiteral("The hosted database sent a reply to %1 that could not be read.").arg(operationName),
            response.status);
    const QJsonObject reply = document.object();

    // An errors list that is not empty fails the whole query, even when data came back with it.
    const QJsonArray errors = reply.value(u"errors").toArray();
    if (!errors.isEmpty()) {
        QStringList messages;
        for (const QJsonValue &error : errors) {
            const QString message = error.toObject().value(u"message").toString();
            messages.append(message.isEmpty() ? QStringLiteral("unknown error") : message);
        }
        dataConnectClientLog.warning(QStringLiteral("%1 returned %2 error(s)").arg(operationName).arg(messages.size()));
        throw DataConnectError(DataConnectError::Kind::queryFailed,
            QStringLiteral("The hosted database reported an error for %1: %2")
                .arg(operationName, messages.join(QStringLiteral("; "))),
            response.status, messages);
    }

    const QJsonValue data = reply.value(u"data");
    // Data that is absent or null is allowed and yields no result object; any other non-object
    // value counts as unreadable.
    if (!data.isUndefined() && !data.isNull() && !data.isObject())
        throw DataConnectError(DataConnectError::Kind::invalidResponse,
            QStringLiteral("The hosted database sent a reply to %1 that could not be read.").arg(operationName),
            response.status);
    if (data.isObject())
        return data.toObject();
    return std::nullopt;
}

QCoro::Task<DataConnectResult> DataConnectClient::run(std::shared_ptr<DataConnectClient> self, QString operationName,
    QJsonObject variables, DataConnectFetchPolicy policy, CancellationToken token)
{
    const QString key = cacheKey(operationName, variables);
    // serverOnly skips the cache entirely. cacheOnly accepts an entry of any age. Other policies
    // accept an entry only while it is younger than maxCacheAge: with 300 and an entry stored at
    // uptime 1000, a call at 1200 (age 200) is answered from the cache, while one at 1400 (age
    // 400) goes to the server. A stale entry is left in place until a new reply overwrites it.
    if (policy != DataConnectFetchPolicy::serverOnly) {
        const auto cached = self->m_cache.find(key);
        if (cached != self->m_cache.end()) {
            const double age = self->m_uptime() - cached->second.storedAt;
            if (policy == DataConnectFetchPolicy::cacheOnly || age < self->m_settings.maxCacheAge)
                co_return DataConnectResult { cached->second.data, DataConnectSource::cache };
        }
        // cacheOnly with no entry fails here without sending anything.
        if (policy == DataConnectFetchPolicy::cacheOnly)
            throw DataConnectError(DataConnectError::Kind::notCached,
                QStringLiteral("No cached result is available for %1.").arg(operationName));
    }

    HttpRequest request;
    request.url = self->executeQueryURL();
    request.method = "POST";
    request.timeout = requestTimeout;
    request.deadline = requestDeadline;
    request.maxReplyBytes = maxReplyBytes;
    request.body = QJsonDocument(
        QJsonObject { { QStringLiteral("operationName"), operationName }, { QStringLiteral("variables"), variables } })
                       .toJson(QJsonDocument::Compact);
    // The API key header is sent only when a key is configured.
    if (!self->m_app.apiKey.isEmpty())
        request.headers.append({ "x-goog-api-key", self->m_app.apiKey.toUtf8() });
    QString attestationToken;
    // Any failure to get a token is logged and the request goes ahead without one.
    try {
        attestationToken = co_await self->m_attestation->currentToken();
    } catch (const std::exception &error) {
        dataConnectClientLog.warning(QStringLiteral("Sending %1 without an attestation token: %2")
                                         .arg(operationName, QString::fromUtf8(error.what())));
    }
    // The token may have been cancelled while the attestation call was suspended; this stops
    // before anything is sent.
    token.throwIfCancelled();
    if (!attestationToken.isEmpty())
        request.headers.append({ "X-Firebase-AppCheck", attestationToken.toUtf8() });

    // Errors and cancellation from the transport propagate out of run unchanged.
    const HttpResponse response = co_await self->m_transport->send(std::move(request), token);

    // When readReply throws, the cache is not touched, so an earlier entry under this key
    // survives.
    const std::optional<QJsonObject> data = readReply(response, operationName);
    DataConnectResult result;
    if (data) {
        result.data = *data;
        // A reply without data answers nothing, so it is not kept.
        self->m_cache[key] = CachedResult { *result.data, self->m_uptime() };
    }
    co_return result;
}

} // namespace velmorant
