/*
 * Maps Qt reply errors to NetworkError codes and builds the error with its description. An aborted
 * reply counts as a time-out when the caller says its own timer aborted it, otherwise as a
 * cancellation, and only in that timer case is Qt's text replaced with a fixed time-out message.
 * Codes not listed, HTTP-level and content errors among them, become unknown.
 */
#include "platform/NetworkError.h"

namespace velmorant {

NetworkError::Code NetworkError::codeFor(QNetworkReply::NetworkError error, bool abortedForTimeout)
{
    switch (error) {
    case QNetworkReply::OperationCanceledError:
        return abortedForTimeout ? timedOut : cancelled;
    case QNetworkReply::TimeoutError:
        return timedOut;
    case QNetworkReply::HostNotFoundError:
        return cannotFindHost;
    case QNetworkReply::ConnectionRefusedError:
        return cannotConnectToHost;
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::TemporaryNetworkFailureError:
        return networkConnectionLost;
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::BackgroundRequestNotAllowedError:
        return notConnectedToInternet;
    case QNetworkReply::SslHandshakeFailedError:
        return secureConnectionFailed;
    case QNetworkReply::TooManyRedirectsError:
    // An https-to-http redirect is reported the same as one hop too many.
    case QNetworkReply::InsecureRedirectError:
        return httpTooManyRedirects;
    case QNetworkReply::ProtocolUnknownError:
        return unsupportedURL;
    case QNetworkReply::ProtocolInvalidOperationError:
        return badURL;
    // Proxy failures count as not reaching the host, since the request never got past the proxy.
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
        return cannotConnectToHost;
    // An unknown network failure is taken to mean there is no usable connection.
    case QNetworkReply::UnknownNetworkError:
        return notConnectedToInternet;
    default:
        return unknown;
    }
}

NetworkError NetworkError::fromReply(
    QNetworkReply::NetworkError error, const QString &errorString, bool abortedForTimeout)
{
    const Code code = codeFor(error, abortedForTimeout);
    QString description = errorString;
    // Only the timer-driven abort is reworded; a time-out Qt reports itself keeps Qt's own text.
    if (code == timedOut && error == QNetworkReply::OperationCanceledError)
        description = QStringLiteral("The request timed out.");
    return NetworkError(code, description);
}

} // namespace velmorant
