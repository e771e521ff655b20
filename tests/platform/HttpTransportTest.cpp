#include "platform/HttpTransport.h"
#include "core/AppAPIError.h"
#include "platform/NetworkError.h"
#include "support/Await.h"

#include <QHttpServer>
#include <QHttpServerResponse>
#include <QTcpServer>
#include <QTimer>

#include <gtest/gtest.h>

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
        AppAPIError::Case converted;
    };
    const Case cases[] = {
        { "time-out", 200ms, false, NetworkError::timedOut, AppAPIError::Case::timeout },
        { "cancel", 30000ms, true, NetworkError::cancelled, AppAPIError::Case::cancelled },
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
            EXPECT_EQ(AppAPIError::fromError(error).kind(), c.converted);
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

} // namespace
