#pragma once

#include "platform/CancellationToken.h"
#include "platform/Error.h"

#include <QByteArray>
#include <QCoroTask>
#include <QProcessEnvironment>
#include <QStringList>

#include <chrono>

namespace velmorant {

// One child process: an absolute program and an argument list, never a shell.
struct ProcessRequest
{
    QString program;
    QStringList arguments;
    std::chrono::milliseconds timeout { 10000 };
    // After the time-out (or a cancellation that stops the child) it is terminated;
    // when killAfterGrace is set it is killed if still running killGrace later. Without the
    // kill, the caller is answered killGrace after the terminate even if the child lives on.
    bool killAfterGrace = true;
    std::chrono::milliseconds killGrace { 500 };
    // When false, cancelling the token ends nothing: the child runs on to its own end or time-out
    // and the caller still receives its result.
    bool stopOnCancel = true;
    bool mergeOutput = false; // standard error into standard output
    qint64 maxOutputBytes = 16 * 1024 * 1024; // each stream; the rest is read and dropped
    // Empty means a minimal environment: PATH=/usr/bin:/bin, LANG=C, LC_ALL=C.
    QProcessEnvironment environment;
};

struct ProcessResult
{
    int exitCode = 0;
    bool crashed = false; // ended by a signal
    bool timedOut = false; // stopped at the time-out; the output is what arrived before
    QByteArray standardOutput;
    QByteArray standardError;
};

class ProcessError : public Error
{
public:
    enum class Kind { failedToStart, cancelled };
    ProcessError(Kind kind, QString description)
        : Error(std::move(description))
        , m_kind(kind)
    {
    }
    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

// Runs child processes without blocking the calling thread; output is drained while the child runs.
class ProcessRunner
{
public:
    virtual ~ProcessRunner() = default;
    // Throws ProcessError (failedToStart; cancelled when the token fired and stopOnCancel is set).
    virtual QCoro::Task<ProcessResult> run(ProcessRequest request, CancellationToken token = {}) = 0;
};

class LiveProcessRunner : public ProcessRunner
{
public:
    QCoro::Task<ProcessResult> run(ProcessRequest request, CancellationToken token = {}) override;
};

} // namespace velmorant
