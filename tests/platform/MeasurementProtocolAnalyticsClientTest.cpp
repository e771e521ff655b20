/*
 * Tests the measurement-protocol analytics client against a fake collector: what it queues, how it
 * batches and sends, and what it stores. Each test builds a client through the fixture, which
 * gives it the collector's endpoint, a shared HTTP transport and an identifier file inside a
 * temporary folder. allow must run before logging, or nothing is queued. Awaiting flush drives
 * sending. The collector's recorded requests are then checked by index, with eventNames reading
 * event names out of a request's JSON body. The stored identifier file is read back directly to
 * compare with what was sent.
 */
#include "platform/MeasurementProtocolAnalyticsClient.h"
#include "platform/HttpTransport.h"
#include "support/Await.h"
#include "support/FakeAnalyticsCollector.h"

#include <QFile>
#include <QJsonArray>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace measurement_protocol_analytics_client_test {

using namespace velmorant;
using namespace std::chrono_literals;
using Type = AnalyticsClient::ConsentType;
using Status = AnalyticsClient::ConsentStatus;

namespace {

class MeasurementProtocolAnalyticsClientTest : public testing::Test
{
protected:
    // The default interval of one hour keeps the client's timer from firing during a test, so only
    // an awaited flush sends; TheTimerSendsWhatWaits passes 20ms to test the timer path instead.
    std::unique_ptr<MeasurementProtocolAnalyticsClient> makeClient(
        std::chrono::milliseconds interval = std::chrono::hours(1))
    {
        // A secret with characters that mean something in a query.
        MeasurementProtocolSettings settings { "1:123:web:abc", "s+cr&t=1%", collector.endpoint() };
        // Every client made in one test shares the transport and the same identifier path, so a
        // second client reads back the identifier the first one wrote.
        return std::make_unique<MeasurementProtocolAnalyticsClient>(settings, transport, idFile(), interval);
    }

    static void allow(AnalyticsClient &client)
    {
        // Grants three consent types and denies ad personalization; the first test expects the
        // body's consent object to hold only ad_personalization DENIED and ad_user_data GRANTED,
        // so this mix shows which types are sent and how their values are spelled.
        client.setConsent({ { Type::analyticsStorage, Status::granted }, { Type::adStorage, Status::granted },
            { Type::adUserData, Status::granted }, { Type::adPersonalization, Status::denied } });
        client.setAnalyticsCollectionEnabled(true);
    }

    // The config subfolder is not made here; NothingIsQueuedWithoutCollectionAndConsent checks
    // that the file never appears, so creating it is left to the client.
    QString idFile() const { return folder.path() + QStringLiteral("/config/analytics-instance-id"); }
    QString storedID() const
    {
        QFile file(idFile());
        // Gives an empty string when the file can't be opened, e.g. before the client writes it or
        // after a reset removes it.
        return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
    }
    QStringList eventNames(qsizetype request) const
    {
        QStringList names;
        // Uses at, so an index past the recorded requests fails instead of reading past the end;
        // tests assert the request count before calling this.
        for (const QJsonValue &event : collector.requests().at(request).json().value("events").toArray())
            names.append(event.toObject().value("name").toString());
        return names;
    }

