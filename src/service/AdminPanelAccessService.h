#pragma once

#include "platform/HttpTransport.h"
#include "service/AdminPanelAccessChecking.h"
#include "service/AdminRequestSigning.h"

#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>

namespace velmorant {

// Asks the service API ("GET v1/admin-panel-access") whether the panel may be shown: true only
// for HTTP 200 with a JSON object whose "adminPanelAllowed" is true. Nothing is logged.
// When this computer's serial number has an installation record the request is signed like the
// other signed calls, so the service can decide per installation; without a record it goes
// unsigned. A key that cannot sign answers false without asking; a 401 removes nothing.
class AdminPanelAccessService : public AdminPanelAccessChecking
{
public:
    using SerialNumberSource = std::function<QString()>;

    // signing and serialNumber may be empty: the request then always goes unsigned.
    AdminPanelAccessService(QUrl baseURL, std::shared_ptr<HttpTransport> transport,
        std::chrono::milliseconds timeoutInterval, std::shared_ptr<AdminRequestSigning> signing = {},
        SerialNumberSource serialNumber = {});

    QCoro::Task<bool> isAdminPanelAllowed() override;

    // The answer of one reply.
    static bool isAllowedReply(int status, const QByteArray &body);

private:
    QUrl m_baseURL;
    std::shared_ptr<HttpTransport> m_transport;
    std::chrono::milliseconds m_timeout;
    std::shared_ptr<AdminRequestSigning> m_signing;
    SerialNumberSource m_serialNumber;
};

} // namespace velmorant
