/*
 * Builds a DeviceProfile by running the platform probes against a root folder and measuring free
 * space in the home folder. The battery is read once from the power-supply folder under the root
 * and supplies health, cycle count and presence. Where a probe returns nothing, the code
 * substitutes Qt host information or a fixed text. The firmware keyboard layout is recorded only
 * when the firmware reports one.
 */
#include "core/DeviceInfoService.h"

#include "platform/DeviceProbes.h"
#include "platform/DiskProbes.h"
#include "platform/SystemBattery.h"

#include <QDir>
#include <QSysInfo>
#include <QThread>

#include <algorithm>
#include <cmath>

namespace velmorant {

DeviceInfoService::DeviceInfoService(QString rootFolder, QString homeFolder)
    : m_rootFolder(std::move(rootFolder))
    , m_homeFolder(std::move(homeFolder))
{
    // An empty home folder means the user's home from Qt, and free storage is measured there.
    if (m_homeFolder.isEmpty())
        m_homeFolder = QDir::homePath();
}

// Returns the family of the first prefix that starts the identifier. For example, "MacBookPro18,1"
// gives "MacBook Pro", and an unknown identifier gives "Mac".
QString DeviceInfoService::modelFamilyName(const QString &modelIdentifier)
{
    // Longer prefixes first: "MacBookPro" before "MacBook", "iMacPro" before "iMac".
    static const std::pair<const char *, const char *> families[] = {
        { "MacBookPro", "MacBook Pro" },
        { "MacBookAir", "MacBook Air" },
        { "MacBook", "MacBook" },
        { "iMacPro", "iMac Pro" },
        { "iMac", "iMac" },
        { "Macmini", "Mac mini" },
        { "MacStudio", "Mac Studio" },
        { "MacPro", "Mac Pro" },
    };
    for (const auto &[prefix, name] : families) {
        if (modelIdentifier.startsWith(QLatin1String(prefix)))
            return QString::fromLatin1(name);
    }
    return QStringLiteral("Mac");
}

DeviceProfile DeviceInfoService::collectProfile() const
{
    namespace probes = deviceprobes;
    const QString &root = m_rootFolder;
    DeviceProfile p;

    const bool appleSilicon = probes::isAppleSiliconBoard(root);
    // A failed read of the power-supply folder is treated as an empty supply list, not as an
    // error.
    const SystemBattery battery
        = SystemBattery::fromSupplies(readPowerSupplies(QDir(root).filePath(QStringLiteral("sys/class/power_supply")))
                                          .value_or(std::vector<PowerSupply> {}));
    // Only the firmware knows the built-in keyboard; the desktop's layout setting is the owner's choice.
    if (const auto raw = probes::firmwareKeyboardLayout(root))
        p.keyboardLayoutDetection = { keyboardLayoutVerdict(raw), KeyboardLayoutSource::nvram, raw };

    // Falls back to the host name, and the model identifier falls back to "Mac", which
    // modelFamilyName also maps to "Mac".
    p.name = probes::computerName(root).value_or(QSysInfo::machineHostName());
    p.modelIdentifier = probes::modelIdentifier(root).value_or(QStringLiteral("Mac"));
    p.modelName = modelFamilyName(p.modelIdentifier);
    // Prefers the probed processor brand, then a generic Apple Silicon label, then the machine
    // name.
    if (const auto brand = probes::processorBrand(root))
        p.chipName = *brand;
    else
        p.chipName = appleSilicon ? QStringLiteral("Apple Silicon") : probes::machineName(root);

    const probes::CoreCounts cores = probes::coreCounts(root);
    // Physical cores are preferred. A count of zero counts as unknown and falls back to logical
    // cores, then to Qt's ideal thread count.
    p.cpuCoreCount = cores.physical ? cores.physical : cores.logical;
    if (!p.cpuCoreCount)
        p.cpuCoreCount = QThread::idealThreadCount();
    p.performanceCoreCount = cores.performance;
    p.efficiencyCoreCount = cores.efficiency;

    p.memoryBytes = probes::installedMemoryBytes(root);
    p.storageBytes = probes::internalDiskBytes(root);
    // Free space comes from the home folder's volume, not from the root folder.
    p.storageFreeBytes = probes::availableBytes(m_homeFolder);
    p.macOSVersion = probes::operatingSystemVersionText(root);
    p.serialNumber = probes::serialNumber(root).value_or(QStringLiteral("Unknown"));
    // Health is floored and clamped to 0..100: 99.7 gives 99 and 104.2 gives 100. When no health
    // reading exists, the field keeps its default.
    if (battery.healthPercent)
        p.batteryHealthPercentage
            = std::clamp<std::int64_t>(static_cast<std::int64_t>(std::floor(*battery.healthPercent)), 0, 100);
    p.batteryCycleCount = battery.cycleCount;
    // The profile reports an internal battery only when the supply list yields at least one
    // battery.
    p.hasInternalBattery = battery.count > 0;
    p.isAppleSilicon = appleSilicon;
    return p;
}

} // namespace velmorant
