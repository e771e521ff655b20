/*
 * Exercises the device-lock check end to end. It covers the rule that combines several pieces of
 * evidence into one status, and the parsers for tool output and preference property lists. It also
 * covers LocalDeviceLockCheckService, which runs three commands in a fixed order and reads two
 * preference files, plus the runner that turns commands into process requests and the service that
 * gives fixed answers. ScriptedCommands hands out its queued answers in call order, so each queue
 * lists the hardware report, then the enrolment status, then the profile list. test::await drives
 * each coroutine to completion, and ManualClock fixes the time every result is stamped with.
 */
#include "core/DeviceLockParsers.h"
#include "core/FixedDeviceLockCheckService.h"
#include "core/LocalDeviceLockCheckService.h"
#include "core/ProcessDeviceLockCommandRunner.h"
#include "support/Await.h"
#include "support/FakeProcessRunner.h"
#include "support/ManualClock.h"

#include <QCoroTimer>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <plist/plist.h>

#include <deque>

namespace device_lock_check_test {

using namespace velmorant;
using E = DeviceLockEvidence;
using S = DeviceLockStatus;

namespace {

// Builds a result with exit status 0 that did not time out, which the parsers treat as a clean
// run; the brace order is output, exit status, timed-out flag.
DeviceLockCommandResult ok(const QByteArray &output)
{
    return { output, 0, false };
}

TEST(DeviceLockCheck, CombinationRule)
{
    struct Row
    {
        std::initializer_list<E> evidence;
        S expected;
    };
    // Any active evidence gives locked, even beside unavailable evidence (row four); failing that,
    // any unavailable gives unavailable; only all-inactive gives unlocked.
    const Row rows[] = {
        { { E::inactive, E::inactive, E::inactive }, S::unlocked },
        { { E::inactive, E::active, E::inactive }, S::locked },
        { { E::inactive, E::inactive, E::unavailable }, S::unavailable },
        { { E::unavailable, E::active, E::unavailable }, S::locked },
        { { E::unavailable, E::unavailable }, S::unavailable },
    };
    for (const auto &row : rows)
        EXPECT_EQ(combineDeviceLockEvidence(row.evidence), row.expected);

    // The fields are the iCloud status, the device-management status and the check time; complete
    // states compare equal only when every field matches.
    const DeviceLockCheckResult result { S::locked, S::unlocked, Date { 5 } };
    EXPECT_EQ(DeviceLockCheckState::complete(result), DeviceLockCheckState::complete(result));
    EXPECT_NE(
        DeviceLockCheckState::complete(result), DeviceLockCheckState::complete({ S::locked, S::locked, Date { 5 } }));
    EXPECT_NE(DeviceLockCheckState::idle(), DeviceLockCheckState::checking());
    EXPECT_FALSE(DeviceLockCheckState::checking().result());
}

TEST(DeviceLockParsers, ActivationLock)
{
    // Wraps a status word in the JSON shape of the hardware report, so each row varies only the
    // value being matched.
    const auto report = [](const char *status) {
        return ok(QByteArray(R"({"SPHardwareDataType":[{"machine_model":"X","activation_lock_status":")") + status
            + R"("}]})");
    };
    struct Row
    {
        const char *name;
        DeviceLockCommandResult result;
        E expected;
    };
    // The status word matches regardless of case. A timeout or a nonzero exit makes even a
    // disabled report unavailable, and so does a report of the wrong shape; a non-object anywhere
    // in the array does this even when the first entry is valid.
    const Row rows[] = {
        { "enabled", report("activation_lock_enabled"), E::active },
        { "other case", report("Activation_Lock_Enabled"), E::active },
        { "disabled", report("activation_lock_disabled"), E::inactive },
        { "unknown value", report("activation_lock_unknown"), E::unavailable },
        { "timed out", { report("activation_lock_disabled").output, 0, true }, E::unavailable },
        { "failed", { report("activation_lock_disabled").output, 1, false }, E::unavailable },
        { "empty array", ok(R"({"SPHardwareDataType":[]})"), E::unavailable },
        { "no status", ok(R"({"SPHardwareDataType":[{"machine_model":"X"}]})"), E::unavailable },
        { "status not text", ok(R"({"SPHardwareDataType":[{"activation_lock_status":true}]})"), E::unavailable },
        { "entries not objects",
            ok(R"({"SPHardwareDataType":[{"activation_lock_status":"activation_lock_disabled"},3]})"), E::unavailable },
        { "not an array", ok(R"({"SPHardwareDataType":{}})"), E::unavailable },
        { "top level array", ok(R"([{"SPHardwareDataType":[]}])"), E::unavailable },
        { "not JSON", ok("Activation Lock Status: Disabled"), E::unavailable },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(parseActivationLockStatus(row.result), row.expected);
    }
}

