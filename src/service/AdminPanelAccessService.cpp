#include "service/AdminPanelAccessService.h"

#include "service/AttestedPost.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace velmorant {

AdminPanelAccessService::AdminPanelAccessService(QUrl baseURL, std::shared_ptr<HttpTransport> transport,
    std::chrono::milliseconds timeoutInterval, std::shared_ptr<AdminRequestSigning> signing,
    SerialNumberSource serialNumber)
    : m_baseURL(std::move(baseURL))
    , m_transport(std::move(transport))
    , m_timeout(timeoutInterval)
    , m_signing(std::move(signing))
    , m_serialNumber(std::move(serialNumber))
{
}

bool AdminPanelAccessService::isAllowedReply(int status, const QByteArray &body)
{
    if (status != 200)
        return false;
    const QJsonDocument document = QJsonDocument::fromJson(body);
    const QJsonValue allowed = document.object().value(u"adminPanelAllowed");
    return document.isObject() && allowed.isBool() && allowed.toBool();
}

QCoro::Task<bool> AdminPanelAccessService::isAdminPanelAllowed()
{
    HttpRequest request;
    request.url = serviceURL(m_baseURL, QStringLiteral("v1/admin-panel-access"));
    request.headers = { { "Accept", "application/json" } };
    request.timeout = m_timeout;
    const std::shared_ptr<HttpTransport> transport = m_transport;
    try {
        const QString serial = m_serialNumber ? m_serialNumber().trimmed().toUpper() : QString();
        if (m_signing && !serial.isEmpty() && serial != u"UNKNOWN") {
            if (const auto installation = m_signing->installationID(serial))
                request.headers += m_signing->signedHeaders("GET", request.url.path(), QByteArray(), *installation);
        }
        auto sending = transport->send(std::move(request));
        const HttpResponse response = co_await sending;
        co_return isAllowedReply(response.status, response.body);
    } catch (...) {
        co_return false;
    }
}

} // namespace velmorant
