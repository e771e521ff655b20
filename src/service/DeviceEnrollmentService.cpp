/*
 * Keeps one signing key and per-serial installation records in the current keychain store, copying
 * items found only in the legacy store over on first read. Each public keychain operation first
 * takes a turn from m_queue, so the reads, writes, read-back checks and removals of different
 * calls never interleave; private helpers such as signingKey run inside the caller's turn. Each
 * coroutine holds shared_from_this so the object outlives suspended work. m_activations caches
 * record presence per upper-cased serial, and m_removals counts removals so a load or save started
 * before a removal cannot bring the cached flag back.
 */
#include "service/DeviceEnrollmentService.h"

#include "platform/P256SigningKey.h"
#include "platform/Utf8.h"
#include "service/EnrollmentError.h"

namespace velmorant {

namespace {

// Serials are upper-cased before every keychain or map use, so different letter cases name the
// same record.
QString upper(const QString &serialNumber)
{
    return serialNumber.toUpper();
}

bool removed(const KeychainResult &result)
{
    // Any result that is not a failure counts, so an item that was already absent also counts as
    // removed.
    return !result.isFailed();
}

} // namespace

DeviceEnrollmentService::DeviceEnrollmentService(
    std::shared_ptr<KeychainStore> current, std::shared_ptr<KeychainStore> legacy)
    : m_current(std::move(current))
    , m_legacy(std::move(legacy))
{
}

QCoro::Task<QByteArray> DeviceEnrollmentService::publicKey()
{
    const auto self = shared_from_this();
    // The turn lasts until the coroutine ends, covering the whole of signingKey, so overlapping
    // first calls find the stored key instead of generating a second one.
    OperationQueue::Turn turn = co_await m_queue.acquire();
    const P256SigningKey key = co_await signingKey();
    QByteArray point = key.x963PublicKey();
    if (point.isEmpty())
        throw EnrollmentError::invalidPublicKey();
    co_return point;
}

QCoro::Task<QString> DeviceEnrollmentService::signature(QString text)
{
    // Not a coroutine itself: it hands back sign's task.
    return sign(std::move(text), false);
}

QCoro::Task<QString> DeviceEnrollmentService::storedKeySignature(QString text)
{
    return sign(std::move(text), true);
}

QCoro::Task<QString> DeviceEnrollmentService::sign(QString text, bool storedKeyOnly)
{
    const auto self = shared_from_this();
    OperationQueue::Turn turn = co_await m_queue.acquire();
    std::optional<P256SigningKey> key;
    if (storedKeyOnly) {
        // No key, or one that cannot be read, is a failure here: nothing is made or replaced.
        std::optional<QByteArray> data = co_await loadPrivateKeyData();
        // An absent key becomes empty bytes; whenever no key can be built from the stored data,
        // this throws signingFailed without generating a new key.
        const SecretBytes bytes(std::move(data).value_or(QByteArray()));
        key = P256SigningKey::fromRawRepresentation(bytes.bytes());
        if (!key)
            throw EnrollmentError::signingFailed();
    } else {
        P256SigningKey made = co_await signingKey();
        key.emplace(std::move(made));
    }
    // Signs the UTF-8 bytes of the text, as the interface specifies.
    const QByteArray der = key->derSignature(text.toUtf8());
    if (der.isEmpty())
        throw EnrollmentError::signingFailed();
    // Base64 output is ASCII, so reading it as Latin-1 loses nothing.
    co_return QString::fromLatin1(der.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// Runs inside the caller's turn.
QCoro::Task<P256SigningKey> DeviceEnrollmentService::signingKey()
{
    // May throw a keychain error, and may have moved a legacy copy into current first.
    std::optional<QByteArray> stored = co_await loadPrivateKeyData();
    if (stored) {
        const SecretBytes bytes(std::move(*stored));
        if (auto key = P256SigningKey::fromRawRepresentation(bytes.bytes()))
            co_return std::move(*key);
        // Unreadable: drop both copies and make a new key.
        co_await m_current->remove(privateKeyService(), privateKeyAccount());
        // Both removals ignore their results; a fresh key is written and verified next anyway.
        co_await m_legacy->remove(privateKeyService(), privateKeyAccount());
    }
    std::optional<P256SigningKey> key = P256SigningKey::generate();
    if (!key)
        throw EnrollmentError::secureEnclaveUnavailable();
    const SecretBytes raw = key->rawRepresentation();
    // Refuses to store a raw key of the wrong length.
    if (raw.bytes().size() != P256SigningKey::rawSize)
        throw EnrollmentError::secureEnclaveUnavailable();
    // The key is returned only after it has been written and read back identically; on any
    // mismatch this throws and no key is handed out.
    co_await writeVerified(privateKeyService(), privateKeyAccount(), raw.bytes());
    co_return std::move(*key);
}

QCoro::Task<std::optional<QByteArray>> DeviceEnrollmentService::loadPrivateKeyData()
{
    KeychainResult current = co_await m_current->read(privateKeyService(), privateKeyAccount());
    // The data is moved into SecretBytes before any status check, so it is held there on every
    // path, including the throws.
    SecretBytes bytes(std::exchange(current.data, {}));
    if (current.isFailed())
        throw EnrollmentError::keychain(current.status);
    // Only an absent item falls back to legacy; a failed current read throws before legacy is
    // touched.
    if (current.isAbsent()) {
        KeychainResult legacy = co_await m_legacy->read(privateKeyService(), privateKeyAccount());
        bytes = SecretBytes(std::exchange(legacy.data, {}));
        if (legacy.isFailed())
            throw EnrollmentError::keychain(legacy.status);
        if (legacy.isAbsent())
            co_return std::nullopt;
        // The copy into current is verified before the legacy removal below, so a failed copy
        // throws and leaves the legacy item in place.
        co_await writeVerified(privateKeyService(), privateKeyAccount(), bytes.bytes());
    }
    // Also runs when current already held the key, clearing any leftover legacy copy; an absent
    // item counts as removed.
    const KeychainResult legacyRemoval = co_await m_legacy->remove(privateKeyService(), privateKeyAccount());
    if (!removed(legacyRemoval))
        throw EnrollmentError::keychain(legacyRemoval.status);
    co_return bytes.release();
}

QCoro::Task<void> DeviceEnrollmentService::writeVerified(QString service, QString account, QByteArray data)
{
    const KeychainResult written = co_await m_current->write(service, account, data);
    if (written.isFailed())
        throw EnrollmentError::keychain(written.status);
    KeychainResult readBack = co_await m_current->read(service, account);
    const SecretBytes stored(std::exchange(readBack.data, {}));
    if (readBack.isFailed())
        throw EnrollmentError::keychain(readBack.status);
    // A missing or different read-back throws with decodeStatus, because the keychain itself
    // reported success.
    if (readBack.isAbsent() || stored.bytes() != data)
        throw EnrollmentError::keychain(EnrollmentError::decodeStatus);
}

QCoro::Task<std::optional<QString>> DeviceEnrollmentService::loadInstallationRecord(QString serialNumber)
{
    const auto self = shared_from_this();
    const QString serial = upper(serialNumber);
    // The epoch is taken before waiting for the turn: if clearActivation raises the count from 0
    // to 1 meanwhile, remember sees 1 ≠ 0 and keeps the cached false.
    const uint64_t asked = epoch(serial);
    OperationQueue::Turn turn = co_await m_queue.acquire();
    std::optional<QString> record = co_await readRecord(serial);
    remember(serial, record.has_value(), asked);
    co_return record;
}

QCoro::Task<std::optional<QString>> DeviceEnrollmentService::readRecord(QString serial)
{
    const KeychainResult current = co_await m_current->read(installationService(), serial);
    // A record found in current makes the legacy copy go; if that removal fails, the call reads as
    // no record.
    if (current.isDone()) {
        const KeychainResult legacyRemoval = co_await m_legacy->remove(installationService(), serial);
        if (!removed(legacyRemoval))
            co_return std::nullopt;
        co_return strictUtf8(current.data);
    }
    // A failed current read gives no record and skips legacy.
    if (current.isFailed())
        co_return std::nullopt;

    const KeychainResult legacy = co_await m_legacy->read(installationService(), serial);
    // An absent or failed legacy read gives no record.
    if (!legacy.isDone())
        co_return std::nullopt;
    std::optional<QString> text = strictUtf8(legacy.data);
    if (!text)
        co_return std::nullopt;
    try {
        // Keeps the never-throw promise: a failed copy into current reads as no record, and the
        // legacy item is kept.
        co_await writeVerified(installationService(), serial, legacy.data);
    } catch (const EnrollmentError &) {
        co_return std::nullopt;
    }
    const KeychainResult legacyRemoval = co_await m_legacy->remove(installationService(), serial);
    if (!removed(legacyRemoval))
        co_return std::nullopt;
    co_return text;
}

QCoro::Task<void> DeviceEnrollmentService::saveInstallationRecord(QString installationID, QString serialNumber)
{
    const auto self = shared_from_this();
    const QString serial = upper(serialNumber);
    const uint64_t asked = epoch(serial);
    OperationQueue::Turn turn = co_await m_queue.acquire();
    // Written and verified before the legacy copy is removed; presence is remembered only if no
    // removal was asked for since `asked`.
    co_await writeVerified(installationService(), serial, installationID.toUtf8());
    const KeychainResult legacyRemoval = co_await m_legacy->remove(installationService(), serial);
    if (!removed(legacyRemoval))
        throw EnrollmentError::keychain(legacyRemoval.status);
    remember(serial, true, asked);
}

QCoro::Task<void> DeviceEnrollmentService::removeInstallationRecord(QString serialNumber)
{
    const QString serial = upper(serialNumber);
    // The count and the cached false change at once, before the queued removal runs, so
    // hasActivation answers false right away and any load or save still in flight is ignored by
    // remember.
    ++m_removals[serial];
    m_activations[serial] = false;
    return removeRecord(serial);
}

QCoro::Task<void> DeviceEnrollmentService::removeRecord(QString serial)
{
    const auto self = shared_from_this();
    OperationQueue::Turn turn = co_await m_queue.acquire();
    // The outcome of each removal is ignored.
    co_await m_current->remove(installationService(), serial);
    co_await m_legacy->remove(installationService(), serial);
}

bool DeviceEnrollmentService::hasActivation(const QString &serialNumber) const
{
    const auto found = m_activations.find(upper(serialNumber));
    // An unknown serial reads as no activation.
    return found != m_activations.end() && found->second;
}

void DeviceEnrollmentService::clearActivation(const QString &serialNumber)
{
    removeInstallationRecord(serialNumber); // runs on by itself; the service stays alive meanwhile
}

QCoro::Task<void> DeviceEnrollmentService::loadActivation(QString serialNumber)
{
    // Any cached answer counts, false included, so after a removal this does not reload from the
    // keychain.
    if (m_activations.contains(upper(serialNumber)))
        co_return;
    co_await loadInstallationRecord(serialNumber);
}

void DeviceEnrollmentService::remember(const QString &serialNumber, bool present, uint64_t asked)
{
    if (epoch(serialNumber) == asked)
        m_activations[serialNumber] = present;
}

uint64_t DeviceEnrollmentService::epoch(const QString &serialNumber) const
{
    const auto found = m_removals.find(serialNumber);
    // A serial with no removals has epoch 0.
    return found == m_removals.end() ? 0 : found->second;
}

} // namespace velmorant
