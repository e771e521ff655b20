#include "service/ClientPresenceSending.h"

namespace velmorant {

FirebaseClientPresenceSender::FirebaseClientPresenceSender(
    QUrl baseURL, std::shared_ptr<HttpTransport> transport, std::shared_ptr<AttestationTokenProvider> tokens)
    : AttestedSender(std::move(baseURL), std::move(transport), std::move(tokens))
{
}

QCoro::Task<void> FirebaseClientPresenceSender::send(ClientPresenceReport report)
{
    // QJsonObject keeps its keys sorted, so the body comes out with sorted keys.
    auto posting = post(QStringLiteral("v1/client-presence"), 204, [report] { return encodeJson(report); });
    co_await posting;
}

} // namespace velmorant
