/*
 * Exercises the battery session repository against a real temporary directory. It covers where the
 * history, journal and reports live, how state is saved as JSON and loaded back, and how
 * unreadable, oversized, linked or piped files are moved aside rather than trusted. It also covers
 * how monitoring saves append small journal entries that a later rewrite folds back into the
 * history. Each test gets a fresh fixture with a temporary root, a manual clock fixed at 09:30:40
 * UTC and a repository rooted under that root. The repository's calls return futures that the
 * tests block on with await. LogCapture installs a Qt message handler for one test's lifetime, so
 * log lines written on the repository's worker thread can be compared as plain text.
 */
#include "battery/BatterySessionRepository.h"

#include "battery/BatteryStateJournal.h"
#include "support/Await.h"
#include "support/ManualClock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QMutex>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace battery_session_repository_test {

using namespace velmorant;
using test::await;

namespace {

// Precondition: text must be a well-formed ISO-8601 instant, because the parse result is
// dereferenced without a check; only literals written in this file are passed.
Date at(const char *text)
{
    return *iso8601::parse(QString::fromLatin1(text));
}

// Collects the repository's log lines, which are written on its worker thread.
class LogCapture
{
public:
    // Clears lines left by an earlier capture before installing the handler, so each capture sees
    // only what was logged after it was made. The displaced handler is remembered for the
    // destructor.
    LogCapture()
    {
        s_lines.clear();
        s_previous = qInstallMessageHandler(&LogCapture::handle);
    }
    // Restores the handler that was installed before this capture, so nested captures must end in
    // reverse order of creation.
    ~LogCapture() { qInstallMessageHandler(s_previous); }
    // Returns a copy taken under the mutex, because the handler may still be appending from the
    // repository's worker thread while the test reads.
    static QStringList lines()
    {
        QMutexLocker lock(&s_mutex);
        return s_lines;
    }

private:
    // Keeps only messages in the repository's own logging category and drops all others without
    // forwarding them. Info becomes "info", critical becomes "error", and every other level
    // becomes "other", so a message logged at an unexpected level still fails the string
    // comparisons in the tests.
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (QByteArray(context.category) == "com.pennavorthltd.Velmorant.BatteryRepository") {
            QMutexLocker lock(&s_mutex);
            s_lines << QStringLiteral("%1 %2").arg(type == QtInfoMsg ? "info"
                    : type == QtCriticalMsg                          ? "error"
                                                                     : "other",
                message);
        }
    }
    // Static because a Qt message handler is a bare function pointer with no context argument, so
    // the handler can reach only class-wide state.
    static inline QMutex s_mutex;
    static inline QStringList s_lines;
    static inline QtMessageHandler s_previous = nullptr;
};

// Creates any missing parent folders first. ASSERT_TRUE in a void helper returns only from this
// helper, so a failed open is recorded but the calling test carries on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Returns empty bytes for a missing file and for one that cannot be opened alike, so a comparison
// with empty cannot tell those two apart.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Uses lstat, so a symbolic link reports on the link itself rather than its target. A failed call
// is recorded, and a zero-filled struct is still returned.
struct stat statOf(const QString &path)
{
    struct stat info
    {
    };
    EXPECT_EQ(lstat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
    return info;
}

// A monitor recording for `minutes` minutes, one sample a minute, in whole seconds as the file keeps them.
BatteryStoredState monitoring(const char *idTail, int minutes)
{
    BatteryStoredState state = BatteryStoredState::empty();
    BatteryMonitorSession monitor;
    // The id is a fixed prefix plus the caller's twelve-character tail, so each test passes its
    // own tail to get a distinct but reproducible session.
    monitor.id = *Uuid::fromString(QStringLiteral("0A8E2D5C-4C1B-4E44-9C7D-") + QLatin1String(idTail));
    monitor.createdAt = at("2026-03-01T08:00:00Z");
    monitor.startedAt = at("2026-03-01T08:00:30Z");
    monitor.phase = BatteryMonitorPhase::recording;
    monitor.initialChargePercent = 100;
    // Worked example: minute 1 is stamped 08:01:00 with charge 100, because 1 / 10 is 0 in integer
    // division. Minute 10 is 08:10:00 with 99, and minute 300 is 13:00:00 with 70.
    for (int minute = 1; minute <= minutes; ++minute)
        monitor.samples.push_back(
            { monitor.createdAt.addingSeconds(60.0 * minute), 100 - minute / 10, 4100, false, 30 });
    state.activeMonitor = monitor;
    return state;
}

// One monitoring cycle: a new sample.
void addSample(BatteryStoredState &state)
{
    // Precondition: activeMonitor is set and already holds at least one sample, since back() is
    // read. Each call moves one minute on and drops the charge by one, so the next save always has
    // a change to record.
    auto &samples = state.activeMonitor->samples;
    samples.push_back(
        { samples.back().capturedAt.addingSeconds(60), samples.back().chargePercent - 1, 4100, false, 31 });
}

class BatteryRepository : public testing::Test
{
protected:
    // Every location derives from the temporary root, so each test's files disappear with the
    // fixture and no real user folder is touched.
    QString directory() const { return root.filePath("Velmorant/Battery"); }
    QString statePath() const { return directory() + "/battery-state-v1.json"; }
    QString reportsPath() const { return directory() + "/Reports"; }
    QString journalPath() const { return directory() + "/battery-state-v1.journal"; }

