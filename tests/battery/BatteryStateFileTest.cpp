/*
 * Checks that batteryStateFileText writes exactly the bytes that the general JSON record encoder
 * gives for a stored state, with ISO 8601 dates and indented layout. fullState builds a state in
 * which every optional field is set and strings, numbers, dates and URLs take awkward forms. Each
 * case edits a fresh copy before both encoders run on it. The second test passes one
 * CheckHistoryText to the writer across several calls and requires the output to keep matching the
 * encoder after each edit to the monitor or the history.
 */
#include "battery/BatteryStateFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace battery_state_file_test {

using namespace velmorant;

namespace {

Date at(const char *text)
{
    return *iso8601::parse(QString::fromLatin1(text));
}

// Every field present, with values that test the text forms.
BatteryStoredState fullState()
{
    // A fraction of a second on the timestamp and embedded double quotes in the text exercise date
    // precision and string escaping.
    BatteryHealthReading health { at("2026-02-29T23:59:59Z").addingSeconds(0.999), 91, 4150, 4563,
        "Service \"Recommended\"" };
    BatteryCheckRecord check;
    check.id = Uuid::random();
    check.createdAt = at("2001-01-01T00:00:00Z");
    check.startedAt = at("1969-12-31T23:59:59Z");
    check.completedAt = at("2026-03-01T09:30:00Z");
    check.quotaConsumedAt = at("0001-01-01T00:00:00Z");
    check.phase = BatteryCheckPhase::complete;
    check.phaseStartedAt = at("9999-12-31T23:59:59Z");
    check.pausedFromPhase = BatteryCheckPhase::holdingAtFull;
    check.startingHealth = health;
    check.endingHealth
        = BatteryHealthReading { at("2026-03-01T09:30:00Z"), std::nullopt, std::nullopt, std::nullopt, std::nullopt };
    // The notes cover tab, newline, carriage return, backslash, a control character below 0x20,
    // backspace and form feed, non-ASCII characters inside and outside the Basic Multilingual
    // Plane, and a lone high surrogate with no pair.
    check.interruptionNotes = { "tab\there", "line\nbreak\r", "back\\slash", QString(QChar(0x1f)) + "\b\f",
        "caf\u00e9 \u2014 \u20ac", QString::fromUcs4(U"\U0001F50B"), QString(QChar(0xd800)) + "lone" };
    check.deliveredMilestones = { "twenty", "early-power", "ready" };

    BatteryMonitorSession monitor;
    monitor.id = Uuid::random();
    monitor.createdAt = at("2026-03-01T08:00:00Z");
    monitor.startedAt = at("2026-03-01T08:05:00Z");
    monitor.completedAt = at("2026-03-04T08:00:00Z");
    monitor.phase = BatteryMonitorPhase::failed;
    // A negative percent checks how signed values are written.
    monitor.initialChargePercent = -1;
    monitor.samples = { { at("2026-03-01T08:05:00Z"), 100, 4100, false, 31.25 },
        { at("2026-03-01T08:06:00Z"), 0, std::nullopt, true, std::nullopt },
        { at("2026-03-01T08:07:00Z"), 99, 2147483647, false, -0.1 } };
    monitor.powerInterruptions
        = { { at("2026-03-01T09:00:00Z"), at("2026-03-01T09:10:00Z") }, { at("2026-03-01T10:00:00Z"), std::nullopt } };
    // An empty name, a very large value and 0.1 + 0.2, which is not exactly 0.3 as a double, test
    // how doubles become text.
    monitor.foregroundActivity = { { "Editor", 30 }, { "", 1e21 }, { "Mail", 0.1 + 0.2 } };
    monitor.events = { { at("2026-03-01T09:00:00Z"), BatterySessionEventKind::thermalState, "serious" },
        { at("2026-03-01T09:05:00Z"), BatterySessionEventKind::sleep, "Mac entered sleep" } };
    monitor.deliveredMilestones = { "power-1", "twenty" };
    monitor.failureMessage = "The monitor exceeded 72 hours";

    BatteryStoredState state;
    state.version = 2;
    // The same check appears twice in the history and again as the active check, so each copy is
    // written out in full.
    state.checkHistory = { check, check };
    state.activeCheck = check;
    state.activeMonitor = monitor;
    state.lastMonitorReportURL = QUrl::fromLocalFile("/home/owner/Reports/Velmorant Battery Report.txt");
    state.lastMonitorCompletedAt = at("2026-03-01T09:30:00Z");
    // A non-ASCII character and a literal "%20" in the path test how local-file URLs are encoded.
    state.lastIncompleteMonitorReportURL = QUrl::fromLocalFile("/home/ówner/Reports/r%20.txt");
    return state;
}

TEST(BatteryStateFile, MatchesTheRecordCodingByteForByte)
{
    struct Case
    {
        const char *name;
        std::function<void(BatteryStoredState &)> change;
    };
    const std::vector<Case> cases {
        { "everything present", [](auto &) {} },
        { "the empty state", [](auto &s) { s = BatteryStoredState::empty(); } },
        { "empty lists inside records",
            [](auto &s) {
                s.activeMonitor->samples.clear();
                s.activeMonitor->events.clear();
                s.activeMonitor->deliveredMilestones.clear();
                s.activeCheck->interruptionNotes.clear();
                s.checkHistory.clear();
            } },
        { "optionals absent",
            [](auto &s) {
                s.activeCheck->startedAt.reset();
                s.activeCheck->startingHealth.reset();
                s.activeCheck->pausedFromPhase.reset();
                s.activeMonitor->failureMessage.reset();
                s.activeMonitor->initialChargePercent.reset();
                s.lastMonitorReportURL.reset();
            } },
        { "odd numbers and dates",
            [](auto &s) {
                s.version = -7;
                // NaN has no ordinary JSON number form, and the two dates lie far outside usual
                // ranges.
                s.activeMonitor->samples[0].temperatureCelsius = std::nan("");
                s.activeMonitor->foregroundActivity[0].sampledActiveSeconds = 123456789.125;
                s.activeMonitor->createdAt = Date { -1e13 };
                s.activeMonitor->startedAt = Date { 1e13 };
            } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BatteryStoredState state = fullState();
        c.change(state);
        // The generic encoder's output is the reference that the dedicated writer must equal byte
        // for byte.
        const QByteArray expected = encodeJson(state, CodingOptions { DateForm::iso8601 }, QJsonDocument::Indented);
        EXPECT_EQ(batteryStateFileText(state).toStdString(), expected.toStdString());
    }
}

TEST(BatteryStateFile, KeptHistoryTextIsReusedOnlyWhileTheHistoryIsUnchanged)
{
    // Kept between calls so the writer can reuse the text it made for the check history.
    CheckHistoryText reuse;
    BatteryStoredState state = fullState();
    const auto expected
        = [&] { return encodeJson(state, CodingOptions { DateForm::iso8601 }, QJsonDocument::Indented); };
    EXPECT_EQ(batteryStateFileText(state, &reuse), expected());
    EXPECT_TRUE(reuse.valid);
    // Only the monitor changes, so the kept history text may be reused and the output must still
    // match.
    state.activeMonitor->samples.pop_back();
    EXPECT_EQ(batteryStateFileText(state, &reuse), expected()) << "the monitor changed, the history did not";
    // Editing a check inside the history must make the writer produce that part again instead of
    // reusing what it kept.
    state.checkHistory.back().interruptionNotes.push_back("Stopped by the user.");
    EXPECT_EQ(batteryStateFileText(state, &reuse), expected()) << "a changed check is written afresh";
    // An empty history, then one with a single check, each differ from what the cache holds and
    // must still be written correctly.
    state.checkHistory.clear();
    EXPECT_EQ(batteryStateFileText(state, &reuse), expected());
    state.checkHistory.push_back(fullState().checkHistory.front());
    EXPECT_EQ(batteryStateFileText(state, &reuse), expected());
}

} // namespace

} // namespace battery_state_file_test
