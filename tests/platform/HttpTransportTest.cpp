/*
 * Tests HttpTransport against servers that run on the loopback address inside the test: a
 * QHttpServer for statuses, a silent QTcpServer for time-outs and cancels, a ScriptedServer that
 * writes raw bytes for size limits and broken replies, pairs of RedirectServer for redirect rules,
 * and an EndlessServer driven by a separate probe process for memory use. Each request goes
 * through transport.send and is awaited with test::await. A failure surfaces as a thrown
 * NetworkError, and the tests compare its code(). The HTTPS test changes the process-wide default
 * SSL configuration and restores it at its end.
 */
#include "platform/HttpTransport.h"
#include "platform/NetworkError.h"
#include "support/Await.h"

#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QHttpServerResponse>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <variant>

namespace http_transport_test {

using namespace velmorant;
using namespace std::chrono_literals;

namespace {

QUrl localURL(quint16 port, const QString &path = QStringLiteral("/"))
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path));
}

// Returns the code of the NetworkError the task throws. If the task succeeds, it records a
// non-fatal failure and returns unknown, so the caller's comparison fails as well. Exceptions of
// any other type propagate.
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

// Non-2xx statuses such as 404, 429 and 503 must arrive as ordinary responses carrying their body
// and headers, not as thrown errors.
TEST(HttpTransport, StatusesComeBackAsResponses)
{
    QHttpServer server;
    // The <arg> segment is parsed as an int and sent back as the status code, so each path chooses
    // its own status.
    server.route("/status/<arg>", [](int status) {
        return QHttpServerResponse("application/json", "{\"status\":true}", QHttpServerResponse::StatusCode(status));
    });
    // listen returns 0 when it cannot bind, and the assertion catches that before any request is
    // made.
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
        // The header is looked up by its lower-case name.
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
    // The time-out case waits 200 ms with nothing arriving. The cancel case sets a 30 s time-out,
    // so only the cancel fired at 100 ms can end that request in time.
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
    // Listening and then closing yields a port that nothing is serving, so connecting to it is
    // refused.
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
    // The cases are: a public host over plain http; a host name that merely begins with the
    // loopback address; a scheme other than http or https; and an https URL with an empty host.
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
    // The token is cancelled before sending, so the expected code is cancelled and not the refusal
    // the port would otherwise give.
    cancelled.cancel();
    EXPECT_EQ(failureCode(transport.send(refused, cancelled)), NetworkError::cancelled);

    // HTTPS to a named host is allowed, and plain http is allowed for [::1] and localhost as well
    // as 127.0.0.1.
    EXPECT_TRUE(HttpTransport::isAllowedURL(QUrl("https://catalogue.velmorant.example/v1")));
    EXPECT_TRUE(HttpTransport::isAllowedURL(QUrl("http://[::1]:8080/")));
    EXPECT_TRUE(HttpTransport::isAllowedURL(QUrl("http://localhost:8080/")));
}

// Answers every connection with a fixed head and then the body, a piece every `interval`.
class ScriptedServer : public QTcpServer
{
public:
    // Listens in the constructor and does not check the result; a failed listen leaves
    // serverPort() at 0. The "answered" property makes the server respond only to the first
    // readyRead on a socket, so a request that arrives in several segments is not answered twice.
    // The first body piece goes out one interval after the head. The timer is parented to the
    // socket, so it is deleted along with it.
    ScriptedServer(
        QByteArray head, QByteArray body, int pieces, std::chrono::milliseconds interval, bool closeWhenDone = false)
        : m_head(std::move(head))
        , m_body(std::move(body))
        , m_pieces(pieces)
        , m_interval(interval)
        , m_closeWhenDone(closeWhenDone)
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
                // `sent` belongs to this lambda alone, so every connection counts its own pieces:
                // with 5 pieces of 256 bytes, 1280 body bytes are written and then the timer
                // stops.
                connect(timer, &QTimer::timeout, socket, [this, socket, timer, sent = 0]() mutable {
                    socket->write(m_body);
                    if (++sent < m_pieces)
                        return;
                    timer->stop();
                    if (m_closeWhenDone)
                        socket->disconnectFromHost();
                });
                timer->start();
            });
        });
    }

