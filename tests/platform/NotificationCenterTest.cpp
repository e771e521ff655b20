/*
 * Tests the live notification centre over D-Bus and the calendar trigger's next-fire computation.
 * Fixture tests start a notification server object, skipping when none can run, and build a centre
 * on the server's bus with a state file in a temporary folder. They observe shown notifications,
 * replacements, closes and invoked actions through the server's records. Plain tests give the
 * centre an unconnected bus and write the state file by hand to check loading: unreadable states
 * are copied aside, stored requests that fail checks are dropped alone, and a named pipe doesn't
 * block. Building a centre again on the same state file shows what persists: the authorization
 * answer and pending requests.
 */
#include "platform/NotificationCenter.h"
#include "support/Await.h"
#include "support/LogCapture.h"
#include "support/StandInNotificationServer.h"

#include <QDBusServiceWatcher>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>

namespace notification_center_test {

using namespace velmorant;
using velmorant::test::await;
using velmorant::test::processEventsUntil;
using velmorant::test::StandInNotificationServer;

namespace {

// Builds a one-shot time-interval request with the default sound, due after the given delay; the
// default of 0.05 makes it show almost at once. A non-empty userInfo is what gives the shown
// notification its default action.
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
        // GTEST_SKIP in SetUp skips the test body when no notification server can run here.
        if (const QString reason = StandInNotificationServer::unavailableReason(); !reason.isEmpty())
            GTEST_SKIP() << reason.toStdString();
        ASSERT_TRUE(folder.isValid());
    }

    // The new server is built before the assignment releases the old one, so tests that need the
    // old one gone first reset server before calling this.
    void startServer(StandInNotificationServer::Mode mode = StandInNotificationServer::Mode::server)
    {
        server = std::make_unique<StandInNotificationServer>(mode);
        QString error;
        ASSERT_TRUE(server->start(&error)) << error.toStdString();
    }