    // Builds a bare session with a random id and a fixed creation time. Only phase and completedAt
    // vary between callers, which is what the report-naming tests need.
    BatteryMonitorSession session(BatteryMonitorPhase phase, std::optional<Date> completedAt) const
    {
        BatteryMonitorSession session;
        session.id = Uuid::random();
        session.createdAt = at("2026-03-01T08:00:00Z");
        session.phase = phase;
        session.completedAt = completedAt;
        return session;
    }

    QTemporaryDir root;
    // With no completion date, report names fall back to this time, giving the 0930 stamp expected
    // in ReportsAreNamedByCompletionAndKind.
    std::shared_ptr<test::ManualClock> clock = std::make_shared<test::ManualClock>(at("2026-03-01T09:30:40Z"));
    // Declared after root and clock, so both are constructed before the repository that is built
    // from them; reordering these members would break that.
    BatterySessionRepository repository { directory(), clock, QTimeZone::utc() };
};

TEST_F(BatteryRepository, LocationsFollowTheDirectory)
{
    EXPECT_EQ(repository.stateURL().toLocalFile(), statePath());
    EXPECT_EQ(repository.reportsDirectory().toLocalFile(), reportsPath());
    EXPECT_TRUE(BatterySessionRepository::defaultDirectory().endsWith("/com.pennavorthltd.Velmorant/Battery"));
    // The paths above come from the configured directory alone; the repository does not touch the
    // disk until something is saved.
    EXPECT_FALSE(QFileInfo::exists(directory())) << "nothing is created before the first save";
}

TEST_F(BatteryRepository, MissingFileLoadsEmptyAndLogsOncePerCall)
{
    LogCapture capture;
    // A missing file loads as the empty state and is logged at info level on every call, unlike
    // the pipe case further down, which logs once.
    EXPECT_EQ(await(repository.load()), BatteryStoredState::empty());
    EXPECT_EQ(await(repository.load()), BatteryStoredState::empty());
    EXPECT_EQ(LogCapture::lines(), QStringList(2, "info No existing battery state was available to load"));
}

TEST_F(BatteryRepository, SaveWritesSortedPrettyIsoJsonAndLoadsItBack)
{
    BatteryStoredState state = BatteryStoredState::empty();
    BatteryCheckRecord check;
    check.id = Uuid::random();
    // The 0.75-second fraction is not written: the file is expected to hold whole seconds, and the
    // fraction is cleared before the loaded state is compared.
    check.createdAt = at("2026-03-01T08:00:00Z").addingSeconds(0.75);
    check.phaseStartedAt = at("2026-03-01T08:00:00Z");
    check.phase = BatteryCheckPhase::dischargingToTen;
    check.deliveredMilestones = { "twenty", "early-power" };
    state.activeCheck = check;
    BatteryMonitorSession monitor = session(BatteryMonitorPhase::recording, std::nullopt);
    monitor.samples = { { at("2026-03-01T08:01:00Z"), 99, 4100, false, 30.25 } };
    state.activeMonitor = monitor;

    await(repository.save(state));
    const QByteArray bytes = readFile(statePath());
    EXPECT_TRUE(bytes.contains("\n    \"activeCheck\": {")) << "pretty printed";
    EXPECT_TRUE(bytes.contains("\"createdAt\": \"2026-03-01T08:00:00Z\"")) << "whole-second ISO-8601";
    // Top-level keys are expected in alphabetical order, which puts version after checkHistory.
    EXPECT_LT(bytes.indexOf("\"activeCheck\""), bytes.indexOf("\"activeMonitor\""));
    EXPECT_LT(bytes.indexOf("\"activeMonitor\""), bytes.indexOf("\"checkHistory\""));
    EXPECT_LT(bytes.indexOf("\"checkHistory\""), bytes.indexOf("\"version\": 2"));
    // The written file must not be readable by group or others.
    EXPECT_EQ(QFileInfo(statePath()).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());

    check.createdAt = at("2026-03-01T08:00:00Z"); // fractions are not kept
    state.activeCheck = check;
    EXPECT_EQ(await(repository.load()), state);
}

TEST_F(BatteryRepository, UnreadableAndNewerHistoriesAreKeptAsideUnchanged)
{
    // A completed check written in the earlier layout, with startedAt, completedAt and health
    // readings.
    const QByteArray legacyCheck
        = R"({"id": "0A8E2D5C-4C1B-4E44-9C7D-5D3B51F0A001", "startedAt": "2025-06-01T08:00:00Z",
        "completedAt": "2025-06-02T10:00:00Z", "phaseStartedAt": "2025-06-02T09:00:00Z", "createdAt": "2025-06-01T08:00:00Z",
        "phase": "complete", "startingHealth": {"capturedAt": "2025-06-01T08:00:00Z", "designCapacity": 4563},
        "endingHealth": {"capturedAt": "2025-06-02T10:00:00Z", "nominalCapacity": 4120}, "interruptionNotes": [],
        "deliveredMilestones": []})";
    // A current-layout check whose interruption note is later used to prove that log lines carry
    // no file content.
    const QByteArray currentCheck
        = R"({"id": "0A8E2D5C-4C1B-4E44-9C7D-5D3B51F0A002", "createdAt": "2025-06-01T08:00:00Z",
        "phase": "chargingToFull", "phaseStartedAt": "2025-06-01T08:00:00Z", "interruptionNotes": ["secret note"],
        "deliveredMilestones": []})";
    // A valid version-2 file, which several cases below change in exactly one way.
    const QByteArray whole = R"({"version": 2, "checkHistory": [)" + currentCheck + "]}";
    struct Case
    {
        const char *name;
        QByteArray file;
    };
    const std::vector<Case> cases {
        { "version 3 whose checks also read in the earlier layout",
            R"({"version": 3, "checkHistory": [)" + legacyCheck + R"(], "activeCheck": )" + currentCheck + "}" },
        { "version 1 in the current layout", R"({"version": 1, "checkHistory": [)" + currentCheck + "]}" },
        { "a version that is not a number", R"({"version": "2", "checkHistory": []})" },
        { "an unknown phase", QByteArray(whole).replace("chargingToFull", "calibrating") },
        { "a date with fractional seconds", QByteArray(whole).replace("08:00:00Z", "08:00:00.5Z") },
        { "a missing brace", whole.chopped(1) },
        { "cut in half", whole.left(whole.size() / 2) },
        { "an array", "[]" },
        { "no check history", R"({"version": 2})" },
        { "no version and not the earlier layout", R"({"checkHistory": [{"id": 1}]})" },
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(c.name);
        // Kept copies are named .unreadable for the first case, then .unreadable.2, .unreadable.3
        // and so on, because every earlier copy still occupies the lower names. Index i gives
        // suffix i + 1 for i of at least 1.
        const QString kept = statePath() + ".unreadable" + (i == 0 ? QString() : QStringLiteral(".%1").arg(i + 1));
        writeFile(statePath(), c.file);
        // Constructed inside the loop, so the captured lines start empty for each case.
        LogCapture capture;
        EXPECT_EQ(await(repository.load()), BatteryStoredState::empty());
        // The bad file is moved rather than copied: nothing is left at the state path.
        EXPECT_FALSE(QFileInfo::exists(statePath()));
        EXPECT_EQ(readFile(kept), c.file) << "kept whole under its own name";
        ASSERT_EQ(LogCapture::lines().size(), 1);
        const QString line = LogCapture::lines().front();
        EXPECT_TRUE(line.startsWith("error The battery history could not be read (")) << line.toStdString();
        EXPECT_TRUE(line.contains(QFileInfo(kept).fileName())) << line.toStdString();
        // The log line names the kept copy but must not echo any file content or the absolute
        // directory.
        EXPECT_FALSE(line.contains("secret") || line.contains("calibrating") || line.contains(root.path()))
            << "no private content: " << line.toStdString();
    }

    // The next save writes a whole file of its own and leaves every kept copy as it was.
    await(repository.save(BatteryStoredState::empty()));
    EXPECT_EQ(await(repository.load()), BatteryStoredState::empty());
    EXPECT_EQ(readFile(statePath() + ".unreadable"), cases.front().file) << "the newer history survives unchanged";
    // Ten kept copies plus the fresh state file written by the save make cases.size() + 1 files.
    EXPECT_EQ(QDir(directory()).entryList(QDir::Files).size(), cases.size() + 1);
}

