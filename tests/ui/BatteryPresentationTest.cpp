// The battery screen's texts, symbols and states, and its chart's geometry.
#include "ui/screens/BatteryPresentation.h"
#include "ui/screens/BatteryChartGeometry.h"

#include <gtest/gtest.h>

namespace velmorant::ui {

namespace battery_presentation_test {
namespace {

// Every local-time text and hour mark in these tests is rendered in this zone, so the
// daylight-saving and day-rollover cases depend on it.
const QTimeZone london("Europe/London");

// Dereferences the parsed optional without checking it, so every literal passed here must be valid
// ISO 8601.
Date at(const char *iso)
{
    return *iso8601::parse(QString::fromLatin1(iso));
}

// Every helper reading shares one capture time, so only charge and power state vary between rows.
BatterySnapshot snapshot(int charge, bool power = false, bool charging = false)
{
    BatterySnapshot reading;
    reading.capturedAt = at("2026-03-01T09:30:00Z");
    reading.chargePercent = charge;
    reading.isPowerConnected = power;
    reading.isCharging = charging;
    return reading;
}

// The second field is always left empty here. A missing cycle count is written as {}, which for
// std::optional is the same as nullopt.
NativeBatteryHealthReading native(
    NativeBatteryCondition condition, std::optional<int> capacity = std::nullopt, std::optional<int> cycles = {})
{
    return { at("2026-03-01T09:30:00Z"), std::nullopt, condition, capacity, cycles };
}

// Each pair sits on either side of a threshold. Charges above 75 show the full symbol, 51–75 show
// 75, 26–50 show 50 and 11–25 show 25. A charge of 10 or less, or no reading at all, shows the
// empty symbol.
TEST(BatteryPresentation, ChargeSymbolsAtTheirBounds)
{
    const std::pair<std::optional<int>, const char *> rows[] = {
        { std::nullopt, "battery.0percent" },
        { 76, "battery.100percent" },
        { 75, "battery.75percent" },
        { 51, "battery.75percent" },
        { 50, "battery.50percent" },
        { 26, "battery.50percent" },
        { 25, "battery.25percent" },
        { 11, "battery.25percent" },
        { 10, "battery.0percent" },
        { 0, "battery.0percent" },
    };
    for (const auto &[charge, symbol] : rows) {
        // A missing charge is traced as -1, so a failing row can still be told apart in the
        // output.
        SCOPED_TRACE(charge.value_or(-1));
        EXPECT_EQ(chargeSymbolName(charge), QString::fromLatin1(symbol));
    }
}

TEST(BatteryPresentation, SummaryTextsAndAccessibilityLabels)
{
    // Each row gives the two optional inputs and the expected value of every field of the summary,
    // so one table covers tint, texts, symbol and spoken label together.
    struct Row
    {
        const char *name;
        std::optional<BatterySnapshot> snapshot;
        std::optional<NativeBatteryHealthReading> native;
        Tint tint;
        QString power;
        QString capacity;
        std::optional<QString> cycles;
        QString condition;
        QString conditionSymbol;
        QString label;
    };
    // The rows establish these rules. No reading gives gray and "Checking" texts. Cycles appear
    // only when reported, and charging wins over a connected adapter. Normal maps to green,
    // notAvailable to gray, serviceRecommended to orange and serviceRequired to red. The spoken
    // label says "per cent" and "not available" where the visible texts use "%" and "Not
    // available".
    const Row rows[] = {
        { "before any reading", std::nullopt, std::nullopt, Tint::gray, "Checking",
            QStringLiteral("Maximum capacity Checking\u2026"), std::nullopt, QStringLiteral("Checking\u2026"), "clock",
            QStringLiteral("Charge \u2014, Checking. Condition Checking\u2026. Maximum capacity not available. Cycle "
                           "count not available.") },
        { "normal on battery", snapshot(87), native(NativeBatteryCondition::normal, 91, 212), Tint::green, "On battery",
            "Maximum capacity 91%", QStringLiteral("\u00b7 212 cycles"), "Normal", "checkmark.circle.fill",
            "Charge 87%, On battery. Condition Normal. Maximum capacity 91 per cent. Cycle count 212." },
        { "no figures from the system", snapshot(40, true), native(NativeBatteryCondition::notAvailable), Tint::gray,
            "On power adapter", "Maximum capacity Not available", std::nullopt, "Not Available", "questionmark.circle",
            "Charge 40%, On power adapter. Condition Not Available. Maximum capacity not available. Cycle count not "
            "available." },
        { "charging wins over the adapter", snapshot(60, true, true),
            native(NativeBatteryCondition::serviceRecommended, 79), Tint::orange, "Charging", "Maximum capacity 79%",
            std::nullopt, "Service Recommended", "exclamationmark.triangle.fill",
            "Charge 60%, Charging. Condition Service Recommended. Maximum capacity 79 per cent. Cycle count not "
            "available." },
        { "service required", snapshot(5), native(NativeBatteryCondition::serviceRequired, std::nullopt, 1400),
            Tint::red, "On battery", "Maximum capacity Not available", QStringLiteral("\u00b7 1400 cycles"),
            "Service Required", "exclamationmark.octagon.fill",
            "Charge 5%, On battery. Condition Service Required. Maximum capacity not available. Cycle count 1400." },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const BatterySummaryPresentation summary = presentBatterySummary(row.snapshot, row.native);
        EXPECT_EQ(summary.tint, row.tint);
        EXPECT_EQ(summary.powerSourceText, row.power);
        EXPECT_EQ(summary.maximumCapacityText, row.capacity);
        EXPECT_EQ(summary.cyclesText, row.cycles);
        EXPECT_EQ(summary.conditionText, row.condition);
        EXPECT_EQ(summary.conditionSymbol, row.conditionSymbol);
        EXPECT_EQ(summary.accessibilityLabel, row.label);
    }
}

TEST(BatteryPresentation, CoveredServiceBannerAsksAboutTheConditionOrNotAvailable)
{
    // With no health reading, the coverage question is asked about notAvailable rather than being
    // skipped. The banner symbol is the octagon only for serviceRequired and the triangle
    // otherwise.
    EXPECT_EQ(
        presentBatterySummary(std::nullopt, std::nullopt).coverageCondition, NativeBatteryCondition::notAvailable);
    EXPECT_EQ(presentBatterySummary(std::nullopt, std::nullopt).bannerSymbol, "exclamationmark.triangle.fill");
    const auto recommended = presentBatterySummary(std::nullopt, native(NativeBatteryCondition::serviceRecommended));
    EXPECT_EQ(recommended.coverageCondition, NativeBatteryCondition::serviceRecommended);
    EXPECT_EQ(recommended.bannerSymbol, "exclamationmark.triangle.fill");
    EXPECT_EQ(presentBatterySummary(std::nullopt, native(NativeBatteryCondition::serviceRequired)).bannerSymbol,
        "exclamationmark.octagon.fill");
}

TEST(BatteryPresentation, ChargeLimitBodyFollowsTheFirstReading)
{
    using Body = ChargeLimitPresentation::Body;
    // Only this snapshot carries a charge limit. The plain snapshot(80) below has none, which
    // gives the noLimit body.
    BatterySnapshot limited = snapshot(80, true);
    limited.chargeLimitPercent = 80;
    // The first argument gates everything: while it is false the body stays checking. Once it is
    // true, a missing snapshot gives noLimit, just as a snapshot without a limit does.
    EXPECT_EQ(presentChargeLimit(false, std::nullopt), (ChargeLimitPresentation { Body::checking, {} }));
    EXPECT_EQ(presentChargeLimit(true, limited), (ChargeLimitPresentation { Body::limit, "80%" }));
    EXPECT_EQ(presentChargeLimit(true, snapshot(80)), (ChargeLimitPresentation { Body::noLimit, {} }));
    EXPECT_EQ(presentChargeLimit(true, std::nullopt), (ChargeLimitPresentation { Body::noLimit, {} }))
        << "a reading without a battery";
}

TEST(BatteryPresentation, TemperatureTexts)
{
    // The lambda wraps a 50% reading with only the temperature changed, so each expectation
    // isolates the temperature path.
    const auto withTemperature = [](std::optional<double> celsius) {
        BatterySnapshot reading = snapshot(50);
        reading.temperatureCelsius = celsius;
        return std::optional(reading);
    };
    // Rounding is to one decimal place: 29.96 becomes 30.0 and 31.44 becomes 31.4. No snapshot
    // reads "Checking…", while a snapshot without a temperature reads "Not available".
    EXPECT_EQ(currentTemperatureText(withTemperature(29.96)), QStringLiteral("30.0\u00b0C"));
    EXPECT_EQ(currentTemperatureText(withTemperature(31.44)), QStringLiteral("31.4\u00b0C"));
    EXPECT_EQ(currentTemperatureText(std::nullopt), QStringLiteral("Checking\u2026"));
    EXPECT_EQ(currentTemperatureText(withTemperature(std::nullopt)), "Not available");
    EXPECT_EQ(temperatureLevelText(45), QStringLiteral("45\u00b0C"));
    EXPECT_EQ(temperatureAlertLine(38), QStringLiteral("Battery temperature has reached your 38\u00b0C alert level."));
    // Only denied shows the notice. Unknown and notDetermined are treated like authorized.
    for (auto state : { NotificationPreferenceState::notDetermined, NotificationPreferenceState::authorized,
             NotificationPreferenceState::provisional, NotificationPreferenceState::unknown })
        EXPECT_FALSE(showsNotificationsOffNotice(state));
    EXPECT_TRUE(showsNotificationsOffNotice(NotificationPreferenceState::denied));
}

// Builds a check record with a fixed creation time and only the phase set, so step colours and
// buttons depend on the phase alone.
BatteryCheckRecord check(BatteryCheckPhase phase)
{
    BatteryCheckRecord record;
    record.createdAt = at("2026-03-01T09:30:00Z");
    record.phase = phase;
    return record;
}

TEST(BatteryPresentation, StepColoursByPhase)
{
    using C = Tint;
    using P = BatteryCheckPhase;
    // Each array holds four step colours, blue for steps reached. readyAtFull and waitingForUnplug
    // still sit on the first step. paused and cancelled look like no check at all, and complete
    // fills every step.
    const C b = C::blue, s = C::secondary;
    const std::pair<std::optional<P>, std::array<C, 4>> rows[] = {
        { std::nullopt, { s, s, s, s } },
        { P::chargingToFull, { b, s, s, s } },
        { P::readyAtFull, { b, s, s, s } },
        { P::waitingForUnplug, { b, s, s, s } },
        { P::dischargingToTen, { b, b, s, s } },
        { P::rechargingToFull, { b, b, b, s } },
        { P::holdingAtFull, { b, b, b, b } },
        { P::paused, { s, s, s, s } },
        { P::complete, { b, b, b, b } },
        { P::cancelled, { s, s, s, s } },
    };
    for (const auto &[phase, colours] : rows) {
        // The phase is traced by its enum value, with -1 for no active check.
        SCOPED_TRACE(phase ? int(*phase) : -1);
        HealthCheckInputs inputs;
        if (phase)
            inputs.activeCheck = check(*phase);
        // Default inputs leave everything else unset, so the colours come from activeCheck alone.
        EXPECT_EQ(presentHealthCheck(inputs, london).stepColours, colours);
    }
}

TEST(BatteryPresentation, HealthCheckButtonsAndStatusBlock)
{
    using P = BatteryCheckPhase;
    // The fields are, in order: the active check, two flags, and the last finished check. With the
    // first flag false, Set Up shows but stays disabled.
    HealthCheckInputs idle { std::nullopt, false, false, std::nullopt };
    HealthCheckPresentation card = presentHealthCheck(idle, london);
    EXPECT_TRUE(card.showsSetUp);
    EXPECT_FALSE(card.setUpEnabled) << "a monitor runs";
    EXPECT_FALSE(card.showsStop);
    EXPECT_FALSE(card.phaseTitle);
    EXPECT_FALSE(card.comparisonText);

    // At readyAtFull, Start and Stop both show. Start is enabled only by the third field, as the
    // next line proves by flipping it to true.
    card = presentHealthCheck({ check(P::readyAtFull), false, false, std::nullopt }, london);
    EXPECT_TRUE(card.showsStart && card.showsStop);
    EXPECT_FALSE(card.startEnabled) << "not yet full on power";
    EXPECT_FALSE(card.showsSetUp);
    EXPECT_TRUE(presentHealthCheck({ check(P::readyAtFull), false, true, std::nullopt }, london).startEnabled);

    card = presentHealthCheck({ check(P::paused), false, false, std::nullopt }, london);
    EXPECT_TRUE(card.showsResume && card.showsStop);
    EXPECT_EQ(card.phaseTitle, "Check paused");

    // The finished record carries an ending reading so that a comparison text could be built. The
    // loop then proves that it is still withheld during every active phase.
    BatteryCheckRecord earlier = check(P::complete);
    earlier.completedAt = at("2026-02-01T10:00:00Z");
    earlier.endingHealth = BatteryHealthReading {};
    for (P phase :
        { P::chargingToFull, P::waitingForUnplug, P::dischargingToTen, P::rechargingToFull, P::holdingAtFull }) {
        SCOPED_TRACE(int(phase));
        card = presentHealthCheck({ check(phase), false, false, earlier }, london);
        EXPECT_TRUE(card.showsStop);
        EXPECT_FALSE(card.showsStart || card.showsResume || card.showsSetUp);
        EXPECT_EQ(card.phaseTitle, healthCheckPhaseTitle(phase));
        // The Battery Settings link appears only in the two phases that need the Mac charged.
        EXPECT_EQ(card.showsSettingsLink, phase == P::chargingToFull || phase == P::rechargingToFull);
        EXPECT_FALSE(card.comparisonText) << "hidden while a check is active";
    }
    EXPECT_EQ(healthCheckPhaseTitle(P::dischargingToTen), "Use your Mac until 10%");
    EXPECT_EQ(healthCheckPhaseInstruction(P::readyAtFull),
        QStringLiteral("Your battery is fully charged. Start the check when you\u2019re ready to unplug and use your "
                       "Mac normally."));
    // With no active check and the first flag true, the finished record produces a comparison
    // text.
    EXPECT_TRUE(presentHealthCheck({ std::nullopt, true, false, earlier }, london).comparisonText);
}

TEST(BatteryPresentation, ComparisonTexts)
{
    // Builds a health reading where either the percentage or the condition text may be missing.
    const auto reading = [](std::optional<int> percent, std::optional<QString> condition) {
        BatteryHealthReading health;
        health.healthPercent = percent;
        health.healthCondition = condition;
        return health;
    };
    struct Row
    {
        const char *name;
        std::optional<Date> completedAt;
        std::optional<BatteryHealthReading> start;
        std::optional<BatteryHealthReading> end;
        QString expected;
    };
    // Percentages are compared only when both ends have one, as in 92 to 91. If either is missing,
    // the condition texts are compared, with "Not available" filling gaps. Without completedAt,
    // the date falls back to createdAt. In the last row, 23:30 UTC in summer is 00:30 local time
    // on the next day, which is the date shown.
    const Row rows[] = {
        { "percentages", at("2026-03-01T09:30:00Z"), reading(92, "Normal"), reading(91, "Normal"),
            "Last health check on 1 Mar 2026: maximum capacity changed from 92% to 91%. Small changes can happen when "
            "the kernel recalculates the estimate." },
        { "conditions", at("2026-03-01T09:30:00Z"), reading(std::nullopt, "Normal"),
            reading(std::nullopt, "Service Recommended"),
            "Last health check on 1 Mar 2026: the kernel's battery condition changed from Normal to Service "
            "Recommended." },
        { "one percentage missing", at("2026-03-01T09:30:00Z"), reading(92, std::nullopt),
            reading(std::nullopt, "Normal"),
            "Last health check on 1 Mar 2026: the kernel's battery condition changed from Not available to Normal." },
        { "no starting reading, dated by creation", std::nullopt, std::nullopt, reading(91, std::nullopt),
            "Last health check on 28 Feb 2026: the kernel's battery condition changed from Not available to Not "
            "available." },
        // Just after midnight in summer time: the local day.
        { "local day", at("2026-06-30T23:30:00Z"), reading(90, {}), reading(89, {}),
            "Last health check on 1 Jul 2026: maximum capacity changed from 90% to 89%. Small changes can happen when "
            "the kernel recalculates the estimate." },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        BatteryCheckRecord record = check(BatteryCheckPhase::complete);
        // The creation time differs from every completedAt, so the fallback row shows which of the
        // two dates was used.
        record.createdAt = at("2026-02-28T12:00:00Z");
        record.completedAt = row.completedAt;
        record.startingHealth = row.start;
        record.endingHealth = row.end;
        EXPECT_EQ(healthCheckComparisonText(record, london), row.expected);
    }
}

// Builds a monitor session in a given phase, with samples that default to none.
BatteryMonitorSession monitor(BatteryMonitorPhase phase, std::vector<BatteryMonitorSample> samples = {})
{
    BatteryMonitorSession session;
    session.phase = phase;
    session.samples = std::move(samples);
    return session;
}

// The sample's fields after the time and charge are nominal capacity, power connected and
// temperature, as the snapshot conversion below shows. This gives no capacity, on battery and no
// temperature.
BatteryMonitorSample sample(const char *iso, int charge)
{
    return { at(iso), charge, std::nullopt, false, std::nullopt };
}

TEST(BatteryPresentation, MonitorStatusPerPhase)
{
    using P = BatteryMonitorPhase;
    // Both rows without a monitor share this message; only their titles depend on the ready flag.
    const QString startMessage
        = "Start at 100%, unplug and use your Mac normally. Monitoring ends at 10% and creates a local report.";
    struct Row
    {
        std::optional<P> phase;
        bool ready;
        QString title;
        QString message;
    };
    // Cancelled and failed share a title but keep separate messages.
    const Row rows[] = {
        { std::nullopt, true, "Ready at 100%", startMessage },
        { std::nullopt, false, "Charge to 100% to begin", startMessage },
        { P::waitingForUnplug, false, QStringLiteral("Ready \u2014 unplug to begin"),
            "Unplug your Mac to start monitoring." },
        { P::recording, false, "Monitoring battery use",
            "Keep using your Mac normally. Monitoring ends at 10%. If you reconnect power, the report will note the "
            "interruption." },
        { P::complete, false, "Report ready", "Your local report is ready." },
        { P::cancelled, false, "Monitoring stopped",
            "Monitoring was stopped and the available results were saved in an incomplete report." },
        { P::failed, false, "Monitoring stopped",
            "Monitoring ended before the battery reached 10%. Open the incomplete report for the available results." },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.title.toStdString());
        MonitorInputs inputs;
        if (row.phase)
            inputs.activeMonitor = monitor(*row.phase);
        inputs.isMonitorReadyToBegin = row.ready;
        const MonitorPresentation card = presentMonitor(inputs, london);
        EXPECT_EQ(card.statusTitle, row.title);
        EXPECT_EQ(card.statusMessage, row.message);
        // Start shows only without a monitor, and is enabled only when the battery is also ready.
        EXPECT_EQ(card.showsStart, !row.phase);
        EXPECT_EQ(card.startEnabled, !row.phase && row.ready);
        // The settings link shows only without a monitor and while not ready.
        EXPECT_EQ(card.showsSettingsLink, !row.phase && !row.ready) << "not while a failed monitor is held";
        EXPECT_TRUE(card.showsEmptyChartText) << "no samples yet";
    }
}

TEST(BatteryPresentation, MonitorReportsShowTogetherWhateverTheMonitor)
{
    MonitorInputs inputs;
    // Reports and the last-completed line are shown even while a monitor is recording.
    inputs.activeMonitor = monitor(BatteryMonitorPhase::recording, { sample("2026-03-01T09:30:00Z", 99) });
    inputs.lastMonitorCompletedAt = at("2026-03-01T09:30:40Z");
    inputs.hasReport = true;
    inputs.hasIncompleteReport = true;
    const MonitorPresentation card = presentMonitor(inputs, london);
    // London keeps UTC in winter, so 09:30:40 UTC prints as 09:30; the seconds are dropped.
    EXPECT_EQ(card.lastCompletedText, "Last completed 1 Mar 2026, 09:30");
    EXPECT_TRUE(card.showsReportRow);
    EXPECT_TRUE(card.showsIncompleteReport);
    EXPECT_FALSE(card.showsEmptyChartText);
    // Without a completion time, there is no last-completed text.
    EXPECT_FALSE(presentMonitor({}, london).lastCompletedText);
}

TEST(BatteryChartGeometry, PlotsTheSamplesElseTheSnapshot)
{
    const auto recorded = monitor(
        BatteryMonitorPhase::recording, { sample("2026-03-01T09:30:00Z", 99), sample("2026-03-01T09:31:00Z", 98) });
    // A monitor that has samples plots them as they are, ignoring the snapshot.
    EXPECT_EQ(BatteryChartGeometry::plottedSamples(recorded, snapshot(50)), recorded.samples);
    BatterySnapshot reading = snapshot(50, true);
    reading.nominalCapacity = 4000;
    reading.temperatureCelsius = 31.5;
    EXPECT_EQ(BatteryChartGeometry::plottedSamples(monitor(BatteryMonitorPhase::waitingForUnplug), reading),
        (std::vector { BatteryMonitorSample { reading.capturedAt, 50, 4000, true, 31.5 } }));
    EXPECT_TRUE(BatteryChartGeometry::plottedSamples(std::nullopt, std::nullopt).empty());
}

TEST(BatteryChartGeometry, DomainEndsAtTheLaterOfNowAndTheLastSample)
{
    using G = BatteryChartGeometry::Domain;
    const Date now = at("2026-03-01T12:00:00Z");
    // The window is six hours long and ends at the later of now and the last sample's time. With
    // now at 12:00 it runs from 06:00; a last sample at 12:30 shifts it to 06:30–12:30.
    EXPECT_EQ(BatteryChartGeometry::domain({}, now), (G { at("2026-03-01T06:00:00Z"), now }));
    EXPECT_EQ(BatteryChartGeometry::domain({ sample("2026-03-01T11:00:00Z", 50) }, now),
        (G { at("2026-03-01T06:00:00Z"), now }));
    // Clock set back: the last sample lies in the future.
    EXPECT_EQ(BatteryChartGeometry::domain({ sample("2026-03-01T12:30:00Z", 50) }, now),
        (G { at("2026-03-01T06:30:00Z"), at("2026-03-01T12:30:00Z") }));
    // The last in order, not the latest date.
    EXPECT_EQ(
        BatteryChartGeometry::domain({ sample("2026-03-01T13:00:00Z", 50), sample("2026-03-01T11:00:00Z", 49) }, now),
        (G { at("2026-03-01T06:00:00Z"), now }));
}

TEST(BatteryChartGeometry, NearestSampleTiesToTheEarlierInTheList)
{
    const std::vector samples { sample("2026-03-01T09:00:00Z", 90), sample("2026-03-01T09:10:00Z", 80),
        sample("2026-03-01T09:20:00Z", 70) };
    // 09:05 is exactly 5 minutes from both 09:00 and 09:10, and the tie goes to the earlier entry
    // in the list. One second later, 09:10 is nearer.
    EXPECT_EQ(BatteryChartGeometry::nearestSample(samples, at("2026-03-01T09:05:00Z"))->chargePercent, 90)
        << "exact midpoint";
    EXPECT_EQ(BatteryChartGeometry::nearestSample(samples, at("2026-03-01T09:05:01Z"))->chargePercent, 80);
    // Times outside the samples clamp to the last and first samples.
    EXPECT_EQ(BatteryChartGeometry::nearestSample(samples, at("2026-03-01T10:00:00Z"))->chargePercent, 70);
    EXPECT_EQ(BatteryChartGeometry::nearestSample(samples, at("2026-03-01T08:00:00Z"))->chargePercent, 90);
    const std::vector repeated { sample("2026-03-01T09:00:00Z", 90), sample("2026-03-01T09:00:00Z", 89) };
    // Among equal times, the first in the list wins.
    EXPECT_EQ(BatteryChartGeometry::nearestSample(repeated, at("2026-03-01T09:00:00Z"))->chargePercent, 90);
    // An empty list gives no sample rather than a default one.
    EXPECT_FALSE(BatteryChartGeometry::nearestSample({}, at("2026-03-01T09:00:00Z")));
}

TEST(BatteryChartGeometry, HourMarksKeepTheRepeatedHourWhenSummerTimeEnds)
{
    // Collects just the labels, so each expectation reads as the local clock faces in order.
    const auto labels = [](const char *start, const char *end, const QTimeZone &zone) {
        QStringList texts;
        for (const auto &mark : BatteryChartGeometry::hourMarks({ at(start), at(end) }, zone))
            texts.append(mark.label);
        return texts;
    };
    // 25 Oct 2026: 02:00 BST goes back to 01:00 GMT, so 01:00 comes twice.
    EXPECT_EQ(labels("2026-10-24T22:30:00Z", "2026-10-25T04:30:00Z", london),
        (QStringList { "00:00", "01:00", "01:00", "02:00", "03:00", "04:00" }));
    // 29 Mar 2026: 01:00 GMT jumps to 02:00 BST; there is no 01:00.
    EXPECT_EQ(labels("2026-03-28T22:30:00Z", "2026-03-29T04:30:00Z", london),
        (QStringList { "23:00", "00:00", "02:00", "03:00", "04:00", "05:00" }));
    // Both ends count; a half-hour zone still marks whole local hours.
    EXPECT_EQ(labels("2026-03-01T06:00:00Z", "2026-03-01T12:00:00Z", QTimeZone::utc()),
        (QStringList { "06:00", "07:00", "08:00", "09:00", "10:00", "11:00", "12:00" }));
    // Kolkata is UTC+5:30, so 06:00 UTC is 11:30 local. The first whole local hour, 12:00, is
    // 06:30 UTC. The domain ends at 12:00 UTC, which is 17:30 local, so marks fall at 12 through
    // 17: six in all.
    const auto kolkata = BatteryChartGeometry::hourMarks(
        { at("2026-03-01T06:00:00Z"), at("2026-03-01T12:00:00Z") }, QTimeZone("Asia/Kolkata"));
    // ASSERT rather than EXPECT, so front() is never called on a short result.
    ASSERT_EQ(kolkata.size(), 6u);
    EXPECT_EQ(kolkata.front().at, at("2026-03-01T06:30:00Z"));
    EXPECT_EQ(kolkata.front().label, "12:00");
}

TEST(BatteryChartGeometry, SelectionText)
{
    // The text is the charge and local time to the second: 08:30:15 UTC in summer is 09:30:15 in
    // London.
    EXPECT_EQ(BatteryChartGeometry::selectionText(sample("2026-07-01T08:30:15Z", 87), london),
        QStringLiteral("87% \u00b7 09:30:15"));
}

} // namespace
} // namespace battery_presentation_test

} // namespace velmorant::ui
