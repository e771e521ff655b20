/*
 * Tests that the sysfs thermal source reports the state of the hottest readable, enabled zone,
 * measured against that zone's own trip points. writeTree builds a thermal directory in a
 * temporary folder, with one thermal_zoneN folder per ZoneFiles entry. Each case points a fresh
 * SysfsThermalStateSource at that folder. Temperatures and trip points are written in
 * millidegrees, as sysfs does.
 */
#include "platform/ThermalStateSource.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace thermal_state_source_test {

using namespace velmorant;

namespace {

// One zone's files. A null temp means the temp file is not written at all, which leaves the zone
// unreadable.
struct ZoneFiles
{
    QByteArray temp;
    std::vector<std::pair<QByteArray, QByteArray>> trips; // type, temperature
    // Defaults to enabled, so only the disabled case needs to set it.
    QByteArray mode = "enabled";
};

void writeTree(const QString &root, const std::vector<ZoneFiles> &zones)
{
    for (size_t i = 0; i < zones.size(); ++i) {
        const QString folder = root + QStringLiteral("/thermal_zone%1").arg(i);
        QDir().mkpath(folder);
        const auto write = [&](const QString &name, const QByteArray &value) {
            QFile file(folder + '/' + name);
            // ASSERT_TRUE inside the lambda returns only from the lambda, so a failed open records
            // the failure and the loop goes on writing the other files.
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            // Each value ends in a newline, as real sysfs files do, so the source reads values
            // with that trailing newline.
            file.write(value + '\n');
        };
        // isNull rather than isEmpty: only QByteArray() skips the file.
        if (!zones[i].temp.isNull())
            write("temp", zones[i].temp);
        write("mode", zones[i].mode);
        for (size_t t = 0; t < zones[i].trips.size(); ++t) {
            // Trip indexes follow the vector order, so laptopTrips gives trip_point_0 as passive
            // and trip_point_3 as active.
            write(QStringLiteral("trip_point_%1_type").arg(t), zones[i].trips[t].first);
            write(QStringLiteral("trip_point_%1_temp").arg(t), zones[i].trips[t].second);
        }
    }
}

// Listed out of temperature order, with the active (fan) trip last at 60000.
const std::vector<std::pair<QByteArray, QByteArray>> laptopTrips { { "passive", "85000" }, { "hot", "95000" },
    { "critical", "105000" }, { "active", "60000" } };

TEST(SysfsThermalState, HottestZoneAgainstItsTripPoints)
{
    struct Case
    {
        const char *name;
        std::vector<ZoneFiles> zones;
        ThermalState expected;
    };
    // Worked cases: 85000 equals the passive point and expects fair, so reaching a trip point
    // counts. 96000 passes 95000 but stays under 105000, giving serious. In the unused-trip case,
    // 30000 is above both 0 and -273200 yet stays nominal. In the two-zone case, the 70000 zone is
    // hottest and below its own 90000, so the cooler zone's 50000 over 40000 does not count. In
    // the last case, the disabled 120000 zone is skipped, leaving 90000 over 85000: fair.
    const std::vector<Case> cases {
        { "no zones", {}, ThermalState::nominal },
        { "cool", { { "45000", laptopTrips } }, ThermalState::nominal },
        { "an active (fan) trip alone changes nothing", { { "65000", laptopTrips } }, ThermalState::nominal },
        { "exactly at passive", { { "85000", laptopTrips } }, ThermalState::fair },
        { "hot", { { "96000", laptopTrips } }, ThermalState::serious },
        { "critical", { { "105000", laptopTrips } }, ThermalState::critical },
        { "zone without trip points", { { "99000", {} } }, ThermalState::nominal },
        { "hottest zone decides", { { "50000", { { "passive", "40000" } } }, { "70000", { { "passive", "90000" } } } },
            ThermalState::nominal },
        { "unused trip points are ignored", { { "30000", { { "critical", "0" }, { "hot", "-273200" } } } },
            ThermalState::nominal },
        { "unreadable and disabled zones are skipped",
            { { QByteArray(), laptopTrips }, { "120000", laptopTrips, "disabled" }, { "90000", laptopTrips } },
            ThermalState::fair },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new temporary directory per case, so zone folders from one case never reach the next;
        // it is removed when root goes out of scope.
        QTemporaryDir root;
        writeTree(root.path(), c.zones);
        EXPECT_EQ(SysfsThermalStateSource(root.path()).thermalState(), c.expected);
    }
}

} // namespace

} // namespace thermal_state_source_test
