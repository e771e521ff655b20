// The update check against a local feed, and the automatic checks.
#include "support/Await.h"
#include "support/FakeNotificationCenter.h"
#include "support/ManualClock.h"
#include "ui/shell/SoftwareUpdater.h"

#include <QHttpServer>
#include <QHttpServerResponse>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velmorant::ui {

namespace shell_software_updater_test {
namespace {

using Kind = UpdateCheckResult::Kind;

// Download pages must be https addresses under this storefront; the cases below that point
// anywhere else fail.
const QUrl storefront(QStringLiteral("https://www.pennavorth.example/"));
const QByteArray downloadPage = "https://www.pennavorth.example/velmorant/download";

class SoftwareUpdaterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each request to /feed counts itself and answers with whatever feed holds at that moment,
        // so tests set feed before each check.
        server.route(QStringLiteral("/feed"), [this] {
            ++requests;
            return QHttpServerResponse("application/json", feed);
        });
        // Port 0 lets the system pick a free port; listen returns 0 on failure, hence the
        // assertion.
        port = server.listen(QHostAddress::LocalHost, 0);
        ASSERT_NE(port, 0);
    }

    QUrl feedURL() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/feed").arg(port)); }
    std::unique_ptr<FeedSoftwareUpdater> makeUpdater(QUrl feed)
    {
        // Every updater here runs as version 1.4.2, the version each feed entry is compared
        // against.
        return std::make_unique<FeedSoftwareUpdater>(
            FeedSoftwareUpdater::Config { std::move(feed), QStringLiteral("1.4.2"), storefront }, transport, clock,
            defaults, center);
    }
    static QByteArray entry(const QByteArray &version, const QByteArray &url = downloadPage)
    {
        // Builds {"version": "...", "url": "..."} by plain concatenation, so arguments must need
        // no JSON escaping.
        return R"({"version": ")" + version + R"(", "url": ")" + url + R"("})";
    }

    QHttpServer server;
    quint16 port = 0;
    QByteArray feed;
    int requests = 0;
    QTemporaryDir folder;
    // The defaults file sits in the test folder, so a stored automatic-check switch carries over
    // only between updaters of the same test.
    DefaultsDomain defaults { folder.filePath(QStringLiteral("defaults.ini")) };
    std::shared_ptr<HttpTransport> transport = std::make_shared<HttpTransport>();
    // Time on this clock moves only when a test advances it.
    std::shared_ptr<test::ManualClock> clock = std::make_shared<test::ManualClock>();
    std::shared_ptr<test::FakeNotificationCenter> center = std::make_shared<test::FakeNotificationCenter>();
};

TEST_F(SoftwareUpdaterTest, ChecksTheLocalFeed)
{
    struct Case
    {
        const char *name;
        QByteArray body;
        Kind kind;
        QString version;
        QString message;
    };
    const Case cases[] = {
        { "newer", entry("1.10.0"), Kind::newer, "1.10.0", {} },
        { "same", entry("1.4.2"), Kind::upToDate, "1.4.2", {} },
        { "same with fewer parts", entry("1.4.2.0"), Kind::upToDate, "1.4.2.0", {} },
        { "older", entry("1.3.9"), Kind::upToDate, "1.3.9", {} },
        { "malformed", "{\"version\": 2}", Kind::failed, {}, "The update information could not be read." },
        { "not JSON", "<html>", Kind::failed, {}, "The update information could not be read." },
        { "a version that is not a number", entry("2.0-beta"), Kind::failed, {},
            "The update information could not be read." },
        { "oversized", entry("9.9.9") + QByteArray(64 * 1024, ' '), Kind::failed, {},
            "The update information could not be read." },
        { "a download page off the storefront", entry("9.9.9", "https://elsewhere.example/x"), Kind::failed, {},
            "The update information points to an unknown website." },
        { "a download page over http", entry("9.9.9", "http://www.pennavorth.example/x"), Kind::failed, {},
            "The update information points to an unknown website." },
        { "a download page that is a file", entry("9.9.9", "file:///usr/bin/velmorant"), Kind::failed, {},
            "The update information points to an unknown website." },
    };
    // One updater serves every case, with the feed changed before each check.
    const auto updater = makeUpdater(feedURL());
    for (const Case &c : cases) {
        feed = c.body;
        // test::await runs the check to completion and returns its result.
        const UpdateCheckResult result = test::await(updater->check());
        EXPECT_EQ(int(result.kind), int(c.kind)) << c.name;
        EXPECT_EQ(result.version, c.version) << c.name;
        EXPECT_EQ(result.message, c.message) << c.name;
        // A download address is compared only for a newer version.
        if (c.kind == Kind::newer) {
            EXPECT_EQ(result.url, QUrl(QString::fromUtf8(downloadPage))) << c.name;
        }
    }
}

