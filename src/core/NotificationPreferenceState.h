#pragma once

#include "core/EnumText.h"

namespace velmorant {

// The notification permission as the application sees it; stored as the case name.
enum class NotificationPreferenceState { notDetermined, denied, authorized, provisional, unknown };

template <> struct EnumTexts<NotificationPreferenceState>
{
    static constexpr std::array values {
        std::pair { NotificationPreferenceState::notDetermined, "notDetermined" },
        std::pair { NotificationPreferenceState::denied, "denied" },
        std::pair { NotificationPreferenceState::authorized, "authorized" },
        std::pair { NotificationPreferenceState::provisional, "provisional" },
        std::pair { NotificationPreferenceState::unknown, "unknown" },
    };
};

} // namespace velmorant
