#pragma once

#include "core/DeviceProfile.h"

namespace velmorant::test {

// The MacBook Pro of tests/fixtures/tradein/quote-road-catalogue.json as the device reader gives
// it: the model number in lower case with a trailing space, the serial number in lower case, the
// battery at 91 % after 212 cycles, the keyboard layout unknown.
inline DeviceProfile quoteRoadMac()
{
    DeviceProfile p;
    p.name = QStringLiteral("Work laptop");
    p.modelName = QStringLiteral("MacBook Pro");
    p.modelIdentifier = QStringLiteral("MacBookPro18,3");
    p.modelNumber = QStringLiteral("mk193b/a ");
    p.chipName = QStringLiteral("Apple M1 Pro");
    p.cpuCoreCount = 10;
    p.gpuCoreCount = 16;
    p.memoryBytes = 17179869184ULL;
    p.storageBytes = 494380000000ULL;
    p.serialNumber = QStringLiteral("c02abc123");
    p.hasInternalBattery = true;
    p.batteryHealthPercentage = 91;
    p.batteryCycleCount = 212;
    return p;
}

} // namespace velmorant::test