TEST_F(BatteryRepository, SaveAfterAHistoryWasKeptAsideWritesTheFileAgain)
{
    await(repository.save(BatteryStoredState::empty()));
    writeFile(statePath(), "{");
    EXPECT_EQ(await(repository.load()), BatteryStoredState::empty());
    // The save just before the load wrote these same bytes. This save must still write, so keeping
    // a file aside has to make the repository forget what it last wrote; otherwise the state file
    // would stay missing.
    await(repository.save(BatteryStoredState::empty()));
    EXPECT_EQ(readFile(statePath()), BatterySessionRepository::encodeState(BatteryStoredState::empty()))
        << "the bytes written before the load are no longer on disk";
    EXPECT_EQ(readFile(statePath() + ".unreadable"), QByteArray("{"));
}

TEST_F(BatteryRepository, OversizedOrUnreadableFileIsKeptAside)
{
    writeFile(statePath(), "");
    // One byte over 64 MiB. The file is sparse, so the test stays cheap. The kept copy keeps its
    // full size, which shows the file was moved aside rather than read and rewritten.
    ASSERT_TRUE(QFile::resize(statePath(), 64 * 1024 * 1024 + 1)); // sparse: nothing is written
    EXPECT_EQ(await(repository.load()), BatteryStoredState::empty());
    EXPECT_EQ(QFileInfo(statePath() + ".unreadable").size(), 64 * 1024 * 1024 + 1);

    // Root can still read a file whose permissions are all cleared, so the unreadable case runs
    // only for other users.
    if (geteuid() != 0) {
        writeFile(statePath(), R"({"version": 2, "checkHistory": []})");
        QFile::setPermissions(statePath(), QFile::Permissions());
        EXPECT_EQ(await(repository.load()), BatteryStoredState::empty());
        // The oversized file already holds .unreadable, so this one becomes .unreadable.2.
        EXPECT_TRUE(QFileInfo::exists(statePath() + ".unreadable.2"));
    }
}

