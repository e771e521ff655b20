/*
 * These tests drive the app store's contact-preference flow against a fake API and persisted
 * settings. Each test first calls launchRegistered, which stores settings with a saved order,
 * registers the device serial and launches the store. The load and save helpers then await the
 * store's coroutines, while the fake API hands out queued answers or exceptions in order. The
 * tests check which email, post code, phone and serial are chosen, how load and save results map
 * onto the state, draft and messages, and that overlapping or cancelled requests publish only the
 * right result.
 */
#include "platform/CancellationToken.h"
#include "support/AppStoreFixture.h"

#include <gtest/gtest.h>

namespace contact_preferences_test {

using namespace velmorant;
using namespace velmorant::test;

namespace {

// The same serial is used by the order item, the device profile and the fake API's activations, so
// every identity source agrees.
const QString serial = QStringLiteral("C02XY1234567");
using Kind = ContactPreferenceKind;
using State = AppDataState<ContactPreferencesSnapshot>;

// The billing fields are given in raw form, a lower-case post code with no space and a
// national-format phone, so tests can see them normalised to "SW1A 1AA" and "+447700900123".
OrderDetails order()
{
    OrderDetails details;
    details.orderNumber = QStringLiteral("R200");
    OrderItem item;
    item.name = QStringLiteral("MacBook Pro");
    item.serialNumber = serial;
    details.items.push_back(item);
    details.billing.email = QStringLiteral("billing@example.com");
    details.billing.postCode = QStringLiteral("sw1a1aa");
    details.billing.phone = QStringLiteral("07700 900123");
    return details;
}

// Only the two email channels are subscribed and every other channel keeps its default. Many
// expectations compare against snapshot(), so they depend on these defaults.
ContactPreferencesSnapshot snapshot(std::optional<QString> phone = std::nullopt)
{
    ContactPreferencesSnapshot value;
    value.phoneNumber = std::move(phone);
    value.emailMarketing.subscribed = true;
    value.emailTransactional.subscribed = true;
    return value;
}

class ContactPreferencesTest : public AppStoreFixture
{
protected:
    // adjust runs after the saved order is filled in, so callers can reset or edit it. The
    // settings are persisted before launch so the store starts with them.
    void launchRegistered(std::function<void(AppSettings &)> adjust = {})
    {
        AppSettings stored = AppSettings::defaultValue();
        stored.lastOrderDetails = order();
        if (adjust)
            adjust(stored);
        persistSettings(settingsStore, stored);
        device->profile.serialNumber = serial;
        api->activations.insert(serial);
        launch();
    }

    // The fake takes its reply from preferencesLoad.answers, so queue an answer or exception
    // before calling this.
    void load()
    {
        auto loading = appStore->loadContactPreferences();
        await(std::move(loading));
    }

    void save()
    {
        auto saving = appStore->saveContactPreferences();
        await(std::move(saving));
    }

