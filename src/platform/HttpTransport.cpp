#include "platform/HttpTransport.h"

#include "platform/NetworkError.h"

#include "BuildConfig.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

#include <QCoroNetworkReply>

#include <algorithm>
#include <optional>

namespace velmorant {

QByteArray HttpResponse::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

HttpTransport::HttpTransport(QObject *parent)
    : QObject(parent)
    , m_manager(new QNetworkAccessManager(this))
{
    // Each request says how it follows redirects; nothing is followed unless it does.
    m_manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

HttpTransport::~HttpTransport()
{
    // Waiting requests resume with a cancel instead of hanging on a deleted reply.
    const auto replies = m_manager->findChildren<QNetworkReply *>();
    for (QNetworkReply *reply : replies) {
        if (reply->isRunning())
            reply->abort();
    }
}

bool HttpTransport::isLoopbackHost(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

bool HttpTransport::isAllowedURL(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    if (url.scheme() == QLatin1String("https"))
        return true;
    return BuildConfig::testHooks && url.scheme() == QLatin1String("http") && isLoopbackHost(url.host());
}

namespace {

// What Qt reads ahead of us. Set before the request starts, it makes the HTTP/1.1 reader stop
// taking bytes off the socket until these are read; unset, that thread buffers without limit
// whenever the main thread is slower than the network.
constexpr qint64 readBufferBytes = 64 * 1024;

// Statuses Qt reports as errors although the server answered with a status line.
bool isHttpStatusError(QNetworkReply::NetworkError error)
{
    return (error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownContentError)
        || error == QNetworkReply::ProtocolInvalidOperationError
        || (error >= QNetworkReply::InternalServerError && error <= QNetworkReply::UnknownServerError);
}

bool isSameOrigin(const QUrl &first, const QUrl &second)
{
    const QString scheme = first.scheme().toLower();
    const int defaultPort = scheme == QLatin1String("https") ? 443 : 80;
    return scheme == second.scheme().toLower() && first.host().compare(second.host(), Qt::CaseInsensitive) == 0
        && first.port(defaultPort) == second.port(defaultPort);
}

// Why a redirect hop may not be followed, if it may not.
std::optional<NetworkError> redirectRefusal(const HttpRequest &request, const QUrl &from, const QUrl &to, int hop)
{
    if (hop > request.maxRedirects)
        return NetworkError(NetworkError::httpTooManyRedirects,
            QStringLiteral("The server redirected more than %1 times.").arg(request.maxRedirects));
    const bool downgrade = from.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0
        && to.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0;
    if (downgrade || !HttpTransport::isAllowedURL(to))
        return NetworkError(
            NetworkError::unsupportedURL, QStringLiteral("The server redirected to an address that may not be used."));
    if (!request.allowCrossOriginRedirects && !isSameOrigin(request.url, to))
        return NetworkError(NetworkError::badServerResponse, QStringLiteral("The server redirected to another site."));
    return std::nullopt;
}

bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Statuses whose replies have no body whatever their headers announce.
bool hasNoBody(const QByteArray &method, int status)
{
    return method == "HEAD" || (status >= 100 && status < 200) || status == 204 || status == 304;
}

} // namespace

QCoro::Task<HttpResponse> HttpTransport::send(HttpRequest request, CancellationToken token)
{
    if (!isAllowedURL(request.url))
        throw NetworkError(NetworkError::unsupportedURL, QStringLiteral("This address may not be used."));
    const QDeadlineTimer deadline(request.deadline);
    HttpRequest hop = request;
    for (int hops = 0;;) {
        HttpResponse response = co_await exchange(hop, deadline, token);
        const QByteArray location = response.header("Location");
        if (request.maxRedirects == 0 || !isRedirect(response.status) || location.isEmpty())
            co_return response;
        const QUrl next = hop.url.resolved(QUrl::fromEncoded(location));
        if (std::optional<NetworkError> refusal = redirectRefusal(request, hop.url, next, ++hops))
            throw *refusal;
        hop.url = next;
        // A 303 names a page to GET; the other redirects repeat the request as it was sent.
        if (response.status == 303 && hop.method != "HEAD") {
            hop.method = "GET";
            hop.body.reset();
            hop.headers.removeIf([](const QPair<QByteArray, QByteArray> &header) {
                return header.first.compare("Content-Type", Qt::CaseInsensitive) == 0;
            });
        }
    }
}

QCoro::Task<HttpResponse> HttpTransport::exchange(HttpRequest request, QDeadlineTimer deadline, CancellationToken token)
{
    if (token.isCancelled())
        throw NetworkError(NetworkError::cancelled, QStringLiteral("cancelled"));

    QNetworkRequest networkRequest(request.url);
    bool hasContentType = false;
    for (const auto &[name, value] : std::as_const(request.headers)) {
        networkRequest.setRawHeader(name, value);
        hasContentType |= name.compare("Content-Type", Qt::CaseInsensitive) == 0;
    }
    if (request.body && !hasContentType)
        networkRequest.setRawHeader("Content-Type", "application/json");
    // Qt neither reports a cut compressed body nor lets its inflated size be bounded as it arrives.
    networkRequest.setRawHeader("Accept-Encoding", "identity");
    // HTTP/2 keeps receiving whether or not the reply is read; HTTP/1.1 waits for the read buffer.
    networkRequest.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    // Redirects are followed by send(), one checked hop at a time.
    networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);

    QPointer<QNetworkReply> reply = request.body
        ? m_manager->sendCustomRequest(networkRequest, request.method, *request.body)
        : m_manager->sendCustomRequest(networkRequest, request.method);
    // Before control returns to the event loop, so the request starts with it.
    reply->setReadBufferSize(readBufferBytes);

    // Qt reports our abort the same way for a time-out, a cancel and an oversized reply; remember which.
    enum class AbortReason { none, timeout, cancel, tooLarge };
    AbortReason reason = AbortReason::none;
    QNetworkReply *const raw = reply.data();

    QTimer idle;
    idle.setSingleShot(true);
    idle.setInterval(request.timeout);
    QObject::connect(&idle, &QTimer::timeout, raw, [&reason, raw] {
        reason = AbortReason::timeout;
        raw->abort();
    });
    const auto restartIdle = [&idle] { idle.start(); };
    QObject::connect(raw, &QNetworkReply::downloadProgress, &idle, restartIdle);
    QObject::connect(raw, &QNetworkReply::uploadProgress, &idle, restartIdle);

    QTimer overall;
    overall.setSingleShot(true);
    overall.setInterval(std::chrono::milliseconds(deadline.remainingTime()));
    QObject::connect(&overall, &QTimer::timeout, raw, [&reason, raw] {
        if (reason == AbortReason::none)
            reason = AbortReason::timeout;
        raw->abort();
    });

    // The body is taken as it arrives, so what Qt holds stays within its read buffer.
    const qint64 limit = request.maxReplyBytes;
    QByteArray body;
    const auto tooLarge = [&reason, raw] {
        reason = AbortReason::tooLarge;
        raw->abort();
    };
    const auto drain = [&reason, &body, raw, limit, tooLarge] {
        while (reason == AbortReason::none && raw->bytesAvailable() > 0) {
            body += raw->read(std::min(raw->bytesAvailable(), limit + 1 - body.size()));
            if (body.size() > limit) {
                tooLarge(); // the abort may finish this request, and end this frame, before it returns
                return;
            }
        }
    };
    bool requestSent = false;
    // The context of the connections that reach into this frame: they go with it.
    QObject scope;
    QObject::connect(raw, &QNetworkReply::readyRead, &scope, drain);
    QObject::connect(raw, &QNetworkReply::metaDataChanged, &scope, [&reason, raw, limit, tooLarge] {
        bool known = false;
        const qint64 announced = raw->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        if (reason == AbortReason::none && known && announced > limit)
            tooLarge();
    });
    QObject::connect(raw, &QNetworkReply::requestSent, &scope, [&requestSent] { requestSent = true; });

    QObject::connect(token.notifier(), &CancellationState::cancelled, raw, [&reason, raw] {
        if (reason == AbortReason::none)
            reason = AbortReason::cancel;
        raw->abort();
    });
    idle.start();
    overall.start();

    co_await reply.data();
    idle.stop();
    overall.stop();

    if (!reply)
        throw NetworkError(NetworkError::cancelled, QStringLiteral("cancelled"));
    const std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> owner(
        reply.data(), [](QNetworkReply *finished) { finished->deleteLater(); });
    QObject::disconnect(token.notifier(), nullptr, raw, nullptr);
    drain();

    switch (reason) {
    case AbortReason::none:
        break;
    case AbortReason::timeout:
        throw NetworkError::fromReply(QNetworkReply::OperationCanceledError, reply->errorString(), true);
    case AbortReason::cancel:
        throw NetworkError::fromReply(QNetworkReply::OperationCanceledError, reply->errorString(), false);
    case AbortReason::tooLarge:
        throw NetworkError(
            NetworkError::dataLengthExceedsMaximum, QStringLiteral("The reply is longer than %1 bytes.").arg(limit));
    }

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError error = reply->error();
    // Only an error status (400 and up) is an answer; any other error on any status is a failure.
    const bool answeredWithError = status.isValid() && status.toInt() >= 400 && isHttpStatusError(error);
    if (error != QNetworkReply::NoError && !answeredWithError) {
        // Qt waits for a status line until the peer closes; whatever came was not HTTP.
        if (!status.isValid() && requestSent
            && (error == QNetworkReply::RemoteHostClosedError || error == QNetworkReply::ProtocolFailure))
            throw NetworkError(NetworkError::badServerResponse, QStringLiteral("The server's reply is not HTTP."));
        throw NetworkError::fromReply(error, reply->errorString(), false);
    }
    if (!status.isValid())
        throw NetworkError(NetworkError::badServerResponse, QStringLiteral("The server sent no HTTP status."));

    const QByteArray encoding = reply->rawHeader("Content-Encoding").trimmed().toLower();
    if (!encoding.isEmpty() && encoding != "identity")
        throw NetworkError(NetworkError::badServerResponse, QStringLiteral("The server sent an encoded reply."));
    bool known = false;
    const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    if (known && body.size() < announced && !hasNoBody(request.method, status.toInt()))
        throw NetworkError(NetworkError::networkConnectionLost,
            QStringLiteral("The connection closed before the whole reply arrived."));

    HttpResponse response;
    response.status = status.toInt();
    response.body = std::move(body);
    response.headers = reply->rawHeaderPairs();
    co_return response;
}

} // namespace velmorant
