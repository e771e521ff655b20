#pragma once

#include "core/JsonCoding.h"

#include <QString>
#include <QUuid>

#include <compare>
#include <optional>

namespace velmorant {

// A UUID written as its upper-case 36-character text.
struct Uuid
{
    QUuid value;

    static Uuid random(); // version 4, from OpenSSL's generator
    static std::optional<Uuid> fromString(QStringView text); // either case; the 36-character form only

    QString toString() const;
    bool isNull() const { return value.isNull(); }

    bool operator==(const Uuid &) const = default;
    std::strong_ordering operator<=>(const Uuid &other) const;
};

template <> struct JsonCoding<Uuid>
{
    static QJsonValue encode(const Uuid &value, const CodingOptions &) { return value.toString(); }
    static Uuid decode(const QJsonValue &value, const CodingOptions &options, const QString &path);
};

// Random bytes from OpenSSL; throws std::runtime_error when the generator fails.
QByteArray secureRandomBytes(int count);

} // namespace velmorant
