#pragma once

#include "platform/HttpTransport.h"
#include "service/AdminPanelAccessChecking.h"

#include <QUrl>

#include <chrono>
#include <memory>

namespace velmorant {

// Asks the service API ("GET v1/admin-panel-access") whether the panel may be shown: true only
// for HTTP 200 with a JSON object whose "adminPanelAllowed" is true. Nothing is logged.
class AdminPanelAccessService : public AdminPanelAccessChecking
{
public:
    AdminPanelAccessService(
        QUrl baseURL, std::shared_ptr<HttpTransport> transport, std::chrono::milliseconds timeoutInterval);

    QCoro::Task<bool> isAdminPanelAllowed() override;

    // The answer of one reply.
    static bool isAllowedReply(int status, const QByteArray &body);

private:
    QUrl m_baseURL;
    std::shared_ptr<HttpTransport> m_transport;
    std::chrono::milliseconds m_timeout;
};

} // namespace velmorant
