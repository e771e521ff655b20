// When the web engine would end the process as it starts (its sandbox cannot run, a file it needs is
// missing), and how the engine's own settings turn its sandbox off and point it at its files.
#include "webview/WebEngineStartCheck.h"

#include <QLibraryInfo>

#include <unistd.h>

#include <gtest/gtest.h>

namespace velmorant::web {

namespace web_engine_start_check_test {
namespace {

// An environment of these variables, each "NAME=value".
QProcessEnvironment environmentOf(const QStringList &variables)
{
    // Begins empty, not from the test process, so only the listed variables reach the function
    // under test.
    QProcessEnvironment environment;
    for (const QString &variable : variables)
        environment.insert(variable.section(QLatin1Char('='), 0, 0), variable.section(QLatin1Char('='), 1));
    return environment;
}

// Any value of the disable variable turns the sandbox off. --no-sandbox counts only as a whole
// switch, in the flags variable or after --webEngineArgs, and a set flags variable hides the
// arguments.
TEST(WebEngineStartCheckTest, TheSandboxIsOffAsTheEngineReadsItsSettings)
{
    struct Case
    {
        const char *name;
        QStringList variables; // NAME=value
        QStringList arguments;
        bool off;
    };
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
        EXPECT_EQ(engineSandboxOff(environmentOf(row.variables), row.arguments), row.off);
    }
}

// Without its sandbox the engine starts no zygote: "--no-zygote" joins the switches it reads, which
// keep everything else they held, wherever they came from.
TEST(WebEngineStartCheckTest, WithoutItsSandboxTheEngineStartsNoZygote)
{
    struct Case
    {
        const char *name;
        QStringList variables; // NAME=value
        QStringList arguments;
        // The switches the engine should read instead, or nullopt where nothing needs changing:
        // the sandbox is on, or the switches already hold --no-zygote or --single-process.
        std::optional<QString> switches;
    };
    const QString program = QStringLiteral("velmorant");
    const QString off = QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX=1");
    // In "sandbox off, flags kept", "--disable-gpu" becomes "--disable-gpu --no-zygote": the new
    // switch goes last and the old ones keep their order. In the last row the switches after the
    // marker move into one string, with "--user-agent=Velmorant Chat" quoted so its space does not
    // split it.
    const Case cases[] = {
        { "sandbox on", {}, { program }, std::nullopt },
        { "sandbox on, other flags", { QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu") }, { program },
            std::nullopt },
        { "sandbox off", { off }, { program }, QStringLiteral("--no-zygote") },
        { "sandbox off, flags kept", { off, QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu") }, { program },
            QStringLiteral("--disable-gpu --no-zygote") },
        { "sandbox off by a flag", { QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS=--no-sandbox") }, { program },
            QStringLiteral("--no-sandbox --no-zygote") },
        { "already without a zygote", { off, QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS=--no-zygote") }, { program },
            std::nullopt },
        { "one process", { off, QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS=--single-process") }, { program },
            std::nullopt },
        // The variable replaces the switches after the marker, so they move into it, each whole.
        { "switches after the marker", {},
            { program, QStringLiteral("--webEngineArgs"), QStringLiteral("--no-sandbox"),
                QStringLiteral("--user-agent=Velmorant Chat") },
            QStringLiteral("--no-sandbox \"--user-agent=Velmorant Chat\" --no-zygote") },
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(engineSwitchesWithoutZygote(environmentOf(row.variables), row.arguments), row.switches);
    }
}

TEST(WebEngineStartCheckTest, OnlyASandboxThatCannotRunOrAMissingFileKeepsTheEngineFromStarting)
{
    struct Case
    {
        const char *name;
        // Going by the case names, the first three values read as running as root, sandbox off and
        // user namespaces allowed. A fourth, where given, names a missing file.
        EngineStartFacts facts;
        const char *reasonStart; // null: the engine may start
    };
    const QString missing = QStringLiteral("/usr/lib/qt6/libexec/QtWebEngineProcess");
    // The helper rows show that a missing file is refused even with the sandbox off, where running
    // as root or lacking namespaces would not be.
    const Case cases[] = {
        { "an ordinary user", { false, false, true }, nullptr },
        { "helper missing", { false, false, true, missing }, "Velmorant's web page component is missing or damaged" },
        { "helper missing, sandbox off", { true, true, true, missing }, "Velmorant's web page component is missing" },
        { "root, sandbox on", { true, false, true }, "Velmorant is running as the system administrator (root)" },
        { "root, sandbox off", { true, true, true }, nullptr },
        { "no user namespaces", { false, false, false }, "This computer's settings do not let" },
        { "no user namespaces, sandbox off", { false, true, false }, nullptr },
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        const std::optional<EngineRefusal> refusal = engineStartRefusal(row.facts);
        // Whether a refusal comes must match the row. After that, only the reason's opening words
        // are checked, and the detail must not be empty.
        ASSERT_EQ(refusal.has_value(), row.reasonStart != nullptr);
        if (refusal) {
            EXPECT_TRUE(refusal->reason.startsWith(QLatin1String(row.reasonStart))) << qPrintable(refusal->reason);
            EXPECT_FALSE(refusal->detail.isEmpty());
        }
    }
}

// With neither variable set, the first candidates sit in the folders Qt reports for library
// executables and data. Once set, each variable gives the sole candidate. The resources variable
// names a folder, and the .pak file name is added to it, so "/opt/engine" becomes
// "/opt/engine/qtwebengine_resources.pak".
TEST(WebEngineStartCheckTest, TheEngineLooksForItsFilesWhereItsVariablesSay)
{
    QProcessEnvironment environment;
    // value(0) gives an empty string on an empty list, so a list with no candidates fails the
    // comparison rather than reading past its end.
    EXPECT_EQ(engineHelperCandidates(environment).value(0),
        QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath) + QStringLiteral("/QtWebEngineProcess"));
    EXPECT_EQ(engineResourcesCandidates(environment).value(0),
        QLibraryInfo::path(QLibraryInfo::DataPath) + QStringLiteral("/resources/qtwebengine_resources.pak"));
    environment.insert(QStringLiteral("QTWEBENGINEPROCESS_PATH"), QStringLiteral("/opt/engine/helper"));
    environment.insert(QStringLiteral("QTWEBENGINE_RESOURCES_PATH"), QStringLiteral("/opt/engine"));
    EXPECT_EQ(engineHelperCandidates(environment), QStringList { QStringLiteral("/opt/engine/helper") });
    EXPECT_EQ(engineResourcesCandidates(environment),
        QStringList { QStringLiteral("/opt/engine/qtwebengine_resources.pak") });
}

TEST(WebEngineStartCheckTest, ThisProcessIsReadAsItRuns)
{
    // Read from this process as it runs, so the expectations below compare with the real user id
    // and environment.
    const EngineStartFacts facts = currentEngineStartFacts();
    EXPECT_EQ(facts.runsAsRoot, getuid() == 0);
    // The tests' own main turns the sandbox off where it runs as root.
    EXPECT_EQ(facts.sandboxOff, qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"));
    // These tests run the engine: its files are there.
    EXPECT_EQ(facts.missingFile, QString());

    // qgetenv gives a null array when the variable is unset, which the restore below tells apart
    // from a variable that is set but empty.
    const QByteArray kept = qgetenv("QTWEBENGINEPROCESS_PATH");
    qputenv("QTWEBENGINEPROCESS_PATH", "/nonexistent/QtWebEngineProcess");
    const EngineStartFacts without = currentEngineStartFacts();
    // Restored before any expectation, so a failed check cannot leave the bad path in place for
    // later tests.
    if (kept.isNull())
        qunsetenv("QTWEBENGINEPROCESS_PATH");
    else
        qputenv("QTWEBENGINEPROCESS_PATH", kept);
    // The missing file is the path the variable gave, so the variable is looked at before any
    // default place.
    EXPECT_EQ(without.missingFile, QStringLiteral("/nonexistent/QtWebEngineProcess"));
    // A missing helper is enough on its own for a refusal.
    ASSERT_TRUE(engineStartRefusal(without));
}

} // namespace
} // namespace web_engine_start_check_test

} // namespace velmorant::web
