/*
 * Checks the error type the app's API layer reports: each case's user-facing title and message,
 * and how the description strings are built from them. It also covers how any caught exception is
 * folded into a case, how transport reply errors map onto transport codes, and the one-key JSON
 * form with its decoding failures. The last two tests check AppDataState equality and value(), and
 * RegistrationStatus::summaryText. The tests are table-driven, and SCOPED_TRACE names the row that
 * failed.
 */
#include "core/AppAPIError.h"
#include "core/AppDataState.h"
#include "core/RegistrationStatus.h"
#include "platform/NetworkError.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace app_api_error_test {

using namespace velmorant;
using C = AppAPIError::Case;

namespace {

// Two cases share this exact sentence, so the table compares both against one constant instead of
// two copies that could drift apart.
const QString detailsSentence = QStringLiteral(
    "We couldn't match those details. Check them and try again, or contact support if something looks wrong.");

TEST(AppAPIError, TitlesAndMessages)
{
    // Bare Case values in the table initialise this field, which relies on AppAPIError being
    // implicitly constructible from a Case.
    struct Row
    {
        AppAPIError error;
        const char *title;
        QString message;
    };
    // unknown with empty text falls back to a generic message, while a single space is kept as
    // given, so only an empty string triggers the fallback.
    const Row rows[] = {
        { C::offline, "Offline", "Velmorant could not reach the API. Last saved results are still available." },
        { C::timeout, "Timed out", "The API took too long to respond. Try again in a moment." },
        { C::invalidCredentials, "Details not recognised", detailsSentence },
        { C::noOrderFound, "No order found", detailsSentence },
        { C::rateLimited, "Try again shortly", "You're changing preferences quickly. Wait a moment, then try again." },
        { C::cancelled, "Refresh cancelled", "A newer refresh replaced this request." },
        { AppAPIError::unknown(""), "Something went wrong", "The app could not complete that request." },
        { AppAPIError::unknown(" "), "Something went wrong", " " },
        { AppAPIError::unknown("Disk full"), "Something went wrong", "Disk full" },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.title);
        EXPECT_EQ(row.error.title(), QString::fromUtf8(row.title));
        EXPECT_EQ(row.error.message(), row.message);
        // The description is always title, colon and space, then message, e.g. "Timed out: The API
        // took too long to respond. Try again in a moment."
        EXPECT_EQ(row.error.errorDescription(), row.error.title() + ": " + row.message);
        EXPECT_EQ(row.error.localizedDescription(), row.error.errorDescription());
    }
    // what() gives the same description as UTF-8 bytes, so a handler that catches std::exception
    // also sees the fallback text for an empty unknown.
    EXPECT_EQ(QString::fromUtf8(AppAPIError::unknown("").what()),
        "Something went wrong: The app could not complete that request.");
}

TEST(AppAPIError, ConversionFromAnyError)
{
    // An AppAPIError that is already thrown comes back unchanged, including the text carried by
    // unknown.
    for (const auto &error : { AppAPIError(C::server), AppAPIError::unknown("x"), AppAPIError(C::cancelled) })
        EXPECT_EQ(AppAPIError::fromError(std::make_exception_ptr(error)), error);

    struct Row
    {
        NetworkError::Code code;
        AppAPIError expected;
    };
    // Connectivity failures collapse to offline, while timeout and cancel keep their own cases.
    // badServerResponse has no case, so it becomes unknown carrying the NetworkError's text ("bad
    // reply"), and an oversized reply becomes invalidResponse.
    const Row rows[] = {
        { NetworkError::notConnectedToInternet, C::offline }, { NetworkError::networkConnectionLost, C::offline },
        { NetworkError::cannotConnectToHost, C::offline }, { NetworkError::cannotFindHost, C::offline },
        { NetworkError::dnsLookupFailed, C::offline }, { NetworkError::timedOut, C::timeout },
        { NetworkError::cancelled, C::cancelled },
        { NetworkError::badServerResponse, AppAPIError::unknown("bad reply") },
        { NetworkError::dataLengthExceedsMaximum, C::invalidResponse }, // a reply over its size limit
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.code);
        EXPECT_EQ(AppAPIError::fromError(std::make_exception_ptr(NetworkError(row.code, "bad reply"))), row.expected);
    }
    // Any std::exception becomes unknown carrying its what() text.
    EXPECT_EQ(
        AppAPIError::fromError(std::make_exception_ptr(std::runtime_error("disk"))), AppAPIError::unknown("disk"));
    // A thrown value that is not an exception (here an int) gives unknown with empty text, which
    // then shows the generic fallback message.
    EXPECT_EQ(AppAPIError::fromError(std::make_exception_ptr(42)), AppAPIError::unknown(""));
}

