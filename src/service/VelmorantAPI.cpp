/*
 * Client for the service API: activation by e-mailed code, order lookup and notification
 * preferences. The activation calls go unsigned straight through send; the others go through
 * sendSigned, which loads the stored installation ID for the upper-cased serial, signs the request
 * with RequestSigner and maps any non-2xx status to an error. The asynchronous methods other than
 * send hold a shared_ptr to this object for the whole coroutine, so it must be owned by a
 * shared_ptr. Cancellation is checked between steps, and transport, decoding and key failures
 * become AppAPIError or VelmorantAPIError cases.
 */
#include "service/VelmorantAPI.h"

#include "core/AppAPIError.h"
#include "platform/NetworkError.h"

#include <QStringList>

namespace velmorant {

namespace {

[[noreturn]] void throwCancelled()
{
    throw AppAPIError(AppAPIError::Case::cancelled);
}

void throwIfCancelled(const CancellationToken &token)
{
    if (token.isCancelled())
        throwCancelled();
}

// Only DecodingError is translated, into invalidResponse; any other exception from decodeJson
// passes through unchanged.
template <typename T> T decodeReply(const QByteArray &bytes, const CodingOptions &options = {})
{
    try {
        return decodeJson<T>(bytes, options);
    } catch (const DecodingError &) {
        throw VelmorantAPIError(VelmorantAPIError::Case::invalidResponse);
    }
}

bool isSuccess(int status)
{
    // Any 2xx counts here; the activation calls instead check for exact statuses, 202 and 201.
    return status >= 200 && status <= 299;
}

} // namespace

VelmorantAPI::VelmorantAPI(QUrl baseURL, Services services, std::chrono::milliseconds timeoutInterval)
    : m_baseURL(std::move(baseURL))
    , m_services(std::move(services))
    , m_signer(m_services.enrollment, m_services.clock, m_services.randomBytes)
    , m_timeoutInterval(timeoutInterval)
{
}

QUrl VelmorantAPI::makeURL(const QString &path, const std::vector<QueryItem> &queryItems) const
{
    return makeServiceURL(m_baseURL, path, queryItems);
}

// Only 401 becomes a VelmorantAPIError; 503 falls through the switch to server, and 302 or 418 to
// invalidResponse.
std::exception_ptr VelmorantAPI::statusError(int status)
{
    using C = AppAPIError::Case;
    switch (status) {
    case 400:
    case 422:
        return std::make_exception_ptr(AppAPIError(C::invalidDetails));
    case 401:
        return std::make_exception_ptr(VelmorantAPIError(VelmorantAPIError::Case::activationFailed));
    case 403:
        return std::make_exception_ptr(AppAPIError(C::invalidCredentials));
    case 404:
        return std::make_exception_ptr(AppAPIError(C::noOrderFound));
    case 408:
        return std::make_exception_ptr(AppAPIError(C::timeout));
    case 429:
        return std::make_exception_ptr(AppAPIError(C::rateLimited));
    default:
        break;
    }
    if (status >= 500 && status <= 599)
        return std::make_exception_ptr(AppAPIError(C::server));
    return std::make_exception_ptr(AppAPIError(C::invalidResponse));
}

QString VelmorantAPI::activationText(const QString &challengeID, const QString &serialNumber, const QString &code)
{
    // Challenge "c1", serial "ab12" and code "123456" give "activate-v1\nc1\nAB12\n123456";
    // verifyActivation already passes an upper-cased serial.
    return QStringList { QStringLiteral("activate-v1"), challengeID, serialNumber.toUpper(), code }.join(
        QLatin1Char('\n'));
}

QCoro::Task<HttpResponse> VelmorantAPI::send(
    QUrl url, QByteArray method, std::optional<QByteArray> body, HttpHeaders headers, CancellationToken token)
{
    HttpRequest request;
    request.url = std::move(url);
    request.method = std::move(method);
    request.body = std::move(body); // the transport adds "Content-Type: application/json" to a body
    request.headers = std::move(headers);
    request.timeout = m_timeoutInterval;
    // Besides the per-request timeout, every request gets the same deadline and reply size cap.
    request.deadline = requestDeadline;
    request.maxReplyBytes = maxReplyBytes;
    // Signed requests and the owner's details go to this address only: a 3xx comes back as a status.
    request.maxRedirects = 0;
    try {
        co_return co_await m_services.transport->send(std::move(request), token);
    } catch (const NetworkError &error) {
        // A missing HTTP reply becomes invalidResponse; every other network error or exception
        // goes through AppAPIError::fromError.
        if (error.code() == NetworkError::badServerResponse) // no HTTP reply
            throw AppAPIError(AppAPIError::Case::invalidResponse);
        throw AppAPIError::fromError(error);
    } catch (...) {
        throw AppAPIError::fromError(std::current_exception());
    }
}

QCoro::Task<HttpResponse> VelmorantAPI::sendSigned(QString serialNumber, QByteArray method, QString path,
    std::vector<QueryItem> queryItems, std::optional<QByteArray> body, CancellationToken token)
{
    // Keeps this object alive while the coroutine is suspended at each co_await.
    const auto self = shared_from_this();
    // Upper-casing means the installation record is looked up and removed under the same key
    // whatever case the caller used.
    const QString serial = serialNumber.toUpper();
    const std::optional<QString> installationID = co_await m_services.enrollment->loadInstallationRecord(serial);
    // Without a stored installation ID nothing is signed or sent.
    if (!installationID)
        throw VelmorantAPIError(VelmorantAPIError::Case::activationRequired);
    throwIfCancelled(token);

    const QUrl url = makeURL(path, queryItems);
    // A GET signs the path with its query as the URL holds it; POST and PATCH sign the literal
    // path, the same text while the base address has no path.
    const QString signedPath = body ? QLatin1Char('/') + path : signingPath(url);
    const HttpHeaders headers
        = co_await m_signer.signedHeaders(method, signedPath, body.value_or(QByteArray()), *installationID);
    throwIfCancelled(token);

    HttpResponse response = co_await send(url, method, std::move(body), headers, token);
    // Cancellation is checked again after a successful reply, so a cancelled caller gets cancelled
    // even though the server has answered.
    if (isSuccess(response.status)) {
        throwIfCancelled(token);
        co_return response;
    }
    if (response.status == 401) // this installation is no longer accepted: the next check asks for a new code
        co_await m_services.enrollment->removeInstallationRecord(serial);
    // Every non-2xx status, including 401 after the record is removed, ends here with the mapped
    // error.
    std::rethrow_exception(statusError(response.status));
}

bool VelmorantAPI::hasActivation(const QString &serialNumber) const
{
    // The serial is passed as given, not upper-cased as in sendSigned.
    return m_services.enrollment->hasActivation(serialNumber);
}

QCoro::Task<void> VelmorantAPI::loadActivation(QString serialNumber)
{
    const auto self = shared_from_this();
    co_await m_services.enrollment->loadActivation(serialNumber);
}

void VelmorantAPI::clearActivation(const QString &serialNumber)
{
    m_services.enrollment->clearActivation(serialNumber);
}

QCoro::Task<ActivationChallenge> VelmorantAPI::requestActivation(RegistrationRequest request, CancellationToken token)
{
    const auto self = shared_from_this();
    // Any failure to get the key becomes secureEnclaveUnavailable before a request is sent.
    QByteArray publicKey;
    try {
        publicKey = co_await m_services.enrollment->publicKey();
    } catch (...) {
        throw VelmorantAPIError(VelmorantAPIError::Case::secureEnclaveUnavailable);
    }
    throwIfCancelled(token);

    // The serial number is sent as the caller gave it, not upper-cased; the key goes out in
    // URL-safe Base64 without padding.
    const ActivationRequest body { request.email, request.serialNumber, request.postCode,
        QString::fromLatin1(RequestSigner::base64URL(publicKey)) };
    const HttpResponse response
        = co_await send(makeURL(QStringLiteral("v1/activation/request")), "POST", encodeJson(body), {}, token);
    throwIfCancelled(token);
    // Only 202 counts as success; 200 goes to statusError and becomes invalidResponse.
    if (response.status != 202)
        std::rethrow_exception(statusError(response.status));
    // A reply missing any of the three keys becomes invalidResponse.
    co_return decodeReply<ActivationChallenge>(response.body);
}

QCoro::Task<void> VelmorantAPI::verifyActivation(
    QString serialNumber, QString challengeID, QString code, CancellationToken token)
{
    const auto self = shared_from_this();
    // The same upper-cased serial goes into the signed text, the body and the saved record.
    const QString serial = serialNumber.toUpper();
    QString signature;
    try {
        signature = co_await m_services.enrollment->signature(activationText(challengeID, serial, code));
    } catch (...) {
        throw VelmorantAPIError(VelmorantAPIError::Case::secureEnclaveUnavailable);
    }
    throwIfCancelled(token);

    const ActivationVerifyRequest body { serial, challengeID, code, signature };
    const HttpResponse response
        = co_await send(makeURL(QStringLiteral("v1/activation/verify")), "POST", encodeJson(body), {}, token);
    // Cancellation is checked only on failure; after a 201 the record is decoded and saved
    // regardless.
    if (response.status != 201) {
        throwIfCancelled(token);
        std::rethrow_exception(statusError(response.status));
    }
    // The code is spent once the service has answered 201, so the record is kept even when the
    // caller has cancelled meanwhile.
    const ActivationVerifyResponse reply = decodeReply<ActivationVerifyResponse>(response.body);
    // A failed save becomes secureEnclaveUnavailable, and the cancellation check after it runs
    // only once the record is saved.
    bool saved = true;
    try {
        co_await m_services.enrollment->saveInstallationRecord(reply.installationID, serial);
    } catch (...) {
        saved = false;
    }
    if (!saved)
        throw VelmorantAPIError(VelmorantAPIError::Case::secureEnclaveUnavailable);
    throwIfCancelled(token);
}

RegistrationResult VelmorantAPI::makeRegistrationResult(const WorkerLookupResponse &reply, Date checkedAt)
{
    // Works on a copy, then clears invoiceURL and stamps checkedAt, so neither comes from the
    // reply.
    OrderDetails order = reply.order;
    order.invoiceURL = std::nullopt;
    order.checkedAt = checkedAt;

    std::optional<ServicePlanDetails> plan;
    if (const auto &payload = reply.device.servicePlan) {
        QStringList period;
        // The present parts are joined by a space: "1" and "month" give "1 month"; with neither
        // the period is an empty string.
        for (const auto &part : { payload->billingInterval, payload->billingPeriod }) {
            if (part)
                period.append(*part);
        }
        // A plan without a status is shown as "Unknown"; start and end dates pass through
        // unchanged.
        plan = ServicePlanDetails { payload->status.value_or(QStringLiteral("Unknown")), payload->startDate,
            payload->endDate, period.join(QLatin1Char(' ')) };
    }

    CoverageRecord coverage;
    coverage.serialNumber = reply.device.serialNumber;
    // Fixed after any successful lookup, whatever the service plan's own status.
    coverage.servicePlanStatus = QStringLiteral("Device Registered");
    coverage.warrantyExpiry = reply.device.warrantyExpiry;
    coverage.orderNumber = order.orderNumber;
    // The billing postcode wins even when blank; the delivery one is used only when billing has
    // none at all.
    coverage.postCode = order.billing.postCode ? order.billing.postCode : order.delivery.postCode;
    coverage.checkedAt = checkedAt;
    coverage.servicePlan = std::move(plan);

    return RegistrationResult { std::move(coverage), std::move(order), QStringLiteral("Coverage refreshed."),
        reply.device.servicePlanEligible };
}

QCoro::Task<RegistrationResult> VelmorantAPI::lookupOrder(RegistrationRequest request, CancellationToken token)
{
    const auto self = shared_from_this();
    // sendSigned upper-cases the serial for the record; the body is encoded from the request as
    // given.
    const HttpResponse response = co_await sendSigned(
        request.serialNumber, "POST", QStringLiteral("v1/order-lookup"), {}, encodeJson(request), token);
    const WorkerLookupResponse reply = decodeReply<WorkerLookupResponse>(response.body);
    // More lines than an order can hold is no reply of this service.
    if (reply.order.items.size() > OrderDetails::maximumItems)
        throw VelmorantAPIError(VelmorantAPIError::Case::invalidResponse);
    // One clock reading stamps both the order and the coverage record.
    co_return makeRegistrationResult(reply, m_services.clock->now());
}

ContactPreferencesSnapshot VelmorantAPI::decodeContactPreferences(const QByteArray &reply)
{
    // Preference replies are read with ISO-8601 dates, unlike the lookup reply, which uses the
    // default options.
    return decodeReply<ContactPreferencesSnapshot>(reply, CodingOptions { DateForm::iso8601 });
}

QCoro::Task<ContactPreferencesSnapshot> VelmorantAPI::fetchNotificationPreferences(
    RegistrationRequest request, CancellationToken token)
{
    const auto self = shared_from_this();
    // With no postcode, "post_code" is written as a bare name; the serial is upper-cased in the
    // query too.
    const std::vector<QueryItem> query {
        { QStringLiteral("email_address"), request.email },
        { QStringLiteral("serial_number"), request.serialNumber.toUpper() },
        { QStringLiteral("post_code"), request.postCode },
    };
    const HttpResponse response = co_await sendSigned(
        request.serialNumber, "GET", QStringLiteral("v1/notification-preferences"), query, std::nullopt, token);
    co_return decodeContactPreferences(response.body);
}

QCoro::Task<ContactPreferencesSnapshot> VelmorantAPI::updateNotificationPreferences(
    ContactPreferencesUpdateRequest request, CancellationToken token)
{
    const auto self = shared_from_this();
    // PATCH carries a body, so it signs "/v1/notification-preferences" with no query.
    const HttpResponse response = co_await sendSigned(
        request.serialNumber, "PATCH", QStringLiteral("v1/notification-preferences"), {}, encodeJson(request), token);
    co_return decodeContactPreferences(response.body);
}

} // namespace velmorant
