/*
 * Exercises the real client end to end against the fake service: activation, the signed order
 * lookup and preference calls, mapping of statuses and bodies to errors, reply limits,
 * cancellation, timeouts, redirects, and the URL and timestamp helpers. Most tests call activate
 * first so that a key and an installation record exist. The fake keeps every request it receives,
 * so tests assert on headers, bodies and counts afterwards. Failures on a bad status or transport
 * are expected as plain AppAPIError cases, while a success status with a body that fails decoding
 * or limits is expected as the service's own invalidResponse text.
 */
#include "ServiceAPIFixture.h"

#include "service/RequestSigner.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QTcpServer>
#include <QTcpSocket>

namespace velmorant_api_test {

using namespace velmorant;
using namespace velmorant::test;
using namespace std::chrono_literals;

namespace {

using APICase = VelmorantAPIError::Case;
using Step = FakeKeychainStore::Step;

// Keychain service names for the private key and the installation record; counts and refusals in
// FakeKeychainStore are keyed by these.
const QString keyService = DeviceEnrollmentService::privateKeyService();
const QString recordService = DeviceEnrollmentService::installationService();

// Unpadded base64url of the SHA-256 of no bytes; the preference test checks that RequestSigner
// hashes an empty body to the same value.
QByteArray emptyBodyHash()
{
    return QCryptographicHash::hash(QByteArray(), QCryptographicHash::Sha256)
        .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

using VelmorantAPITest = ServiceAPIFixture;

// Code request, verification, order lookup and both preference calls through the real client;
// the fake verifies every signature with the key sent at activation.
TEST_F(VelmorantAPITest, WholeRoadIsSignedAndVerified)
{
    EXPECT_FALSE(api->hasActivation(QStringLiteral("C02ABC")));
    const ActivationChallenge challenge = await(api->requestActivation(registration()));
    // The challenge values are the fake's defaults.
    EXPECT_EQ(challenge, (ActivationChallenge { QStringLiteral("ch1"), 600, 60 }));
    await(api->verifyActivation(QStringLiteral("C02ABC"), challenge.challengeID, server.code));
    EXPECT_TRUE(api->hasActivation(QStringLiteral("C02ABC")));
    // The record is stored under the upper-cased serial and holds the first installation ID the
    // fake issues.
    EXPECT_EQ(current->item(recordService, QStringLiteral("C02ABC")), QByteArray("inst-1"));

    const RegistrationResult result = await(api->lookupOrder(registration()));
    EXPECT_EQ(result.message, QStringLiteral("Coverage refreshed."));
    EXPECT_EQ(result.coverage.servicePlanStatus, QStringLiteral("Device Registered"));
    EXPECT_EQ(result.coverage.postCode, QStringLiteral("SW1A 1AA"));
    EXPECT_EQ(result.coverage.servicePlan->periodText, QStringLiteral("1 year"));
    // Both timestamps come from the manual clock, not from the reply.
    EXPECT_EQ(result.orderDetails->checkedAt, clock->now());
    EXPECT_EQ(result.coverage.checkedAt, clock->now());
    EXPECT_TRUE(result.servicePlanEligible);

    const ContactPreferencesSnapshot fetched = await(api->fetchNotificationPreferences(registration()));
    EXPECT_EQ(fetched.phoneNumber, QStringLiteral("+447700900123"));
    EXPECT_TRUE(fetched.emailMarketing.subscribed);
    EXPECT_EQ(fetched.emailMarketing.updatedAt, Date::fromUnixSeconds(1743499800));

    ContactPreferencesUpdateRequest change = preferenceChange(QStringLiteral("c02abc"));
    change.smsMarketing = true;
    EXPECT_EQ(await(api->updateNotificationPreferences(change)), fetched);

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 5u);
    // Starts at index 2, skipping the code request and verification, and checks only the three
    // calls that need a stored installation.
    for (size_t i = 2; i < requests.size(); ++i) {
        SCOPED_TRACE(requests[i].target.constData());
        EXPECT_EQ(requests[i].installationID, QStringLiteral("inst-1"));
        // The clock's fractional start time is truncated to whole seconds.
        EXPECT_EQ(requests[i].header("X-Velmorant-Timestamp"), "1765000000");
        EXPECT_EQ(requests[i].header("X-Velmorant-Nonce").size(), 22);
        // The signature header is sent without base64 padding.
        EXPECT_FALSE(requests[i].header("X-Velmorant-Signature").contains('='));
    }
    EXPECT_EQ(requests[2].target, "/v1/order-lookup");
    EXPECT_EQ(requests[2].header("Content-Type"), "application/json");
    EXPECT_EQ(requests[4].method, "PATCH");
    // Unlike the GET query, where the serial appears upper-cased, the PATCH body carries the
    // serial as the caller gave it.
    EXPECT_EQ(requests[4].json().value("serial_number"), QStringLiteral("c02abc")); // the body keeps it as given
    EXPECT_EQ(requests[4].json().value("sms_marketing"), true);
    EXPECT_FALSE(requests[4].json().contains("email_marketing"));
    // The key is written once, during activation, and reused for every later signed call.
    EXPECT_EQ(current->count(Step::write, keyService), 1); // one key for every call
}

TEST_F(VelmorantAPITest, ActivationBodies)
{
    RegistrationRequest request = registration(QStringLiteral("c02abc"));
    // With no postcode, the request body must omit the key altogether.
    request.postCode.reset();
    const ActivationChallenge challenge = await(api->requestActivation(request));
    const QJsonObject sent = server.requests().at(0).json();
    EXPECT_FALSE(sent.contains("post_code")); // no key at all, not null or empty
    EXPECT_EQ(sent.value("serial_number"), QStringLiteral("c02abc"));
    EXPECT_EQ(sent.value("email_address"), QStringLiteral("owner@example.com"));
    EXPECT_EQ(sent.value("public_key").toString().size(), 87);
    // The code request is sent unsigned, since no installation record exists yet.
    EXPECT_FALSE(server.requests().at(0).hasHeader("X-Velmorant-Signature"));

    // Verifying with a lower-case serial number signs and sends it upper-cased and stores it so.
    await(api->verifyActivation(QStringLiteral("c02abc"), challenge.challengeID, server.code));
    EXPECT_EQ(server.requests().at(1).json().value("serial_number"), QStringLiteral("C02ABC"));
    EXPECT_TRUE(current->item(recordService, QStringLiteral("C02ABC")));
    // hasActivation finds the record whatever the case of the serial it is given.
    EXPECT_TRUE(api->hasActivation(QStringLiteral("c02abc")));
    EXPECT_TRUE(api->hasActivation(QStringLiteral("C02ABC")));
}

TEST_F(VelmorantAPITest, ActivationTextIsFourLinesWithoutFinalLineFeed)
{
    const QByteArray text
        = VelmorantAPI::activationText(QStringLiteral("ch1"), QStringLiteral("c02abc"), QStringLiteral("123456"))
              .toUtf8();
    // Worked size: "activate-v1" (11) + LF + "ch1" (3) + LF + "C02ABC" (6) + LF + "123456" (6) =
    // 29 bytes, so no line feed follows the code.
    EXPECT_EQ(text, "activate-v1\nch1\nC02ABC\n123456");
    EXPECT_EQ(text.size(), 29);
}

TEST_F(VelmorantAPITest, StatusTable)
{
    struct Case
    {
        int status;
        AppAPIError expected;
    };
    using C = AppAPIError::Case;
    // 401 maps to the service's activationFailed text, whereas 403 is invalidCredentials. 421 is
    // an invalid response even though it is a 4xx. Every status from 500 to 599 is a server error,
    // while 600 falls outside that range.
    const Case cases[] = {
        { 400, AppAPIError(C::invalidDetails) }, { 422, AppAPIError(C::invalidDetails) },
        { 401, apiError(APICase::activationFailed) }, { 403, AppAPIError(C::invalidCredentials) },
        { 404, AppAPIError(C::noOrderFound) }, { 408, AppAPIError(C::timeout) },
        { 421, AppAPIError(C::invalidResponse) }, { 429, AppAPIError(C::rateLimited) }, { 500, AppAPIError(C::server) },
        { 599, AppAPIError(C::server) }, { 600, AppAPIError(C::invalidResponse) },
        { 304, AppAPIError(C::invalidResponse) },
        { 200, AppAPIError(C::invalidResponse) }, // the activation request needs 202 exactly
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.status);
        // Each status is scripted as the reply to one code request, and statusError is then given
        // the same status directly; both routes must yield the same error.
        server.script("POST", QStringLiteral("/v1/activation/request"), c.status, QByteArray("{}"));
        EXPECT_EQ(failure(api->requestActivation(registration())), c.expected);
        EXPECT_EQ(AppAPIError::fromError(VelmorantAPI::statusError(c.status)), c.expected);
    }
}

TEST_F(VelmorantAPITest, VerificationNeeds201AndStoresNothingOtherwise)
{
    const ActivationChallenge challenge = await(api->requestActivation(registration()));
    // Verification accepts exactly 201; a 200 carrying an installation ID still fails.
    server.script("POST", QStringLiteral("/v1/activation/verify"), 200, QJsonObject { { "installation_id", "x" } });
    EXPECT_EQ(failure(api->verifyActivation(QStringLiteral("C02ABC"), challenge.challengeID, server.code)),
        AppAPIError(AppAPIError::Case::invalidResponse));
    // A wrong code is a 401 here: activationFailed, and no record is deleted or stored.
    EXPECT_EQ(failure(api->verifyActivation(QStringLiteral("C02ABC"), challenge.challengeID, QStringLiteral("000000"))),
        apiError(APICase::activationFailed));
    EXPECT_FALSE(current->item(recordService, QStringLiteral("C02ABC")));
    EXPECT_EQ(current->count(Step::remove, recordService), 0);
    EXPECT_FALSE(api->hasActivation(QStringLiteral("C02ABC")));

    // A 201 whose body lacks the ID is an invalid response and stores nothing.
    server.script("POST", QStringLiteral("/v1/activation/verify"), 201, QByteArray("{}"));
    // The status is right but the body is not, so this is the service's invalidResponse rather
    // than the app case expected for the 200.
    EXPECT_EQ(failure(api->verifyActivation(QStringLiteral("C02ABC"), challenge.challengeID, server.code)),
        apiError(APICase::invalidResponse));
    EXPECT_FALSE(current->item(recordService, QStringLiteral("C02ABC")));
}

TEST_F(VelmorantAPITest, UndecodableSuccessBodiesAreInvalidResponses)
{
    struct Case
    {
        const char *name;
        QByteArray method;
        QString path;
        QByteArray body;
    };
    // Copies the fake's default order reply and removes a single order field, so only that field's
    // absence can cause the failure.
    QJsonObject withoutCanCancel = server.orderLookupReply;
    QJsonObject order = withoutCanCancel.value("order").toObject();
    order.remove("canCancel");
    withoutCanCancel["order"] = order;
    const Case cases[] = {
        { "challenge without resend_after", "POST", QStringLiteral("/v1/activation/request"),
            R"({"challenge_id":"ch9","expires_in":600})" },
        { "order without canCancel", "POST", QStringLiteral("/v1/order-lookup"),
            QJsonDocument(withoutCanCancel).toJson() },
        { "preferences as 204 without body", "PATCH", QStringLiteral("/v1/notification-preferences"), {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Activates again on every pass, so each signed call has a record regardless of what the
        // previous case left behind.
        activate();
        // Picks a success status for each route: 202 for the code request, 204 when the body is
        // empty (the PATCH case), and 200 otherwise. Each case therefore fails on its body alone.
        server.script(c.method, c.path, c.path.contains(u"activation") ? 202 : (c.body.isEmpty() ? 204 : 200), c.body);
        std::exception_ptr error;
        if (c.path.contains(u"activation"))
            error = awaitError(api->requestActivation(registration()));
        else if (c.method == "POST")
            error = awaitError(api->lookupOrder(registration()));
        else
            error = awaitError(api->updateNotificationPreferences(preferenceChange()));
        EXPECT_EQ(AppAPIError::fromError(error), apiError(APICase::invalidResponse));
    }
}

// An order of the most lines a reply may carry is accepted; one line more is no reply of this
// service, refused whole with the invalid-response text.
TEST_F(VelmorantAPITest, AnOrderOfMoreLinesThanTheBoundIsAnInvalidResponse)
{
    activate();
    // Clones the first item of the default reply count times, giving each clone a distinct
    // recordID.
    const auto withItems = [&](std::size_t count) {
        QJsonObject reply = server.orderLookupReply;
        QJsonObject order = reply.value("order").toObject();
        const QJsonObject line = order.value("items").toArray().at(0).toObject();
        QJsonArray items;
        for (std::size_t index = 0; index < count; ++index) {
            QJsonObject item = line;
            item["recordID"] = QString("item-%1").arg(index);
            items.append(item);
        }
        order["items"] = items;
        reply["order"] = order;
        return reply;
    };
    server.script("POST", QStringLiteral("/v1/order-lookup"), 200, withItems(OrderDetails::maximumItems));
    EXPECT_EQ(await(api->lookupOrder(registration())).orderDetails->items.size(), OrderDetails::maximumItems);

    // One item beyond maximumItems turns an otherwise valid reply into a failure of the whole
    // call.
    server.script("POST", QStringLiteral("/v1/order-lookup"), 200, withItems(OrderDetails::maximumItems + 1));
    const std::exception_ptr error = awaitError(api->lookupOrder(registration()));
    EXPECT_EQ(AppAPIError::fromError(error), apiError(APICase::invalidResponse));
    try {
        // Rethrows the error to confirm that it is the service's own error type with its
        // user-facing text, not merely something that maps to the same AppAPIError.
        std::rethrow_exception(error);
    } catch (const VelmorantAPIError &refused) {
        EXPECT_EQ(refused.localizedDescription(), QStringLiteral("Velmorant returned an invalid response."));
    } catch (...) {
        ADD_FAILURE() << "not the service's own error";
    }
}

// Any 2xx is success on a signed call; 401 deletes the record first on the three signed calls.
TEST_F(VelmorantAPITest, SignedCallStatuses)
{
    activate();
    // A 201 is accepted on a signed call, unlike during verification.
    server.script("POST", QStringLiteral("/v1/order-lookup"), 201, server.orderLookupReply);
    EXPECT_EQ(await(api->lookupOrder(registration())).coverage.orderNumber, QStringLiteral("PV-100234"));

    struct Case
    {
        const char *name;
        QByteArray method;
        QString path;
    };
    const Case cases[] = {
        { "order lookup", "POST", QStringLiteral("/v1/order-lookup") },
        { "preference GET", "GET", QStringLiteral("/v1/notification-preferences") },
        { "preference PATCH", "PATCH", QStringLiteral("/v1/notification-preferences") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Activates again because the previous case ended by deleting the record.
        const QString installation = activate();
        server.script(c.method, c.path, 404, QByteArray("{}"));
        // Two replies are scripted for one route and are served in order: 404 for the first call,
        // then 401 for the second.
        server.script(c.method, c.path, 401, QByteArray("{}"));
        const auto call = [&] {
            if (c.method == "POST")
                return awaitError(api->lookupOrder(registration()));
            if (c.method == "GET")
                return awaitError(api->fetchNotificationPreferences(registration()));
            return awaitError(api->updateNotificationPreferences(preferenceChange()));
        };
        // A 404 maps to noOrderFound and leaves the record in place.
        EXPECT_EQ(AppAPIError::fromError(call()), AppAPIError(AppAPIError::Case::noOrderFound));
        EXPECT_TRUE(api->hasActivation(QStringLiteral("C02ABC")));
        EXPECT_EQ(AppAPIError::fromError(call()), apiError(APICase::activationFailed));
        EXPECT_FALSE(api->hasActivation(QStringLiteral("C02ABC")));
        EXPECT_FALSE(current->item(recordService, QStringLiteral("C02ABC")));

        // Without a record nothing is sent.
        const size_t sent = server.requests().size();
        // With the record gone, the call fails with activationRequired before anything is sent, so
        // the request count stays unchanged.
        EXPECT_EQ(AppAPIError::fromError(call()), apiError(APICase::activationRequired));
        EXPECT_EQ(server.requests().size(), sent);
    }
}

// The fake's check is real: the same signed headers over a changed body, method or query fail.
TEST_F(VelmorantAPITest, FakeRefusesAlteredSignedRequests)
{
    activate();
    await(api->lookupOrder(registration()));
    const FakeServiceAPI::Request signedLookup = server.requests().back();
    HttpHeaders headers;
    // Copies the four signing headers from a lookup the fake accepted, then replays them on raw
    // transport requests.
    for (const QByteArray name :
        { "X-Velmorant-Installation", "X-Velmorant-Timestamp", "X-Velmorant-Nonce", "X-Velmorant-Signature" })
        headers.append({ name, signedLookup.header(name) });

    struct Case
    {
        const char *name;
        QByteArray method;
        QString target;
        std::optional<QByteArray> body;
        int expected;
    };
    const Case cases[] = {
        { "replayed unchanged (nonce seen)", "POST", QStringLiteral("/v1/order-lookup"), signedLookup.body, 401 },
        { "changed body", "POST", QStringLiteral("/v1/order-lookup"), signedLookup.body + ' ', 401 },
        { "other path", "GET", QStringLiteral("/v1/notification-preferences"), std::nullopt, 401 },
        { "added query", "GET", QStringLiteral("/v1/notification-preferences?serial_number=C02ABC"), std::nullopt,
            401 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        HttpRequest request;
        request.url = QUrl(server.baseURL().toString() + c.target);
        request.method = c.method;
        request.body = c.body;
        request.headers = headers;
        // The transport returns the raw HTTP status without mapping it to an error, so the test
        // reads the fake's 401 directly.
        EXPECT_EQ(await(transport->send(request)).status, c.expected);
    }
}

// A record the service no longer accepts (here: a revoked installation) is refused by the
// fake's signature check and deleted.
TEST_F(VelmorantAPITest, RevokedInstallationIsForgotten)
{
    const QString installation = activate();
    // After revocation the fake refuses the signature; the 401 makes the client delete the record,
    // just as any other 401 does.
    server.revoke(installation);
    EXPECT_EQ(failure(api->lookupOrder(registration())), apiError(APICase::activationFailed));
    EXPECT_FALSE(api->hasActivation(QStringLiteral("C02ABC")));
}

// The GET signs its query as the URL holds it, with no body and no Content-Type; an e-mail
// with "+" arrives intact at a server that decodes percent-escapes only.
TEST_F(VelmorantAPITest, PreferenceQueryIsEncodedPerItemAndSigned)
{
    activate();
    // A missing postcode is sent in the GET query as a bare post_code item with no "=", which the
    // fake reads back as an empty string.
    RegistrationRequest request { QStringLiteral("owner+tag@example.com"), QStringLiteral("c02abc"), std::nullopt };
    await(api->fetchNotificationPreferences(request));
    const FakeServiceAPI::Request &sent = server.requests().back();
    // "+" is escaped as %2B and "@" as %40, so a server that decodes only percent-escapes cannot
    // turn "+" into a space.
    EXPECT_EQ(sent.target,
        "/v1/notification-preferences?email_address=owner%2Btag%40example.com&serial_number=C02ABC&post_code");
    EXPECT_EQ(sent.queryItem(QStringLiteral("email_address")), QStringLiteral("owner+tag@example.com"));
    EXPECT_EQ(sent.queryItem(QStringLiteral("post_code")), QString());
    EXPECT_EQ(sent.installationID, QStringLiteral("inst-1"));
    EXPECT_FALSE(sent.hasHeader("Content-Type"));
    EXPECT_TRUE(sent.body.isEmpty());
    // A GET has no body, so the signer must hash it as empty input.
    EXPECT_EQ(emptyBodyHash(), RequestSigner::bodyHash({}));

    await(api->lookupOrder(request));
    EXPECT_FALSE(server.requests().back().json().contains("post_code"));
    EXPECT_EQ(server.requests().back().json().value("email_address"), QStringLiteral("owner+tag@example.com"));
    // Pins the expected hash literally, so a change in encoding or digest would be caught here and
    // not only by comparison with the signer.
    EXPECT_EQ(emptyBodyHash(), "47DEQpj8HBSa-_TImW-5JCeuQeRkm5NMpJWZG3hSuFU");
}

TEST(ServiceURL, PathsQueriesAndSigningPaths)
{
    struct Case
    {
        const char *name;
        QString base;
        std::vector<QueryItem> items;
        QString url;
        QString signingPath;
    };
    // Bases with and without a trailing slash produce the same URL. In query items, a space
    // becomes %20, reserved characters are escaped, non-ASCII text becomes UTF-8 percent-escapes,
    // and "~._-" stay as they are. A nullopt value yields a bare name, while an empty string
    // yields "name=". The signing path is the path plus the query, without the origin.
    const Case cases[] = {
        { "origin without slash", QStringLiteral("https://api.example.com"), {},
            QStringLiteral("https://api.example.com/v1/notification-preferences"),
            QStringLiteral("/v1/notification-preferences") },
        { "origin with slash", QStringLiteral("https://api.example.com/"), {},
            QStringLiteral("https://api.example.com/v1/notification-preferences"),
            QStringLiteral("/v1/notification-preferences") },
        { "reserved and non-ASCII text", QStringLiteral("https://api.example.com"),
            { { QStringLiteral("a b"), QStringLiteral("x=1&y/z?é~._-") }, { QStringLiteral("bare"), std::nullopt },
                { QStringLiteral("empty"), QString() } },
            QStringLiteral(
                "https://api.example.com/v1/notification-preferences?a%20b=x%3D1%26y%2Fz%3F%C3%A9~._-&bare&empty="),
            QStringLiteral("/v1/notification-preferences?a%20b=x%3D1%26y%2Fz%3F%C3%A9~._-&bare&empty=") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QUrl url = makeServiceURL(QUrl(c.base), QStringLiteral("v1/notification-preferences"), c.items);
        EXPECT_EQ(url.toString(QUrl::FullyEncoded), c.url);
        EXPECT_EQ(signingPath(url), c.signingPath);
    }
}

TEST(ServiceURL, BuildBaseAddressIsAnOriginWithoutPath)
{
    const QUrl base = appWebBaseURL();
    EXPECT_EQ(base.scheme(), QStringLiteral("https"));
    EXPECT_FALSE(base.host().isEmpty());
    // The build's base has no path of its own, so the signing path is exactly the route.
    EXPECT_EQ(signingPath(makeServiceURL(base, QStringLiteral("v1/order-lookup"))), QStringLiteral("/v1/order-lookup"));
}

TEST(RequestSigner, TimestampsAreWholeSecondsTruncated)
{
    const std::pair<double, QByteArray> cases[]
        = { { 12.9, "12" }, { 0, "0" }, { 1765000000.999, "1765000000" }, { 4102444800.5, "4102444800" } };
    for (const auto &[seconds, text] : cases) {
        SCOPED_TRACE(seconds);
        EXPECT_EQ(RequestSigner::timestamp(Date::fromUnixSeconds(seconds)), text);
    }
}

TEST_F(VelmorantAPITest, TimestampHeaderFromTheClock)
{
    activate();
    // The clock moves after activation, so only the lookup's header reflects the new time.
    clock->setNow(Date::fromUnixSeconds(12.9));
    await(api->lookupOrder(registration()));
    EXPECT_EQ(server.requests().back().header("X-Velmorant-Timestamp"), "12");
    EXPECT_TRUE(server.requests().back().installationID);
}

// Given the clock, the fake accepts a signed request only with the clock's whole seconds.
TEST_F(VelmorantAPITest, FakeRefusesAnotherTimestamp)
{
    activate();
    server.clockSeconds = [this] { return qint64(clock->now().unixSeconds()); };
    await(api->lookupOrder(registration()));
    // The fake's clock is now one second ahead, so an otherwise identical request is refused with
    // a 401 and maps to activationFailed.
    server.clockSeconds = [this] { return qint64(clock->now().unixSeconds()) + 1; };
    EXPECT_EQ(failure(api->lookupOrder(registration())), apiError(VelmorantAPIError::Case::activationFailed));
}

// A failing random source, keychain or key ends in secureEnclaveUnavailable and sends nothing.
TEST_F(VelmorantAPITest, KeyAndRandomFailuresSendNothing)
{
    activate();
    const size_t sent = server.requests().size();

    // A random source that throws makes the call fail before any request is sent.
    randomBytes = [](int) -> QByteArray { throw std::runtime_error("no entropy"); };
    EXPECT_EQ(failure(api->lookupOrder(registration())), apiError(APICase::secureEnclaveUnavailable));
    // A source that returns 15 bytes, whatever count was asked for, is refused as well.
    randomBytes = [](int) { return QByteArray(15, 'x'); };
    EXPECT_EQ(failure(api->fetchNotificationPreferences(registration())), apiError(APICase::secureEnclaveUnavailable));
    randomBytes = [](int count) { return secureRandomBytes(count); };

    // Once the key cannot be read, even the unsigned code request and the verification fail.
    current->refuse(Step::read, keyService);
    EXPECT_EQ(failure(api->lookupOrder(registration())), apiError(APICase::secureEnclaveUnavailable));
    EXPECT_EQ(failure(api->requestActivation(registration())), apiError(APICase::secureEnclaveUnavailable));
    EXPECT_EQ(failure(api->verifyActivation(QStringLiteral("C02ABC"), QStringLiteral("ch1"), server.code)),
        apiError(APICase::secureEnclaveUnavailable));
    EXPECT_EQ(server.requests().size(), sent);
    // None of these local failures deletes the existing record.
    EXPECT_TRUE(api->hasActivation(QStringLiteral("C02ABC")));
}

TEST_F(VelmorantAPITest, RecordThatCannotBeStoredIsSecureEnclaveUnavailable)
{
    const ActivationChallenge challenge = await(api->requestActivation(registration()));
    // The server accepts the code, but the record cannot be written, so the call fails and no
    // activation exists afterwards.
    current->refuse(Step::write, recordService);
    EXPECT_EQ(failure(api->verifyActivation(QStringLiteral("C02ABC"), challenge.challengeID, server.code)),
        apiError(APICase::secureEnclaveUnavailable));
    EXPECT_FALSE(api->hasActivation(QStringLiteral("C02ABC")));
}

TEST_F(VelmorantAPITest, CancelledCallsEndCancelled)
{
    activate();
    CancellationToken token;
    // A scripted status of 0 leaves the request unanswered, so the lookup stays in flight until it
    // is cancelled.
    server.script("POST", QStringLiteral("/v1/order-lookup"), 0); // never answers
    auto lookup = api->lookupOrder(registration(), token);
    // Waits until the fake has received the lookup, so the cancellation hits a request already on
    // the wire.
    ASSERT_TRUE(processEventsUntil([&] { return server.requestsTo(QStringLiteral("/v1/order-lookup")).size() == 1; }));
    token.cancel();
    EXPECT_EQ(failure(std::move(lookup)), AppAPIError(AppAPIError::Case::cancelled));
    // Cancelling is not a 401, so the record is kept.
    EXPECT_TRUE(api->hasActivation(QStringLiteral("C02ABC")));
}

// Once the 201 has arrived the code is spent: the record is saved even when the caller cancels
// while it is being stored.
TEST_F(VelmorantAPITest, VerifiedRecordIsSavedEvenWhenCancelledMeanwhile)
{
    const ActivationChallenge challenge = await(api->requestActivation(registration()));
    CancellationToken token;
    // The handler closes the keychain gate before replying, so the write of the new record blocks
    // after the 201 has been received.
    server.route("POST", QStringLiteral("/v1/activation/verify"), [this](FakeServiceAPI::Request &) {
        current->gate.close(); // holds the save
        return FakeServiceAPI::Reply { 201, R"({"installation_id":"inst-7"})", {} };
    });
    auto verify = api->verifyActivation(QStringLiteral("C02ABC"), challenge.challengeID, server.code, token);
    // Cancels only once the write is waiting at the gate, then reopens the gate. The call reports
    // cancelled, yet the record holds inst-7.
    ASSERT_TRUE(processEventsUntil([&] { return current->gate.waiting() > 0; }));
    token.cancel();
    current->gate.open();
    EXPECT_EQ(failure(std::move(verify)), AppAPIError(AppAPIError::Case::cancelled));
    EXPECT_EQ(current->item(recordService, QStringLiteral("C02ABC")), QByteArray("inst-7"));
    EXPECT_TRUE(api->hasActivation(QStringLiteral("C02ABC")));
}

TEST_F(VelmorantAPITest, SilentServerTimesOut)
{
    QTcpServer silent; // accepts and never answers
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    const auto quick
        = std::make_shared<VelmorantAPI>(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(silent.serverPort())),
            VelmorantAPI::Services { transport, enrollment, clock, randomBytes }, 200ms);
    EXPECT_EQ(failure(quick->requestActivation(registration())), AppAPIError(AppAPIError::Case::timeout));
}

// The owner's details and the signature go to the service's address only: any 3xx is an invalid
// response and the address it names is never asked.
TEST_F(VelmorantAPITest, RedirectsAreInvalidResponsesAndNeverFollowed)
{
    activate();
    FakeServiceAPI elsewhere;
    struct Case
    {
        const char *name;
        QByteArray method;
        QString path;
        int status;
    };
    const Case cases[] = {
        { "order lookup, 307", "POST", QStringLiteral("/v1/order-lookup"), 307 },
        { "order lookup, 308", "POST", QStringLiteral("/v1/order-lookup"), 308 },
        { "order lookup, 302", "POST", QStringLiteral("/v1/order-lookup"), 302 },
        { "preference GET, 301", "GET", QStringLiteral("/v1/notification-preferences"), 301 },
        { "preference PATCH, 307", "PATCH", QStringLiteral("/v1/notification-preferences"), 307 },
        { "code request, 307", "POST", QStringLiteral("/v1/activation/request"), 307 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each redirect names the same path on a second fake, so a followed redirect would show up
        // in that fake's requests.
        server.script(c.method, c.path, { c.status, "{}", elsewhere.baseURL().toEncoded() + c.path.toUtf8() });
        const auto call = [&] {
            if (c.path == QLatin1String("/v1/activation/request"))
                return awaitError(api->requestActivation(registration()));
            if (c.method == "POST")
                return awaitError(api->lookupOrder(registration()));
            if (c.method == "GET")
                return awaitError(api->fetchNotificationPreferences(registration()));
            return awaitError(api->updateNotificationPreferences(preferenceChange()));
        };
        EXPECT_EQ(AppAPIError::fromError(call()), AppAPIError(AppAPIError::Case::invalidResponse));
    }
    EXPECT_TRUE(elsewhere.requests().empty());
    // Redirects are not 401s, so the record survives them all.
    EXPECT_TRUE(api->hasActivation(QStringLiteral("C02ABC")));
}

// Whatever answers at the service's address, a reply that is not HTTP is no sign of being offline.
TEST_F(VelmorantAPITest, AReplyThatIsNotHttpIsAnInvalidResponse)
{
    QTcpServer other;
    ASSERT_TRUE(other.listen(QHostAddress::LocalHost));
    // Answers any request with a non-HTTP banner line and then disconnects.
    QObject::connect(&other, &QTcpServer::newConnection, &other, [&other] {
        QTcpSocket *socket = other.nextPendingConnection();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
            socket->readAll();
            socket->write("SSH-2.0-Server\r\n");
            socket->disconnectFromHost();
        });
    });
    const auto elsewhere
        = std::make_shared<VelmorantAPI>(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(other.serverPort())),
            VelmorantAPI::Services { transport, enrollment, clock, randomBytes });
    EXPECT_EQ(failure(elsewhere->requestActivation(registration())), AppAPIError(AppAPIError::Case::invalidResponse));
}

TEST_F(VelmorantAPITest, OversizedReplyIsAnInvalidResponseNeverParsed)
{
    // The leading fields form a valid challenge; padding pushes the whole body past maxReplyBytes.
    QByteArray huge = R"({"challenge_id":"ch1","expires_in":600,"resend_after":60,"pad":")";
    huge += QByteArray(VelmorantAPI::maxReplyBytes, 'x') + "\"}";
    server.script("POST", QStringLiteral("/v1/activation/request"), 202, huge);
    EXPECT_EQ(failure(api->requestActivation(registration())), AppAPIError(AppAPIError::Case::invalidResponse));
}

TEST(VelmorantAPIMapping, ServicePlanAndPostcodeRules)
{
    WorkerLookupResponse reply;
    reply.order.orderNumber = QStringLiteral("PV-1");
    reply.order.delivery.postCode = QStringLiteral("EH1 1AA");
    reply.device.serialNumber = QStringLiteral("C02ABC");
    struct Case
    {
        const char *name;
        std::optional<ServicePlanPayload> plan;
        std::optional<ServicePlanDetails> expected;
    };
    const Case cases[] = {
        { "no plan", std::nullopt, std::nullopt },
        { "period only", ServicePlanPayload { QStringLiteral("Active"), {}, {}, {}, QStringLiteral("Monthly") },
            ServicePlanDetails { QStringLiteral("Active"), {}, {}, QStringLiteral("Monthly") } },
        { "nothing", ServicePlanPayload {}, ServicePlanDetails { QStringLiteral("Unknown"), {}, {}, QString() } },
        { "interval and period",
            ServicePlanPayload { {}, QStringLiteral("2025-01-01"), {}, QStringLiteral("1"), QStringLiteral("year") },
            ServicePlanDetails {
                QStringLiteral("Unknown"), QStringLiteral("2025-01-01"), {}, QStringLiteral("1 year") } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        reply.device.servicePlan = c.plan;
        const RegistrationResult result = VelmorantAPI::makeRegistrationResult(reply, Date { 5 });
        EXPECT_EQ(result.coverage.servicePlan, c.expected);
        // Every case sets only the delivery postcode, so the coverage postcode falls back to it.
        EXPECT_EQ(result.coverage.postCode, QStringLiteral("EH1 1AA")); // no billing postcode: the delivery one
        EXPECT_EQ(result.coverage.estimateValue, std::nullopt);
        EXPECT_EQ(result.orderDetails->invoiceURL, std::nullopt);
    }
}

TEST(VelmorantAPIMapping, NullOrMissingPlanAndEmptyItemsDecode)
{
    QJsonObject body = FakeServiceAPI().orderLookupReply;
    QJsonObject order = body.value("order").toObject();
    // An empty items array and a null servicePlan must both decode, the latter as an absent plan.
    order["items"] = QJsonArray();
    body["order"] = order;
    QJsonObject device = body.value("device").toObject();
    device["servicePlan"] = QJsonValue::Null;
    body["device"] = device;
    const auto decoded = decodeJson<WorkerLookupResponse>(QJsonDocument(body).toJson());
    EXPECT_TRUE(decoded.order.items.empty());
    EXPECT_FALSE(decoded.device.servicePlan);

    // A malformed trackingURL makes the whole reply fail to decode, not just that field.
    order["trackingURL"] = "http://exa mple.com/%zz";
    body["order"] = order;
    EXPECT_THROW(decodeJson<WorkerLookupResponse>(QJsonDocument(body).toJson()), DecodingError);
}

} // namespace

} // namespace velmorant_api_test
