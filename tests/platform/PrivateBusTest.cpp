#include "support/PrivateBus.h"

#include <gtest/gtest.h>

namespace private_bus_test {

using velmorant::test::PrivateBus;

// A stand-in gets its arguments and its process comes back: one told to live a second ends by
// itself, long before its default lifetime.
TEST(PrivateBusTest, StandInsTakeTheirLifetime)
{
    PrivateBus bus;
    if (!bus.isRunning())
        GTEST_SKIP() << "no private D-Bus with Python stand-ins on this machine";
    const struct
    {
        const char *script;
        const char *busName;
    } cases[] = {
        { VELMORANT_TEST_FIXTURES "/dbus/notification_server.py", "org.freedesktop.Notifications" },
        { VELMORANT_TEST_FIXTURES "/smoke/status_notifier_watcher.py", "org.kde.StatusNotifierWatcher" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.script);
        QProcess *service = bus.startService(
            QString::fromLatin1(c.script), QString::fromLatin1(c.busName), { QStringLiteral("--lifetime=1") });
        ASSERT_NE(service, nullptr);
        EXPECT_TRUE(service->waitForFinished(20000));
        EXPECT_EQ(service->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(service->exitCode(), 0);
    }
}

} // namespace private_bus_test