TEST(DeviceLockParsers, EnrolmentAndProfiles)
{
    struct Row
    {
        const char *output;
        E expected;
        // Defaults describe a clean run, so only the failure rows set a status or a timeout.
        std::int32_t status = 0;
        bool timedOut = false;
    };
    // Only the MDM enrollment line decides. Its key tolerates extra spaces and any case, but the
    // value must be the word yes or no: "Nope" and "Yesterday" are unavailable. So are output
    // without that line, a failed or timed-out run, and invalid UTF-8.
    const Row enrolment[] = {
        { "Enrolled via DEP: No\nMDM enrollment: No\n", E::inactive },
        { "Enrolled via DEP: Yes\nMDM enrollment: Yes (User Approved)\nMDM server: https://x\n", E::active },
        { "MDM   Enrollment :yes", E::active },
        { "MDM enrollment: Nope", E::unavailable },
        { "MDM enrollment: Yesterday", E::unavailable },
        { "Enrolled via DEP: No\n", E::unavailable },
        { "MDM enrollment: No\n", E::unavailable, 1 },
        { "MDM enrollment: No\n", E::unavailable, 0, true },
        { "MDM enrollment: No \xff\n", E::unavailable },
    };
    for (const auto &row : enrolment) {
        SCOPED_TRACE(row.output);
        EXPECT_EQ(parseMDMEnrollment({ row.output, row.status, row.timedOut }), row.expected);
    }

    // "mdm" as a separate token in any case, or a Hexnode UEM line, counts as active, but
    // "admdmin" inside a word does not. The no-profiles line and user-profile counts read as
    // inactive. Unrecognised text, empty output, a nonzero or negative status, and invalid UTF-8
    // are unavailable.
    const Row profiles[] = {
        { "_computerlevel[1] attribute: profileIdentifier: com.example.profile.mdm.settings\n", E::active },
        { "profileIdentifier: com.example.MDM\n", E::active },
        { "mdm", E::active },
        { "name: mdm-enrolment\n", E::active },
        { "There are 2 profiles from Hexnode UEM\n", E::active },
        { "profileIdentifier: com.example.admdmin\n", E::inactive },
        { "attribute: profileIdentifier: com.example.wifi\n", E::inactive },
        { "There are no configuration profiles installed\n", E::inactive },
        { "There are 3 user configuration profiles installed for 'ann'\n", E::inactive },
        { "There is one configuration profile\n", E::unavailable },
        { "profiles: command not found\n", E::unavailable },
        { "", E::unavailable },
        { "There are no configuration profiles installed\n", E::unavailable, 1 },
        { "There are no configuration profiles installed\n", E::unavailable, -1 },
        { "\xc3(", E::unavailable },
    };
    for (const auto &row : profiles) {
        SCOPED_TRACE(row.output);
        EXPECT_EQ(parseConfigurationProfiles({ row.output, row.status, row.timedOut }), row.expected);
    }
}

// Builds a property list with libplist and writes it in either format.
QByteArray plistBytes(plist_t dict, bool binary)
{
    // Frees the writer's buffer and the dict itself, so callers hand over ownership and must not
    // touch the dict afterwards.
    char *data = nullptr;
    uint32_t length = 0;
    if (binary)
        plist_to_bin(dict, &data, &length);
    else
        plist_to_xml(dict, &data, &length);
    QByteArray bytes(data, static_cast<qsizetype>(length));
    free(data);
    plist_free(dict);
    return bytes;
}

