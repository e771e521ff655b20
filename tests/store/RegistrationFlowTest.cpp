/*
 * Exercises the store's coverage-check and activation-code flow against the scripted API,
 * analytics, clock and settings doubles that the AppStoreFixture base provides. Each test launches
 * the store through launchWith, which persists settings, waits for the start-up reminder rebuild,
 * and then clears the recorded loads and analytics so that assertions see only the test's own
 * calls. Answers are queued on the scripted client before a check runs. Gates on individual calls
 * hold requests open, so overlapping checks and verifications can be ordered deterministically.
 * Most tests are tables: each row resets the recorders it reads, drives one check, and asserts the
 * published states, messages, saved settings and analytics events.
 */
#include "platform/CancellationToken.h"
#include "service/VelmorantAPIError.h"
#include "store/ContactValidation.h"
#include "support/AppStoreFixture.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace registration_flow_test {

using namespace velmorant;
using namespace velmorant::test;

namespace {

// One serial is used for the device profile, the default records and the expected requests, so
// they all agree unless a test overrides it.
const QString serial = QStringLiteral("C02XY1234567");
// The unmatched-order text. LookupFailureTable expects it as the page error and as both field
// errors, and the order-less lookup expects it as the empty order state's message.
const QString notMatched = QStringLiteral(
    "We couldn't match those details. Check them and try again, or contact support if something looks wrong.");
// The text expected as the store message when a check ends in a code request that returned a
// challenge.
const QString codeSent = QStringLiteral(
    "If these details match an order, we've sent a 6-digit code to your email. It expires in 10 minutes.");

// Records built from equal arguments compare equal, which lets tests check published and saved
// records by value. Only the check time and the serial vary; the order number is R100.
CoverageRecord coverage(Date checkedAt, QString serialNumber = serial)
{
    CoverageRecord record;
    record.serialNumber = std::move(serialNumber);
    record.servicePlanStatus = QStringLiteral("Device Registered");
    record.orderNumber = QStringLiteral("R100");
    record.checkedAt = checkedAt;
    return record;
}

// The order number R200 differs from the coverage record's R100, so a test can tell whether
// registration took its number from the order or from the coverage record.
OrderDetails order(Date checkedAt)
{
    OrderDetails details;
    details.orderNumber = QStringLiteral("R200");
    OrderItem item;
    item.name = QStringLiteral("MacBook Pro");
    item.serialNumber = serial;
    details.items.push_back(item);
    details.checkedAt = checkedAt;
    return details;
}

// Wraps a value of any exception type, so that one table field can hold offline errors, service
// errors and std::runtime_error alike.
template <typename E> std::exception_ptr error(E value)
{
    return std::make_exception_ptr(std::move(value));
}

// Only the id varies. Two challenges built with the same id compare equal in the assertions below.
ActivationChallenge challenge(QString id)
{
    return ActivationChallenge { std::move(id), 600, 60 };
}

// Returns an empty string when the event has no failure_reason. If the parameter holds another
// variant alternative, std::get throws, and the test fails.
QString failureReason(const AnalyticsEventRecord &event)
{
    const auto found = event.parameters.find(QStringLiteral("failure_reason"));
    return found == event.parameters.end() ? QString() : std::get<QString>(found->second.value);
}

class RegistrationFlowTest : public AppStoreFixture
{
protected:
    // Order matters here. Settings are persisted and the serial is set before launch(), so the
    // store reads them on start. Analytics is switched on first so that adjust can turn it back
    // off.
    void launchWith(std::function<void(AppSettings &)> adjust = {})
    {
        AppSettings stored = AppSettings::defaultValue();
        stored.analyticsEnabled = true;
        if (adjust)
            adjust(stored);
        persistSettings(settingsStore, stored);
        device->profile.serialNumber = serial;
        // The count is taken before launch, so the wait below succeeds only on a hand-over
        // triggered by this launch.
        const std::size_t handOvers = reminderService->calls.size();
        launch();
        // The start-up reminder rebuild loads this computer's record first; checks load it again.
        ASSERT_TRUE(processEventsUntil([&] { return reminderService->calls.size() > handOvers; }));
        // Loads made during start-up are dropped here, so any api->loads assertion sees only what
        // the test itself caused.
        api->loads.clear();
        // A valid email and postcode are set so that checks pass validation unless a test replaces
        // them.
        appStore->setRegistrationEmail(QStringLiteral("owner@example.com"));
        appStore->setPostCode(QStringLiteral("SW1A 1AA"));
        analytics->events.clear();
    }

    // Putting the serial in the client's activations sends checks down the lookup path. Tests that
    // skip this call end in a code request instead, as CodeRequestKeepsTheCachedAnswer shows.
    void enrol() { api->activations.insert(serial); }

    // In these tests the awaited result is true only when a lookup result is published. Code
    // requests, validation refusals, errors and cancellations all give false.
    bool check()
    {
        auto checked = appStore->checkCoverage();
        return await(std::move(checked));
    }

    // Starts a check detached; `done` turns true with its result.
    void startCheck(bool *done, bool *result = nullptr)
    {
        // The lambda captures raw pointers, so done and result must outlive the task. Callers use
        // locals and wait on done before the test returns.
        appStore->startDetached([done, result](std::shared_ptr<AppStore> store) -> QCoro::Task<void> {
            auto checked = store->checkCoverage();
            const bool value = co_await std::move(checked);
            if (result)
                *result = value;
            *done = true;
        });
    }
};

} // namespace

