#pragma once

#include "core/Clock.h"
#include "service/DeviceEnrollmentServicing.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>

namespace velmorant {

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;

// Signs requests to the service API with the installation's key. The canonical text is
// "v1", the method, the path, the timestamp, the nonce and the body hash, joined by line feeds.
class RequestSigner
{
public:
    // `count` secure random bytes; throws when the source fails.
    using RandomBytes = std::function<QByteArray(int count)>;

    RequestSigner(
        std::shared_ptr<DeviceEnrollmentServicing> enrollment, std::shared_ptr<Clock> clock, RandomBytes randomBytes);

    // Whether signing may create the key when there is none.
    enum class KeyUse { createWhenMissing, storedOnly };

    // "X-Velmorant-Installation", "X-Velmorant-Timestamp", "X-Velmorant-Nonce" and
    // "X-Velmorant-Signature" for exactly these body bytes (empty for a GET). Throws
    // VelmorantAPIError::secureEnclaveUnavailable when the random source, the keychain or the
    // signing fails (with storedOnly, also when no key is stored).
    QCoro::Task<HttpHeaders> signedHeaders(QByteArray method, QString path, QByteArray body, QString installationID,
        KeyUse keyUse = KeyUse::createWhenMissing) const;

    // Whole Unix seconds, truncated toward zero.
    static QByteArray timestamp(Date now);
    static QByteArray bodyHash(const QByteArray &body);
    static QByteArray canonicalText(const QByteArray &method, const QString &path, const QByteArray &timestamp,
        const QByteArray &nonce, const QByteArray &bodyHash);
    // Standard Base64, then "+" → "-", "/" → "_", no "=".
    static QByteArray base64URL(const QByteArray &bytes);

private:
    std::shared_ptr<DeviceEnrollmentServicing> m_enrollment;
    std::shared_ptr<Clock> m_clock;
    RandomBytes m_randomBytes;
};

} // namespace velmorant
