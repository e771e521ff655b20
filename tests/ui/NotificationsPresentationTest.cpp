// The notifications screen and the contact preferences widget from the store's values: the
// permission button, the task identity, the body per load state, the rows and the changes bar.
#include "ui/screens/NotificationsPresentation.h"
#include "support/AppStoreFixture.h"

#include <gtest/gtest.h>

namespace velmorant::ui {

namespace notifications_presentation_test {
namespace {

using P = NotificationPreferenceState;
using ContactState = AppDataState<ContactPreferencesSnapshot>;
using Kind = ContactPreferenceKind;
using Status = ContactPreferenceSyncStatus;

// A snapshot with only email marketing subscribed, used wherever a cached value is needed.
ContactPreferencesSnapshot snapshot()
{
    ContactPreferencesSnapshot value;
    value.emailMarketing.subscribed = true;
    return value;
}

// Sets only the load state; changes, saving and phone error stay at their defaults.
ContactPreferencesInputs contactInputs(ContactState state)
{
    ContactPreferencesInputs inputs;
    inputs.state = std::move(state);
    return inputs;
}

// notDetermined offers Enable and requests permission. denied and unknown offer Open Settings.
// authorized and provisional show a disabled "Enabled" with no action. A request in progress
// disables the button but keeps its text and action.
TEST(NotificationsPresentationTest, PermissionButtonByStateAndRequest)
{
    struct Row
    {
        P state;
        bool requesting;
        const char *text;
        const char *symbol;
        bool enabled;
        PermissionAction action;
    };
    const Row rows[] = {
        { P::notDetermined, false, "Enable", "bell.badge", true, PermissionAction::requestPermission },
        { P::notDetermined, true, "Enable", "bell.badge", false, PermissionAction::requestPermission },
        { P::denied, false, "Open Settings", "gearshape", true, PermissionAction::openSettings },
        { P::denied, true, "Open Settings", "gearshape", false, PermissionAction::openSettings },
        { P::authorized, false, "Enabled", "bell.badge", false, PermissionAction::none },
        { P::authorized, true, "Enabled", "bell.badge", false, PermissionAction::none },
        { P::provisional, false, "Enabled", "bell.badge", false, PermissionAction::none },
        { P::provisional, true, "Enabled", "bell.badge", false, PermissionAction::none },
        { P::unknown, false, "Open Settings", "gearshape", true, PermissionAction::openSettings },
        { P::unknown, true, "Open Settings", "gearshape", false, PermissionAction::openSettings },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(testing::Message() << enumText(row.state).toStdString() << " requesting " << row.requesting);
        NotificationsInputs inputs;
        inputs.notificationState = row.state;
        inputs.isRequestingNotifications = row.requesting;
        // Marketing is on and transactional is left at its default, which gives the "On" and "Off"
        // status texts checked below.
        inputs.marketingEnabled = true;
        const NotificationsPresentation p = presentNotifications(inputs);
        EXPECT_EQ(p.button,
            (PermissionButtonContent {
                QString::fromLatin1(row.text), QString::fromLatin1(row.symbol), row.enabled, row.action }));
        // Only a denial shows the notice and locks the row; the stored values still show.
        const bool denied = row.state == P::denied;
        EXPECT_EQ(p.showsBlockedNotice, denied);
        EXPECT_EQ(p.notificationsRow.disabled, denied);
        EXPECT_FALSE(p.notificationsRow.marketingDisabled || p.notificationsRow.transactionalDisabled);
        EXPECT_EQ(p.notificationsRow.marketingStatus, QStringLiteral("On"));
        EXPECT_EQ(p.notificationsRow.transactionalStatus, QStringLiteral("Off"));
    }
}

// The task ID joins mode, registration and email with colons. "no-email" stands in when there is
// no address.
TEST(NotificationsPresentationTest, TaskIdentityAndModeTexts)
{
    EXPECT_EQ(notificationsTaskID(false, false, std::nullopt), QStringLiteral("buy:unregistered:no-email"));
    EXPECT_EQ(notificationsTaskID(true, true, QStringLiteral("owner@example.com")),
        QStringLiteral("sell:registered:owner@example.com"));

    NotificationsInputs inputs;
    // showsContactPreferences follows canManageContactPreferences alone. The paragraph and row
    // detail texts follow the selling flag.
    inputs.canManageContactPreferences = true;
    const NotificationsPresentation buying = presentNotifications(inputs);
    EXPECT_TRUE(buying.modeParagraph.startsWith(QStringLiteral("We'll send useful updates about your device")));
    EXPECT_TRUE(buying.notificationsRow.detail.startsWith(QStringLiteral("Stay up to date with your Mac")));
    EXPECT_EQ(buying.notificationsRow.title, QStringLiteral("Notifications"));
    EXPECT_TRUE(buying.showsContactPreferences);
    EXPECT_EQ(buying.taskID, QStringLiteral("buy:unregistered:no-email"));

    inputs.selling = true;
    inputs.canManageContactPreferences = false;
    const NotificationsPresentation selling = presentNotifications(inputs);
    EXPECT_EQ(selling.modeParagraph,
        QStringLiteral("Stay informed with notifications about quote updates, offers and more."));
    EXPECT_TRUE(selling.notificationsRow.detail.startsWith(QStringLiteral("Never miss an important update")));
    EXPECT_FALSE(selling.showsContactPreferences);
}

// The table shows for success, loading and failure, even with nothing cached; empty and idle
// replace it with a message. Progress shows only while loading, and retry only after a failure.
// Rows lock whenever there is no snapshot.
TEST(NotificationsPresentationTest, ContactBodyByState)
{
    const AppAPIError offline(AppAPIError::Case::offline);
    const Date now = Date::fromDateTime(QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC));
    struct Row
    {
        const char *name;
        ContactState state;
        bool table;
        bool progress;
        std::optional<QString> messageTitle;
        bool retry;
        bool rowsLocked; // no snapshot to show
    };
    const Row rows[] = {
        { "success", ContactState::success(snapshot(), now), true, false, {}, false, false },
        { "loading over cache", ContactState::loading(snapshot()), true, true, {}, false, false },
        { "loading without cache", ContactState::loading(), true, true, {}, false, true },
        { "failure over cache", ContactState::failure(offline, snapshot()), true, false, offline.title(), true, false },
        { "failure without cache", ContactState::failure(offline), true, false, offline.title(), true, true },
        { "empty", ContactState::empty(QStringLiteral("Nothing stored for this address.")), false, false,
            QStringLiteral("No preference found"), false, true },
        { "idle", ContactState::idle(), false, false, QStringLiteral("Not loaded"), false, true },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const ContactPreferencesPresentation p = presentContactPreferences(contactInputs(row.state));
        EXPECT_EQ(p.showsTable, row.table);
        EXPECT_EQ(p.showsProgress, row.progress);
        EXPECT_EQ(p.message ? std::optional(p.message->title) : std::nullopt, row.messageTitle);
        EXPECT_EQ(p.showsRetry, row.retry);
        for (const ContactRowPresentation &shown : p.rows)
            EXPECT_EQ(shown.row.disabled, row.rowsLocked) << shown.row.title.toStdString();
    }

