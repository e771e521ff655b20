#pragma once

#include "battery/BatteryCheckRecord.h"
#include "battery/BatteryNotice.h"
#include "battery/NativeBatteryHealthReading.h"

#include <vector>

namespace velmorant {

// The rules of the guided health check over its record. Every function is pure: it takes the
// record and what it needs of the store, and returns the new record and the effects to run.
class BatteryHealthCheck
{
public:
    // What one check step asks of the store, in this order: append `finished` to the history,
    // publish `active` (absent clears the active check), post the notices, show the message.
    struct Step
    {
        std::optional<BatteryCheckRecord> active;
        std::optional<BatteryCheckRecord> finished;
        std::vector<BatteryNotice> notices;
        std::optional<QString> alertMessage;

        bool operator==(const Step &) const = default;
    };

    // A new check, ready at once when the battery is at full charge.
    static BatteryCheckRecord started(Uuid id, Date now, bool atFullCharge);
    // The check begun at full charge with its starting health (the caller checks readiness).
    static BatteryCheckRecord begun(BatteryCheckRecord check, const BatterySnapshot &snapshot,
        const std::optional<NativeBatteryHealthReading> &nativeHealth, Date now);
    // The step of one refresh cycle; nothing at all for a paused check.
    static std::optional<Step> advanced(BatteryCheckRecord check, const BatterySnapshot &snapshot,
        const std::optional<NativeBatteryHealthReading> &nativeHealth, Date now);
    // A paused check back in the phase it left (the hour at full charge starts again).
    static BatteryCheckRecord resumed(BatteryCheckRecord check, Date now);
    static BatteryCheckRecord stopped(BatteryCheckRecord check, Date now);
    // The check found in the stored state at launch: unfinished ones pause, finished ones go.
    static std::optional<BatteryCheckRecord> recovered(BatteryCheckRecord check);

    static BatteryNotice notice(const Uuid &checkId, const QString &milestone);
};

} // namespace velmorant
