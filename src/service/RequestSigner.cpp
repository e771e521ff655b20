/*
 * Builds the authentication headers for a service request. A whole-second timestamp, a 16-byte
 * random nonce and the SHA-256 of the body go into a newline-joined canonical text, which the
 * enrollment service signs with the installation's key. The clock, random source and enrollment
 * service are all injected, so the signer holds no other state.
 */
#include "service/RequestSigner.h"

#include "service/VelmorantAPIError.h"

#include <QCryptographicHash>

#include <cmath>

namespace velmorant {

RequestSigner::RequestSigner(
    std::shared_ptr<DeviceEnrollmentServicing> enrollment, std::shared_ptr<Clock> clock, RandomBytes randomBytes)
    : m_enrollment(std::move(enrollment))
    , m_clock(std::move(clock))
    , m_randomBytes(std::move(randomBytes))
{
}

QByteArray RequestSigner::timestamp(Date now)
{
    // Truncation, not rounding: 1700000000.9 seconds gives "1700000000".
    return QByteArray::number(static_cast<qint64>(std::trunc(now.unixSeconds())));
}

QByteArray RequestSigner::base64URL(const QByteArray &bytes)
{
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

QByteArray RequestSigner::bodyHash(const QByteArray &body)
{
    return base64URL(QCryptographicHash::hash(body, QCryptographicHash::Sha256));
}

QByteArray RequestSigner::canonicalText(const QByteArray &method, const QString &path, const QByteArray &timestamp,
    const QByteArray &nonce, const QByteArray &bodyHash)
{
    // Only the method is upper-cased; the path is taken byte for byte as UTF-8, so callers must
    // pass it exactly in the form that is to be signed.
    return QByteArrayList { "v1", method.toUpper(), path.toUtf8(), timestamp, nonce, bodyHash }.join('\n');
}

QCoro::Task<HttpHeaders> RequestSigner::signedHeaders(
    QByteArray method, QString path, QByteArray body, QString installationID, KeyUse keyUse) const
{
    const QByteArray time = timestamp(m_clock->now());
    QByteArray nonceBytes;
    // A throwing source and a short result end in the same error below, so no nonce of fewer than
    // 16 bytes is sent.
    try {
        nonceBytes = m_randomBytes(16);
    } catch (...) {
    }
    if (nonceBytes.size() != 16)
        throw VelmorantAPIError(VelmorantAPIError::Case::secureEnclaveUnavailable);
    const QByteArray nonce = base64URL(nonceBytes);
    const QByteArray text = canonicalText(method, path, time, nonce, bodyHash(body));

    QString signature;
    try {
        // storedOnly goes through storedKeySignature and createWhenMissing through signature; any
        // failure from either is rethrown as secureEnclaveUnavailable.
        QCoro::Task<QString> signing = keyUse == KeyUse::storedOnly
            ? m_enrollment->storedKeySignature(QString::fromUtf8(text))
            : m_enrollment->signature(QString::fromUtf8(text));
        signature = co_await std::move(signing);
    } catch (...) {
        throw VelmorantAPIError(VelmorantAPIError::Case::secureEnclaveUnavailable);
    }
    co_return HttpHeaders {
        { "X-Velmorant-Installation", installationID.toUtf8() },
        { "X-Velmorant-Timestamp", time },
        { "X-Velmorant-Nonce", nonce },
        { "X-Velmorant-Signature", signature.toLatin1() },
    };
}

} // namespace velmorant