// A null value leaves the dict empty, which models a file whose key is missing; otherwise the dict
// takes ownership of the value.
plist_t dictWith(const char *key, plist_t value)
{
    plist_t dict = plist_new_dict();
    if (value)
        plist_dict_set_item(dict, key, value);
    return dict;
}

// Holds count account entries; a count of 0 gives an empty array, which the account reader treats
// as signed out.
plist_t arrayOf(int count)
{
    plist_t array = plist_new_array();
    for (int i = 0; i < count; ++i)
        plist_array_append_item(array, dictWith("AccountID", plist_new_string("ann@example.com")));
    return array;
}

TEST(DeviceLockParsers, PreferenceFiles)
{
    // Every case runs against both the XML and the binary encoding, so the readers must accept
    // either format.
    for (const bool binary : { false, true }) {
        SCOPED_TRACE(binary ? "binary" : "XML");
        // A non-empty Accounts array reads active and an empty one inactive; an Accounts value
        // that is not an array, a missing key, or a top-level array is unavailable.
        EXPECT_EQ(readAppleAccountEvidence(plistBytes(dictWith("Accounts", arrayOf(1)), binary)), E::active);
        EXPECT_EQ(readAppleAccountEvidence(plistBytes(dictWith("Accounts", arrayOf(0)), binary)), E::inactive);
        EXPECT_EQ(readAppleAccountEvidence(plistBytes(dictWith("Accounts", plist_new_dict()), binary)), E::unavailable);
        EXPECT_EQ(readAppleAccountEvidence(plistBytes(dictWith("Other", arrayOf(1)), binary)), E::unavailable);
        EXPECT_EQ(readAppleAccountEvidence(plistBytes(arrayOf(1), binary)), E::unavailable);

        // FMMEnabled is read by truth value across bool, integer and real, so 0.5 counts as on; a
        // string such as "YES" and a missing key are unavailable.
        EXPECT_EQ(readFindMyEvidence(plistBytes(dictWith("FMMEnabled", plist_new_bool(1)), binary)), E::active);
        EXPECT_EQ(readFindMyEvidence(plistBytes(dictWith("FMMEnabled", plist_new_bool(0)), binary)), E::inactive);
        EXPECT_EQ(readFindMyEvidence(plistBytes(dictWith("FMMEnabled", plist_new_uint(1)), binary)), E::active);
        EXPECT_EQ(readFindMyEvidence(plistBytes(dictWith("FMMEnabled", plist_new_uint(0)), binary)), E::inactive);
        EXPECT_EQ(readFindMyEvidence(plistBytes(dictWith("FMMEnabled", plist_new_real(0.5)), binary)), E::active);
        EXPECT_EQ(
            readFindMyEvidence(plistBytes(dictWith("FMMEnabled", plist_new_string("YES")), binary)), E::unavailable);
        EXPECT_EQ(readFindMyEvidence(plistBytes(dictWith("FMMEnabled", nullptr), binary)), E::unavailable);
    }
    EXPECT_EQ(readFindMyEvidence(R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>FMMEnabled</key><true/></dict></plist>)"),
        E::active);
    // Empty bytes, plain text, a truncated binary header, and one byte over maxPreferenceFileBytes
    // all fail both readers.
    for (const QByteArray &bad : { QByteArray(), QByteArray("not a list"), QByteArray("bplist00\x01\x02", 10),
             QByteArray(maxPreferenceFileBytes + 1, ' ') }) {
        EXPECT_EQ(readAppleAccountEvidence(bad), E::unavailable);
        EXPECT_EQ(readFindMyEvidence(bad), E::unavailable);
    }
}

