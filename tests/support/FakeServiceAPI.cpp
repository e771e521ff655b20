/*
 * Runs a loopback HTTP server in place of the service API, with handlers looked up by method and
 * path. handleRequest parses each request, rejects it when it lacks an accepted signature (signed
 * routes) or the expected attestation token (quote events), then prefers a reply the test queued,
 * then the route's handler, and records every request. Activation works in two steps:
 * requestActivation stores a challenge with the client's P-256 public key and records a mail
 * holding the code; verifyActivation checks the signed code and issues an installation ID bound to
 * that key. Signed requests are then checked against that key, the expected timestamp and one-time
 * nonces.
 */
#include "support/FakeServiceAPI.h"

#include <QCryptographicHash>
#include <QFile>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonDocument>

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/obj_mac.h>
#include <openssl/param_build.h>
#include <openssl/params.h>

#include <memory>
#include <stdexcept>

namespace velmorant::test {

namespace {

// Throws when the file cannot be opened. Unparsable JSON yields an empty object instead.
QJsonObject fixture(const QString &name)
{
    QFile file(QStringLiteral(VELMORANT_TEST_FIXTURES "/service/") + name);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("a service fixture cannot be read");
    return QJsonDocument::fromJson(file.readAll()).object();
}

// Unpadded base64url, the form used for the body hash in the canonical string and for keys and
// signatures.
QByteArray base64URL(const QByteArray &bytes)
{
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

// Strict decoding: any invalid character gives nullopt instead of partial bytes.
std::optional<QByteArray> fromBase64URL(const QByteArray &text)
{
    auto decoded = QByteArray::fromBase64Encoding(
        text, QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

// Methods other than these five become "OTHER", which no route uses, so such requests get 404.
QByteArray methodName(QHttpServerRequest::Method method)
{
    switch (method) {
    case QHttpServerRequest::Method::Get:
        return "GET";
    case QHttpServerRequest::Method::Post:
        return "POST";
    case QHttpServerRequest::Method::Patch:
        return "PATCH";
    case QHttpServerRequest::Method::Put:
        return "PUT";
    case QHttpServerRequest::Method::Delete:
        return "DELETE";
    default:
        return "OTHER";
    }
}

FakeServiceAPI::Reply json(int status, const QJsonObject &object)
{
    return { status, QJsonDocument(object).toJson(QJsonDocument::Compact), {} };
}

} // namespace

// Builds an EC public key on P-256 from the raw point bytes and checks a DER-encoded ECDSA
// signature over the SHA-256 of message. Any failure while building the key returns false rather
// than throwing. The unique_ptr wrappers free each OpenSSL object on every return path.
bool verifyP256Signature(const QByteArray &publicKey, const QByteArray &message, const QByteArray &derSignature)
{
    std::unique_ptr<OSSL_PARAM_BLD, decltype(&OSSL_PARAM_BLD_free)> builder(OSSL_PARAM_BLD_new(), OSSL_PARAM_BLD_free);
    if (!builder || !OSSL_PARAM_BLD_push_utf8_string(builder.get(), OSSL_PKEY_PARAM_GROUP_NAME, SN_X9_62_prime256v1, 0)
        || !OSSL_PARAM_BLD_push_octet_string(
            builder.get(), OSSL_PKEY_PARAM_PUB_KEY, publicKey.constData(), size_t(publicKey.size())))
        return false;
    std::unique_ptr<OSSL_PARAM, decltype(&OSSL_PARAM_free)> params(
        OSSL_PARAM_BLD_to_param(builder.get()), OSSL_PARAM_free);
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> context(
        EVP_PKEY_CTX_new_from_name(nullptr, "EC", nullptr), EVP_PKEY_CTX_free);
    // raw is filled only when EVP_PKEY_fromdata succeeds, and is owned by key from the next line
    // on.
    EVP_PKEY *raw = nullptr;
    if (!params || !context || EVP_PKEY_fromdata_init(context.get()) <= 0
        || EVP_PKEY_fromdata(context.get(), &raw, EVP_PKEY_PUBLIC_KEY, params.get()) <= 0)
        return false;
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(raw, EVP_PKEY_free);
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> digest(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    // EVP_DigestVerify returns 1 only for a valid signature; 0 and negative errors both give
    // false.
    return digest && EVP_DigestVerifyInit(digest.get(), nullptr, EVP_sha256(), nullptr, key.get()) == 1
        && EVP_DigestVerify(digest.get(), reinterpret_cast<const unsigned char *>(derSignature.constData()),
               size_t(derSignature.size()), reinterpret_cast<const unsigned char *>(message.constData()),
               size_t(message.size()))
        == 1;
}

// Names match case-insensitively and the first match wins. A missing header gives empty bytes, the
// same as an empty value, so use hasHeader to test presence.
QByteArray FakeServiceAPI::Request::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

// Tests presence only, so a header with an empty value still counts.
bool FakeServiceAPI::Request::hasHeader(const QByteArray &name) const
{
    return std::any_of(headers.begin(), headers.end(),
        [&](const auto &header) { return header.first.compare(name, Qt::CaseInsensitive) == 0; });
}

// Splits the raw query on every call and percent-decodes names and values; '+' stays as it is. For
// "a=1&b&a=2", "a" gives "1" (the first match) and "b" gives an empty string.
std::optional<QString> FakeServiceAPI::Request::queryItem(const QString &name) const
{
    if (rawQuery.isEmpty())
        return std::nullopt;
    for (const QByteArray &item : rawQuery.split('&')) {
        const qsizetype equals = item.indexOf('=');
        const QByteArray itemName = equals < 0 ? item : item.left(equals);
        if (QString::fromUtf8(QByteArray::fromPercentEncoding(itemName)) == name)
            return QString::fromUtf8(QByteArray::fromPercentEncoding(equals < 0 ? QByteArray() : item.mid(equals + 1)));
    }
    return std::nullopt;
}

// A body that is not a JSON object gives an empty object, so handlers see every field as missing.
QJsonObject FakeServiceAPI::Request::json() const
{
    return QJsonDocument::fromJson(body).object();
}

// The handlers read the reply members when a request arrives, so a test can change
// orderLookupReply or preferencesReply after construction.
FakeServiceAPI::FakeServiceAPI()
    : orderLookupReply(fixture(QStringLiteral("order-lookup.json")))
    , preferencesReply(fixture(QStringLiteral("notification-preferences.json")))
{
    route("POST", QStringLiteral("/v1/activation/request"),
        [this](Request &request) { return requestActivation(request); });
    route("POST", QStringLiteral("/v1/activation/verify"),
        [this](Request &request) { return verifyActivation(request); });
    // The trailing true marks routes that handleRequest refuses without an accepted signature.
    route(
        "POST", QStringLiteral("/v1/order-lookup"), [this](Request &) { return json(200, orderLookupReply); }, true);
    route(
        "GET", QStringLiteral("/v1/notification-preferences"),
        [this](Request &) { return json(200, preferencesReply); }, true);
    route(
        "PATCH", QStringLiteral("/v1/notification-preferences"),
        [this](Request &) { return json(200, preferencesReply); }, true);

    route("GET", QStringLiteral("/v1/admin-panel-access"),
        [this](Request &request) { return adminPanelAccess(request); });
    // These two answer with empty bodies. Quote events reach this handler only after passing the
    // attestation check in handleRequest.
    route("POST", QStringLiteral("/v1/client-presence"), [](Request &) { return Reply { 204, {}, {} }; });
    route("POST", QStringLiteral("/v1/instant-quote-events"), [](Request &) { return Reply { 202, {}, {} }; });

    // Port 0 lets the system pick a free port; listen returns 0 when it cannot bind.
    m_port = listen(QHostAddress::LocalHost, 0);
    if (m_port == 0)
        throw std::runtime_error("the fake service API cannot listen");
}

QUrl FakeServiceAPI::baseURL() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_port));
}

// Matches the exact encoded path, whatever the method, in arrival order, and returns copies.
std::vector<FakeServiceAPI::Request> FakeServiceAPI::requestsTo(const QString &path) const
{
    std::vector<Request> matching;
    std::copy_if(m_requests.begin(), m_requests.end(), std::back_inserter(matching),
        [&](const Request &request) { return request.path == path; });
    return matching;
}

// Replies queue per method and path and are used first in, first out.
void FakeServiceAPI::script(const QByteArray &method, const QString &path, int status, const QByteArray &body)
{
    script(method, path, Reply { status, body, {} });
}

void FakeServiceAPI::script(const QByteArray &method, const QString &path, Reply reply)
{
    m_scripts[{ method, path }].push_back(std::move(reply));
}

void FakeServiceAPI::script(const QByteArray &method, const QString &path, int status, const QJsonObject &body)
{
    script(method, path, status, QJsonDocument(body).toJson(QJsonDocument::Compact));
}

// Queues count identical error replies; a count of zero or less queues nothing.
void FakeServiceAPI::answerNext(const QByteArray &method, const QString &path, int count, int status)
{
    for (int i = 0; i < count; ++i)
        script(method, path, status, QJsonObject { { "error", "scripted" } });
}

// Registering the same method and path again replaces the earlier route.
void FakeServiceAPI::route(const QByteArray &method, const QString &path, Handler handler, bool isSigned)
{
    m_routes[{ method, path }] = Route { std::move(handler), isSigned };
}

// An installation is known only after a successful verifyActivation.
std::optional<QByteArray> FakeServiceAPI::publicKey(const QString &installationID) const
{
    const auto found = m_installations.find(installationID);
    if (found == m_installations.end())
        return std::nullopt;
    return found->second;
}

// Signs over six newline-joined lines: "v1", method, target with its query, timestamp header,
// nonce header, and base64url SHA-256 of the body. The timestamp and nonce are only part of the
// signed text here; acceptSignedRequest checks them.
std::optional<QString> FakeServiceAPI::verifySignedRequest(const Request &request) const
{
    const QString installationID = QString::fromUtf8(request.header("X-Velmorant-Installation"));
    const auto key = publicKey(installationID);
    const auto signature = fromBase64URL(request.header("X-Velmorant-Signature"));
    if (!key || !signature)
        return std::nullopt;
    const QByteArray canonical = QByteArrayList { "v1", request.method, request.target,
        request.header("X-Velmorant-Timestamp"), request.header("X-Velmorant-Nonce"),
        base64URL(QCryptographicHash::hash(request.body, QCryptographicHash::Sha256)) }
                                     .join('\n');
    if (!verifyP256Signature(*key, canonical, *signature))
        return std::nullopt;
    return installationID;
}

// With clockSeconds set, the timestamp must equal its value exactly. The nonce is stored only
// after the signature and timestamp pass, so a rejected request does not use it up. A nonce seen
// before is refused for every installation; for example, a second request with nonce "n1" gets
// 401.
std::optional<QString> FakeServiceAPI::acceptSignedRequest(const Request &request)
{
    std::optional<QString> installationID = verifySignedRequest(request);
    if (!installationID)
        return std::nullopt;
    if (clockSeconds && request.header("X-Velmorant-Timestamp") != QByteArray::number(clockSeconds()))
        return std::nullopt;
    if (!m_nonces.insert(request.header("X-Velmorant-Nonce")).second)
        return std::nullopt;
    return installationID;
}

// The key must be 65 bytes starting with 0x04, an uncompressed point. The serial is stored
// upper-cased, so verification must send it upper-cased to match.
FakeServiceAPI::Reply FakeServiceAPI::requestActivation(Request &request)
{
    const QJsonObject body = request.json();
    const auto key = fromBase64URL(body.value("public_key").toString().toLatin1());
    if (!body.value("email_address").isString() || !body.value("serial_number").isString() || !key || key->size() != 65
        || key->at(0) != 0x04)
        return json(400, { { "error", "invalid_request" } });
    // Every accepted request adds a mail, so IDs run "ch1", "ch2", and so on.
    const QString challengeID = QStringLiteral("ch%1").arg(m_mails.size() + 1);
    m_challenges[challengeID] = Challenge { body.value("serial_number").toString().toUpper(), *key, code };
    m_mails.push_back(Mail { body.value("email_address").toString(), challengeID, code });
    // The expiry and resend values are fixed numbers that nothing here enforces.
    return json(202, { { "challenge_id", challengeID }, { "expires_in", 600 }, { "resend_after", 60 } });
}

FakeServiceAPI::Reply FakeServiceAPI::verifyActivation(Request &request)
{
    const QJsonObject body = request.json();
    const auto challenge = m_challenges.find(body.value("challenge_id").toString());
    if (challenge == m_challenges.end())
        return json(400, { { "error", "unknown_challenge" } });
    const QString serialNumber = body.value("serial_number").toString();
    // The signed text is "activate-v1", the challenge ID, the serial and the code, joined with
    // newlines.
    const QByteArray text
        = QStringList { QStringLiteral("activate-v1"), challenge->first, serialNumber, body.value("code").toString() }
              .join(QLatin1Char('\n'))
              .toUtf8();
    const auto signature = fromBase64URL(body.value("signature").toString().toLatin1());
    // Every mismatch gives the same 401, and the challenge stays stored, so the client can try
    // again.
    if (serialNumber != challenge->second.serialNumber || body.value("code").toString() != challenge->second.code
        || !signature || !verifyP256Signature(challenge->second.publicKey, text, *signature))
        return json(401, { { "error", "not_accepted" } });
    // Installation IDs count up from "inst-1" across all challenges.
    const QString installationID = QStringLiteral("inst-%1").arg(++m_issued);
    m_installations[installationID] = challenge->second.publicKey;
    // Erasing the challenge stops it from being verified twice.
    m_challenges.erase(challenge);
    return json(201, { { "installation_id", installationID } });
}

// This route is not marked signed, so an unsigned request is served. The signature is checked only
// when its header is present, and a reply the test queued skips this check entirely.
FakeServiceAPI::Reply FakeServiceAPI::adminPanelAccess(Request &request)
{
    if (request.hasHeader("X-Velmorant-Signature")) {
        request.installationID = acceptSignedRequest(request);
        if (!request.installationID)
            return json(401, { { "error", "signature_not_accepted" } });
    }
    return json(200, adminPanelReply);
}

// The checks run in a fixed order: unknown route (404), then signature, then attestation. A queued
// reply is used only when they all pass, so a rejected request leaves the queue unchanged. Every
// request is recorded, rejected ones included.
bool FakeServiceAPI::handleRequest(const QHttpServerRequest &httpRequest, QTcpSocket *socket)
{
    Request request;
    request.method = methodName(httpRequest.method());
    // The path stays percent-encoded so the target matches the bytes the client signed.
    request.path = httpRequest.url().path(QUrl::FullyEncoded);
    request.rawQuery = httpRequest.url().query(QUrl::FullyEncoded).toUtf8();
    // For example, path "/v1/x" with query "a=1" gives target "/v1/x?a=1".
    request.target = request.path.toUtf8() + (request.rawQuery.isEmpty() ? QByteArray() : '?' + request.rawQuery);
    request.headers = httpRequest.headers();
    request.body = httpRequest.body();

    const QPair<QByteArray, QString> key { request.method, request.path };
    const auto route = m_routes.find(key);
    std::optional<Reply> reply;
    if (route == m_routes.end()) {
        reply = Reply { 404, {}, {} };
    } else if (route->second.isSigned) {
        request.installationID = acceptSignedRequest(request);
        if (!request.installationID)
            reply = json(401, { { "error", "signature_not_accepted" } });
    } else if (request.path == QLatin1String("/v1/instant-quote-events")
        && request.header("X-Firebase-AppCheck") != attestationToken) {
        reply = json(401, { { "error", "attestation_not_accepted" } });
    }
    // operator[] creates an empty queue for any key not yet seen.
    auto &scripted = m_scripts[key];
    if (!reply && !scripted.empty()) {
        reply = scripted.front();
        scripted.pop_front();
    }
    // route is valid here, because an unknown route already set the 404 reply.
    if (!reply)
        reply = route->second.handler(request);
    m_requests.push_back(request);

    // Status 0 means no response is written, so the client waits until it gives up.
    if (reply->status == 0)
        return true; // silent: the connection stays open without an answer
    QHttpServerResponder responder = makeResponder(httpRequest, socket);
    const auto status = static_cast<QHttpServerResponder::StatusCode>(reply->status);
    // The Location header is sent only when the reply sets one.
    if (reply->location.isEmpty())
        responder.write(reply->body, "application/json", status);
    else
        responder.write(
            reply->body, { { "Content-Type", "application/json" }, { "Location", reply->location } }, status);
    return true;
}

// Replies with a bare 404 and no body, and records nothing.
void FakeServiceAPI::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NotFound);
}

} // namespace velmorant::test
