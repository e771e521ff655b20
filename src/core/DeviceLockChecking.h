#pragma once

#include "core/DeviceLockCheck.h"

#include <QCoroTask>

namespace velmorant {

// Decides both locks of this computer. check() never fails: what cannot be decided is unavailable.
class DeviceLockChecking
{
public:
    virtual ~DeviceLockChecking() = default;
    virtual QCoro::Task<DeviceLockCheckResult> check() = 0;
};

} // namespace velmorant
