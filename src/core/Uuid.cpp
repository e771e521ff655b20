/*
 * Generates, parses, prints and orders UUIDs, taking randomness from OpenSSL and leaving the byte
 * layout to QUuid's RFC 4122 conversion.
 */
#include "core/Uuid.h"

#include <openssl/rand.h>

#include <stdexcept>

namespace velmorant {

QByteArray secureRandomBytes(int count)
{
    QByteArray bytes(count, Qt::Uninitialized);
    // RAND_bytes reports success only with 1; any other result throws instead of returning
    // unfilled bytes.
    if (RAND_bytes(reinterpret_cast<unsigned char *>(bytes.data()), count) != 1)
        throw std::runtime_error("The secure random generator failed.");
    return bytes;
}

Uuid Uuid::random()
{
    QByteArray bytes = secureRandomBytes(16);
    // Forces the version nibble to 4 and the variant bits to binary 10, leaving 122 random bits.
    bytes[6] = static_cast<char>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<char>((bytes[8] & 0x3F) | 0x80);
    return { QUuid::fromRfc4122(bytes) };
}

std::optional<Uuid> Uuid::fromString(QStringView text)
{
    // Rejects the braced 38-character form and any other length before QUuid sees the text.
    if (text.size() != 36)
        return std::nullopt;
    const QUuid uuid = QUuid::fromString(text);
    // QUuid reports unparsable text as the null UUID, so a null result is kept only when the text
    // is the null UUID written out.
    if (uuid.isNull() && text != u"00000000-0000-0000-0000-000000000000")
        return std::nullopt;
    return Uuid { uuid };
}

QString Uuid::toString() const
{
    // Qt writes lower-case hex, so lower-case input comes back upper-case after a round trip.
    return value.toString(QUuid::WithoutBraces).toUpper();
}

std::strong_ordering Uuid::operator<=>(const Uuid &other) const
{
    // Compares the 16 bytes in RFC 4122 order, so ordering matches the order of the hexadecimal
    // text.
    const int order = value.toRfc4122().compare(other.value.toRfc4122());
    return order < 0 ? std::strong_ordering::less
        : order > 0  ? std::strong_ordering::greater
                     : std::strong_ordering::equal;
}

Uuid JsonCoding<Uuid>::decode(const QJsonValue &value, const CodingOptions &options, const QString &path)
{
    // Text that is not a 36-character UUID throws dataCorrupted at the given path.
    if (auto uuid = Uuid::fromString(JsonCoding<QString>::decode(value, options, path)))
        return *uuid;
    throw DecodingError(
        DecodingError::Kind::dataCorrupted, QStringLiteral("Attempted to decode UUID from invalid UUID string."), path);
}

} // namespace velmorant
