/*
 * Tests the analytics layer against tables of cases: the event-name rule, the personal-key screen,
 * value equality, the mapping from two consent switches to a configuration, tracker forwarding,
 * and failure-reason codes. Tracker tests drive FirebaseAnalyticsTracker against a
 * RecordingAnalyticsClient and compare its whole calls vector. They also capture the tracker's log
 * category and repeat the same calls on RecordingAnalyticsTracker, so both trackers are held to
 * the same screening. Failure tests map API errors and captured exceptions to
 * AnalyticsFailureReason and then to string codes.
 */
#include "engagement/AnalyticsFailureReason.h"
#include "engagement/AnalyticsScreening.h"
#include "engagement/FirebaseAnalyticsTracker.h"
#include "platform/NetworkError.h"
#include "support/LogCapture.h"
#include "support/RecordingAnalyticsClient.h"
#include "support/RecordingAnalyticsTracker.h"
#include "tradein/QuoteRecords.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace analytics_tracking_test {

using namespace velmorant;
using test::RecordingAnalyticsClient;

namespace {

using Client = RecordingAnalyticsClient;
using Type = AnalyticsClient::ConsentType;
using Status = AnalyticsClient::ConsentStatus;
constexpr auto granted = AnalyticsConsentDecision::granted;
constexpr auto denied = AnalyticsConsentDecision::denied;

// The rows pin the rule. A name is non-empty and at most 40 characters, counted as user-perceived
// characters rather than code points. It starts with a letter (a combining mark counts) and then
// holds only letters, digits and underscores of any script. Only the lowercase google_, ga_ and
// firebase_ prefixes are refused, since the capitalised forms pass.
TEST(AnalyticsScreening, NameRule)
{
    // A plain e followed by a combining acute: two code points shown as one character.
    const QString decomposedE = QStringLiteral("e\u0301");
    struct Case
    {
        QString name;
        bool valid;
    };
    // Length check: 40 letters pass and 41 fail. 39 letters plus the decomposed e are 41 code
    // points but 40 characters, so they pass, while 40 letters plus it are 41 characters and fail.
    const Case cases[] = {
        { QString(40, u'a'), true },
        { QString(41, u'a'), false },
        { QString(), false },
        { QString(39, u'a') + decomposedE, true }, // 41 scalars, 40 characters
        { QString(40, u'a') + decomposedE, false },
        { "1st_event", false },
        { "_event", false },
        { "google_event", false },
        { "ga_event", false },
        { "firebase_event", false },
        { "Google_event", true },
        { "GA_event", true },
        { "trade-in", false },
        { "trade in", false },
        { "caf\u00e9_opened", true },
        { "caf" + decomposedE + "_opened", true },
        { "\u0301event", true }, // a combining mark counts as a letter
        { "\u03a9mega_2", true },
        { "event\u0662", true }, // Arabic-Indic digit
        { "event!", false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(isValidAnalyticsName(c.name), c.valid);
    }
    // Each name that allCases yields for AnalyticsEventName must pass the same rule, so a new
    // event with a bad raw value fails here.
    for (const AnalyticsEventName name : allCases<AnalyticsEventName>()) {
        SCOPED_TRACE(rawValue(name).toStdString());
        EXPECT_TRUE(isValidAnalyticsName(rawValue(name)));
    }
}

// A key is personal on a case-insensitive match of part of it: reorder_count and billing_ADDRESS
// are flagged. One such key flags the whole map, and fragments split across two keys, post and
// code, do not combine.
TEST(AnalyticsScreening, PersonalDataKeys)
{
    // Every row shares this value, so only the keys decide.
    const auto text = AnalyticsValue::string(QStringLiteral("x"));
    struct Case
    {
        AnalyticsParameters parameters;
        bool personal;
    };
    const Case cases[] = {
        { {}, false },
        { { { "entry_point", text } }, false },
        { { { "entry_point", text }, { "order_count", AnalyticsValue::integer(2) } }, true },
        { { { "Email_Hash", text } }, true },
        { { { "reorder_count", text } }, true },
        { { { "error_kind", text } }, true },
        { { { "POST_CODE", text } }, true },
        { { { "device_serial", text } }, true },
        { { { "billing_ADDRESS", text } }, true },
        { { { "phone", text } }, true },
        { { { "message_id", text } }, true },
        { { { "postcode_area", text } }, true },
        { { { "post", text }, { "code", text } }, false },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(hasPersonalDataKey(c.parameters), c.personal);
    }
}

// Doubles compare by numeric value, so 0.0 equals -0.0, but the kind of value counts too: 2.0,
// integer 2 and string "2" all differ.
TEST(AnalyticsValue, Equality)
{
    EXPECT_EQ(AnalyticsValue::double_(0.0), AnalyticsValue::double_(-0.0));
    EXPECT_EQ(AnalyticsValue::double_(725.5), AnalyticsValue::double_(725.50));
    EXPECT_NE(AnalyticsValue::double_(2.0), AnalyticsValue::integer(2));
    EXPECT_NE(AnalyticsValue::string("2"), AnalyticsValue::integer(2));
    const AnalyticsEventRecord a { AnalyticsEventName::screenView,
        { { "screen_name", AnalyticsValue::string("Home") } } };
    // A copy stays equal until one parameter is added, so records compare by name and the whole
    // map.
    AnalyticsEventRecord b = a;
    EXPECT_EQ(a, b);
    b.parameters.emplace("screen_class", AnalyticsValue::string("Widgets"));
    EXPECT_NE(a, b);
}

// Each pair of switches must give one configuration and be stored as-is by the recorder. It must
// also reach the client as a consent call followed by a collection call, with exactly one log
// line.
TEST(AnalyticsConsent, SwitchesToConfigurationAndClientCalls)
{
    struct Case
    {
        bool analytics;
        bool ads;
        AnalyticsConsentConfiguration configuration;
        QString logLine;
    };
    // With analytics off every decision is denied whatever the ads switch says, and
    // ad_personalization is denied in all four rows.
    const Case cases[] = {
        { true, true, { granted, granted, granted, denied },
            "Analytics collection enabled; ad_storage granted; ad_user_data granted; ad_personalization denied" },
        { true, false, { granted, denied, denied, denied },
            "Analytics collection enabled; ad_storage denied; ad_user_data denied; ad_personalization denied" },
        { false, true, { denied, denied, denied, denied },
            "Analytics collection disabled; ad_storage denied; ad_user_data denied; ad_personalization denied" },
        { false, false, { denied, denied, denied, denied },
            "Analytics collection disabled; ad_storage denied; ad_user_data denied; ad_personalization denied" },
    };
    const auto status
        = [](AnalyticsConsentDecision decision) { return decision == granted ? Status::granted : Status::denied; };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.analytics << c.ads);
        EXPECT_EQ(AnalyticsConsentConfiguration::fromSwitches(c.analytics, c.ads), c.configuration);

        test::RecordingAnalyticsTracker recorder;
        recorder.applyConsent(c.analytics, c.ads);
        EXPECT_EQ(recorder.consentChanges, std::vector { c.configuration });

        // A new client and log capture for each row, so each row's calls and messages start empty.
        auto client = std::make_shared<Client>();
        test::LogCapture log(QStringLiteral("com.pennavorthltd.Velmorant.Analytics"));
        FirebaseAnalyticsTracker(client).applyConsent(c.analytics, c.ads);
        // Order matters: consent statuses come first, then collection, which is set from the
        // analytics switch alone.
        const std::vector<Client::Call> expected {
            Client::ConsentCall { {
                { Type::analyticsStorage, status(c.configuration.analyticsStorage) },
                { Type::adStorage, status(c.configuration.adStorage) },
                { Type::adUserData, status(c.configuration.adUserData) },
                { Type::adPersonalization, Status::denied },
            } },
            Client::CollectionCall { c.analytics },
        };
        EXPECT_EQ(client->calls, expected);
        EXPECT_EQ(log.messages(), QStringList { c.logLine });
    }
}

