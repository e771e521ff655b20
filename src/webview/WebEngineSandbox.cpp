/*
 * Decides whether the web engine's sandbox would let it start: it gathers the facts (the real user
 * being root, the sandbox turned off by the environment or the engine's switches, and whether a
 * user namespace can be made) and turns them into a refusal or nothing. The namespace probe runs
 * only when it can change the answer, and a sandbox turned off always allows the start.
 */
#include "webview/WebEngineSandbox.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <cerrno>
#include <csignal>
#include <sched.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace velmorant::web {

namespace {

const QString switchesVariable = QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS");
const QString sandboxVariable = QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX");

// The engine's own switches, as it separates them from the program's.
QStringList engineSwitches(const QProcessEnvironment &environment, const QStringList &arguments)
{
    // When the variable is set it replaces the arguments entirely, even if empty; its switches are
    // split at spaces with empty pieces dropped.
    if (environment.contains(switchesVariable))
        return environment.value(switchesVariable).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // The marker matches whole and case-insensitively; everything after it is the engine's: for
    // "app --webEngineArgs --no-sandbox" the switches are just "--no-sandbox".
    const qsizetype marker = arguments.indexOf(
        QRegularExpression(QStringLiteral("^--webEngineArgs$"), QRegularExpression::CaseInsensitiveOption));
    return marker < 0 ? QStringList() : arguments.mid(marker + 1);
}

// As the engine tries its namespace sandbox: a child made in a new user namespace.
bool canMakeUserNamespace()
{
    // A raw clone without CLONE_VM: the child is a copy that only exits.
    const long child = syscall(SYS_clone, CLONE_NEWUSER | SIGCHLD, nullptr, nullptr, nullptr, nullptr);
    // The child runs in the new namespace and leaves at once; _exit skips the copied process's
    // exit handlers.
    if (child == 0)
        _exit(0);
    // A failed clone, as where unprivileged user namespaces are turned off, means no namespace
    // sandbox.
    if (child < 0)
        return false;
    int status = 0;
    // Reaps the child, waiting again when a signal interrupts the wait; the answer is already
    // known.
    while (waitpid(pid_t(child), &status, 0) < 0 && errno == EINTR) { }
    return true;
}

} // namespace

bool engineSandboxOff(const QProcessEnvironment &environment, const QStringList &arguments)
{
    return environment.contains(sandboxVariable)
        || engineSwitches(environment, arguments).contains(QStringLiteral("--no-sandbox"));
}

std::optional<EngineRefusal> engineStartRefusal(const EngineSandboxFacts &facts)
{
    // A sandbox turned off wins over both other facts, so root without the sandbox is allowed.
    if (facts.sandboxOff)
        return std::nullopt;
    if (facts.runsAsRoot)
        return EngineRefusal {
            QStringLiteral("Velmorant is running as the system administrator (root), and its web page component "
                           "does not run as root. Open Velmorant from your own user account to see this page."),
            QStringLiteral("running as root with the engine's sandbox on, which the engine refuses by ending the "
                           "process; the engine is not started (QTWEBENGINE_DISABLE_SANDBOX is not set)"),
        };
    if (!facts.userNamespacesAllowed)
        return EngineRefusal {
            QStringLiteral("This computer's settings do not let Velmorant's web page component start its sandbox: "
                           "unprivileged user namespaces are turned off. An administrator can turn them on again."),
            QStringLiteral("this process cannot make a user namespace, so the engine's sandbox cannot start and the "
                           "engine would end the process; the engine is not started"),
        };
    return std::nullopt;
}

EngineSandboxFacts currentEngineSandboxFacts()
{
    EngineSandboxFacts facts;
    facts.runsAsRoot = getuid() == 0;
    facts.sandboxOff = engineSandboxOff(QProcessEnvironment::systemEnvironment(), QCoreApplication::arguments());
    // Root may always make one; its refusal comes first anyway.
    if (!facts.sandboxOff && !facts.runsAsRoot)
        facts.userNamespacesAllowed = canMakeUserNamespace();
    return facts;
}

std::optional<EngineRefusal> checkEngineSandbox()
{
    return engineStartRefusal(currentEngineSandboxFacts());
}

} // namespace velmorant::web
