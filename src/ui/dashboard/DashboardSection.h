#pragma once

#include "battery/NativeBatteryHealthReading.h"
#include "core/Date.h"
#include "service/CoverageRecord.h"

#include <QString>
#include <QTimeZone>

#include <array>
#include <optional>
#include <vector>

namespace velmorant::ui {

// The main window's sections, in sidebar order. `register_` is the "register" section (the bare
// word is reserved in C++).
enum class DashboardSection { overview, myMac, battery, admin, register_, orders, notifications, tradeIn, support };

inline constexpr std::array allDashboardSections { DashboardSection::overview, DashboardSection::myMac,
    DashboardSection::battery, DashboardSection::admin, DashboardSection::register_, DashboardSection::orders,
    DashboardSection::notifications, DashboardSection::tradeIn, DashboardSection::support };

// "overview", "myMac", … : the section's identity in lists, requests and scene storage.
QString rawValue(DashboardSection section);
// The sidebar and detail title ("Order" for the orders section).
QString title(DashboardSection section);
// The symbol of the sidebar row.
QString symbol(DashboardSection section);
// "Sidebar" followed by the title as shown ("SidebarMy Mac").
QString sidebarIdentifier(DashboardSection section);
// Exactly the nine raw values: case-sensitive, nothing trimmed.
std::optional<DashboardSection> parseDashboardSection(const QString &text);

// The sections shown for the selling mode, an internal battery and the two admin flags (the
// owner's switch and this installation's permission), in sidebar order.
std::vector<DashboardSection> visibleDashboardSections(
    bool sellingMode, bool internalBattery, bool adminPanelVisible, bool adminPanelAllowed);

// Whether this computer's battery service may be covered: a battery that needs service, an
// active or expiring coverage record, and a readable serial equal to the record's (blanks around
// either ignored, letter case ignored). Never in the selling mode.
bool coverageMatchesDevice(NativeBatteryCondition condition, const std::optional<CoverageRecord> &coverage,
    const QString &serialNumber, bool sellingMode, Date now, const QTimeZone &zone);

} // namespace velmorant::ui