    // QTemporaryDir removes the folder with the fixture, so each test starts with no identifier
    // file.
    QTemporaryDir folder;
    test::FakeAnalyticsCollector collector;
    std::shared_ptr<HttpTransport> transport = std::make_shared<HttpTransport>();
};

TEST_F(MeasurementProtocolAnalyticsClientTest, SendsBatchesOfAtMost25WithTheRequestBody)
{
    auto client = makeClient();
    allow(*client);
    client->setUserProperty(QStringLiteral("sell"), QStringLiteral("app_mode"));
    client->setUserProperty(QStringLiteral("16gb"), QStringLiteral("memory_tier"));
    // nullopt clears the memory_tier set on the line above, so the sent user_properties hold only
    // app_mode.
    client->setUserProperty(std::nullopt, QStringLiteral("memory_tier"));
    client->logEvent(QStringLiteral("trade_in_started"),
        { { "entry_point", QStringLiteral("onboarding") }, { "step_index", std::int64_t(3) }, { "value", 725.5 } });
    // trade_in_started plus event_1 to event_29 make 30 events; the first request takes
    // trade_in_started and event_1 to event_24, which leaves event_25 to event_29 for the second.
    for (int i = 1; i < 30; ++i)
        client->logEvent(QStringLiteral("event_%1").arg(i), {});
    test::await(client->flush());

    ASSERT_EQ(collector.requests().size(), 2u);
    EXPECT_EQ(eventNames(0).size(), 25);
    EXPECT_EQ(eventNames(1), (QStringList { "event_25", "event_26", "event_27", "event_28", "event_29" }));
    EXPECT_EQ(client->waitingEventCount(), 0u);

    const auto &first = collector.requests().front();
    EXPECT_EQ(first.method, "POST");
    EXPECT_EQ(first.url.path(), "/mp/collect");
    EXPECT_EQ(first.queryItem("firebase_app_id"), "1:123:web:abc");
    // The secret holds +, &, = and %, so comparing the decoded query item shows it survived query
    // encoding without being split or changed.
    EXPECT_EQ(first.queryItem("api_secret"), "s+cr&t=1%");
    EXPECT_EQ(first.contentType, "application/json");

    const QString id = storedID();
    EXPECT_TRUE(QRegularExpression("^[0-9a-f]{32}$").match(id).hasMatch()) << id.toStdString();
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
        | QFile::WriteOther | QFile::ExeOther;
    // Masks every permission bit of owner, group and others and expects owner read and write
    // alone, so the identifier file is private to its owner.
    EXPECT_EQ(QFile(idFile()).permissions() & (others | QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner),
        QFile::ReadOwner | QFile::WriteOwner);
    // The body is compared as bytes, so the expected text fixes key order (alphabetical at each
    // level here) and number forms: step_index stays the integer 3 and value the double 725.5.
    const QByteArray expectedStart = "{\"app_instance_id\":\"" + id.toLatin1()
        + "\",\"consent\":{\"ad_personalization\":\"DENIED\",\"ad_user_data\":\"GRANTED\"},"
          "\"events\":[{\"name\":\"trade_in_started\",\"params\":{\"entry_point\":\"onboarding\",\"step_index\":3,"
          "\"value\":725.5}},{\"name\":\"event_1\",\"params\":{}}";
    EXPECT_TRUE(first.body.startsWith(expectedStart)) << first.body.toStdString();
    EXPECT_TRUE(first.body.endsWith(",\"user_properties\":{\"app_mode\":{\"value\":\"sell\"}}}"))
        << first.body.toStdString();
    // The second batch carries the same instance identifier as the first.
    EXPECT_EQ(collector.requests().at(1).json().value("app_instance_id").toString(), id);
}

TEST_F(MeasurementProtocolAnalyticsClientTest, NothingIsQueuedWithoutCollectionAndConsent)
{
    auto client = makeClient();
    // Neither consent nor collection is set yet, so the event is dropped rather than held for
    // later.
    client->logEvent(QStringLiteral("before_consent"), {});
    EXPECT_EQ(client->waitingEventCount(), 0u);

    allow(*client);
    client->logEvent(QStringLiteral("queued"), {});
    client->setConsent({ { Type::analyticsStorage, Status::denied } });
    EXPECT_EQ(client->waitingEventCount(), 0u); // withdrawn consent drops what waits
    client->logEvent(QStringLiteral("denied"), {});

    allow(*client);
    client->logEvent(QStringLiteral("queued"), {});
    // Turning collection off also empties the queue: the event queued just above is gone when the
    // count is checked below.
    client->setAnalyticsCollectionEnabled(false);
    client->logEvent(QStringLiteral("collection_off"), {});
    EXPECT_EQ(client->waitingEventCount(), 0u);

    test::await(client->flush());
    EXPECT_TRUE(collector.requests().empty());
    // Since nothing was sent, the identifier file was never written.
    EXPECT_FALSE(QFile::exists(idFile()));
}

TEST_F(MeasurementProtocolAnalyticsClientTest, WaitingEventsAreBoundedOldestDroppedFirst)
{
    auto client = makeClient();
    allow(*client);
    // Ten past the bound, so the ten oldest, event_0 to event_9, are dropped and the first batch
    // begins at event_10.
    const std::size_t total = MeasurementProtocolAnalyticsClient::maxWaitingEvents + 10;
    for (std::size_t i = 0; i < total; ++i)
        client->logEvent(QStringLiteral("event_%1").arg(i), {});
    EXPECT_EQ(client->waitingEventCount(), MeasurementProtocolAnalyticsClient::maxWaitingEvents);
    test::await(client->flush());
    // This count follows from maxWaitingEvents and the batch size of 25; changing either changes
    // it.
    ASSERT_EQ(collector.requests().size(), 20u);
    EXPECT_EQ(eventNames(0).front(), "event_10");
    EXPECT_EQ(eventNames(19).back(), QStringLiteral("event_%1").arg(total - 1));
}

TEST_F(MeasurementProtocolAnalyticsClientTest, AFailedBatchIsDropped)
{
    auto client = makeClient();
    allow(*client);
    // The collector answers the next request with status 500. The batch is dropped, not kept for
    // retry, so the second flush sends only "sent", while both requests still reach the collector.
    collector.failNext(500);
    client->logEvent(QStringLiteral("lost"), {});
    test::await(client->flush());
    client->logEvent(QStringLiteral("sent"), {});
    test::await(client->flush());
    ASSERT_EQ(collector.requests().size(), 2u);
    EXPECT_EQ(eventNames(1), QStringList { "sent" });

    // An unreachable endpoint drops the batch too.
    MeasurementProtocolSettings closed { "app", "secret", QUrl("http://127.0.0.1:1/mp/collect") };
    // Shares the fixture's identifier path and transport; only the endpoint differs.
    MeasurementProtocolAnalyticsClient unreachable(closed, transport, idFile(), 1h);
    allow(unreachable);
    unreachable.logEvent(QStringLiteral("lost"), {});
    test::await(unreachable.flush());
    EXPECT_EQ(unreachable.waitingEventCount(), 0u);
}

TEST_F(MeasurementProtocolAnalyticsClientTest, ResetReplacesTheInstanceAndDropsWhatWaits)
{
    auto client = makeClient();
    allow(*client);
    client->setUserProperty(QStringLiteral("sell"), QStringLiteral("app_mode"));
    client->logEvent(QStringLiteral("first"), {});
    test::await(client->flush());
    const QString before = storedID();

    client->logEvent(QStringLiteral("dropped"), {});
    // Reset empties the queue and the user properties and deletes the identifier file, as the
    // checks below show.
    client->resetAnalyticsData();
    EXPECT_EQ(client->waitingEventCount(), 0u);
    EXPECT_TRUE(client->userProperties().empty());
    EXPECT_FALSE(QFile::exists(idFile()));

    client->logEvent(QStringLiteral("after_reset"), {});
    test::await(client->flush());
    ASSERT_EQ(collector.requests().size(), 2u);
    EXPECT_EQ(eventNames(1), QStringList { "after_reset" });
    const QString after = collector.requests().at(1).json().value("app_instance_id").toString();
    // A new identifier is made after reset and written to the file.
    EXPECT_NE(after, before);
    EXPECT_EQ(after, storedID());

    // A new client reads the identifier back.
    auto again = makeClient();
    allow(*again);
    again->logEvent(QStringLiteral("later"), {});
    test::await(again->flush());
    EXPECT_EQ(collector.requests().back().json().value("app_instance_id").toString(), after);
}

TEST_F(MeasurementProtocolAnalyticsClientTest, DestroyingTheClientEndsABatchInFlight)
{
    // A collector that accepts the connection and never answers.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    MeasurementProtocolSettings settings { "app", "secret",
        QUrl(QStringLiteral("http://127.0.0.1:%1/mp/collect").arg(silent.serverPort())) };
    auto client = std::make_unique<MeasurementProtocolAnalyticsClient>(settings, transport, idFile(), 1h);
    allow(*client);
    for (int i = 0; i < 30; ++i)
        client->logEvent(QStringLiteral("event_%1").arg(i), {});
    // The flush task is kept, not awaited, so the request is still in flight when the client is
    // destroyed below.
    QCoro::Task<void> flushing = client->flush();
    // A pending connection on the silent server shows the batch has been sent and is waiting for
    // an answer that never comes.
    ASSERT_TRUE(test::processEventsUntil([&] { return silent.hasPendingConnections(); }));
    client.reset();
    // Awaiting the task after its client is gone must end without an exception, so destroying the
    // client has to finish the batch in flight.
    EXPECT_NO_THROW(test::await(std::move(flushing)));
}

