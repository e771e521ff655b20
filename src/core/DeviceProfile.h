#pragma once

#include "core/JsonFields.h"
#include "core/KeyboardLayoutDetection.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace velmorant {

// One reading of this computer's identity, specification and battery figures. A plain value:
// never updated in place, only replaced by a new reading.
struct DeviceProfile
{
    // A line of the battery summary; flagged is absent when nothing is known.
    struct BatterySummary
    {
        QString text;
        std::optional<bool> flagged;
        bool operator==(const BatterySummary &) const = default;
    };

    QString name;
    QString modelName;
    QString modelIdentifier;
    std::optional<QString> modelNumber;
    std::optional<QString> chassisModelNumber;
    QString chipName;
    std::optional<std::int64_t> cpuCoreCount;
    std::optional<std::int64_t> performanceCoreCount;
    std::optional<std::int64_t> efficiencyCoreCount;
    std::optional<std::int64_t> gpuCoreCount;
    std::optional<std::uint64_t> memoryBytes;
    std::optional<std::uint64_t> storageBytes;
    std::optional<std::uint64_t> storageFreeBytes;
    QString macOSVersion;
    QString serialNumber;
    std::optional<std::int64_t> batteryHealthPercentage;
    std::optional<std::int64_t> batteryCycleCount;
    bool hasInternalBattery = false;
    bool isAppleSilicon = false;
    KeyboardLayoutDetection keyboardLayoutDetection;

    // The serial number, or the model identifier when the serial number is empty.
    QString id() const { return serialNumber.isEmpty() ? modelIdentifier : serialNumber; }

    QString memoryText() const; // "16GB Memory"
    QString macOSVersionText() const; // "Tahoe 26.1"
    // Whether the version reads as a version number, not another system's description.
    bool hasNumberedVersion() const;
    QString processorText() const; // "M1 Pro, 10-Core Processor"
    QString graphicsText() const; // "16-Core Graphics"
    // Strict: flags below 80 % health or from 1000 cycles; otherwise below 70 % or from 1200.
    BatterySummary batteryHealthSummary(bool strict) const;

    bool operator==(const DeviceProfile &) const = default;
};

template <> struct JsonFields<DeviceProfile>
{
    using R = DeviceProfile;
    static constexpr std::tuple fields {
        field(u"name", &R::name),
        field(u"modelName", &R::modelName),
        field(u"modelIdentifier", &R::modelIdentifier),
        field(u"modelNumber", &R::modelNumber),
        field(u"chassisModelNumber", &R::chassisModelNumber),
        field(u"chipName", &R::chipName),
        field(u"cpuCoreCount", &R::cpuCoreCount),
        field(u"performanceCoreCount", &R::performanceCoreCount),
        field(u"efficiencyCoreCount", &R::efficiencyCoreCount),
        field(u"gpuCoreCount", &R::gpuCoreCount),
        field(u"memoryBytes", &R::memoryBytes),
        field(u"storageBytes", &R::storageBytes),
        field(u"storageFreeBytes", &R::storageFreeBytes),
        field(u"macOSVersion", &R::macOSVersion),
        field(u"serialNumber", &R::serialNumber),
        field(u"batteryHealthPercentage", &R::batteryHealthPercentage),
        field(u"batteryCycleCount", &R::batteryCycleCount),
        field(u"hasInternalBattery", &R::hasInternalBattery),
        field(u"isAppleSilicon", &R::isAppleSilicon),
        field(u"keyboardLayoutDetection", &R::keyboardLayoutDetection),
    };
};

// A measured capacity snapped to the size it was sold as ("512GB", "1TB").
QString marketingStorageText(std::uint64_t bytes);
// The release name of a version number ("14.2" gives "Sonoma"), absent when it has none.
std::optional<QString> macOSMarketingName(const QString &version);
// "512GB" below 1024 or off a multiple of 1024, else "2TB".
QString storageSizeText(std::int64_t gigabytes);

} // namespace velmorant
