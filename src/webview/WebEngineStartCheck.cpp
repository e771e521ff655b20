/*
 * Finds what would make the web engine end the process as it starts and turns it into a refusal: a
 * missing helper program or resource file, the real user being root, or a user namespace it cannot
 * make while its sandbox is on. It also rewrites the engine's switches in the environment, adding
 * "--no-zygote" when the sandbox is off. currentEngineStartFacts gathers the facts and
 * engineStartRefusal judges them, a missing file ahead of everything else.
 */
#include "webview/WebEngineStartCheck.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QRegularExpression>

#include <algorithm>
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
const QString helperVariable = QStringLiteral("QTWEBENGINEPROCESS_PATH");
const QString resourcesVariable = QStringLiteral("QTWEBENGINE_RESOURCES_PATH");
const QString resourcesFile = QStringLiteral("/qtwebengine_resources.pak");

// The engine's own switches, as it separates them from the program's.
QStringList engineSwitches(const QProcessEnvironment &environment, const QStringList &arguments)
{
    // The variable, when set, replaces the arguments entirely, even if empty; split at spaces,
    // empty pieces dropped.
    if (environment.contains(switchesVariable))
        return environment.value(switchesVariable).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Matched whole and case-insensitively; everything after the marker is the engine's.
    const qsizetype marker = arguments.indexOf(
        QRegularExpression(QStringLiteral("^--webEngineArgs$"), QRegularExpression::CaseInsensitiveOption));
    return marker < 0 ? QStringList() : arguments.mid(marker + 1);
}

// As the engine tries its namespace sandbox: a child made in a new user namespace.
bool canMakeUserNamespace()
{
    // A raw clone without CLONE_VM: the child is a copy that only exits.
    const long child = syscall(SYS_clone, CLONE_NEWUSER | SIGCHLD, nullptr, nullptr, nullptr, nullptr);
    // The child exists only in the new namespace and leaves at once through _exit.
    if (child == 0)
        _exit(0);
    // A failed clone means no user namespace, so no sandbox.
    if (child < 0)
        return false;
    int status = 0;
    // Reaps the child, waiting again when a signal interrupts the wait.
    while (waitpid(pid_t(child), &status, 0) < 0 && errno == EINTR) { }
    return true;
}

} // namespace

QStringList engineHelperCandidates(const QProcessEnvironment &environment)
{
    // A set variable is the only candidate, so a wrong path there is reported even if the helper
    // sits at a default place.
    const QString set = environment.value(helperVariable);
    if (!set.isEmpty())
        return { set };
    const QString helper = QStringLiteral("/QtWebEngineProcess");
    // Qt's own helper folder first, then the program's folder.
    return { QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath) + helper,
        QCoreApplication::applicationDirPath() + helper };
}

QStringList engineResourcesCandidates(const QProcessEnvironment &environment)
{
    const QString set = environment.value(resourcesVariable);
    // The variable names a folder; the file name is appended to it.
    if (!set.isEmpty())
        return { set + resourcesFile };
    const QString data = QLibraryInfo::path(QLibraryInfo::DataPath);
    return { data + QStringLiteral("/resources") + resourcesFile, data + resourcesFile,
        QCoreApplication::applicationDirPath() + resourcesFile };
}

bool engineSandboxOff(const QProcessEnvironment &environment, const QStringList &arguments)
{
    return environment.contains(sandboxVariable)
        || engineSwitches(environment, arguments).contains(QStringLiteral("--no-sandbox"));
}

std::optional<QString> engineSwitchesWithoutZygote(const QProcessEnvironment &environment, const QStringList &arguments)
{
    const QString noZygote = QStringLiteral("--no-zygote");
    QStringList switches = engineSwitches(environment, arguments);
    // Nothing changes while the sandbox is on, or when "--no-zygote" or "--single-process" is
    // already given.
    if (!engineSandboxOff(environment, arguments) || switches.contains(noZygote)
        || switches.contains(QStringLiteral("--single-process")))
        return std::nullopt;
    switches.append(noZygote);
    // The variable replaces switches given after "--webEngineArgs": they go into it, whole.
    for (QString &item : switches) {
        // A switch with a space is quoted whole unless it already holds a quote: --user-agent=a b
        // becomes "--user-agent=a b".
        if (item.contains(QLatin1Char(' ')) && !item.contains(QLatin1Char('"')))
            item = QLatin1Char('"') + item + QLatin1Char('"');
    }
    return switches.join(QLatin1Char(' '));
}

void prepareEngineEnvironment(const QStringList &arguments)
{
    // Written only when there is something to change; otherwise the environment stays as it is.
    if (const std::optional<QString> switches
        = engineSwitchesWithoutZygote(QProcessEnvironment::systemEnvironment(), arguments))
        qputenv(switchesVariable.toLatin1().constData(), switches->toLocal8Bit());
}

QString damagedComponentReason()
{
    return QStringLiteral("Velmorant's web page component is missing or damaged; reinstalling Velmorant restores it.");
}

std::optional<EngineRefusal> engineStartRefusal(const EngineStartFacts &facts)
{
    // A missing file is refused even with the sandbox off, since turning the sandbox off does not
    // bring the file back.
    if (!facts.missingFile.isEmpty())
        return EngineRefusal {
            damagedComponentReason(),
            QStringLiteral("%1 is missing, and the engine ends the process without it; the engine is not started")
                .arg(facts.missingFile),
        };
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

EngineStartFacts currentEngineStartFacts()
{
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    EngineStartFacts facts;
    // The helper list is checked first and the resources list second, so when both are missing the
    // resources text is the one kept in missingFile.
    for (const QStringList &candidates :
        { engineHelperCandidates(environment), engineResourcesCandidates(environment) }) {
        // A list counts as missing only when none of its paths exists; its text joins them all
        // with " or ".
        if (std::none_of(
                candidates.begin(), candidates.end(), [](const QString &path) { return QFileInfo::exists(path); }))
            facts.missingFile = candidates.join(QStringLiteral(" or "));
    }
    facts.runsAsRoot = getuid() == 0;
    facts.sandboxOff = engineSandboxOff(environment, QCoreApplication::arguments());
    // Root may always make one; its refusal comes first anyway.
    if (!facts.sandboxOff && !facts.runsAsRoot)
        facts.userNamespacesAllowed = canMakeUserNamespace();
    return facts;
}

std::optional<EngineRefusal> checkEngineStart()
{
    return engineStartRefusal(currentEngineStartFacts());
}

} // namespace velmorant::web
