/*
 * Runs one child process per call to LiveProcessRunner::run and suspends the calling coroutine
 * until that child's outcome is settled. run checks the request, creates a ChildProcess that owns
 * its QProcess and shares an Outcome with the coroutine, starts it and awaits the Outcome through
 * OutcomeAwaiter. ChildProcess collects output as it arrives. On a time-out or cancellation it
 * sends SIGTERM to the child's process group, and optionally SIGKILL after the grace period.
 * answer() fills the Outcome and resumes the waiter. Because the Outcome is shared, the answer may
 * be written before or after the coroutine suspends.
 */
#include "platform/ProcessRunner.h"

#include <QDir>
#include <QObject>
#include <QProcess>
#include <QTimer>

#include <coroutine>
#include <memory>
#include <optional>
#include <utility>

#include <signal.h>
#include <unistd.h>

namespace velmorant {

namespace {

// Once a child has been signalled to stop and should be gone, how long to wait for the
// system to report its end before answering without it.
constexpr std::chrono::milliseconds kReapBackstop { 5000 };

// What the waiting coroutine receives; shared so either side may go first.
struct Outcome
{
    // Set only by answer(); once true, later calls to answer() only decide whether this object may
    // be deleted.
    bool done = false;
    std::optional<ProcessError> error;
    ProcessResult result;
    std::coroutine_handle<> waiter;
};

// When the child was already answered, for instance during start(), await_ready lets the coroutine
// go on without suspending. Otherwise the handle is stored for answer() to resume.
struct OutcomeAwaiter
{
    Outcome *outcome;

    bool await_ready() const noexcept { return outcome->done; }
    void await_suspend(std::coroutine_handle<> waiter) noexcept { outcome->waiter = waiter; }
    void await_resume() const noexcept { }
};

// Drives one child from start to end. It owns its QProcess and deletes itself only once the
// child has ended, so the process object always outlives the child, even after the caller has
// been answered (a terminated child that ignores the signal and is not to be killed).
class ChildProcess : public QObject
{
public:
    // Standard input comes from the null device, so a child that reads input gets end-of-file
    // instead of waiting.
    ChildProcess(ProcessRequest request, const CancellationToken &token, std::shared_ptr<Outcome> outcome)
        : m_request(std::move(request))
        , m_outcome(std::move(outcome))
        , m_process(new QProcess(this))
    {
        m_process->setProgram(m_request.program);
        m_process->setArguments(m_request.arguments);
        m_process->setProcessChannelMode(m_request.mergeOutput ? QProcess::MergedChannels : QProcess::SeparateChannels);
        m_process->setStandardInputFile(QProcess::nullDevice());
        // Its own process group, so that stopping it also stops whatever it started.
        m_process->setChildProcessModifier([] { setpgid(0, 0); });
        // A non-empty environment replaces the parent's as given; nothing from the calling process
        // is added to it.
        QProcessEnvironment environment = m_request.environment;
        if (environment.isEmpty()) {
            environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
            environment.insert(QStringLiteral("LANG"), QStringLiteral("C"));
            environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
        }
        m_process->setProcessEnvironment(environment);

        // Both signals run drain, which reads both streams, so neither pipe is left to fill.
        connect(m_process, &QProcess::readyReadStandardOutput, this, &ChildProcess::drain);
        connect(m_process, &QProcess::readyReadStandardError, this, &ChildProcess::drain);
        connect(m_process, &QProcess::finished, this, &ChildProcess::childEnded);
        // Only FailedToStart is handled here; a child that did start reports its end through
        // finished.
        connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart)
                failedToStart();
        });

        m_timeout.setSingleShot(true);
        connect(&m_timeout, &QTimer::timeout, this, [this] { stop(StopReason::timedOut); });
        m_grace.setSingleShot(true);
        connect(&m_grace, &QTimer::timeout, this, &ChildProcess::graceExpired);
        // Without stopOnCancel the token is not connected at all, so a cancellation never reaches
        // this object.
        if (m_request.stopOnCancel)
            connect(token.notifier(), &CancellationState::cancelled, this, [this] { stop(StopReason::cancelled); });
    }

    void start()
    {
        m_process->start(QIODevice::ReadOnly);
        // The timer is skipped when start() already led to an answer. A negative time-out is
        // clamped to 0, so the stop comes on the next timer pass.
        if (!m_outcome->done)
            m_timeout.start(std::max(m_request.timeout, std::chrono::milliseconds(0)));
    }

