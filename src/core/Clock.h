#pragma once

#include "core/Date.h"
#include "platform/CancellationToken.h"

#include <QCoroTask>

#include <memory>

namespace velmorant {

// Time as the application reads it: now() is wall-clock time (every stored date); waits run
// on a continuous clock that keeps counting while the computer sleeps.
class Clock
{
public:
    virtual ~Clock() = default;

    virtual Date now() const = 0;
    // Seconds on the continuous clock (CLOCK_BOOTTIME on Linux).
    virtual double uptime() const = 0;
    // Resumes once `seconds` have passed on the continuous clock; never blocks the thread.
    // Throws CancelledError as soon as the token is cancelled: at the call when it already is,
    // otherwise from the event loop right after cancel() (never inside cancel() itself).
    virtual QCoro::Task<void> sleep(double seconds, CancellationToken token = {}) = 0;
    virtual QCoro::Task<void> sleepUntil(double uptimeDeadline, CancellationToken token = {}) = 0;
};

// The live clock: the wall clock, and waits on CLOCK_BOOTTIME (platform/BootTime.h).
class SystemClock : public Clock
{
public:
    Date now() const override;
    double uptime() const override;
    QCoro::Task<void> sleep(double seconds, CancellationToken token = {}) override;
    QCoro::Task<void> sleepUntil(double uptimeDeadline, CancellationToken token = {}) override;
};

} // namespace velmorant