// A binary list: {"Accounts": [[[...[]...]]]} with `depth` arrays, written by hand (libplist's own
// writer recurses as deep).
QByteArray nestedBinaryList(int depth)
{
    // Writes the low `size` bytes of value, most significant first; bigEndian(2, 4) gives 00 00 00
    // 02.
    const auto bigEndian = [](quint64 value, int size) {
        QByteArray bytes(size, '\0');
        for (int i = size - 1; i >= 0; --i, value >>= 8)
            bytes[i] = char(value & 0xFF);
        return bytes;
    };
    QByteArray data("bplist00");
    QList<quint64> offsets;
    // Records each object's offset before appending it, so an object's index in the offset table
    // is its reference number.
    const auto object = [&](const QByteArray &bytes) {
        offsets.append(data.size());
        data += bytes;
    };
    // Object 0 is a one-entry dict whose key is object 1 and whose value is object 2, with
    // four-byte references.
    object("\xd1" + bigEndian(1, 4) + bigEndian(2, 4));
    // Object 1 is the eight-byte ASCII key Accounts.
    object("\x58"
           "Accounts");
    // Each level is a one-element array pointing at the next object appended; at level 0
    // offsets.size() is 2, so it refers to object 3.
    for (int level = 0; level < depth; ++level)
        object("\xa1" + bigEndian(offsets.size() + 1, 4));
    // The innermost array is empty, so depth 1 gives Accounts = [[]], an array with one element.
    object("\xa0");
    const quint64 table = data.size();
    for (const quint64 offset : offsets)
        data += bigEndian(offset, 4);
    // The trailer gives four-byte offsets and references, the object count (depth + 3), top object
    // 0, and where the offset table starts.
    data += QByteArray(6, '\0') + "\x04\x04" + bigEndian(offsets.size(), 8) + bigEndian(0, 8) + bigEndian(table, 8);
    return data;
}

// Found by fuzzing the property-list readers: a binary list of 100000 nested arrays (under the
// size cap) overflowed the stack inside libplist, which recurses once per level.
TEST(DeviceLockParsers, FuzzInputBinaryListNested100000Deep)
{
    // The readers must refuse this depth and report unavailable instead of recursing until the
    // stack is exhausted.
    EXPECT_EQ(readAppleAccountEvidence(nestedBinaryList(100000)), E::unavailable);
    EXPECT_EQ(readFindMyEvidence(nestedBinaryList(100000)), E::unavailable);
    // Ordinary nesting still reads.
    EXPECT_EQ(readAppleAccountEvidence(nestedBinaryList(1)), E::active);
    // The outer Accounts array still has one element at modest depths, so the result stays active.
    EXPECT_EQ(readAppleAccountEvidence(nestedBinaryList(50)), E::active);
}

// Answers the three tool runs in order and records what was asked.
class ScriptedCommands : public DeviceLockCommandRunning
{
public:
    struct Call
    {
        QString executable;
        QStringList arguments;
        double timeout;
    };
    // With suspends set, every run waits a moment on the event loop before it answers.
    explicit ScriptedCommands(std::deque<DeviceLockCommandResult> answers, bool suspends = false)
        : m_answers(std::move(answers))
        , m_suspends(suspends)
    {
    }

    // The call is recorded before any suspension, so a caller can see it counted while the run is
    // still waiting.
    QCoro::Task<DeviceLockCommandResult> run(QString executable, QStringList arguments, double timeoutSeconds) override
    {
        calls.push_back({ executable, arguments, timeoutSeconds });
        if (m_suspends)
            co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        // Once the queue is empty, runs answer with no output and exit -1, which the parsers treat
        // as unavailable, like a tool that could not start.
        DeviceLockCommandResult answer { {}, -1, false };
        if (!m_answers.empty()) {
            answer = m_answers.front();
            m_answers.pop_front();
        }
        co_return answer;
    }

    // Left public so tests can check the executables, arguments and timeouts that were requested.
    std::vector<Call> calls;

private:
    std::deque<DeviceLockCommandResult> m_answers;
    bool m_suspends;
};

const DeviceLockCommandResult lockOff
    = ok(R"({"SPHardwareDataType":[{"activation_lock_status":"activation_lock_disabled"}]})");
const DeviceLockCommandResult notEnrolled = ok("MDM enrollment: No\n");
const DeviceLockCommandResult noProfiles = ok("There are no configuration profiles installed\n");
// Carries the timed-out flag with no output; the status 15 alone does not decide the outcome.
const DeviceLockCommandResult timedOut { {}, 15, true };