    // A failure's message uses the error's own title and text under the warning symbol. Empty uses
    // the state's text as the detail, and idle uses fixed texts.
    const ContactPreferencesPresentation failed
        = presentContactPreferences(contactInputs(ContactState::failure(offline)));
    EXPECT_EQ(failed.message,
        (MessageText { QStringLiteral("exclamationmark.triangle"), offline.title(), offline.message() }));
    const ContactPreferencesPresentation empty
        = presentContactPreferences(contactInputs(ContactState::empty(QStringLiteral("Nothing stored."))));
    EXPECT_EQ(empty.message,
        (MessageText {
            QStringLiteral("tray"), QStringLiteral("No preference found"), QStringLiteral("Nothing stored.") }));
    const ContactPreferencesPresentation idle = presentContactPreferences(contactInputs(ContactState::idle()));
    EXPECT_EQ(idle.message,
        (MessageText { QStringLiteral("clock"), QStringLiteral("Not loaded"),
            QStringLiteral("Contact preferences have not been loaded yet.") }));
    // The rows in order, each writing its own kinds.
    EXPECT_EQ(idle.rows[0].row.title, QStringLiteral("Email"));
    EXPECT_EQ(idle.rows[1].row.title, QStringLiteral("SMS"));
    EXPECT_EQ(idle.rows[2].row.title, QStringLiteral("WhatsApp"));
    EXPECT_EQ(idle.rows[1].marketingKind, Kind::smsMarketing);
    EXPECT_EQ(idle.rows[2].transactionalKind, Kind::whatsAppTransactional);
}

// Each row takes the first non-empty sync error, marketing before transactional, and treats an
// empty string like no error. The issue title names the row's channel.
TEST(NotificationsPresentationTest, IssueLineTakesTheFirstNonEmptySyncErrorOfTheRow)
{
    struct Row
    {
        const char *name;
        std::optional<QString> marketing;
        std::optional<QString> transactional;
        std::optional<QString> expected;
    };
    const Row rows[] = {
        { "marketing first", QStringLiteral("Marketing failed"), QStringLiteral("Transactional failed"),
            QStringLiteral("Marketing failed") },
        { "empty is ignored", QStringLiteral(""), QStringLiteral("Transactional failed"),
            QStringLiteral("Transactional failed") },
        { "none", std::nullopt, QStringLiteral(""), std::nullopt },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ContactPreferencesSnapshot value = snapshot();
        value.smsMarketing.syncError = row.marketing;
        value.smsTransactional.syncError = row.transactional;
        // Loading over a snapshot, so the rows take their errors from that snapshot.
        const ContactPreferencesPresentation p = presentContactPreferences(contactInputs(ContactState::loading(value)));
        const std::optional<MessageText> &issue = p.rows[1].issue;
        EXPECT_EQ(issue ? std::optional(issue->detail) : std::nullopt, row.expected);
        if (issue) {
            EXPECT_EQ(issue->title, QStringLiteral("SMS preference issue"));
            EXPECT_EQ(issue->symbol, QStringLiteral("exclamationmark.triangle"));
        }
        // The email row has no sync error, so it never has an issue.
        EXPECT_FALSE(p.rows[0].issue);
    }
    // Placeholders carry no error.
    const ContactPreferencesPresentation none = presentContactPreferences(contactInputs(ContactState::loading()));
    for (const ContactRowPresentation &shown : none.rows)
        EXPECT_FALSE(shown.issue);
}

// The unsaved bar shows whenever changes exist, saving included. Discard needs changes and no save
// in progress, while Save follows canSave. The phone field and every row lock only while updating.
TEST(NotificationsPresentationTest, ChangesBarAndPhoneNote)
{
    struct Row
    {
        const char *name;
        bool hasChanges;
        bool canSave;
        bool isUpdating;
        bool unsaved;
        bool discard;
        bool save;
        bool phone;
    };
    const Row rows[] = {
        { "no changes", false, false, false, false, false, false, true },
        { "changes", true, true, false, true, true, true, true },
        // While saving, Discard and the field lock though changes exist; Save follows the store.
        { "saving", true, false, true, true, false, false, false },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ContactPreferencesInputs inputs = contactInputs(ContactState::loading(snapshot()));
        inputs.hasChanges = row.hasChanges;
        inputs.canSave = row.canSave;
        inputs.isUpdating = row.isUpdating;
        const ContactPreferencesPresentation p = presentContactPreferences(inputs);
        EXPECT_EQ(p.showsUnsavedChanges, row.unsaved);
        EXPECT_EQ(p.discardEnabled, row.discard);
        EXPECT_EQ(p.saveEnabled, row.save);
        EXPECT_EQ(p.phoneEnabled, row.phone);
        for (const ContactRowPresentation &shown : p.rows)
            EXPECT_EQ(shown.row.disabled, row.isUpdating);
    }

    // With no phone error, the note is the default hint. Setting an error replaces the note with
    // that error and marks it as one.
    ContactPreferencesInputs inputs = contactInputs(ContactState::idle());
    ContactPreferencesPresentation p = presentContactPreferences(inputs);
    EXPECT_FALSE(p.phoneNoteIsError);
    EXPECT_EQ(p.phoneNote, QStringLiteral("Use +44 for UK numbers or include the international country code."));
    inputs.phoneError = QStringLiteral("Enter a valid mobile number before saving SMS or WhatsApp preferences.");
    p = presentContactPreferences(inputs);
    EXPECT_TRUE(p.phoneNoteIsError);
    EXPECT_EQ(p.phoneNote, *inputs.phoneError);
}

// The statuses come from the store's own rule; only `unavailable` locks, and only its switch.
class ContactStatusesTest : public test::AppStoreFixture
{
};

TEST_F(ContactStatusesTest, UnavailableLocksOnlyItsSwitchPendingAndFailedReadOnOrOff)
{
    launch();
    struct Row
    {
        Status status;
        bool subscribed;
        const char *text;
        bool locked;
    };
    const Row rows[] = {
        { Status::synced, true, "On", false },
        { Status::pending, true, "On", false },
        { Status::failed, false, "Off", false },
        { Status::unavailable, true, "Not available", true },
    };
    // Each case sets only the WhatsApp transactional preference; everything else in the snapshot
    // stays default.
    for (const Row &row : rows) {
        SCOPED_TRACE(enumText(row.status).toStdString());
        ContactPreferencesSnapshot value;
        value.whatsAppTransactional.syncStatus = row.status;
        value.whatsAppTransactional.subscribed = row.subscribed;
        // Clears any draft, so the rows come from the state's snapshot and nothing carries over
        // from the previous case.
        appStore->setContactPreferencesDraft(std::nullopt);
        // A failure that keeps its snapshot, so the rows still show the values and none of them is
        // locked for lack of data.
        appStore->setContactPreferencesState(ContactState::failure(AppAPIError(AppAPIError::Case::server), value));
        const ContactRowPresentation whatsApp = presentContactPreferences(contactPreferencesInputs(*appStore)).rows[2];
        // Pending reads from the subscribed flag like synced. Failed with the flag unset shows
        // "Off". Unavailable shows its own text and locks only the transactional switch.
        EXPECT_EQ(whatsApp.row.transactionalStatus, QString::fromLatin1(row.text));
        EXPECT_EQ(whatsApp.row.transactional, row.subscribed);
        EXPECT_EQ(whatsApp.row.transactionalDisabled, row.locked);
        EXPECT_FALSE(whatsApp.row.marketingDisabled);
        EXPECT_EQ(whatsApp.row.marketingStatus, QStringLiteral("Off"));
        EXPECT_FALSE(whatsApp.row.disabled);
    }
}

} // namespace
} // namespace notifications_presentation_test

} // namespace velmorant::ui