// A clean event reaches the client with each value unwrapped to a plain type (string to QString,
// integer to std::int64_t, double to double) and logs one line. The same event with order_count
// added is dropped with neither a call nor a line.
TEST(FirebaseAnalyticsTracker, ForwardsScreenedEventsWithConvertedValues)
{
    auto client = std::make_shared<Client>();
    FirebaseAnalyticsTracker tracker(client);
    test::LogCapture log(QStringLiteral("com.pennavorthltd.Velmorant.Analytics"));

    const AnalyticsParameters parameters {
        { "entry_point", AnalyticsValue::string("onboarding") },
        { "step_index", AnalyticsValue::integer(3) },
        { "value", AnalyticsValue::double_(725.5) },
    };
    tracker.logEvent(AnalyticsEventName::tradeInStarted, parameters);
    AnalyticsParameters personal = parameters;
    personal.emplace("order_count", AnalyticsValue::integer(1));
    tracker.logEvent(AnalyticsEventName::tradeInStarted, personal);

    const std::vector<Client::Call> expected { Client::EventCall { "trade_in_started",
        { { "entry_point", QString("onboarding") }, { "step_index", std::int64_t(3) }, { "value", 725.5 } } } };
    EXPECT_EQ(client->calls, expected);
    EXPECT_EQ(log.messages(), QStringList { "Logged analytics event trade_in_started" });

    // The recorder screens the same way and keeps only the clean event.
    test::RecordingAnalyticsTracker recorder;
    recorder.logEvent(AnalyticsEventName::tradeInStarted, parameters);
    recorder.logEvent(AnalyticsEventName::tradeInStarted, personal);
    EXPECT_EQ(
        recorder.events, (std::vector<AnalyticsEventRecord> { { AnalyticsEventName::tradeInStarted, parameters } }));
}

