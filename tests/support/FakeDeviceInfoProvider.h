/*
 * Returns a device profile the test sets and counts each time it is read.
 */
#pragma once

#include "core/DeviceInfoProviding.h"

namespace velmorant::test {

class FakeDeviceInfoProvider : public DeviceInfoProviding
{
public:
    DeviceProfile collectProfile() const override
    {
        ++reads;
        return profile;
    }

    DeviceProfile profile;
    // Mutable so the const collectProfile can still count reads.
    mutable int reads = 0;
};

} // namespace velmorant::test