TEST(AppAPIError, QtNetworkErrorsMapOntoTransportCodes)
{
    EXPECT_EQ(NetworkError::codeFor(QNetworkReply::HostNotFoundError, false), NetworkError::cannotFindHost);
    EXPECT_EQ(NetworkError::codeFor(QNetworkReply::ConnectionRefusedError, false), NetworkError::cannotConnectToHost);
    EXPECT_EQ(NetworkError::codeFor(QNetworkReply::RemoteHostClosedError, false), NetworkError::networkConnectionLost);
    // The second argument marks a cancel caused by the request's own timeout, so the same Qt error
    // maps to cancelled when false and to timedOut when true.
    EXPECT_EQ(NetworkError::codeFor(QNetworkReply::OperationCanceledError, false), NetworkError::cancelled);
    EXPECT_EQ(NetworkError::codeFor(QNetworkReply::OperationCanceledError, true), NetworkError::timedOut);
    EXPECT_EQ(NetworkError::codeFor(QNetworkReply::TimeoutError, false), NetworkError::timedOut);
}

TEST(AppAPIError, JsonForm)
{
    // A case encodes as an object with one key, the case name, holding an empty object; unknown
    // puts its text under "_0".
    EXPECT_EQ(encodeJson(AppAPIError(C::timeout)), QByteArray(R"({"timeout":{}})"));
    EXPECT_EQ(encodeJson(AppAPIError::unknown("why")), QByteArray(R"({"unknown":{"_0":"why"}})"));
    for (const auto &error : { AppAPIError(C::noSKUMatch), AppAPIError::unknown("") })
        EXPECT_EQ(decodeJson<AppAPIError>(encodeJson(error)), error);

    // Keys that name no case are ignored, so exactly one case key decodes even with extras. Zero
    // or two case keys fail with the key-count message below.
    EXPECT_EQ(decodeJson<AppAPIError>(R"({"server":{},"extra":1})"), AppAPIError(C::server));

    struct Row
    {
        const char *json;
        const char *description;
    };
    // Rows with a null description only require some DecodingError: a case value that is not an
    // object, unknown without "_0", or an "_0" that is not a string.
    const Row failures[] = {
        { R"({"offline":{},"timeout":{}})", "Invalid number of keys found, expected one." },
        { R"({})", "Invalid number of keys found, expected one." },
        { R"({"extra":{}})", "Invalid number of keys found, expected one." },
        { R"({"server":1})", nullptr },
        { R"({"unknown":{}})", nullptr },
        { R"({"unknown":{"_0":3}})", nullptr },
    };
    for (const auto &row : failures) {
        SCOPED_TRACE(row.json);
        try {
            decodeJson<AppAPIError>(row.json);
            // Reached only if decoding returned normally; an exception of another type escapes and
            // fails the test.
            ADD_FAILURE() << "decoded";
        } catch (const DecodingError &error) {
            if (row.description) {
                EXPECT_EQ(error.description(), QString::fromUtf8(row.description));
                EXPECT_EQ(error.kind(), DecodingError::Kind::typeMismatch);
            }
        }
    }
}

// Equality compares every payload: success's trailing flag, empty's text and optional date,
// loading's optional value and failure's error.
TEST(AppDataState, EqualityAndValue)
{
    using State = AppDataState<int>;
    const Date when { 100 };
    EXPECT_NE(State::success(1, when, true), State::success(1, when, false));
    EXPECT_EQ(State::success(1, when, true), State::success(1, when, true));
    EXPECT_NE(State::empty("none", when), State::empty("none"));
    EXPECT_NE(State::empty("none"), State::empty("other"));
    EXPECT_EQ(State::empty("none"), State::empty("none"));
    EXPECT_NE(State::loading(), State::loading(1));
    EXPECT_NE(State::failure(C::offline, 1), State::failure(C::timeout, 1));

    // value() gives the carried value for loading, failure and success, and nullopt for empty and
    // idle. A default-constructed state equals idle.
    EXPECT_EQ(State::loading(4).value(), 4);
    EXPECT_EQ(State::failure(C::offline, 5).value(), 5);
    EXPECT_EQ(State::success(6, when).value(), 6);
    EXPECT_EQ(State::empty("none").value(), std::nullopt);
    EXPECT_EQ(State::idle().value(), std::nullopt);
    EXPECT_EQ(State(), State::idle());
}

TEST(RegistrationStatus, SummaryText)
{
    // The order is named only when the third field is a non-empty string; both an empty string and
    // nullopt give the generic text.
    EXPECT_EQ((RegistrationStatus { "a@b.c", "C02", "PV123", {} }).summaryText(), "Registered to order PV123");
    EXPECT_EQ((RegistrationStatus { "a@b.c", "C02", "", {} }).summaryText(), "Registration checked");
    EXPECT_EQ((RegistrationStatus { "a@b.c", "C02", std::nullopt, {} }).summaryText(), "Registration checked");
}

} // namespace

} // namespace app_api_error_test