TEST(LocalDeviceLockCheckService, CombinesTheFiveProbes)
{
    QTemporaryDir folder;
    const QString account = folder.filePath(QStringLiteral("MobileMeAccounts.plist"));
    const QString findMy = folder.filePath(QStringLiteral("FindMy.plist"));
    const auto write = [](const QString &path, const QByteArray &bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    const QByteArray findMyOn = plistBytes(dictWith("FMMEnabled", plist_new_bool(1)), false);
    const QByteArray noAccounts = plistBytes(dictWith("Accounts", arrayOf(0)), true);

    struct Row
    {
        const char *name;
        std::deque<DeviceLockCommandResult> answers;
        std::optional<QByteArray> accountFile;
        std::optional<QByteArray> findMyFile;
        S iCloud;
        S deviceManagement;
    };
    // A missing preference file counts as inactive, so tool results decide. A Find My file that
    // reads active still locks iCloud when the hardware report timed out. With no tool answering,
    // both statuses are unavailable.
    const Row rows[] = {
        { "everything off", { lockOff, notEnrolled, noProfiles }, std::nullopt, std::nullopt, S::unlocked,
            S::unlocked },
        { "empty account list", { lockOff, notEnrolled, noProfiles }, noAccounts, std::nullopt, S::unlocked,
            S::unlocked },
        { "find my on", { lockOff, notEnrolled, noProfiles }, std::nullopt, findMyOn, S::locked, S::unlocked },
        { "hardware report timed out", { timedOut, notEnrolled, noProfiles }, std::nullopt, std::nullopt,
            S::unavailable, S::unlocked },
        { "timed out but find my on", { timedOut, notEnrolled, noProfiles }, std::nullopt, findMyOn, S::locked,
            S::unlocked },
        { "unreadable account file", { lockOff, notEnrolled, noProfiles }, QByteArray("garbage"), std::nullopt,
            S::unavailable, S::unlocked },
        { "enrolled", { lockOff, ok("MDM enrollment: Yes\n"), noProfiles }, std::nullopt, std::nullopt, S::unlocked,
            S::locked },
        { "no tool could start", {}, std::nullopt, std::nullopt, S::unavailable, S::unavailable },
    };
    // Shared by every row; the clock never moves, so every result is stamped 800'000'000.
    auto clock = std::make_shared<test::ManualClock>(Date { 800'000'000 });
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // Removes both files first so a file written for an earlier row cannot affect this one.
        QFile::remove(account);
        QFile::remove(findMy);
        if (row.accountFile)
            write(account, *row.accountFile);
        if (row.findMyFile)
            write(findMy, *row.findMyFile);
        // A fresh runner for each row keeps the call count per check.
        auto commands = std::make_shared<ScriptedCommands>(row.answers);
        LocalDeviceLockCheckService service(commands, account, findMy, QStringLiteral("ann smith"), clock);
        const DeviceLockCheckResult result = test::await(service.check());
        EXPECT_EQ(result, (DeviceLockCheckResult { row.iCloud, row.deviceManagement, Date { 800'000'000 } }));
        ASSERT_EQ(commands->calls.size(), 3U); // every command runs, whatever the one before gave
    }

    // Checks the exact requests. The third call passes the user name given to the constructor; its
    // executable is not asserted here.
    auto commands = std::make_shared<ScriptedCommands>(std::deque<DeviceLockCommandResult> {});
    LocalDeviceLockCheckService service(commands, account, findMy, QStringLiteral("ann smith"), clock);
    test::await(service.check());
    ASSERT_EQ(commands->calls.size(), 3U);
    EXPECT_EQ(commands->calls[0].executable, QStringLiteral("/usr/sbin/system_profiler"));
    EXPECT_EQ(commands->calls[0].arguments, QStringList({ "-json", "SPHardwareDataType" }));
    EXPECT_EQ(commands->calls[0].timeout, 15);
    EXPECT_EQ(commands->calls[1].executable, QStringLiteral("/usr/bin/profiles"));
    EXPECT_EQ(commands->calls[1].arguments, QStringList({ "status", "-type", "enrollment" }));
    EXPECT_EQ(commands->calls[1].timeout, 10);
    EXPECT_EQ(commands->calls[2].arguments, QStringList({ "list", "-type", "configuration", "-user", "ann smith" }));
    EXPECT_EQ(commands->calls[2].timeout, 10);
}

