#pragma once

#include <QString>

#include <map>
#include <optional>
#include <vector>

namespace velmorant {

// One entry of the kernel's power_supply class (a folder of attribute files), with the
// attributes the battery readers use.
struct PowerSupply
{
    QString name;
    std::map<QString, QString> attributes; // trimmed file contents by file name

    std::optional<QString> text(const QString &attribute) const;
    std::optional<qint64> number(const QString &attribute) const;

    // A supply of a mouse, keyboard or other device (scope Device), not of the computer.
    bool isDeviceScoped() const;
    // The computer's own battery: type Battery, not a device's and not an empty bay (present 0).
    bool isSystemBattery() const;
    // A mains, USB or wireless supply of the computer itself.
    bool isExternalSupply() const;
};

inline constexpr const char *powerSupplyClassFolder = "/sys/class/power_supply";

// Every supply under folder in name order; absent when the folder cannot be listed. Of a
// device-scoped supply only its type and scope are read. Blocks on file reads: a stuck driver
// stalls the caller.
std::optional<std::vector<PowerSupply>> readPowerSupplies(const QString &folder);

} // namespace velmorant
