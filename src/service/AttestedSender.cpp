/*
 * The common POST of the senders that carry the app-attestation token. post copies the transport
 * and token provider and joins the path to the base address. It awaits the token and encodes the
 * body only after a non-empty token. It sends with the service API's time-out, deadline and
 * reply-size limit, and no redirects. A status other than acceptedStatus throws rejected, and a
 * non-HTTP answer throws invalidResponse.
 */
#include "service/AttestedSender.h"

#include "platform/NetworkError.h"
#include "service/ServiceURL.h"
#include "service/VelmorantAPI.h"

namespace velmorant {

AttestedSendError::AttestedSendError(Kind kind, int status, QString description)
    : Error(std::move(description))
    , m_kind(kind)
    , m_status(status)
{
}

// The status is kept both in the message and in the error itself, so operator== can compare it.
// The other kinds store 0.
AttestedSendError AttestedSendError::rejected(int status)
{
    return { Kind::rejected, status, QStringLiteral("The service refused the delivery (HTTP %1).").arg(status) };
}

AttestedSendError AttestedSendError::appCheckUnavailable()
{
    return { Kind::appCheckUnavailable, 0, QStringLiteral("No app attestation token is available.") };
}

AttestedSendError AttestedSendError::invalidResponse()
{
    return { Kind::invalidResponse, 0, QStringLiteral("The service's answer was not an HTTP response.") };
}

AttestedSender::AttestedSender(
    QUrl baseURL, std::shared_ptr<HttpTransport> transport, std::shared_ptr<AttestationTokenProvider> tokens)
    : m_baseURL(std::move(baseURL))
    , m_transport(std::move(transport))
    , m_tokens(std::move(tokens))
{
}

QCoro::Task<void> AttestedSender::post(QString path, int acceptedStatus, std::function<QByteArray()> encodeBody) const
{
    // Held here, so the call finishes even if the sender goes away meanwhile.
    const std::shared_ptr<HttpTransport> transport = m_transport;
    const std::shared_ptr<AttestationTokenProvider> tokens = m_tokens;
    // Built before the first await, and only local copies are used after it.
    const QUrl url = makeServiceURL(m_baseURL, path);

    auto asking = tokens->currentToken();
    const QString token = co_await asking;
    if (token.isEmpty())
        throw AttestedSendError::appCheckUnavailable();

    HttpRequest request;
    request.url = url;
    request.method = "POST";
    // Runs only after the token check passes, so the encoder is skipped when no token is
    // available.
    request.body = encodeBody();
    request.headers = { { "Content-Type", "application/json" }, { "X-Firebase-AppCheck", token.toUtf8() } };
    request.timeout = VelmorantAPI::defaultTimeout;
    request.deadline = VelmorantAPI::requestDeadline;
    request.maxReplyBytes = VelmorantAPI::maxReplyBytes;
    request.maxRedirects = 0; // the token and the report go to this address only

    HttpResponse response;
    try {
        auto sending = transport->send(std::move(request));
        response = co_await sending;
    } catch (const NetworkError &error) {
        // Maps only the non-HTTP answer; other network errors keep their own type.
        if (error.code() == NetworkError::badServerResponse)
            throw AttestedSendError::invalidResponse();
        throw;
    }
    // An exact match is needed, so 200 does not satisfy an acceptedStatus of 204.
    if (response.status != acceptedStatus)
        throw AttestedSendError::rejected(response.status);
}

} // namespace velmorant
