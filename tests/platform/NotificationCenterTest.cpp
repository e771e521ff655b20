#include "platform/NotificationCenter.h"
#include "support/Await.h"
#include "support/LogCapture.h"
#include "support/StandInNotificationServer.h"

#include <QDBusServiceWatcher>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace velmorant;
using velmorant::test::await;
using velmorant::test::processEventsUntil;
using velmorant::test::StandInNotificationServer;

namespace {

NotificationRequest request(
    const QString &identifier, const QString &body, QVariantMap userInfo = {}, double after = 0.05)
{
    return { identifier, NotificationContent { "Title", body, NotificationSound::defaultSound, std::move(userInfo) },
        TimeIntervalNotificationTrigger { after, false } };
}

class LiveNotificationCenterTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (const QString reason = StandInNotificationServer::unavailableReason(); !reason.isEmpty())
            GTEST_SKIP() << reason.toStdString();
        ASSERT_TRUE(folder.isValid());
    }

    void startServer(StandInNotificationServer::Mode mode = StandInNotificationServer::Mode::server)
    {
        server = std::make_unique<StandInNotificationServer>(mode);
        QString error;
        ASSERT_TRUE(server->start(&error)) << error.toStdString();
    }

    std::unique_ptr<LiveNotificationCenter> makeCenter()
    {
        return std::make_unique<LiveNotificationCenter>(server->bus(), stateFile());
    }

    QString stateFile() const { return folder.filePath("notifications.json"); }

    QTemporaryDir folder;
    std::unique_ptr<StandInNotificationServer> server;
};

TEST_F(LiveNotificationCenterTest, PermissionFollowsWhetherAServerAnswers)
{
    struct Row
    {
        StandInNotificationServer::Mode mode;
        bool granted;
        NotificationAuthorizationStatus status;
    };
    const Row rows[] = {
        { StandInNotificationServer::Mode::server, true, NotificationAuthorizationStatus::authorized },
        { StandInNotificationServer::Mode::noServer, false, NotificationAuthorizationStatus::denied },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.granted);
        QFile::remove(stateFile());
        startServer(row.mode);
        auto center = makeCenter();
        EXPECT_EQ(await(center->authorizationStatus()), NotificationAuthorizationStatus::notDetermined);
        EXPECT_EQ(await(center->requestAuthorization({ true, true, false })), row.granted);
        EXPECT_EQ(await(center->authorizationStatus()), row.status);

        // The answer is kept: a new centre neither asks again nor changes it.
        server.reset();
        startServer(row.granted ? StandInNotificationServer::Mode::noServer : row.mode);
        auto restarted = makeCenter();
        EXPECT_EQ(await(restarted->authorizationStatus()), row.status);
        EXPECT_EQ(await(restarted->requestAuthorization({ true, true, false })), row.granted);
        server.reset();
    }
}

TEST_F(LiveNotificationCenterTest, ShowsReplacesAndEscapesMarkup)
{
    startServer();
    auto center = makeCenter();
    ASSERT_TRUE(await(center->requestAuthorization({})));

    await(center->add(request("first", "Temperature < 45 & rising", { { "key", 1 } })));
    ASSERT_TRUE(server->waitForNotifications(1));
    const QJsonObject shown = server->notifications().at(0);
    EXPECT_EQ(shown.value("summary").toString(), "Title");
    EXPECT_EQ(shown.value("body").toString(), "Temperature &lt; 45 &amp; rising");
    EXPECT_EQ(shown.value("replaces_id").toInt(), 0);
    EXPECT_EQ(shown.value("actions").toArray(), (QJsonArray { "default", "Open" }));
    EXPECT_EQ(shown.value("hints").toObject().value("sound-name").toString(), "message-new-instant");
    EXPECT_EQ(shown.value("hints").toObject().value("desktop-entry").toString(), "com.pennavorthltd.Velmorant");

    // The same identifier replaces the shown notification; another one does not.
    await(center->add(request("first", "second text")));
    await(center->add(request("other", "no payload")));
    ASSERT_TRUE(server->waitForNotifications(3));
    EXPECT_EQ(server->notifications().at(1).value("replaces_id").toInt(), shown.value("id").toInt());
    EXPECT_EQ(server->notifications().at(2).value("replaces_id").toInt(), 0);
    EXPECT_TRUE(server->notifications().at(2).value("actions").toArray().isEmpty());

    // Once closed it is new again.
    server->close(shown.value("id").toInt());
    QTest::qWait(200);
    await(center->add(request("first", "after closing")));
    ASSERT_TRUE(server->waitForNotifications(4));
    EXPECT_EQ(server->notifications().at(3).value("replaces_id").toInt(), 0);
}

