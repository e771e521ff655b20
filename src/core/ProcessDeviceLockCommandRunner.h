#pragma once

#include "core/DeviceLockCommandRunning.h"
#include "platform/ProcessRunner.h"

#include <memory>

namespace velmorant {

// Runs the device-lock tools as child processes: output drained while they run, stopped at
// the time-out (terminated, killed 0.5 s later), never stopped by the caller's cancellation.
// The tools belong to another operating system; where it is not the host, nothing found at
// their paths is run and every command reports that it could not start.
class ProcessDeviceLockCommandRunner : public DeviceLockCommandRunning
{
public:
#ifdef Q_OS_MACOS
    static constexpr bool hostHasDeviceLockTools = true;
#else
    static constexpr bool hostHasDeviceLockTools = false;
#endif

    explicit ProcessDeviceLockCommandRunner(
        std::shared_ptr<ProcessRunner> runner, bool toolsAvailable = hostHasDeviceLockTools);

    QCoro::Task<DeviceLockCommandResult> run(QString executable, QStringList arguments, double timeoutSeconds) override;

private:
    std::shared_ptr<ProcessRunner> m_runner;
    bool m_toolsAvailable;
};

} // namespace velmorant