TEST(LocalDeviceLockCheckService, OddPreferenceFilesAreUnavailable)
{
    QTemporaryDir folder;
    // A file that does not exist reads inactive, a directory unavailable, and a file over
    // maxPreferenceFileBytes unavailable.
    EXPECT_EQ(
        LocalDeviceLockCheckService::preferenceFileEvidence(folder.filePath("none"), readFindMyEvidence), E::inactive);
    EXPECT_EQ(LocalDeviceLockCheckService::preferenceFileEvidence(folder.path(), readFindMyEvidence), E::unavailable);
    const QString big = folder.filePath(QStringLiteral("big.plist"));
    QFile file(big);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(maxPreferenceFileBytes + 1, ' '));
    file.close();
    EXPECT_EQ(LocalDeviceLockCheckService::preferenceFileEvidence(big, readFindMyEvidence), E::unavailable);
}

// The service is destroyed while the check is suspended in its first command. The task must still
// finish through the shared runner and clock, so check() must not depend on the service object.
TEST(LocalDeviceLockCheckService, CheckOutlivesTheService)
{
    auto commands = std::make_shared<ScriptedCommands>(std::deque { lockOff, notEnrolled, noProfiles }, true);
    auto clock = std::make_shared<test::ManualClock>(Date { 3 });
    QCoro::Task<DeviceLockCheckResult> task;
    {
        LocalDeviceLockCheckService service(commands, "/nonexistent/a", "/nonexistent/b", "ann", clock);
        task = service.check();
    }
    EXPECT_EQ(commands->calls.size(), 1U); // still waiting for the first tool
    EXPECT_EQ(test::await(std::move(task)), (DeviceLockCheckResult { S::unlocked, S::unlocked, Date { 3 } }));
}

TEST(ProcessDeviceLockCommandRunner, RequestsAndResults)
{
    auto runner = std::make_shared<test::FakeProcessRunner>();
    // Built with true, this runner forwards requests to the fake; the next test builds one without
    // the flag and expects none forwarded on a host lacking the tools.
    ProcessDeviceLockCommandRunner commands(runner, true);

    ProcessResult finished;
    finished.exitCode = 0;
    finished.standardOutput = "MDM enrollment: No\n";
    runner->enqueueResult(finished);
    EXPECT_EQ(test::await(commands.run("/usr/bin/profiles", { "status", "-type", "enrollment" }, 10)), notEnrolled);
    const ProcessRequest &request = runner->requests().at(0);
    EXPECT_EQ(request.program, QStringLiteral("/usr/bin/profiles"));
    EXPECT_EQ(request.arguments, QStringList({ "status", "-type", "enrollment" }));
    // The timeout in seconds becomes milliseconds, so 10 becomes 10000.
    EXPECT_EQ(request.timeout, std::chrono::milliseconds(10000));
    EXPECT_TRUE(request.killAfterGrace);
    EXPECT_EQ(request.killGrace, std::chrono::milliseconds(500));
    EXPECT_FALSE(request.stopOnCancel);
    EXPECT_TRUE(request.mergeOutput);
    // Forces the C locale so the tools print the English text the parsers expect.
    EXPECT_EQ(request.environment.value("LANG"), QStringLiteral("C"));
    EXPECT_EQ(request.environment.value("LC_ALL"), QStringLiteral("C"));

    // A crashed process maps to exit status -1 but keeps its partial output and timed-out flag.
    ProcessResult stopped;
    stopped.exitCode = 0;
    stopped.crashed = true;
    stopped.timedOut = true;
    stopped.standardOutput = "partial";
    runner->enqueueResult(stopped);
    EXPECT_EQ(test::await(commands.run("/usr/sbin/system_profiler", {}, 15)),
        (DeviceLockCommandResult { "partial", -1, true }));

    // A start failure gives empty output, exit -1 and no timeout.
    runner->enqueueError(ProcessError(ProcessError::Kind::failedToStart, "missing"));
    EXPECT_EQ(test::await(commands.run("/usr/bin/profiles", {}, 10)), (DeviceLockCommandResult { {}, -1, false }));
    EXPECT_EQ(test::await(commands.run("profiles", {}, 10)), (DeviceLockCommandResult { {}, -1, false }));
    // The count stays at 3 because the relative path in the previous call was refused before any
    // request was made.
    EXPECT_EQ(runner->requests().size(), 3U); // a relative path is never handed to the runner
}