TEST_F(LiveNotificationCenterTest, RoutesTheDefaultActionWithItsPayload)
{
    startServer();
    auto center = makeCenter();
    ASSERT_TRUE(await(center->requestAuthorization({})));
    QSignalSpy responses(center.get(), &NotificationCenter::responseReceived);

    await(center->add(request("clickable", "Body", { { "open_battery", true } })));
    ASSERT_TRUE(server->waitForNotifications(1));
    server->invoke(server->notifications().at(0).value("id").toInt(), "default");
    ASSERT_TRUE(processEventsUntil([&] { return responses.size() == 1; }));
    const auto response = responses.at(0).at(0).value<NotificationResponse>();
    EXPECT_EQ(response, (NotificationResponse { "clickable", "default", { { "open_battery", true } } }));

    server->invoke(999, "default"); // not ours
    QTest::qWait(200);
    EXPECT_EQ(responses.size(), 1);
}

TEST_F(LiveNotificationCenterTest, ADenialIsLiftedWhenAServerAppears)
{
    startServer(StandInNotificationServer::Mode::noServer);
    auto center = makeCenter();
    QSignalSpy changes(center.get(), &NotificationCenter::authorizationStatusChanged);
    EXPECT_FALSE(await(center->requestAuthorization({})));
    await(center->add(request("waiting", "Shown once a server is there", {}, 3)));

    server->serve();
    ASSERT_TRUE(processEventsUntil([&] { return changes.size() == 1; }));
    EXPECT_EQ(changes.at(0).at(0).value<NotificationAuthorizationStatus>(), NotificationAuthorizationStatus::authorized);
    EXPECT_EQ(await(center->authorizationStatus()), NotificationAuthorizationStatus::authorized);
    ASSERT_TRUE(server->waitForNotifications(1));
    EXPECT_EQ(server->notifications().at(0).value("body").toString(), "Shown once a server is there");
    EXPECT_EQ(await(makeCenter()->authorizationStatus()), NotificationAuthorizationStatus::authorized);
}

TEST_F(LiveNotificationCenterTest, AStoredDenialIsLiftedAtStartWhenAServerIsThere)
{
    startServer(StandInNotificationServer::Mode::noServer);
    EXPECT_FALSE(await(makeCenter()->requestAuthorization({})));
    server->serve();

    auto center = makeCenter();
    QSignalSpy changes(center.get(), &NotificationCenter::authorizationStatusChanged);
    EXPECT_TRUE(processEventsUntil([&] { return changes.size() == 1; }));
    EXPECT_TRUE(await(center->requestAuthorization({})));
}

TEST_F(LiveNotificationCenterTest, ARestartedServerStartsWithNoShownIds)
{
    startServer();
    auto center = makeCenter();
    ASSERT_TRUE(await(center->requestAuthorization({})));
    await(center->add(request("first", "Before the restart")));
    ASSERT_TRUE(server->waitForNotifications(1));

    QDBusServiceWatcher watcher("org.freedesktop.Notifications", server->bus(), QDBusServiceWatcher::WatchForRegistration);
    QSignalSpy registered(&watcher, &QDBusServiceWatcher::serviceRegistered);
    server->stop();
    server->serve();
    ASSERT_TRUE(processEventsUntil([&] { return registered.size() == 1; }));

    // The new server numbers from 1 again: "other" takes the id "first" had.
    await(center->add(request("other", "After the restart")));
    ASSERT_TRUE(server->waitForNotifications(2));
    await(center->add(request("first", "Again")));
    ASSERT_TRUE(server->waitForNotifications(3));
    EXPECT_EQ(server->notifications().at(2).value("replaces_id").toInt(), 0);
    EXPECT_NE(server->notifications().at(2).value("id").toInt(), server->notifications().at(1).value("id").toInt());
}

