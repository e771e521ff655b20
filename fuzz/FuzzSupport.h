#pragma once

// Shared by the fuzz targets. A target states what the code under test promises; a broken
// promise aborts with a message, so libFuzzer keeps the input that broke it.

#include "core/JsonCoding.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>

namespace velmorant::fuzz {

[[noreturn]] void fail(const char *promise, const QString &detail = {});

inline void check(bool kept, const char *promise, const QString &detail = {})
{
    if (!kept)
        fail(promise, detail);
}

inline QByteArray bytesOf(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
}

// The input read as UTF-8, invalid sequences replaced.
inline QString textOf(const uint8_t *data, size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
}

// Decoding either gives a record or fails with DecodingError. A record encodes, decodes again to an
// equal record, and encodes to the same bytes a second time. Returns the record when there is one.
template <typename T> std::optional<T> checkRoundTrip(const QByteArray &input, const CodingOptions &options = {})
{
    std::optional<T> first;
    try {
        first = decodeJson<T>(input, options);
    } catch (const DecodingError &) {
        return std::nullopt;
    }
    const QByteArray encoded = encodeJson(*first, options);
    std::optional<T> second;
    try {
        second = decodeJson<T>(encoded, options);
    } catch (const DecodingError &error) {
        fail("an encoded record decodes",
            error.path() + QStringLiteral(": ") + error.description() + QStringLiteral("\n")
                + QString::fromUtf8(encoded));
    }
    check(*second == *first, "decode, encode, decode gives an equal record", QString::fromUtf8(encoded));
    const QByteArray again = encodeJson(*second, options);
    check(again == encoded, "encoding is stable",
        QString::fromUtf8(encoded) + QStringLiteral("\n") + QString::fromUtf8(again));
    return first;
}

} // namespace velmorant::fuzz