// setUserProperty takes the value first and the name second. Property names are screened like
// event keys: postcode_area and Phone_Model are dropped, in line with the personal-key rows above.
// A nullopt value still goes through, and resetData adds one call after the properties.
TEST(FirebaseAnalyticsTracker, UserPropertiesAndReset)
{
    auto client = std::make_shared<Client>();
    FirebaseAnalyticsTracker tracker(client);
    test::RecordingAnalyticsTracker recorder;
    // The same sequence runs through both trackers via the AnalyticsTracking interface.
    for (AnalyticsTracking *each : std::initializer_list<AnalyticsTracking *> { &tracker, &recorder }) {
        each->setUserProperty(QStringLiteral("AB1"), QStringLiteral("postcode_area"));
        each->setUserProperty(QStringLiteral("sell"), QStringLiteral("app_mode"));
        each->setUserProperty(std::nullopt, QStringLiteral("memory_tier"));
        each->setUserProperty(std::nullopt, QStringLiteral("Phone_Model"));
        each->resetData();
    }
    const std::vector<Client::Call> expected {
        Client::PropertyCall { "sell", "app_mode" },
        Client::PropertyCall { std::nullopt, "memory_tier" },
        Client::ResetCall {},
    };
    EXPECT_EQ(client->calls, expected);
    const std::map<QString, std::optional<QString>> recorded { { "app_mode", "sell" },
        { "memory_tier", std::nullopt } };
    EXPECT_EQ(recorder.userProperties, recorded);
    EXPECT_EQ(recorder.resetCount, 1);
}

