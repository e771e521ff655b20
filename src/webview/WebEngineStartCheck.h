#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace velmorant::web {

// What decides whether the web engine can start in this process. Where it cannot, the engine ends
// the whole process as it starts, so the application must not start it.
struct EngineStartFacts
{
    bool runsAsRoot = false; // the real user is root
    bool sandboxOff = false; // the environment or the engine's switches turn its sandbox off
    bool userNamespacesAllowed = true; // this process may make a user namespace, as the sandbox does
    // A file the engine cannot start without (its helper program, its resources), where it looks
    // for it: empty when every one is there.
    QString missingFile;
};

// Why the engine must not be started: a reason for the page, in words the owner can act on, and
// one for the log.
struct EngineRefusal
{
    QString reason;
    QString detail;
};

// Says, off the main thread, why the engine must not start in this process, or nothing.
using EngineStartCheck = std::function<std::optional<EngineRefusal>()>;

// Whether the engine runs without its sandbox, as it reads its settings: QTWEBENGINE_DISABLE_SANDBOX
// set to anything, or "--no-sandbox" among its switches (QTWEBENGINE_CHROMIUM_FLAGS when set, else
// the program's arguments after "--webEngineArgs").
bool engineSandboxOff(const QProcessEnvironment &environment, const QStringList &arguments);

// The engine's switches with "--no-zygote" among them, as the value for QTWEBENGINE_CHROMIUM_FLAGS,
// where the engine runs without its sandbox and the switch is not there yet; else nothing. A zygote
// process serves only to start the sandbox's processes; the engine's start waits on the main thread
// until it has started (about a tenth of a second, more on a busy machine). Without one, each page's
// process starts on the engine's own launcher thread.
std::optional<QString> engineSwitchesWithoutZygote(
    const QProcessEnvironment &environment, const QStringList &arguments);

// Sets QTWEBENGINE_CHROMIUM_FLAGS to engineSwitchesWithoutZygote where that says so. Call first in
// main(), before the application object and any thread exist.
void prepareEngineEnvironment(const QStringList &arguments);

// The places the engine looks for a file it needs, in its order: the variable's folder (or file)
// alone where it is set, else the installed places.
QStringList engineHelperCandidates(const QProcessEnvironment &environment);
QStringList engineResourcesCandidates(const QProcessEnvironment &environment);

std::optional<EngineRefusal> engineStartRefusal(const EngineStartFacts &facts);

// What the owner is told when a part of the web page component is not there.
QString damagedComponentReason();

// The facts of this process. Makes a short-lived child to try a user namespace: any thread.
EngineStartFacts currentEngineStartFacts();

// engineStartRefusal(currentEngineStartFacts()).
std::optional<EngineRefusal> checkEngineStart();

} // namespace velmorant::web
