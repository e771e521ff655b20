#pragma once

#include "core/EnumText.h"
#include "platform/DesktopEntryLauncher.h"
#include "platform/NotificationCenter.h"

#include <QStringList>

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

// The centre's status as the application sees it; ephemeral counts as authorized.
NotificationPreferenceState notificationPreferenceState(NotificationAuthorizationStatus status);
bool allowsNotifications(NotificationPreferenceState state); // authorized or provisional

// Desktop entries of the desktops' notification settings panels, tried in order.
const QStringList &notificationSettingsEntries();
// Opens the first installed panel; nothing when none is.
void openNotificationSettings(DesktopEntryLauncher &launcher);

} // namespace velmorant
