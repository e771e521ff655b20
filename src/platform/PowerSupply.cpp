/*
 * Reads the kernel's power_supply folders into PowerSupply values and classifies them.
 * readPowerSupplies lists each supply folder and reads a fixed set of attribute files, each capped
 * in size. It stops early for device-scoped supplies. The classification methods then work only
 * from the stored, trimmed strings.
 */
#include "platform/PowerSupply.h"

#include <QDir>
#include <QFile>

namespace velmorant {

namespace {

// Only these files are read; other attributes may be slow or unreadable. The first two decide
// whether the others are read at all.
const char *const attributeNames[] = {
    "type",
    "scope",
    "present",
    "online",
    "status",
    "health",
    "capacity",
    "charge_now",
    "charge_full",
    "charge_full_design",
    "current_now",
    "energy_now",
    "energy_full",
    "energy_full_design",
    "power_now",
    "voltage_min_design",
    "voltage_max_design",
    "voltage_now",
    "cycle_count",
    "temp",
    "time_to_empty_now",
    "time_to_empty_avg",
    "time_to_full_now",
    "time_to_full_avg",
    "charge_control_end_threshold",
};

// Caps each read; attribute values are short text such as 'Battery' or '85'.
constexpr qint64 attributeSizeLimit = 4096;

} // namespace

std::optional<QString> PowerSupply::text(const QString &attribute) const
{
    const auto it = attributes.find(attribute);
    if (it == attributes.end())
        return std::nullopt;
    return it->second;
}

std::optional<qint64> PowerSupply::number(const QString &attribute) const
{
    const auto value = text(attribute);
    if (!value)
        return std::nullopt;
    bool ok = false;
    const qint64 number = value->toLongLong(&ok);
    // Text that is not a whole number, such as 'Charging', gives none rather than 0.
    return ok ? std::optional(number) : std::nullopt;
}

bool PowerSupply::isDeviceScoped() const
{
    return text(QStringLiteral("scope")) == QLatin1String("Device");
}

bool PowerSupply::isSystemBattery() const
{
    // A battery with no readable present file still counts, because an absent number is not equal
    // to 0.
    return text(QStringLiteral("type")) == QLatin1String("Battery") && !isDeviceScoped()
        && number(QStringLiteral("present")) != 0;
}

bool PowerSupply::isExternalSupply() const
{
    const QString type = text(QStringLiteral("type")).value_or(QString());
    // Any type beginning with USB matches, so variants such as USB_PD count as well.
    const bool adapter = type == QLatin1String("Mains") || type.startsWith(QLatin1String("USB"))
        || type == QLatin1String("Wireless") || type == QLatin1String("BrickID");
    return adapter && !isDeviceScoped();
}

std::optional<std::vector<PowerSupply>> readPowerSupplies(const QString &folder)
{
    const QDir root(folder);
    if (!root.exists() || !root.isReadable())
        return std::nullopt;
    std::vector<PowerSupply> supplies;
    const QStringList names = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &name : names) {
        PowerSupply supply { name, {} };
        // Order matters: type is read first and scope second, so a Device-scoped supply stops
        // right after scope. Files that cannot be opened or read are skipped.
        for (const char *attribute : attributeNames) {
            QFile file(root.filePath(name + QLatin1Char('/') + QLatin1String(attribute)));
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QByteArray bytes = file.read(attributeSizeLimit);
            if (file.error() != QFileDevice::NoError)
                continue;
            // Trimming drops the trailing newline of sysfs files, so 'Battery\n' is stored as
            // 'Battery'.
            supply.attributes.emplace(QLatin1String(attribute), QString::fromUtf8(bytes).trimmed());
            // A device's own battery (mouse, headset) is never used: its other files, often read
            // over a wireless link, stay unread.
            if (supply.isDeviceScoped())
                break;
        }
        supplies.push_back(std::move(supply));
    }
    return supplies;
}

} // namespace velmorant