TEST_F(SoftwareUpdaterTest, PlainHttpToAnotherHostIsRefusedBeforeAnyRequest)
{
    // Plain http to a host that is not local fails, and the server's zero request count shows no
    // request was made.
    const auto updater = makeUpdater(QUrl(QStringLiteral("http://updates.velmorant.example/feed")));
    const UpdateCheckResult result = test::await(updater->check());
    EXPECT_EQ(int(result.kind), int(Kind::failed));
    EXPECT_EQ(result.message, QStringLiteral("The update feed address is not secure."));
    EXPECT_EQ(requests, 0);
}

TEST_F(SoftwareUpdaterTest, WithoutAFeedNothingCanBeChecked)
{
    // With an empty feed address no check can run, and checkForUpdates emits nothing.
    const auto updater = makeUpdater(QUrl());
    EXPECT_FALSE(updater->canCheckForUpdates());
    QSignalSpy finished(updater.get(), &SoftwareUpdater::checkFinished);
    updater->checkForUpdates();
    EXPECT_EQ(finished.count(), 0);
}

TEST_F(SoftwareUpdaterTest, AUserCheckDisablesChecksWhileItRuns)
{
    feed = entry("2.0");
    const auto updater = makeUpdater(feedURL());
    QSignalSpy finished(updater.get(), &SoftwareUpdater::checkFinished);
    EXPECT_TRUE(updater->canCheckForUpdates());
    updater->checkForUpdates();
    // The check turns itself off before checkForUpdates returns.
    EXPECT_FALSE(updater->canCheckForUpdates());
    updater->checkForUpdates(); // ignored while the first runs
    ASSERT_TRUE(test::processEventsUntil([&] { return finished.count() == 1; }));
    EXPECT_TRUE(updater->canCheckForUpdates());
    // Two calls made one request, because the second came while the first was running.
    EXPECT_EQ(requests, 1);
    EXPECT_EQ(int(finished.at(0).at(0).value<UpdateCheckResult>().kind), int(Kind::newer));
}

TEST_F(SoftwareUpdaterTest, AutomaticChecksAreOffByDefaultAndAnnounceEachVersionOnce)
{
    feed = entry("2.0");
    {
        // A fresh defaults file has automatic checks off, and start then makes no request.
        const auto off = makeUpdater(feedURL());
        EXPECT_FALSE(off->automaticallyChecksForUpdates());
        off->start();
        test::processEventsUntil([] { return false; }, 50);
        EXPECT_EQ(requests, 0);
    }

    const auto updater = makeUpdater(feedURL());
    updater->start();
    // Turning the switch on leads to a check and a notification for 2.0 without advancing the
    // clock.
    updater->setAutomaticallyChecksForUpdates(true);
    ASSERT_TRUE(test::processEventsUntil([&] { return center->added.size() == 1; }));
    // The notification carries the download page as its action_url and names the version in its
    // body.
    const NotificationRequest &announced = center->added.front();
    EXPECT_EQ(
        announced.content.userInfo.value(QStringLiteral("action_url")).toString(), QString::fromUtf8(downloadPage));
    EXPECT_EQ(announced.content.body, QStringLiteral("Velmorant 2.0 is available."));

    // A day later the same version is not announced again; a newer one is.
    ASSERT_TRUE(test::processEventsUntil([&] { return clock->pendingSleepers() == 1; }));
    // A full interval later it checks again, requests reach two, 2.0 is not announced again and it
    // sleeps once more.
    clock->advance(FeedSoftwareUpdater::automaticCheckInterval);
    ASSERT_TRUE(test::processEventsUntil([&] { return requests == 2 && clock->pendingSleepers() == 1; }));
    EXPECT_EQ(center->added.size(), 1u);
    feed = entry("2.1");
    clock->advance(FeedSoftwareUpdater::automaticCheckInterval);
    ASSERT_TRUE(test::processEventsUntil([&] { return center->added.size() == 2; }));

    // The switch is kept; turning it off stops the checks.
    EXPECT_TRUE(makeUpdater(feedURL())->automaticallyChecksForUpdates());
    updater->setAutomaticallyChecksForUpdates(false);
    test::processEventsUntil([] { return false; }, 50);
    // After switching off, two intervals pass with no request, so the count stays at three.
    clock->advance(FeedSoftwareUpdater::automaticCheckInterval * 2);
    test::processEventsUntil([] { return false; }, 50);
    EXPECT_EQ(requests, 3);
}

TEST(VersionTest, ComparesDottedNumbers)
{
    // compareVersions gives 1, 0 or -1 part by part as numbers, "1.0" equalling "1"; an empty part
    // or a leading space gives nullopt.
    EXPECT_EQ(compareVersions(QStringLiteral("1.10"), QStringLiteral("1.9")), 1);
    EXPECT_EQ(compareVersions(QStringLiteral("1.0"), QStringLiteral("1")), 0);
    EXPECT_EQ(compareVersions(QStringLiteral("0.9.9"), QStringLiteral("1")), -1);
    EXPECT_EQ(compareVersions(QStringLiteral("1..0"), QStringLiteral("1")), std::nullopt);
    EXPECT_EQ(compareVersions(QStringLiteral(" 1"), QStringLiteral("1")), std::nullopt);
}

} // namespace
} // namespace shell_software_updater_test

} // namespace velmorant::ui
