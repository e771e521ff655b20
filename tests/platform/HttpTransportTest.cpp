#include "platform/HttpTransport.h"
#include "platform/NetworkError.h"
#include "support/Await.h"

#include <QHttpServer>
#include <QHttpServerResponse>
#include <QTcpServer>
#include <QTimer>

#include <gtest/gtest.h>

namespace http_transport_test {

using namespace velmorant;
using namespace std::chrono_literals;

namespace {

QUrl localURL(quint16 port, const QString &path = QStringLiteral("/"))
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path));
}

NetworkError::Code failureCode(QCoro::Task<HttpResponse> task)
{
    try {
        test::await(std::move(task));
    } catch (const NetworkError &error) {
        return error.code();
    }
    ADD_FAILURE() << "the request did not fail";
    return NetworkError::unknown;
}

TEST(HttpTransport, StatusesComeBackAsResponses)
{
    QHttpServer server;
    server.route("/status/<arg>", [](int status) {
        return QHttpServerResponse("application/json", "{\"status\":true}", QHttpServerResponse::StatusCode(status));
    });
    const quint16 port = server.listen(QHostAddress::LocalHost);
    ASSERT_NE(port, 0);
    HttpTransport transport;

    for (const int status : { 200, 404, 429, 503 }) {
        SCOPED_TRACE(status);
        HttpRequest request;
        request.url = localURL(port, QStringLiteral("/status/%1").arg(status));
        const HttpResponse response = test::await(transport.send(request));
        EXPECT_EQ(response.status, status);
        EXPECT_EQ(response.body, "{\"status\":true}");
        EXPECT_EQ(response.header("content-type"), "application/json");
    }
}

// Qt reports an abort for a time-out exactly as a cancel; the transport must tell them apart.
TEST(HttpTransport, SilentServerTimesOutAndCancelIsCancel)
{
    QTcpServer silent; // accepts connections and never answers
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    HttpTransport transport;

    struct Case
    {
        const char *name;
        std::chrono::milliseconds timeout;
        bool cancel;
        NetworkError::Code expected;
    };
    const Case cases[] = {
        { "time-out", 200ms, false, NetworkError::timedOut },
        { "cancel", 30000ms, true, NetworkError::cancelled },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        HttpRequest request;
        request.url = localURL(silent.serverPort());
        request.method = "POST";
        request.body = "{}";
        request.timeout = c.timeout;
        CancellationToken token;
        if (c.cancel)
            QTimer::singleShot(100, [token] { token.cancel(); });
        try {
            test::await(transport.send(request, token));
            ADD_FAILURE() << "the request did not fail";
        } catch (const NetworkError &error) {
            EXPECT_EQ(error.code(), c.expected);
        }
    }
}

TEST(HttpTransport, RefusesAddressesOutsideTheAllowedForms)
{
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    HttpTransport transport;

    struct Case
    {
        const char *url;
        NetworkError::Code expected;
    };
    const Case cases[] = {
        { "http://example.com/", NetworkError::unsupportedURL }, // plain http off loopback
        { "http://127.0.0.1.example.com/", NetworkError::unsupportedURL },
        { "ftp://127.0.0.1/", NetworkError::unsupportedURL },
        { "https:///no-host", NetworkError::unsupportedURL },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.url);
        HttpRequest request;
        request.url = QUrl(QString::fromUtf8(c.url));
        EXPECT_EQ(failureCode(transport.send(request)), c.expected);
    }

    HttpRequest refused;
    refused.url = localURL(port);
    EXPECT_EQ(failureCode(transport.send(refused)), NetworkError::cannotConnectToHost);

    CancellationToken cancelled;
    cancelled.cancel();
    EXPECT_EQ(failureCode(transport.send(refused, cancelled)), NetworkError::cancelled);

    EXPECT_TRUE(HttpTransport::isAllowedURL(QUrl("https://catalogue.velmorant.example/v1")));
    EXPECT_TRUE(HttpTransport::isAllowedURL(QUrl("http://[::1]:8080/")));
    EXPECT_TRUE(HttpTransport::isAllowedURL(QUrl("http://localhost:8080/")));
}

// Answers every connection with a fixed head and then the body, a piece every `interval`.
class ScriptedServer : public QTcpServer
{
public:
    ScriptedServer(QByteArray head, QByteArray body, int pieces, std::chrono::milliseconds interval)
        : m_head(std::move(head))
        , m_body(std::move(body))
        , m_pieces(pieces)
        , m_interval(interval)
    {
        listen(QHostAddress::LocalHost);
        connect(this, &QTcpServer::newConnection, this, [this] {
            QTcpSocket *socket = nextPendingConnection();
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                if (socket->property("answered").toBool())
                    return;
                socket->setProperty("answered", true);
                socket->write(m_head);
                auto *timer = new QTimer(socket);
                timer->setInterval(m_interval);
                connect(timer, &QTimer::timeout, socket, [this, socket, timer, sent = 0]() mutable {
                    socket->write(m_body);
                    if (++sent == m_pieces)
                        timer->stop();
                });
                timer->start();
            });
        });
    }

private:
    QByteArray m_head;
    QByteArray m_body;
    int m_pieces;
    std::chrono::milliseconds m_interval;
};

// A reply that keeps trickling never ends on the idle time-out alone: the overall deadline ends it.
TEST(HttpTransport, DeadlineEndsATricklingReply)
{
    ScriptedServer trickle("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n", "x", 100000, 20ms);
    HttpTransport transport;
    HttpRequest request;
    request.url = localURL(trickle.serverPort());
    request.timeout = 300ms;
    request.deadline = 600ms;
    EXPECT_EQ(failureCode(transport.send(request)), NetworkError::timedOut);
}

TEST(HttpTransport, RepliesOverTheLimitAreAbortedUnread)
{
    struct Case
    {
        const char *name;
        QByteArray head;
        QByteArray piece;
        int pieces;
        std::optional<NetworkError::Code> expected;
    };
    const Case cases[] = {
        { "announced length over the limit", "HTTP/1.1 200 OK\r\nContent-Length: 1025\r\n\r\n", "x", 1,
            NetworkError::dataLengthExceedsMaximum },
        { "unannounced length over the limit", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n", QByteArray(256, 'x'), 5,
            NetworkError::dataLengthExceedsMaximum },
        { "exactly the limit", "HTTP/1.1 200 OK\r\nContent-Length: 1024\r\n\r\n", QByteArray(256, 'x'), 4,
            std::nullopt },
    };
    HttpTransport transport;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedServer server(c.head, c.piece, c.pieces, 10ms);
        HttpRequest request;
        request.url = localURL(server.serverPort());
        request.maxReplyBytes = 1024;
        request.timeout = 2000ms;
        if (c.expected) {
            EXPECT_EQ(failureCode(transport.send(request)), *c.expected);
            continue;
        }
        EXPECT_EQ(test::await(transport.send(request)).body.size(), 1024);
    }
}

} // namespace

} // namespace http_transport_test
