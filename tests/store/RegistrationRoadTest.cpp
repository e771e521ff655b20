/*
 * Drives registration end to end through the store, the real API client and a scripted fake
 * service. It asserts on the requests the fake records, the store's published state and the
 * keychain record. SetUp pins the clock, gives the device a profile, and replaces the preferences
 * PATCH handler so every changed channel comes back failed to sync. It then stores settings with
 * analytics on and launches the app. The single test runs in numbered stages that share one
 * server, clock, keychain and request log, so each stage depends on what the earlier ones left.
 * Each stage reads the log from an offset taken before it, not from its start.
 */
#include "service/VelmorantAPIError.h"
#include "support/LiveClientsStoreFixture.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace registration_road_test {

using namespace velmorant;
using namespace velmorant::test;

namespace {

const QString lookupPath = QStringLiteral("/v1/order-lookup");
const QString activationPath = QStringLiteral("/v1/activation/request");
const QString preferencesPath = QStringLiteral("/v1/notification-preferences");
// The assertions compare these texts exactly, so any wording change in the store has to be
// mirrored here.
const QString codeSent = QStringLiteral(
    "If these details match an order, we've sent a 6-digit code to your email. It expires in 10 minutes.");
const QString partialSync
    = QStringLiteral("Your preferences were saved, but some changes could not be synced yet. Try again later.");

// Renders each recorded request from index from onward as "METHOD path", so a stage can compare
// only the requests it caused against a short list; a from at or past the end yields an empty
// list.
QStringList paths(const std::vector<FakeServiceAPI::Request> &requests, std::size_t from = 0)
{
    QStringList list;
    for (std::size_t i = from; i < requests.size(); ++i)
        list << QString::fromLatin1(requests[i].method) + QLatin1Char(' ') + requests[i].path;
    return list;
}

// Registration, as the registration and notifications screens drive it, through the real API
// client to the fake service: code request, code, lookup, contact preferences, relaunch,
// staleness, a refused installation and a replaced check.
class RegistrationRoad : public LiveClientsStoreFixture
{
protected:
    void SetUp() override
    {
        LiveClientsStoreFixture::SetUp();
        // Later staleness moments are computed from coverage.checkedAt, which the lookup stage
        // shows equals this full clock value, fraction included.
        clock->setNow(at("2026-03-01T08:00:00Z").addingSeconds(0.75)); // signed timestamps truncate
        // The serial is lower-case here: the activation and lookup bodies carry it as given, while
        // the coverage record, the preferences identity and the keychain account use the
        // upper-case form.
        device->profile.name = QStringLiteral("Work laptop");
        device->profile.modelName = QStringLiteral("MacBook Pro");
        device->profile.serialNumber = QStringLiteral("c02abc");

        // The service answers the change it was sent, and cannot yet sync the channels it changed.
        server.preferencesReply.remove(QStringLiteral("phone_number"));
        // One untouched channel, subscribed and synced, stays in every reply beside the channels a
        // PATCH changes.
        server.preferencesReply[QStringLiteral("sms_transactional")]
            = QJsonObject { { "subscribed", true }, { "sync_status", "synced" } };
        // Replaces the preferences PATCH route: the handler echoes the sent phone number and marks
        // each channel present in the request as failed, which leads the store to report
        // partialSync rather than a success message.
        server.route(
            "PATCH", preferencesPath,
            [this](FakeServiceAPI::Request &request) {
                const QJsonObject change = request.json();
                QJsonObject reply = server.preferencesReply;
                reply[QStringLiteral("phone_number")] = change.value(u"phone_number");
                for (const char *channel : { "email_marketing", "email_transactional", "sms_marketing",
                         "sms_transactional", "whatsapp_marketing", "whatsapp_transactional" }) {
                    const QString key = QString::fromLatin1(channel);
                    if (change.contains(key))
                        reply[key] = QJsonObject { { "subscribed", change.value(key) }, { "sync_status", "failed" } };
                }
                return FakeServiceAPI::Reply { 200, QJsonDocument(reply).toJson(QJsonDocument::Compact), {} };
            },
            true);

        // Persisted before launch so the store starts with analytics and ads measurement already
        // on.
        AppSettings stored = AppSettings::defaultValue();
        stored.analyticsEnabled = true;
        stored.adsMeasurementEnabled = true;
        persistSettings(settingsStore, stored);
        // The real API client is used, so every request reaches the fake service's routes and is
        // recorded there with its headers and installation.
        launchLive(liveClientDependencies());
    }

