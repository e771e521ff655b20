#pragma once

#include "core/Clock.h"
#include "platform/HttpTransport.h"
#include "service/AdminPanelAccessChecking.h"
#include "service/DeviceEnrollmentServicing.h"
#include "service/RequestSigner.h"

#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace velmorant {

// Asks the service API ("GET v1/admin-panel-access") whether the panel may be shown: true only
// for HTTP 200 with a JSON object whose "adminPanelAllowed" is true. Nothing is logged.
// When this computer's serial number has an installation record the request is signed like the
// other signed calls, with the key already stored, so the service can decide per installation;
// without a record it goes unsigned. A key or keychain that cannot sign answers false without
// asking; a 401 removes nothing.
class AdminPanelAccessService : public AdminPanelAccessChecking
{
public:
    static constexpr std::chrono::milliseconds defaultTimeout { 6000 };

    struct Signing
    {
        std::shared_ptr<DeviceEnrollmentServicing> enrollment;
        std::shared_ptr<Clock> clock;
        RequestSigner::RandomBytes randomBytes;
        std::function<QString()> serialNumber; // this computer's, from the device profile
    };

    // Without signing the request always goes unsigned. The time-out bounds the whole request.
    AdminPanelAccessService(QUrl baseURL, std::shared_ptr<HttpTransport> transport,
        std::chrono::milliseconds timeoutInterval, std::optional<Signing> signing = std::nullopt);

    QCoro::Task<bool> isAdminPanelAllowed() override;

    // The answer of one reply.
    static bool isAllowedReply(int status, const QByteArray &body);

private:
    // The signed-call headers when this computer has an installation record; none otherwise.
    // Throws when the stored key cannot sign.
    QCoro::Task<HttpHeaders> installationHeaders(QString path) const;

    QUrl m_baseURL;
    std::shared_ptr<HttpTransport> m_transport;
    std::chrono::milliseconds m_timeout;
    std::optional<Signing> m_signing;
    std::optional<RequestSigner> m_signer;
};

} // namespace velmorant
