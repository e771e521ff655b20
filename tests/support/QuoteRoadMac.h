#pragma once

#include "support/SampleDevices.h"

namespace velmorant::test {

// The MacBook Pro of tests/fixtures/tradein/quote-road-catalogue.json as the device reader gives
// it: the model number in lower case with a trailing space, the serial number in lower case, the
// battery at 91 % after 212 cycles, the keyboard layout unknown.
inline DeviceProfile quoteRoadMac()
{
    DeviceProfile p = m1ProMacBookPro();
    p.name = QStringLiteral("Work laptop");
    p.modelNumber = QStringLiteral("mk193b/a ");
    p.serialNumber = QStringLiteral("c02abc123");
    p.hasInternalBattery = true;
    p.batteryHealthPercentage = 91;
    p.batteryCycleCount = 212;
    return p;
}

} // namespace velmorant::test
