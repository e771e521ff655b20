#pragma once

#include <QByteArray>
#include <QString>

#include <QCoroTask>

#include <optional>

namespace velmorant {

// The installation's signing key and its installation records, as the API client uses them.
// Every operation takes the serial number in any letter case.
class DeviceEnrollmentServicing
{
public:
    virtual ~DeviceEnrollmentServicing() = default;

    // The signing key's public half, 65 bytes (0x04 ‖ X ‖ Y); creates the key when there is none.
    // Throws EnrollmentError.
    virtual QCoro::Task<QByteArray> publicKey() = 0;
    // ECDSA P-256 / SHA-256 over the text's UTF-8 bytes: the DER form in URL-safe Base64 without
    // padding. Throws EnrollmentError.
    virtual QCoro::Task<QString> signature(QString text) = 0;
    // The same signature with the key already stored; never creates or replaces one. Throws
    // EnrollmentError when there is no usable key.
    virtual QCoro::Task<QString> storedKeySignature(QString text) = 0;

    // Never throws: any failure reads as no record.
    virtual QCoro::Task<std::optional<QString>> loadInstallationRecord(QString serialNumber) = 0;
    // Throws EnrollmentError.
    virtual QCoro::Task<void> saveInstallationRecord(QString installationID, QString serialNumber) = 0;
    // Never throws; outcomes are ignored.
    virtual QCoro::Task<void> removeInstallationRecord(QString serialNumber) = 0;

    // Answered from memory, kept current by every load, save and removal.
    virtual bool hasActivation(const QString &serialNumber) const = 0;
    // Forgets the record at once and queues its removal.
    virtual void clearActivation(const QString &serialNumber) = 0;
    // Fills the memory for this serial number unless it is known already (the start-up load).
    virtual QCoro::Task<void> loadActivation(QString serialNumber) = 0;
};

} // namespace velmorant
