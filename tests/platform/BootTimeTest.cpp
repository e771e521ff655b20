/*
 * Tests waiting until a point on the boot-time clock: a wait ends no earlier than its deadline, a
 * deadline already passed returns at once, cancelling a token ends a long wait with
 * CancelledError, and no wait leaves a file descriptor open.
 */
#include "platform/BootTime.h"
#include "support/Await.h"

#include <QCoreApplication>
#include <QDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace boot_time_test {

using namespace velmorant;
using namespace std::chrono_literals;
using velmorant::test::await;

namespace {

qsizetype openFileCount()
{
    // Each entry of /proc/self/fd is one descriptor the process holds open.
    return QDir(QStringLiteral("/proc/self/fd"))
        .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)
        .size();
}

TEST(BootTimeTest, WaitEndsAtItsDeadlineAndClosesItsTimer)
{
    const qsizetype files = openFileCount();
    const double start = bootTimeSeconds();
    EXPECT_GT(start, 0.0);
    await(waitUntilBootTime(start + 0.05));
    EXPECT_GE(bootTimeSeconds() - start, 0.05);
    await(waitUntilBootTime(start)); // a deadline already passed returns at once
    velmorant::test::processEventsUntil([] { return true; });
    // Objects handed to deleteLater are destroyed only when deferred deletions run, so they are
    // flushed before the descriptor count is compared.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(openFileCount(), files);
}

TEST(BootTimeTest, CancellationEndsALongWait)
{
    const qsizetype files = openFileCount();
    CancellationToken token;
    QTimer::singleShot(50ms, [token] { token.cancel(); });
    // The 5000 ms limit on the await only bounds the test; the token is cancelled after 50 ms,
    // long before the 30 s deadline.
    EXPECT_THROW(await(waitUntilBootTime(bootTimeSeconds() + 30, token), 5000), CancelledError);
    // Already cancelled: fails at the call.
    EXPECT_THROW(await(waitUntilBootTime(bootTimeSeconds() + 30, token), 100), CancelledError);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(openFileCount(), files);
}

} // namespace

} // namespace boot_time_test
