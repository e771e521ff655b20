#pragma once

#include "platform/KeychainStore.h"
#include "platform/OperationQueue.h"
#include "service/DeviceEnrollmentServicing.h"

#include <cstdint>
#include <map>
#include <memory>

namespace velmorant {

class P256SigningKey;

// The installation's identity: one P-256 signing key and one installation record per serial
// number, kept in the keychain (`current`). Items an earlier version left in `legacy` move to
// `current` the first time they are read. Every keychain sequence (read, write, verify,
// delete) runs alone, in call order, so overlapping first calls never store two keys. The key
// is held in memory only during one operation.
class DeviceEnrollmentService : public DeviceEnrollmentServicing,
                                public std::enable_shared_from_this<DeviceEnrollmentService>
{
public:
    static QString privateKeyService() { return QStringLiteral("com.pennavorthltd.app.device-signing-key-v2"); }
    static QString privateKeyAccount() { return QStringLiteral("private-key"); }
    static QString installationService() { return QStringLiteral("com.pennavorthltd.app.device-enrollment-v2"); }

    // Use through a shared_ptr: queued removals keep the service alive until they end.
    DeviceEnrollmentService(std::shared_ptr<KeychainStore> current, std::shared_ptr<KeychainStore> legacy);

    QCoro::Task<QByteArray> publicKey() override;
    QCoro::Task<QString> signature(QString text) override;
    QCoro::Task<QString> storedKeySignature(QString text) override;
    QCoro::Task<std::optional<QString>> loadInstallationRecord(QString serialNumber) override;
    QCoro::Task<void> saveInstallationRecord(QString installationID, QString serialNumber) override;
    QCoro::Task<void> removeInstallationRecord(QString serialNumber) override;
    bool hasActivation(const QString &serialNumber) const override;
    void clearActivation(const QString &serialNumber) override;
    QCoro::Task<void> loadActivation(QString serialNumber) override;

private:
    QCoro::Task<P256SigningKey> signingKey();
    QCoro::Task<QString> sign(QString text, bool storedKeyOnly);
    QCoro::Task<std::optional<QByteArray>> loadPrivateKeyData();
    QCoro::Task<void> writeVerified(QString service, QString account, QByteArray data);
    QCoro::Task<std::optional<QString>> readRecord(QString serialNumber);
    QCoro::Task<void> removeRecord(QString serialNumber);
    // Memory changes only when no removal was asked for since `epoch` was taken.
    void remember(const QString &serialNumber, bool present, uint64_t epoch);
    uint64_t epoch(const QString &serialNumber) const;

    std::shared_ptr<KeychainStore> m_current;
    std::shared_ptr<KeychainStore> m_legacy;
    OperationQueue m_queue;
    std::map<QString, bool> m_activations; // upper-case serial → record present
    std::map<QString, uint64_t> m_removals; // upper-case serial → removals asked for
};

} // namespace velmorant
