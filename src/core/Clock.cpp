/*
 * Forwards the live clock to the platform wall clock and boot-time clock. Every wait, relative or
 * not, ends at an absolute boot-time deadline.
 */
#include "core/Clock.h"

#include "platform/BootTime.h"

namespace velmorant {

Date SystemClock::now() const
{
    return Date::fromUnixSeconds(wallClockSeconds());
}

double SystemClock::uptime() const
{
    return bootTimeSeconds();
}

QCoro::Task<void> SystemClock::sleep(double seconds, CancellationToken token)
{
    // uptime() is read once here, so the deadline is fixed at the moment of the call.
    return sleepUntil(uptime() + seconds, std::move(token));
}

QCoro::Task<void> SystemClock::sleepUntil(double uptimeDeadline, CancellationToken token)
{
    return waitUntilBootTime(uptimeDeadline, std::move(token));
}

} // namespace velmorant
