#pragma once

#include "core/JsonCoding.h"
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
    QString processorText() const; // "M1 Pro, 10-Core Processor"
    QString graphicsText() const; // "16-Core Graphics"
    // Strict: flags below 80 % health or from 1000 cycles; otherwise below 70 % or from 1200.
    BatterySummary batteryHealthSummary(bool strict) const;

    bool operator==(const DeviceProfile &) const = default;
};

void toJson(JsonWriter &out, const DeviceProfile &profile);
void fromJson(const JsonReader &in, DeviceProfile &profile);

// A measured capacity snapped to the size it was sold as ("512GB", "1TB").
QString marketingStorageText(std::uint64_t bytes);
// The release name of a version number ("14.2" gives "Sonoma"), absent when it has none.
std::optional<QString> macOSMarketingName(const QString &version);
// "512GB" below 1024 or off a multiple of 1024, else "2TB".
QString storageSizeText(std::int64_t gigabytes);

} // namespace velmorant
