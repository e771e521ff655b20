/*
 * Builds the plain-text report for one battery monitor session from the session record and a
 * device profile. text() keeps only the samples taken off power and takes the start charge from
 * the stored initial charge, or else from the first of those samples. It divides the charge lost
 * by the hours from batteryPoweredDuration to get the drain rate. It then writes a header, a
 * result block, up to ten foreground apps ranked by sortForegroundActivity, any session events and
 * fixed notes, one entry per line. durationText formats both the session's duration and each app's
 * time.
 */
#include "battery/BatteryMonitorReport.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace velmorant::BatteryMonitorReport {

namespace {

// Placed between an app name or an event time and the text that follows it.
const QString emDash = QStringLiteral(" \u2014 ");

// Holds pointers into session.samples, so the result is usable only while that vector lives
// unchanged; stored order is kept, so front and back are the first and last readings taken on
// battery.
std::vector<const BatteryMonitorSample *> batterySamples(const BatteryMonitorSession &session)
{
    std::vector<const BatteryMonitorSample *> samples;
    for (const auto &sample : session.samples) {
        if (!sample.isPowerConnected)
            samples.push_back(&sample);
    }
    return samples;
}

QString integrityText(const BatteryMonitorSession &session)
{
    // Only a complete session is judged by its interruptions; waiting, recording, cancelled and
    // failed sessions all read as incomplete.
    if (session.phase == BatteryMonitorPhase::complete) {
        return session.powerInterruptions.empty()
            ? QStringLiteral("Complete")
            : QStringLiteral("Power interrupted \u2014 interpret results with caution");
    }
    // A session with no stored failure message gets the generic reason.
    return QStringLiteral("Incomplete \u2014 ")
        + session.failureMessage.value_or(QStringLiteral("the session did not reach 10%"));
}

} // namespace

double batteryPoweredDuration(const BatteryMonitorSession &session)
{
    // Without both ends the duration is 0, which in turn makes text() report a drain rate of 0.
    if (!session.startedAt || !session.completedAt)
        return 0;
    const double elapsed = session.completedAt->secondsSince(*session.startedAt);
    double interrupted = 0;
    for (const auto &interruption : session.powerInterruptions) {
        // An interruption with no disconnectedAt is counted up to completion. Example: elapsed
        // 7200 s, one interruption from 1000 to 1600 and one open from 6000: 600 + 1200 are
        // subtracted, leaving 5400.
        const double length
            = interruption.disconnectedAt.value_or(*session.completedAt).secondsSince(interruption.connectedAt);
        // A negative length, with the disconnect stamped before the connect, is skipped rather
        // than adding time back.
        if (length >= 0)
            interrupted += length;
    }
    // Overlapping interruptions can add up to more than the elapsed time; the floor keeps the
    // result at 0 or above.
    return std::max(elapsed - interrupted, 0.0);
}

QString durationText(double seconds)
{
    // Far beyond any recorded session; keeps the conversion to a whole number defined.
    constexpr double ceiling = 1e15;
    const double rounded = std::round(seconds);
    // NaN is tested first because std::clamp passes NaN through and converting it to an integer is
    // undefined. Example: 3599.6 rounds to 3600, giving "1h 0m", while 3599.4 gives 3599 and
    // "59m".
    const auto whole = static_cast<long long>(std::isnan(rounded) ? 0.0 : std::clamp(rounded, 0.0, ceiling));
    const long long hours = whole / 3600;
    const long long minutes = (whole % 3600) / 60;
    // Leftover seconds are dropped, so 59 s reads "0m".
    if (whole >= 3600)
        return QStringLiteral("%1h %2m").arg(hours).arg(minutes);
    return QStringLiteral("%1m").arg(minutes);
}

std::vector<BatteryForegroundActivity> sortForegroundActivity(std::vector<BatteryForegroundActivity> activity)
{
    // std::stable_sort with a greater-than comparison puts the largest first and keeps the stored
    // order of ties; the vector arrives by value, so the session's own list is not reordered.
    std::stable_sort(activity.begin(), activity.end(),
        [](const auto &a, const auto &b) { return a.sampledActiveSeconds > b.sampledActiveSeconds; });
    return activity;
}

