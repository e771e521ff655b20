/*
 * Asks the service whether the staff panel may be shown, optionally signing the request for this
 * installation. The constructor builds one RequestSigner when signing is configured.
 * isAdminPanelAllowed builds the GET, awaits installationHeaders for the signed-call headers,
 * sends the request and lets isAllowedReply judge the answer. Any exception, from signing or from
 * the transport, becomes false.
 */
#include "service/AdminPanelAccessService.h"

#include "service/ServiceURL.h"
#include "service/VelmorantAPI.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace velmorant {

AdminPanelAccessService::AdminPanelAccessService(QUrl baseURL, std::shared_ptr<HttpTransport> transport,
    std::chrono::milliseconds timeoutInterval, std::optional<Signing> signing)
    : m_baseURL(std::move(baseURL))
    , m_transport(std::move(transport))
    , m_timeout(timeoutInterval)
    , m_signing(std::move(signing))
{
    if (m_signing)
        m_signer.emplace(m_signing->enrollment, m_signing->clock, m_signing->randomBytes);
}

bool AdminPanelAccessService::isAllowedReply(int status, const QByteArray &body)
{
    if (status != 200)
        return false;
    const QJsonDocument document = QJsonDocument::fromJson(body);
    const QJsonValue allowed = document.object().value(u"adminPanelAllowed");
    // A body that is not an object, or whose key is missing, not a boolean or false, gives false.
    // For example, {"adminPanelAllowed":"true"} holds a string and answers false.
    return document.isObject() && allowed.isBool() && allowed.toBool();
}

QCoro::Task<HttpHeaders> AdminPanelAccessService::installationHeaders(QString path) const
{
    // Without a serial-number function there is no record to look up, so the request goes
    // unsigned.
    if (!m_signing || !m_signing->serialNumber)
        co_return HttpHeaders();
    // Normalised so that " abc12 " and "ABC12" find the same record. An empty serial or "UNKNOWN"
    // counts as no serial.
    const QString serial = m_signing->serialNumber().trimmed().toUpper();
    if (serial.isEmpty() || serial == u"UNKNOWN")
        co_return HttpHeaders();
    // Copies: the awaits below must not reach back into this object.
    const std::shared_ptr<DeviceEnrollmentServicing> enrollment = m_signing->enrollment;
    const RequestSigner signer = *m_signer;
    const std::optional<QString> installation = co_await enrollment->loadInstallationRecord(serial);
    if (!installation)
        co_return HttpHeaders();
    // Signs an empty body with the stored key only, matching the GET that is sent. A key that
    // cannot sign throws, and the caller turns that into false.
    co_return co_await signer.signedHeaders(
        "GET", path, QByteArray(), *installation, RequestSigner::KeyUse::storedOnly);
}

QCoro::Task<bool> AdminPanelAccessService::isAdminPanelAllowed()
{
    HttpRequest request;
    request.url = makeServiceURL(m_baseURL, QStringLiteral("v1/admin-panel-access"));
    request.headers = { { "Accept", "application/json" } };
    request.timeout = m_timeout;
    // The same interval bounds each wait and the whole request.
    request.deadline = m_timeout;
    request.maxReplyBytes = VelmorantAPI::maxReplyBytes;
    request.maxRedirects = 0; // it may carry the installation's signature
    // Copied so the transport outlives the awaits below.
    const std::shared_ptr<HttpTransport> transport = m_transport;
    try {
        // The signed path comes from the final URL, so the signature covers the address actually
        // requested.
        HttpHeaders signedHeaders = co_await installationHeaders(signingPath(request.url));
        request.headers += signedHeaders;
        auto sending = transport->send(std::move(request));
        const HttpResponse response = co_await sending;
        co_return isAllowedReply(response.status, response.body);
    } catch (...) {
        co_return false;
    }
}

} // namespace velmorant