// Checks the free validation functions on their own. Both trim surrounding whitespace before
// matching.
TEST(ContactValidationTest, PatternsOnTrimmedText)
{
    struct Case
    {
        const char16_t *text;
        bool email;
        bool postCode;
    };
    // Edge rows: a one-letter final domain label fails while two letters pass. A postcode is
    // accepted with no space, in lower case, or with a no-break space, but is rejected with a
    // trailing extra character.
    const Case cases[] = {
        { u" Owner@Example.COM \n", true, false },
        { u"a@b.c", false, false },
        { u"a@b.cd", true, false },
        { u"no-at-sign.com", false, false },
        { u"sw1a1aa", false, true },
        { u" SW1A 1AA ", false, true },
        { u"SW1A\u00A01AA", false, true }, // pasted no-break space
        { u"GIR0AA", false, true },
        { u"gir 0aa", false, true },
        { u"EC\uFF11A 1BB", false, false }, // a full-width digit is not a digit here
        { u"   ", false, false },
        { u"", false, false },
        { u"SW1A 1AAX", false, false },
    };
    for (const Case &row : cases) {
        const QString text = QString::fromUtf16(row.text);
        EXPECT_EQ(isValidEmailAddress(text), row.email) << text.toStdString();
        EXPECT_EQ(isValidPostCode(text), row.postCode) << text.toStdString();
    }
    // Sixty-five characters in the last domain label are rejected, while chopped(1) leaves
    // sixty-four, which is accepted: that is the exact length limit.
    const QString longDomain = QStringLiteral("a@b.") + QString(65, QLatin1Char('c'));
    EXPECT_FALSE(isValidEmailAddress(longDomain));
    EXPECT_TRUE(isValidEmailAddress(longDomain.chopped(1)));
}

TEST_F(RegistrationFlowTest, ValidationTable)
{
    struct Case
    {
        QString email;
        QString postCode;
        std::optional<QString> emailError;
        std::optional<QString> postCodeError;
        QString reason; // empty: the check starts
        QString sentEmail;
        QString sentPostCode;
    };
    const QString badEmail = QStringLiteral("Enter a valid email address before checking coverage.");
    const QString badPostCode = QStringLiteral("Enter a valid UK postcode before checking coverage.");
    const Case cases[] = {
        { QStringLiteral(" Owner@Example.COM \n"), QStringLiteral("sw1a1aa"), {}, {}, {},
            QStringLiteral("Owner@Example.COM"), QStringLiteral("SW1A 1AA") },
        { QStringLiteral("o@example.com"), QStringLiteral("gir0aa"), {}, {}, {}, QStringLiteral("o@example.com"),
            QStringLiteral("GIR 0AA") },
        { QStringLiteral("o@example.com"), QString::fromUtf16(u"ec1a\u00A01bb"), {}, {}, {},
            QStringLiteral("o@example.com"), QStringLiteral("EC1A 1BB") },
        { QStringLiteral("a@b.c"), QStringLiteral("nonsense"), badEmail, {}, QStringLiteral("invalid_email"), {}, {} },
        { QStringLiteral(""), QStringLiteral("SW1A 1AA"), badEmail, {}, QStringLiteral("invalid_email"), {}, {} },
        { QStringLiteral("o@example.com"), QStringLiteral("   "), {}, badPostCode, QStringLiteral("invalid_postcode"),
            {}, {} },
        { QStringLiteral("o@example.com"), QStringLiteral("12345"), {}, badPostCode, QStringLiteral("invalid_postcode"),
            {}, {} },
    };
    // The store is launched once. Each row clears the request and analytics recorders and queues a
    // fresh challenge, so a valid row's code request has an answer.
    launchWith();
    for (const Case &row : cases) {
        SCOPED_TRACE(row.email.toStdString() + " / " + row.postCode.toStdString());
        api->activationRequests.clear();
        analytics->events.clear();
        api->activation.answers.push_back(challenge(QStringLiteral("c")));
        appStore->setRegistrationEmail(row.email);
        appStore->setPostCode(row.postCode);
        // Every row gives false: no serial is enrolled, so valid rows end in a code request and
        // invalid rows stop at validation.
        EXPECT_FALSE(check());
        EXPECT_EQ(appStore->registrationEmailError(), row.emailError);
        EXPECT_EQ(appStore->postCodeError(), row.postCodeError);
        // A started or failed event is logged in both branches, so events[0] can be read safely.
        ASSERT_FALSE(analytics->events.empty());
        if (row.reason.isEmpty()) {
            ASSERT_EQ(api->activationRequests.size(), 1u);
            EXPECT_EQ(api->activationRequests[0].email, row.sentEmail);
            EXPECT_EQ(api->activationRequests[0].serialNumber, serial);
            EXPECT_EQ(api->activationRequests[0].postCode, row.sentPostCode);
            EXPECT_EQ(analytics->events[0].name, AnalyticsEventName::deviceRegistrationStarted);
        } else {
            // The unused challenge is removed so that the next valid row does not receive a stale
            // answer.
            api->activation.answers.clear();
            EXPECT_TRUE(api->activationRequests.empty());
            // The general error repeats whichever field error was set, taking the email error
            // first.
            EXPECT_EQ(appStore->errorMessage(), row.emailError ? row.emailError : row.postCodeError);
            EXPECT_EQ(analytics->events.size(), 1u);
            EXPECT_EQ(failureReason(analytics->events[0]), row.reason);
        }
    }
}