TEST_F(BatteryRepository, PipeAtTheHistoryReturnsAtOnceAndIsReplacedBySave)
{
    QDir().mkpath(directory());
    // Opening a FIFO for reading would block until a writer appears, so both loads returning at
    // all shows the repository checks the file type before opening.
    ASSERT_EQ(mkfifo(QFile::encodeName(statePath()).constData(), 0600), 0);
    LogCapture capture;
    EXPECT_EQ(await(repository.load()), BatteryStoredState::empty());
    EXPECT_EQ(await(repository.load()), BatteryStoredState::empty());
    EXPECT_EQ(LogCapture::lines(),
        QStringList { "error The battery history is not a regular file; starting with an empty history." })
        << "logged once";

    BatteryStoredState state = BatteryStoredState::empty();
    state.lastMonitorCompletedAt = at("2026-03-01T09:00:00Z");
    // Saving replaces the pipe with a regular file, and stat confirms its mode is exactly 0600.
    await(repository.save(state));
    EXPECT_TRUE(QFileInfo(statePath()).isFile());
    struct stat info
    {
    };
    ASSERT_EQ(stat(QFile::encodeName(statePath()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(await(repository.load()), state);
}

TEST_F(BatteryRepository, LinkedHistoryIsReadButNeverWrittenThrough)
{
    const QString outside = root.filePath("elsewhere/history.json");
    const QByteArray theirs = R"({"version": 2, "checkHistory": [], "lastMonitorCompletedAt": "2026-01-01T00:00:00Z"})";
    writeFile(outside, theirs);
    QDir().mkpath(directory());
    ASSERT_TRUE(QFile::link(outside, statePath()));

    // Load follows the link and reads the target's content.
    const BatteryStoredState state = await(repository.load());
    EXPECT_EQ(state.lastMonitorCompletedAt, at("2026-01-01T00:00:00Z"));
    await(repository.save(BatteryStoredState::empty()));
    // The save replaces the link itself with a regular file instead of writing into the link's
    // target.
    EXPECT_FALSE(QFileInfo(statePath()).isSymLink());
    EXPECT_EQ(await(repository.load()), BatteryStoredState::empty());
    EXPECT_EQ(readFile(outside), theirs) << "the link's target is untouched";

    // A link to something unreadable is moved aside as the link itself.
    writeFile(outside, "{");
    QFile::remove(statePath());
    ASSERT_TRUE(QFile::link(outside, statePath()));
    EXPECT_EQ(await(repository.load()), BatteryStoredState::empty());
    // The kept copy is still a link, which shows the link was renamed rather than its target
    // copied or altered.
    EXPECT_TRUE(QFileInfo(statePath() + ".unreadable").isSymLink());
    EXPECT_EQ(readFile(outside), QByteArray("{"));
}

TEST_F(BatteryRepository, LegacyFileIsMigrated)
{
    // The report exists inside the reports folder, so the migrated report location passes the
    // check that drops locations outside it.
    const QString reportPath = reportsPath() + "/Velmorant-Battery-Report-2025-09-01-1200.txt";
    writeFile(reportPath, "report");
    QFile fixture(VELMORANT_TEST_FIXTURES "/battery/legacy-battery-state.json");
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    // The fixture uses a placeholder for the reports folder, which is replaced with this test's
    // own folder so the stored location points at the report written above.
    writeFile(statePath(), fixture.readAll().replace("@REPORTS@", reportsPath().toUtf8()));

    const BatteryStoredState state = await(repository.load());
    ASSERT_EQ(state.checkHistory.size(), 1u) << "checks without completion or ending health are dropped";
    const BatteryCheckRecord &check = state.checkHistory.front();
    EXPECT_EQ(check.id.toString(), "0A8E2D5C-4C1B-4E44-9C7D-5D3B51F0A001");
    EXPECT_EQ(check.phase, BatteryCheckPhase::complete);
    EXPECT_EQ(check.createdAt, at("2025-06-01T08:00:00Z"));
    EXPECT_EQ(check.startedAt, at("2025-06-01T08:00:00Z"));
    // These expected values are what migration derives from the fixture; most of them are checked
    // against fields of the earlier layout.
    EXPECT_EQ(check.quotaConsumedAt, at("2025-06-01T08:00:05Z"));
    EXPECT_EQ(check.phaseStartedAt, at("2025-06-02T09:00:00Z"));
    EXPECT_FALSE(check.pausedFromPhase);
    EXPECT_TRUE(check.deliveredMilestones.empty());
    EXPECT_EQ(check.interruptionNotes,
        (std::vector<QString> {
            "Power was connected before the battery reached 10%.", "Migrated from the earlier guided-check format." }));
    const BatteryHealthReading starting { at("2025-06-01T08:00:00Z"), 91, 4150, 4563, std::nullopt };
    const BatteryHealthReading ending { at("2025-06-02T10:00:00Z"), 90, 4120, std::nullopt, std::nullopt };
    EXPECT_EQ(check.startingHealth, starting);
    EXPECT_EQ(check.endingHealth, ending);
    EXPECT_EQ(state.lastMonitorReportURL, QUrl::fromLocalFile(reportPath));
    EXPECT_EQ(state.lastMonitorCompletedAt, at("2025-09-01T12:00:00Z"));
    EXPECT_FALSE(state.lastIncompleteMonitorReportURL);
}

TEST_F(BatteryRepository, StoredReportLocationsOutsideTheReportsFolderAreDropped)
{
    const QString name = "Velmorant-Battery-Report-2026-03-01-0930.txt";
    writeFile(reportsPath() + "/" + name, "report");
    writeFile(reportsPath() + "/notes.txt", "other");
    writeFile(root.filePath("elsewhere/" + name), "outside");
    // Set-up for the cases below: a real report, another file in the folder, a same-named file
    // outside it, a folder named like a report, and a link named like a report that points
    // outside.
    QDir().mkpath(reportsPath() + "/Velmorant-Battery-Report-2026-03-01-0931.txt");
    QFile::link(root.filePath("elsewhere/" + name), reportsPath() + "/Velmorant-Battery-Report-2026-03-01-0932.txt");

    struct Case
    {
        const char *name;
        QString url;
        bool kept;
    };
    const std::vector<Case> cases {
        { "our report", QUrl::fromLocalFile(reportsPath() + "/" + name).toString(), true },
        { "a report that no longer exists",
            QUrl::fromLocalFile(reportsPath() + "/Velmorant-Battery-Report-2026-03-01-0933-Incomplete.txt").toString(),
            false },
        { "another file in the folder", QUrl::fromLocalFile(reportsPath() + "/notes.txt").toString(), false },
        { "a report name outside the folder", QUrl::fromLocalFile(root.filePath("elsewhere/" + name)).toString(),
            false },
        { "climbing out of the folder", "file://" + reportsPath() + "/../../../elsewhere/" + name, false },
        { "a folder named like a report",
            QUrl::fromLocalFile(reportsPath() + "/Velmorant-Battery-Report-2026-03-01-0931.txt").toString(), false },
        { "a link leading outside",
            QUrl::fromLocalFile(reportsPath() + "/Velmorant-Battery-Report-2026-03-01-0932.txt").toString(), false },
        { "a web address", "https://example.com/" + name, false },
        { "a program", "file:///usr/bin/sh", false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both report fields get the same value, so each case checks both the completed and the
        // incomplete location at once.
        const QByteArray file = R"({"version": 2, "checkHistory": [], "lastMonitorReportURL": ")" + c.url.toUtf8()
            + R"(", "lastIncompleteMonitorReportURL": ")" + c.url.toUtf8() + R"("})";
        writeFile(statePath(), file);
        const BatteryStoredState state = await(repository.load());
        EXPECT_EQ(state.lastMonitorReportURL.has_value(), c.kept);
        EXPECT_EQ(state.lastIncompleteMonitorReportURL.has_value(), c.kept);
    }
}

TEST_F(BatteryRepository, FailedSaveIsLoggedNotThrown)
{
    // A regular file sits where a parent folder must be, so creating the repository's directory
    // fails.
    writeFile(root.filePath("blocked"), "a file where a folder should be");
    BatterySessionRepository blocked(root.filePath("blocked/Battery"), clock, QTimeZone::utc());
    LogCapture capture;
    // The failure is expected to surface as exactly one error log line rather than as an exception
    // from await.
    await(blocked.save(BatteryStoredState::empty()));
    ASSERT_EQ(LogCapture::lines().size(), 1);
    EXPECT_TRUE(LogCapture::lines().front().startsWith("error Could not persist battery state: "));
}

TEST_F(BatteryRepository, SavingTheBytesLastWrittenLeavesTheFileAlone)
{
    BatteryStoredState state = BatteryStoredState::empty();
    // Two dates sixty seconds apart are used below, so the encoded bytes differ between the two
    // saves.
    state.lastMonitorCompletedAt = Date { 700000000 };
    await(repository.save(state));
    const QByteArray written = readFile(statePath());
    ASSERT_FALSE(written.isEmpty());

    // The repository compares the new bytes with what it last wrote itself, not with what is on
    // disk. So overwriting the file behind its back shows whether a save of equal bytes writes
    // anything.
    writeFile(statePath(), "marker"); // shows whether the next save writes
    await(repository.save(state));
    EXPECT_EQ(readFile(statePath()), "marker") << "equal bytes: no write";

    state.lastMonitorCompletedAt = Date { 700000060 };
    await(repository.save(state));
    EXPECT_NE(readFile(statePath()), "marker");
    EXPECT_NE(readFile(statePath()), written);

    // A write that failed is not remembered: the same state is written once the folder is back.
    QDir(root.filePath("Velmorant")).removeRecursively();
    writeFile(root.filePath("Velmorant"), "a file where a folder should be");
    state.lastMonitorCompletedAt.reset();
    await(repository.save(state));
    QFile::remove(root.filePath("Velmorant"));
    await(repository.save(state));
    EXPECT_EQ(readFile(statePath()), BatterySessionRepository::encodeState(state));
}

TEST_F(BatteryRepository, MonitoringCyclesAppendWhatChangedToTheJournal)
{
    // Three hundred samples make the full history large, so the small size of each journal append
    // can be measured against it.
    BatteryStoredState state = monitoring("5D3B51F0A010", 300);
    await(repository.save(state));
    const QByteArray history = readFile(statePath());
    const ino_t inode = statOf(statePath()).st_ino;
    // The first save writes the whole history, and no journal exists yet.
    EXPECT_FALSE(QFileInfo::exists(journalPath()));

    qint64 journalSize = 0;
    for (int cycle = 0; cycle < 3; ++cycle) {
        SCOPED_TRACE(cycle);
        addSample(state);
        if (cycle == 1)
            state.activeMonitor->events.push_back(
                { at("2026-03-01T13:02:00Z"), BatterySessionEventKind::sleep, "Mac entered sleep" });
        await(repository.save(state));
        const qint64 size = QFileInfo(journalPath()).size();
        // The first append also writes the journal's header.
        EXPECT_LT(size - journalSize, cycle == 0 ? 500 : 300) << "of a " << history.size() << "-byte history";
        EXPECT_GT(size, journalSize);
        journalSize = size;
    }
    EXPECT_EQ(readFile(statePath()), history) << "the history itself is not rewritten";
    // The same inode shows the history was neither rewritten in place nor replaced by a rename.
    EXPECT_EQ(statOf(statePath()).st_ino, inode);
    EXPECT_EQ(statOf(journalPath()).st_mode & 0777, 0600u);

    await(repository.save(state));
    EXPECT_EQ(QFileInfo(journalPath()).size(), journalSize) << "an unchanged state writes nothing";

    // A second repository remembers nothing of the first, so equality here proves that load
    // replays the journal over the history read from disk.
    BatterySessionRepository reader(directory(), clock, QTimeZone::utc());
    EXPECT_EQ(await(reader.load()), state);
}

TEST_F(BatteryRepository, PhaseChangesFinishedChecksReportsAndTheLimitRewriteTheHistory)
{
    BatteryCheckRecord finished;
    finished.id = Uuid::random();
    finished.createdAt = at("2026-02-01T08:00:00Z");
    finished.phase = BatteryCheckPhase::complete;
    finished.phaseStartedAt = at("2026-02-02T08:00:00Z");
    // Each event carries half the journal limit in characters, so the second such event pushes the
    // journal past its limit.
    const auto longEvent = [](BatteryStoredState &s) {
        s.activeMonitor->events.push_back({ at("2026-03-01T09:00:00Z"), BatterySessionEventKind::thermalState,
            QString(BatterySessionRepository::journalLimitBytes / 2, QLatin1Char('x')) });
    };
    struct Case
    {
        const char *name;
        // Every change but the last is appended; the last rewrites the history.
        std::vector<std::function<void(BatteryStoredState &)>> changes;
    };
    const std::vector<Case> cases {
        { "the monitor completes", { [](BatteryStoredState &s) {
             s.activeMonitor->phase = BatteryMonitorPhase::complete;
             s.activeMonitor->completedAt = at("2026-03-01T12:00:00Z");
         } } },
        { "a check finishes", { [&](BatteryStoredState &s) { s.checkHistory.push_back(finished); } } },
        { "a report is written", { [&](BatteryStoredState &s) {
             const QString report = reportsPath() + "/Velmorant-Battery-Report-2026-03-01-1200-Incomplete.txt";
             writeFile(report, "report");
             s.lastIncompleteMonitorReportURL = QUrl::fromLocalFile(report);
         } } },
        { "the journal would pass its limit", { longEvent, longEvent } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts fresh: the first save rewrites the whole history, including over the
        // previous case's, and the second save appends, which creates the journal.
        BatteryStoredState state = monitoring("5D3B51F0A011", 30);
        await(repository.save(state));
        addSample(state);
        await(repository.save(state));
        for (size_t i = 0; i + 1 < c.changes.size(); ++i) {
            c.changes[i](state);
            await(repository.save(state));
        }
        ASSERT_TRUE(QFileInfo::exists(journalPath()));
        c.changes.back()(state);
        await(repository.save(state));
        // Every rewrite of the history removes the journal it has just folded in.
        EXPECT_FALSE(QFileInfo::exists(journalPath()));
        EXPECT_EQ(readFile(statePath()), BatterySessionRepository::encodeState(state));
        EXPECT_EQ(await(repository.load()), state);
    }

    // And when the repository goes, as the application quits.
    BatteryStoredState state = monitoring("5D3B51F0A012", 30);
    {
        // Destroying the repository folds an outstanding journal into the history, so nothing is
        // left to replay at the next launch.
        BatterySessionRepository quitting(directory(), clock, QTimeZone::utc());
        await(quitting.save(state));
        addSample(state);
        await(quitting.save(state));
        ASSERT_TRUE(QFileInfo::exists(journalPath()));
    }
    EXPECT_FALSE(QFileInfo::exists(journalPath()));
    EXPECT_EQ(readFile(statePath()), BatterySessionRepository::encodeState(state));
}

TEST_F(BatteryRepository, TornLastJournalEntryIsIgnoredAndLoggedNotAnError)
{
    BatteryStoredState state = monitoring("5D3B51F0A013", 30);
    await(repository.save(state));
    addSample(state);
    await(repository.save(state));
    const BatteryStoredState beforeTheCrash = state;
    addSample(state);
    await(repository.save(state));
    // The last append stopped part-way.
    const QByteArray journal = readFile(journalPath());
    // Dropping the last 20 bytes cuts only the newest entry, leaving the earlier entries whole.
    writeFile(journalPath(), journal.left(journal.size() - 20));

    BatterySessionRepository relaunched(directory(), clock, QTimeZone::utc());
    LogCapture capture;
    // Loads the state as of the last complete entry, and logs the torn tail at info level rather
    // than as an error.
    EXPECT_EQ(await(relaunched.load()), beforeTheCrash);
    EXPECT_EQ(LogCapture::lines(),
        QStringList { "info The battery journal ended in an incomplete entry, which was ignored." });

    // The next save folds the journal, torn end and all, into a rewritten history.
    BatteryStoredState next = beforeTheCrash;
    addSample(next);
    // After a torn journal the next save rewrites the history instead of appending after the
    // broken entry.
    await(relaunched.save(next));
    EXPECT_FALSE(QFileInfo::exists(journalPath()));
    EXPECT_EQ(readFile(statePath()), BatterySessionRepository::encodeState(next));
    addSample(next);
    await(relaunched.save(next));
    // A save after the rewrite appends again, and the reload shows that new journal continues the
    // rewritten history.
    EXPECT_EQ(await(relaunched.load()), next);
}

TEST_F(BatteryRepository, JournalsThatDoNotContinueTheHistoryBesideThemAreKeptAside)
{
    BatteryStoredState first = monitoring("5D3B51F0A014", 30);
    await(repository.save(first));
    const QByteArray firstHistory = readFile(statePath());
    addSample(first);
    await(repository.save(first));
    const QByteArray firstJournal = readFile(journalPath());
    ASSERT_FALSE(firstJournal.isEmpty());
    // A different session, whose encoded history the first journal does not continue.
    const BatteryStoredState second = monitoring("5D3B51F0A015", 40);

    struct Case
    {
        const char *name;
        std::optional<QByteArray> history;
        QByteArray journal;
        BatteryStoredState loads;
    };
    const std::vector<Case> cases {
        { "the history of another monitor session", BatterySessionRepository::encodeState(second), firstJournal,
            second },
        { "a journal of a newer version", firstHistory,
            QByteArray(firstJournal).replace("\"version\":1", "\"version\":2"),
            BatterySessionRepository::decodeState(firstHistory) },
        { "no history", std::nullopt, firstJournal, BatteryStoredState::empty() },
        { "an unreadable history", QByteArray("{"), firstJournal, BatteryStoredState::empty() },
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(c.name);
        // Each case removes the history and writes one only if the case provides it.
        QFile::remove(statePath());
        if (c.history)
            writeFile(statePath(), *c.history);
        writeFile(journalPath(), c.journal);
        // Kept journals follow the same naming as kept histories: .unreadable, then .2, .3 and so
        // on.
        const QString kept = journalPath() + ".unreadable" + (i == 0 ? QString() : QStringLiteral(".%1").arg(i + 1));
        LogCapture capture;
        EXPECT_EQ(await(repository.load()), c.loads);
        EXPECT_FALSE(QFileInfo::exists(journalPath()));
        EXPECT_EQ(readFile(kept), c.journal) << "kept whole under its own name";
        // Only journal lines are counted, because the unreadable-history case also logs an error
        // about the history.
        const QStringList journalLines = LogCapture::lines().filter("battery journal");
        ASSERT_EQ(journalLines.size(), 1) << LogCapture::lines().join('\n').toStdString();
        EXPECT_TRUE(journalLines.front().startsWith("error ")) << journalLines.front().toStdString();
        EXPECT_TRUE(journalLines.front().contains(QFileInfo(kept).fileName()));
    }
    EXPECT_TRUE(QFileInfo::exists(statePath() + ".unreadable")) << "the unreadable history is kept aside too";
}

TEST_F(BatteryRepository, JournalAlreadyFoldedIntoTheHistoryIsNotReplayedTwice)
{
    BatteryStoredState state = monitoring("5D3B51F0A016", 30);
    await(repository.save(state));
    addSample(state);
    await(repository.save(state));
    addSample(state);
    await(repository.save(state));
    const QByteArray journal = readFile(journalPath());
    state.activeMonitor->phase = BatteryMonitorPhase::complete;
    await(repository.save(state));
    const QByteArray history = readFile(statePath());
    ASSERT_EQ(history, BatterySessionRepository::encodeState(state));

    // As a process stopped after replacing the history but before removing the journal leaves them.
    writeFile(journalPath(), journal + BatteryStateJournal::closing(BatteryStateJournal::digest(history)));
    LogCapture capture;
    // The journal is recognised as already folded: the state loads unchanged, with no log line and
    // nothing moved aside.
    EXPECT_EQ(await(repository.load()), state);
    EXPECT_EQ(LogCapture::lines(), QStringList());
    EXPECT_EQ(QDir(directory()).entryList(QDir::Files).size(), 2) << "nothing kept aside";
    await(repository.save(state));
    // The next save removes the leftover journal and leaves the history bytes exactly as they
    // were.
    EXPECT_FALSE(QFileInfo::exists(journalPath()));
    EXPECT_EQ(readFile(statePath()), history);
}

TEST_F(BatteryRepository, JournalIsNeitherWrittenThroughALinkNorWaitedOnAsAPipe)
{
    BatteryStoredState state = monitoring("5D3B51F0A017", 30);
    await(repository.save(state));
    addSample(state);
    await(repository.save(state));
    const QString outside = root.filePath("elsewhere/journal");
    const QByteArray theirs = readFile(journalPath());
    writeFile(outside, theirs);
    QFile::remove(journalPath());
    ASSERT_TRUE(QFile::link(outside, journalPath()));

    addSample(state);
    // With a link at the journal path, the save rewrites the history instead of appending through
    // the link.
    await(repository.save(state));
    EXPECT_EQ(readFile(outside), theirs) << "the link's target is untouched";
    EXPECT_FALSE(QFileInfo(journalPath()).isSymLink());
    EXPECT_EQ(readFile(statePath()), BatterySessionRepository::encodeState(state)) << "rewritten instead";

    // The rewrite left no journal behind, so a pipe can be created at its path.
    ASSERT_EQ(mkfifo(QFile::encodeName(journalPath()).constData(), 0600), 0);
    LogCapture capture;
    EXPECT_EQ(await(repository.load()), state);
    EXPECT_EQ(await(repository.load()), state);
    // A pipe journal is ignored, and the message is logged once across both loads.
    EXPECT_EQ(LogCapture::lines(), QStringList { "error The battery journal is not a regular file; it is ignored." })
        << "logged once";
    addSample(state);
    await(repository.save(state));
    addSample(state);
    await(repository.save(state));
    // After two further saves, the journal path holds a regular file again.
    EXPECT_TRUE(S_ISREG(statOf(journalPath()).st_mode)) << "the pipe gave way to a journal of ours";
    EXPECT_EQ(await(repository.load()), state);
}

TEST_F(BatteryRepository, ReportsAreNamedByCompletionAndKind)
{
    struct Case
    {
        BatteryMonitorPhase phase;
        std::optional<Date> completedAt;
        QString expectedName;
    };
    // 09:05:59 becomes 0905, so seconds are dropped, not rounded. Phases other than complete add
    // -Incomplete. A session with no completion date takes the clock's 09:30.
    const std::vector<Case> cases {
        { BatteryMonitorPhase::complete, at("2026-03-01T09:05:59Z"), "Velmorant-Battery-Report-2026-03-01-0905.txt" },
        { BatteryMonitorPhase::cancelled, at("2026-03-01T23:59:00Z"),
            "Velmorant-Battery-Report-2026-03-01-2359-Incomplete.txt" },
        { BatteryMonitorPhase::failed, at("2026-03-01T00:00:00Z"),
            "Velmorant-Battery-Report-2026-03-01-0000-Incomplete.txt" },
        { BatteryMonitorPhase::recording, std::nullopt, "Velmorant-Battery-Report-2026-03-01-0930-Incomplete.txt" },
    };
    DeviceProfile profile;
    profile.serialNumber = "C02SERIAL123";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expectedName.toStdString());
        const QUrl report = await(repository.exportReport(session(c.phase, c.completedAt), profile));
        EXPECT_EQ(report, QUrl::fromLocalFile(reportsPath() + "/" + c.expectedName));
        const QByteArray text = readFile(report.toLocalFile());
        EXPECT_TRUE(text.startsWith("Velmorant Battery Monitor Report\n"));
        // The device's serial number must not appear anywhere in the report text.
        EXPECT_FALSE(text.contains("C02SERIAL123"));
    }
    // The stamp follows the zone the repository was given.
    BatterySessionRepository london(directory(), clock, QTimeZone(3600));
    EXPECT_EQ(await(london.exportReport(session(BatteryMonitorPhase::complete, at("2026-03-01T23:30:00Z")), profile))
                  .fileName(),
        "Velmorant-Battery-Report-2026-03-02-0030.txt");
}