    std::unique_ptr<LiveNotificationCenter> makeCenter()
    {
        // Every centre made on the same state file sees what earlier centres stored there.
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
        // Removing the state file makes each row start undetermined instead of reading the
        // previous row's answer.
        QFile::remove(stateFile());
        startServer(row.mode);
        auto center = makeCenter();
        // Nothing has been asked yet, so the status is notDetermined.
        EXPECT_EQ(await(center->authorizationStatus()), NotificationAuthorizationStatus::notDetermined);
        EXPECT_EQ(await(center->requestAuthorization({ true, true, false })), row.granted);
        EXPECT_EQ(await(center->authorizationStatus()), row.status);

        // The answer is kept: a new centre neither asks again nor changes it.
        server.reset();
        // The granted row restarts with no server, so authorized must survive a missing server.
        // The denied row restarts still without one, so the denial stays.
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

    // The body holds < and &, which must reach the server as entities, since the body may carry
    // markup.
    await(center->add(request("first", "Temperature < 45 & rising", { { "key", 1 } })));
    ASSERT_TRUE(server->waitForNotifications(1));
    const QJsonObject shown = server->notifications().at(0);
    EXPECT_EQ(shown.value("summary").toString(), "Title");
    EXPECT_EQ(shown.value("body").toString(), "Temperature &lt; 45 &amp; rising");
    // replaces_id 0 shows a new notification instead of replacing one.
    EXPECT_EQ(shown.value("replaces_id").toInt(), 0);
    EXPECT_EQ(shown.value("actions").toArray(), (QJsonArray { "default", "Open" }));
    EXPECT_EQ(shown.value("hints").toObject().value("sound-name").toString(), "message-new-instant");
    EXPECT_EQ(shown.value("hints").toObject().value("desktop-entry").toString(), "com.pennavorthltd.Velmorant");

    // The same identifier replaces the shown notification; another one does not.
    await(center->add(request("first", "second text")));
    await(center->add(request("other", "no payload")));
    ASSERT_TRUE(server->waitForNotifications(3));
    // Reusing an identifier passes the id of its shown notification as replaces_id.
    EXPECT_EQ(server->notifications().at(1).value("replaces_id").toInt(), shown.value("id").toInt());
    EXPECT_EQ(server->notifications().at(2).value("replaces_id").toInt(), 0);
    // "other" has no userInfo, so it gets no default action.
    EXPECT_TRUE(server->notifications().at(2).value("actions").toArray().isEmpty());

    // Once closed it is new again.
    server->close(shown.value("id").toInt());
    // Runs deliveredNotifications inside the predicate until the close reaches the centre and
    // "first" leaves the delivered list.
    ASSERT_TRUE(processEventsUntil([&] {
        const auto delivered = await(center->deliveredNotifications());
        return std::none_of(
            delivered.begin(), delivered.end(), [](const NotificationRequest &r) { return r.identifier == "first"; });
    }));
    await(center->add(request("first", "after closing")));
    ASSERT_TRUE(server->waitForNotifications(4));
    // Once closed, its id is no longer passed, so the same identifier shows as new.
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
    // Invoking the default action emits responseReceived with the request's identifier, the action
    // and its userInfo.
    server->invoke(server->notifications().at(0).value("id").toInt(), "default");
    ASSERT_TRUE(processEventsUntil([&] { return responses.size() == 1; }));
    const auto response = responses.at(0).at(0).value<NotificationResponse>();
    EXPECT_EQ(response, (NotificationResponse { "clickable", "default", { { "open_battery", true } } }));

    // 999 matches none of the centre's shown ids, so after waiting no second response may appear.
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
    // Added while denied with a 3 second delay; the request is kept and shown once a server
    // appears and the denial is lifted.
    await(center->add(request("waiting", "Shown once a server is there", {}, 3)));

    server->serve();
    // The server registering brings exactly one status change to authorized.
    ASSERT_TRUE(processEventsUntil([&] { return changes.size() == 1; }));
    EXPECT_EQ(
        changes.at(0).at(0).value<NotificationAuthorizationStatus>(), NotificationAuthorizationStatus::authorized);
    EXPECT_EQ(await(center->authorizationStatus()), NotificationAuthorizationStatus::authorized);
    ASSERT_TRUE(server->waitForNotifications(1));
    EXPECT_EQ(server->notifications().at(0).value("body").toString(), "Shown once a server is there");
    // A centre made afterwards reads authorized from the state file.
    EXPECT_EQ(await(makeCenter()->authorizationStatus()), NotificationAuthorizationStatus::authorized);
}

TEST_F(LiveNotificationCenterTest, AStoredDenialIsLiftedAtStartWhenAServerIsThere)
{
    startServer(StandInNotificationServer::Mode::noServer);
    EXPECT_FALSE(await(makeCenter()->requestAuthorization({})));
    server->serve();

    auto center = makeCenter();
    QSignalSpy changes(center.get(), &NotificationCenter::authorizationStatusChanged);
    // A stored denial is lifted during start-up when a server is already there, with one change
    // signal.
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

    // Waiting for the service to register again makes sure the next add reaches the restarted
    // server.
    QDBusServiceWatcher watcher(
        "org.freedesktop.Notifications", server->bus(), QDBusServiceWatcher::WatchForRegistration);
    QSignalSpy registered(&watcher, &QDBusServiceWatcher::serviceRegistered);
    server->stop();
    server->serve();
    ASSERT_TRUE(processEventsUntil([&] { return registered.size() == 1; }));

    // The new server numbers from 1 again: "other" takes the id "first" had.
    await(center->add(request("other", "After the restart")));
    ASSERT_TRUE(server->waitForNotifications(2));
    await(center->add(request("first", "Again")));
    ASSERT_TRUE(server->waitForNotifications(3));
    // "first" kept the id the old server gave it. Passing that as replaces_id would replace
    // "other", which now holds the same id, so the centre must drop shown ids when the server
    // restarts.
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
        // Same identifier while pending: this replaces the earlier "due" request instead of adding
        // a second one.
        await(center->add(request("due", "Replaced while pending", {}, 0.3)));
    }
    QElapsedTimer stopped;
    stopped.start();
    // No centre exists while "due" passes its moment, so nothing is shown until the next start.
    processEventsUntil([&] { return stopped.elapsed() > 500; });
    EXPECT_TRUE(server->notifications().empty());

