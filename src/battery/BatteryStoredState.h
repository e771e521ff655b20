/*
 * Describes the saved battery record: a format version, the list of past checks, an optional check
 * and monitor session in progress, and the latest monitor report links and completion time.
 * JsonFields maps each member to a JSON key spelled exactly like the member, so renaming a member
 * or a key changes the stored format. Equality compares all seven members, history included.
 */
#pragma once

#include "battery/BatteryCheckRecord.h"
#include "battery/BatteryMonitorSession.h"
#include "core/JsonFields.h"
#include "core/SharedVector.h"

#include <QUrl>

namespace velmorant {

// The persisted battery history.
struct BatteryStoredState
{
    // Default-constructed states, empty() among them, carry version 2.
    int version = 2;
    // Shared with the store's own list until either changes.
    SharedVector<BatteryCheckRecord> checkHistory;
    std::optional<BatteryCheckRecord> activeCheck;
    std::optional<BatteryMonitorSession> activeMonitor;
    std::optional<QUrl> lastMonitorReportURL;
    std::optional<Date> lastMonitorCompletedAt;
    std::optional<QUrl> lastIncompleteMonitorReportURL;

    // Version 2, no history, nothing active.
    static const BatteryStoredState &empty();

    // Compares every member, so two states with equal lists but different report links differ.
    bool operator==(const BatteryStoredState &) const = default;
};

template <> struct JsonFields<BatteryStoredState>
{
    using R = BatteryStoredState;
    static constexpr std::tuple fields {
        field(u"version", &R::version),
        field(u"checkHistory", &R::checkHistory),
        field(u"activeCheck", &R::activeCheck),
        field(u"activeMonitor", &R::activeMonitor),
        field(u"lastMonitorReportURL", &R::lastMonitorReportURL),
        field(u"lastMonitorCompletedAt", &R::lastMonitorCompletedAt),
        field(u"lastIncompleteMonitorReportURL", &R::lastIncompleteMonitorReportURL),
    };
};

} // namespace velmorant
