/*
 * Tests LogindSleepWakeSource against a fake logind service running on a private D-Bus. The
 * fixture starts that service and opens a separate "control" connection. Through test methods on
 * the service, control announces sleep and wake and counts held inhibitors. The source takes a
 * sleep delay inhibitor and emits willSleep with a SleepDelay that keeps the inhibitor held as
 * long as it lives. After didWake, the source takes a new inhibitor.
 */
#include "platform/LogindSleepWakeSource.h"

#include "support/Await.h"
#include "support/PrivateBus.h"

#include <QDBusMessage>
#include <QDBusReply>

#include <gtest/gtest.h>

#include <optional>

namespace logind_sleep_wake_source_test {

using namespace velmorant;
using velmorant::test::processEventsUntil;

namespace {

class LogindSleepWake : public testing::Test
{
protected:
    void SetUp() override
    {
        // Skips the test, instead of failing it, when the private bus or the fake service is
        // unavailable.
        if (!bus.isRunning()
            || !bus.startService(VELMORANT_TEST_FIXTURES "/platform/fake_logind.py", "org.freedesktop.login1"))
            GTEST_SKIP() << "no private D-Bus with Python stand-ins on this machine";
        control = bus.connect("control");
    }

    QDBusMessage controlCall(const QString &method, const QVariantList &arguments = {})
    {
        QDBusMessage call = QDBusMessage::createMethodCall(
            "org.freedesktop.login1", "/org/freedesktop/login1", "org.velmorant.Test", method);
        call.setArguments(arguments);
        return control.call(call);
    }
    int heldInhibitors()
    {
        const QDBusReply<int> reply = controlCall("HeldInhibitors");
        // -1 on an invalid reply, which can never match an expected count.
        return reply.isValid() ? reply.value() : -1;
    }

    test::PrivateBus bus;
    // Unconnected until SetUp replaces it.
    QDBusConnection control { QString() };
};

TEST_F(LogindSleepWake, HoldsADelayInhibitorUntilTheSleepWorkIsDone)
{
    LogindSleepWakeSource source(bus.connect("source"));
    ASSERT_TRUE(processEventsUntil([&] { return source.holdsInhibitor(); }));
    EXPECT_EQ(heldInhibitors(), 1);
    const QDBusReply<QStringList> requests = controlCall("Requests");
    EXPECT_EQ(requests.value(), QStringList { "sleep:delay" });

    std::optional<SleepDelay> work;
    int wakes = 0;
    // The delay is copied into `work`, so the inhibitor stays held after the signal returns.
    QObject::connect(&source, &SleepWakeSource::willSleep, [&](SleepDelay delay) { work = delay; });
    QObject::connect(&source, &SleepWakeSource::didWake, [&] { ++wakes; });

    controlCall("Announce", { true });
    ASSERT_TRUE(processEventsUntil([&] { return work.has_value(); }));
    // The source has handed its inhibitor to the delay, yet the count stays 1 while `work` holds
    // it.
    EXPECT_FALSE(source.holdsInhibitor());
    EXPECT_EQ(heldInhibitors(), 1) << "the suspend waits while the work holds the delay";

    work.reset();
    // Dropping the last copy of the delay releases the inhibitor.
    EXPECT_EQ(heldInhibitors(), 0);

    controlCall("Announce", { false });
    ASSERT_TRUE(processEventsUntil([&] { return wakes == 1 && source.holdsInhibitor(); }));
    EXPECT_EQ(heldInhibitors(), 1) << "a new inhibitor is taken after waking";
}

TEST_F(LogindSleepWake, ReleasesAtOnceWhenNobodyHoldsTheDelay)
{
    LogindSleepWakeSource source(bus.connect("source"));
    ASSERT_TRUE(processEventsUntil([&] { return source.holdsInhibitor(); }));
    bool announced = false;
    // The delay is only borrowed by reference, so once the signal returns nothing holds it and the
    // inhibitor is released.
    QObject::connect(&source, &SleepWakeSource::willSleep, [&](const SleepDelay &) { announced = true; });
    controlCall("Announce", { true });
    ASSERT_TRUE(processEventsUntil([&] { return announced; }));
    EXPECT_EQ(heldInhibitors(), 0);
}

TEST(LogindSleepWakeWithoutBus, StaysSilent)
{
    // Without a connected bus, no inhibitor is ever taken.
    LogindSleepWakeSource source(QDBusConnection(QStringLiteral("not-connected")));
    EXPECT_FALSE(source.holdsInhibitor());
}

} // namespace

} // namespace logind_sleep_wake_source_test
