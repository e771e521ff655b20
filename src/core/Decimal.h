#pragma once

#include "core/JsonCoding.h"

#include <QString>
#include <QStringView>

#include <compare>
#include <optional>

namespace velmorant {

// 128-bit integers are a compiler extension; the alias keeps -Wpedantic quiet.
__extension__ typedef __int128 Int128;

// Exact base-10 number for money: a signed 128-bit mantissa times ten to an exponent.
// Results keep at most 38 significant digits (rounded half to even beyond that) and are kept
// without trailing zeros in the mantissa. A result whose exponent would pass +-1000 throws
// std::overflow_error.
class Decimal
{
public:
    enum class Rounding {
        halfAwayFromZero, // "plain": 0.125 -> 0.13, -0.125 -> -0.13
        halfEven, // "bankers": 0.125 -> 0.12, 0.135 -> 0.14
        down, // towards zero
    };

    constexpr Decimal() = default;
    Decimal(int value)
        : Decimal(static_cast<long long>(value))
    {
    }
    Decimal(long long value);
    Decimal(long value)
        : Decimal(static_cast<long long>(value))
    {
    }

    // mantissa x 10^exponent
    static Decimal fromParts(Int128 mantissa, int exponent);
    // "12", "-0.50", "1.5e3", "+3": digits with an optional sign, point and exponent, read
    // as in en_US_POSIX (no grouping). Empty on anything else, and beyond the exponent range.
    static std::optional<Decimal> fromString(QStringView text);
    // Through the shortest text that reads back as the same double, so 0.1 becomes exactly 0.1.
    // Empty for NaN and the infinities.
    static std::optional<Decimal> fromDouble(double value);

    QString toString() const; // plain digits, no exponent, no trailing zeros after the point: "425", "-0.5"
    QString toString(int places) const; // fixed places, rounded half away from zero: "425.00"
    double toDouble() const;

    Decimal rounded(int places, Rounding rounding = Rounding::halfAwayFromZero) const;

    Decimal operator+(const Decimal &other) const;
    Decimal operator-(const Decimal &other) const;
    Decimal operator*(const Decimal &other) const;
    Decimal operator-() const;
    Decimal &operator+=(const Decimal &other) { return *this = *this + other; }
    Decimal &operator-=(const Decimal &other) { return *this = *this - other; }
    Decimal &operator*=(const Decimal &other) { return *this = *this * other; }
    // Exact when the quotient terminates within 38 digits, else rounded half to even there.
    // Throws std::domain_error on division by zero.
    Decimal operator/(const Decimal &other) const;

    bool isZero() const { return m_mantissa == 0; }
    bool isNegative() const { return m_mantissa < 0; }

    // By value: 1.50 == 1.5.
    std::strong_ordering operator<=>(const Decimal &other) const;
    bool operator==(const Decimal &other) const { return (*this <=> other) == std::strong_ordering::equal; }

    Int128 mantissa() const { return m_mantissa; }
    int exponent() const { return m_exponent; }

private:
    Int128 m_mantissa = 0;
    int m_exponent = 0;
};

// Stored as a JSON number: a whole number within 64 bits with all its digits, anything else as its
// nearest double. Decoding goes through the number's shortest text.
template <> struct JsonCoding<Decimal>
{
    static QJsonValue encode(const Decimal &value, const CodingOptions &options);
    static Decimal decode(const QJsonValue &value, const CodingOptions &options, const QString &path);
};

} // namespace velmorant