TEST_F(RegistrationFlowTest, UnreadableSerialNumberSendsNothing)
{
    launchWith();
    // The placeholder is rejected after trimming and regardless of case. Empty and blank serials
    // are rejected too.
    for (const QString &placeholder :
        { QStringLiteral("Unknown"), QStringLiteral(" unKNOWN "), QString(), QStringLiteral("  ") }) {
        appStore->setDeviceProfile([&] {
            DeviceProfile profile = appStore->deviceProfile();
            profile.serialNumber = placeholder;
            return profile;
        }());
        QSignalSpy checking(appStore.get(), &AppStore::isCheckingCoverageChanged);
        EXPECT_FALSE(appStore->hasUsableSerialNumber());
        EXPECT_FALSE(check());
        EXPECT_EQ(appStore->errorMessage(), AppStore::unusableSerialNumberMessage);
        EXPECT_EQ(appStore->errorMessage(),
            QStringLiteral(
                "Velmorant could not read this computer's serial number, so its coverage cannot be checked."));
        // No isCheckingCoverageChanged emission: the refusal happens before any loading state is
        // opened.
        EXPECT_EQ(checking.count(), 0);
        EXPECT_TRUE(appStore->registrationState().is<AppDataState<RegistrationStatus>::Idle>());
    }
    // Nothing is loaded, requested, looked up or logged; not even a started event is sent for an
    // unreadable serial.
    EXPECT_TRUE(api->loads.isEmpty());
    EXPECT_TRUE(api->activationRequests.empty());
    EXPECT_TRUE(api->lookups.empty());
    EXPECT_TRUE(analytics->events.empty());
}

TEST_F(RegistrationFlowTest, ReadableSerialNumbersAreUsable)
{
    launchWith();
    // Only the exact placeholder is unusable. A padded short serial and a string that merely
    // starts with the placeholder both count as readable.
    for (const QString &readable : { serial, QStringLiteral(" c02 "), QStringLiteral("Unknown1") }) {
        appStore->setDeviceProfile([&] {
            DeviceProfile profile = appStore->deviceProfile();
            profile.serialNumber = readable;
            return profile;
        }());
        EXPECT_TRUE(appStore->hasUsableSerialNumber()) << readable.toStdString();
    }
}