    auto restarted = makeCenter();
    // The restarted centre shows the request that fell due, with the replacing body, and keeps
    // "later" pending.
    ASSERT_TRUE(server->waitForNotifications(1));
    EXPECT_EQ(server->notifications().at(0).value("body").toString(), "Replaced while pending");
    EXPECT_EQ(restarted->pendingIdentifiers(), QStringList { "later" });
    // Waiting again checks that the due request is not shown a second time.
    QTest::qWait(200);
    EXPECT_EQ(server->notifications().size(), 1u);
}

TEST(LiveNotificationCenter, RejectsRequestsThatCannotBeScheduled)
{
    QTemporaryDir folder;
    // add rejects these before any bus call: an empty identifier, a zero interval, and a repeating
    // interval of 10 seconds or less.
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
    // No rejected request was kept pending.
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
    // A readable state whose halves, variants and damaged copies make up the rows below.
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
    // Captures the centre's log category to count unreadable-state messages and check what they
    // name.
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
        const QString copy = path + ".unreadable"
            + (expectedCopies.isEmpty() ? QString() : QString(".%1").arg(expectedCopies.size() + 1));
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
        struct stat info
        {
        };
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
        // Only the owner may read or write the rewritten state file.
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        // Removing the state lets the next row write its own bytes, while the earlier copies stay,
        // so numbering continues.
        QFile::remove(path);
    }
    // Log messages never carry the file's content, such as the unknown state "muted".
    EXPECT_FALSE(logs.messages().join('\n').contains("muted"));
}

QJsonObject storedRequest(const QString &identifier, const QJsonObject &trigger, double fireAt)
{
    // Title and body are "Private" so the tests can check that logs never carry a request's text.
    return { { "identifier", identifier }, { "title", "Private" }, { "body", "Private" }, { "trigger", trigger },
        { "fireAt", fireAt } };
}

// A request that fails the checks a new one passes is dropped alone at load: no delivery and no
// rewrite follow from it, start-up stays quick, and the valid request beside it stays pending.
TEST(LiveNotificationCenter, StoredRequestsThatFailTheChecksAreDroppedAndTheRestLoad)
{
    const double now = double(QDateTime::currentMSecsSinceEpoch());
    const QJsonObject valid = storedRequest(
        "valid", { { "type", "timeInterval" }, { "interval", 3600 }, { "repeats", true } }, now + 3600000);
    // 7,200 repeating calendar requests on minute 75, which is out of range, each already a minute
    // past due.
    QJsonArray everyMinute75;
    for (int index = 0; index < 7200; ++index)
        everyMinute75.append(storedRequest(
            QString("m%1").arg(index), { { "type", "calendar" }, { "minute", 75 }, { "repeats", true } }, now - 60000));
    struct Row
    {
        const char *name;
        QJsonArray damaged;
        int dropped;
    };
    const Row rows[] = {
        { "repeating every millisecond",
            { storedRequest(
                "storm", { { "type", "timeInterval" }, { "interval", 0.001 }, { "repeats", true } }, now - 1000) },
            1 },
        { "interval 1e300 due at -1e300",
            { storedRequest(
                "huge", { { "type", "timeInterval" }, { "interval", 1e300 }, { "repeats", true } }, -1e300) },
            1 },
        { "7,200 repeating calendar requests on minute 75", everyMinute75, 7200 },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir folder;
        const QString path = folder.filePath("notifications.json");
        QJsonArray pending = row.damaged;
        pending.append(valid);
        const QByteArray bytes = QJsonDocument(
            QJsonObject { { "version", 1 }, { "authorizationStatus", "authorized" },
                { "pendingRequests",
                    pending } }).toJson(QJsonDocument::Compact);
        // Kept under 1 MiB so the file isn't refused as oversized and only the damaged requests
        // are dropped.
        ASSERT_LT(bytes.size(), 1024 * 1024);
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        struct stat before
        {
        };
        // The inode before start-up lets the check below detect a file that was replaced, not just
        // changed.
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &before), 0);
        test::LogCapture logs("com.pennavorthltd.Velmorant.Notifications");

        QElapsedTimer starting;
        starting.start();
        LiveNotificationCenter center(QDBusConnection(QStringLiteral("not connected")), path);
        // Generous: start-up takes milliseconds; each damaged request used to take tens of them.
        EXPECT_LT(starting.elapsed(), 20000);
        EXPECT_EQ(center.pendingIdentifiers(), QStringList { "valid" });
        EXPECT_EQ(await(center.authorizationStatus()), NotificationAuthorizationStatus::authorized);

        // Nothing is due, so the file is left as it is (it used to be rewritten many times a second).
        QTest::qWait(300);
        struct stat after
        {
        };
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &after), 0);
        // Same inode and same bytes: the centre didn't rewrite the state after dropping requests.
        EXPECT_EQ(after.st_ino, before.st_ino);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), bytes);
        EXPECT_FALSE(QFileInfo::exists(path + ".unreadable"));

        // Named by identifier (the first few), never by its text.
        EXPECT_EQ(logs.count("Dropped the stored notification request"), std::min(row.dropped, 10));
        EXPECT_EQ(logs.count("Dropped 7190 more"), row.dropped == 7200 ? 1 : 0);
        const QString logged = logs.messages().join('\n');
        EXPECT_FALSE(logged.contains("Private"));
        // The first damaged request's identifier does appear in the log.
        EXPECT_EQ(logged.contains(row.damaged.at(0).toObject().value("identifier").toString()), true);
    }
}

