#pragma once

#include "core/DeviceProfile.h"

namespace velmorant::test {

// A complete 14-inch notebook: every identifier present, M2 with 8 CPU and 10 GPU cores, 16 GiB,
// 512 GB with 245.12 GB free, Sonoma 14.2, an internal battery.
inline DeviceProfile sampleDeviceProfile()
{
    DeviceProfile value;
    value.name = QStringLiteral("Studio laptop");
    value.modelName = QStringLiteral("MacBook Pro");
    value.modelIdentifier = QStringLiteral("Mac14,7");
    value.modelNumber = QStringLiteral("MNEH3B/A");
    value.chassisModelNumber = QStringLiteral("A2338");
    value.serialNumber = QStringLiteral("C02XY1234567");
    value.chipName = QStringLiteral("Apple M2");
    value.cpuCoreCount = 8;
    value.gpuCoreCount = 10;
    value.memoryBytes = 16ULL << 30;
    value.storageBytes = 512'000'000'000ULL;
    value.storageFreeBytes = 245'120'000'000ULL;
    value.macOSVersion = QStringLiteral("Version 14.2 (Build 23C64)");
    value.hasInternalBattery = true;
    return value;
}

} // namespace velmorant::test
