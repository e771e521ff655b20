/*
 * Keeps the fixed facts about each dashboard section: its raw identifier, title and sidebar
 * symbol, looked up by the enum's value. It turns text back into a section with an exact match on
 * the raw values. It also decides which sections the sidebar lists for the current mode and admin
 * flags. Finally, it decides whether a coverage record applies to this computer's battery.
 */
#include "ui/dashboard/DashboardSection.h"

#include <algorithm>

namespace velmorant::ui {

namespace {

// One row of the section table; the strings point to literals with static lifetime.
struct SectionEntry
{
    DashboardSection section;
    const char *rawValue;
    const char *title;
    const char *symbol;
};

// Rows follow the enum's declaration order exactly, because entry() finds a row by the enum's
// integer value. Reordering either one silently mislabels sections.
constexpr SectionEntry sectionEntries[] = {
    { DashboardSection::overview, "overview", "Overview", "macbook.and.iphone" },
    { DashboardSection::myMac, "myMac", "My Mac", "macbook" },
    { DashboardSection::battery, "battery", "Battery", "battery.100percent" },
    { DashboardSection::admin, "admin", "Admin", "hammer" },
    { DashboardSection::register_, "register", "Register", "checkmark.seal" },
    { DashboardSection::orders, "orders", "Order", "shippingbox" },
    { DashboardSection::notifications, "notifications", "Notifications", "bell.badge" },
    { DashboardSection::tradeIn, "tradeIn", "Trade-in", "arrow.triangle.2.circlepath" },
    { DashboardSection::support, "support", "Support", "bubble.left.and.text.bubble.right" },
};

const SectionEntry &entry(DashboardSection section)
{
    // For example, battery is the enum's third value (2), so it reads the "battery" row.
    return sectionEntries[static_cast<int>(section)];
}

} // namespace

QString rawValue(DashboardSection section)
{
    return QLatin1String(entry(section).rawValue);
}

QString title(DashboardSection section)
{
    return QLatin1String(entry(section).title);
}

QString symbol(DashboardSection section)
{
    return QLatin1String(entry(section).symbol);
}

QString sidebarIdentifier(DashboardSection section)
{
    // Uses the title, not the raw value. Orders gives "SidebarOrder".
    return QStringLiteral("Sidebar") + title(section);
}

std::optional<DashboardSection> parseDashboardSection(const QString &text)
{
    // Linear scan over the nine rows with exact comparison. "register" returns register_, while
    // "Register" and " register" both return nullopt.
    for (const SectionEntry &candidate : sectionEntries) {
        if (text == QLatin1String(candidate.rawValue))
            return candidate.section;
    }
    return std::nullopt;
}

std::vector<DashboardSection> visibleDashboardSections(
    bool sellingMode, bool internalBattery, bool adminPanelVisible, bool adminPanelAllowed)
{
    using S = DashboardSection;
    std::vector<S> sections;
    if (sellingMode) {
        // Selling mode lists trade-in first and has no overview, device, battery, register or
        // orders sections.
        sections = { S::tradeIn, S::admin, S::notifications, S::support };
    } else {
        sections = { S::overview, S::myMac };
        // Battery appears only for an internal battery, and always sits right after My Mac.
        if (internalBattery)
            sections.push_back(S::battery);
        sections.insert(sections.end(), { S::admin, S::register_, S::orders, S::notifications, S::support });
    }
    // Admin stays only when the owner turned it on and this installation allows it. For example,
    // non-selling mode with a battery, visible=true and allowed=false gives overview, myMac,
    // battery, register_, orders, notifications, support.
    if (!(adminPanelVisible && adminPanelAllowed))
        std::erase(sections, S::admin);
    return sections;
}

bool coverageMatchesDevice(NativeBatteryCondition condition, const std::optional<CoverageRecord> &coverage,
    const QString &serialNumber, bool sellingMode, Date now, const QTimeZone &zone)
{
    if (sellingMode)
        return false;
    // Only the two service conditions can match; any other condition returns false before the
    // record is read.
    if (condition != NativeBatteryCondition::serviceRecommended && condition != NativeBatteryCondition::serviceRequired)
        return false;
    if (!coverage)
        return false;
    const CoverageRecord::Status status = coverage->status(now, zone);
    if (status != CoverageRecord::Status::active && status != CoverageRecord::Status::expiringSoon)
        return false;
    const QString serial = serialNumber.trimmed();
    // An empty serial or "Unknown" in any letter case never matches, even if the record holds the
    // same text.
    if (serial.isEmpty() || serial.compare(QLatin1String("Unknown"), Qt::CaseInsensitive) == 0)
        return false;
    // Both sides are trimmed and compared without case, so " abc1 " matches a record serial of
    // "ABC1".
    return serial.compare(coverage->serialNumber.trimmed(), Qt::CaseInsensitive) == 0;
}

} // namespace velmorant::ui