// "Send a new code" goes back to the form; the typed code is left to the form.
TEST_F(RegistrationFlowTest, ClearingTheChallengeIsPublished)
{
    launchWith();
    appStore->setActivationChallenge(challenge(QStringLiteral("c1")));
    QSignalSpy changed(appStore.get(), &AppStore::activationChallengeChanged);
    // Clearing must emit exactly one change signal so the view can go back to the form.
    appStore->clearActivationChallenge();
    EXPECT_EQ(appStore->activationChallenge(), std::nullopt);
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(RegistrationFlowTest, SuccessfulLookupPublishesAndKeepsTheAnswer)
{
    const Date earlier { 790'000'000 };
    // History is seeded with one earlier check so the test can show the new record being
    // prepended.
    launchWith([&](AppSettings &settings) { settings.coverageHistory = { coverage(earlier) }; });
    enrol();
    // A pending challenge is set before the check, to show that a successful lookup drops it.
    appStore->setActivationChallenge(challenge(QStringLiteral("old")));
    const Date checkedAt = clock->now();
    // The fields are the coverage record, the order, an optional service message and the
    // eligibility flag. The flag is saved as lastServicePlanEligible, as asserted below.
    api->lookup.answers.push_back(RegistrationResult { coverage(checkedAt), order(checkedAt), std::nullopt, true });

    EXPECT_TRUE(check());
    // The record for this serial is loaded exactly once per check.
    EXPECT_EQ(api->loads, QStringList { serial });
    EXPECT_FALSE(appStore->activationChallenge());
    EXPECT_EQ(appStore->coverageRecord(), coverage(checkedAt));
    EXPECT_EQ(appStore->coverageState(), AppDataState<CoverageRecord>::success(coverage(checkedAt), checkedAt));
    EXPECT_EQ(appStore->orderState(), AppDataState<OrderDetails>::success(order(checkedAt), checkedAt));
    const auto *registered = appStore->registrationState().as<AppDataState<RegistrationStatus>::Success>();
    ASSERT_TRUE(registered);
    // Registration takes its order number from the order details (R200), not from the coverage
    // record's R100.
    EXPECT_EQ(registered->value.orderNumber, QStringLiteral("R200"));
    EXPECT_EQ(appStore->message(), QStringLiteral("Coverage refreshed."));
    EXPECT_FALSE(appStore->isCheckingCoverage());
    EXPECT_EQ(appStore->debugEvents().front().message, QStringLiteral("Coverage check succeeded"));
    EXPECT_EQ(analytics->events.back().name, AnalyticsEventName::deviceRegistrationSuccess);

    const AppSettings saved = savedSettings();
    EXPECT_EQ(saved.lastCoverage, coverage(checkedAt));
    EXPECT_EQ(saved.lastOrderDetails, order(checkedAt));
    EXPECT_TRUE(saved.lastServicePlanEligible);
    // The new record goes in front, and the seeded earlier check moves to index 1.
    ASSERT_EQ(saved.coverageHistory.size(), 2u);
    EXPECT_EQ(saved.coverageHistory[1].checkedAt, earlier);
}

TEST_F(RegistrationFlowTest, LookupWithoutOrderIsEmptyWithTheServiceMessage)
{
    launchWith();
    enrol();
    const Date checkedAt = clock->now();
    api->lookup.answers.push_back(
        RegistrationResult { coverage(checkedAt), std::nullopt, QStringLiteral("Found it."), false });
    EXPECT_TRUE(check());
    // With no order the order state is empty, carrying the unmatched text and the current clock
    // time. The service message becomes the store message.
    EXPECT_EQ(appStore->orderState(), AppDataState<OrderDetails>::empty(notMatched, clock->now()));
    EXPECT_EQ(appStore->message(), QStringLiteral("Found it."));
    const auto *registered = appStore->registrationState().as<AppDataState<RegistrationStatus>::Success>();
    ASSERT_TRUE(registered);
    // With no order details, registration falls back to the coverage record's R100.
    EXPECT_EQ(registered->value.orderNumber, QStringLiteral("R100"));
}

TEST_F(RegistrationFlowTest, CodeRequestKeepsTheCachedAnswer)
{
    const Date cachedAt { 780'000'000 };
    // Not enrolled, so the check ends in a code request while a cached coverage record from
    // settings is present.
    launchWith([&](AppSettings &settings) { settings.lastCoverage = coverage(cachedAt); });
    api->activation.answers.push_back(challenge(QStringLiteral("c1")));
    EXPECT_FALSE(check());
    EXPECT_EQ(appStore->activationChallenge(), challenge(QStringLiteral("c1")));
    EXPECT_EQ(appStore->message(), codeSent);
    EXPECT_TRUE(appStore->registrationState().is<AppDataState<RegistrationStatus>::Idle>());
    // The cached record stays published as success, with the extra true flag it carries when it
    // comes from settings. The order state is never touched.
    EXPECT_EQ(appStore->coverageState(), AppDataState<CoverageRecord>::success(coverage(cachedAt), cachedAt, true));
    EXPECT_TRUE(appStore->orderState().is<AppDataState<OrderDetails>::Idle>());
    EXPECT_EQ(appStore->debugEvents().front().message, QStringLiteral("Checking coverage for local device"));
    // A code request logs only the started event, with no success or failure event.
    EXPECT_EQ(analytics->events.size(), 1u); // started only
}

// A failed code request leaves no loading state standing.
TEST_F(RegistrationFlowTest, FailedCodeRequestClosesLoading)
{
    struct Case
    {
        std::exception_ptr error;
        QString text;
        AppAPIError published;
    };
    // A Velmorant-specific error keeps its own description as the visible text but is published as
    // AppAPIError::unknown with that text.
    const QString keyText = VelmorantAPIError::description(VelmorantAPIError::Case::secureEnclaveUnavailable);
    const Case cases[] = {
        { error(AppAPIError(AppAPIError::Case::offline)), AppAPIError(AppAPIError::Case::offline).message(),
            AppAPIError(AppAPIError::Case::offline) },
        { error(VelmorantAPIError(VelmorantAPIError::Case::secureEnclaveUnavailable)), keyText,
            AppAPIError::unknown(keyText) },
    };
    const Date cachedAt { 780'000'000 };
    launchWith([&](AppSettings &settings) { settings.lastCoverage = coverage(cachedAt); });
    // Both rows share one launch. Each row's queued error is consumed by its own check.
    for (const Case &row : cases) {
        api->activation.answers.push_back(row.error);
        EXPECT_FALSE(check());
        EXPECT_EQ(appStore->errorMessage(), row.text);
        // Unlike lookup failures, a failed code request marks only registration as failed. Cached
        // coverage stays a success and the order stays idle.
        EXPECT_EQ(appStore->registrationState(), AppDataState<RegistrationStatus>::failure(row.published));
        EXPECT_EQ(appStore->coverageState(), AppDataState<CoverageRecord>::success(coverage(cachedAt), cachedAt, true));
        EXPECT_TRUE(appStore->orderState().is<AppDataState<OrderDetails>::Idle>());
        EXPECT_FALSE(appStore->isCheckingCoverage());
    }
}

TEST_F(RegistrationFlowTest, LookupFailureTable)
{
    using C = AppAPIError::Case;
    struct Case
    {
        std::exception_ptr error;
        AppAPIError published;
        QString text;
        bool fieldTexts;
        QString reason;
        bool clearsRecord;
    };
    const QString refused = VelmorantAPIError::description(VelmorantAPIError::Case::activationFailed);
    const QString badReply = VelmorantAPIError::description(VelmorantAPIError::Case::invalidResponse);
    // Rows worth noting: noOrderFound and invalidCredentials both show the unmatched text on both
    // fields, but their logged reasons differ. rateLimited logs server. A runtime_error's what()
    // becomes the unknown text. activationFailed is published as invalidResponse, yet unlike a
    // plain invalidResponse it clears the record and drops the challenge.
    const Case cases[] = {
        { error(AppAPIError(C::noOrderFound)), AppAPIError(C::noOrderFound), notMatched, true,
            QStringLiteral("unknown"), false },
        { error(AppAPIError(C::invalidCredentials)), AppAPIError(C::invalidCredentials), notMatched, true,
            QStringLiteral("invalid_credentials"), false },
        { error(AppAPIError(C::rateLimited)), AppAPIError(C::rateLimited), AppAPIError(C::rateLimited).message(), false,
            QStringLiteral("server"), false },
        { error(AppAPIError(C::offline)), AppAPIError(C::offline), AppAPIError(C::offline).message(), false,
            QStringLiteral("offline"), false },
        { error(std::runtime_error("boom")), AppAPIError::unknown(QStringLiteral("boom")), QStringLiteral("boom"),
            false, QStringLiteral("unknown"), false },
        { error(VelmorantAPIError(VelmorantAPIError::Case::activationFailed)), AppAPIError(C::invalidResponse), refused,
            false, QStringLiteral("invalid_response"), true },
        { error(VelmorantAPIError(VelmorantAPIError::Case::invalidResponse)), AppAPIError(C::invalidResponse), badReply,
            false, QStringLiteral("invalid_response"), false },
    };
    const Date cachedAt { 780'000'000 };
    launchWith([&](AppSettings &settings) {
        settings.lastCoverage = coverage(cachedAt);
        settings.lastOrderDetails = order(cachedAt);
    });
    for (const Case &row : cases) {
        SCOPED_TRACE(row.text.toStdString());
        // Re-adding the serial each row keeps every row on the lookup path.
        enrol();
        api->cleared.clear();
        analytics->events.clear();
        // A pending challenge is set so the row can show whether this failure keeps or drops it.
        appStore->setActivationChallenge(challenge(QStringLiteral("pending")));
        // The queued value is an exception pointer, so the scripted lookup fails with it instead
        // of returning a result.
        api->lookup.answers.push_back(row.error);
        EXPECT_FALSE(check());
        EXPECT_EQ(appStore->errorMessage(), row.text);
        const std::optional<QString> fieldText = row.fieldTexts ? std::optional(notMatched) : std::nullopt;
        EXPECT_EQ(appStore->registrationEmailError(), fieldText);
        EXPECT_EQ(appStore->postCodeError(), fieldText);
        EXPECT_EQ(appStore->registrationState(), AppDataState<RegistrationStatus>::failure(row.published));
        // Coverage and order both become failures that still carry the cached values, and the
        // visible coverage record stays the cached one.
        EXPECT_EQ(appStore->coverageState(), AppDataState<CoverageRecord>::failure(row.published, coverage(cachedAt)));
        EXPECT_EQ(appStore->orderState(), AppDataState<OrderDetails>::failure(row.published, order(cachedAt)));
        EXPECT_EQ(appStore->coverageRecord(), coverage(cachedAt));
        EXPECT_EQ(appStore->debugEvents().front().message,
            QStringLiteral("Coverage check failed: ") + row.published.message());
        // Exactly two events: started, then failed.
        ASSERT_EQ(analytics->events.size(), 2u);
        EXPECT_EQ(analytics->events[1].name, AnalyticsEventName::deviceRegistrationFailed);
        EXPECT_EQ(failureReason(analytics->events[1]), row.reason);
        // Only the clearing row should make the client clear anything. The challenge is kept
        // exactly when nothing was cleared.
        EXPECT_EQ(api->cleared.size(), row.clearsRecord ? 1 : 0);
        EXPECT_EQ(appStore->activationChallenge().has_value(), !row.clearsRecord);
        EXPECT_FALSE(appStore->isCheckingCoverage());
    }
}

TEST_F(RegistrationFlowTest, AnalyticsOffLogsNothing)
{
    // With analytics off, neither the validation refusal nor the server failure below may log an
    // event.
    launchWith([](AppSettings &settings) { settings.analyticsEnabled = false; });
    enrol();
    api->lookup.answers.push_back(error(AppAPIError(AppAPIError::Case::server)));
    appStore->setRegistrationEmail(QStringLiteral("bad"));
    EXPECT_FALSE(check());
    appStore->setRegistrationEmail(QStringLiteral("owner@example.com"));
    EXPECT_FALSE(check());
    EXPECT_TRUE(analytics->events.empty());
}

TEST_F(RegistrationFlowTest, StaleRefreshTable)
{
    struct Case
    {
        double secondsAgo;
        bool enrolled;
        bool refreshes;
    };
    // The refresh threshold is exactly 24 hours: 23h59m does nothing and 24h refreshes. A check
    // time in the future never refreshes.
    const Case cases[] = {
        { 23 * 3600 + 59 * 60, true, false }, { 24 * 3600, true, true },
        { -3600, true, false }, // a check time in the future
        { 48 * 3600, false, false }, // no installation record: no code e-mailed again
    };
    launchWith();
    for (const Case &row : cases) {
        SCOPED_TRACE(row.secondsAgo);
        api->activations.clear();
        if (row.enrolled)
            enrol();
        api->lookups.clear();
        api->activationRequests.clear();
        // A negative secondsAgo moves the check time forward; -3600 gives one hour after now.
        const Date checkedAt = clock->now().addingSeconds(-row.secondsAgo);
        appStore->setCoverageRecord(coverage(checkedAt));
        api->lookup.answers.push_back(RegistrationResult { coverage(checkedAt), std::nullopt, std::nullopt, false });
        appStore->refreshCoverageIfStale();
        // Only refreshing rows are awaited. The single processEvents below gives a lookup started
        // by mistake in other rows the chance to be recorded.
        if (row.refreshes) {
            ASSERT_TRUE(processEventsUntil([&] { return !appStore->isCheckingCoverage() && !api->lookups.empty(); }));
        }
        QCoreApplication::processEvents();
        EXPECT_EQ(api->lookups.size(), row.refreshes ? 1u : 0u);
        EXPECT_TRUE(api->activationRequests.empty());
        // Any unused answer is dropped so the next row starts with an empty queue.
        api->lookup.answers.clear();
    }
}

TEST_F(RegistrationFlowTest, StaleRefreshWaitsForARunningCheck)
{
    launchWith();
    enrol();
    appStore->setCoverageRecord(coverage(clock->now().addingSeconds(-30 * 3600)));
    // The flag is forced on directly to stand for a check already running. A 30-hour-old record
    // would otherwise trigger a refresh.
    appStore->setIsCheckingCoverage(true);
    appStore->refreshCoverageIfStale();
    QCoreApplication::processEvents();
    EXPECT_TRUE(api->loads.isEmpty());
}

TEST_F(RegistrationFlowTest, CoverageHistoryMerge)
{
    std::vector<CoverageRecord> stored;
    // Ten records at descending times, so stored[0] is the newest and stored[9] the oldest.
    for (int index = 0; index < 10; ++index)
        stored.push_back(coverage(Date { 800'000'000.0 - index }));
    launchWith([&](AppSettings &settings) { settings.coverageHistory = stored; });

    // The same check again: one entry, at the front.
    const std::vector<CoverageRecord> same = appStore->updatedCoverageHistory(stored[4]);
    ASSERT_EQ(same.size(), 10u);
    EXPECT_EQ(same[0], stored[4]);
    EXPECT_EQ(std::count(same.begin(), same.end(), stored[4]), 1);
    EXPECT_EQ(same[5], stored[5]);

    // Another serial at the same time is another check; an eleventh drops the oldest.
    const CoverageRecord other = coverage(stored[0].checkedAt, QStringLiteral("OTHER"));
    // A different serial at the same time counts as a new check. The list stays at ten, so
    // stored[9] falls off the end and stored[8] becomes the last entry.
    const std::vector<CoverageRecord> added = appStore->updatedCoverageHistory(other);
    ASSERT_EQ(added.size(), 10u);
    EXPECT_EQ(added[0], other);
    EXPECT_EQ(added[1], stored[0]);
    EXPECT_EQ(added[9], stored[8]);
}

TEST_F(RegistrationFlowTest, ServicePlanDisplayAndOffer)
{
    const auto plan = [](QString status) {
        return ServicePlanDetails { std::move(status), std::nullopt, std::nullopt, std::nullopt };
    };
    using Kind = ServicePlanDisplayState::Kind;
    struct Case
    {
        bool hasRecord;
        std::optional<ServicePlanDetails> plan;
        bool eligible;
        Kind display;
        bool offer;
    };
    // Without a plan, the display follows eligibility alone. An offer needs a record plus either
    // no plan and eligibility, or a cancelled plan and eligibility. An active plan is never
    // offered.
    const Case cases[] = {
        { false, {}, true, Kind::needsPlan, false },
        { false, {}, false, Kind::notEligible, false },
        { true, {}, true, Kind::needsPlan, true },
        { true, {}, false, Kind::notEligible, false },
        { true, plan(QStringLiteral("Cancelled")), true, Kind::plan, true },
        { true, plan(QStringLiteral("Active")), true, Kind::plan, false },
        { true, plan(QStringLiteral("Active")), false, Kind::plan, false },
    };
    launchWith();
    for (const Case &row : cases) {
        std::optional<CoverageRecord> record;
        if (row.hasRecord) {
            record = coverage(clock->now());
            record->servicePlan = row.plan;
        }
        appStore->setCoverageRecord(record);
        // Eligibility is read from settings, not from the record, so it is set there for each row.
        appStore->updateSettings([&](AppSettings &settings) { settings.lastServicePlanEligible = row.eligible; });
        EXPECT_EQ(appStore->currentServicePlan().kind, row.display);
        EXPECT_EQ(appStore->currentServicePlan().details, row.plan);
        EXPECT_EQ(appStore->shouldOfferServicePlan(), row.offer);
    }
}

TEST_F(RegistrationFlowTest, RegisteredDeviceTable)
{
    struct Case
    {
        bool enrolled;
        int items;
        std::optional<QString> orderNumber;
        bool registered;
    };
    // Registered means enrolled and either at least one order item or a non-empty coverage order
    // number. An empty-string number counts as no number, and an unenrolled device never counts.
    const Case cases[] = {
        { true, 1, {}, true },
        { true, 0, QStringLiteral("R1"), true },
        { true, 0, QStringLiteral(""), false },
        { true, 0, {}, false },
        { false, 1, QStringLiteral("R1"), false },
    };
    launchWith();
    for (const Case &row : cases) {
        api->activations.clear();
        if (row.enrolled)
            enrol();
        OrderDetails details = order(clock->now());
        // Resizing to 0 empties the order's items; resizing to 1 keeps its single item.
        details.items.resize(row.items);
        CoverageRecord record = coverage(clock->now());
        record.orderNumber = row.orderNumber;
        appStore->setOrderDetails(details);
        appStore->setCoverageRecord(record);
        EXPECT_EQ(appStore->isDeviceRegistered(), row.registered);
    }
}

// Each check answered after a newer one started stays silent, whichever answers first.
TEST_F(RegistrationFlowTest, TwoHeldChecksInBothOrders)
{
    // Runs the same race twice, once with the older check answering first and once with the newer
    // one first.
    for (const bool olderFirst : { true, false }) {
        SCOPED_TRACE(olderFirst);
        // Each pass gets a fresh scripted client and store. Posted deferred deletions are flushed,
        // so the previous store's objects are gone before the relaunch.
        api = std::make_shared<ScriptedAPIClient>();
        if (appStore) {
            appStore.reset();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        launchWith();
        enrol();
        std::vector<bool> checking;
        QObject::connect(appStore.get(), &AppStore::isCheckingCoverageChanged, appStore.get(),
            [&] { checking.push_back(appStore->isCheckingCoverage()); });
        // Gates 1 and 2 hold the first and second lookups, so both checks are in flight at once.
        api->lookup.callGates[1].close();
        api->lookup.callGates[2].close();
        // The replaced check ends cancelled without taking an answer.
        api->lookup.answers.push_back(
            RegistrationResult { coverage(clock->now()), order(clock->now()), std::nullopt, false });

        appStore->refreshCoverage();
        ASSERT_TRUE(processEventsUntil([&] { return api->lookup.callGates[1].waiting() == 1; }));
        appStore->refreshCoverage();
        ASSERT_TRUE(processEventsUntil([&] { return api->lookup.callGates[2].waiting() == 1; }));

        if (olderFirst) {
            api->lookup.callGates[1].open();
            QCoreApplication::processEvents();
            // The older check has finished, but the newer one still holds the loading flag open.
            EXPECT_TRUE(appStore->isCheckingCoverage());
            api->lookup.callGates[2].open();
        } else {
            api->lookup.callGates[2].open();
            ASSERT_TRUE(processEventsUntil([&] { return !appStore->isCheckingCoverage(); }));
            api->lookup.callGates[1].open();
        }
        ASSERT_TRUE(
            processEventsUntil([&] { return appStore->coverageState().is<AppDataState<CoverageRecord>::Success>(); }));
        QCoreApplication::processEvents();
        // Each start reports true and only the newest check's end reports false, so the replaced
        // check never closes loading early.
        EXPECT_EQ(checking, (std::vector<bool> { true, true, false }));
        EXPECT_EQ(appStore->errorMessage(), std::nullopt);
        EXPECT_EQ(appStore->message(), QStringLiteral("Coverage refreshed."));
        EXPECT_TRUE(appStore->registrationState().is<AppDataState<RegistrationStatus>::Success>());
        for (const AnalyticsEventRecord &event : analytics->events)
            EXPECT_NE(event.name, AnalyticsEventName::deviceRegistrationFailed);
    }
}

// A replacement stopped at validation still closes the cancelled check's loading, silently.
TEST_F(RegistrationFlowTest, ReplacementRefusedAtValidation)
{
    const Date cachedAt { 780'000'000 };
    launchWith([&](AppSettings &settings) { settings.lastCoverage = coverage(cachedAt); });
    enrol();
    // The first check's lookup is held at the gate, so the refused replacement arrives while it is
    // still running.
    api->lookup.gate.close();
    appStore->refreshCoverage();
    ASSERT_TRUE(processEventsUntil([&] { return api->lookup.gate.waiting() == 1; }));
    appStore->setPostCode(QStringLiteral("nonsense"));
    // This refresh fails postcode validation, yet it still replaces the held check.
    appStore->refreshCoverage();
    QCoreApplication::processEvents();
    const QString badPostCode = QStringLiteral("Enter a valid UK postcode before checking coverage.");
    EXPECT_EQ(appStore->errorMessage(), badPostCode);
    const std::size_t eventsBefore = appStore->debugEvents().size();

    api->lookup.gate.open();
    // Once released, the first check ends cancelled. Loading closes, but the refusal text stays,
    // registration stays idle, cached coverage is untouched, and no debug event is added.
    ASSERT_TRUE(processEventsUntil([&] { return !appStore->isCheckingCoverage(); }));
    EXPECT_EQ(appStore->errorMessage(), badPostCode);
    EXPECT_TRUE(appStore->registrationState().is<AppDataState<RegistrationStatus>::Idle>());
    EXPECT_EQ(appStore->coverageState(), AppDataState<CoverageRecord>::success(coverage(cachedAt), cachedAt, true));
    EXPECT_TRUE(appStore->orderState().is<AppDataState<OrderDetails>::Idle>());
    EXPECT_EQ(appStore->debugEvents().size(), eventsBefore);
    ASSERT_EQ(analytics->events.size(), 2u); // the first check's start, the refused postcode
    EXPECT_EQ(failureReason(analytics->events[1]), QStringLiteral("invalid_postcode"));
}

// Codes requested twice and answered out of order: the newest request's challenge stays.
TEST_F(RegistrationFlowTest, OutOfOrderChallengesKeepTheNewest)
{
    launchWith();
    api->activation.callGates[1].close();
    api->activation.callGates[2].close();
    bool firstDone = false;
    bool secondDone = false;
    // No serial is enrolled, so both checks end in code requests held at gates 1 and 2.
    startCheck(&firstDone);
    ASSERT_TRUE(processEventsUntil([&] { return api->activation.callGates[1].waiting() == 1; }));
    startCheck(&secondDone);
    ASSERT_TRUE(processEventsUntil([&] { return api->activation.callGates[2].waiting() == 1; }));

    // Answers are handed out in the order calls complete. The second call, released first, takes
    // newest; the first call takes older, which must then be ignored.
    api->activation.answers.push_back(challenge(QStringLiteral("newest")));
    api->activation.answers.push_back(challenge(QStringLiteral("older")));
    api->activation.callGates[2].open();
    ASSERT_TRUE(processEventsUntil([&] { return secondDone; }));
    api->activation.callGates[1].open();
    ASSERT_TRUE(processEventsUntil([&] { return firstDone; }));
    EXPECT_EQ(appStore->activationChallenge(), challenge(QStringLiteral("newest")));
    EXPECT_FALSE(appStore->isCheckingCoverage());
}

// A check cancelled through the platform's own error is `cancelled`, and with no newer check closes quietly.
TEST_F(RegistrationFlowTest, CancelledErrorClosesQuietly)
{
    launchWith();
    enrol();
    // CancelledError is the platform's cancellation type, queued here as the lookup's failure.
    api->lookup.answers.push_back(error(CancelledError()));
    EXPECT_FALSE(check());
    EXPECT_EQ(appStore->errorMessage(), std::nullopt);
    EXPECT_TRUE(appStore->registrationState().is<AppDataState<RegistrationStatus>::Idle>());
    EXPECT_FALSE(appStore->isCheckingCoverage());
    // Only the started event is logged; a cancellation logs no failure.
    EXPECT_EQ(analytics->events.size(), 1u);
}

TEST_F(RegistrationFlowTest, VerificationTable)
{
    struct Case
    {
        QString typed;
        std::optional<QString> sent;
    };
    // The code is trimmed and must be exactly six ASCII digits. Inner spaces, letters and
    // non-ASCII digits such as the Arabic-Indic one are all refused before sending.
    const Case cases[] = {
        { QStringLiteral(" 123456\n"), QStringLiteral("123456") },
        { QStringLiteral("12345"), {} },
        { QStringLiteral("1234567"), {} },
        { QStringLiteral("123 456"), {} },
        { QStringLiteral("12345a"), {} },
        { QString::fromUtf16(u"12345\u0661"), {} },
    };
    launchWith();
    for (const Case &row : cases) {
        SCOPED_TRACE(row.typed.toStdString());
        api->verifications.clear();
        appStore->setActivationChallenge(challenge(QStringLiteral("c1")));
        appStore->setActivationCode(row.typed);
        // The error is cleared so each row asserts only its own message.
        appStore->setErrorMessage(std::nullopt);
        // An offline failure is queued so that valid rows send the request and then show the
        // verification error.
        api->verification.answers.push_back(error(AppAPIError(AppAPIError::Case::offline)));
        auto verifying = appStore->verifyActivationCode();
        EXPECT_FALSE(await(std::move(verifying)));
        if (row.sent) {
            ASSERT_EQ(api->verifications.size(), 1u);
            EXPECT_EQ(std::get<2>(api->verifications[0]), *row.sent);
            EXPECT_EQ(appStore->errorMessage(),
                QStringLiteral("That code couldn't be verified. Check it and try again, or request a new code."));
            EXPECT_EQ(appStore->activationChallenge(), challenge(QStringLiteral("c1")));
            // The typed text is kept as entered, padding included, even though the trimmed code
            // was sent.
            EXPECT_EQ(appStore->activationCode(), row.typed);
        } else {
            // Refused rows never send, so their queued answer is removed.
            api->verification.answers.clear();
            EXPECT_TRUE(api->verifications.empty());
            EXPECT_EQ(appStore->errorMessage(), QStringLiteral("Enter the 6-digit code from your email."));
        }
        EXPECT_FALSE(appStore->isVerifyingActivation());
    }

    // Without a challenge nothing is published.
    appStore->setActivationChallenge(std::nullopt);
    appStore->setErrorMessage(QStringLiteral("kept"));
    auto withoutChallenge = appStore->verifyActivationCode();
    EXPECT_FALSE(await(std::move(withoutChallenge)));
    EXPECT_EQ(appStore->errorMessage(), QStringLiteral("kept"));
}

// A second verification while one runs sends nothing.
TEST_F(RegistrationFlowTest, DoubleVerificationSendsOneRequest)
{
    launchWith();
    appStore->setActivationChallenge(challenge(QStringLiteral("c1")));
    appStore->setActivationCode(QStringLiteral("123456"));
    api->verification.gate.close();
    // A successful verification is followed by a coverage lookup, so both answers are queued.
    api->verification.answers.push_back(true);
    api->lookup.answers.push_back(
        RegistrationResult { coverage(clock->now()), order(clock->now()), std::nullopt, true });

    bool firstResult = false;
    bool firstDone = false;
    appStore->startDetached([&](std::shared_ptr<AppStore> store) -> QCoro::Task<void> {
        auto verifying = store->verifyActivationCode();
        firstResult = co_await std::move(verifying);
        firstDone = true;
    });
    ASSERT_TRUE(processEventsUntil([&] { return api->verification.gate.waiting() == 1; }));
    // While the first verification is held, a second call returns false without sending a request.
    auto second = appStore->verifyActivationCode();
    EXPECT_FALSE(await(std::move(second)));

    api->verification.gate.open();
    ASSERT_TRUE(processEventsUntil([&] { return firstDone; }));
    EXPECT_TRUE(firstResult);
    EXPECT_EQ(api->verifications.size(), 1u);
    EXPECT_EQ(api->lookups.size(), 1u);
    // Success drops the challenge and the typed code, clears the error, and publishes the
    // refreshed coverage message.
    EXPECT_FALSE(appStore->activationChallenge());
    EXPECT_EQ(appStore->activationCode(), QString());
    EXPECT_EQ(appStore->errorMessage(), std::nullopt);
    EXPECT_EQ(appStore->message(), QStringLiteral("Coverage refreshed."));
}

} // namespace registration_flow_test