private:
    QByteArray m_head;
    QByteArray m_body;
    // The number of times m_body is written after the head.
    int m_pieces;
    std::chrono::milliseconds m_interval;
    // When set, the socket is disconnected after the last piece, so the reply ends by closing
    // instead of by its length.
    bool m_closeWhenDone;
};

// A reply that keeps trickling never ends on the idle time-out alone: the overall deadline ends it.
TEST(HttpTransport, DeadlineEndsATricklingReply)
{
    // One byte arrives every 20 ms, well inside the 300 ms idle time-out. The whole body would
    // take 100000 × 20 ms = 2000 s, so only the 600 ms deadline can end the request.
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
    // 1025 fails on the announced length, with only one byte ever sent. Without a length, five
    // 256-byte pieces reach 1280 > 1024; because that server never closes, only the limit can end
    // the request, and the 2000 ms time-out is just a backstop. Four pieces of 256 bytes make
    // exactly 1024, which is accepted, so the limit is inclusive.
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

// Failures of the transport are never answers, whatever status came before them.
TEST(HttpTransport, BrokenRepliesFail)
{
    struct Case
    {
        const char *name;
        QByteArray head;
        QByteArray body;
        int runs;
        NetworkError::Code expected;
    };
    // A gzip header on bytes that do not inflate fails even though the status is 202. 20 of 100
    // announced bytes followed by a close counts as a lost connection, and so does a chunked body
    // closed without its final chunk. A first line that is not HTTP is a bad server response.
    const Case cases[] = {
        { "a compressed body that does not inflate",
            "HTTP/1.1 202 Accepted\r\nContent-Encoding: gzip\r\nContent-Length: 10\r\n\r\n", "0123456789", 1,
            NetworkError::badServerResponse },
        { "a body shorter than announced", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n", QByteArray(20, 'x'), 40,
            NetworkError::networkConnectionLost },
        { "a chunked body cut short", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n", "5\r\nhello\r\n", 1,
            NetworkError::networkConnectionLost },
        { "a reply that is not HTTP", "SSH-2.0-Server\r\n", "", 1, NetworkError::badServerResponse },
    };
    HttpTransport transport;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // One piece one millisecond after the head, then a close, for every case.
        ScriptedServer server(c.head, c.body, 1, 1ms, true);
        HttpRequest request;
        request.url = localURL(server.serverPort());
        request.timeout = 5000ms;
        // Each run opens a new connection to the same server and must fail with the same code. The
        // short-body case runs 40 times.
        for (int run = 0; run < c.runs; ++run)
            EXPECT_EQ(failureCode(transport.send(request)), c.expected) << "run " << run;
    }
}

// A server on 127.0.0.1 that records what it is sent and answers by path:
//   /final           200 "final"
//   /same/<status>   <status> to /final here        /other/<status>  <status> to the peer's /final
//   /chain/<n>       302 to /chain/<n - 1> here     /cross/<n>       302 to the peer's /cross/<n - 1>
//   /away            302 to plain http off loopback
class RedirectServer : public QAbstractHttpServer
{
public:
    struct Seen
    {
        // Only the path is kept, without the query.
        QString path;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
    };

    // With an identity the server serves TLS and builds https URLs; without one it serves plain
    // http. The port is 0 if listen fails.
    explicit RedirectServer(std::optional<std::pair<QSslCertificate, QSslKey>> identity = std::nullopt)
        : m_scheme(identity ? QStringLiteral("https") : QStringLiteral("http"))
    {
        if (identity)
            sslSetup(identity->first, identity->second);
        m_port = listen(QHostAddress::LocalHost);
    }

    QUrl url(const QString &path) const
    {
        return QUrl(QStringLiteral("%1://127.0.0.1:%2%3").arg(m_scheme).arg(m_port).arg(path));
    }
    // Matches the header name case-insensitively across every request recorded so far.
    bool sawHeader(const QByteArray &name) const
    {
        return std::any_of(seen.begin(), seen.end(), [&](const Seen &request) {
            return std::any_of(request.headers.begin(), request.headers.end(),
                [&](const auto &header) { return header.first.compare(name, Qt::CaseInsensitive) == 0; });
        });
    }

