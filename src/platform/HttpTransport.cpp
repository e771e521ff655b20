#include "platform/HttpTransport.h"

#include "platform/NetworkError.h"

#include "BuildConfig.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

#include <QCoroNetworkReply>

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
    m_manager->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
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

// Statuses Qt reports as errors although the server answered with a status line.
static bool isHttpStatusError(QNetworkReply::NetworkError error)
{
    return (error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownContentError)
        || error == QNetworkReply::ProtocolInvalidOperationError
        || (error >= QNetworkReply::InternalServerError && error <= QNetworkReply::UnknownServerError);
}

QCoro::Task<HttpResponse> HttpTransport::send(HttpRequest request, CancellationToken token)
{
    if (!isAllowedURL(request.url))
        throw NetworkError(NetworkError::unsupportedURL, QStringLiteral("This address may not be used."));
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

    QPointer<QNetworkReply> reply = request.body
        ? m_manager->sendCustomRequest(networkRequest, request.method, *request.body)
        : m_manager->sendCustomRequest(networkRequest, request.method);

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

    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.setInterval(request.deadline);
    QObject::connect(&deadline, &QTimer::timeout, raw, [&reason, raw] {
        if (reason == AbortReason::none)
            reason = AbortReason::timeout;
        raw->abort();
    });
    // The announced length and the (decompressed) bytes buffered so far both count.
    const qint64 limit = request.maxReplyBytes;
    const auto checkSize = [&reason, raw, limit](qint64 announced) {
        if (reason == AbortReason::none && (announced > limit || raw->bytesAvailable() > limit)) {
            reason = AbortReason::tooLarge;
            raw->abort();
        }
    };
    QObject::connect(
        raw, &QNetworkReply::downloadProgress, raw, [checkSize](qint64, qint64 total) { checkSize(total); });
    QObject::connect(raw, &QNetworkReply::readyRead, raw, [checkSize] { checkSize(-1); });
    QObject::connect(raw, &QNetworkReply::metaDataChanged, raw, [checkSize, raw] {
        bool known = false;
        const qint64 announced = raw->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        checkSize(known ? announced : -1);
    });
    QObject::connect(token.notifier(), &CancellationState::cancelled, raw, [&reason, raw] {
        if (reason == AbortReason::none)
            reason = AbortReason::cancel;
        raw->abort();
    });
    idle.start();
    deadline.start();

    co_await reply.data();
    idle.stop();
    deadline.stop();

    if (!reply)
        throw NetworkError(NetworkError::cancelled, QStringLiteral("cancelled"));
    const std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> owner(
        reply.data(), [](QNetworkReply *finished) { finished->deleteLater(); });
    QObject::disconnect(token.notifier(), nullptr, raw, nullptr);

    if (reason == AbortReason::timeout)
        throw NetworkError::fromReply(QNetworkReply::OperationCanceledError, reply->errorString(), true);
    if (reason == AbortReason::cancel)
        throw NetworkError::fromReply(QNetworkReply::OperationCanceledError, reply->errorString(), false);
    if (reason == AbortReason::tooLarge)
        throw NetworkError(
            NetworkError::dataLengthExceedsMaximum, QStringLiteral("The reply is longer than %1 bytes.").arg(limit));

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError error = reply->error();
    if (error != QNetworkReply::NoError && !(status.isValid() && isHttpStatusError(error)))
        throw NetworkError::fromReply(error, reply->errorString(), false);
    if (!status.isValid())
        throw NetworkError(NetworkError::badServerResponse, QStringLiteral("The server sent no HTTP status."));

    HttpResponse response;
    response.status = status.toInt();
    response.body = reply->readAll();
    response.headers = reply->rawHeaderPairs();
    co_return response;
}

} // namespace velmorant
