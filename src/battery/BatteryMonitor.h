#pragma once

#include "battery/BatteryMonitorSession.h"
#include "battery/BatteryNotice.h"

#include <functional>
#include <vector>

namespace velmorant {

// The rules of the battery monitor over its record. Every function is pure: it takes the record
// and what it needs of the store, and returns the new record and the effects to run.
class BatteryMonitor
{
public:
    static constexpr double limitSeconds = 72 * 3600;

    // Why a monitor's report is written.
    enum class Ending { completed, limitReached, stopped, relaunched };

    // What a step asks of the store, in this order: publish `active` (absent clears the active
    // monitor), write the report of `active` when `report` is set (then afterReport says what
    // follows), post the notices, show the message.
    struct Step
    {
        std::optional<BatteryMonitorSession> active;
        std::optional<Ending> report;
        std::vector<BatteryNotice> notices;
        std::optional<QString> alertMessage;

        bool operator==(const Step &) const = default;
    };

    static BatteryMonitorSession started(Uuid id, Date now, const std::optional<BatterySnapshot> &snapshot);
    // The step of one refresh cycle. `frontmostApplication` is asked only while on battery. While
    // `reportBeingWritten`, the 72-hour limit waits for that report.
    static Step advanced(BatteryMonitorSession monitor, const BatterySnapshot &snapshot, Date now,
        const std::function<std::optional<QString>()> &frontmostApplication, bool reportBeingWritten = false);
    static BatteryMonitorSession stopped(BatteryMonitorSession monitor, Date now);
    // The monitor found in the stored state at launch; one that had already ended keeps its account.
    static BatteryMonitorSession relaunched(BatteryMonitorSession monitor, Date now);
    // What follows the report of an ended monitor, written or not.
    static Step afterReport(BatteryMonitorSession reported, Ending ending, bool written);

    // The monitor with a sleep or wake event; nothing unless it is recording.
    static std::optional<BatteryMonitorSession> withEvent(
        BatteryMonitorSession monitor, BatterySessionEventKind kind, const QString &detail, Date now);
    // The monitor with a thermal event when the state's name differs from the last one seen;
    // nothing unless it is recording and the state changed.
    static std::optional<BatteryMonitorSession> withThermalState(
        BatteryMonitorSession monitor, const std::optional<QString> &lastState, const QString &state, Date now);

    static BatteryNotice notice(const Uuid &monitorId, const QString &milestone);
};

} // namespace velmorant
