#include "service/AdminPanelAccessService.h"

#include "service/AttestedPost.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace velmorant {

AdminPanelAccessService::AdminPanelAccessService(
    QUrl baseURL, std::shared_ptr<HttpTransport> transport, std::chrono::milliseconds timeoutInterval)
    : m_baseURL(std::move(baseURL))
    , m_transport(std::move(transport))
    , m_timeout(timeoutInterval)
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
        auto sending = transport->send(std::move(request));
        const HttpResponse response = co_await sending;
        co_return isAllowedReply(response.status, response.body);
    } catch (...) {
        co_return false;
    }
}

} // namespace velmorant
