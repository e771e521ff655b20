#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace velmorant::web {

// What decides whether the web engine's sandbox lets it start in this process. Where it cannot,
// the engine ends the whole process as it starts, so the application must not start it.
struct EngineSandboxFacts
{
    bool runsAsRoot = false; // the real user is root
    bool sandboxOff = false; // the environment or the engine's switches turn the sandbox off
    bool userNamespacesAllowed = true; // this process may make a user namespace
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

std::optional<EngineRefusal> engineStartRefusal(const EngineSandboxFacts &facts);

// The facts of this process. Makes a short-lived child to try a user namespace: any thread.
EngineSandboxFacts currentEngineSandboxFacts();

// engineStartRefusal(currentEngineSandboxFacts()).
std::optional<EngineRefusal> checkEngineSandbox();

} // namespace velmorant::web
