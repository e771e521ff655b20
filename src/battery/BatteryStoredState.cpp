#include "battery/BatteryStoredState.h"

namespace velmorant {

const BatteryStoredState &BatteryStoredState::empty()
{
    static const BatteryStoredState value;
    return value;
}

void toJson(JsonWriter &out, const BatteryStoredState &state)
{
    out.set(u"version", state.version);
    out.set(u"checkHistory", state.checkHistory);
    out.set(u"activeCheck", state.activeCheck);
    out.set(u"activeMonitor", state.activeMonitor);
    out.set(u"lastMonitorReportURL", state.lastMonitorReportURL);
    out.set(u"lastMonitorCompletedAt", state.lastMonitorCompletedAt);
    out.set(u"lastIncompleteMonitorReportURL", state.lastIncompleteMonitorReportURL);
}

void fromJson(const JsonReader &in, BatteryStoredState &state)
{
    state.version = in.required<int>(u"version");
    state.checkHistory = in.required<std::vector<BatteryCheckRecord>>(u"checkHistory");
    state.activeCheck = in.optional<BatteryCheckRecord>(u"activeCheck");
    state.activeMonitor = in.optional<BatteryMonitorSession>(u"activeMonitor");
    state.lastMonitorReportURL = in.optional<QUrl>(u"lastMonitorReportURL");
    state.lastMonitorCompletedAt = in.optional<Date>(u"lastMonitorCompletedAt");
    state.lastIncompleteMonitorReportURL = in.optional<QUrl>(u"lastIncompleteMonitorReportURL");
}

} // namespace velmorant
