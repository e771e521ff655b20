#include "service/ClientPresenceSending.h"

namespace velmorant {

FirebaseClientPresenceSender::FirebaseClientPresenceSender(
    QUrl baseURL, std::shared_ptr<HttpTransport> transport, std::shared_ptr<AttestationTokenProvider> tokens)
    : m_baseURL(std::move(baseURL))
    , m_transport(std::move(transport))
    , m_tokens(std::move(tokens))
{
}

QCoro::Task<void> FirebaseClientPresenceSender::send(ClientPresenceReport report)
{
    // QJsonObject keeps its keys sorted, so the body comes out with sorted keys.
    auto posting = postWithAttestation(m_transport, m_tokens,
        serviceURL(m_baseURL, QStringLiteral("v1/client-presence")), 204, [report] { return encodeJson(report); });
    co_await posting;
}

} // namespace velmorant
