// When the web engine's sandbox would stop it starting, and how the engine's own settings turn it off.
#include "webview/WebEngineSandbox.h"

#include <unistd.h>

#include <gtest/gtest.h>

namespace velmorant::web {

namespace web_engine_sandbox_test {
namespace {

// Each row builds an environment and an argument list and checks engineSandboxOff against them.
// The rows hold that the disable variable counts just by being there, and that --no-sandbox counts
// only as a whole switch, in QTWEBENGINE_CHROMIUM_FLAGS or after --webEngineArgs. Once the flags
// variable is set, it hides the arguments.
TEST(WebEngineSandboxTest, TheSandboxIsOffAsTheEngineReadsItsSettings)
{
    struct Case
    {
        const char *name;
        QStringList variables; // NAME=value
        QStringList arguments;
        bool off;
    };
    // The program name alone, so a row gets switches from its arguments only when it lists its
    // own.
    const QStringList program { QStringLiteral("velmorant") };
    const Case cases[] = {
        { "nothing set", {}, program, false },
        // Any value turns it off, as the engine checks only that the variable is there.
        { "variable set", { QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX=1") }, program, true },
        { "variable empty", { QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX=") }, program, true },
        { "variable zero", { QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX=0") }, program, true },
        { "switch in the flags", { QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu --no-sandbox") }, program,
            true },
        { "other flags", { QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu") }, program, false },
        { "switch after the marker", {},
            { QStringLiteral("velmorant"), QStringLiteral("--webEngineArgs"), QStringLiteral("--no-sandbox") }, true },
        { "switch among the program's own arguments", {},
            { QStringLiteral("velmorant"), QStringLiteral("--no-sandbox") }, false },
        // The flags variable replaces the arguments' switches.
        { "flags hide the arguments", { QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu") },
            { QStringLiteral("velmorant"), QStringLiteral("--webEngineArgs"), QStringLiteral("--no-sandbox") }, false },
        { "a longer switch", { QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS=--no-sandboxing") }, program, false },
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        // Starts empty rather than from the test process, so a sandbox variable that the tests'
        // main may set reaches no row.
        QProcessEnvironment environment;
        for (const QString &variable : row.variables)
            environment.insert(variable.section(QLatin1Char('='), 0, 0), variable.section(QLatin1Char('='), 1));
        EXPECT_EQ(engineSandboxOff(environment, row.arguments), row.off);
    }
}

// Going by the case names, the three facts read as running as root, sandbox off and user
// namespaces allowed. A refusal comes only where the sandbox is on and cannot run.
TEST(WebEngineSandboxTest, OnlyASandboxThatCannotRunKeepsTheEngineFromStarting)
{
    struct Case
    {
        const char *name;
        EngineSandboxFacts facts;
        const char *reasonStart; // null: the engine may start
    };
    const Case cases[] = {
        { "an ordinary user", { false, false, true }, nullptr },
        { "root, sandbox on", { true, false, true }, "Velmorant is running as the system administrator (root)" },
        { "root, sandbox off", { true, true, true }, nullptr },
        { "no user namespaces", { false, false, false }, "This computer's settings do not let" },
        { "no user namespaces, sandbox off", { false, true, false }, nullptr },
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        const std::optional<EngineRefusal> refusal = engineStartRefusal(row.facts);
        // A refusal must appear exactly where the row names a reason. Only the reason's opening
        // words are checked, and the detail, the text the log line carries, must not be empty.
        ASSERT_EQ(refusal.has_value(), row.reasonStart != nullptr);
        if (refusal) {
            EXPECT_TRUE(refusal->reason.startsWith(QLatin1String(row.reasonStart))) << qPrintable(refusal->reason);
            EXPECT_FALSE(refusal->detail.isEmpty());
        }
    }
}

TEST(WebEngineSandboxTest, ThisProcessIsReadAsItRuns)
{
    const EngineSandboxFacts facts = currentEngineSandboxFacts();
    // Compared with the real user id, so the facts come from this process rather than from fixed
    // values.
    EXPECT_EQ(facts.runsAsRoot, getuid() == 0);
    // The tests' own main turns the sandbox off where it runs as root.
    EXPECT_EQ(facts.sandboxOff, qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"));
}

} // namespace
} // namespace web_engine_sandbox_test

} // namespace velmorant::web
