#pragma once

#include "battery/BatteryMonitorSession.h"
#include "battery/BatterySnapshot.h"
#include "core/Date.h"

#include <QString>
#include <QTimeZone>

#include <optional>
#include <vector>

namespace velmorant::ui {

// The battery monitor chart's plotted points, its six-hour window and its hour marks.
namespace BatteryChartGeometry {

constexpr double window = 21600; // seconds

// The active monitor's samples in stored order; without any, one sample from the snapshot.
std::vector<BatteryMonitorSample> plottedSamples(
    const std::optional<BatteryMonitorSession> &monitor, const std::optional<BatterySnapshot> &snapshot);

struct Domain
{
    Date start;
    Date end;
    bool operator==(const Domain &) const = default;
};

// Ends at the later of now and the last plotted sample (last in order, not the latest date).
Domain domain(const std::vector<BatteryMonitorSample> &samples, Date now);

// The sample nearest in time; on a tie the one earlier in the list.
std::optional<BatteryMonitorSample> nearestSample(const std::vector<BatteryMonitorSample> &samples, Date date);

struct HourMark
{
    Date at;
    QString label; // "HH:mm" local time
    bool operator==(const HourMark &) const = default;
};

// Every whole local hour inside the domain, in time order; an hour the clocks repeat when summer
// time ends gets both of its marks.
std::vector<HourMark> hourMarks(const Domain &domain, const QTimeZone &zone);

// "87% · 09:30:15"
QString selectionText(const BatteryMonitorSample &sample, const QTimeZone &zone);

} // namespace BatteryChartGeometry

} // namespace velmorant::ui
