/*
 * Computes what the battery chart plots and where its time marks fall, as free functions over
 * sample lists, a Domain and a time zone. plottedSamples picks the data, and domain fixes the
 * six-hour window from it. hourMarks walks that window, while nearestSample and selectionText
 * serve hovering.
 */
#include "ui/screens/BatteryChartGeometry.h"

#include <cmath>

namespace velmorant::ui::BatteryChartGeometry {

namespace {

// Every zone's offset is a whole number of quarter hours.
constexpr double quarterHour = 900;

QDateTime local(Date date, const QTimeZone &zone)
{
    // Date keeps fractional Unix seconds; rounding to whole milliseconds gives the instant
    // QDateTime shows in the zone.
    return QDateTime::fromMSecsSinceEpoch(std::llround(date.unixSeconds() * 1000), zone);
}

} // namespace

std::vector<BatteryMonitorSample> plottedSamples(
    const std::optional<BatteryMonitorSession> &monitor, const std::optional<BatterySnapshot> &snapshot)
{
    // A monitor with an empty sample list falls through to the snapshot.
    if (monitor && !monitor->samples.empty())
        return monitor->samples;
    if (snapshot) {
        return { BatteryMonitorSample { snapshot->capturedAt, snapshot->chargePercent, snapshot->nominalCapacity,
            snapshot->isPowerConnected, snapshot->temperatureCelsius } };
    }
    return {};
}

Domain domain(const std::vector<BatteryMonitorSample> &samples, Date now)
{
    // With the last sample 30 s after now, the end is that sample's time and the start is 21,600 s
    // before it.
    const Date end = samples.empty() ? now : std::max(samples.back().capturedAt, now);
    return { end.addingSeconds(-window), end };
}

std::optional<BatteryMonitorSample> nearestSample(const std::vector<BatteryMonitorSample> &samples, Date date)
{
    const BatteryMonitorSample *best = nullptr;
    double bestDistance = 0;
    for (const BatteryMonitorSample &sample : samples) {
        const double distance = std::abs(sample.capturedAt.secondsSince(date));
        if (!best || distance < bestDistance) {
            best = &sample;
            bestDistance = distance;
        }
    }
    return best ? std::optional(*best) : std::nullopt;
}

std::vector<HourMark> hourMarks(const Domain &domain, const QTimeZone &zone)
{
    std::vector<HourMark> marks;
    // Stepping through instants, not local times, keeps a repeated hour and skips a missing one.
    const double first = std::ceil(domain.start.unixSeconds() / quarterHour) * quarterHour;
    // Starts at the first quarter hour at or after the domain start (a start of 1,000 Unix seconds
    // gives 1,800) and tests each quarter hour up to the end for a local time of exactly :00:00.
    for (double seconds = first; seconds <= domain.end.unixSeconds(); seconds += quarterHour) {
        const Date at = Date::fromUnixSeconds(seconds);
        const QTime time = local(at, zone).time();
        if (time.minute() == 0 && time.second() == 0)
            marks.push_back({ at, time.toString(QStringLiteral("HH:mm")) });
    }
    return marks;
}

QString selectionText(const BatteryMonitorSample &sample, const QTimeZone &zone)
{
    return QString::number(sample.chargePercent) + QStringLiteral("% \u00b7 ")
        + local(sample.capturedAt, zone).time().toString(QStringLiteral("HH:mm:ss"));
}

} // namespace velmorant::ui::BatteryChartGeometry