    // Dereferenced without a check by the "other" and "cross" paths, so it must be set before
    // those paths are requested.
    RedirectServer *peer = nullptr;
    std::vector<Seen> seen;

protected:
    // Records each request before answering, so `seen` counts every hop that reached this server.
    // Splitting drops empty parts: "/chain/5" gives ["chain", "5"] and number 5, while "/final"
    // gives number 0 because value(1) is empty. "/chain/0" and "/cross/0" fail the number > 0
    // tests and fall through to the final answer.
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override
    {
        const QString path = request.url().path();
        seen.push_back({ path, request.headers(), request.body() });
        const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        const int number = parts.value(1).toInt();
        QHttpServerResponder responder = makeResponder(request, socket);
        const auto redirect = [&](int status, const QUrl &to) {
            responder.write(QByteArray("moved"), { { "Content-Type", "text/plain" }, { "Location", to.toEncoded() } },
                QHttpServerResponder::StatusCode(status));
        };
        const QString kind = parts.value(0);
        if (kind == QLatin1String("same"))
            redirect(number, url(QStringLiteral("/final")));
        else if (kind == QLatin1String("other"))
            redirect(number, peer->url(QStringLiteral("/final")));
        else if (kind == QLatin1String("chain") && number > 0)
            redirect(302, url(QStringLiteral("/chain/%1").arg(number - 1)));
        else if (kind == QLatin1String("cross") && number > 0)
            redirect(302, peer->url(QStringLiteral("/cross/%1").arg(number - 1)));
        else if (kind == QLatin1String("away"))
            redirect(302, QUrl(QStringLiteral("http://example.com/final")));
        else
            responder.write(QByteArray("final"), "text/plain");
        return true;
    }
    // handleRequest returns true for every request, so this has nothing to do.
    void missingHandler(const QHttpServerRequest &, QTcpSocket *) override { }

private:
    QString m_scheme;
    quint16 m_port = 0;
};

using Outcome = std::variant<int, NetworkError::Code>; // a status, or the failure

// A 200 must carry the body "final", which proves the redirect chain reached its end and not a
// "moved" reply.
Outcome outcomeOf(HttpTransport &transport, const HttpRequest &request)
{
    try {
        const HttpResponse response = test::await(transport.send(request));
        if (response.status == 200) {
            EXPECT_EQ(response.body, "final");
        }
        return response.status;
    } catch (const NetworkError &error) {
        return error.code();
    }
}

// Only the header names matter here. The test checks that the signature header reaches the first
// server and never the peer.
const QList<QPair<QByteArray, QByteArray>> signatureHeaders = {
    { "X-Velmorant-Installation", "inst-1" },
    { "X-Velmorant-Timestamp", "1765000000" },
    { "X-Velmorant-Nonce", "bm9uY2Vub25jZW5vbmNlbm8" },
    { "X-Velmorant-Signature", "c2lnbmF0dXJl" },
};

