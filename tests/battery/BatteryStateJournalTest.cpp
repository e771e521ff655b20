/*
 * Exercises the append-only journal kept beside the battery state file. header ties a journal to
 * the digest of the file bytes and to the state, entry turns the difference between two states
 * into one JSON line or declines, and replay applies the entries to the decoded file.
 * recordingState supplies a large state with a monitor mid-recording, and cycles lists small edits
 * applied one after another. The tests check that replaying after each appended entry gives what
 * rewriting the file would hold, which changes force a full rewrite, and how replay treats torn,
 * mismatched, corrupt or already folded journals.
 */
#include "battery/BatteryStateJournal.h"

#include "battery/BatterySessionRepository.h"

#include <gtest/gtest.h>

#include <functional>

namespace battery_state_journal_test {

using namespace velmorant;
namespace journal = BatteryStateJournal;
using Outcome = journal::Replay::Outcome;

namespace {

Date at(const char *text)
{
    return *iso8601::parse(QString::fromLatin1(text));
}

// Fixed UUIDs that differ only in their last group keep the ids of the history check, the active
// check and the monitor the same on every run.
Uuid id(const char *tail)
{
    return *Uuid::fromString(QStringLiteral("0A8E2D5C-4C1B-4E44-9C7D-") + QLatin1String(tail));
}

// A monitor six hours into recording (360 one-minute samples) beside a check and a short history:
// a state file of tens of kilobytes, of which one cycle changes a few hundred bytes.
BatteryStoredState recordingState()
{
    BatteryStoredState state;
    BatteryCheckRecord finished;
    finished.id = id("5D3B51F0A001");
    finished.createdAt = at("2026-02-01T08:00:00Z");
    finished.phase = BatteryCheckPhase::complete;
    finished.phaseStartedAt = at("2026-02-02T08:00:00Z");
    state.checkHistory = { finished };
    BatteryCheckRecord check;
    check.id = id("5D3B51F0A002");
    check.createdAt = at("2026-03-01T07:00:00Z");
    check.phase = BatteryCheckPhase::dischargingToTen;
    check.phaseStartedAt = at("2026-03-01T07:30:00Z");
    state.activeCheck = check;
    BatteryMonitorSession monitor;
    monitor.id = id("5D3B51F0A003");
    monitor.createdAt = at("2026-03-01T02:00:00Z");
    monitor.startedAt = at("2026-03-01T02:00:30Z");
    monitor.phase = BatteryMonitorPhase::recording;
    monitor.initialChargePercent = 100;
    // The charge drops one percent every five samples: the last, at minute 359, holds 100 - 359/5
    // = 100 - 71 = 29.
    for (int minute = 0; minute < 360; ++minute)
        monitor.samples.push_back(
            { at("2026-03-01T02:01:00Z").addingSeconds(60.0 * minute), 100 - minute / 5, 4100, false, 30.5 });
    monitor.foregroundActivity = { { "Editor", 3000 }, { "Mail", 600 } };
    monitor.events = { { at("2026-03-01T03:00:00Z"), BatterySessionEventKind::thermalState, "fair" } };
    state.activeMonitor = monitor;
    return state;
}

BatteryMonitorSession &monitorOf(BatteryStoredState &state)
{
    return *state.activeMonitor;
}

// What a reader of the state file gets: dates in whole seconds.
BatteryStoredState asStored(const BatteryStoredState &state)
{
    // Encoding then decoding drops sub-second parts of dates, so expected states compare equal to
    // replayed ones.
    return BatterySessionRepository::decodeState(BatterySessionRepository::encodeState(state));
}

struct Step
{
    const char *name;
    std::function<void(BatteryStoredState &)> change;
};

// Cycles as the monitor and check steps make them, each applied to the state the one before left.
const std::vector<Step> &cycles()
{
    // Built once and shared, so the first three steps used by the last test are the same edits the
    // first test journals.
    static const std::vector<Step> steps {
        { "a new sample, taken part-way through a second",
            [](BatteryStoredState &s) {
                // The 0.6 second fraction is lost in the stored form, which is why replayed states
                // are compared with asStored rather than the in-memory state.
                monitorOf(s).samples.push_back({ at("2026-03-01T08:01:00Z").addingSeconds(0.6), 28, 4100, false, 31 });
            } },
        { "the oldest sample leaves the window as one is added",
            [](BatteryStoredState &s) {
                auto &samples = monitorOf(s).samples;
                // Removing from the front and appending at the back in one cycle must still fit in
                // a single small entry.
                samples.erase(samples.begin());
                samples.push_back({ at("2026-03-01T08:02:00Z"), 27, std::nullopt, false, std::nullopt });
            } },
        { "a sleep and a wake",
            [](BatteryStoredState &s) {
                monitorOf(s).events.push_back(
                    { at("2026-03-01T08:03:00Z"), BatterySessionEventKind::sleep, "Mac entered sleep" });
                monitorOf(s).events.push_back(
                    { at("2026-03-01T08:40:00Z"), BatterySessionEventKind::wake, "Mac woke from sleep" });
            } },
        { "the application in front is tallied",
            [](BatteryStoredState &s) { monitorOf(s).foregroundActivity[1].sampledActiveSeconds += 30; } },
        { "a new application in front",
            [](BatteryStoredState &s) {
                monitorOf(s).foregroundActivity.push_back({ "Terminal \"dev\"", 30 });
            } },
        { "power reconnected, announced once",
            [](BatteryStoredState &s) {
                // An interruption without a disconnect date is completed two steps later by
                // editing the last element in place.
                monitorOf(s).powerInterruptions.push_back({ at("2026-03-01T08:41:00Z"), std::nullopt });
                monitorOf(s).deliveredMilestones.insert("power-1");
            } },
        { "power disconnected again",
            [](BatteryStoredState &s) {
                monitorOf(s).powerInterruptions.back().disconnectedAt = at("2026-03-01T08:45:00Z");
            } },
        { "an optional value set", [](BatteryStoredState &s) { monitorOf(s).failureMessage = "a note"; } },
        { "an optional value cleared", [](BatteryStoredState &s) { monitorOf(s).failureMessage.reset(); } },
        { "a milestone of the check", [](BatteryStoredState &s) { s.activeCheck->deliveredMilestones.insert("ten"); } },
        { "every sample gone, then two",
            [](BatteryStoredState &s) {
                // Replacing every sample at once is the largest edit in the list and must still
                // stay under the size limit below.
                monitorOf(s).samples = { { at("2026-03-01T09:00:00Z"), 20, 4000, false, 30 },
                    { at("2026-03-01T09:01:00Z"), 19, 4000, false, 30 } };
            } },
    };
    return steps;
}

TEST(BatteryStateJournal, ReplayingEachCycleGivesWhatTheRewrittenFileWouldHold)
{
    BatteryStoredState state = recordingState();
    // The file is encoded once: its digest goes into the header, and stored is what a reader
    // decodes from it, the base every replay starts from.
    const QByteArray stateBytes = BatterySessionRepository::encodeState(state);
    const BatteryStoredState stored = BatterySessionRepository::decodeState(stateBytes);
    QByteArray journalBytes = journal::header(journal::digest(stateBytes), state);
    for (const Step &step : cycles()) {
        SCOPED_TRACE(step.name);
        // Each step edits a copy so entry can compare the previous state with the next.
        BatteryStoredState next = state;
        step.change(next);
        const std::optional<QByteArray> entry = journal::entry(state, next);
        ASSERT_TRUE(entry);
        // An entry is one line whose only newline ends it, so a final line without its newline
        // marks a torn write.
        EXPECT_TRUE(entry->endsWith('\n') && entry->count('\n') == 1) << entry->toStdString();
        // Under 400 bytes against a file of tens of kilobytes shows that the entry carries only
        // the change.
        EXPECT_LT(entry->size(), 400) << "only what changed, of a " << stateBytes.size() << "-byte history";
        journalBytes += *entry;
        state = next;

        // Each pass replays the whole journal so far from the original file, so every earlier
        // entry is applied again.
        const journal::Replay replay = journal::replay(stored, stateBytes, journalBytes);
        EXPECT_EQ(replay.outcome, Outcome::replayed) << replay.reason.toStdString();
        EXPECT_FALSE(replay.tornTail);
        // wholeBytes counts the bytes of complete entries; with nothing torn that is the whole
        // journal.
        EXPECT_EQ(replay.wholeBytes, journalBytes.size());
        EXPECT_EQ(replay.state, asStored(state));
    }
    // Equal states give an empty entry, which differs from std::nullopt, the answer that asks for
    // a full rewrite.
    EXPECT_EQ(journal::entry(state, state), QByteArray()) << "nothing changed, nothing written";
}

TEST(BatteryStateJournal, ChangesOfPhaseOrHistoryRewriteTheFile)
{
    // Each change edits a fresh recordingState, and entry must return std::nullopt, so the file is
    // rewritten instead of journalled.
    const std::vector<Step> rewrites {
        { "the monitor moves to another phase",
            [](BatteryStoredState &s) { monitorOf(s).phase = BatteryMonitorPhase::complete; } },
        { "the monitor ends", [](BatteryStoredState &s) { s.activeMonitor.reset(); } },
        { "another monitor", [](BatteryStoredState &s) { monitorOf(s).id = id("5D3B51F0A009"); } },
        { "the check moves to another phase",
            [](BatteryStoredState &s) { s.activeCheck->phase = BatteryCheckPhase::rechargingToFull; } },
        { "the check finishes",
            [](BatteryStoredState &s) {
                s.checkHistory.push_back(*s.activeCheck);
                s.activeCheck.reset();
            } },
        { "a report location", [](BatteryStoredState &s) { s.lastMonitorReportURL = QUrl("file:///r.txt"); } },
        { "an incomplete report location",
            [](BatteryStoredState &s) { s.lastIncompleteMonitorReportURL = QUrl("file:///r.txt"); } },
        { "a monitor's completion",
            [](BatteryStoredState &s) { s.lastMonitorCompletedAt = at("2026-03-01T09:00:00Z"); } },
        { "a stored check changes", [](BatteryStoredState &s) { s.checkHistory.front().interruptionNotes = { "x" }; } },
    };
    for (const Step &step : rewrites) {
        SCOPED_TRACE(step.name);
        BatteryStoredState next = recordingState();
        step.change(next);
        EXPECT_EQ(journal::entry(recordingState(), next), std::nullopt);
    }
    // Starting a monitor where there was none also needs a rewrite, though only the monitor
    // differs.
    BatteryStoredState idle = recordingState();
    idle.activeCheck.reset();
    idle.activeMonitor.reset();
    BatteryStoredState started = idle;
    started.activeMonitor = recordingState().activeMonitor;
    EXPECT_EQ(journal::entry(idle, started), std::nullopt) << "a monitor begins";
}

TEST(BatteryStateJournal, OnlyAJournalThatContinuesTheFileBesideItIsReplayed)
{
    const BatteryStoredState state = recordingState();
    const QByteArray stateBytes = BatterySessionRepository::encodeState(state);
    const BatteryStoredState stored = BatterySessionRepository::decodeState(stateBytes);
    // after[i] is the state once i entries are applied, with after[0] the state in the file.
    std::vector<BatteryStoredState> after { state };
    QByteArray entries;
    for (size_t i = 0; i < 3; ++i) {
        BatteryStoredState next = after.back();
        cycles()[i].change(next);
        entries += *journal::entry(after.back(), next);
        after.push_back(next);
    }
    const QByteArray header = journal::header(journal::digest(stateBytes), state);
    const QByteArray whole = header + entries;
    // The search starts before the final newline, so it finds the one ending the previous line:
    // for "H\nA\nB\n" of size 6 it searches from 4, finds 3, and yields 4, where "B\n" begins.
    const qsizetype lastEntry = whole.lastIndexOf('\n', whole.size() - 2) + 1;

    BatteryStoredState otherMonitor = state;
    monitorOf(otherMonitor).id = id("5D3B51F0A009");
    // A header identical except for its version number.
    const QByteArray newerHeader = QByteArray(header).replace("\"version\":1", "\"version\":2");
    // The file as it would read after folding all three entries into it.
    const QByteArray rewritten = BatterySessionRepository::encodeState(after.back());

    struct Case
    {
        const char *name;
        QByteArray journal;
        Outcome outcome;
        // Entries applied, or -1 for the state beside the journal untouched.
        int applied;
        bool torn = false;
        QByteArray besideBytes = {};
    };
    // A torn final entry is dropped and the earlier ones applied. A torn header, another version,
    // another monitor id or another file digest leaves the state beside the journal untouched. An
    // entry that fails to parse or apply makes replay unreadable, yet the state keeps the two
    // entries before it. A closing digest that matches the file beside the journal reports the
    // journal as already folded.
    const std::vector<Case> cases {
        { "whole", whole, Outcome::replayed, 3 },
        { "the last entry torn", whole.left(whole.size() - 5), Outcome::replayed, 2, true },
        { "only the newline of the last entry lost", whole.chopped(1), Outcome::replayed, 2, true },
        { "torn in its header", header.left(20), Outcome::unreadable, -1, true },
        { "empty", QByteArray(), Outcome::unreadable, -1 },
        { "a newer version", newerHeader + entries, Outcome::unreadable, -1 },
        { "another monitor session", journal::header(journal::digest(stateBytes), otherMonitor) + entries,
            Outcome::unreadable, -1 },
        { "another history file", journal::header(journal::digest("{}"), state) + entries, Outcome::unreadable, -1 },
        { "an entry that does not apply",
            whole.left(lastEntry)
                + R"({"activeMonitor":{"samples":{"drop":9999}}})"
                  "\n"
                + whole.mid(lastEntry),
            Outcome::unreadable, 2 },
        { "an entry that is not JSON", whole.left(lastEntry) + "{\"activeMonitor\":\n" + whole.mid(lastEntry),
            Outcome::unreadable, 2 },
        { "already folded into the file beside it", whole + journal::closing(journal::digest(rewritten)),
            Outcome::folded, -1, false, rewritten },
        { "folded into another file", whole + journal::closing(journal::digest("{}")), Outcome::unreadable, -1, false,
            rewritten },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // An empty besideBytes stands for the original file; the folded cases set the rewritten
        // file instead.
        const QByteArray besideBytes = c.besideBytes.isEmpty() ? stateBytes : c.besideBytes;
        const BatteryStoredState beside = BatterySessionRepository::decodeState(besideBytes);
        const journal::Replay replay = journal::replay(beside, besideBytes, c.journal);
        EXPECT_EQ(replay.outcome, c.outcome) << replay.reason.toStdString();
        EXPECT_EQ(replay.tornTail, c.torn);
        // -1 expects the decoded file unchanged, otherwise the stored form of the state after that
        // many entries.
        EXPECT_EQ(replay.state, c.applied < 0 ? beside : asStored(after[size_t(c.applied)]));
        // A reason is given exactly when the outcome is unreadable.
        EXPECT_EQ(replay.outcome == Outcome::unreadable, !replay.reason.isEmpty());
        EXPECT_FALSE(replay.reason.contains("Mac entered sleep")) << "no content in the reason";
    }
    // Replaying the whole journal against the original decoded state reaches the state after the
    // third entry.
    EXPECT_EQ(journal::replay(stored, stateBytes, whole).state, asStored(after.back()));
}

} // namespace

} // namespace battery_state_journal_test
