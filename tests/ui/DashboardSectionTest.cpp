// The main window's sections: names, visibility and the battery-coverage match.
#include "ui/dashboard/DashboardSection.h"

#include <gtest/gtest.h>

namespace velmorant::ui {

namespace dashboard_section_test {
namespace {

using S = DashboardSection;

// Checks the pure functions behind the dashboard's sections against hand-written tables. They
// cover each section's raw value, title, symbol and sidebar identifier, and strict parsing of raw
// values. They also cover the visible section list for all sixteen combinations of selling mode,
// battery and the two admin flags, and whether battery coverage matches this device. Expectations
// are spelt out rather than computed, so a change of order, spelling or condition fails with the
// case named in the message. No fixture or shared state is used, and the coverage check is handed
// a fixed instant and zone for its expiry rows.
TEST(DashboardSectionTest, TitlesSymbolsAndRowIdentifiers)
{
    struct Case
    {
        S section;
        const char *raw;
        const char *title;
        const char *symbol;
        const char *identifier;
    };
    // Rows follow the order allDashboardSections must have, because the loop compares by index.
    // Identifiers are "Sidebar" plus the title, space included. Raw values need not match titles:
    // orders shows as "Order", and register_ has the raw value "register".
    const Case cases[] = {
        { S::overview, "overview", "Overview", "macbook.and.iphone", "SidebarOverview" },
        { S::myMac, "myMac", "My Mac", "macbook", "SidebarMy Mac" },
        { S::battery, "battery", "Battery", "battery.100percent", "SidebarBattery" },
        { S::admin, "admin", "Admin", "hammer", "SidebarAdmin" },
        { S::register_, "register", "Register", "checkmark.seal", "SidebarRegister" },
        { S::orders, "orders", "Order", "shippingbox", "SidebarOrder" },
        { S::notifications, "notifications", "Notifications", "bell.badge", "SidebarNotifications" },
        { S::tradeIn, "tradeIn", "Trade-in", "arrow.triangle.2.circlepath", "SidebarTrade-in" },
        { S::support, "support", "Support", "bubble.left.and.text.bubble.right", "SidebarSupport" },
    };
    // This is an ASSERT rather than an EXPECT, so a count mismatch stops the test here and the
    // indexed loop never reads past allDashboardSections.
    ASSERT_EQ(std::size(cases), allDashboardSections.size());
    for (size_t index = 0; index < std::size(cases); ++index) {
        const Case &c = cases[index];
        EXPECT_EQ(allDashboardSections[index], c.section) << c.raw;
        EXPECT_EQ(rawValue(c.section), QLatin1String(c.raw));
        EXPECT_EQ(title(c.section), QLatin1String(c.title));
        EXPECT_EQ(symbol(c.section), QLatin1String(c.symbol));
        EXPECT_EQ(sidebarIdentifier(c.section), QLatin1String(c.identifier));
        // Round trip: parsing each raw value gives back its section.
        EXPECT_EQ(parseDashboardSection(QLatin1String(c.raw)), c.section);
    }
}

TEST(DashboardSectionTest, ParsingTakesOnlyTheExactRawValues)
{
    // Parsing accepts only the exact raw spelling. A title ("Overview", "Order"), a singular,
    // other letter case, a leading or trailing blank and the empty string all give nullopt.
    for (const char *text : { "Overview", " overview", "overview ", "orders ", "Order", "order", "", "myMAC" })
        EXPECT_EQ(parseDashboardSection(QLatin1String(text)), std::nullopt) << '"' << text << '"';
    // The positive case keeps the rejections above from passing with a parser that accepts
    // nothing.
    EXPECT_EQ(parseDashboardSection(QStringLiteral("orders")), S::orders);
}

TEST(DashboardSectionTest, VisibleSectionsForEveryModeBatteryAndAdminCombination)
{
    // Expected orders: selling shows trade-in, then admin when shown, then notifications and
    // support. Buying adds battery after my Mac only when there is a battery, and admin sits just
    // before register.
    const std::vector<S> selling { S::tradeIn, S::notifications, S::support };
    const std::vector<S> sellingAdmin { S::tradeIn, S::admin, S::notifications, S::support };
    const std::vector<S> buyingBattery { S::overview, S::myMac, S::battery, S::register_, S::orders, S::notifications,
        S::support };
    const std::vector<S> buyingBatteryAdmin { S::overview, S::myMac, S::battery, S::admin, S::register_, S::orders,
        S::notifications, S::support };
    const std::vector<S> buying { S::overview, S::myMac, S::register_, S::orders, S::notifications, S::support };
    const std::vector<S> buyingAdmin { S::overview, S::myMac, S::admin, S::register_, S::orders, S::notifications,
        S::support };
    // Four nested flags give 2 × 2 × 2 × 2 = 16 calls, each with its own failure message.
    for (bool sellingMode : { false, true }) {
        for (bool battery : { false, true }) {
            for (bool adminVisible : { false, true }) {
                for (bool adminAllowed : { false, true }) {
                    // The admin row needs both flags. Switched on but not allowed, or allowed but
                    // switched off, both expect the list without admin.
                    const bool admin = adminVisible && adminAllowed;
                    // Selling mode ignores battery, so both battery values pick the same selling
                    // list. Example: buying, battery true, switched on, not allowed gives
                    // buyingBattery with seven rows.
                    const std::vector<S> &expected = sellingMode ? (admin ? sellingAdmin : selling)
                        : battery                                ? (admin ? buyingBatteryAdmin : buyingBattery)
                                                                 : (admin ? buyingAdmin : buying);
                    EXPECT_EQ(visibleDashboardSections(sellingMode, battery, adminVisible, adminAllowed), expected)
                        << "selling " << sellingMode << " battery " << battery << " admin switched on " << adminVisible
                        << " allowed " << adminAllowed;
                }
            }
        }
    }
}

TEST(DashboardSectionTest, CoverageMatchesDeviceOnlyForACoveredServiceableBatteryOfThisSerial)
{
    const QTimeZone zone("Europe/London");
    // A fixed noon instant in the named zone. The expiry rows are read against it: an expiry
    // eighteen days later still matches, and one a day earlier does not.
    const Date now = Date::fromDateTime(QDateTime(QDate(2026, 3, 2), QTime(12, 0), zone));
    // Builds a record for one serial and status. warrantyExpiry stays unset unless an expiry is
    // passed, so most rows test status alone.
    auto record = [](const char *serial, const char *status, std::optional<const char *> expiry = std::nullopt) {
        CoverageRecord coverage;
        coverage.serialNumber = QString::fromLatin1(serial);
        coverage.servicePlanStatus = QString::fromLatin1(status);
        if (expiry)
            coverage.warrantyExpiry = QString::fromLatin1(*expiry);
        return coverage;
    };
    using C = NativeBatteryCondition;
    struct Case
    {
        const char *name;
        C condition;
        std::optional<CoverageRecord> coverage;
        const char *serial;
        bool selling;
        bool expected;
    };
    // Only the first three rows expect true. They need a service-required or service-recommended
    // battery, an Active status, no expiry or one not yet passed, buying mode, and serials that
    // are equal once blanks are trimmed and case is ignored. Every other row breaks one of these.
    // "unknown" in any letter case, empty or blank serials, and an empty record serial never
    // match, even where both sides agree.
    const Case cases[] = {
        { "blanks and letter case ignored", C::serviceRequired, record("c02xy1234567", "Active"), "  C02XY1234567\n",
            false, true },
        { "service recommended", C::serviceRecommended, record("C02XY1234567", "Active"), "C02XY1234567", false, true },
        { "expiring soon", C::serviceRequired, record("C02XY1234567", "Active", "2026-03-20"), "C02XY1234567", false,
            true },
        { "selling mode", C::serviceRequired, record("C02XY1234567", "Active"), "C02XY1234567", true, false },
        { "normal battery", C::normal, record("C02XY1234567", "Active"), "C02XY1234567", false, false },
        { "not available", C::notAvailable, record("C02XY1234567", "Active"), "C02XY1234567", false, false },
        { "no record", C::serviceRequired, std::nullopt, "C02XY1234567", false, false },
        { "expired", C::serviceRequired, record("C02XY1234567", "Expired"), "C02XY1234567", false, false },
        { "inactive", C::serviceRequired, record("C02XY1234567", "Inactive"), "C02XY1234567", false, false },
        { "warranty passed", C::serviceRequired, record("C02XY1234567", "Active", "2026-03-01"), "C02XY1234567", false,
            false },
        { "unknown status", C::serviceRequired, record("C02XY1234567", "Pending"), "C02XY1234567", false, false },
        { "unknown serial", C::serviceRequired, record("unknown", "Active"), "unknown", false, false },
        { "Unknown serial", C::serviceRequired, record("UNKNOWN", "Active"), " UNKNOWN ", false, false },
        { "empty serial", C::serviceRequired, record("", "Active"), "", false, false },
        { "blank serial", C::serviceRequired, record("  ", "Active"), " \t", false, false },
        { "record without serial", C::serviceRequired, record("", "Active"), "C02XY1234567", false, false },
        { "another serial", C::serviceRequired, record("C02XY1234568", "Active"), "C02XY1234567", false, false },
    };
    for (const Case &c : cases) {
        // Every case gets the same instant and zone, so only the listed fields differ between
        // rows.
        EXPECT_EQ(coverageMatchesDevice(c.condition, c.coverage, QString::fromLatin1(c.serial), c.selling, now, zone),
            c.expected)
            << c.name;
    }
}

} // namespace
} // namespace dashboard_section_test

} // namespace velmorant::ui
