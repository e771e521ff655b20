/*
 * Queues analytics events in memory and posts them as JSON batches through HttpTransport, gated by
 * consent and a collection switch. logEvent appends to m_waiting and arms a single-shot timer
 * whose expiry runs flush, which takes up to 25 events per request and awaits each send.
 * m_flushing keeps one flush running at a time, and m_inFlight lets consent withdrawal, a reset or
 * destruction cancel the send in progress.
 */
#include "platform/MeasurementProtocolAnalyticsClient.h"

#include "platform/AppPaths.h"
#include "platform/HttpTransport.h"
#include "platform/Log.h"

#include "BuildConfig.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUrlQuery>

namespace velmorant {

namespace {

const Log measurementProtocolAnalyticsClientLog("Analytics");

// 16 random bytes from the system generator as 32 lowercase hex digits, the exact form
// isInstanceID accepts, so a stored file in any other form is replaced.
QString newInstanceID()
{
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(words), sizeof words).toHex());
}

bool isInstanceID(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^[0-9a-f]{32}$"));
    return pattern.match(text).hasMatch();
}

QJsonValue parameterJson(const AnalyticsClient::ParameterValue &value)
{
    return std::visit(
        [](const auto &payload) -> QJsonValue {
            using T = std::decay_t<decltype(payload)>;
            if constexpr (std::is_same_v<T, std::int64_t>)
                return static_cast<qint64>(payload);
            else
                return payload;
        },
        value);
}

// Any status other than granted is sent as DENIED.
const char *consentText(AnalyticsClient::ConsentStatus status)
{
    return status == AnalyticsClient::ConsentStatus::granted ? "GRANTED" : "DENIED";
}

} // namespace

QUrl MeasurementProtocolSettings::defaultEndpoint()
{
    return QUrl(QStringLiteral("https://www.google-analytics.com/mp/collect"));
}

// Empty build values mean analytics is not configured; the client then keeps its settings but
// never sends.
std::optional<MeasurementProtocolSettings> MeasurementProtocolSettings::fromBuild()
{
    const QString appID = QString::fromUtf8(BuildConfig::analyticsAppID);
    const QString secret = QString::fromUtf8(BuildConfig::analyticsApiSecret);
    if (appID.isEmpty() || secret.isEmpty())
        return std::nullopt;
    return MeasurementProtocolSettings { appID, secret, defaultEndpoint() };
}

MeasurementProtocolAnalyticsClient::MeasurementProtocolAnalyticsClient(
    std::optional<MeasurementProtocolSettings> settings, std::shared_ptr<HttpTransport> transport,
    QString instanceIDFile, std::chrono::milliseconds batchInterval, QObject *parent)
    : QObject(parent)
    , m_settings(std::move(settings))
    , m_transport(std::move(transport))
    , m_instanceIDFile(std::move(instanceIDFile))
{
    // Single-shot, and armed only from logEvent, so the interval counts from the first event that
    // waits.
    m_batchTimer.setSingleShot(true);
    m_batchTimer.setInterval(batchInterval);
    // The flush task is not awaited; it runs on its own.
    connect(&m_batchTimer, &QTimer::timeout, this, [this] { flush(); });
}

MeasurementProtocolAnalyticsClient::~MeasurementProtocolAnalyticsClient()
{
    // The aborted batch resumes its flush here, while the members still live; with nothing left
    // waiting it ends at once.
    dropWaiting();
}

// Analytics storage must be explicitly granted; a type never set counts as not granted.
bool MeasurementProtocolAnalyticsClient::mayCollect() const
{
    const auto storage = m_consent.find(ConsentType::analyticsStorage);
    return m_settings && m_collectionEnabled && storage != m_consent.end() && storage->second == ConsentStatus::granted;
}

// Clears the queue, stops the timer and cancels the current send; a running flush then catches the
// failure, finds the queue empty and leaves its loop.
void MeasurementProtocolAnalyticsClient::dropWaiting()
{
    m_waiting.clear();
    m_batchTimer.stop();
    m_inFlight.cancel();
}