    // Starts a check through the coverage slot and waits for its ending.
    void refreshAndSettle()
    {
        // Counts falling edges of isCheckingCoverage; the connection is tied to a local context
        // object, so it is dropped when the helper returns.
        int ended = 0;
        QObject context;
        QObject::connect(appStore.get(), &AppStore::isCheckingCoverageChanged, &context, [&] {
            if (!appStore->isCheckingCoverage())
                ++ended;
        });
        // The same slot sends a code request while unregistered and a signed lookup once
        // registered, as the stages below show.
        appStore->refreshCoverage();
        // A timeout fails the test but only returns from this helper; the calling test keeps
        // running.
        ASSERT_TRUE(processEventsUntil([&] { return ended > 0; }));
    }

    // Returns the verification coroutine's result, which the stages treat as true when the code
    // was accepted.
    bool verify(const QString &typed)
    {
        appStore->setActivationCode(typed);
        auto verifying = appStore->verifyActivationCode();
        return await(std::move(verifying));
    }

    std::optional<QByteArray> installationRecord() const
    {
        // Looks under the upper-case serial; nullopt when nothing is stored, as after a refused
        // installation.
        return keychain->item(DeviceEnrollmentService::installationService(), QStringLiteral("C02ABC"));
    }
};

TEST_F(RegistrationRoad, FromTheCodeRequestToAReplacedCheck)
{
    // 1. The typed details: an unsigned code request, then the code step.
    appStore->setRegistrationEmail(QStringLiteral(" Owner+Mac@Example.com "));
    // The e-mail was given with surrounding spaces and mixed case, the post code in lower case
    // without a space. The request below shows the spaces trimmed, the e-mail's case kept and the
    // post code rewritten as "SW1A 1AA".
    appStore->setPostCode(QStringLiteral("sw1a1aa"));
    // Unregistered, so the check sends only an activation request, and no lookup.
    refreshAndSettle();
    ASSERT_EQ(paths(server.requests()), QStringList { "POST " + activationPath });
    const FakeServiceAPI::Request &activation = server.requests().front();
    // No installation exists yet, so the request carries neither signature nor installation
    // header.
    EXPECT_FALSE(activation.hasHeader("X-Velmorant-Signature"));
    EXPECT_FALSE(activation.hasHeader("X-Velmorant-Installation"));
    const QJsonObject sent = activation.json();
    // keys() comes back sorted, so this pins the exact field set with nothing extra.
    EXPECT_EQ(sent.keys(), (QStringList { "email_address", "post_code", "public_key", "serial_number" }));
    EXPECT_EQ(sent.value(u"email_address"), "Owner+Mac@Example.com");
    EXPECT_EQ(sent.value(u"serial_number"), "c02abc");
    EXPECT_EQ(sent.value(u"post_code"), "SW1A 1AA");
    // Only the encoded key's length is checked, not its content.
    EXPECT_EQ(sent.value(u"public_key").toString().size(), 87);
    EXPECT_EQ(appStore->activationChallenge(), (ActivationChallenge { "ch1", 600, 60 }));
    EXPECT_EQ(appStore->message(), codeSent);
    EXPECT_EQ(appStore->errorMessage(), std::nullopt);
    // The fake records one mail per code request; the next stage pastes its code.
    ASSERT_EQ(server.mails().size(), 1u);
    EXPECT_EQ(server.mails()[0].emailAddress, "Owner+Mac@Example.com");

    // 2. The e-mailed code as pasted: the record, then at once a verified signed lookup.
    const std::size_t handOvers = reminderService->calls.size();
    // Pasted with a leading space and a trailing newline, and still accepted, so the store trims
    // the input before sending it.
    EXPECT_TRUE(verify(QLatin1Char(' ') + server.mails()[0].code + QLatin1Char('\n')));
    EXPECT_EQ(installationRecord(), "inst-1");
    // From index 1 on: the verify call, then the lookup that follows it without another refresh.
    ASSERT_EQ(paths(server.requests(), 1), (QStringList { "POST /v1/activation/verify", "POST " + lookupPath }));
    EXPECT_EQ(server.requests()[2].installationID, "inst-1");
    EXPECT_EQ(server.requests()[2].json().value(u"serial_number"), "c02abc");
    const AppSettings afterLookup = appStore->settings();
    ASSERT_TRUE(afterLookup.lastCoverage && afterLookup.lastOrderDetails);
    const CoverageRecord coverage = *afterLookup.lastCoverage;
    EXPECT_EQ(coverage.serialNumber, "C02ABC");
    // Exact equality with the clock, including the sub-second part set in SetUp.
    EXPECT_EQ(coverage.checkedAt, clock->now());
    EXPECT_EQ(appStore->coverageState(), AppDataState<CoverageRecord>::success(coverage, coverage.checkedAt));
    EXPECT_EQ(appStore->orderState(),
        AppDataState<OrderDetails>::success(*afterLookup.lastOrderDetails, afterLookup.lastOrderDetails->checkedAt));
    ASSERT_TRUE(appStore->registrationState().is<AppDataState<RegistrationStatus>::Success>());
    EXPECT_EQ(appStore->registrationState().value()->orderNumber, "PV-100234");
    EXPECT_EQ(appStore->message(), "Coverage refreshed.");
    // A successful verification clears both the challenge and the typed code.
    EXPECT_EQ(appStore->activationChallenge(), std::nullopt);
    EXPECT_EQ(appStore->activationCode(), QString());
    EXPECT_EQ(afterLookup.coverageHistory, std::vector<CoverageRecord> { coverage });
    EXPECT_EQ(reminderService->calls.size(), handOvers + 1);
    EXPECT_TRUE(appStore->isDeviceRegistered());
    // savedSettings() reads what was persisted, so this shows the in-memory settings were written
    // out.
    EXPECT_EQ(savedSettings(), appStore->settings());

    // 3. Contact preferences for the identity the order and the typed e-mail give.
    auto loading = appStore->loadContactPreferences();
    await(std::move(loading));
    const FakeServiceAPI::Request read = server.requestsTo(preferencesPath).back();
    EXPECT_EQ(read.method, "GET");
    EXPECT_EQ(read.installationID, "inst-1");
    // The query lists e-mail, serial and post code in that order, with '+', '@' and the space
    // percent-encoded. The serial is upper-case and the e-mail is as typed.
    EXPECT_EQ(read.rawQuery, "email_address=Owner%2BMac%40Example.com&serial_number=C02ABC&post_code=SW1A%201AA");
    ASSERT_TRUE(appStore->contactPreferencesState().is<AppDataState<ContactPreferencesSnapshot>::Success>());
    // Empty because SetUp removed the phone number from the canned reply.
    EXPECT_EQ(appStore->contactPreferencePhoneNumber(), QString());

    appStore->setContactPreference(ContactPreferenceKind::smsMarketing, true);
    // Entered in national form with a space; the PATCH carries it as "+447700900123", and the
    // field shows that form after saving.
    appStore->setContactPreferencePhoneNumber(QStringLiteral("07700 900123"));
    ASSERT_TRUE(appStore->canSaveContactPreferences());
    auto saving = appStore->saveContactPreferences();
    await(std::move(saving));
    const FakeServiceAPI::Request change = server.requestsTo(preferencesPath).back();
    EXPECT_EQ(change.method, "PATCH");
    EXPECT_EQ(change.installationID, "inst-1");
    // Only the changed channel is sent, beside the identity and the phone number.
    EXPECT_EQ(change.json(),
        QJsonDocument::fromJson(R"({"email_address": "Owner+Mac@Example.com",
        "serial_number": "C02ABC", "post_code": "SW1A 1AA", "phone_number": "+447700900123",
        "sms_marketing": true})")
            .object());
    // Every changed channel came back failed, so the save is reported as an error with no success
    // message, while the local values keep the change.
    EXPECT_EQ(appStore->errorMessage(), partialSync);
    EXPECT_EQ(appStore->message(), std::nullopt);
    EXPECT_EQ(appStore->contactPreferencePhoneNumber(), "+447700900123");
    EXPECT_EQ(appStore->contactPreferenceValue(ContactPreferenceKind::smsMarketing), true);

