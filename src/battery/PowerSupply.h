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

    // The computer's own battery: type Battery, not a device's (mouse, keyboard) and not marked absent.
    bool isSystemBattery() const;
    // A mains, USB or wireless supply of the computer itself.
    bool isExternalSupply() const;
};

inline constexpr const char *powerSupplyClassFolder = "/sys/class/power_supply";

// Every supply under folder in name order; absent when the folder cannot be listed. A supply of
// scope Device holds only its type and scope.
// Blocks on file reads: a stuck driver stalls the caller.
std::optional<std::vector<PowerSupply>> readPowerSupplies(const QString &folder);

} // namespace velmorant
