/*
 * Tests DataConnectClient against FakeCatalogueService, which records each request and replies
 * from queued or built-in answers. makeClient builds a connector wired to the fake service, an
 * optional attestation provider and the fixture's uptime value, and execute runs one
 * GetTradeInHashModifier query to completion. The tests cover the request's path, body and
 * headers; how reply bodies and HTTP statuses become results or DataConnectError kinds; how the
 * fetch policies use a result cache keyed by variables and aged by uptime; and which hosts
 * useEmulator accepts.
 */
#include "platform/DataConnectClient.h"
#include "core/AppAPIError.h"
#include "support/Await.h"
#include "support/FakeCatalogueService.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace data_connect_client_test {

using namespace velmorant;
using velmorant::test::FakeCatalogueService;

namespace {

// Attestation provider that always yields the token it was built with. An empty token is expected
// to give an empty X-Firebase-AppCheck value.
class FixedTokenProvider : public AttestationTokenProvider
{
public:
    explicit FixedTokenProvider(QString token)
        : m_token(std::move(token))
    {
    }
    QCoro::Task<QString> currentToken() override { co_return m_token; }

private:
    QString m_token;
};

class DataConnectClientTest : public ::testing::Test
{
protected:
    // The uptime lambda captures this, so raising the uptime field between calls ages cached
    // results without real waiting. Only the dataConnect client is taken from the connector.
    std::shared_ptr<DataConnectClient> makeClient(std::shared_ptr<AttestationTokenProvider> attestation = {})
    {
        return service.makeConnector(transport, std::move(attestation), [this] { return uptime; })->dataConnect;
    }

    // Defaults to preferCache, the policy the cache tests rely on.
    DataConnectResult execute(const std::shared_ptr<DataConnectClient> &client, const QString &hash,
        DataConnectFetchPolicy policy = DataConnectFetchPolicy::preferCache)
    {
        return test::await(
            client->executeQuery(QStringLiteral("GetTradeInHashModifier"), QJsonObject { { "hash", hash } }, policy));
    }

    FakeCatalogueService service;
    std::shared_ptr<HttpTransport> transport = std::make_shared<HttpTransport>();
    // Seconds of uptime read by the client through the lambda in makeClient. Only the amounts the
    // tests add to it matter, such as 299.999 then 0.001 to reach exactly 300.
    double uptime = 1000;
};

TEST_F(DataConnectClientTest, SendsTheQueryWithKeyAndAttestationToken)
{
    struct Case
    {
        const char *name;
        QString token;
    };
    // Runs with and without a token to show the header carries whatever the provider returns.
    for (const Case &c : { Case { "with token", QStringLiteral("attest-123") }, Case { "without token", QString() } }) {
        SCOPED_TRACE(c.name);
        // Both cases share one service, so its request log is cleared to make the size check count
        // only this case.
        service.clearRequests();
        const auto client = makeClient(std::make_shared<FixedTokenProvider>(c.token));
        const DataConnectResult result = execute(client, QStringLiteral("MB-A1B2C3"));

        ASSERT_EQ(service.requests().size(), 1u);
        const auto &request = service.requests().front();
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.path,
            "/v1/projects/velmorant-test/locations/europe-west2/services/velmorant/connectors/"
            "velmorant:executeQuery");
        // The body carries the operation name and its variables as JSON.
        EXPECT_EQ(QJsonDocument::fromJson(request.body).object(),
            (QJsonObject { { "operationName", "GetTradeInHashModifier" },
                { "variables", QJsonObject { { "hash", "MB-A1B2C3" } } } }));
        EXPECT_EQ(request.header("Content-Type"), "application/json");
        EXPECT_EQ(request.header("x-goog-api-key"), "test-key");
        EXPECT_EQ(request.header("X-Firebase-AppCheck"), c.token.toUtf8());
        ASSERT_TRUE(result.data);
        EXPECT_EQ(result.source, DataConnectSource::server);
        EXPECT_EQ(result.data->value("tradeInHashModifiers").toArray().size(), 1);
    }
}

TEST_F(DataConnectClientTest, RepliesWithoutDataSucceedAndRepliesWithErrorsFail)
{
    const auto client = makeClient();
    struct Case
    {
        const char *name;
        int status;
        QByteArray body;
        std::optional<DataConnectError::Kind> failure;
        bool hasData;
        QString description;
    };
    // A 200 reply with no data key or null data succeeds with no data, but an errors array fails
    // as queryFailed even beside data. Other statuses give httpStatus, with the body's error
    // message appended when there is one. Bodies that are not JSON, or whose data is not an
    // object, give invalidResponse.
    const Case cases[] = {
        { "data", 200, R"({"data":{"tradeInHashModifiers":[]}})", std::nullopt, true, {} },
        { "no data key", 200, R"({})", std::nullopt, false, {} },
        { "null data", 200, R"({"data":null})", std::nullopt, false, {} },
        { "errors beside data", 200, R"({"data":{"x":1},"errors":[{"message":"field x is denied"}]})",
            DataConnectError::Kind::queryFailed, false,
            "The hosted database reported an error for GetTradeInHashModifier: field x is denied" },
        { "refused key", 403, R"({"error":{"code":403,"message":"API key not valid."}})",
            DataConnectError::Kind::httpStatus, false,
            "The hosted database answered with HTTP status 403: API key not valid." },
        { "server error without body", 500, "", DataConnectError::Kind::httpStatus, false,
            "The hosted database answered with HTTP status 500." },
        { "not JSON", 200, "<html>", DataConnectError::Kind::invalidResponse, false,
            "The hosted database sent a reply to GetTradeInHashModifier that could not be read." },
        { "data not an object", 200, R"({"data":[1]})", DataConnectError::Kind::invalidResponse, false,
            "The hosted database sent a reply to GetTradeInHashModifier that could not be read." },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case queues one reply, which the serverOnly execute consumes, so no cached result
        // can answer in its place.
        service.enqueueReply(c.status, c.body);
        try {
            const auto result = execute(client, QStringLiteral("H"), DataConnectFetchPolicy::serverOnly);
            EXPECT_FALSE(c.failure);
            EXPECT_EQ(result.data.has_value(), c.hasData);
        } catch (const DataConnectError &error) {
            ASSERT_TRUE(c.failure);
            EXPECT_EQ(error.kind(), *c.failure);
            EXPECT_EQ(error.localizedDescription(), c.description);
            // AppAPIError::fromError turns each of these kinds into unknown with the same
            // description.
            EXPECT_EQ(AppAPIError::fromError(error), AppAPIError::unknown(c.description));
        }
    }
}

