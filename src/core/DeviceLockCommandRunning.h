#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace velmorant {

// What one tool run gave: standard output and error together, the exit status (-1 when the
// tool could not be started) and whether it was stopped at its time-out.
struct DeviceLockCommandResult
{
    QByteArray output;
    std::int32_t exitStatus = 0;
    bool timedOut = false;

    bool operator==(const DeviceLockCommandResult &) const = default;
};

// Runs one of the device-lock tools. Never fails: a tool that cannot start gives exit status -1.
class DeviceLockCommandRunning
{
public:
    virtual ~DeviceLockCommandRunning() = default;
    virtual QCoro::Task<DeviceLockCommandResult> run(QString executable, QStringList arguments, double timeoutSeconds)
        = 0;
};

} // namespace velmorant
