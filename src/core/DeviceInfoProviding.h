#pragma once

#include "core/DeviceProfile.h"

namespace velmorant {

// Reads a fresh profile of this computer on every call.
class DeviceInfoProviding
{
public:
    virtual ~DeviceInfoProviding() = default;
    virtual DeviceProfile collectProfile() const = 0;
};

} // namespace velmorant