    // Loads `loaded`, then applies the edits.
    void loadThenEdit(const ContactPreferencesSnapshot &loaded, std::function<void()> edit)
    {
        // The answer is queued before the load, so the load consumes it. Edits then apply to the
        // draft built from that snapshot.
        api->preferencesLoad.answers.push_back(loaded);
        load();
        if (edit)
            edit();
    }
};

} // namespace

TEST_F(ContactPreferencesTest, IdentityCandidates)
{
    launchRegistered();
    appStore->setRegistrationEmail(QStringLiteral("typed@example.com"));
    appStore->setPostCode(QStringLiteral("ec1a1bb"));
    // The saved order's billing values win over the typed email and post code, and both are
    // returned in normalised form.
    EXPECT_EQ(appStore->contactEmailAddress(), QStringLiteral("billing@example.com"));
    EXPECT_EQ(appStore->contactPostCode(), QStringLiteral("SW1A 1AA"));
    EXPECT_EQ(appStore->orderContactPhoneNumber(), QStringLiteral("+447700900123"));

    // Each field falls through separately. The invalid billing email gives way to the trimmed
    // delivery email, and the billing landline gives way to the delivery mobile, while the invalid
    // post code keeps the saved order's valid one.
    OrderDetails details = order();
    details.billing.email = QStringLiteral("not-an-address");
    details.delivery.email = QStringLiteral(" delivery@example.com ");
    details.billing.postCode = QStringLiteral("nonsense");
    details.billing.phone = QStringLiteral("020 7946 0000");
    details.delivery.phone = QStringLiteral("+44 7700 900456");
    appStore->setOrderDetails(details);
    EXPECT_EQ(appStore->contactEmailAddress(), QStringLiteral("delivery@example.com"));
    EXPECT_EQ(appStore->contactPostCode(), QStringLiteral("SW1A 1AA")); // the saved order's
    EXPECT_EQ(appStore->orderContactPhoneNumber(), QStringLiteral("+447700900456"));

    // With no order at all the typed values serve.
    appStore->setOrderDetails(std::nullopt);
    // Both the current order and the persisted one must be cleared before the typed values are
    // used.
    appStore->updateSettings([](AppSettings &settings) { settings.lastOrderDetails.reset(); });
    EXPECT_EQ(appStore->contactEmailAddress(), QStringLiteral("typed@example.com"));
    EXPECT_EQ(appStore->contactPostCode(), QStringLiteral("EC1A 1BB"));
    EXPECT_EQ(appStore->orderContactPhoneNumber(), std::nullopt);
    // An invalid typed email yields no address at all rather than the raw text.
    appStore->setRegistrationEmail(QStringLiteral("nope"));
    EXPECT_EQ(appStore->contactEmailAddress(), std::nullopt);
}

TEST_F(ContactPreferencesTest, SerialNumberCandidates)
{
    // With no saved order, the rows vary only the coverage record and the device profile.
    launchRegistered([](AppSettings &settings) { settings.lastOrderDetails.reset(); });
    struct Case
    {
        std::optional<QString> coverageSerial;
        QString deviceSerial;
        QString expected;
    };
    // The first row shows a coverage serial trimmed and upper-cased winning. The second shows
    // "unknown" in any case falling back to the trimmed device serial. The last two expect the
    // device value upper-cased even when it reads unknown.
    const Case cases[] = {
        { QStringLiteral(" c02abc "), QStringLiteral("DEVICE"), QStringLiteral("C02ABC") },
        { QStringLiteral("uNkNoWn"), QStringLiteral(" device "), QStringLiteral("DEVICE") },
        { {}, QStringLiteral("Unknown"), QStringLiteral("UNKNOWN") },
        { QStringLiteral(""), QStringLiteral(" unknown "), QStringLiteral(" UNKNOWN ") },
    };
    for (const Case &row : cases) {
        std::optional<CoverageRecord> record;
        // An absent coverageSerial means no coverage record at all, which differs from a record
        // whose serial is empty.
        if (row.coverageSerial) {
            record.emplace();
            record->serialNumber = *row.coverageSerial;
        }
        appStore->setCoverageRecord(record);
        DeviceProfile profile = appStore->deviceProfile();
        profile.serialNumber = row.deviceSerial;
        appStore->setDeviceProfile(profile);
        EXPECT_EQ(appStore->contactSerialNumber(), row.expected);
    }
}

TEST_F(ContactPreferencesTest, LoadAppliesTheSnapshot)
{
    launchRegistered();
    ASSERT_TRUE(appStore->canManageContactPreferences());
    // The typed number is expected to be replaced by the number in the loaded snapshot.
    appStore->setContactPreferencePhoneNumber(QStringLiteral("typed"));
    api->preferencesLoad.answers.push_back(snapshot(QStringLiteral("+447700900999")));
    load();
    ASSERT_EQ(api->preferenceLoads.size(), 1u);
    // The load request carries the billing email, the serial and the normalised post code.
    EXPECT_EQ(api->preferenceLoads[0],
        (RegistrationRequest { QStringLiteral("billing@example.com"), serial, QStringLiteral("SW1A 1AA") }));
    EXPECT_EQ(
        appStore->contactPreferencesState(), State::success(snapshot(QStringLiteral("+447700900999")), clock->now()));
    EXPECT_EQ(appStore->contactPreferencePhoneNumber(), QStringLiteral("+447700900999"));
    ASSERT_TRUE(appStore->contactPreferencesDraft());
    // The draft mirrors the snapshot, so right after a load nothing counts as changed.
    EXPECT_TRUE(appStore->contactPreferencesDraft()->emailMarketing);
    EXPECT_FALSE(appStore->contactPreferencesDraft()->smsMarketing);
    EXPECT_FALSE(appStore->hasContactPreferenceChanges());
    // debugEvents().front() is the most recent event.
    EXPECT_EQ(appStore->debugEvents().front().message, QStringLiteral("Contact preferences loaded"));
}

TEST_F(ContactPreferencesTest, SellingModeSendsNothing)
{
    // With orvantaModeEnabled set, a load sends no request, stays Idle, clears the typed number
    // and builds no draft.
    launchRegistered([](AppSettings &settings) { settings.orvantaModeEnabled = true; });
    appStore->setContactPreferencePhoneNumber(QStringLiteral("07700900123"));
    load();
    EXPECT_TRUE(api->preferenceLoads.empty());
    EXPECT_TRUE(appStore->contactPreferencesState().is<State::Idle>());
    EXPECT_EQ(appStore->contactPreferencePhoneNumber(), QString());
    EXPECT_FALSE(appStore->contactPreferencesDraft());
}

TEST_F(ContactPreferencesTest, LoadFailuresAndCancellation)
{
    launchRegistered();
    // A first successful load gives a settled state for the cancellation case to return to.
    loadThenEdit(snapshot(), {});
    const State settled = appStore->contactPreferencesState();

    // Cancelled through the platform's own error: back to the last settled state.
    api->preferencesLoad.answers.push_back(std::make_exception_ptr(CancelledError()));
    // A CancelledError from the API restores the settled state rather than recording a failure.
    load();
    EXPECT_EQ(appStore->contactPreferencesState(), settled);

    // A failure keeps a typed number.
    appStore->setContactPreferencePhoneNumber(QStringLiteral("07700 900777"));
    api->preferencesLoad.answers.push_back(std::make_exception_ptr(AppAPIError(AppAPIError::Case::server)));
    load();
    // The failure state keeps the last loaded snapshot alongside the error.
    EXPECT_EQ(appStore->contactPreferencesState(), State::failure(AppAPIError(AppAPIError::Case::server), snapshot()));
    EXPECT_EQ(appStore->contactPreferencePhoneNumber(), QStringLiteral("07700 900777"));
    EXPECT_EQ(appStore->debugEvents().front().message,
        QStringLiteral("Contact preference load failed: ") + AppAPIError(AppAPIError::Case::server).message());

    // An empty field takes the order's number in normalised form.
    appStore->setContactPreferencePhoneNumber(QString());
    // After an offline failure with an empty phone field, the field takes the order's normalised
    // number, and no error message is shown.
    api->preferencesLoad.answers.push_back(std::make_exception_ptr(AppAPIError(AppAPIError::Case::offline)));
    load();
    EXPECT_EQ(appStore->contactPreferencePhoneNumber(), QStringLiteral("+447700900123"));
    EXPECT_EQ(appStore->errorMessage(), std::nullopt);
}

TEST_F(ContactPreferencesTest, OverlappingLoadsOnlyTheNewestPublishes)
{
    launchRegistered();
    // callGates[1] holds back the first load call, and a call takes its queued answer only after
    // passing the gate. The second load therefore consumes newer, and the snapshot() queued
    // afterwards goes to the first load once it is released.
    api->preferencesLoad.callGates[1].close();
    bool firstDone = false;
    appStore->startDetached([&](std::shared_ptr<AppStore> store) -> QCoro::Task<void> {
        auto loading = store->loadContactPreferences();
        co_await std::move(loading);
        firstDone = true;
    });
    ASSERT_TRUE(processEventsUntil([&] { return api->preferencesLoad.callGates[1].waiting() == 1; }));
    ContactPreferencesSnapshot newer = snapshot();
    newer.smsMarketing.subscribed = true;
    api->preferencesLoad.answers.push_back(newer);
    load();
    api->preferencesLoad.answers.push_back(snapshot());
    api->preferencesLoad.callGates[1].open();
    ASSERT_TRUE(processEventsUntil([&] { return firstDone; }));
    // The first load finishes last but is older, so its answer must not overwrite newer.
    EXPECT_EQ(appStore->contactPreferencesState().value(), newer);
}

// A screen that leaves cancels its load: the request sees the token and the last settled state
// comes back, with nothing of the answer applied.
TEST_F(ContactPreferencesTest, CancelledLoadPutsBackTheSettledState)
{
    launchRegistered();
    loadThenEdit(snapshot(), {});
    const State settled = appStore->contactPreferencesState();
    const std::optional<ContactPreferencesDraft> draft = appStore->contactPreferencesDraft();

    // Closing the gate blocks the load before it takes an answer, so the Loading state can be
    // observed.
    api->preferencesLoad.gate.close();
    CancellationToken token;
    bool done = false;
    appStore->startDetached([&](std::shared_ptr<AppStore> store) -> QCoro::Task<void> {
        auto loading = store->loadContactPreferences(token);
        co_await std::move(loading);
        done = true;
    });
    ASSERT_TRUE(processEventsUntil([&] { return api->preferencesLoad.gate.waiting() == 1; }));
    EXPECT_TRUE(appStore->contactPreferencesState().is<State::Loading>());
    ContactPreferencesSnapshot late = snapshot();
    late.smsMarketing.subscribed = true;
    api->preferencesLoad.answers.push_back(late);
    // The token is cancelled before the gate opens, so the request sees it before reading the
    // queued late answer.
    token.cancel();
    api->preferencesLoad.gate.open();
    ASSERT_TRUE(processEventsUntil([&] { return done; }));
    EXPECT_EQ(appStore->contactPreferencesState(), settled);
    // The draft is also restored, so no part of the late answer leaks in.
    EXPECT_EQ(appStore->contactPreferencesDraft(), draft);
    EXPECT_EQ(api->preferencesLoad.answers.size(), 1u); // the request ended on the token
}

TEST_F(ContactPreferencesTest, EditingValuesAndStatusText)
{
    launchRegistered();
    // Before any load there is no value for any channel.
    EXPECT_FALSE(appStore->contactPreferenceValue(Kind::emailMarketing));
    ContactPreferencesSnapshot loaded = snapshot(QStringLiteral("+447700900123"));
    // Because WhatsApp marketing is unavailable, its status text reads "Not available" even after
    // it is switched on, and the edit still makes the form savable.
    loaded.whatsAppMarketing.syncStatus = ContactPreferenceSyncStatus::unavailable;
    loadThenEdit(loaded, {});
    EXPECT_EQ(appStore->contactPreferenceStatusText(Kind::emailMarketing), QStringLiteral("On"));
    EXPECT_EQ(appStore->contactPreferenceStatusText(Kind::smsMarketing), QStringLiteral("Off"));
    appStore->setContactPreference(Kind::whatsAppMarketing, true);
    EXPECT_EQ(appStore->contactPreferenceStatusText(Kind::whatsAppMarketing), QStringLiteral("Not available"));
    EXPECT_TRUE(appStore->canSaveContactPreferences());

    // Another form of the same number is no change.
    appStore->setContactPreference(Kind::whatsAppMarketing, false);
    // "07700 900123" normalises to the stored "+447700900123", so it is not a change, while a
    // different digit is.
    appStore->setContactPreferencePhoneNumber(QStringLiteral("07700 900123"));
    EXPECT_FALSE(appStore->hasContactPreferenceChanges());
    appStore->setContactPreferencePhoneNumber(QStringLiteral("07700 900124"));
    EXPECT_TRUE(appStore->hasContactPreferenceChanges());

    // Discarding restores the loaded number and also clears any shown message.
    appStore->setMessage(QStringLiteral("shown"));
    appStore->discardContactPreferenceChanges();
    EXPECT_EQ(appStore->contactPreferencePhoneNumber(), QStringLiteral("+447700900123"));
    EXPECT_FALSE(appStore->hasContactPreferenceChanges());
    EXPECT_EQ(appStore->message(), std::nullopt);
}

TEST_F(ContactPreferencesTest, SaveTable)
{
    struct Case
    {
        const char *name;
        std::optional<QString> storedPhone;
        std::vector<std::pair<Kind, bool>> switches;
        std::optional<QString> typedPhone;
        bool sends;
        std::optional<QString> sentPhone;
        std::optional<QString> error;
        std::optional<QString> message;
    };
    const QString needNumber = QStringLiteral("Enter a valid mobile number before saving SMS or WhatsApp preferences.");
    const QString badNumber
        = QStringLiteral("Enter a valid mobile number, including the country code if it is outside the UK.");
    const QString saved = QStringLiteral("Contact preferences saved.");
    const QString nothing = QStringLiteral("No contact preference changes to save.");
    const QString landline = QStringLiteral("020 7946 0000");
    // Each row traces one case. For example, "(07700) 900-123" is sent and then shown as
    // "+447700900123". A stored landline is dropped from an email-only save but refused when SMS
    // is switched on, and switching SMS on and off again sends nothing and reports that there is
    // nothing to save.
    const Case cases[] = {
        { "sms on without a number", {}, { { Kind::smsMarketing, true } }, QString(), false, {}, needNumber, {} },
        { "email off without a number", {}, { { Kind::emailMarketing, false } }, QString(), true, {}, {}, saved },
        { "only spaces count as empty", {}, { { Kind::emailMarketing, false } }, QStringLiteral("   "), true, {}, {},
            saved },
        { "typed number normalised", {}, {}, QStringLiteral("(07700) 900-123"), true, QStringLiteral("+447700900123"),
            {}, saved },
        { "on and back off", {}, { { Kind::smsMarketing, true }, { Kind::smsMarketing, false } }, QString(), false, {},
            {}, nothing },
        { "changed number refused", {}, {}, QStringLiteral("12"), false, {}, badNumber, {} },
        { "stored landline, email off", landline, { { Kind::emailMarketing, false } }, {}, true, {}, {}, saved },
        { "stored landline, sms on", landline, { { Kind::smsMarketing, true } }, {}, false, {}, badNumber, {} },
        { "stored mobile still sent", QStringLiteral("+447700900123"), { { Kind::emailMarketing, false } }, {}, true,
            QStringLiteral("+447700900123"), {}, saved },
    };
    // The billing phone is removed so that an empty field cannot fall back to the order's number.
    launchRegistered([](AppSettings &settings) { settings.lastOrderDetails->billing.phone.reset(); });
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        // All rows share one store, so the recorded updates and the message are reset for each
        // row.
        api->preferenceUpdates.clear();
        appStore->setMessage(std::nullopt);
        loadThenEdit(snapshot(row.storedPhone), [&] {
            for (const auto &[kind, value] : row.switches)
                appStore->setContactPreference(kind, value);
            if (row.typedPhone)
                appStore->setContactPreferencePhoneNumber(*row.typedPhone);
        });
        // An update answer is queued only for rows expected to send, echoing the expected phone.
        if (row.sends)
            api->preferencesUpdate.answers.push_back(snapshot(row.sentPhone));
        save();
        ASSERT_EQ(api->preferenceUpdates.size(), row.sends ? 1u : 0u);
        if (row.sends) {
            const ContactPreferencesUpdateRequest &sent = api->preferenceUpdates[0];
            EXPECT_EQ(sent.phoneNumber, row.sentPhone);
            EXPECT_EQ(sent.emailAddress, QStringLiteral("billing@example.com"));
            for (const auto &[kind, value] : row.switches)
                EXPECT_EQ(sent.channel(kind), std::optional(value));
            // No sending row switches SMS marketing, and the request must not carry it.
            EXPECT_FALSE(sent.smsMarketing);
        }
        EXPECT_EQ(appStore->errorMessage(), row.error);
        // The same validation text appears both as the general error and as the phone field's
        // error.
        EXPECT_EQ(appStore->contactPreferencePhoneError(), row.error);
        EXPECT_EQ(appStore->message(), row.message);
        if (row.sentPhone) {
            EXPECT_EQ(appStore->contactPreferencePhoneNumber(), *row.sentPhone);
        }
        // Whatever the outcome, the updating flag must be cleared once save returns.
        EXPECT_FALSE(appStore->isUpdatingContactPreferences());
    }
}

