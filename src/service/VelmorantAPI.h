#pragma once

#include "core/Clock.h"
#include "platform/HttpTransport.h"
#include "service/DeviceEnrollmentServicing.h"
#include "service/RequestSigner.h"
#include "service/ServiceURL.h"
#include "service/VelmorantAPIClient.h"
#include "service/VelmorantAPIError.h"

#include <QUrl>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

namespace velmorant {

// The HTTPS client of the maker's service API: activation by e-mailed code, and the signed
// order lookup and preference calls. Use through a shared_ptr; calls keep it alive.
class VelmorantAPI : public VelmorantAPIClient, public std::enable_shared_from_this<VelmorantAPI>
{
public:
    using APIError = VelmorantAPIError;

    static constexpr std::chrono::milliseconds defaultTimeout { 12000 };
    // Replies are small JSON objects; anything longer or slower is not a reply of this service.
    static constexpr qint64 maxReplyBytes = 1024 * 1024;
    static constexpr std::chrono::milliseconds requestDeadline { 60000 };

    struct Services
    {
        std::shared_ptr<HttpTransport> transport;
        std::shared_ptr<DeviceEnrollmentServicing> enrollment;
        std::shared_ptr<Clock> clock;
        RequestSigner::RandomBytes randomBytes;
    };

    // `baseURL` is an origin without a path.
    VelmorantAPI(QUrl baseURL, Services services, std::chrono::milliseconds timeoutInterval = defaultTimeout);

    bool hasActivation(const QString &serialNumber) const override;
    QCoro::Task<void> loadActivation(QString serialNumber) override;
    QCoro::Task<ActivationChallenge> requestActivation(
        RegistrationRequest request, CancellationToken token = {}) override;
    QCoro::Task<void> verifyActivation(
        QString serialNumber, QString challengeID, QString code, CancellationToken token = {}) override;
    QCoro::Task<RegistrationResult> lookupOrder(RegistrationRequest request, CancellationToken token = {}) override;
    QCoro::Task<ContactPreferencesSnapshot> fetchNotificationPreferences(
        RegistrationRequest request, CancellationToken token = {}) override;
    QCoro::Task<ContactPreferencesSnapshot> updateNotificationPreferences(
        ContactPreferencesUpdateRequest request, CancellationToken token = {}) override;
    void clearActivation(const QString &serialNumber) override;

    QUrl makeURL(const QString &path, const std::vector<QueryItem> &queryItems = {}) const;
    // The error for a status an endpoint does not accept.
    static std::exception_ptr statusError(int status);
    // "activate-v1", the challenge, the upper-case serial number and the code, one per line.
    static QString activationText(const QString &challengeID, const QString &serialNumber, const QString &code);
    static RegistrationResult makeRegistrationResult(const WorkerLookupResponse &reply, Date checkedAt);
    static ContactPreferencesSnapshot decodeContactPreferences(const QByteArray &reply);

private:
    // Transport failures come back as AppAPIError.
    QCoro::Task<HttpResponse> send(
        QUrl url, QByteArray method, std::optional<QByteArray> body, HttpHeaders headers, CancellationToken token);
    // The frame of the three signed calls: record, headers, send; any 2xx comes back, a 401
    // deletes the record first, other statuses throw.
    QCoro::Task<HttpResponse> sendSigned(QString serialNumber, QByteArray method, QString path,
        std::vector<QueryItem> queryItems, std::optional<QByteArray> body, CancellationToken token);

    QUrl m_baseURL;
    Services m_services;
    RequestSigner m_signer;
    std::chrono::milliseconds m_timeoutInterval;
};

} // namespace velmorant