// The stored fire time and calendar parts are checked before they become whole numbers.
TEST(LiveNotificationCenter, StoredNumbersPastTheirRangeDropTheRequest)
{
    const double now = double(QDateTime::currentMSecsSinceEpoch());
    struct Row
    {
        const char *name;
        QJsonObject damaged;
    };
    const Row rows[] = {
        { "fire time past any date",
            storedRequest("far", { { "type", "calendar" }, { "hour", 10 }, { "repeats", true } }, 1e300) },
        { "hour of 1e300", storedRequest("big hour", { { "type", "calendar" }, { "hour", 1e300 } }, now + 60000) },
        { "a fraction of a minute",
            storedRequest("fraction", { { "type", "calendar" }, { "minute", 30.5 } }, now + 60000) },
        { "a negative day", storedRequest("negative", { { "type", "calendar" }, { "day", -3 } }, now + 60000) },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir folder;
        const QString path = folder.filePath("notifications.json");
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(QJsonDocument(
                QJsonObject { { "version", 1 }, { "authorizationStatus", "authorized" },
                    { "pendingRequests",
                        QJsonArray { row.damaged,
                            storedRequest("valid", { { "type", "calendar" }, { "hour", 9 } }, now + 3600000) } } })
                           .toJson());
        }
        LiveNotificationCenter center(QDBusConnection(QStringLiteral("not connected")), path);
        // Each row's damaged number drops only its own request; the valid one beside it stays
        // pending.
        EXPECT_EQ(center.pendingIdentifiers(), QStringList { "valid" });
    }
}

TEST(LiveNotificationCenter, ANamedPipeIsUnreadableAtOnce)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("notifications.json");
    // A named pipe in place of the state file would block a plain read until a writer opened it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);

    LiveNotificationCenter center(QDBusConnection(QStringLiteral("not connected")), path); // must not block
    EXPECT_EQ(await(center.authorizationStatus()), NotificationAuthorizationStatus::notDetermined);
    // The pipe is treated as an unreadable state and set aside.
    EXPECT_TRUE(QFileInfo(path + ".unreadable").exists());
    EXPECT_FALSE(await(center.requestAuthorization({})));
    // Writing the answer leaves a regular file where the pipe was.
    EXPECT_TRUE(QFileInfo(path).isFile());
}

} // namespace