TEST_F(ContactPreferencesTest, SaveRepliesAndFailure)
{
    launchRegistered();
    // The fake reply reports the email channel's sync status as failed or pending in turn.
    for (const auto status : { ContactPreferenceSyncStatus::failed, ContactPreferenceSyncStatus::pending }) {
        loadThenEdit(snapshot(), [&] { appStore->setContactPreference(Kind::emailMarketing, false); });
        ContactPreferencesSnapshot reply = snapshot();
        reply.emailMarketing.subscribed = false;
        reply.emailMarketing.syncStatus = status;
        api->preferencesUpdate.answers.push_back(reply);
        std::vector<bool> updatingEmail;
        // The signal handler records the flag at each change, so exactly one rise and one fall are
        // expected during a save.
        const auto connection = QObject::connect(appStore.get(), &AppStore::isUpdatingEmailMarketingPreferenceChanged,
            appStore.get(), [&] { updatingEmail.push_back(appStore->isUpdatingEmailMarketingPreference()); });
        save();
        QObject::disconnect(connection);
        EXPECT_EQ(updatingEmail, (std::vector<bool> { true, false }));
        // A failed sync still counts as saved but shows an error instead of the success message. A
        // pending sync shows the normal success message.
        if (status == ContactPreferenceSyncStatus::failed) {
            EXPECT_EQ(appStore->errorMessage(),
                QStringLiteral(
                    "Your preferences were saved, but some changes could not be synced yet. Try again later."));
            EXPECT_EQ(appStore->message(), std::nullopt);
        } else {
            EXPECT_EQ(appStore->message(), QStringLiteral("Contact preferences saved."));
        }
        // In both cases the state takes the server's reply.
        EXPECT_EQ(appStore->contactPreferencesState(), State::success(reply, clock->now()));
    }

    loadThenEdit(snapshot(), [&] { appStore->setContactPreference(Kind::smsTransactional, true); });
    appStore->setContactPreferencePhoneNumber(QStringLiteral("07700900123"));
    // The rate-limited save failure keeps the last loaded snapshot in the state and leaves the
    // user's draft edit in place.
    api->preferencesUpdate.answers.push_back(std::make_exception_ptr(AppAPIError(AppAPIError::Case::rateLimited)));
    save();
    const AppAPIError refused(AppAPIError::Case::rateLimited);
    EXPECT_EQ(
        appStore->errorMessage(), QStringLiteral("Your contact preferences could not be saved. ") + refused.message());
    EXPECT_EQ(appStore->contactPreferencesState(), State::failure(refused, snapshot()));
    EXPECT_TRUE(appStore->contactPreferencesDraft()->smsTransactional);
    EXPECT_EQ(appStore->debugEvents().front().message,
        QStringLiteral("Contact preference update failed: ") + refused.message());
}

