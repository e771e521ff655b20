#pragma once

#include "platform/CancellationToken.h"

#include <QByteArray>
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
class HttpTransport : public QObject
{
    Q_OBJECT
public:
    explicit HttpTransport(QObject *parent = nullptr);
    ~HttpTransport() override; // aborts what is still in flight (reported as cancelled)

    // Throws NetworkError: timedOut on the idle time-out or the deadline, cancelled when the token
    // fires, dataLengthExceedsMaximum for a reply over the limit, unsupportedURL for a scheme or
    // host this build may not reach.
    QCoro::Task<HttpResponse> send(HttpRequest request, CancellationToken token = {});

    static bool isAllowedURL(const QUrl &url);
    static bool isLoopbackHost(const QString &host);

private:
    QNetworkAccessManager *m_manager;
};

} // namespace velmorant