TEST(AnalyticsFailureReason, Codes)
{
    using R = AnalyticsFailureReason;
    const std::pair<R, const char *> cases[] = {
        { R::offline, "offline" },
        { R::timeout, "timeout" },
        { R::invalidCredentials, "invalid_credentials" },
        { R::invalidDetails, "invalid_details" },
        { R::invalidEmail, "invalid_email" },
        { R::invalidPostcode, "invalid_postcode" },
        { R::invalidResponse, "invalid_response" },
        { R::server, "server" },
        { R::cancelled, "cancelled" },
        { R::noSKUMatch, "no_sku_match" },
        { R::missingPrice, "missing_price" },
        { R::missingModel, "missing_model" },
        { R::incompleteAnswers, "incomplete_answers" },
        { R::unsupportedDevice, "unsupported_device" },
        { R::missingModifier, "missing_modifier" },
        { R::unknown, "unknown" },
    };
    // A reason added to the enum without a row here stops the test before any code is compared.
    ASSERT_EQ(allCases<R>().size(), std::size(cases));
    for (const auto &[reason, code] : cases)
        EXPECT_EQ(failureReasonCode(reason), QString::fromLatin1(code));
}

// API errors with no reason of their own (noOrderFound, quoteUnavailable and unknown) fall to
// unknown, and rateLimited counts as server.
TEST(AnalyticsFailureReason, FromAPIErrors)
{
    using C = AppAPIError::Case;
    using R = AnalyticsFailureReason;
    const std::pair<AppAPIError, R> cases[] = {
        { AppAPIError(C::offline), R::offline },
        { AppAPIError(C::timeout), R::timeout },
        { AppAPIError(C::invalidCredentials), R::invalidCredentials },
        { AppAPIError(C::invalidDetails), R::invalidDetails },
        { AppAPIError(C::noOrderFound), R::unknown },
        { AppAPIError(C::noSKUMatch), R::noSKUMatch },
        { AppAPIError(C::quoteUnavailable), R::unknown },
        { AppAPIError(C::server), R::server },
        { AppAPIError(C::rateLimited), R::server },
        { AppAPIError(C::invalidResponse), R::invalidResponse },
        { AppAPIError(C::cancelled), R::cancelled },
        { AppAPIError::unknown("whatever"), R::unknown },
    };
    for (const auto &[error, reason] : cases) {
        SCOPED_TRACE(enumText(error.kind()).toStdString());
        EXPECT_EQ(failureKind(error), reason);
    }
}

// failureKind on an exception pointer picks the reason from the thrown type. Quote errors map by
// their case, so missingHash becomes missingModifier. AppAPIError maps as in the previous test,
// NetworkError cancelled and notConnectedToInternet give cancelled and offline, and any other
// exception gives unknown.
TEST(AnalyticsFailureReason, FromAnyError)
{
    using R = AnalyticsFailureReason;
    const std::pair<std::exception_ptr, R> cases[] = {
        { std::make_exception_ptr(TradeInQuoteError::incompleteAnswers("body")), R::incompleteAnswers },
        { std::make_exception_ptr(TradeInQuoteError::unsupportedDevice("Mac")), R::unsupportedDevice },
        { std::make_exception_ptr(TradeInQuoteError::missingHash("abc")), R::missingModifier },
        { std::make_exception_ptr(TradeInQuoteError::missingBasePrice()), R::missingPrice },
        { std::make_exception_ptr(TradeInQuoteError::missingModelRecord()), R::missingModel },
        { std::make_exception_ptr(AppAPIError(AppAPIError::Case::rateLimited)), R::server },
        { std::make_exception_ptr(NetworkError(NetworkError::cancelled, "cancelled")), R::cancelled },
        { std::make_exception_ptr(NetworkError(NetworkError::notConnectedToInternet, "offline")), R::offline },
        { std::make_exception_ptr(std::runtime_error("odd")), R::unknown },
    };
    for (const auto &[error, reason] : cases)
        EXPECT_EQ(failureReasonCode(failureKind(error)), failureReasonCode(reason));
    // Pins the code string itself, since the loop only checks that both sides map to the same
    // code.
    EXPECT_EQ(failureReasonCode(failureKind(std::make_exception_ptr(TradeInQuoteError::missingHash("abc")))),
        "missing_modifier");
}

} // namespace

} // namespace analytics_tracking_test
