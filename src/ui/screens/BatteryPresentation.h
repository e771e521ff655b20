#pragma once

#include "battery/BatteryCheckRecord.h"
#include "battery/BatteryMonitorSession.h"
#include "battery/BatterySnapshot.h"
#include "battery/NativeBatteryHealthReading.h"
#include "core/Date.h"
#include "core/NotificationPreferenceState.h"
#include "ui/shared/Colours.h"

#include <QString>
#include <QTimeZone>

#include <array>
#include <optional>

namespace velmorant::ui {

// The summary card and the covered-service banner.
struct BatterySummaryPresentation
{
    Tint tint = Tint::gray;
    QString chargeSymbol;
    QString chargeText; // "87%", "—" before the first reading
    QString powerSourceText;
    QString maximumCapacityText; // "Maximum capacity 91%"
    std::optional<QString> cyclesText; // "· 212 cycles"
    QString conditionText;
    QString conditionSymbol;
    QString accessibilityLabel;
    // The condition the dashboard's coverage predicate is asked about.
    NativeBatteryCondition coverageCondition = NativeBatteryCondition::notAvailable;
    QString bannerSymbol;

    bool operator==(const BatterySummaryPresentation &) const = default;
};

BatterySummaryPresentation presentBatterySummary(
    const std::optional<BatterySnapshot> &snapshot, const std::optional<NativeBatteryHealthReading> &nativeHealth);

// Which charge symbol stands for a charge; "battery.0percent" without a reading.
QString chargeSymbolName(std::optional<int> chargePercent);

// The Charge Limit card's body: a placeholder until the first reading, then the limit the
// kernel reports or the text that there is none.
struct ChargeLimitPresentation
{
    enum class Body { checking, limit, noLimit };
    Body body = Body::checking;
    QString currentSetting; // "80%" with a limit

    bool operator==(const ChargeLimitPresentation &) const = default;
};

ChargeLimitPresentation presentChargeLimit(bool hasReadSnapshot, const std::optional<BatterySnapshot> &snapshot);

// "30.0°C" from 29.96; "Checking…" without a reading; "Not available" without a temperature.
QString currentTemperatureText(const std::optional<BatterySnapshot> &snapshot);
// "30°C"
QString temperatureLevelText(int celsius);
QString temperatureAlertLine(int thresholdCelsius);

// The notifications-off notice shows only for a denied permission.
bool showsNotificationsOffNotice(NotificationPreferenceState state);

// The Battery Health Check card.
struct HealthCheckStep
{
    const char16_t *title;
    const char *symbol;
};
extern const std::array<HealthCheckStep, 4> healthCheckSteps;

struct HealthCheckPresentation
{
    bool showsSetUp = false;
    bool setUpEnabled = false;
    bool showsStart = false;
    bool startEnabled = false;
    bool showsResume = false;
    bool showsStop = false;
    std::array<Tint, 4> stepColours {};
    // The status block: the active check's phase, or else the last result.
    std::optional<QString> phaseTitle;
    std::optional<QString> phaseInstruction;
    bool showsSettingsLink = false;
    std::optional<QString> comparisonText;

    bool operator==(const HealthCheckPresentation &) const = default;
};

struct HealthCheckInputs
{
    std::optional<BatteryCheckRecord> activeCheck;
    bool canStartBatteryActivity = false;
    bool isHealthCheckReadyToBegin = false;
    std::optional<BatteryCheckRecord> latestCompletedCheck;
};

HealthCheckPresentation presentHealthCheck(const HealthCheckInputs &inputs, const QTimeZone &zone);

QString healthCheckPhaseTitle(BatteryCheckPhase phase);
QString healthCheckPhaseInstruction(BatteryCheckPhase phase);
Tint healthCheckStepColour(std::optional<BatteryCheckPhase> activePhase, int step);
QString healthCheckComparisonText(const BatteryCheckRecord &record, const QTimeZone &zone);

// The Battery Monitor card, apart from its chart.
struct MonitorPresentation
{
    bool showsStart = true; // else "Stop Monitoring"
    bool startEnabled = false;
    QString statusTitle;
    QString statusMessage;
    bool showsSettingsLink = false;
    std::optional<QString> lastCompletedText;
    bool showsReportRow = false;
    bool showsIncompleteReport = false;
    bool showsEmptyChartText = true;

    bool operator==(const MonitorPresentation &) const = default;
};

struct MonitorInputs
{
    std::optional<BatteryMonitorSession> activeMonitor;
    bool isMonitorReadyToBegin = false;
    std::optional<Date> lastMonitorCompletedAt;
    bool hasReport = false;
    bool hasIncompleteReport = false;
};

MonitorPresentation presentMonitor(const MonitorInputs &inputs, const QTimeZone &zone);

} // namespace velmorant::ui
