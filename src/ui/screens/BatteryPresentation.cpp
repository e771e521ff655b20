/*
 * Turns battery readings, preferences and the state of a health check or a monitor session into
 * plain display values for the battery screen: texts, symbol names, tints and visibility flags. No
 * widgets are involved. An empty optional input means no reading has arrived yet, and each
 * function maps that case to a placeholder such as "Checking…" or "—". The anonymous helpers map a
 * condition to a tint or a symbol, a snapshot to a power-source phrase, and a check phase to a
 * step index. The exported present functions combine these helpers into the presentation structs
 * declared in the header.
 */
#include "ui/screens/BatteryPresentation.h"

#include <QLocale>

namespace velmorant::ui {

namespace {

// Shared placeholders. "Not available" is used once a source has answered but gave no value, and
// "Checking…" is used before any answer has arrived.
const QString notAvailable = QStringLiteral("Not available");
const QString checking = QStringLiteral("Checking\u2026");

// The value is not clamped, so 87 gives "87%" and any out-of-range value passes through unchanged.
QString percentText(int percent)
{
    return QString::number(percent) + QLatin1Char('%');
}

// A missing reading gets the same gray as notAvailable, so "not yet read" and "unknown" look
// alike.
Tint conditionTint(const std::optional<NativeBatteryHealthReading> &native)
{
    if (!native)
        return Tint::gray;
    switch (native->condition) {
    case NativeBatteryCondition::normal:
        return Tint::green;
    case NativeBatteryCondition::serviceRecommended:
        return Tint::orange;
    case NativeBatteryCondition::serviceRequired:
        return Tint::red;
    case NativeBatteryCondition::notAvailable:
        break;
    }
    // Reached for notAvailable and for any value the switch does not list.
    return Tint::gray;
}

std::pair<QString, QString> conditionTextAndSymbol(const std::optional<NativeBatteryHealthReading> &native)
{
    if (!native)
        return { checking, QStringLiteral("clock") };
    // Falls back to "Not Available" with a capital A, which differs from the shared notAvailable
    // text, when displayText yields nothing.
    const QString text = displayText(native->condition).value_or(QStringLiteral("Not Available"));
    switch (native->condition) {
    case NativeBatteryCondition::normal:
        return { text, QStringLiteral("checkmark.circle.fill") };
    case NativeBatteryCondition::serviceRecommended:
        return { text, QStringLiteral("exclamationmark.triangle.fill") };
    case NativeBatteryCondition::serviceRequired:
        return { text, QStringLiteral("exclamationmark.octagon.fill") };
    case NativeBatteryCondition::notAvailable:
        break;
    }
    // notAvailable, and any unlisted condition, gets the question-mark symbol with whatever text
    // was found above.
    return { text, QStringLiteral("questionmark.circle") };
}

QString powerSourceText(const std::optional<BatterySnapshot> &snapshot)
{
    // Without a snapshot this returns "Checking" with no ellipsis, unlike the shared checking
    // text.
    if (!snapshot)
        return QStringLiteral("Checking");
    // Charging is tested before isPowerConnected, so a snapshot with both flags set reads
    // "Charging".
    if (snapshot->isCharging)
        return QStringLiteral("Charging");
    if (snapshot->isPowerConnected)
        return QStringLiteral("On power adapter");
    return QStringLiteral("On battery");
}

// The check's step for each phase; -1 while paused or cancelled.
int stepIndex(BatteryCheckPhase phase)
{
    // The three phases before the discharge all map to step 0, so the first step lights as soon as
    // a check exists. holdingAtFull and complete both map to 3, so all four steps are lit at
    // completion.
    switch (phase) {
    case BatteryCheckPhase::chargingToFull:
    case BatteryCheckPhase::readyAtFull:
    case BatteryCheckPhase::waitingForUnplug:
        return 0;
    case BatteryCheckPhase::dischargingToTen:
        return 1;
    case BatteryCheckPhase::rechargingToFull:
        return 2;
    case BatteryCheckPhase::holdingAtFull:
    case BatteryCheckPhase::complete:
        return 3;
    case BatteryCheckPhase::paused:
    case BatteryCheckPhase::cancelled:
        break;
    }
    return -1;
}

} // namespace

// The thresholds are strict. 76–100 gives the 100 symbol, 51–75 the 75, 26–50 the 50, 11–25 the
// 25, and anything else, negatives included, the 0 symbol. For example, 50 gives
// "battery.50percent" and 51 gives "battery.75percent".
QString chargeSymbolName(std::optional<int> chargePercent)
{
    if (!chargePercent)
        return QStringLiteral("battery.0percent");
    const int charge = *chargePercent;
    if (charge > 75)
        return QStringLiteral("battery.100percent");
    if (charge > 50)
        return QStringLiteral("battery.75percent");
    if (charge > 25)
        return QStringLiteral("battery.50percent");
    if (charge > 10)
        return QStringLiteral("battery.25percent");
    return QStringLiteral("battery.0percent");
}

BatterySummaryPresentation presentBatterySummary(
    const std::optional<BatterySnapshot> &snapshot, const std::optional<NativeBatteryHealthReading> &nativeHealth)
{
    BatterySummaryPresentation summary;
    // The tint follows the health condition, not the charge level.
    summary.tint = conditionTint(nativeHealth);
    summary.chargeSymbol
        = chargeSymbolName(snapshot ? std::optional<int>(snapshot->chargePercent) : std::optional<int>());
    summary.chargeText = snapshot ? percentText(snapshot->chargePercent) : QStringLiteral("\u2014");
    summary.powerSourceText = powerSourceText(snapshot);

    // These two values collapse "no reading" and "reading without this field" into the same
    // nullopt; the capacity text below separates the two cases again by testing nativeHealth.
    const std::optional<int> capacity = nativeHealth ? nativeHealth->maximumCapacityPercent : std::nullopt;
    const std::optional<int> cycles = nativeHealth ? nativeHealth->cycleCount : std::nullopt;
    // With capacity 91 this gives "Maximum capacity 91%". With a reading that has no capacity it
    // appends "Not available", and with no reading at all it appends "Checking…".
    summary.maximumCapacityText = QStringLiteral("Maximum capacity ")
        + (capacity            ? percentText(*capacity)
                : nativeHealth ? notAvailable
                               : checking);
    // cyclesText stays empty when there is no count, which the summary view uses to hide the
    // cycles label.
    if (cycles)
        summary.cyclesText = QStringLiteral("\u00b7 %1 cycles").arg(*cycles);
    std::tie(summary.conditionText, summary.conditionSymbol) = conditionTextAndSymbol(nativeHealth);

    // Spells "per cent" for speech and says "not available" for both missing cases, where the
    // visible text would show "Checking…". For example: "Charge 87%, Charging. Condition <text>.
    // Maximum capacity 91 per cent. Cycle count 212."
    summary.accessibilityLabel = QStringLiteral("Charge ") + summary.chargeText + QStringLiteral(", ")
        + summary.powerSourceText + QStringLiteral(". Condition ") + summary.conditionText
        + QStringLiteral(". Maximum capacity ")
        + (capacity ? QString::number(*capacity) + QStringLiteral(" per cent") : QStringLiteral("not available"))
        + QStringLiteral(". Cycle count ") + (cycles ? QString::number(*cycles) : QStringLiteral("not available"))
        + QLatin1Char('.');

    // With no reading, the coverage question is asked about notAvailable.
    summary.coverageCondition = nativeHealth ? nativeHealth->condition : NativeBatteryCondition::notAvailable;
    // The octagon is used only for serviceRequired and the triangle for every other condition.
    // This only picks the symbol; whether the banner shows is decided by the caller.
    summary.bannerSymbol = summary.coverageCondition == NativeBatteryCondition::serviceRequired
        ? QStringLiteral("exclamationmark.octagon.fill")
        : QStringLiteral("exclamationmark.triangle.fill");
    return summary;
}

ChargeLimitPresentation presentChargeLimit(bool hasReadSnapshot, const std::optional<BatterySnapshot> &snapshot)
{
    // Before the first read, the default Body::checking is returned. After a read that produced no
    // snapshot, the result is noLimit, the same as a snapshot that has no limit.
    if (!hasReadSnapshot)
        return {};
    if (snapshot && snapshot->chargeLimitPercent)
        return { ChargeLimitPresentation::Body::limit, percentText(*snapshot->chargeLimitPercent) };
    return { ChargeLimitPresentation::Body::noLimit, {} };
}

QString currentTemperatureText(const std::optional<BatterySnapshot> &snapshot)
{
    if (!snapshot)
        return checking;
    if (!snapshot->temperatureCelsius)
        return notAvailable;
    // A fixed UK English locale keeps the decimal separator a point, whatever the system locale.
    // One decimal place is shown, so 29.96 becomes "30.0".
    const QLocale english(QLocale::English, QLocale::UnitedKingdom);
    return english.toString(*snapshot->temperatureCelsius, 'f', 1) + QStringLiteral("\u00b0C");
}

QString temperatureLevelText(int celsius)
{
    // Whole degrees, no decimals. The threshold picker items and the alert line both use this
    // function, so their wording matches.
    return QString::number(celsius) + QStringLiteral("\u00b0C");
}

QString temperatureAlertLine(int thresholdCelsius)
{
    return QStringLiteral("Battery temperature has reached your ") + temperatureLevelText(thresholdCelsius)
        + QStringLiteral(" alert level.");
}

bool showsNotificationsOffNotice(NotificationPreferenceState state)
{
    // Every state other than denied leaves the notice hidden.
    return state == NotificationPreferenceState::denied;
}

// The four entries line up with step indices 0–3 from stepIndex and with the four stepColours in
// HealthCheckPresentation.
const std::array<HealthCheckStep, 4> healthCheckSteps { {
    { u"Charge to 100%", "battery.100percent.bolt" },
    { u"Use on battery to 10%", "battery.25percent" },
    { u"Recharge to 100%", "battery.100percent.bolt" },
    { u"Keep connected for 1 hour", "hourglass" },
} };

QString healthCheckPhaseTitle(BatteryCheckPhase phase)
{
    switch (phase) {
    case BatteryCheckPhase::chargingToFull:
        return QStringLiteral("Charge to 100%");
    case BatteryCheckPhase::readyAtFull:
        return QStringLiteral("Ready to start");
    case BatteryCheckPhase::waitingForUnplug:
        return QStringLiteral("Unplug to begin");
    case BatteryCheckPhase::dischargingToTen:
        return QStringLiteral("Use your Mac until 10%");
    case BatteryCheckPhase::rechargingToFull:
        return QStringLiteral("Recharge to 100%");
    case BatteryCheckPhase::holdingAtFull:
        return QStringLiteral("Keep connected for 1 hour");
    case BatteryCheckPhase::paused:
        return QStringLiteral("Check paused");
    case BatteryCheckPhase::complete:
        return QStringLiteral("Check complete");
    case BatteryCheckPhase::cancelled:
        break;
    }
    // cancelled, and any unlisted phase, falls through to "Check stopped".
    return QStringLiteral("Check stopped");
}

QString healthCheckPhaseInstruction(BatteryCheckPhase phase)
{
    switch (phase) {
    case BatteryCheckPhase::chargingToFull:
        return QStringLiteral("Connect power and temporarily choose a 100% Charge Limit in Battery settings.");
    case BatteryCheckPhase::readyAtFull:
        return QStringLiteral("Your battery is fully charged. Start the check when you\u2019re ready to unplug and use "
                              "your Mac normally.");
    case BatteryCheckPhase::waitingForUnplug:
        return QStringLiteral("Unplug your Mac to begin the guided cycle.");
    case BatteryCheckPhase::dischargingToTen:
        return QStringLiteral("Use your Mac normally until the battery reaches 10%. If you reconnect power, the check "
                              "will note it.");
    case BatteryCheckPhase::rechargingToFull:
        return QStringLiteral("Connect power and recharge your battery to 100%.");
    case BatteryCheckPhase::holdingAtFull:
        return QStringLiteral("Keep your Mac connected and fully charged for one hour.");
    case BatteryCheckPhase::paused:
        return QStringLiteral(
            "Velmorant was not running, so the check paused. Review the current stage before resuming.");
    case BatteryCheckPhase::complete:
        return QStringLiteral("Your maximum-capacity comparison is ready.");
    case BatteryCheckPhase::cancelled:
        break;
    }
    // cancelled, and any unlisted phase, falls through to this text.
    return QStringLiteral("The health check was stopped.");
}

Tint healthCheckStepColour(std::optional<BatteryCheckPhase> activePhase, int step)
{
    if (!activePhase)
        return Tint::secondary;
    // A step is lit once the phase's index has reached it. For example, dischargingToTen has index
    // 1, so steps 0 and 1 are blue and steps 2 and 3 are secondary. paused and cancelled give -1,
    // so no step is lit, the same as with no active check.
    return stepIndex(*activePhase) >= step ? Tint::blue : Tint::secondary;
}

QString healthCheckComparisonText(const BatteryCheckRecord &record, const QTimeZone &zone)
{
    const QString prefix = QStringLiteral("Last health check on ")
        + enGB::mediumDate(record.completedAt.value_or(record.createdAt), zone);
    const auto &start = record.startingHealth;
    const auto &end = record.endingHealth;
    // The capacity comparison is used only when both readings exist and both carry healthPercent.
    // For example, 92 and 91 give "…changed from 92% to 91%. Small changes…". Otherwise the kernel
    // condition texts are compared instead.
    if (start && end && start->healthPercent && end->healthPercent) {
        return prefix + QStringLiteral(": maximum capacity changed from ") + percentText(*start->healthPercent)
            + QStringLiteral(" to ") + percentText(*end->healthPercent)
            + QStringLiteral(". Small changes can happen when the kernel recalculates the estimate.");
    }
    const auto condition = [](const std::optional<BatteryHealthReading> &reading) {
        // Each missing reading, or missing condition, reads "Not available".
        return reading && reading->healthCondition ? *reading->healthCondition : notAvailable;
    };
    return prefix + QStringLiteral(": the kernel's battery condition changed from ") + condition(start)
        + QStringLiteral(" to ") + condition(end) + QLatin1Char('.');
}

HealthCheckPresentation presentHealthCheck(const HealthCheckInputs &inputs, const QTimeZone &zone)
{
    HealthCheckPresentation card;
    const std::optional<BatteryCheckPhase> phase
        = inputs.activeCheck ? std::optional(inputs.activeCheck->phase) : std::nullopt;
    // The step colours are filled before the branch, so both the idle and the active layouts carry
    // them.
    for (int step = 0; step < int(card.stepColours.size()); ++step)
        card.stepColours[step] = healthCheckStepColour(phase, step);
    // With no active check, only the set-up control shows, plus the last comparison if one exists.
    // Phase title and instruction stay empty.
    if (!phase) {
        card.showsSetUp = true;
        card.setUpEnabled = inputs.canStartBatteryActivity;
        if (inputs.latestCompletedCheck)
            card.comparisonText = healthCheckComparisonText(*inputs.latestCompletedCheck, zone);
        return card;
    }
    // Start appears only in readyAtFull, and is enabled only when isHealthCheckReadyToBegin is
    // also set.
    card.showsStart = *phase == BatteryCheckPhase::readyAtFull;
    card.startEnabled = card.showsStart && inputs.isHealthCheckReadyToBegin;
    card.showsResume = *phase == BatteryCheckPhase::paused;
    // Stop shows for every active phase, including complete and cancelled.
    card.showsStop = true;
    card.phaseTitle = healthCheckPhaseTitle(*phase);
    card.phaseInstruction = healthCheckPhaseInstruction(*phase);
    // The settings link appears only in the two charging phases, whose instruction asks for a
    // change in Battery settings.
    card.showsSettingsLink
        = *phase == BatteryCheckPhase::chargingToFull || *phase == BatteryCheckPhase::rechargingToFull;
    return card;
}

MonitorPresentation presentMonitor(const MonitorInputs &inputs, const QTimeZone &zone)
{
    MonitorPresentation card;
    const QString startMessage = QStringLiteral(
        "Start at 100%, unplug and use your Mac normally. Monitoring ends at 10% and creates a local report.");
    // With no session, the Start control always shows. Its enabled state and title follow
    // readiness, and the settings link appears only while not ready.
    if (!inputs.activeMonitor) {
        card.showsStart = true;
        card.startEnabled = inputs.isMonitorReadyToBegin;
        card.statusTitle = inputs.isMonitorReadyToBegin ? QStringLiteral("Ready at 100%")
                                                        : QStringLiteral("Charge to 100% to begin");
        card.statusMessage = startMessage;
        card.showsSettingsLink = !inputs.isMonitorReadyToBegin;
    } else {
        // With an active session, startEnabled keeps its false default. The switch has no default
        // case, so an unlisted phase leaves the title and message empty.
        card.showsStart = false;
        switch (inputs.activeMonitor->phase) {
        case BatteryMonitorPhase::waitingForUnplug:
            card.statusTitle = QStringLiteral("Ready \u2014 unplug to begin");
            card.statusMessage = QStringLiteral("Unplug your Mac to start monitoring.");
            break;
        case BatteryMonitorPhase::recording:
            card.statusTitle = QStringLiteral("Monitoring battery use");
            card.statusMessage = QStringLiteral("Keep using your Mac normally. Monitoring ends at 10%. If you "
                                                "reconnect power, the report will note the interruption.");
            break;
        case BatteryMonitorPhase::complete:
            card.statusTitle = QStringLiteral("Report ready");
            card.statusMessage = QStringLiteral("Your local report is ready.");
            break;
        case BatteryMonitorPhase::cancelled:
            card.statusTitle = QStringLiteral("Monitoring stopped");
            card.statusMessage = QStringLiteral(
                "Monitoring was stopped and the available results were saved in an incomplete report.");
            break;
        case BatteryMonitorPhase::failed:
            card.statusTitle = QStringLiteral("Monitoring stopped");
            card.statusMessage = QStringLiteral("Monitoring ended before the battery reached 10%. Open the incomplete "
                                                "report for the available results.");
            break;
        }
    }
    // Example output: "Last completed <medium date>, 14:05". Both the date and the 24-hour time
    // are converted into the given zone.
    if (inputs.lastMonitorCompletedAt) {
        card.lastCompletedText = QStringLiteral("Last completed ")
            + enGB::mediumDate(*inputs.lastMonitorCompletedAt, zone) + QStringLiteral(", ")
            + inputs.lastMonitorCompletedAt->toDateTime().toTimeZone(zone).time().toString(QStringLiteral("HH:mm"));
    }
    card.showsReportRow = inputs.hasReport;
    card.showsIncompleteReport = inputs.hasIncompleteReport;
    // The empty-chart text shows when there is no session or when the session has no samples yet.
    card.showsEmptyChartText = !inputs.activeMonitor || inputs.activeMonitor->samples.empty();
    return card;
}

} // namespace velmorant::ui
