/*
 * Posts a JSON body carrying an app-attestation token and maps failures to AttestedSendError.
 * postWithAttestation awaits the token first, so an empty token throws before encodeBody runs. It
 * then sends one POST and accepts only the given status. serviceURL appends a relative path to the
 * base address's path.
 */
#include "service/AttestedPost.h"

#include "platform/NetworkError.h"

namespace velmorant {

AttestedSendError::AttestedSendError(Kind kind, int status, QString description)
    : Error(std::move(description))
    , m_kind(kind)
    , m_status(status)
{
}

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

// Adds a slash only when the base path lacks one: "/api" and "v1/x" give "/api/v1/x", and "/api/"
// gives the same.
QUrl serviceURL(const QUrl &baseURL, const QString &path)
{
    QUrl url = baseURL;
    QString joined = url.path();
    if (!joined.endsWith(QLatin1Char('/')))
        joined += QLatin1Char('/');
    url.setPath(joined + path);
    return url;
}

QCoro::Task<void> postWithAttestation(std::shared_ptr<HttpTransport> transport,
    std::shared_ptr<AttestationTokenProvider> tokens, QUrl url, int acceptedStatus,
    std::function<QByteArray()> encodeBody, std::chrono::milliseconds timeout)
{
    // The token is awaited before the request exists, so the body is never encoded without one.
    auto asking = tokens->currentToken();
    const QString token = co_await asking;
    if (token.isEmpty())
        throw AttestedSendError::appCheckUnavailable();

    HttpRequest request;
    request.url = std::move(url);
    request.method = "POST";
    request.body = encodeBody();
    request.headers = { { "Content-Type", "application/json" }, { "X-Firebase-AppCheck", token.toUtf8() } };
    request.timeout = timeout;

    HttpResponse response;
    try {
        auto sending = transport->send(std::move(request));
        response = co_await sending;
    } catch (const NetworkError &error) {
        // Only an answer that is not HTTP is translated; every other NetworkError is rethrown
        // unchanged.
        if (error.code() == NetworkError::badServerResponse)
            throw AttestedSendError::invalidResponse();
        throw;
    }
    // Any other status, including another 2xx code, is a refusal that carries that status.
    if (response.status != acceptedStatus)
        throw AttestedSendError::rejected(response.status);
}

} // namespace velmorant
