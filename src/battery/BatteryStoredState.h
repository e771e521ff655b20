#pragma once

#include "battery/BatteryCheckRecord.h"
#include "battery/BatteryMonitorSession.h"

#include <QUrl>

namespace velmorant {

// The persisted battery history.
struct BatteryStoredState
{
    int version = 2;
    std::vector<BatteryCheckRecord> checkHistory;
    std::optional<BatteryCheckRecord> activeCheck;
    std::optional<BatteryMonitorSession> activeMonitor;
    std::optional<QUrl> lastMonitorReportURL;
    std::optional<Date> lastMonitorCompletedAt;
    std::optional<QUrl> lastIncompleteMonitorReportURL;

    // Version 2, no history, nothing active.
    static const BatteryStoredState &empty();

    bool operator==(const BatteryStoredState &) const = default;
};

void toJson(JsonWriter &out, const BatteryStoredState &state);
void fromJson(const JsonReader &in, BatteryStoredState &state);

} // namespace velmorant