void MeasurementProtocolAnalyticsClient::setConsent(const ConsentSettings &consent)
{
    for (const auto &[type, status] : consent)
        m_consent[type] = status;
    // Withdrawing consent or switching collection off discards events queued under the earlier
    // permission.
    if (!mayCollect())
        dropWaiting();
}

void MeasurementProtocolAnalyticsClient::setAnalyticsCollectionEnabled(bool enabled)
{
    m_collectionEnabled = enabled;
    if (!mayCollect())
        dropWaiting();
}

void MeasurementProtocolAnalyticsClient::logEvent(const QString &name, const Parameters &parameters)
{
    if (!mayCollect())
        return;
    // At 500 waiting the oldest event makes room, so the queue never grows past that count.
    if (m_waiting.size() >= maxWaitingEvents)
        m_waiting.pop_front();
    m_waiting.push_back({ name, parameters });
    // While a flush runs, its loop picks up the new event, so the timer is armed only when idle.
    if (!m_batchTimer.isActive() && !m_flushing)
        m_batchTimer.start();
}

// Properties are kept even without consent and go into every later request body; nullopt removes
// the named property.
void MeasurementProtocolAnalyticsClient::setUserProperty(const std::optional<QString> &value, const QString &name)
{
    if (value)
        m_userProperties[name] = *value;
    else
        m_userProperties.erase(name);
}

void MeasurementProtocolAnalyticsClient::resetAnalyticsData()
{
    dropWaiting();
    m_userProperties.clear();
    // With the cache cleared and the file removed, the next flush makes and stores a new
    // identifier.
    m_instanceID.clear();
    try {
        const QString path = m_instanceIDFile.isEmpty()
            ? AppPaths::configFolder() + QStringLiteral("/analytics-instance-id")
            : m_instanceIDFile;
        if (QFileInfo::exists(path) && !QFile::remove(path))
            measurementProtocolAnalyticsClientLog.warning(
                QStringLiteral("The analytics instance identifier could not be removed."));
    } catch (const Error &error) {
        // Any Error raised while resolving or removing the file is only logged, so a reset still
        // clears the in-memory data.
        measurementProtocolAnalyticsClientLog.warning(
            QStringLiteral("The analytics instance identifier could not be removed: ") + error.localizedDescription());
    }
}

QString MeasurementProtocolAnalyticsClient::instanceID()
{
    if (!m_instanceID.isEmpty())
        return m_instanceID;
    try {
        if (m_instanceIDFile.isEmpty())
            m_instanceIDFile = AppPaths::configFolder() + QStringLiteral("/analytics-instance-id");
        if (QFileInfo::exists(m_instanceIDFile)) {
            const QString stored = QString::fromLatin1(AppPaths::readFile(m_instanceIDFile, 64)).trimmed();
            // Whitespace such as a trailing newline is trimmed first; content that fails the
            // format check falls through to a new identifier.
            if (isInstanceID(stored))
                return m_instanceID = stored;
        }
        const QString created = newInstanceID();
        AppPaths::ensureFolder(QFileInfo(m_instanceIDFile).absolutePath());
        AppPaths::writeFileAtomically(m_instanceIDFile, created.toLatin1());
        return m_instanceID = created;
    } catch (const Error &error) {
        measurementProtocolAnalyticsClientLog.warning(
            QStringLiteral("The analytics instance identifier could not be kept: ") + error.localizedDescription());
        // An empty identifier makes flush drop the whole queue rather than send without one.
        return {};
    }
}

