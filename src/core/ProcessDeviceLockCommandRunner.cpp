#include "core/ProcessDeviceLockCommandRunner.h"

#include <QDir>

#include <chrono>
#include <cmath>

namespace velmorant {

namespace {

DeviceLockCommandResult couldNotStart()
{
    return { QByteArray(), -1, false };
}

QCoro::Task<DeviceLockCommandResult> notStarted()
{
    co_return couldNotStart();
}

// A free coroutine holding its own reference to the runner, so it may outlive the object that started it.
QCoro::Task<DeviceLockCommandResult> runCommand(std::shared_ptr<ProcessRunner> runner, ProcessRequest request)
{
    ProcessResult result;
    try {
        result = co_await runner->run(request);
    } catch (const ProcessError &) {
        co_return couldNotStart();
    }
    // A child ended by a signal has no exit status of its own; it must not read as success.
    const std::int32_t status = result.crashed ? -1 : result.exitCode;
    co_return DeviceLockCommandResult { std::move(result.standardOutput), status, result.timedOut };
}

} // namespace

ProcessDeviceLockCommandRunner::ProcessDeviceLockCommandRunner(
    std::shared_ptr<ProcessRunner> runner, bool toolsAvailable)
    : m_runner(std::move(runner))
    , m_toolsAvailable(toolsAvailable)
{
}

QCoro::Task<DeviceLockCommandResult> ProcessDeviceLockCommandRunner::run(
    QString executable, QStringList arguments, double timeoutSeconds)
{
    if (!m_toolsAvailable || !m_runner || !QDir::isAbsolutePath(executable))
        return notStarted();

    ProcessRequest request;
    request.program = std::move(executable);
    request.arguments = std::move(arguments);
    request.timeout = std::chrono::milliseconds(std::llround(std::max(timeoutSeconds, 0.0) * 1000.0));
    request.killAfterGrace = true;
    request.killGrace = std::chrono::milliseconds(500);
    request.stopOnCancel = false;
    request.mergeOutput = true;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LANG"), QStringLiteral("C"));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    request.environment = environment;
    return runCommand(m_runner, std::move(request));
}

} // namespace velmorant