TEST_F(DataConnectClientTest, FetchPoliciesAndTheResultCache)
{
    const auto client = makeClient();
    const QString hash = QStringLiteral("MB-A1B2C3");
    // Counts requests that reached the service, which tells server answers apart from cache hits.
    const auto requests = [&] { return service.requests().size(); };

    // With nothing cached, cacheOnly throws without sending anything.
    EXPECT_THROW(execute(client, hash, DataConnectFetchPolicy::cacheOnly), DataConnectError);
    EXPECT_EQ(requests(), 0u);

    EXPECT_EQ(execute(client, hash).source, DataConnectSource::server);
    // 299.999 seconds after the first fetch the result is still younger than the maximum age, so
    // preferCache answers from it.
    uptime += 299.999;
    EXPECT_EQ(execute(client, hash).source, DataConnectSource::cache);
    EXPECT_EQ(requests(), 1u);

    // Other variables are another entry.
    EXPECT_EQ(execute(client, QStringLiteral("MB-FFFFFF")).source, DataConnectSource::server);
    EXPECT_EQ(requests(), 2u);

    // At the maximum age a result is no longer used under prefer cache.
    uptime += 0.001;
    EXPECT_EQ(execute(client, hash).source, DataConnectSource::server);
    EXPECT_EQ(requests(), 3u);

    // serverOnly asks the service even while a fresh entry exists.
    EXPECT_EQ(execute(client, hash, DataConnectFetchPolicy::serverOnly).source, DataConnectSource::server);
    EXPECT_EQ(requests(), 4u);

    // Cache only answers however old the result is, and never asks.
    uptime += 86400;
    const auto cached = execute(client, hash, DataConnectFetchPolicy::cacheOnly);
    EXPECT_EQ(cached.source, DataConnectSource::cache);
    ASSERT_TRUE(cached.data);
    // The entry still holds the modifier value from the service's reply.
    EXPECT_EQ(cached.data->value("tradeInHashModifiers").toArray().at(0).toObject().value("modifier").toDouble(), 0.9);
    EXPECT_EQ(requests(), 4u);

    // A failed query leaves the cached result in place.
    service.failNext(1);
    EXPECT_THROW(execute(client, hash, DataConnectFetchPolicy::serverOnly), DataConnectError);
    EXPECT_EQ(execute(client, hash, DataConnectFetchPolicy::cacheOnly).source, DataConnectSource::cache);
}

TEST_F(DataConnectClientTest, EmulatorRedirectIsForLoopbackOnly)
{
    // Built directly from a hosted host name, port 443 and TLS on, so the URL is https with no
    // explicit port.
    auto client = std::make_shared<DataConnectClient>(DataConnectApp { QStringLiteral("p"), QString() },
        DataConnectConnectorConfig {
            QStringLiteral("velmorant"), QStringLiteral("europe-west2"), QStringLiteral("velmorant") },
        DataConnectSettings { QStringLiteral("catalogue.velmorant.example"), 443, true, 300.0 }, transport);
    const QUrl hosted(
        QStringLiteral("https://catalogue.velmorant.example/v1/projects/p/locations/europe-west2/services/"
                       "velmorant/connectors/velmorant:executeQuery"));
    EXPECT_EQ(client->executeQueryURL(), hosted);

    for (const char *host : { "example.com", "10.0.0.1", "127.0.0.1.example.com" }) {
        SCOPED_TRACE(host);
        EXPECT_FALSE(client->useEmulator(QString::fromUtf8(host), 9399));
        EXPECT_EQ(client->executeQueryURL(), hosted);
    }
    // Port 0 is refused even on loopback.
    EXPECT_FALSE(client->useEmulator(QStringLiteral("127.0.0.1"), 0));

    // Once redirected, the URL switches to plain http on the given port and keeps the same path.
    ASSERT_TRUE(client->useEmulator(QStringLiteral("127.0.0.1"), 9399));
    EXPECT_EQ(client->executeQueryURL().toString(),
        "http://127.0.0.1:9399/v1/projects/p/locations/europe-west2/services/velmorant/connectors/"
        "velmorant:executeQuery");
}

} // namespace

} // namespace data_connect_client_test
