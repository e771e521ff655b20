/*
 * Exercises the live process runner on real children started through /bin/sh, and the scripted
 * fake runner. Each run returns a task that the test awaits. A result carries both output streams,
 * the exit code and crash and timeout flags; a failure to start or a cancellation comes back as a
 * ProcessError kind instead. The stopping tests use a shell that ignores SIGTERM and reports,
 * through a file, its own process number and that of a background sleep. They then inspect /proc
 * to see whether those processes ended or were reaped. The fixture collects Qt messages and fails
 * a test if a process object went away while its child still ran.
 */
#include "platform/ProcessRunner.h"
#include "support/Await.h"
#include "support/FakeProcessRunner.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>

namespace process_runner_test {

using namespace velmorant;
using namespace std::chrono_literals;
using velmorant::test::await;
using velmorant::test::awaitError;

namespace {

// Runs the script through sh -c and leaves every other request field at its default.
ProcessRequest shell(const QString &script)
{
    ProcessRequest request;
    request.program = QStringLiteral("/bin/sh");
    request.arguments = { QStringLiteral("-c"), script };
    return request;
}

// Any exception of another type escapes this function and fails the test.
ProcessError::Kind errorKind(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const ProcessError &processError) {
        return processError.kind();
    }
}

// True once the process has ended: no longer listed, or a zombie waiting for its parent.
bool hasEnded(const QString &pid)
{
    // An unreadable or missing stat file is taken as an ended process.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray fields = stat.readAll();
    // The command name sits in parentheses and may itself contain spaces or ')'. The state letter
    // is therefore read two characters after the last ')'; "Z" marks a zombie.
    return fields.mid(fields.lastIndexOf(')') + 2, 1) == "Z";
}

// True once the process has ended and its parent has collected it.
bool isReaped(const QString &pid)
{
    // The /proc entry stays while the process is a zombie and goes only once its parent has waited
    // for it.
    return !QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid));
}

// A shell child that ignores SIGTERM and starts a sleep that ignores it too, in its group. It
// writes both process numbers to a file once its trap is set, so a test stops it only then.
class StubbornChild
{
public:
    ProcessRequest request() const
    {
        // The ready file is removed along with the temporary folder when the helper is destroyed.
        const QString ready = m_folder.filePath(QStringLiteral("ready"));
        // The trap comes before the sleep starts, so the sleep inherits the ignored TERM. $$ is
        // the shell and $! the sleep. The pair is written to a .part file and then renamed, so a
        // reader never sees half a line.
        return shell(QStringLiteral("trap '' TERM; sleep 30 & echo \"$$ $!\" > '%1.part' && mv '%1.part' '%1'; wait")
                         .arg(ready));
    }

    // The shell's and the sleep's process numbers once the trap is set; empty when it never said so.
    QStringList waitUntilReady() const
    {
        QFile ready(m_folder.filePath(QStringLiteral("ready")));
        // Pumps the event loop for up to 5 s. On timeout or a failed open, the empty list makes
        // the callers' size check fail.
        if (!velmorant::test::processEventsUntil([&ready] { return ready.exists(); }, 5000)
            || !ready.open(QIODevice::ReadOnly))
            return {};
        return QString::fromLatin1(ready.readAll()).split(u' ', Qt::SkipEmptyParts);
    }

private:
    QTemporaryDir m_folder;
};

// Fails a test that lets a process object go while its child still runs.
class ProcessRunnerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        s_warnings.clear();
        // The handler is a captureless lambda turned into a function pointer, so it can only reach
        // the static list.
        m_previousHandler = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext &, const QString &text) { s_warnings << text; });
    }
    void TearDown() override
    {
        // Objects waiting for deferred deletion are destroyed here, so any warning they give is
        // collected before the handler is restored and the messages checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        qInstallMessageHandler(m_previousHandler);
        for (const QString &warning : std::as_const(s_warnings))
            EXPECT_FALSE(warning.contains(u"still running")) << warning.toStdString();
    }

    LiveProcessRunner m_runner;
    // Shared by every test of this fixture and cleared in each SetUp.
    static inline QStringList s_warnings;
    QtMessageHandler m_previousHandler = nullptr;
};