TEST(HttpTransport, RedirectsFollowTheRequestsRule)
{
    struct Case
    {
        const char *name;
        QString path;
        bool isSigned; // signed headers, and no redirect followed, as the service client sends
        bool crossOrigin;
        Outcome expected;
        size_t peerRequests;
    };
    const auto same = [](int status) { return QStringLiteral("/same/%1").arg(status); };
    const auto other = [](int status) { return QStringLiteral("/other/%1").arg(status); };
    // The first server always serves the first request. /cross/5 alternates between servers: the
    // second serves cross/4, cross/2 and cross/0, which is 3 requests. /cross/6 also leaves 3 at
    // the second server (cross/5, 3 and 1) before the sixth redirect fails. Five hops are allowed
    // and a sixth is too many. Signed requests set maxRedirects to 0, so the 3xx itself is
    // returned as the status.
    const Case cases[] = {
        { "301 on the origin", same(301), false, false, 200, 0 },
        { "302 on the origin", same(302), false, false, 200, 0 },
        { "307 on the origin", same(307), false, false, 200, 0 },
        { "308 on the origin", same(308), false, false, 200, 0 },
        { "303 on the origin", same(303), false, false, 200, 0 },
        { "301 elsewhere", other(301), false, false, NetworkError::badServerResponse, 0 },
        { "307 elsewhere", other(307), false, false, NetworkError::badServerResponse, 0 },
        { "308 elsewhere", other(308), false, false, NetworkError::badServerResponse, 0 },
        { "signed 302 on the origin", same(302), true, false, 302, 0 },
        { "signed 307 on the origin", same(307), true, false, 307, 0 },
        { "signed 301 elsewhere", other(301), true, false, 301, 0 },
        { "signed 307 elsewhere", other(307), true, false, 307, 0 },
        { "signed 308 elsewhere", other(308), true, false, 308, 0 },
        { "307 elsewhere, allowed", other(307), false, true, 200, 1 },
        { "five hops", QStringLiteral("/chain/5"), false, false, 200, 0 },
        { "a sixth hop", QStringLiteral("/chain/6"), false, false, NetworkError::httpTooManyRedirects, 0 },
        { "five hops across origins, allowed", QStringLiteral("/cross/5"), false, true, 200, 3 },
        { "a sixth hop across origins", QStringLiteral("/cross/6"), false, true, NetworkError::httpTooManyRedirects,
            3 },
        { "plain http off loopback", QStringLiteral("/away"), false, true, NetworkError::unsupportedURL, 0 },
    };
    HttpTransport transport;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new pair of servers for every case, so `seen` counts start empty.
        RedirectServer first;
        RedirectServer second;
        first.peer = &second;
        second.peer = &first;
        HttpRequest request;
        request.url = first.url(c.path);
        request.method = "POST";
        request.body = R"({"serial":"C02ABC"})";
        request.allowCrossOriginRedirects = c.crossOrigin;
        if (c.isSigned) {
            request.headers = signatureHeaders;
            request.maxRedirects = 0;
        }
        EXPECT_EQ(outcomeOf(transport, request), c.expected);
        // A followed hop repeats the request, body and all, except after a 303.
        if (c.expected == Outcome(200) && !c.crossOrigin) {
            // Checked only for same-origin cases, where the last hop lands on `first`. After a 303
            // the repeated request carries no body.
            EXPECT_EQ(first.seen.back().body, c.path == same(303) ? QByteArray() : *request.body);
        }
        EXPECT_EQ(second.seen.size(), c.peerRequests);
        // Signed requests stop at the first reply, and unsigned ones carry no signature, so the
        // peer must never see this header.
        EXPECT_FALSE(second.sawHeader("X-Velmorant-Signature"));
        if (c.isSigned) {
            EXPECT_EQ(first.seen.size(), 1u);
            EXPECT_TRUE(first.sawHeader("X-Velmorant-Signature"));
        }
    }
}

// A self-signed certificate for 127.0.0.1, made afresh so no key is kept anywhere.
std::pair<QSslCertificate, QSslKey> loopbackIdentity()
{
    EVP_PKEY *key = EVP_EC_gen("P-256");
    X509 *certificate = X509_new();
    X509_set_version(certificate, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
    X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate), 3600);
    X509_set_pubkey(certificate, key);
    X509_NAME *name = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(
        name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char *>("127.0.0.1"), -1, -1, 0);
    X509_set_issuer_name(certificate, name);
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    for (const auto &[nid, value] : { std::pair { NID_subject_alt_name, "IP:127.0.0.1" },
             std::pair { NID_basic_constraints, "critical,CA:TRUE" } }) {
        X509_EXTENSION *extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
        X509_add_ext(certificate, extension, -1);
        X509_EXTENSION_free(extension);
    }
    X509_sign(certificate, key, EVP_sha256());
    // BIO_get_mem_data points into the BIO's own buffer, so the bytes are copied into a QByteArray
    // before the BIO is freed.
    const auto pem = [](auto write) {
        BIO *bio = BIO_new(BIO_s_mem());
        write(bio);
        char *data = nullptr;
        const long size = BIO_get_mem_data(bio, &data);
        QByteArray bytes(data, size);
        BIO_free(bio);
        return bytes;
    };
    const QByteArray certificatePem = pem([&](BIO *bio) { PEM_write_bio_X509(bio, certificate); });
    const QByteArray keyPem
        = pem([&](BIO *bio) { PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr); });
    // The Qt objects are built from the PEM copies, so the OpenSSL objects can be freed first.
    X509_free(certificate);
    EVP_PKEY_free(key);
    return { QSslCertificate(certificatePem), QSslKey(keyPem, QSsl::Ec) };
}