// QJsonObject sorts its keys, so one event open with parameter count 2, no properties and no ad
// consent set gives
// {"app_instance_id":id,"consent":{"ad_personalization":"DENIED","ad_user_data":"DENIED"},"events":[{"name":"open","params":{"count":2}}],"user_properties":{}}.
QByteArray MeasurementProtocolAnalyticsClient::requestBody(
    const QString &instanceID, const std::vector<Event> &events) const
{
    QJsonObject properties;
    for (const auto &[name, value] : m_userProperties)
        properties.insert(name, QJsonObject { { "value", value } });

    QJsonObject consent;
    for (const auto &[type, key] : { std::pair { ConsentType::adUserData, "ad_user_data" },
             std::pair { ConsentType::adPersonalization, "ad_personalization" } }) {
        const auto found = m_consent.find(type);
        consent.insert(
            QLatin1String(key), consentText(found == m_consent.end() ? ConsentStatus::denied : found->second));
    }

    QJsonArray list;
    for (const Event &event : events) {
        QJsonObject parameters;
        for (const auto &[key, value] : event.parameters)
            parameters.insert(key, parameterJson(value));
        list.append(QJsonObject { { "name", event.name }, { "params", parameters } });
    }

    const QJsonObject body {
        { "app_instance_id", instanceID },
        { "user_properties", properties },
        { "consent", consent },
        { "events", list },
    };
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

QCoro::Task<void> MeasurementProtocolAnalyticsClient::flush()
{
    // A second call while one runs returns at once; the running loop takes any new events too.
    if (m_flushing || !m_settings)
        co_return;
    m_flushing = true;
    m_batchTimer.stop();
    // The client may be destroyed while a send waits; self turns null then, and no member may be
    // touched.
    QPointer<MeasurementProtocolAnalyticsClient> self(this);

    // mayCollect is checked again each round, so consent withdrawn during a send ends the loop.
    while (!m_waiting.empty() && mayCollect()) {
        const QString id = instanceID();
        if (id.isEmpty()) {
            m_waiting.clear();
            break;
        }
        std::vector<Event> batch;
        // For instance, 60 waiting events leave as three requests of 25, 25 and 10.
        while (!m_waiting.empty() && batch.size() < static_cast<std::size_t>(maxEventsPerRequest)) {
            batch.push_back(std::move(m_waiting.front()));
            m_waiting.pop_front();
        }

        QUrl url = m_settings->endpoint;
        QUrlQuery query;
        query.addQueryItem(
            QStringLiteral("firebase_app_id"), QString::fromLatin1(QUrl::toPercentEncoding(m_settings->appID)));
        query.addQueryItem(
            QStringLiteral("api_secret"), QString::fromLatin1(QUrl::toPercentEncoding(m_settings->apiSecret)));
        url.setQuery(query);

        HttpRequest request;
        request.url = url;
        request.method = "POST";
        request.body = requestBody(id, batch);
        request.headers = { { "Content-Type", "application/json" } };
        request.timeout = std::chrono::seconds(30);

        m_inFlight = CancellationToken();
        // The local copy of the shared pointer keeps the transport alive across the await even if
        // the client is destroyed meanwhile.
        const std::shared_ptr<HttpTransport> transport = m_transport;
        try {
            auto sending = transport->send(std::move(request), m_inFlight);
            const HttpResponse response = co_await sending;
            // Non-2xx statuses come back as responses, not exceptions; the batch is dropped either
            // way and never retried.
            if (self && (response.status < 200 || response.status > 299))
                measurementProtocolAnalyticsClientLog.warning(
                    QStringLiteral("Analytics batch refused with status %1; dropped.").arg(response.status));
        } catch (const Error &) {
            // The transport's description can carry the address, and with it the secret.
            if (self)
                measurementProtocolAnalyticsClientLog.warning(QStringLiteral("Analytics batch not sent; dropped."));
        }
        // After destruction the coroutine must leave m_flushing and the timer alone.
        if (!self)
            co_return;
    }
    // Cleared only on the normal path, so a later timer expiry or direct call can start a new
    // flush.
    m_flushing = false;
    if (!m_waiting.empty() && mayCollect())
        m_batchTimer.start();
}

} // namespace velmorant
