/*
 * Tests the two attested senders: one posts client presence reports and one posts instant-quote
 * events, each carrying an attestation token in the X-Firebase-AppCheck header. Every send goes
 * through outcomeOf. It awaits the task and sorts its end into delivered, an AttestedSendError, or
 * another Error's description, so tests compare outcomes instead of writing try blocks. The
 * fixture shares one FakeServiceAPI, one HttpTransport and a provider that gives a fixed token.
 * Tests swap in empty, absent and failing providers, unreachable or non-HTTP peers, and scripted
 * statuses. The no-op senders and the report's JSON coding are checked last.
 */
#include "platform/NetworkError.h"
#include "service/ClientPresenceSending.h"
#include "service/InstantQuoteEventSending.h"
#include "support/Await.h"
#include "support/FakeAttestationTokenProvider.h"
#include "support/FakeServiceAPI.h"

#include <QFile>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

namespace attested_senders_test {

using namespace velmorant;
using test::FakeAttestationTokenProvider;

namespace {

const QString presencePath = QStringLiteral("/v1/client-presence");
const QString eventsPath = QStringLiteral("/v1/instant-quote-events");
// Written in upper case, so the event body test can check that the event sender lowercases it.
const Uuid installation = *Uuid::fromString(u"0E5F3A1C-7B2D-4C8E-9F10-A1B2C3D4E5F6");

// Reads a file from the tradein fixture folder that VELMORANT_TEST_FIXTURES names. A failed open
// is recorded, but the empty read is still returned.
QByteArray fixtureText(const char *name)
{
    QFile file(QStringLiteral(VELMORANT_TEST_FIXTURES "/tradein/") + QString::fromLatin1(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

InstantQuoteEvent fixtureEvent()
{
    return decodeJson<InstantQuoteEvent>(fixtureText("instant-quote-event-settings.json"));
}

ClientPresenceReport sellReport()
{
    // These map to schema_version, installation_id, mode, app_version and app_build, as the
    // expected body in PresenceReportBodyAndHeaders shows.
    return { 1, installation, ClientPresenceMode::sell, QStringLiteral("1.2.0"), QStringLiteral("7") };
}

} // namespace

} // namespace attested_senders_test

namespace velmorant {
// Declared in velmorant so gtest finds it by argument-dependent lookup and prints what() when a
// comparison of optional AttestedSendError values fails.
void PrintTo(const AttestedSendError &error, std::ostream *out)
{
    *out << error.what();
}
} // namespace velmorant

namespace attested_senders_test {

namespace {

// What a send ended with: nothing, a send error, or another error's description.
struct Outcome
{
    bool delivered = false;
    std::optional<AttestedSendError> sendError;
    QString otherError;
};

// The task is moved into await and consumed. AttestedSendError is caught first, so it lands in
// sendError even if it also derives from Error. Any other exception escapes and fails the test.
Outcome outcomeOf(QCoro::Task<void> task)
{
    Outcome outcome;
    try {
        test::await(std::move(task));
        outcome.delivered = true;
    } catch (const AttestedSendError &error) {
        outcome.sendError = error;
    } catch (const Error &error) {
        outcome.otherError = error.localizedDescription();
    }
    return outcome;
}

class AttestedSendersTest : public testing::Test
{
protected:
    // A fresh sender per call over the shared server and transport, so each case can pick its own
    // token provider.
    FirebaseClientPresenceSender presenceSender(std::shared_ptr<AttestationTokenProvider> tokens)
    {
        return { server.baseURL(), transport, std::move(tokens) };
    }
    FirebaseInstantQuoteEventSender eventSender(std::shared_ptr<AttestationTokenProvider> tokens)
    {
        return { server.baseURL(), transport, std::move(tokens) };
    }

    test::FakeServiceAPI server;
    std::shared_ptr<HttpTransport> transport = std::make_shared<HttpTransport>();
    std::shared_ptr<FakeAttestationTokenProvider> tokens = FakeAttestationTokenProvider::giving("attestation-token");
};

TEST_F(AttestedSendersTest, PresenceReportBodyAndHeaders)
{
    const Outcome outcome = outcomeOf(presenceSender(tokens).send(sellReport()));
    EXPECT_TRUE(outcome.delivered);

    ASSERT_EQ(server.requests().size(), 1u);
    const auto &request = server.requests().front();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, presencePath);
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    EXPECT_EQ(request.header("X-Firebase-AppCheck"), "attestation-token");
    // Keys come out sorted, with no spaces, and mode carries the enum text "sell".
    EXPECT_EQ(request.body,
        R"({"app_build":"7","app_version":"1.2.0","installation_id":"0E5F3A1C-7B2D-4C8E-9F10-A1B2C3D4E5F6",)"
        R"("mode":"sell","schema_version":1})");
}

TEST_F(AttestedSendersTest, EventBodyHasSortedKeysAtEveryLevelAndALowerCaseInstallation)
{
    const Outcome outcome = outcomeOf(eventSender(tokens).send(fixtureEvent(), installation));
    EXPECT_TRUE(outcome.delivered);

    ASSERT_EQ(server.requests().size(), 1u);
    const auto &request = server.requests().front();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, eventsPath);
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    EXPECT_EQ(request.header("X-Firebase-AppCheck"), "attestation-token");

    // The golden body is written with sorted keys; compacted, it is the expected bytes (the
    // decimal price comes out as a whole number).
    QByteArray expected = fixtureText("instant-quote-event-body.json");
    // Removes each newline with the indentation after it, and the space after each key's colon,
    // turning the pretty fixture into compact JSON.
    expected = QString::fromUtf8(expected).remove(QRegularExpression("\\n *")).replace("\": ", "\":").toUtf8();
    // The fixture writes 390.0 where the encoder writes the whole number 390.
    expected.replace("\"price\":390.0", "\"price\":390");
    EXPECT_EQ(request.body, expected);
    EXPECT_TRUE(request.body.contains("\"occurred_at\":\"2026-03-01T12:00:00Z\""));
    // The fixed installation id goes out lowercased in the event body, while the presence body
    // keeps it in upper case.
    EXPECT_TRUE(request.body.contains("\"installation_id\":\"0e5f3a1c-7b2d-4c8e-9f10-a1b2c3d4e5f6\""));
}

TEST_F(AttestedSendersTest, OnlyTheOneAcceptedStatusDelivers)
{
    struct Case
    {
        const QString &path;
        int status;
        bool delivered;
    };
    // Presence accepts only 204 and events only 202; any other status, even another 2xx, is a
    // rejected send that carries that status.
    const Case cases[] = {
        { presencePath, 204, true },
        { presencePath, 200, false },
        { presencePath, 202, false },
        { presencePath, 401, false },
        { presencePath, 500, false },
        { eventsPath, 202, true },
        { eventsPath, 200, false },
        { eventsPath, 201, false },
        { eventsPath, 204, false },
        { eventsPath, 400, false },
        { eventsPath, 503, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.path.toStdString() << " " << c.status);
        // The body reads as an acceptance, so a wrong status cannot be rescued by the body.
        server.script("POST", c.path, c.status, QByteArray("{\"accepted\":true}"));
        const Outcome outcome
            = outcomeOf(c.path == presencePath ? presenceSender(tokens).send(sellReport())
                                               : eventSender(tokens).send(fixtureEvent(), installation));
        EXPECT_EQ(outcome.delivered, c.delivered) << outcome.otherError.toStdString();
        // Delivered cases must raise no send error; all others must raise exactly
        // rejected(status).
        EXPECT_EQ(outcome.sendError, c.delivered ? std::nullopt : std::optional(AttestedSendError::rejected(c.status)));
    }
}

TEST_F(AttestedSendersTest, NoUsableTokenSendsNothing)
{
    struct Case
    {
        const char *name;
        std::shared_ptr<AttestationTokenProvider> tokens;
        std::optional<AttestedSendError> sendError;
        QString otherError;
    };
    // An empty token and a system without attestation both end as appCheckUnavailable, while a
    // failing provider's own error passes through with its description.
    const Case cases[] = {
        { "empty", FakeAttestationTokenProvider::giving(QString()), AttestedSendError::appCheckUnavailable(), {} },
        { "none on this system", std::make_shared<NoAttestationTokenProvider>(),
            AttestedSendError::appCheckUnavailable(), {} },
        { "failing", FakeAttestationTokenProvider::failing("attestation offline"), std::nullopt,
            "attestation offline" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Both senders run against each provider, so every expectation holds for both kinds of
        // send.
        for (const Outcome &outcome : { outcomeOf(presenceSender(c.tokens).send(sellReport())),
                 outcomeOf(eventSender(c.tokens).send(fixtureEvent(), installation)) }) {
            EXPECT_FALSE(outcome.delivered);
            EXPECT_EQ(outcome.sendError, c.sendError);
            EXPECT_EQ(outcome.otherError, c.otherError);
        }
    }
    // Checked once after all cases: no provider outcome led either sender to make a request.
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(AttestedSendersTest, TransportFailuresPassThrough)
{
    // Nothing listens on the port of a closed server.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QUrl unreachable(QStringLiteral("http://127.0.0.1:%1/").arg(closed.serverPort()));
    closed.close();
    // A refused connection surfaces as NetworkError rather than AttestedSendError, so it is caught
    // here directly instead of through outcomeOf.
    try {
        test::await(FirebaseInstantQuoteEventSender(unreachable, transport, tokens).send(fixtureEvent(), installation));
        ADD_FAILURE() << "the send did not fail";
    } catch (const NetworkError &error) {
        EXPECT_EQ(error.code(), NetworkError::cannotConnectToHost);
    }

    // A peer that answers without an HTTP status line gave no HTTP reply: invalidResponse, which
    // the queue retries as it would a dropped connection.
    QTcpServer raw;
    ASSERT_TRUE(raw.listen(QHostAddress::LocalHost));
    // Each accepted socket reads the request, writes one non-HTTP line and disconnects. Pending
    // connections are children of raw, so they go with it.
    QObject::connect(&raw, &QTcpServer::newConnection, &raw, [&raw] {
        QTcpSocket *socket = raw.nextPendingConnection();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
            socket->readAll();
            socket->write("SSH-2.0-not-http\r\n\r\n");
            socket->disconnectFromHost();
        });
    });
    const QUrl rawURL(QStringLiteral("http://127.0.0.1:%1/").arg(raw.serverPort()));
    const Outcome outcome = outcomeOf(FirebaseClientPresenceSender(rawURL, transport, tokens).send(sellReport()));
    EXPECT_FALSE(outcome.delivered);
    ASSERT_TRUE(outcome.sendError);
    EXPECT_EQ(outcome.sendError->kind(), AttestedSendError::Kind::invalidResponse);
}

TEST(NoOpSenders, DeliverAtOnce)
{
    NoOpInstantQuoteEventSender events;
    NoOpClientPresenceSender presence;
    // Both sends must finish without throwing; neither sender is given a URL, so nothing reaches
    // the fake.
    EXPECT_NO_THROW(test::await(events.send(fixtureEvent(), installation)));
    EXPECT_NO_THROW(test::await(presence.send(sellReport())));
}

TEST(ClientPresenceReport, Coding)
{
    const ClientPresenceReport report = sellReport();
    EXPECT_EQ(decodeJson<ClientPresenceReport>(encodeJson(report)), report);
    // For every mode, the encoded text must equal enumText(mode), so the wire names follow the
    // enum's text form.
    for (const auto mode : allCases<ClientPresenceMode>()) {
        ClientPresenceReport changed = report;
        changed.mode = mode;
        EXPECT_EQ(encodeJsonValue(changed).toObject().value(u"mode").toString(), enumText(mode));
    }
    QJsonObject unknown = encodeJsonValue(report).toObject();
    // "rent" is not a mode, so decoding must throw DecodingError rather than fall back to a
    // default.
    unknown.insert(u"mode", QStringLiteral("rent"));
    EXPECT_THROW(decodeJsonValue<ClientPresenceReport>(unknown), DecodingError);
}

} // namespace

} // namespace attested_senders_test
