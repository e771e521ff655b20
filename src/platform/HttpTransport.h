#pragma once

#include "platform/CancellationToken.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QList>
#include <QObject>
#include <QPair>
#include <QUrl>

#include <QCoroTask>

#include <chrono>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

namespace velmorant {

struct HttpRequest
{
    QUrl url;
    QByteArray method = "GET";
    std::optional<QByteArray> body; // a request without a body carries no Content-Type
    QList<QPair<QByteArray, QByteArray>> headers;
    // Idle time-out: the request fails with NetworkError::timedOut when nothing moves for this long.
    std::chrono::milliseconds timeout { 60000 };
    // Overall deadline from the start, however steadily a reply trickles in: NetworkError::timedOut.
    std::chrono::milliseconds deadline { 300000 };
    // A reply body longer than this is aborted unread: NetworkError::dataLengthExceedsMaximum.
    qint64 maxReplyBytes = 32 * 1024 * 1024;
    // Redirects followed, each hop held to isAllowedURL and never from https back to http; one hop
    // more fails with NetworkError::httpTooManyRedirects. With 0 none is followed: a 3xx comes back
    // as the response. The headers go along on every hop.
    int maxRedirects = 5;
    // Whether a hop may leave the origin (scheme, host, port) of `url`; one that may not fails
    // with NetworkError::badServerResponse.
    bool allowCrossOriginRedirects = false;
};

struct HttpResponse
{
    int status = 0;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;

    QByteArray header(const QByteArray &name) const; // case-insensitive; empty when absent
};

// The HTTP(S) client, over one QNetworkAccessManager; a process makes one, on the main thread.
// Every HTTP status comes back as a response; only transport failures throw (NetworkError). TLS is
// verified always; plain http is accepted only for loopback hosts in builds with test hooks.
// Replies are read as they arrive through a small read buffer over HTTP/1.1, so a reply never
// holds much more than its limit in memory; compressed replies are not asked for and refused.
class HttpTransport : public QObject
{
    Q_OBJECT
public:
    explicit HttpTransport(QObject *parent = nullptr);
    ~HttpTransport() override; // aborts what is still in flight (reported as cancelled)

    // Throws NetworkError: timedOut on the idle time-out or the deadline, cancelled when the token
    // fires, dataLengthExceedsMaximum for a reply over the limit, unsupportedURL for a scheme or
    // host this build may not reach (first address or redirect), badServerResponse for a reply
    // that is not HTTP or is encoded, networkConnectionLost for a body shorter than announced.
    QCoro::Task<HttpResponse> send(HttpRequest request, CancellationToken token = {});

    static bool isAllowedURL(const QUrl &url);
    static bool isLoopbackHost(const QString &host);

private:
    // One request and its reply, no redirect followed.
    QCoro::Task<HttpResponse> exchange(HttpRequest request, QDeadlineTimer deadline, CancellationToken token);

    QNetworkAccessManager *m_manager;
};

} // namespace velmorant