TEST(HttpTransport, RedirectsNeverLeaveHttps)
{
    const auto identity = loopbackIdentity();
    ASSERT_FALSE(identity.first.isNull());
    ASSERT_FALSE(identity.second.isNull());
    // The default configuration is process-wide. The original is saved so that it can be restored
    // after the cases, letting the transport trust only this test's certificate for the duration.
    const QSslConfiguration saved = QSslConfiguration::defaultConfiguration();
    QSslConfiguration trusting = saved;
    trusting.addCaCertificate(identity.first);
    QSslConfiguration::setDefaultConfiguration(trusting);

    RedirectServer secure(identity);
    RedirectServer plain;
    secure.peer = &plain;
    HttpTransport transport;
    struct Case
    {
        const char *name;
        QString path;
        Outcome expected;
    };
    // Even with cross-origin redirects allowed, a hop from https to plain http is refused.
    const Case cases[] = {
        { "https on the origin", QStringLiteral("/same/302"), 200 },
        { "https to http", QStringLiteral("/other/302"), NetworkError::unsupportedURL },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        HttpRequest request;
        request.url = secure.url(c.path);
        request.allowCrossOriginRedirects = true;
        EXPECT_EQ(outcomeOf(transport, request), c.expected);
    }
    // The refusal happens before any request reaches the plain server.
    EXPECT_TRUE(plain.seen.empty());
    QSslConfiguration::setDefaultConfiguration(saved);
}

// Answers "/small" briefly and anything else with an endless chunked reply, written as fast as
// the peer reads it.
class EndlessServer : public QTcpServer
{
public:
    EndlessServer()
    {
        listen(QHostAddress::LocalHost);
        // 64 KiB of 'x' framed as one chunk, with its size line in hex.
        m_chunk = QByteArray::number(64 * 1024, 16) + "\r\n" + QByteArray(64 * 1024, 'x') + "\r\n";
        connect(this, &QTcpServer::newConnection, this, [this] {
            QTcpSocket *socket = nextPendingConnection();
            // Every readyRead reads the whole request. "/small" gets a 2-byte reply. Any other
            // path gets chunked headers, and then each bytesWritten refills the socket.
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                const QByteArray request = socket->readAll();
                if (request.startsWith("GET /small ")) {
                    socket->write("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
                    return;
                }
                socket->write("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n");
                feed(socket);
                connect(socket, &QTcpSocket::bytesWritten, socket, [this, socket] { feed(socket); });
            });
        });
    }

private:
    void feed(QTcpSocket *socket)
    {
        // Tops the write buffer up to 4 MiB. The server's own memory stays bounded, and new data
        // goes out only as fast as the peer drains it.
        while (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < 4 * 1024 * 1024)
            socket->write(m_chunk);
    }

    QByteArray m_chunk;
};

// The reply is taken off the socket only as fast as it is read, so even a stalled main thread
// holds little more than the limit.
TEST(HttpTransport, AnEndlessReplyStaysWithinItsLimitInMemory)
{
    EndlessServer server;
    const qint64 limit = 1024 * 1024;
    // The probe runs as a separate process, given the small URL, the endless URL and the limit.
    // Its memory is measured apart from this process, which hosts the server.
    QProcess probe;
    probe.start(QStringLiteral(VELMORANT_REPLY_MEMORY_PROBE),
        { localURL(server.serverPort(), QStringLiteral("/small")).toString(),
            localURL(server.serverPort(), QStringLiteral("/endless")).toString(), QString::number(limit) });
    // Events must keep being processed here while waiting, or the server in this process would
    // stop feeding the probe.
    ASSERT_TRUE(test::processEventsUntil([&] { return probe.state() == QProcess::NotRunning; }, 50000));
    const QList<QByteArray> report = probe.readAllStandardOutput().trimmed().split(' ');
    // The probe must print two space-separated numbers; otherwise its error output is shown.
    ASSERT_EQ(report.size(), 2) << probe.readAllStandardError().constData();
    EXPECT_EQ(report[0].toInt(), NetworkError::dataLengthExceedsMaximum);
    // The second figure is scaled by 1024 and must stay within the limit plus 16 MiB.
    EXPECT_LE(report[1].toLongLong() * 1024, limit + 16 * 1024 * 1024);
}

} // namespace

} // namespace http_transport_test