QString text(const BatteryMonitorSession &session, const DeviceProfile &profile, Date now, const QTimeZone &zone)
{
    const auto dateTime = [&](Date date) { return enGB::mediumDateTime(date, zone); };
    const auto optionalDateTime
        = [&](const std::optional<Date> &date) { return date ? dateTime(*date) : QStringLiteral("Unknown"); };

    const auto samples = batterySamples(session);
    // Example: no initial charge stored and battery samples reading 80 … 50 give start 80 and end
    // 50; with no battery samples both are 0.
    const int startCharge = session.initialChargePercent.value_or(samples.empty() ? 0 : samples.front()->chargePercent);
    const int endCharge = samples.empty() ? 0 : samples.back()->chargePercent;
    const double duration = batteryPoweredDuration(session);
    const double hours = duration / 3600;
    // Example: 80 to 50 over 5400 s (1.5 h) gives 30 / 1.5 = 20.0 % per hour; a charge that rose
    // reads 0, never negative.
    const double drainRate = hours > 0 ? std::max(startCharge - endCharge, 0) / hours : 0;

    // Each underline is as long as its heading: 32, 6, 23, 14 and 5 characters.
    QStringList lines {
        QStringLiteral("Velmorant Battery Monitor Report"),
        QString(32, QLatin1Char('=')),
        QStringLiteral("Report ID: ") + session.id.toString(),
        QStringLiteral("Created: ") + dateTime(session.completedAt.value_or(now)),
        QStringLiteral("Device: %1 (%2)").arg(profile.modelName, profile.modelIdentifier),
        QStringLiteral("Processor: ") + profile.chipName,
        QStringLiteral("System: ") + profile.macOSVersion,
        QString(),
        QStringLiteral("Result"),
        QString(6, QLatin1Char('-')),
        QStringLiteral("Integrity: ") + integrityText(session),
        QStringLiteral("Started: ") + optionalDateTime(session.startedAt),
        QStringLiteral("Completed: ") + optionalDateTime(session.completedAt),
        QStringLiteral("Charge: %1% to %2%").arg(startCharge).arg(endCharge),
        QStringLiteral("Battery-powered duration: ") + durationText(duration),
        QString::asprintf("Average battery drain: %.1f%% per hour", drainRate),
        QStringLiteral("Power interruptions: %1").arg(session.powerInterruptions.size()),
        QString(),
        QStringLiteral("Foreground app activity"),
        QString(23, QLatin1Char('-')),
    };

    // An empty list prints a notice instead of a blank section.
    if (session.foregroundActivity.empty()) {
        lines << QStringLiteral("Foreground application activity was unavailable for this session.");
    } else {
        const auto sorted = sortForegroundActivity(session.foregroundActivity);
        // At most ten apps, numbered from 1.
        for (size_t i = 0; i < sorted.size() && i < 10; ++i)
            lines << QString::number(i + 1) + QStringLiteral(". ") + sorted[i].applicationName + emDash
                    + durationText(sorted[i].sampledActiveSeconds);
    }

    // The events section is left out entirely when there are none; events print in stored order.
    if (!session.events.empty()) {
        lines << QString() << QStringLiteral("Session events") << QString(14, QLatin1Char('-'));
        for (const auto &event : session.events)
            lines << dateTime(event.capturedAt) + emDash + enumText(event.kind) + QStringLiteral(": ") + event.detail;
    }

    lines << QString() << QStringLiteral("Notes") << QString(5, QLatin1Char('-'))
          << QStringLiteral(
                 "Foreground app activity describes which app was active during samples. It does not measure "
                 "per-app battery use or Activity Monitor Energy Impact.")
          << QStringLiteral("This report was generated locally. Velmorant did not upload its contents.")
          << QStringLiteral("The device serial number is intentionally omitted.");

    // The report ends with a newline after its last line.
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

} // namespace velmorant::BatteryMonitorReport
