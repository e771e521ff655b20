#pragma once

#include "core/DeviceProfile.h"

namespace velmorant::test {

// A profile that knows only its model name ("iMac", "Mac mini").
inline DeviceProfile modelProfile(const QString &modelName)
{
    DeviceProfile profile;
    profile.modelName = modelName;
    return profile;
}

// The 14-inch M1 Pro MacBook Pro the trade-in tests price, as far as its specification goes:
// MacBookPro18,3, 10 CPU and 16 GPU cores, 16 GiB of memory, 494.38 GB of storage. No name,
// numbers or battery: a test adds what its case reads.
inline DeviceProfile m1ProMacBookPro()
{
    DeviceProfile profile = modelProfile(QStringLiteral("MacBook Pro"));
    profile.modelIdentifier = QStringLiteral("MacBookPro18,3");
    profile.chipName = QStringLiteral("Apple M1 Pro");
    profile.cpuCoreCount = 10;
    profile.gpuCoreCount = 16;
    profile.memoryBytes = 17179869184ULL;
    profile.storageBytes = 494380000000ULL;
    return profile;
}

} // namespace velmorant::test
