/*
 * Tests the JSON coding of the battery records: BatteryPreferences with its current and legacy
 * keys, and BatteryCheckRecord and BatteryStoredState with ISO-8601 dates. It also tests how
 * BatteryHealthReading merges a snapshot with a native reading. Decoding must throw DecodingError
 * on a missing required key, a wrong type under a consulted key or an unknown phase. Optional
 * fields stay empty when absent and are left out when encoding.
 */
#include "battery/BatteryHealthReading.h"
#include "battery/BatteryPreferences.h"
#include "battery/BatteryStoredState.h"

#include <gtest/gtest.h>

namespace battery_records_test {

using namespace velmorant;

namespace {

// ISO-8601 date form, so dates are written as text such as the one checked in the stored-state
// round trip.
const CodingOptions iso { DateForm::iso8601 };

// Built afresh on each call, so tests can change their copy and still compare against an untouched
// one; completedAt and endingHealth are left unset.
BatteryCheckRecord sampleCheck()
{
    BatteryCheckRecord check;
    check.id = *Uuid::fromString(u"6F1C2D3E-4A5B-4C6D-8E9F-0A1B2C3D4E5F");
    check.createdAt = Date { 700000000 };
    check.phase = BatteryCheckPhase::dischargingToTen;
    check.phaseStartedAt = Date { 700000600 };
    check.startedAt = Date { 700000300 };
    check.interruptionNotes = { "Power was connected" };
    check.deliveredMilestones = { "ready", "early-power" };
    return check;
}

TEST(BatteryPreferences, DecodesCurrentAndLegacyKeysWithinLimits)
{
    struct Row
    {
        const char *json;
        bool enabled;
        int threshold;
    };
    // Absent keys give disabled and 35. A current key wins over its legacy counterpart
    // (heatProtectionEnabled, heatLimitCelsius) unless it is null, in which case the legacy key is
    // read. The threshold is clamped to 30 through 45, so 10 becomes 30, 50 becomes 45, and
    // 10000000000 also becomes 45 instead of failing.
    const Row rows[] = {
        { "{}", false, 35 },
        { R"({"heatProtectionEnabled": true, "heatLimitCelsius": 50})", true, 45 },
        { R"({"temperatureAlertThresholdCelsius": 10})", false, 30 },
        { R"({"temperatureAlertThresholdCelsius": null, "heatLimitCelsius": 40})", false, 40 },
        { R"({"temperatureAlertsEnabled": false, "heatProtectionEnabled": true})", false, 35 },
        { R"({"temperatureAlertsEnabled": null, "heatProtectionEnabled": true})", true, 35 },
        { R"({"temperatureAlertThresholdCelsius": 38, "heatLimitCelsius": 44})", false, 38 },
        { R"({"temperatureAlertThresholdCelsius": 10000000000})", false, 45 },
        // A key that is never consulted may hold anything.
        { R"({"temperatureAlertsEnabled": true, "heatProtectionEnabled": "yes"})", true, 35 },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.json);
        const auto preferences = decodeJson<BatteryPreferences>(row.json);
        EXPECT_EQ(preferences, (BatteryPreferences { row.enabled, row.threshold }));
    }
}

TEST(BatteryPreferences, WrongTypeUnderConsultedKeyFails)
{
    // A consulted key with the wrong type throws, including a quoted number and a fractional 40.5
    // where an integer threshold is expected.
    for (const char *json : { R"({"temperatureAlertsEnabled": "yes"})", R"({"heatProtectionEnabled": 1})",
             R"({"temperatureAlertThresholdCelsius": "40"})", R"({"heatLimitCelsius": 40.5})" }) {
        SCOPED_TRACE(json);
        EXPECT_THROW(decodeJson<BatteryPreferences>(json), DecodingError);
    }
}

TEST(BatteryPreferences, EncodesOnlyCurrentKeys)
{
    const auto legacy = decodeJson<BatteryPreferences>(R"({"heatProtectionEnabled": true, "heatLimitCelsius": 41})");
    // Decoding legacy keys and encoding again writes only the current key names.
    EXPECT_EQ(parseJson(encodeJson(legacy)),
        parseJson(R"({"temperatureAlertsEnabled": true, "temperatureAlertThresholdCelsius": 41})"));
}

TEST(BatteryCheckRecord, RequiredAndOptionalKeys)
{
    const QJsonObject full = encodeJsonValue(sampleCheck(), iso).toObject();
    EXPECT_EQ(decodeJsonValue<BatteryCheckRecord>(full, iso), sampleCheck());

    // Each of these keys is required, the collections included; removing any one fails the decode,
    // while startedAt below may be absent.
    for (const char *key : { "interruptionNotes", "deliveredMilestones", "phaseStartedAt", "id" }) {
        SCOPED_TRACE(key);
        QJsonObject missing = full;
        missing.remove(QLatin1String(key));
        EXPECT_THROW(decodeJsonValue<BatteryCheckRecord>(missing, iso), DecodingError);
    }

    QJsonObject withoutStart = full;
    withoutStart.remove(u"startedAt");
    EXPECT_EQ(decodeJsonValue<BatteryCheckRecord>(withoutStart, iso).startedAt, std::nullopt);
}

TEST(BatteryCheckRecord, UnknownPhaseFailsTheRecordAndItsState)
{
    QJsonObject check = encodeJsonValue(sampleCheck(), iso).toObject();
    // An unknown phase name fails the record, and when nested in checkHistory it fails the whole
    // stored state instead of being skipped.
    check.insert(u"phase", u"drainingToFive"_qs);
    EXPECT_THROW(decodeJsonValue<BatteryCheckRecord>(check, iso), DecodingError);

    const QJsonObject state { { "version", 2 }, { "checkHistory", QJsonArray { check } } };
    EXPECT_THROW(decodeJsonValue<BatteryStoredState>(state, iso), DecodingError);
}

TEST(BatteryCheckRecord, CompletedResultNeedsPhaseDateAndEndingHealth)
{
    BatteryCheckRecord check = sampleCheck();
    check.phase = BatteryCheckPhase::complete;
    check.completedAt = Date { 700010000 };
    // A completed result needs the complete phase, a completion date and an ending health reading;
    // without the reading, or in any other phase such as cancelled, it is false.
    EXPECT_FALSE(check.hasCompletedResult());
    check.endingHealth = BatteryHealthReading { Date { 700010000 }, 91, 4100, 4500, "Normal" };
    EXPECT_TRUE(check.hasCompletedResult());
    check.phase = BatteryCheckPhase::cancelled;
    EXPECT_FALSE(check.hasCompletedResult());
}

TEST(BatteryCheckRecord, MilestoneOrderDoesNotMatter)
{
    // Milestones compare as a set, so neither insertion order nor the order of the JSON array
    // affects equality.
    BatteryCheckRecord first = sampleCheck();
    BatteryCheckRecord second = sampleCheck();
    first.deliveredMilestones = {};
    second.deliveredMilestones = {};
    for (const char *milestone : { "ready", "ten", "twenty" })
        first.deliveredMilestones.insert(milestone);
    for (const char *milestone : { "twenty", "ready", "ten" })
        second.deliveredMilestones.insert(milestone);
    EXPECT_EQ(first, second);

    QJsonObject reordered = encodeJsonValue(first, iso).toObject();
    reordered.insert(u"deliveredMilestones", QJsonArray { "ten", "twenty", "ready" });
    EXPECT_EQ(decodeJsonValue<BatteryCheckRecord>(reordered, iso), first);
}

TEST(BatteryStoredState, EmptyAndRequiredKeys)
{
    // checkHistory is required even when empty; version is kept as read, so 7 decodes unchanged,
    // while empty() uses 2.
    EXPECT_EQ(
        decodeJson<BatteryStoredState>(R"({"version": 2, "checkHistory": []})", iso), BatteryStoredState::empty());
    EXPECT_EQ(BatteryStoredState::empty().version, 2);
    EXPECT_THROW(decodeJson<BatteryStoredState>(R"({"version": 2})", iso), DecodingError);
    EXPECT_EQ(decodeJson<BatteryStoredState>(R"({"version": 7, "checkHistory": []})", iso).version, 7);
}

TEST(BatteryStoredState, RoundTripsWithIsoDatesAndLocations)
{
    // A recording session with optional capacity and temperature in its samples, an open-ended
    // power interruption, foreground activity and a thermal event exercises nested optional
    // coding.
    BatteryMonitorSession monitor;
    monitor.id = *Uuid::fromString(u"0A1B2C3D-4E5F-4061-8273-8495A6B7C8D9");
    monitor.createdAt = Date { 700000000 };
    monitor.startedAt = Date { 700000100 };
    monitor.phase = BatteryMonitorPhase::recording;
    monitor.initialChargePercent = 100;
    monitor.samples = { { Date { 700000100 }, 100, 4382, false, 30.5 },
        { Date { 700000130 }, 99, std::nullopt, false, std::nullopt } };
    monitor.powerInterruptions = { { Date { 700000200 }, Date { 700000260 } }, { Date { 700000300 }, std::nullopt } };
    monitor.foregroundActivity = { { "Terminal", 42.5 } };
    monitor.events = { { Date { 700000150 }, BatterySessionEventKind::thermalState, "fair" } };
    monitor.deliveredMilestones = { "power-1" };

    BatteryStoredState state;
    state.checkHistory = { sampleCheck() };
    state.activeMonitor = monitor;
    state.lastMonitorReportURL = QUrl::fromLocalFile("/home/owner/.local/share/Reports/Battery Monitor.txt");
    state.lastMonitorCompletedAt = Date { 699990000 };

    const QByteArray bytes = encodeJson(state, iso);
    const QJsonObject json = parseJson(bytes).toObject();
    // Dates are written as ISO text, and the report location as a percent-encoded file URL.
    EXPECT_EQ(json.value(u"lastMonitorCompletedAt").toString(), u"2023-03-08T17:40:00Z"_qs);
    EXPECT_EQ(json.value(u"lastMonitorReportURL").toString(),
        u"file:///home/owner/.local/share/Reports/Battery%20Monitor.txt"_qs);
    // Absent optionals, here the active check and the monitor's failure message, are left out of
    // the JSON rather than written as null.
    EXPECT_FALSE(json.contains(u"activeCheck"));
    EXPECT_FALSE(json.value(u"activeMonitor").toObject().contains(u"failureMessage"));
    EXPECT_EQ(decodeJson<BatteryStoredState>(bytes, iso), state);
}

TEST(BatteryHealthReading, PrefersTheSystemsFigures)
{
    const BatterySnapshot snapshot { Date { 700000000 }, 80, 4382, 4563, 96, "Good", 312, 30.5, true, false, false,
        std::nullopt, std::nullopt };
    auto native = [](NativeBatteryCondition condition, std::optional<int> maximum) {
        return NativeBatteryHealthReading { Date { 1 }, "raw", condition, maximum, 10 };
    };
    struct Row
    {
        const char *name;
        std::optional<NativeBatteryHealthReading> native;
        std::optional<int> health;
        std::optional<QString> condition;
    };
    // A native maximum capacity replaces the snapshot's 96 when present. The native condition
    // replaces the snapshot's Good except when it is notAvailable. Nominal and design capacities
    // come from the snapshot in every row.
    const Row rows[] = {
        { "no native reading", std::nullopt, 96, "Good" },
        { "not available, capacity 87", native(NativeBatteryCondition::notAvailable, 87), 87, "Good" },
        { "normal without capacity", native(NativeBatteryCondition::normal, std::nullopt), 96, "Normal" },
        { "service recommended", native(NativeBatteryCondition::serviceRecommended, 80), 80, "Service Recommended" },
        { "service required", native(NativeBatteryCondition::serviceRequired, 60), 60, "Service Required" },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const auto reading = BatteryHealthReading::fromSnapshot(snapshot, row.native);
        EXPECT_EQ(reading, (BatteryHealthReading { snapshot.capturedAt, row.health, 4382, 4563, row.condition }));
    }
}

} // namespace

} // namespace battery_records_test
