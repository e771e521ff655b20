#pragma once

#include "core/DeviceProfile.h"

namespace velmorant {

// A desktop model: the model name is exactly "iMac", "iMac Pro", "Mac mini", "Mac Studio" or "Mac Pro".
bool isDesktop(const DeviceProfile &profile);

} // namespace velmorant