TEST_F(MeasurementProtocolAnalyticsClientTest, TheTimerSendsWhatWaits)
{
    auto client = makeClient(20ms);
    allow(*client);
    client->logEvent(QStringLiteral("on_timer"), {});
    // No flush is called; the only way to reach the collector is the client's 20ms timer.
    ASSERT_TRUE(test::processEventsUntil([&] { return !collector.requests().empty(); }));
    EXPECT_EQ(eventNames(0), QStringList { "on_timer" });
}

TEST_F(MeasurementProtocolAnalyticsClientTest, WithoutSettingsEverythingStaysInMemory)
{
    // Without settings the client keeps consent, collection and user properties in memory. It
    // queues nothing, sends nothing and writes no identifier file, even with a 1ms timer.
    MeasurementProtocolAnalyticsClient client(std::nullopt, transport, idFile(), 1ms);
    allow(client);
    client.setUserProperty(QStringLiteral("buy"), QStringLiteral("app_mode"));
    client.logEvent(QStringLiteral("kept_nowhere"), {});
    EXPECT_EQ(client.consent().at(Type::adUserData), Status::granted);
    EXPECT_TRUE(client.isCollectionEnabled());
    EXPECT_EQ(client.userProperties(), (std::map<QString, QString> { { "app_mode", "buy" } }));
    EXPECT_EQ(client.waitingEventCount(), 0u);
    test::await(client.flush());
    EXPECT_TRUE(collector.requests().empty());
    EXPECT_FALSE(QFile::exists(idFile()));
}

} // namespace

} // namespace measurement_protocol_analytics_client_test