    // 4. A relaunch on the same files and keychain: the cached answer, registered; a day later one
    //    signed lookup and no code request.
    quit();
    // Same files and keychain, so the cached coverage and order are published as cached and the
    // device counts as registered without any request.
    launchLive(liveClientDependencies());
    EXPECT_EQ(appStore->coverageRecord(), coverage);
    ASSERT_TRUE(appStore->coverageState().is<AppDataState<CoverageRecord>::Success>());
    EXPECT_TRUE(appStore->coverageState().as<AppDataState<CoverageRecord>::Success>()->isCached);
    EXPECT_EQ(appStore->coverageState().value(), coverage);
    ASSERT_TRUE(appStore->orderState().is<AppDataState<OrderDetails>::Success>());
    EXPECT_TRUE(appStore->orderState().as<AppDataState<OrderDetails>::Success>()->isCached);
    EXPECT_TRUE(appStore->isDeviceRegistered());

    std::size_t seen = server.requests().size();
    // One minute short of 24 hours after the check: not stale, so the call starts nothing and the
    // flag stays down at once.
    clock->setNow(coverage.checkedAt.addingSeconds(23 * 3600 + 59 * 60));
    appStore->refreshCoverageIfStale();
    EXPECT_FALSE(appStore->isCheckingCoverage());
    // Exactly 24 hours counts as stale, so the boundary is inclusive.
    clock->setNow(coverage.checkedAt.addingSeconds(24 * 3600));
    {
        int ended = 0;
        QObject context;
        QObject::connect(appStore.get(), &AppStore::isCheckingCoverageChanged, &context, [&] {
            if (!appStore->isCheckingCoverage())
                ++ended;
        });
        appStore->refreshCoverageIfStale();
        ASSERT_TRUE(processEventsUntil([&] { return ended > 0; }));
    }
    // One signed lookup and no code request: the keychain record survived the relaunch.
    EXPECT_EQ(paths(server.requests(), seen), QStringList { "POST " + lookupPath });
    EXPECT_EQ(server.requests().back().installationID, "inst-1");
    EXPECT_EQ(appStore->message(), "Coverage refreshed.");