TEST_F(ProcessRunnerTest, CollectsOutputAndExitCode)
{
    ProcessRequest echo;
    echo.program = QStringLiteral("/bin/echo");
    // The second argument holds shell metacharacters; echo printing it unchanged shows that no
    // shell saw the arguments.
    echo.arguments = { QStringLiteral("hello world"), QStringLiteral("$HOME;|") };
    ProcessRequest merged = shell(QStringLiteral("echo out; echo err >&2"));
    merged.mergeOutput = true;
    // With no environment given, the child sees only a fixed PATH, LANG and LC_ALL. A given
    // environment replaces these entirely, so ONLY=this is the sole line.
    ProcessRequest plainEnvironment;
    plainEnvironment.program = QStringLiteral("/usr/bin/env");
    ProcessRequest givenEnvironment = plainEnvironment;
    givenEnvironment.environment.insert(QStringLiteral("ONLY"), QStringLiteral("this"));

    const struct
    {
        const char *name;
        ProcessRequest request;
        QByteArray standardOutput;
        QByteArray standardError;
        int exitCode;
    } cases[] = {
        { "arguments are passed as they are", echo, "hello world $HOME;|\n", "", 0 },
        { "separate streams and exit code", shell(QStringLiteral("echo out; echo err >&2; exit 3")), "out\n", "err\n",
            3 },
        { "merged streams", merged, "out\nerr\n", "", 0 },
        { "minimal environment", plainEnvironment, "PATH=/usr/bin:/bin\nLANG=C\nLC_ALL=C\n", "", 0 },
        { "given environment", givenEnvironment, "ONLY=this\n", "", 0 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ProcessResult result = await(m_runner.run(c.request));
        QList<QByteArray> lines = result.standardOutput.split('\n');
        QList<QByteArray> expectedLines = c.standardOutput.split('\n');
        // Lines are sorted before comparing, because env may list variables in any order and
        // merged streams may interleave.
        std::sort(lines.begin(), lines.end());
        std::sort(expectedLines.begin(), expectedLines.end());
        EXPECT_EQ(lines, expectedLines) << result.standardOutput.toStdString();
        EXPECT_EQ(result.standardError, c.standardError);
        EXPECT_EQ(result.exitCode, c.exitCode);
        EXPECT_FALSE(result.crashed);
        EXPECT_FALSE(result.timedOut);
    }
}

TEST_F(ProcessRunnerTest, ProgramsThatCannotStart)
{
    // Each of these must fail to start: a bare name, a relative path, an empty path, a missing
    // file and a file that cannot be executed.
    for (const char *program : { "echo", "bin/echo", "", "/nonexistent/tool", "/dev/null" }) {
        SCOPED_TRACE(program);
        ProcessRequest request;
        request.program = QString::fromLatin1(program);
        const auto error = awaitError(m_runner.run(request));
        ASSERT_TRUE(error);
        EXPECT_EQ(errorKind(error), ProcessError::Kind::failedToStart);
    }
}

TEST_F(ProcessRunnerTest, TimeOutTerminatesAndKeepsOutput)
{
    // exec makes sleep the shell's own process, so the termination at the timeout reaches it
    // directly; the x printed before must still be in the result.
    ProcessRequest request = shell(QStringLiteral("printf x; exec sleep 30"));
    request.timeout = 2000ms; // room for a slow start to print first
    const ProcessResult result = await(m_runner.run(request));
    EXPECT_TRUE(result.timedOut);
    // A timed-out run is reported as crashed, with the signal number as its exit code.
    EXPECT_TRUE(result.crashed);
    EXPECT_EQ(result.exitCode, SIGTERM);
    EXPECT_EQ(result.standardOutput, "x");
}

TEST_F(ProcessRunnerTest, ChildIgnoringTerminationIsKilledAfterTheGrace)
{
    StubbornChild child;
    CancellationToken token;
    ProcessRequest request = child.request();
    request.killGrace = 300ms;
    auto run = m_runner.run(request, token);
    const QStringList pids = child.waitUntilReady();
    ASSERT_EQ(pids.size(), 2);

    // Timed from just before the cancel, to show that the answer waited out the grace.
    QElapsedTimer sinceCancel;
    sinceCancel.start();
    token.cancel();
    const auto error = awaitError(std::move(run));
    ASSERT_TRUE(error);
    EXPECT_EQ(errorKind(error), ProcessError::Kind::cancelled);
    // Timers may fire up to 5 % early.
    EXPECT_GE(sinceCancel.elapsed(), 280) << "answered before the grace ended";
    // By the time the error arrives, the shell has been killed and reaped.
    EXPECT_TRUE(isReaped(pids[0]));
    // The sleep ignores termination as well: only the kill sent to the group ends it.
    EXPECT_TRUE(velmorant::test::processEventsUntil([&pids] { return hasEnded(pids[1]); }, 5000));
}

TEST_F(ProcessRunnerTest, StoppingReachesWhatTheChildStarted)
{
    // Stopped only once the child has said which process it started, however slow the machine.
    QTemporaryDir folder;
    const QString ready = folder.filePath(QStringLiteral("ready"));
    CancellationToken token;
    // The background sleep is the shell's child, not the runner's, and the shell waits on it.
    auto run = m_runner.run(
        shell(QStringLiteral("sleep 30 & echo $! > '%1.part' && mv '%1.part' '%1'; wait").arg(ready)), token);
    QFile file(ready);
    ASSERT_TRUE(velmorant::test::processEventsUntil([&file] { return file.exists(); }, 10000));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString grandchild = QString::fromLatin1(file.readAll().trimmed());
    ASSERT_FALSE(grandchild.isEmpty());
    token.cancel();
    const auto error = awaitError(std::move(run));
    ASSERT_TRUE(error);
    EXPECT_EQ(errorKind(error), ProcessError::Kind::cancelled);
    // The grandchild ending shows that stopping reaches past the direct child.
    EXPECT_TRUE(velmorant::test::processEventsUntil([&grandchild] { return hasEnded(grandchild); }, 5000));
}

TEST_F(ProcessRunnerTest, WithoutKillTheCallerIsAnsweredAfterTheGrace)
{
    StubbornChild child;
    CancellationToken token;
    ProcessRequest request = child.request();
    request.killGrace = 200ms;
    // With no kill after the grace, the runner answers the caller but leaves the stubborn shell
    // alive; the 1500 ms limit bounds how long that answer may take.
    request.killAfterGrace = false;
    auto run = m_runner.run(request, token);
    const QStringList pids = child.waitUntilReady();
    ASSERT_EQ(pids.size(), 2);

    token.cancel();
    const auto error = awaitError(std::move(run), 1500);
    ASSERT_TRUE(error);
    EXPECT_EQ(errorKind(error), ProcessError::Kind::cancelled);
    // Neither exited nor a zombie, so the shell really is still running.
    EXPECT_FALSE(hasEnded(pids[0])) << "left running";

    // The test ends what it started; the runner lets its process object go once the child ends.
    kill(-pids[0].toInt(), SIGKILL);
    // After the group kill, the runner must still reap the shell; TearDown then sees no "still
    // running" warning.
    EXPECT_TRUE(velmorant::test::processEventsUntil([&pids] { return isReaped(pids[0]) && hasEnded(pids[1]); }, 5000));
}

TEST_F(ProcessRunnerTest, ChattyChildIsDrainedAndCapped)
{
    // 5,000,000 bytes of "y\n" far exceed the cap. If the runner stopped reading at the cap, the
    // pipe would fill, yes would block and the run would hit its timeout instead of exiting 0. The
    // stderr line is written only after head ends.
    ProcessRequest request = shell(QStringLiteral("yes | head -c 5000000; echo done >&2"));
    request.timeout = 30s;
    request.maxOutputBytes = 1000;
    const ProcessResult result = await(m_runner.run(request), 30000);
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, 0);
    // Only the first 1000 bytes are kept: 500 copies of "y\n".
    EXPECT_EQ(result.standardOutput, QByteArray("y\n").repeated(500));
    EXPECT_EQ(result.standardError, "done\n");
}