TEST_F(BatteryRepository, SameMinuteReportReplacesTheFirst)
{
    // Both completions fall within minute 09:00, so they map to the same name and the second
    // export overwrites the first.
    auto first = session(BatteryMonitorPhase::failed, at("2026-03-01T09:00:10Z"));
    auto second = session(BatteryMonitorPhase::failed, at("2026-03-01T09:00:50Z"));
    const QUrl a = await(repository.exportReport(first, DeviceProfile {}));
    const QUrl b = await(repository.exportReport(second, DeviceProfile {}));
    EXPECT_EQ(a, b);
    EXPECT_TRUE(readFile(b.toLocalFile()).contains(second.id.toString().toUtf8()));
    EXPECT_EQ(QDir(reportsPath()).entryList(QDir::Files).size(), 1);
}

TEST_F(BatteryRepository, ReportFailureReachesTheCaller)
{
    // A file at the reports path makes the write fail. Unlike save, the export delivers the
    // failure through its future, where it rethrows as Error.
    writeFile(reportsPath(), "a file where the folder should be");
    const auto error
        = test::awaitError(repository.exportReport(session(BatteryMonitorPhase::complete, std::nullopt), {}));
    ASSERT_TRUE(error);
    EXPECT_THROW(std::rethrow_exception(error), Error);
}

} // namespace

} // namespace battery_session_repository_test