private:
    enum class StopReason { none, timedOut, cancelled };

    void drain()
    {
        append(m_outcome->result.standardOutput, m_process->readAllStandardOutput());
        append(m_outcome->result.standardError, m_process->readAllStandardError());
    }

    void append(QByteArray &sink, const QByteArray &chunk) const
    {
        // Example: with maxOutputBytes 10, 8 bytes kept and a 5-byte chunk, 2 bytes are appended
        // and 3 dropped. Once the limit is reached, chunks are still read and discarded.
        const qint64 room = m_request.maxOutputBytes - sink.size();
        if (room > 0)
            sink.append(chunk.left(room));
    }

    void stop(StopReason reason)
    {
        // The first reason wins, so a cancellation after a time-out still reports a time-out, and
        // nothing is sent after the answer.
        if (m_stopReason != StopReason::none || m_outcome->done)
            return;
        m_stopReason = reason;
        m_timeout.stop();
        signalChild(SIGTERM);
        m_grace.start(std::max(m_request.killGrace, std::chrono::milliseconds(0)));
    }

    void signalChild(int signal)
    {
        const auto pid = pid_t(m_process->processId());
        if (pid <= 0 || m_process->state() == QProcess::NotRunning)
            return;
        // A negative pid signals the group made by setpgid in the child. If that fails, the child
        // alone is signalled. Nothing is sent once QProcess reports the child not running.
        if (kill(-pid, signal) != 0)
            kill(pid, signal);
    }

    void graceExpired()
    {
        // First expiry with killAfterGrace sends SIGKILL and rearms the timer for kReapBackstop.
        // The next expiry, or the only one without the kill, answers the caller even if the child
        // is still there.
        if (m_request.killAfterGrace && !m_killed) {
            m_killed = true;
            signalChild(SIGKILL);
            m_grace.start(kReapBackstop);
            return;
        }
        // The child is left to end on its own; this object waits for it.
        answer();
    }

    void failedToStart()
    {
        m_outcome->error.emplace(ProcessError::Kind::failedToStart,
            QStringLiteral("The program %1 could not be started: %2").arg(m_request.program, m_process->errorString()));
        answer();
    }

    // drain runs first so output written just before the end is kept. After a backstop answer the
    // exit code is not written into the already delivered result.
    void childEnded(int exitCode, QProcess::ExitStatus status)
    {
        drain();
        if (!m_outcome->done) {
            m_outcome->result.exitCode = exitCode;
            m_outcome->result.crashed = status == QProcess::CrashExit;
        }
        answer();
    }

    void answer()
    {
        // The timers are stopped and the output drained before done is set, so the result the
        // coroutine sees is final.
        if (!m_outcome->done) {
            m_timeout.stop();
            m_grace.stop();
            drain();
            m_outcome->result.timedOut = m_stopReason == StopReason::timedOut;
            // A cancelled stop gives an error even if the child then exited by itself, so the
            // caller gets ProcessError instead of the result.
            if (m_stopReason == StopReason::cancelled)
                m_outcome->error.emplace(ProcessError::Kind::cancelled,
                    QStringLiteral("The program %1 was stopped because the operation was cancelled.")
                        .arg(m_request.program));
            m_outcome->done = true;
            // The handle is cleared before resuming, so the waiter is resumed at most once. The
            // coroutine runs inside this call, and m_outcome keeps the Outcome alive after the
            // coroutine lets its share go.
            if (auto waiter = std::exchange(m_outcome->waiter, nullptr))
                waiter.resume();
        }
        // While the child still runs, the object stays, and finished calls answer() again later to
        // delete it. deleteLater avoids destroying the object inside its own slot.
        if (m_process->state() == QProcess::NotRunning)
            deleteLater();
    }

    ProcessRequest m_request;
    std::shared_ptr<Outcome> m_outcome;
    QProcess *m_process;
    QTimer m_timeout;
    QTimer m_grace;
    StopReason m_stopReason = StopReason::none;
    bool m_killed = false;
};

} // namespace

QCoro::Task<ProcessResult> LiveProcessRunner::run(ProcessRequest request, CancellationToken token)
{
    // A relative program, or an already fired token with stopOnCancel set, is refused before any
    // process is created.
    if (!QDir::isAbsolutePath(request.program))
        throw ProcessError(ProcessError::Kind::failedToStart,
            QStringLiteral("The program %1 is not an absolute path.").arg(request.program));
    if (request.stopOnCancel && token.isCancelled())
        throw ProcessError(ProcessError::Kind::cancelled,
            QStringLiteral("The program %1 was not started because the operation was cancelled.").arg(request.program));

    auto outcome = std::make_shared<Outcome>();
    // Not owned here; the ChildProcess deletes itself once its child has ended.
    auto *child = new ChildProcess(std::move(request), token, outcome);
    child->start();
    co_await OutcomeAwaiter { outcome.get() };
    // A start failure or cancellation comes back as the ProcessError stored by answer(); otherwise
    // the collected result is moved out.
    if (outcome->error)
        throw *outcome->error;
    co_return std::move(outcome->result);
}

} // namespace velmorant