TEST_F(LiveNotificationCenterTest, RequestsThatFellDueWhileStoppedAreShownAtStart)
{
    startServer();
    {
        auto center = makeCenter();
        ASSERT_TRUE(await(center->requestAuthorization({})));
        await(center->add(request("due", "Shown at the next start", {}, 0.3)));
        await(center->add(request("later", "Not yet", {}, 3600)));
        await(center->add(request("due", "Replaced while pending", {}, 0.3)));
    }
    QElapsedTimer stopped;
    stopped.start();
    processEventsUntil([&] { return stopped.elapsed() > 500; });
    EXPECT_TRUE(server->notifications().empty());

    auto restarted = makeCenter();
    ASSERT_TRUE(server->waitForNotifications(1));
    EXPECT_EQ(server->notifications().at(0).value("body").toString(), "Replaced while pending");
    EXPECT_EQ(restarted->pendingIdentifiers(), QStringList { "later" });
    QTest::qWait(200);
    EXPECT_EQ(server->notifications().size(), 1u);
}

TEST(LiveNotificationCenter, RejectsRequestsThatCannotBeScheduled)
{
    QTemporaryDir folder;
    LiveNotificationCenter center(QDBusConnection(QStringLiteral("not connected")), folder.filePath("n.json"));
    const NotificationRequest rows[] = {
        request("", "no identifier"),
        request("zero", "interval 0", {}, 0),
        { "fast", {}, TimeIntervalNotificationTrigger { 10, true } },
    };
    for (const NotificationRequest &row : rows) {
        SCOPED_TRACE(row.identifier.toStdString());
        EXPECT_THROW(await(center.add(row)), NotificationError);
    }
    EXPECT_TRUE(center.pendingIdentifiers().isEmpty());
}

} // namespace

namespace {

TEST(LiveNotificationCenter, KeepsAnUnreadableStateAsideAndStartsAfresh)
{
    struct Row
    {
        const char *name;
        QByteArray bytes;
    };
    const QByteArray valid = R"({"version":1,"authorizationStatus":"authorized","pendingRequests":[]})";
    const Row rows[] = {
        { "not JSON", R"({"version":1,"authorizationStatus":"authorized")" },
        { "cut short", valid.left(valid.size() / 2) },
        { "newer version", R"({"version":2,"authorizationStatus":"authorized","pendingRequests":[]})" },
        { "unknown state", R"({"version":1,"authorizationStatus":"muted","pendingRequests":[]})" },
        { "malformed request",
            R"({"version":1,"authorizationStatus":"authorized","pendingRequests":[{"identifier":"x","fireAt":1,)"
            R"("trigger":{"type":"someday"}}]})" },
        { "oversized", QByteArray(1024 * 1024 + 1, ' ') },
    };
    QTemporaryDir folder;
    const QString path = folder.filePath("notifications.json");
    test::LogCapture logs("com.pennavorthltd.Velmorant.Notifications");
    QStringList expectedCopies;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(row.bytes);
        }
        LiveNotificationCenter center(QDBusConnection(QStringLiteral("not connected")), path);
        EXPECT_EQ(await(center.authorizationStatus()), NotificationAuthorizationStatus::notDetermined);

        // Kept whole beside the state, each different one under the next number.
        const QString copy = path + ".unreadable" + (expectedCopies.isEmpty() ? QString() : QString(".%1").arg(expectedCopies.size() + 1));
        expectedCopies << copy;
        QFile kept(copy);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), row.bytes);
        EXPECT_EQ(logs.count("Unreadable notification state"), expectedCopies.size());

        // The next write is whole and private.
        EXPECT_FALSE(await(center.requestAuthorization({})));
        QFile written(path);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_TRUE(QJsonDocument::fromJson(written.readAll()).isObject());
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        QFile::remove(path);
    }
    EXPECT_FALSE(logs.messages().join('\n').contains("muted"));
}

TEST(LiveNotificationCenter, ANamedPipeIsUnreadableAtOnce)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("notifications.json");
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);

    LiveNotificationCenter center(QDBusConnection(QStringLiteral("not connected")), path); // must not block
    EXPECT_EQ(await(center.authorizationStatus()), NotificationAuthorizationStatus::notDetermined);
    EXPECT_TRUE(QFileInfo(path + ".unreadable").exists());
    EXPECT_FALSE(await(center.requestAuthorization({})));
    EXPECT_TRUE(QFileInfo(path).isFile());
}

} // namespace
