#pragma once

#include "core/DeviceProfile.h"
#include "engagement/AnalyticsValue.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace velmorant {

// This computer in five coarse lower-case texts for analytics; never its serial number.
struct AnonymousDeviceAnalyticsContext
{
    QString deviceFamily;
    QString modelIdentifier;
    QString chipFamily;
    QString memoryTier;
    QString storageTier;

    static AnonymousDeviceAnalyticsContext fromProfile(const DeviceProfile &profile);

    static QString deviceFamilyOf(const QString &modelName);
    static QString normalizedModelIdentifier(const QString &identifier);
    // A generation is looked for only in Apple-silicon names: Intel's "Core m3" would read as one.
    static QString chipFamilyOf(const QString &brand, bool isAppleSilicon);
    static QString memoryTierOf(std::optional<std::uint64_t> bytes);
    static QString storageTierOf(std::optional<std::uint64_t> bytes);

    // The five texts under "device_family", "model_identifier", "chip_family", "memory_tier",
    // "storage_tier"; the same names serve as user-property names.
    AnalyticsParameters parameters() const;

    bool operator==(const AnonymousDeviceAnalyticsContext &) const = default;
};

} // namespace velmorant