TEST_F(ContactPreferencesTest, SaveWithoutIdentityFails)
{
    launchRegistered();
    // No load has run, so this save has no loaded snapshot to work from.
    appStore->setContactPreference(Kind::emailMarketing, true);
    save();
    // The save ends as an invalidDetails failure without sending a request or showing an error
    // message.
    EXPECT_EQ(appStore->contactPreferencesState(), State::failure(AppAPIError(AppAPIError::Case::invalidDetails)));
    EXPECT_TRUE(api->preferenceUpdates.empty());
    EXPECT_EQ(appStore->errorMessage(), std::nullopt);
}

// A load asked before a save and answered after it does not put the old choices back.
TEST_F(ContactPreferencesTest, LoadAnsweredAfterASave)
{
    launchRegistered();
    loadThenEdit(snapshot(), [&] { appStore->setContactPreference(Kind::emailMarketing, false); });
    api->preferencesLoad.gate.close();
    bool loaded = false;
    appStore->startDetached([&](std::shared_ptr<AppStore> store) -> QCoro::Task<void> {
        auto loading = store->loadContactPreferences();
        co_await std::move(loading);
        loaded = true;
    });
    // The load waits at the gate while the save below completes with reply.
    ASSERT_TRUE(processEventsUntil([&] { return api->preferencesLoad.gate.waiting() == 1; }));
    ContactPreferencesSnapshot reply = snapshot();
    reply.emailMarketing.subscribed = false;
    api->preferencesUpdate.answers.push_back(reply);
    save();

    // The stale answer reaches the load only after the save has settled, and it must not replace
    // the saved choices or the draft.
    api->preferencesLoad.answers.push_back(snapshot());
    api->preferencesLoad.gate.open();
    ASSERT_TRUE(processEventsUntil([&] { return loaded; }));
    EXPECT_EQ(appStore->contactPreferencesState().value(), reply);
    EXPECT_FALSE(appStore->contactPreferencesDraft()->emailMarketing);
}

} // namespace contact_preferences_test
