/*
 * Wraps an OpenSSL 3 EVP_PKEY that holds a P-256 key. The key is either built from a checked
 * 32-byte scalar or generated. It can then be exported as the raw scalar or as the uncompressed
 * public point, or used for ECDSA-SHA-256 signatures. Intermediate secrets live in BIGNUMs freed
 * with BN_clear_free and in byte buffers passed through wipe.
 */
#include "platform/P256SigningKey.h"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/obj_mac.h>
#include <openssl/param_build.h>
#include <openssl/params.h>

#include <memory>

namespace velmorant {

namespace {

// Lets each unique_ptr alias below free its OpenSSL object with the matching free function, which
// is given as a template argument.
template <auto Free> struct Deleter
{
    template <typename T> void operator()(T *pointer) const { Free(pointer); }
};

using BigNum = std::unique_ptr<BIGNUM, Deleter<BN_clear_free>>;
using BigNumContext = std::unique_ptr<BN_CTX, Deleter<BN_CTX_free>>;
using Group = std::unique_ptr<EC_GROUP, Deleter<EC_GROUP_free>>;
using Point = std::unique_ptr<EC_POINT, Deleter<EC_POINT_free>>;
using ParamBuilder = std::unique_ptr<OSSL_PARAM_BLD, Deleter<OSSL_PARAM_BLD_free>>;

using KeyContext = std::unique_ptr<EVP_PKEY_CTX, Deleter<EVP_PKEY_CTX_free>>;
using DigestContext = std::unique_ptr<EVP_MD_CTX, Deleter<EVP_MD_CTX_free>>;

const unsigned char *bytesOf(QByteArrayView view)
{
    return reinterpret_cast<const unsigned char *>(view.data());
}

} // namespace

void wipe(QByteArray &bytes)
{
    // Bytes shared with another owner (a keychain job's copy) are that owner's to wipe.
    if (!bytes.isEmpty() && bytes.isDetached())
        OPENSSL_cleanse(const_cast<char *>(bytes.constData()), size_t(bytes.size()));
    // Runs for shared bytes too, so this owner's reference is dropped either way.
    bytes.clear();
}

std::optional<P256SigningKey> P256SigningKey::fromRawRepresentation(QByteArrayView scalar)
{
    if (scalar.size() != rawSize)
        return std::nullopt;
    const Group group(EC_GROUP_new_by_curve_name(NID_X9_62_prime256v1));
    const BigNumContext context(BN_CTX_new());
    // The secure-heap allocation keeps the scalar out of ordinary memory when OpenSSL's secure
    // heap is set up.
    const BigNum secret(BN_secure_new());
    if (!group || !context || !secret || !BN_bin2bn(bytesOf(scalar), int(rawSize), secret.get()))
        return std::nullopt;
    // Rejects what BN_bin2bn accepts but P-256 does not: the zero scalar and any value not below
    // the group order.
    if (BN_is_zero(secret.get()) || BN_cmp(secret.get(), EC_GROUP_get0_order(group.get())) >= 0)
        return std::nullopt;

    const Point point(EC_POINT_new(group.get()));
    unsigned char publicKey[publicKeySize];
    // The public point secret·G is derived here because EVP_PKEY_fromdata is given a full key
    // pair. It must come out as exactly 65 uncompressed bytes.
    if (!point || !EC_POINT_mul(group.get(), point.get(), secret.get(), nullptr, nullptr, context.get())
        || EC_POINT_point2oct(
               group.get(), point.get(), POINT_CONVERSION_UNCOMPRESSED, publicKey, sizeof publicKey, context.get())
            != sizeof publicKey)
        return std::nullopt;

    const ParamBuilder builder(OSSL_PARAM_BLD_new());
    if (!builder || !OSSL_PARAM_BLD_push_utf8_string(builder.get(), OSSL_PKEY_PARAM_GROUP_NAME, SN_X9_62_prime256v1, 0)
        || !OSSL_PARAM_BLD_push_BN(builder.get(), OSSL_PKEY_PARAM_PRIV_KEY, secret.get())
        || !OSSL_PARAM_BLD_push_octet_string(builder.get(), OSSL_PKEY_PARAM_PUB_KEY, publicKey, sizeof publicKey))
        return std::nullopt;
    const std::unique_ptr<OSSL_PARAM, Deleter<OSSL_PARAM_free>> params(OSSL_PARAM_BLD_to_param(builder.get()));
    const KeyContext keyContext(EVP_PKEY_CTX_new_from_name(nullptr, "EC", nullptr));
    EVP_PKEY *key = nullptr;
    // EVP_PKEY_KEYPAIR imports both the scalar and the point into one EVP_PKEY, and the returned
    // object takes ownership of it.
    if (!params || !keyContext || EVP_PKEY_fromdata_init(keyContext.get()) <= 0
        || EVP_PKEY_fromdata(keyContext.get(), &key, EVP_PKEY_KEYPAIR, params.get()) <= 0)
        return std::nullopt;
    return P256SigningKey(key);
}

std::optional<P256SigningKey> P256SigningKey::generate()
{
    EVP_PKEY *key = EVP_EC_gen(SN_X9_62_prime256v1);
    if (!key)
        return std::nullopt;
    return P256SigningKey(key);
}

P256SigningKey::P256SigningKey(P256SigningKey &&other) noexcept
    : m_key(std::exchange(other.m_key, nullptr))
{
}

P256SigningKey &P256SigningKey::operator=(P256SigningKey &&other) noexcept
{
    if (this != &other) {
        // Frees the key this object held before taking over the other's, which leaves the other
        // empty.
        EVP_PKEY_free(m_key);
        m_key = std::exchange(other.m_key, nullptr);
    }
    return *this;
}

P256SigningKey::~P256SigningKey()
{
    EVP_PKEY_free(m_key); // clears the private scalar
}

SecretBytes P256SigningKey::rawRepresentation() const
{
    BIGNUM *raw = nullptr;
    if (!m_key || !EVP_PKEY_get_bn_param(m_key, OSSL_PKEY_PARAM_PRIV_KEY, &raw))
        return {};
    // Takes ownership of the copy OpenSSL made, so it is cleared and freed on every return path.
    const BigNum secret(raw);
    QByteArray bytes(rawSize, '\0');
    // Pads to the full 32 bytes: a scalar whose top byte is zero would otherwise come out as 31
    // bytes.
    if (BN_bn2binpad(secret.get(), reinterpret_cast<unsigned char *>(bytes.data()), int(rawSize)) != rawSize) {
        wipe(bytes);
        return {};
    }
    return SecretBytes(std::move(bytes));
}

QByteArray P256SigningKey::x963PublicKey() const
{
    QByteArray point(publicKeySize, '\0');
    size_t length = 0;
    // Forcing the uncompressed format makes the export 0x04 followed by X and Y. Any other length
    // or first byte gives an empty result.
    if (!m_key
        || !EVP_PKEY_set_utf8_string_param(
            m_key, OSSL_PKEY_PARAM_EC_POINT_CONVERSION_FORMAT, OSSL_PKEY_EC_POINT_CONVERSION_FORMAT_UNCOMPRESSED)
        || !EVP_PKEY_get_octet_string_param(m_key, OSSL_PKEY_PARAM_PUB_KEY,
            reinterpret_cast<unsigned char *>(point.data()), size_t(point.size()), &length)
        || length != size_t(publicKeySize) || point.at(0) != 0x04)
        return {};
    return point;
}

QByteArray P256SigningKey::derSignature(QByteArrayView message) const
{
    const DigestContext context(EVP_MD_CTX_new());
    size_t length = 0;
    // The first EVP_DigestSign, with a null buffer, only reports a size large enough for the
    // signature.
    if (!m_key || !context || EVP_DigestSignInit(context.get(), nullptr, EVP_sha256(), nullptr, m_key) <= 0
        || EVP_DigestSign(context.get(), nullptr, &length, bytesOf(message), size_t(message.size())) <= 0)
        return {};
    QByteArray signature(qsizetype(length), '\0');
    if (EVP_DigestSign(context.get(), reinterpret_cast<unsigned char *>(signature.data()), &length, bytesOf(message),
            size_t(message.size()))
        <= 0)
        return {};
    // A DER signature's length varies with its integers, so the buffer is cut to the length the
    // second call wrote.
    signature.truncate(qsizetype(length));
    return signature;
}

} // namespace velmorant