namespace {

qint64 londonMs(int year, int month, int day, int hour, int minute)
{
    // Converts a wall-clock time in Europe/London to milliseconds since the epoch, so rows can
    // cross the clock changes there.
    return QDateTime(QDate(year, month, day), QTime(hour, minute), QTimeZone("Europe/London")).toMSecsSinceEpoch();
}

TEST(CalendarNotificationTrigger, FiresAtTheNextMatchingLocalMinute)
{
    using T = CalendarNotificationTrigger;
    struct Row
    {
        const char *name;
        T trigger;
        qint64 after;
        std::optional<qint64> expected;
    };
    const Row rows[] = {
        { "one moment ahead", T { 2026, 6, 16, 10, 0, false }, londonMs(2026, 5, 1, 9, 0),
            londonMs(2026, 6, 16, 10, 0) },
        { "one moment past", T { 2026, 6, 16, 10, 0, false }, londonMs(2026, 6, 16, 10, 0), std::nullopt },
        { "hour alone, before it", T { {}, {}, {}, 10, {}, true }, londonMs(2026, 5, 1, 9, 59),
            londonMs(2026, 5, 1, 10, 0) },
        { "hour alone, at it", T { {}, {}, {}, 10, {}, true }, londonMs(2026, 5, 1, 10, 0),
            londonMs(2026, 5, 2, 10, 0) },
        // 23 hours from 11:00 GMT to 10:00 BST, not 24.
        { "across the spring change", T { {}, {}, {}, 10, {}, true }, londonMs(2026, 3, 28, 11, 0),
            londonMs(2026, 3, 29, 10, 0) },
        { "across the autumn change", T { {}, {}, {}, 10, {}, true }, londonMs(2026, 10, 24, 11, 0),
            londonMs(2026, 10, 25, 10, 0) },
        { "a skipped minute", T { {}, {}, {}, 1, 30, true }, londonMs(2026, 3, 28, 2, 0),
            londonMs(2026, 3, 30, 1, 30) },
        { "29 February", T { {}, 2, 29, {}, {}, true }, londonMs(2026, 3, 1, 0, 0), londonMs(2028, 2, 29, 0, 0) },
        { "minute alone", T { {}, {}, {}, {}, 30, true }, londonMs(2026, 5, 1, 10, 31), londonMs(2026, 5, 1, 11, 30) },
        { "a day that never comes", T { 2027, 2, 30, 10, 0, false }, londonMs(2026, 5, 1, 9, 0), std::nullopt },
        { "a minute out of range", T { {}, {}, {}, {}, 75, true }, londonMs(2026, 5, 1, 9, 0), std::nullopt },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The zone is passed in, so results don't depend on the machine's own zone.
        EXPECT_EQ(nextCalendarFireTime(row.trigger, row.after, QTimeZone("Europe/London")), row.expected);
    }
}

TEST_F(LiveNotificationCenterTest, OffersTheActionsOfTheRequestsCategory)
{
    startServer();
    auto center = makeCenter();
    ASSERT_TRUE(await(center->requestAuthorization({})));
    // Category actions reach the server as identifier and title pairs, in order.
    center->setNotificationCategories({ { "cat", { { "go", "Go there", true }, { "later", "Later" } } } });
    QSignalSpy responses(center.get(), &NotificationCenter::responseReceived);

    NotificationRequest withCategory = request("categorised", "Body");
    withCategory.content.categoryIdentifier = "cat";
    withCategory.content.badge = 1;
    await(center->add(withCategory));
    NotificationRequest unknownCategory = request("unknown", "Body");
    unknownCategory.content.categoryIdentifier = "other";
    // An unknown category and no userInfo leave the notification with no actions.
    await(center->add(unknownCategory));
    ASSERT_TRUE(server->waitForNotifications(2));
    EXPECT_EQ(
        server->notifications().at(0).value("actions").toArray(), (QJsonArray { "go", "Go there", "later", "Later" }));
    EXPECT_TRUE(server->notifications().at(1).value("actions").toArray().isEmpty());

    server->invoke(server->notifications().at(0).value("id").toInt(), "go");
    ASSERT_TRUE(processEventsUntil([&] { return responses.size() == 1; }));
    // Invoking a category action reports its identifier in the response.
    EXPECT_EQ(responses.at(0).at(0).value<NotificationResponse>().actionIdentifier, "go");
}

TEST_F(LiveNotificationCenterTest, ListsAndRemovesPendingAndShownRequests)
{
    startServer();
    auto center = makeCenter();
    ASSERT_TRUE(await(center->requestAuthorization({})));
    await(center->add(request("late", "Body", {}, 7200)));
    await(center->add(request("early", "Body", {}, 3600)));
    await(center->add({ "dated", { "Title", "Body" }, CalendarNotificationTrigger { 2999, 1, 1, 10, 0, false } }));
    await(center->add(request("shown", "Body")));
    await(center->add(request("also shown", "Body")));
    // Waits for the two short-delay requests to be shown before the lists are checked.
    ASSERT_TRUE(processEventsUntil([&] { return await(center->deliveredNotifications()).size() == 2; }));

    const auto identifiers = [](const std::vector<NotificationRequest> &requests) {
        QStringList result;
        for (const NotificationRequest &r : requests)
            result << r.identifier;
        return result;
    };
    // Pending requests are listed by fire time: one hour, two hours, then the year 2999.
    EXPECT_EQ(identifiers(await(center->pendingNotificationRequests())), (QStringList { "early", "late", "dated" }));
    EXPECT_EQ(identifiers(await(center->deliveredNotifications())), (QStringList { "shown", "also shown" }));

    // An identifier that isn't pending is ignored.
    await(center->removePendingNotificationRequests({ "late", "not there" }));
    await(center->removeDeliveredNotifications({ "shown" }));
    EXPECT_EQ(identifiers(await(center->pendingNotificationRequests())), (QStringList { "early", "dated" }));
    EXPECT_EQ(identifiers(await(center->deliveredNotifications())), (QStringList { "also shown" }));
    // Removing a delivered notification asks the server to close it; the closed id is that of
    // "shown", the first notification shown.
    ASSERT_TRUE(processEventsUntil([&] { return !server->closedByApplication().empty(); }));
    EXPECT_EQ(
        server->closedByApplication(), (std::vector<uint> { uint(server->notifications().at(0).value("id").toInt()) }));

    // Kept across a restart, trigger and all.
    center.reset();
    auto restarted = makeCenter();
    const auto pending = await(restarted->pendingNotificationRequests());
    ASSERT_EQ(pending.size(), 2u);
    // The calendar trigger is stored and read back whole, not just its next fire time.
    EXPECT_EQ(pending.at(1).trigger, NotificationTrigger(CalendarNotificationTrigger { 2999, 1, 1, 10, 0, false }));
}

TEST_F(LiveNotificationCenterTest, ACalendarRequestThatFellDueIsShownAtStartBeforeAnyRemoval)
{
    startServer();
    {
        auto center = makeCenter();
        ASSERT_TRUE(await(center->requestAuthorization({})));
        NotificationRequest dated { "dated", { "Title", "Due while stopped" },
            CalendarNotificationTrigger { 2999, 1, 1, 10, 0, false } };
        dated.content.badge = 1;
        await(center->add(dated));
    }
    // As if the computer had been off past the moment.
    QFile file(stateFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    file.close();
    QJsonArray pending = root.value("pendingRequests").toArray();
    QJsonObject entry = pending.at(0).toObject();
    // Moves the stored fire time a minute into the past, so the restarted centre finds the request
    // already due.
    entry.insert("fireAt", double(QDateTime::currentMSecsSinceEpoch() - 60000));
    pending.replace(0, entry);
    root.insert("pendingRequests", pending);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QJsonDocument(root).toJson());
    file.close();

    auto restarted = makeCenter();
    // Removal called right after start-up is too late: the due request was already shown while the
    // centre was built, and nothing stays pending.
    await(restarted->removePendingNotificationRequests({ "dated" }));
    ASSERT_TRUE(server->waitForNotifications(1));
    EXPECT_EQ(server->notifications().at(0).value("body").toString(), "Due while stopped");
    EXPECT_TRUE(await(restarted->pendingNotificationRequests()).empty());
}

} // namespace

} // namespace notification_center_test
