#pragma once

#include "platform/CancellationToken.h"

#include <QCoroTask>

namespace velmorant {

// Seconds on CLOCK_BOOTTIME, which keeps counting while the computer sleeps.
double bootTimeSeconds();
// Seconds since 1970-01-01T00:00:00Z on the wall clock.
double wallClockSeconds();

// Resumes once CLOCK_BOOTTIME reaches `deadline` (a timerfd watched by the event loop); never
// blocks the thread. A deadline already passed returns at once. Throws CancelledError when the
// token is cancelled: at the call when it already is, otherwise from the event loop right after
// cancel() (never inside cancel() itself).
QCoro::Task<void> waitUntilBootTime(double deadline, CancellationToken token = {});

} // namespace velmorant