    // 5. The service no longer accepts this installation: the record goes, a stale refresh sends
    //    nothing, and the next check asks for a new code.
    server.answerNext("POST", lookupPath, 1, 401);
    refreshAndSettle();
    // The 401 removes the installation record and unregisters the device, while the cached
    // coverage stays.
    EXPECT_EQ(installationRecord(), std::nullopt);
    EXPECT_FALSE(appStore->isDeviceRegistered());
    EXPECT_EQ(appStore->errorMessage(), VelmorantAPIError::description(VelmorantAPIError::Case::activationFailed));
    ASSERT_TRUE(appStore->coverageRecord());

    seen = server.requests().size();
    clock->setNow(clock->now().addingSeconds(24 * 3600));
    // Unregistered and stale, yet nothing is sent: unlike the coverage slot, this path never falls
    // back to a code request.
    appStore->refreshCoverageIfStale();
    EXPECT_FALSE(appStore->isCheckingCoverage());
    // Waits out the timeout so that any queued request would have reached the fake before the
    // count.
    processEventsUntil([] { return false; }, 50);
    EXPECT_EQ(server.requests().size(), seen);

    // Fixes the next code the fake mails, so it differs from the first one.
    server.code = QStringLiteral("739201");
    refreshAndSettle();
    // The coverage slot, now unregistered, asks for a new code and gets a second challenge.
    EXPECT_EQ(paths(server.requests(), seen), QStringList { "POST " + activationPath });
    EXPECT_EQ(appStore->activationChallenge(), (ActivationChallenge { "ch2", 600, 60 }));
    ASSERT_EQ(server.mails().size(), 2u);
    // The first mail's code is refused against the second challenge and leaves the quoted error.
    EXPECT_FALSE(verify(server.mails()[0].code)); // each code belongs to its own challenge
    EXPECT_EQ(
        appStore->errorMessage(), "That code couldn't be verified. Check it and try again, or request a new code.");
    EXPECT_TRUE(verify(server.mails()[1].code));
    EXPECT_EQ(installationRecord(), "inst-2");

    // 6. A check replaced by the next: the first request is aborted, and only the second ends.
    std::vector<std::optional<QString>> errorTexts;
    QObject context;
    QObject::connect(appStore.get(), &AppStore::errorMessageChanged, &context,
        [&] { errorTexts.push_back(appStore->errorMessage()); });
    seen = server.requestsTo(lookupPath).size();
    server.script("POST", lookupPath, 0); // never answers
    appStore->refreshCoverage();
    // Waits until the first, unanswered lookup has reached the fake, so the second refresh really
    // replaces one in flight.
    ASSERT_TRUE(processEventsUntil([&] { return server.requestsTo(lookupPath).size() == seen + 1; }));
    appStore->refreshCoverage();
    // Waits for the second lookup and for the checking flag to fall; the aborted first must not
    // lower the flag or set any message.
    ASSERT_TRUE(processEventsUntil(
        [&] { return server.requestsTo(lookupPath).size() == seen + 2 && !appStore->isCheckingCoverage(); }));
    EXPECT_EQ(server.requestsTo(lookupPath).back().installationID, "inst-2");
    EXPECT_EQ(appStore->errorMessage(), std::nullopt);
    EXPECT_FALSE(appStore->isCheckingCoverage());
    EXPECT_EQ(appStore->message(), "Coverage refreshed.");
    // Every error change in this stage was to nullopt, so the aborted request never surfaced an
    // error.
    EXPECT_EQ(errorTexts, (std::vector<std::optional<QString>>(errorTexts.size(), std::nullopt)));
    EXPECT_TRUE(appStore->coverageState().is<AppDataState<CoverageRecord>::Success>());
}

} // namespace

} // namespace registration_road_test
