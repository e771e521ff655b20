#pragma once

#include "core/AppDataState.h"
#include "core/NotificationPreferenceState.h"
#include "service/ContactPreferences.h"
#include "ui/screens/ScreenTexts.h"

#include <QString>

#include <array>
#include <optional>

namespace velmorant {
class AppStore;
}

namespace velmorant::ui {

// One row of a preference table: a title and detail beside two switches with their status texts.
struct PreferenceRowContent
{
    QString title;
    QString detail;
    bool marketing = false;
    bool transactional = false;
    QString marketingStatus;
    QString transactionalStatus;
    bool disabled = false; // locks both switches
    bool marketingDisabled = false;
    bool transactionalDisabled = false;

    bool operator==(const PreferenceRowContent &) const = default;
};

// What the notifications screen reads of the store.
struct NotificationsInputs
{
    bool selling = false;
    bool marketingEnabled = false;
    bool transactionalEnabled = false;
    NotificationPreferenceState notificationState = NotificationPreferenceState::notDetermined;
    bool isRequestingNotifications = false;
    bool isDeviceRegistered = false;
    std::optional<QString> contactEmailAddress;
    bool canManageContactPreferences = false;
};

NotificationsInputs notificationsInputs(const AppStore &store);

// The key of the screen's load task: mode, registration and contact address joined by ":".
QString notificationsTaskID(bool selling, bool registered, const std::optional<QString> &contactEmailAddress);

enum class PermissionAction { none, requestPermission, openSettings };

struct PermissionButtonContent
{
    QString text;
    QString symbol;
    bool enabled = false;
    PermissionAction action = PermissionAction::none;

    bool operator==(const PermissionButtonContent &) const = default;
};

PermissionButtonContent permissionButton(NotificationPreferenceState state, bool isRequesting);

struct NotificationsPresentation
{
    QString modeParagraph;
    PermissionButtonContent button;
    bool showsBlockedNotice = false;
    PreferenceRowContent notificationsRow;
    bool showsContactPreferences = false;
    QString taskID;
};

NotificationsPresentation presentNotifications(const NotificationsInputs &inputs);

// The contact preferences widget.

// What the widget reads of the store; the switch values and status texts are the store's own.
struct ContactPreferencesInputs
{
    AppDataState<ContactPreferencesSnapshot> state;
    std::array<bool, 6> values {}; // by ContactPreferenceKind
    std::array<QString, 6> statusTexts;
    bool hasChanges = false;
    bool canSave = false;
    bool isUpdating = false;
    std::optional<QString> phoneError;
};

ContactPreferencesInputs contactPreferencesInputs(const AppStore &store);

// One channel of the table: its row and, when an option reports one, the issue under it.
struct ContactRowPresentation
{
    PreferenceRowContent row;
    std::optional<MessageText> issue;
    // What its switches write.
    ContactPreferenceKind marketingKind = ContactPreferenceKind::emailMarketing;
    ContactPreferenceKind transactionalKind = ContactPreferenceKind::emailTransactional;

    bool operator==(const ContactRowPresentation &) const = default;
};

// The Email, SMS and WhatsApp rows, in this order.
inline constexpr int contactRowCount = 3;

struct ContactPreferencesPresentation
{
    // The body: the table, then the progress line or the message and Retry.
    bool showsTable = false;
    bool showsProgress = false;
    std::optional<MessageText> message;
    bool showsRetry = false;

    std::array<ContactRowPresentation, contactRowCount> rows;
    bool phoneEnabled = true;
    QString phoneNote; // the error, else the hint
    bool phoneNoteIsError = false;
    bool showsUnsavedChanges = false;
    bool discardEnabled = false;
    bool saveEnabled = false;
};

ContactPreferencesPresentation presentContactPreferences(const ContactPreferencesInputs &inputs);

} // namespace velmorant::ui
