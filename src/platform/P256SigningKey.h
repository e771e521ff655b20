#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>
#include <utility>

typedef struct evp_pkey_st EVP_PKEY;

namespace velmorant {

// Overwrites the bytes in place unless another owner shares them, then lets them go.
void wipe(QByteArray &bytes);

// Secret bytes that are wiped when they go.
class SecretBytes
{
public:
    SecretBytes() = default;
    explicit SecretBytes(QByteArray bytes)
        : m_bytes(std::move(bytes))
    {
    }
    SecretBytes(const SecretBytes &) = delete;
    SecretBytes &operator=(const SecretBytes &) = delete;
    SecretBytes(SecretBytes &&other) noexcept
        : m_bytes(std::exchange(other.m_bytes, {}))
    {
    }
    SecretBytes &operator=(SecretBytes &&other) noexcept
    {
        if (this != &other) {
            wipe(m_bytes);
            m_bytes = std::exchange(other.m_bytes, {});
        }
        return *this;
    }
    ~SecretBytes() { wipe(m_bytes); }

    const QByteArray &bytes() const { return m_bytes; }
    // Hands the bytes on without wiping them.
    QByteArray release() { return std::exchange(m_bytes, {}); }

private:
    QByteArray m_bytes;
};

// A P-256 (prime256v1) private key in OpenSSL 3, freed and cleared when it goes.
class P256SigningKey
{
public:
    static constexpr qsizetype rawSize = 32;
    static constexpr qsizetype publicKeySize = 65;

    // The 32-byte big-endian scalar; empty when the bytes are not 32 long or not in 1 … n−1.
    static std::optional<P256SigningKey> fromRawRepresentation(QByteArrayView scalar);
    // Empty when OpenSSL cannot make a key.
    static std::optional<P256SigningKey> generate();

    P256SigningKey(P256SigningKey &&other) noexcept;
    P256SigningKey &operator=(P256SigningKey &&other) noexcept;
    P256SigningKey(const P256SigningKey &) = delete;
    P256SigningKey &operator=(const P256SigningKey &) = delete;
    ~P256SigningKey();

    SecretBytes rawRepresentation() const; // empty on an OpenSSL failure
    // The uncompressed point 0x04 ‖ X ‖ Y; empty on an OpenSSL failure.
    QByteArray x963PublicKey() const;
    // ECDSA with SHA-256 over the message, DER-encoded; empty on an OpenSSL failure.
    QByteArray derSignature(QByteArrayView message) const;

private:
    explicit P256SigningKey(EVP_PKEY *key)
        : m_key(key)
    {
    }
    EVP_PKEY *m_key;
};

} // namespace velmorant
