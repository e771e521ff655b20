/*
 * Checks the plain-text battery monitor report that BatteryMonitorReport::text builds from a
 * session, a device profile, a report time and a time zone, and checks its durationText formatter.
 * A fixed completed session is compared in full against a golden fixture file. Copies of that
 * session are then changed one way each, and single lines are looked for in the split output.
 * Separate tests pin the top-ten order of foreground applications and the rounding of durations.
 * Every report uses a zone one hour east of UTC, which shifts each time shown.
 */
#include "battery/BatteryMonitorReport.h"

#include <QFile>

#include <gtest/gtest.h>

namespace battery_monitor_report_test {

using namespace velmorant;

namespace {

// Dereferences the parsed optional without checking it, so every literal passed here must be valid
// ISO 8601 text.
Date at(const char *text)
{
    return *iso8601::parse(QString::fromLatin1(text));
}

DeviceProfile profile()
{
    // The serial number is filled in so that the golden test can check it never reaches the report
    // text.
    DeviceProfile profile;
    profile.name = "Owner's laptop";
    profile.modelName = "MacBook Pro";
    profile.modelIdentifier = "MacBookPro18,1";
    profile.chipName = "Apple M1 Pro";
    profile.macOSVersion = "Version 26.1 (Build 25B78)";
    profile.serialNumber = "C02SERIAL123";
    return profile;
}

// Worked numbers: the session runs 4 h 30 min from start to completion and falls from 100% to 10%.
// It has one 30 min power interruption and three samples; the middle sample is on power and has no
// temperature. It also has three foreground tallies and one sleep, one wake and one thermal event.
// Every edge case below starts from this session and changes one part of it.
BatteryMonitorSession completeSession()
{
    BatteryMonitorSession session;
    session.id = *Uuid::fromString(u"6f9619ff-8b86-4011-b42d-00c04fc964ff");
    session.createdAt = at("2026-03-01T08:55:00Z");
    session.startedAt = at("2026-03-01T09:00:00Z");
    session.completedAt = at("2026-03-01T13:30:00Z");
    session.phase = BatteryMonitorPhase::complete;
    session.initialChargePercent = 100;
    session.samples = { { at("2026-03-01T09:01:00Z"), 99, 4100, false, 30.5 },
        { at("2026-03-01T10:10:00Z"), 70, 4100, true, std::nullopt },
        { at("2026-03-01T13:30:00Z"), 10, 4000, false, 31 } };
    session.powerInterruptions = { { at("2026-03-01T10:00:00Z"), at("2026-03-01T10:30:00Z") } };
    session.foregroundActivity = { { "Mail", 1800 }, { "Editor", 5400 }, { "Browser", 1800 } };
    session.events = { { at("2026-03-01T10:15:00Z"), BatterySessionEventKind::sleep, "Mac entered sleep" },
        { at("2026-03-01T10:20:00Z"), BatterySessionEventKind::wake, "Mac woke from sleep" },
        { at("2026-03-01T12:00:00Z"), BatterySessionEventKind::thermalState, "fair" } };
    return session;
}

// The offset is given in seconds, so every time shown in the reports is one hour ahead of UTC.
const QTimeZone oneHourEast(3600);

TEST(BatteryMonitorReport, CompleteSessionMatchesTheGoldenText)
{
    QFile golden(VELMORANT_TEST_FIXTURES "/battery/monitor-report-complete.txt");
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    // The third argument is the report time. The 'not completed' case shows that it can appear in
    // the text, so a fixed value keeps the golden comparison stable.
    const QString text
        = BatteryMonitorReport::text(completeSession(), profile(), at("2030-01-01T00:00:00Z"), oneHourEast);
    EXPECT_EQ(text.toStdString(), QString::fromUtf8(golden.readAll()).toStdString());
    // The profile carries a serial number, but the report must leave it out.
    EXPECT_FALSE(text.contains("C02SERIAL123"));
}

TEST(BatteryMonitorReport, EdgeCasesShowInTheirLines)
{
    // change edits a fresh copy of completeSession. Each entry of expectedLines must equal a whole
    // output line, and no line may equal an entry of absentLines.
    struct Case
    {
        const char *name;
        std::function<void(BatteryMonitorSession &)> change;
        QStringList expectedLines;
        QStringList absentLines;
    };
    // Worked numbers: with the interruption cleared, the 4 h 30 min run loses 90 points, so the
    // drain is 90 / 4.5 = 20.0% per hour. If the charge rises (5% to 10%), the drain shows 0.0
    // rather than a negative rate. Without a stored starting charge, the first sample's 99% is
    // used.
    const std::vector<Case> cases {
        { "no battery samples and no starting charge",
            [](auto &s) {
                // With neither samples nor a starting charge, both ends of the charge line read 0%
                // and the drain reads 0.0.
                s.samples.clear();
                s.initialChargePercent.reset();
            },
            { "Charge: 0% to 0%", "Average battery drain: 0.0% per hour" }, {} },
        { "start charge from the first battery sample", [](auto &s) { s.initialChargePercent.reset(); },
            { "Charge: 99% to 10%" }, {} },
        { "charge rose", [](auto &s) { s.initialChargePercent = 5; },
            { "Charge: 5% to 10%", "Average battery drain: 0.0% per hour" }, {} },
        { "not completed",
            [](auto &s) {
                // With no completion time there is no end point, so the battery-powered duration
                // is 0m and the drain is 0.0. The integrity line then uses the default wording
                // about not reaching 10%.
                s.completedAt.reset();
                s.phase = BatteryMonitorPhase::recording;
            },
            { "Created: 1 Jan 2030, 01:00:00", "Completed: Unknown", "Battery-powered duration: 0m",
                "Average battery drain: 0.0% per hour", "Integrity: Incomplete \u2014 the session did not reach 10%" },
            {} },
        { "still waiting for the unplug",
            [](auto &s) {
                // A session that never saw the unplug has no start time, and the report prints
                // Unknown for it.
                s.startedAt.reset();
                s.phase = BatteryMonitorPhase::waitingForUnplug;
            },
            { "Started: Unknown" }, {} },
        { "failed with a message",
            [](auto &s) {
                // A stored failure message takes the place of the default wording after the dash
                // on the integrity line.
                s.phase = BatteryMonitorPhase::failed;
                s.failureMessage = "Velmorant stopped running before the monitor reached 10%";
            },
            { "Integrity: Incomplete \u2014 Velmorant stopped running before the monitor reached 10%" }, {} },
        { "cancelled without a message", [](auto &s) { s.phase = BatteryMonitorPhase::cancelled; },
            { "Integrity: Incomplete \u2014 the session did not reach 10%" }, {} },
        { "complete without interruptions", [](auto &s) { s.powerInterruptions.clear(); },
            { "Integrity: Complete", "Battery-powered duration: 4h 30m", "Average battery drain: 20.0% per hour",
                "Power interruptions: 0" },
            {} },
        { "an interruption still open counts up to completion",
            [](auto &s) {
                // An interruption that is still open counts from its start until completion, one
                // hour later. Taking that hour from 4 h 30 min leaves 3 h 30 min.
                s.powerInterruptions = { { at("2026-03-01T12:30:00Z"), std::nullopt } };
            },
            { "Battery-powered duration: 3h 30m" }, {} },
        { "an interruption ending before it began adds nothing",
            [](auto &s) {
                // An interruption whose end comes before its start takes no time away, but it is
                // still counted in the interruption total.
                s.powerInterruptions = { { at("2026-03-01T12:30:00Z"), at("2026-03-01T12:00:00Z") } };
            },
            { "Battery-powered duration: 4h 30m", "Power interruptions: 1" }, {} },
        { "interruptions longer than the session",
            [](auto &s) {
                // A 24 h interruption covers the whole session. The duration is then held at 0m
                // rather than going negative, and with no battery time the drain shows 0.0.
                s.powerInterruptions = { { at("2026-03-01T00:00:00Z"), at("2026-03-02T00:00:00Z") } };
            },
            { "Battery-powered duration: 0m", "Average battery drain: 0.0% per hour" }, {} },
        { "no foreground activity", [](auto &s) { s.foregroundActivity.clear(); },
            { "Foreground application activity was unavailable for this session." }, {} },
        { "no events", [](auto &s) { s.events.clear(); }, { "Notes", "-----" }, { "Session events" } },
    };
    // Each case builds its own session, so changes never carry over from one case to the next.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BatteryMonitorSession session = completeSession();
        c.change(session);
        const QStringList lines
            = BatteryMonitorReport::text(session, profile(), at("2030-01-01T00:00:00Z"), oneHourEast).split('\n');
        for (const QString &line : c.expectedLines)
            EXPECT_TRUE(lines.contains(line)) << line.toStdString();
        for (const QString &line : c.absentLines)
            EXPECT_FALSE(lines.contains(line)) << line.toStdString();
    }
}

// App 0 and App 1 get 60 s each, and App i for i ≥ 2 gets 3599.5 − i s. That gives App 2 3597.5 s,
// tied with the Tied entry, which is added after all twelve apps.
TEST(BatteryMonitorReport, ForegroundListKeepsTenInStableOrder)
{
    BatteryMonitorSession session = completeSession();
    session.foregroundActivity.clear();
    for (int i = 0; i < 12; ++i)
        session.foregroundActivity.push_back({ QStringLiteral("App %1").arg(i), i < 2 ? 60.0 : 3599.5 - i });
    session.foregroundActivity.push_back({ "Tied", 3599.5 - 2 });
    // A default Date is passed as the report time; only the foreground section is read here.
    const QString text = BatteryMonitorReport::text(session, profile(), Date {}, oneHourEast);
    // Adding 24 skips the 23-dash underline and its newline, so the slice starts at the first list
    // entry.
    const qsizetype begin = text.indexOf("-----------------------\n") + 24;
    // The list ends at the blank line before the Session events heading; completeSession keeps its
    // events, so that heading is present.
    const QStringList list = text.mid(begin, text.indexOf("\n\nSession events") - begin).split('\n');
    ASSERT_EQ(list.size(), 10);
    // 3597.5 s rounds to 3598 s, which shows as 59m by the rule pinned in DurationText.
    EXPECT_EQ(list[0], "1. App 2 \u2014 59m");
    EXPECT_EQ(list[1], "2. Tied \u2014 59m") << "equal seconds keep their stored order after the earlier entry";
    // App 3 to App 10 follow in falling order. App 0 and App 1, at 60 s, and App 11, at 3588.5 s,
    // are the three left out.
    EXPECT_EQ(list[9], "10. App 10 \u2014 59m");
    EXPECT_FALSE(text.contains("App 11 ")) << "entries past the tenth are not listed";
}

TEST(BatteryMonitorReport, DurationText)
{
    // Seconds are rounded to the nearest whole second and then cut down to whole minutes. So
    // 3599.5 becomes 3600 (1h 0m), 3599.4 becomes 3599 (59m), 59 s gives 0m and 59.5 s gives 1m.
    // Negative and NaN inputs give 0m, hours are never folded into days, and a huge input still
    // gives finite text.
    const std::vector<std::pair<double, QString>> cases {
        { 3900, "1h 5m" },
        { 3600, "1h 0m" },
        { 3599.5, "1h 0m" },
        { 3599.4, "59m" },
        { 59, "0m" },
        { 59.5, "1m" },
        { 0, "0m" },
        { -30, "0m" },
        { 259200, "72h 0m" },
        { std::nan(""), "0m" },
        { 1e300, "277777777777h 46m" },
    };
    for (const auto &[seconds, expected] : cases) {
        // Traces the input seconds so a failing row can be identified.
        SCOPED_TRACE(seconds);
        EXPECT_EQ(BatteryMonitorReport::durationText(seconds), expected);
    }
}

} // namespace

} // namespace battery_monitor_report_test
