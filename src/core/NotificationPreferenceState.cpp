/*
 * Translates the notification centre's authorization status into the application's preference
 * state, tells which states let notifications through, and opens the desktop's notification
 * settings by trying known panel entries in order.
 */
#include "core/NotificationPreferenceState.h"

namespace velmorant {

NotificationPreferenceState notificationPreferenceState(NotificationAuthorizationStatus status)
{
    switch (status) {
    case NotificationAuthorizationStatus::notDetermined:
        return NotificationPreferenceState::notDetermined;
    case NotificationAuthorizationStatus::denied:
        return NotificationPreferenceState::denied;
    case NotificationAuthorizationStatus::authorized:
    case NotificationAuthorizationStatus::ephemeral:
        return NotificationPreferenceState::authorized;
    case NotificationAuthorizationStatus::provisional:
        return NotificationPreferenceState::provisional;
    }
    // Reached only for a status outside the named cases, such as a value cast from an unlisted
    // integer.
    return NotificationPreferenceState::unknown;
}

bool allowsNotifications(NotificationPreferenceState state)
{
    // notDetermined, denied and unknown all count as not allowing.
    return state == NotificationPreferenceState::authorized || state == NotificationPreferenceState::provisional;
}

const QStringList &notificationSettingsEntries()
{
    // Built once on first use; the GNOME panel is tried before the KDE one.
    static const QStringList entries {
        QStringLiteral("gnome-notifications-panel.desktop"),
        QStringLiteral("kcm_notifications.desktop"),
    };
    return entries;
}

void openNotificationSettings(DesktopEntryLauncher &launcher)
{
    for (const QString &entry : notificationSettingsEntries()) {
        // Stops at the first launch that succeeds; when every launch fails nothing happens and no
        // error is reported.
        if (launcher.launch(entry))
            return;
    }
}

} // namespace velmorant
