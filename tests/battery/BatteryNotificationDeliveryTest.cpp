#include "battery/BatteryNotificationService.h"
#include "support/Await.h"
#include "support/FakeDesktopEntryLauncher.h"
#include "support/StandInNotificationServer.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace battery_notification_delivery_test {

using namespace velmorant;
using velmorant::test::await;
using velmorant::test::StandInNotificationServer;

namespace {

// A battery notification through the live centre, on a private bus with a stand-in server.
TEST(BatteryNotificationDelivery, ShownByTheServerAndItsClickComesBack)
{
    if (const QString reason = StandInNotificationServer::unavailableReason(); !reason.isEmpty())
        GTEST_SKIP() << reason.toStdString();
    StandInNotificationServer server;
    QString error;
    ASSERT_TRUE(server.start(&error)) << error.toStdString();
    QTemporaryDir folder;
    // Centre state is kept in a file inside a fresh temporary folder, so the first status query
    // below sees notDetermined.
    auto center = std::make_shared<LiveNotificationCenter>(server.bus(), folder.filePath("notifications.json"));
    BatteryNotificationService service(center, std::make_shared<test::FakeDesktopEntryLauncher>());
    QSignalSpy responses(center.get(), &NotificationCenter::responseReceived);

    EXPECT_EQ(await(service.authorizationStatus()), NotificationPreferenceState::notDetermined);
    // Sent while permission is still undetermined; the size check at the end shows it was dropped,
    // not held back and delivered after authorisation.
    await(service.send("temperature", "Battery is warm", "Before asking"));
    ASSERT_TRUE(await(service.requestAuthorization()));
    EXPECT_EQ(await(service.authorizationStatus()), NotificationPreferenceState::authorized);

    await(service.send("temperature", "Battery is warm", "Your battery has reached 41 °C."));
    ASSERT_TRUE(server.waitForNotifications(1));
    const QJsonObject shown = server.notifications().at(0);
    EXPECT_EQ(shown.value("summary").toString(), "Battery is warm");
    EXPECT_EQ(shown.value("body").toString(), "Your battery has reached 41 °C.");
    EXPECT_EQ(shown.value("actions").toArray().first().toString(), "default");

    server.invoke(shown.value("id").toInt(), "default");
    // The click travels back over the bus asynchronously, so events are pumped until the spy has
    // recorded exactly one response.
    ASSERT_TRUE(test::processEventsUntil([&] { return responses.size() == 1; }));
    const auto response = responses.at(0).at(0).value<NotificationResponse>();
    EXPECT_EQ(response.requestIdentifier, "Velmorant.battery.temperature");
    EXPECT_EQ(response.actionIdentifier, NotificationCenter::defaultActionIdentifier);
    EXPECT_EQ(response.userInfo, (QVariantMap { { "open_battery", true } }));
    EXPECT_EQ(server.notifications().size(), 1u); // nothing was queued before permission
}

} // namespace

} // namespace battery_notification_delivery_test
