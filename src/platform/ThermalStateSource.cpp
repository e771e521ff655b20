/*
 * Derives a coarse thermal state from the Linux thermal sysfs tree under a configurable root.
 * thermalState lists the thermal_zone* folders. readZone reads each zone's temperature and its
 * lowest positive passive, hot and critical trip points. Only the zone with the highest
 * temperature is judged, against its own trips and most severe first. Unreadable files, disabled
 * zones and unparsable numbers drop out rather than fail, so a missing or empty tree reads
 * nominal.
 */
#include "platform/ThermalStateSource.h"

#include <QDir>
#include <QFile>

#include <optional>

namespace velmorant {

QString thermalStateName(ThermalState state)
{
    switch (state) {
    case ThermalState::nominal:
        return QStringLiteral("nominal");
    case ThermalState::fair:
        return QStringLiteral("fair");
    case ThermalState::serious:
        return QStringLiteral("serious");
    case ThermalState::critical:
        return QStringLiteral("critical");
    }
    // Reached only for a value outside the four enumerators, such as one cast from an integer; it
    // reads as the mildest state.
    return QStringLiteral("nominal");
}

namespace {

QByteArray readAttribute(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // At most 64 bytes are read, enough for a number or a short word, and trimmed drops the
    // trailing newline. A file that cannot be opened gives an empty array, which matches none of
    // the words compared against.
    return file.read(64).trimmed();
}

std::optional<long long> readMillidegrees(const QString &path)
{
    bool ok = false;
    // An empty or non-numeric attribute fails toLongLong, so the value counts as absent rather
    // than as zero.
    const long long value = readAttribute(path).toLongLong(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

struct Zone
{
    long long temperature = 0;
    std::optional<long long> passive;
    std::optional<long long> hot;
    std::optional<long long> critical;
};

// A zone may list several trip points of one type; keeping the lowest makes the state rise at the
// first of them. For example, passive trips of 95000 and 85000 leave 85000.
void keepLowest(std::optional<long long> &slot, long long value)
{
    if (!slot || value < *slot)
        slot = value;
}

std::optional<Zone> readZone(const QString &folder)
{
    if (readAttribute(folder + QStringLiteral("/mode")) == "disabled")
        return std::nullopt;
    const auto temperature = readMillidegrees(folder + QStringLiteral("/temp"));
    if (!temperature)
        return std::nullopt;
    Zone zone { *temperature, {}, {}, {} };
    const QStringList types = QDir(folder).entryList({ QStringLiteral("trip_point_*_type") }, QDir::Files);
    for (const QString &typeFile : types) {
        // Turns "trip_point_2_type" into the folder path plus "trip_point_2_", so appending "temp"
        // names the matching temperature file. sizeof counts the terminator, hence the minus one.
        const QString prefix = folder + QLatin1Char('/') + typeFile.chopped(int(sizeof("type") - 1));
        const auto trip = readMillidegrees(prefix + QStringLiteral("temp"));
        // Drivers mark unused trip points with zero or negative values.
        if (!trip || *trip <= 0)
            continue;
        const QByteArray type = readAttribute(folder + QLatin1Char('/') + typeFile);
        if (type == "passive")
            keepLowest(zone.passive, *trip);
        else if (type == "hot")
            keepLowest(zone.hot, *trip);
        else if (type == "critical")
            keepLowest(zone.critical, *trip);
    }
    return zone;
}

} // namespace

SysfsThermalStateSource::SysfsThermalStateSource(QString root)
    : m_root(std::move(root))
{
}

ThermalState SysfsThermalStateSource::thermalState() const
{
    std::optional<Zone> hottest;
    const QStringList folders
        = QDir(m_root).entryList({ QStringLiteral("thermal_zone*") }, QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &name : folders) {
        const auto zone = readZone(m_root + QLatin1Char('/') + name);
        // Only a strictly hotter zone replaces the current one, so on a tie the zone listed first
        // is kept.
        if (zone && (!hottest || zone->temperature > hottest->temperature))
            hottest = zone;
    }
    if (!hottest)
        return ThermalState::nominal;
    // A cooler zone past its own passive trip has no effect. Example: the hottest zone at 90000
    // with hot 100000 and passive 85000 reads fair.
    const auto reached = [&](const std::optional<long long> &trip) { return trip && hottest->temperature >= *trip; };
    if (reached(hottest->critical))
        return ThermalState::critical;
    if (reached(hottest->hot))
        return ThermalState::serious;
    if (reached(hottest->passive))
        return ThermalState::fair;
    return ThermalState::nominal;
}

} // namespace velmorant