TEST(ProcessDeviceLockCommandRunner, ToolsOfAnotherSystemAreNeverRun)
{
    if (ProcessDeviceLockCommandRunner::hostHasDeviceLockTools)
        GTEST_SKIP() << "this host has the tools";
    auto runner = std::make_shared<test::FakeProcessRunner>();
    ProcessDeviceLockCommandRunner commands(runner);
    runner->enqueueResult({});
    EXPECT_EQ(
        test::await(commands.run("/usr/bin/profiles", { "status" }, 10)), (DeviceLockCommandResult { {}, -1, false }));
    EXPECT_TRUE(runner->requests().empty());

    // The whole live check: both locks unavailable, never unlocked, and never locked by the
    // other system's account file in a home folder copied from it.
    const QByteArray home = qgetenv("HOME");
    // Restores HOME even if an assertion ends the test early.
    const auto restoreHome = qScopeGuard([&] { qputenv("HOME", home); });
    // Points HOME at a copied home whose account file would read active; the live check must still
    // report both locks unavailable.
    qputenv("HOME", QByteArray(VELMORANT_TEST_FIXTURES "/device/copied-home"));
    auto live = LocalDeviceLockCheckService::live(
        std::make_shared<LiveProcessRunner>(), std::make_shared<test::ManualClock>(Date { 9 }));
    EXPECT_FALSE(live.username().isEmpty());
    EXPECT_EQ(test::await(live.check()), (DeviceLockCheckResult { S::unavailable, S::unavailable, Date { 9 } }));
    // Shows the fixture itself reads active, so the unavailable result above comes from refusing
    // to run on this host.
    EXPECT_EQ(
        LocalDeviceLockCheckService::preferenceFileEvidence(
            QStringLiteral(VELMORANT_TEST_FIXTURES "/device/copied-home/Library/Preferences/MobileMeAccounts.plist"),
            readAppleAccountEvidence),
        E::active); // what it would have read
}

TEST(ProcessDeviceLockCommandRunner, RealChildProcesses)
{
    ProcessDeviceLockCommandRunner commands(std::make_shared<LiveProcessRunner>(), true);

    const auto environment = test::await(commands.run("/usr/bin/env", {}, 5));
    EXPECT_EQ(environment.exitStatus, 0);
    // LANG=C may be the first line of env output or a later one.
    EXPECT_TRUE(environment.output.contains("\nLANG=C\n") || environment.output.startsWith("LANG=C\n"));
    EXPECT_TRUE(environment.output.contains("LC_ALL=C\n"));

    // Standard error is merged into the output, and the shell's exit code 3 comes through
    // unchanged.
    const auto both = test::await(commands.run("/bin/sh", { "-c", "echo out; echo err >&2; exit 3" }, 5));
    EXPECT_EQ(both.exitStatus, 3);
    EXPECT_TRUE(both.output.contains("out\n") && both.output.contains("err\n"));

    // Ignores the request to terminate: killed half a second later, marked timed out.
    const auto stubborn = test::await(commands.run("/bin/sh", { "-c", "trap '' TERM; echo started; sleep 30" }, 0.3));
    EXPECT_TRUE(stubborn.timedOut);
    EXPECT_NE(stubborn.exitStatus, 0);
    EXPECT_EQ(parseMDMEnrollment(stubborn), E::unavailable);
}

TEST(FixedDeviceLockCheckService, AnswersWithItsStatuses)
{
    auto clock = std::make_shared<test::ManualClock>(Date { 42 });
    // Returns the statuses it was given, stamped with the clock's time read at each check; moving
    // the clock to 43 changes the next stamp.
    FixedDeviceLockCheckService fixed(S::unlocked, S::locked, clock);
    EXPECT_EQ(test::await(fixed.check()), (DeviceLockCheckResult { S::unlocked, S::locked, Date { 42 } }));
    clock->setNow(Date { 43 });
    EXPECT_EQ(test::await(fixed.check()).checkedAt, Date { 43 });
}

} // namespace

} // namespace device_lock_check_test
