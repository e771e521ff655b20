/*
 * Runs setup and app reminders through LiveNotificationCenter against a notification server that
 * the test starts on its own bus. The centre keeps its store in a temporary folder. The checks
 * read what the server was shown, invoke an action on it, and see which notifications the
 * application closed. Each test is skipped when the server cannot run here.
 */
#include "engagement/NotificationPermissionService.h"
#include "engagement/SetupReminders.h"
#include "support/Await.h"
#include "support/FakeDesktopEntryLauncher.h"
#include "support/ManualClock.h"
#include "support/StandInNotificationServer.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace reminders_on_a_desktop_bus_test {

using namespace velmorant;
using velmorant::test::await;
using velmorant::test::processEventsUntil;
using velmorant::test::StandInNotificationServer;

namespace {

class RemindersOnADesktopBus : public testing::Test
{
protected:
    void SetUp() override
    {
        // Skips before touching the bus when the server reports it cannot run.
        if (const QString reason = StandInNotificationServer::unavailableReason(); !reason.isEmpty())
            GTEST_SKIP() << reason.toStdString();
        ASSERT_TRUE(folder.isValid());
        QString error;
        ASSERT_TRUE(server.start(&error)) << error.toStdString();
        center = std::make_shared<LiveNotificationCenter>(server.bus(), folder.filePath("notifications.json"));
        // Authorization must be granted before any reminder is scheduled.
        ASSERT_TRUE(await(center->requestAuthorization({})));
        // Registered before scheduling, so the setup reminder is shown with its Return to Setup
        // action.
        setupreminders::registerSetupIncompleteCategory(*center);
    }

    QTemporaryDir folder;
    StandInNotificationServer server;
    std::shared_ptr<LiveNotificationCenter> center;
};

TEST_F(RemindersOnADesktopBus, TheSetupReminderOffersReturnToSetup)
{
    QSignalSpy responses(center.get(), &NotificationCenter::responseReceived);
    await(setupreminders::scheduleSetupIncompleteReminder(NotificationAuthorizationStatus::authorized, center));
    ASSERT_TRUE(server.waitForNotifications(1));
    const QJsonObject shown = server.notifications().at(0);
    EXPECT_EQ(shown.value("summary").toString(), "Setup incomplete");
    // The actions array holds both the action identifier and its label.
    EXPECT_TRUE(shown.value("actions").toArray().contains("Velmorant.returnToSetup"));
    EXPECT_TRUE(shown.value("actions").toArray().contains("Return to Setup"));

    server.invoke(shown.value("id").toInt(), "Velmorant.returnToSetup");
    // The response arrives asynchronously over the bus, so the test polls until the spy has seen
    // it.
    ASSERT_TRUE(processEventsUntil([&] { return responses.size() == 1; }));
    const auto response = responses.at(0).at(0).value<NotificationResponse>();
    EXPECT_EQ(response.actionIdentifier, "Velmorant.returnToSetup");
    // The reminder's user info comes back with the response, so the app can tell that it came from
    // the setup reminder.
    EXPECT_EQ(response.userInfo.value("return_to_setup"), true);
}

TEST_F(RemindersOnADesktopBus, RemovingAppRemindersClosesOnlyThem)
{
    NotificationPermissionService service(center, std::make_shared<test::FakeDesktopEntryLauncher>(),
        std::make_shared<test::ManualClock>(), QTimeZone::utc());
    await(setupreminders::scheduleImmediateSetupReminder(center));
    await(service.sendNow({ "Velmorant.notification.abc.warranty.14", AppNotificationCategory::warrantyExpiry,
        "Coverage reminder", "Body", std::nullopt, 1, std::nullopt, true }));
    // Both notifications reach the server asynchronously, so the test waits until the centre
    // reports two delivered.
    ASSERT_TRUE(processEventsUntil([&] { return await(center->deliveredNotifications()).size() == 2; }));
    uint appId = 0;
    for (const QJsonObject &shown : server.notifications()) {
        // The server's id for the app reminder is found by its summary. It is the only id that
        // removal should close.
        if (shown.value("summary").toString() == "Coverage reminder")
            appId = shown.value("id").toInt();
    }

    await(service.removeAppNotifications());
    ASSERT_TRUE(processEventsUntil([&] { return !server.closedByApplication().empty(); }));
    // Only the app reminder is closed, and the setup reminder stays on screen.
    EXPECT_EQ(server.closedByApplication(), std::vector<uint> { appId });
    const auto delivered = await(center->deliveredNotifications());
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered.front().identifier, setupreminders::immediateIdentifier);
}

} // namespace

} // namespace reminders_on_a_desktop_bus_test
