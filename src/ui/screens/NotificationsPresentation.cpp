/*
 * Turns the store's notification settings and contact preferences into presentations for the
 * notifications screen, without widgets. notificationsInputs and presentNotifications produce the
 * permission button, the notifications row and a task identifier. contactPreferencesInputs and
 * presentContactPreferences produce the per-channel contact table. Both halves of the contact
 * table work from the contactRows list, and every per-kind value is stored in arrays indexed by
 * kindIndex.
 */
#include "ui/screens/NotificationsPresentation.h"

#include "store/AppStore.h"

#include <QStringList>

namespace velmorant::ui {

namespace {

using ContactState = AppDataState<ContactPreferencesSnapshot>;

QString statusText(bool on)
{
    return on ? QStringLiteral("On") : QStringLiteral("Off");
}

// A channel row of the contact table: its texts and the two kinds its switches write.
struct ContactRowDefinition
{
    // Latin-1 literals, turned into QString when a row is presented.
    const char *title;
    const char *detail;
    ContactPreferenceKind marketingKind;
    ContactPreferenceKind transactionalKind;
};

// The std::array type fixes the row count at contactRowCount. Each row pairs a marketing kind with
// a transactional kind, and rows appear in this order: Email, SMS, WhatsApp.
constexpr std::array<ContactRowDefinition, contactRowCount> contactRows { {
    { "Email",
        "Marketing emails include offers, product updates and upgrade opportunities. Transactional emails help with "
        "orders, registration, support and coverage information.",
        ContactPreferenceKind::emailMarketing, ContactPreferenceKind::emailTransactional },
    { "SMS",
        "Text messages use your saved mobile number. Marketing texts need your consent; transactional texts are for "
        "important account, order, support or coverage updates.",
        ContactPreferenceKind::smsMarketing, ContactPreferenceKind::smsTransactional },
    { "WhatsApp",
        "WhatsApp messages use the same mobile number as SMS. Marketing and transactional WhatsApp messages can be "
        "controlled separately.",
        ContactPreferenceKind::whatsAppMarketing, ContactPreferenceKind::whatsAppTransactional },
} };

std::size_t kindIndex(ContactPreferenceKind kind)
{
    // The enum's numeric value is the position in the inputs' value and status-text arrays.
    return static_cast<std::size_t>(kind);
}

ContactPreferenceOption rowOption(const std::optional<ContactPreferencesSnapshot> &snapshot, ContactPreferenceKind kind)
{
    // Before any snapshot exists, a placeholder titled after the kind stands in, so rows can still
    // be drawn.
    return snapshot ? snapshot->option(kind) : ContactPreferenceOption::placeholder(title(kind));
}

// The first present, non-empty sync error of the row, marketing first.
std::optional<QString> syncIssue(const ContactPreferenceOption &marketing, const ContactPreferenceOption &transactional)
{
    for (const ContactPreferenceOption *option : { &marketing, &transactional }) {
        // Marketing is checked first, and an empty error string counts as no error.
        if (option->syncError && !option->syncError->isEmpty())
            return option->syncError;
    }
    return std::nullopt;
}

ContactRowPresentation contactRow(const ContactRowDefinition &definition, const ContactPreferencesInputs &inputs,
    const std::optional<ContactPreferencesSnapshot> &snapshot)
{
    const ContactPreferenceOption marketing = rowOption(snapshot, definition.marketingKind);
    const ContactPreferenceOption transactional = rowOption(snapshot, definition.transactionalKind);
    const QString rowTitle = QString::fromLatin1(definition.title);
    ContactRowPresentation presentation;
    presentation.marketingKind = definition.marketingKind;
    presentation.transactionalKind = definition.transactionalKind;
    // Switch values and status texts come from the store's current values in inputs, not from the
    // snapshot. The first flag after the texts is true while updating or with no snapshot, and the
    // last two flag each option whose sync status is unavailable.
    presentation.row = {
        rowTitle,
        QString::fromLatin1(definition.detail),
        inputs.values[kindIndex(definition.marketingKind)],
        inputs.values[kindIndex(definition.transactionalKind)],
        inputs.statusTexts[kindIndex(definition.marketingKind)],
        inputs.statusTexts[kindIndex(definition.transactionalKind)],
        inputs.isUpdating || !snapshot,
        marketing.syncStatus == ContactPreferenceSyncStatus::unavailable,
        transactional.syncStatus == ContactPreferenceSyncStatus::unavailable,
    };
    if (const std::optional<QString> issue = syncIssue(marketing, transactional))
        presentation.issue = MessageText { QStringLiteral("exclamationmark.triangle"),
            rowTitle + QStringLiteral(" preference issue"), *issue };
    return presentation;
}

} // namespace

NotificationsInputs notificationsInputs(const AppStore &store)
{
    const AppSettings &settings = store.settings();
    // Positional, so the order must follow the field order of NotificationsInputs.
    return {
        settings.orvantaModeEnabled,
        settings.notificationMarketingEnabled,
        settings.notificationTransactionalEnabled,
        store.notificationState(),
        store.isRequestingNotifications(),
        store.isDeviceRegistered(),
        store.contactEmailAddress(),
        store.canManageContactPreferences(),
    };
}

QString notificationsTaskID(bool selling, bool registered, const std::optional<QString> &contactEmailAddress)
{
    // Example: selling, registered and no contact address give "sell:registered:no-email"; any
    // change in the three parts gives a different identifier.
    return QStringList { selling ? QStringLiteral("sell") : QStringLiteral("buy"),
        registered ? QStringLiteral("registered") : QStringLiteral("unregistered"),
        contactEmailAddress.value_or(QStringLiteral("no-email")) }
        .join(QLatin1Char(':'));
}

PermissionButtonContent permissionButton(NotificationPreferenceState state, bool isRequesting)
{
    // Already allowed: a disabled "Enabled" button with no action.
    if (allowsNotifications(state))
        return { QStringLiteral("Enabled"), QStringLiteral("bell.badge"), false, PermissionAction::none };
    // Not yet asked: the button requests permission, and it is disabled while a request is in
    // flight.
    if (state == NotificationPreferenceState::notDetermined)
        return { QStringLiteral("Enable"), QStringLiteral("bell.badge"), !isRequesting,
            PermissionAction::requestPermission };
    // Every other state, denied included, gets a button that opens settings, also disabled while
    // requesting.
    return { QStringLiteral("Open Settings"), QStringLiteral("gearshape"), !isRequesting,
        PermissionAction::openSettings };
}

NotificationsPresentation presentNotifications(const NotificationsInputs &inputs)
{
    NotificationsPresentation presentation;
    presentation.modeParagraph = inputs.selling
        ? QStringLiteral("Stay informed with notifications about quote updates, offers and more.")
        : QStringLiteral("We'll send useful updates about your device, coverage, support, offers and upgrade options. "
                         "You can change your preferences at any time.");
    presentation.button = permissionButton(inputs.notificationState, inputs.isRequestingNotifications);
    // Denial shows the blocked notice and fills the row flag that contactRow sets for updating or
    // unloaded rows; the last two flags stay false.
    const bool denied = inputs.notificationState == NotificationPreferenceState::denied;
    presentation.showsBlockedNotice = denied;
    presentation.notificationsRow = {
        QStringLiteral("Notifications"),
        inputs.selling
            ? QStringLiteral("Never miss an important update about your trade-in. Transactional notifications keep you "
                             "informed if your valuation changes or when action is required, while marketing "
                             "notifications deliver exclusive trade-in bonuses, limited-time offers and other ways to "
                             "get more for your Mac.")
            : QStringLiteral("Stay up to date with your Mac after purchase. Transactional notifications keep you "
                             "informed about important updates such as support, warranty and service information. "
                             "Marketing notifications let you know about exclusive offers, future trade-in "
                             "opportunities, new features and products that may be relevant to your device."),
        inputs.marketingEnabled,
        inputs.transactionalEnabled,
        statusText(inputs.marketingEnabled),
        statusText(inputs.transactionalEnabled),
        denied,
        false,
        false,
    };
    presentation.showsContactPreferences = inputs.canManageContactPreferences;
    presentation.taskID = notificationsTaskID(inputs.selling, inputs.isDeviceRegistered, inputs.contactEmailAddress);
    return presentation;
}

ContactPreferencesInputs contactPreferencesInputs(const AppStore &store)
{
    ContactPreferencesInputs inputs;
    inputs.state = store.contactPreferencesState();
    // Only kinds named in contactRows are read from the store; any other slot keeps its default
    // value.
    for (const ContactRowDefinition &row : contactRows) {
        for (const ContactPreferenceKind kind : { row.marketingKind, row.transactionalKind }) {
            inputs.values[kindIndex(kind)] = store.contactPreferenceValue(kind);
            inputs.statusTexts[kindIndex(kind)] = store.contactPreferenceStatusText(kind);
        }
    }
    inputs.hasChanges = store.hasContactPreferenceChanges();
    inputs.canSave = store.canSaveContactPreferences();
    inputs.isUpdating = store.isUpdatingContactPreferences();
    inputs.phoneError = store.contactPreferencePhoneError();
    return inputs;
}

ContactPreferencesPresentation presentContactPreferences(const ContactPreferencesInputs &inputs)
{
    ContactPreferencesPresentation presentation;
    const ContactState &state = inputs.state;
    if (const auto *failure = state.as<ContactState::Failure>()) {
        // A failure still shows the table, under the error message and with a retry.
        presentation.showsTable = true;
        presentation.message = MessageText { QStringLiteral("exclamationmark.triangle"), failure->error.title(),
            failure->error.message() };
        presentation.showsRetry = true;
    } else if (const auto *empty = state.as<ContactState::Empty>()) {
        // An empty state shows only its own message; the table stays hidden.
        presentation.message
            = MessageText { QStringLiteral("tray"), QStringLiteral("No preference found"), empty->message };
    } else if (state.is<ContactState::Idle>()) {
        // Nothing requested yet: a fixed message and no table.
        presentation.message = MessageText { QStringLiteral("clock"), QStringLiteral("Not loaded"),
            QStringLiteral("Contact preferences have not been loaded yet.") };
    } else {
        // Any other state shows the table, with progress only while loading.
        presentation.showsTable = true;
        presentation.showsProgress = state.is<ContactState::Loading>();
    }

    // Rows are built in every state, from placeholders when no value exists, even while the table
    // is hidden.
    const std::optional<ContactPreferencesSnapshot> snapshot = state.value();
    for (std::size_t index = 0; index < contactRows.size(); ++index)
        presentation.rows[index] = contactRow(contactRows[index], inputs, snapshot);

    presentation.phoneEnabled = !inputs.isUpdating;
    presentation.phoneNoteIsError = inputs.phoneError.has_value();
    // A phone error replaces the formatting hint and marks the note as an error.
    presentation.phoneNote = inputs.phoneError.value_or(
        QStringLiteral("Use +44 for UK numbers or include the international country code."));
    presentation.showsUnsavedChanges = inputs.hasChanges;
    // Discarding needs pending changes and no update in progress; saving follows the store's own
    // rule.
    presentation.discardEnabled = inputs.hasChanges && !inputs.isUpdating;
    presentation.saveEnabled = inputs.canSave;
    return presentation;
}

} // namespace velmorant::ui