TEST_F(ProcessRunnerTest, CancellationStopsTheChild)
{
    CancellationToken token;
    ProcessRequest request = shell(QStringLiteral("exec sleep 30"));
    // The token is copied into the timer, and cancelling the copy stops the run, so copies share
    // their cancelled state.
    QTimer::singleShot(100ms, [token] { token.cancel(); });
    const auto error = awaitError(m_runner.run(request, token));
    ASSERT_TRUE(error);
    EXPECT_EQ(errorKind(error), ProcessError::Kind::cancelled);

    // The same token is already cancelled, so a new run is answered cancelled too.
    const auto early = awaitError(m_runner.run(shell(QStringLiteral("exec sleep 30")), token));
    ASSERT_TRUE(early);
    EXPECT_EQ(errorKind(early), ProcessError::Kind::cancelled);
}

TEST_F(ProcessRunnerTest, CancellationWithoutStopLetsTheChildFinish)
{
    CancellationToken token;
    ProcessRequest request = shell(QStringLiteral("sleep 0.3; printf done"));
    // Cancelled at 50 ms, yet the child runs to its end and the run returns a normal result with
    // its full output.
    request.stopOnCancel = false;
    QTimer::singleShot(50ms, [token] { token.cancel(); });
    const ProcessResult result = await(m_runner.run(request, token));
    EXPECT_EQ(result.standardOutput, "done");
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_FALSE(result.timedOut);
}

TEST(FakeProcessRunnerTest, AnswersInOrderAndRecordsRequests)
{
    // Answers are dequeued in order. A third run, beyond the two queued answers, also fails to
    // start, and every run's request is recorded, including that third one.
    test::FakeProcessRunner runner;
    ProcessResult scripted;
    scripted.standardOutput = "scripted";
    runner.enqueueResult(scripted);
    runner.enqueueError(ProcessError(ProcessError::Kind::failedToStart, QStringLiteral("missing")));

    EXPECT_EQ(await(runner.run(shell(QStringLiteral("first")))).standardOutput, "scripted");
    EXPECT_EQ(errorKind(awaitError(runner.run(shell(QStringLiteral("second"))))), ProcessError::Kind::failedToStart);
    EXPECT_EQ(errorKind(awaitError(runner.run(shell(QStringLiteral("third"))))), ProcessError::Kind::failedToStart);
    ASSERT_EQ(runner.requests().size(), 3u);
    EXPECT_EQ(runner.requests()[1].arguments.last(), QStringLiteral("second"));
}

} // namespace

} // namespace process_runner_test
