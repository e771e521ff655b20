#pragma once

#include "battery/BatteryMonitorSession.h"
#include "core/DeviceProfile.h"

#include <QTimeZone>

#include <vector>

namespace velmorant {

// The plain-text report of one battery monitor session. Built locally; never holds the serial number.
namespace BatteryMonitorReport {

// `now` stands in for a missing completion time; dates are shown in `zone`.
QString text(const BatteryMonitorSession &session, const DeviceProfile &profile, Date now,
    const QTimeZone &zone = QTimeZone::systemTimeZone());

// Seconds on battery between start and completion, less the power interruptions.
double batteryPoweredDuration(const BatteryMonitorSession &session);

// "1h 5m" from an hour on, else "59m"; rounded to whole seconds, negatives read as 0.
QString durationText(double seconds);

// Largest share first; equal shares keep their stored order.
std::vector<BatteryForegroundActivity> sortForegroundActivity(std::vector<BatteryForegroundActivity> activity);

} // namespace BatteryMonitorReport

} // namespace velmorant
