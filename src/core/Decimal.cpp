/*
 * Implements Decimal arithmetic on a 128-bit mantissa with a decimal exponent, doing each
 * intermediate step exactly in the 512-bit Wide integer. An operation builds an exact Wide
 * magnitude and its exponent and passes them to normalise. normalise rounds to 38 significant
 * digits (half to even) and strips trailing zeros. make or fromParts then checks the exponent
 * range and builds the value. fromString reads digits straight into a 128-bit magnitude,
 * remembering the first dropped digit and whether any later one was non-zero, so rounding stays
 * correct. Text output and the conversion to double both go through plain digit strings.
 */
#include "core/Decimal.h"

#include <QVariant>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

namespace velmorant {

namespace {

__extension__ typedef unsigned __int128 u128;

constexpr int kMaxDigits = 38;
// Normalised exponents beyond this are refused: no amount of money needs them.
constexpr long long kExponentLimit = 1000;

// Loops instead of using a table so it can run at compile time for kDigitLimit. Callers keep n at
// most 38, and 10^38 fits in 128 bits.
constexpr u128 powerOfTen(int n)
{
    u128 result = 1;
    while (n-- > 0)
        result *= 10;
    return result;
}

constexpr u128 kDigitLimit = powerOfTen(kMaxDigits); // smallest 39-digit magnitude

// Zero counts as one digit: 0 gives 1 and 999 gives 3.
int digitCount(u128 value)
{
    int count = 1;
    while (value >= 10) {
        value /= 10;
        ++count;
    }
    return count;
}

u128 magnitudeOf(Int128 value)
{
    // Negates in unsigned arithmetic, so the most negative Int128 yields its true magnitude,
    // 2^127.
    return value < 0 ? u128(0) - u128(value) : u128(value);
}

// Unsigned 512-bit integer for exact intermediate sums, products and scaled dividends.
class Wide
{
public:
    Wide() = default;
    // Fills the two low 64-bit limbs, least significant first; the other six stay zero.
    explicit Wide(u128 value)
        : m_limbs { uint64_t(value), uint64_t(value >> 64) }
    {
    }

    // True only for values of at most 38 digits: they fit the low two limbs and lie below 10^38.
    bool fitsMaxDigits() const
    {
        for (size_t i = 2; i < m_limbs.size(); ++i) {
            if (m_limbs[i] != 0)
                return false;
        }
        return toU128() < kDigitLimit;
    }
    u128 toU128() const { return (u128(m_limbs[1]) << 64) | m_limbs[0]; }

    // Schoolbook multiplication, one limb at a time. A carry out of the top limb is dropped, so
    // callers keep results within 512 bits.
    void multiplyBy(uint64_t factor)
    {
        u128 carry = 0;
        for (auto &limb : m_limbs) {
            const u128 product = u128(limb) * factor + carry;
            limb = uint64_t(product);
            carry = product >> 64;
        }
    }
    // Works in steps of at most 10^19, the largest power of ten that fits a 64-bit factor.
    void scaleByPowerOfTen(int n)
    {
        while (n > 0) {
            const int step = std::min(n, 19);
            multiplyBy(uint64_t(powerOfTen(step)));
            n -= step;
        }
    }
    // Divides in place; returns the remainder.
    uint64_t divideBy(uint64_t divisor)
    {
        // Walks from the top limb down, carrying the remainder into the high half of the next
        // step. Because the remainder stays below the divisor, each quotient digit fits 64 bits.
        u128 remainder = 0;
        for (size_t i = m_limbs.size(); i-- > 0;) {
            const u128 current = (remainder << 64) | m_limbs[i];
            m_limbs[i] = uint64_t(current / divisor);
            remainder = current % divisor;
        }
        return uint64_t(remainder);
    }
    // Binary long division by a divisor below 2^127; divides in place, returns the remainder.
    u128 divideBy(u128 divisor)
    {
        // Shifts in one bit at a time from the top. A divisor below 2^127 keeps the shifted
        // remainder below 2^128.
        Wide quotient;
        u128 remainder = 0;
        for (int bit = int(m_limbs.size()) * 64 - 1; bit >= 0; --bit) {
            remainder = (remainder << 1) | ((m_limbs[size_t(bit / 64)] >> (bit % 64)) & 1);
            if (remainder >= divisor) {
                remainder -= divisor;
                quotient.m_limbs[size_t(bit / 64)] |= uint64_t(1) << (bit % 64);
            }
        }
        *this = quotient;
        return remainder;
    }
    void add(const Wide &other)
    {
        u128 carry = 0;
        for (size_t i = 0; i < m_limbs.size(); ++i) {
            const u128 sum = u128(m_limbs[i]) + other.m_limbs[i] + carry;
            m_limbs[i] = uint64_t(sum);
            carry = sum >> 64;
        }
    }
    // Requires other <= *this.
    void subtract(const Wide &other)
    {
        uint64_t borrow = 0;
        for (size_t i = 0; i < m_limbs.size(); ++i) {
            const uint64_t left = m_limbs[i];
            const uint64_t difference = left - other.m_limbs[i] - borrow;
            // A borrow is needed when this limb is smaller than the other's, or equal to it with a
            // borrow pending. Unsigned wraparound already gives the right difference.
            borrow = (left < other.m_limbs[i] || (left == other.m_limbs[i] && borrow)) ? 1 : 0;
            m_limbs[i] = difference;
        }
    }
    std::strong_ordering operator<=>(const Wide &other) const
    {
        // The most significant differing limb decides the order.
        for (size_t i = m_limbs.size(); i-- > 0;) {
            if (m_limbs[i] != other.m_limbs[i])
                return m_limbs[i] <=> other.m_limbs[i];
        }
        return std::strong_ordering::equal;
    }
    bool operator==(const Wide &other) const = default;

    // Splits right into 64-bit halves. left times the high half is moved up one limb (times 2^64)
    // and added to left times the low half.
    static Wide product(u128 left, u128 right)
    {
        Wide low(left);
        low.multiplyBy(uint64_t(right));
        Wide high(left);
        high.multiplyBy(uint64_t(right >> 64));
        for (size_t i = high.m_limbs.size() - 1; i > 0; --i)
            high.m_limbs[i] = high.m_limbs[i - 1];
        high.m_limbs[0] = 0;
        low.add(high);
        return low;
    }

private:
    // Eight 64-bit limbs, least significant first.
    std::array<uint64_t, 8> m_limbs {};
};

// Carries sign, magnitude and exponent from normalise to make. The exponent is long long so values
// outside int can be range-checked before narrowing.
struct Parts
{
    bool negative = false;
    u128 magnitude = 0;
    long long exponent = 0;
};

// Rounds to 38 significant digits (half to even) and strips trailing zeros. `inexact` says
// non-zero digits were already dropped below the magnitude; callers keep at least one digit
// more than 38 whenever they set it, so the rounding sees it.
Parts normalise(bool negative, Wide magnitude, long long exponent, bool inexact = false)
{
    // dropped is the last digit divided off, or -1 when none was. belowDropped records whether any
    // digit under it was non-zero.
    int dropped = -1;
    bool belowDropped = inexact;
    while (!magnitude.fitsMaxDigits()) {
        // Each earlier dropped digit lies below the one about to be dropped, so a non-zero one
        // stays remembered.
        if (dropped > 0)
            belowDropped = true;
        dropped = int(magnitude.divideBy(uint64_t(10)));
        ++exponent;
    }
    u128 value = magnitude.toU128();
    // A dropped 5 rounds up only when something below it was non-zero or the kept value is odd.
    // For example, ...25 with nothing below keeps ...2, while ...35 becomes ...4.
    if (dropped > 5 || (dropped == 5 && (belowDropped || (value & 1)))) {
        // Rounding 38 nines up reaches 10^38, which is one digit too many, so it becomes 10^37
        // with the exponent raised by one.
        if (++value == kDigitLimit) {
            value /= 10;
            ++exponent;
        }
    }
    // Every zero comes out as the default Parts, positive with exponent 0, so all zeros compare
    // and print alike.
    if (value == 0)
        return {};
    // Stripping trailing zeros gives each value a single form: 1.50, stored as (150, -2), becomes
    // (15, -1).
    while (value % 10 == 0) {
        value /= 10;
        ++exponent;
    }
    return { negative, value, exponent };
}

// Zero passes whatever its exponent, although normalise has already reset it.
bool inRange(const Parts &parts)
{
    return parts.magnitude == 0 || (parts.exponent >= -kExponentLimit && parts.exponent <= kExponentLimit);
}

Decimal make(const Parts &parts)
{
    if (!inRange(parts))
        throw std::overflow_error("Decimal exponent out of range.");
    // A magnitude below 10^38 always fits the signed type.
    const auto mantissa = static_cast<Int128>(parts.magnitude);
    return Decimal::fromParts(parts.negative ? -mantissa : mantissa, int(parts.exponent));
}

std::string digitsOf(u128 value)
{
    std::string digits;
    do {
        digits.insert(digits.begin(), char('0' + int(value % 10)));
        value /= 10;
    } while (value != 0);
    return digits;
}

// Plain notation with at least `minimumFraction` digits after the point.
QString plainText(Int128 mantissa, int exponent, int minimumFraction)
{
    const std::string digits = digitsOf(magnitudeOf(mantissa));
    std::string whole;
    std::string fraction;
    // For example, mantissa -5 with exponent -3 gives whole "0" and fraction "005", printed as
    // "-0.005". Mantissa 12 with exponent 2 gives "1200".
    if (exponent >= 0) {
        // Zero prints as a single 0 whatever its exponent.
        whole = mantissa == 0 ? digits : digits + std::string(size_t(exponent), '0');
    } else {
        const size_t fractionLength = size_t(-exponent);
        if (digits.size() > fractionLength) {
            whole = digits.substr(0, digits.size() - fractionLength);
            fraction = digits.substr(digits.size() - fractionLength);
        } else {
            whole = "0";
            fraction = std::string(fractionLength - digits.size(), '0') + digits;
        }
    }
    if (fraction.size() < size_t(minimumFraction))
        fraction.append(size_t(minimumFraction) - fraction.size(), '0');
    std::string text = mantissa < 0 ? "-" + whole : whole;
    if (!fraction.empty())
        text += '.' + fraction;
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

} // namespace

// Goes through fromParts, so 1500 is kept as mantissa 15 with exponent 2.
Decimal::Decimal(long long value)
    : Decimal(fromParts(value, 0))
{
}

Decimal Decimal::fromParts(Int128 mantissa, int exponent)
{
    // An Int128 can hold 39 digits, so even a single input may be rounded here.
    const Parts parts = normalise(mantissa < 0, Wide(magnitudeOf(mantissa)), exponent);
    // Throws, whereas fromString returns empty for the same case.
    if (!inRange(parts))
        throw std::overflow_error("Decimal exponent out of range.");
    Decimal result;
    const auto magnitude = static_cast<Int128>(parts.magnitude);
    result.m_mantissa = parts.negative ? -magnitude : magnitude;
    result.m_exponent = int(parts.exponent);
    return result;
}

std::optional<Decimal> Decimal::fromString(QStringView text)
{
    qsizetype i = 0;
    const auto isDigit = [&](qsizetype at) { return at < text.size() && text[at] >= u'0' && text[at] <= u'9'; };
    const auto digitAt = [&](qsizetype at) { return int(text[at].unicode() - u'0'); };

    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';

    u128 magnitude = 0;
    // significant starts counting at the first non-zero digit. Leading zeros, as in 0.000123,
    // therefore use none of the 38 places but still move the exponent.
    int significant = 0;
    long long exponent = 0;
    int firstDropped = -1;
    bool belowDropped = false;
    bool sawDigit = false;
    const auto take = [&](int digit, bool inFraction) {
        sawDigit = true;
        if (significant < kMaxDigits) {
            magnitude = magnitude * 10 + unsigned(digit);
            if (magnitude != 0)
                ++significant;
            if (inFraction)
                --exponent;
        } else {
            if (firstDropped < 0)
                firstDropped = digit;
            else if (digit != 0)
                belowDropped = true;
            if (!inFraction)
                ++exponent;
        }
    };

    for (; isDigit(i); ++i)
        take(digitAt(i), false);
    if (i < text.size() && text[i] == u'.') {
        for (++i; isDigit(i); ++i)
            take(digitAt(i), true);
    }
    // A text of only a sign or a point is refused, while ".5" and "5." are both accepted.
    if (!sawDigit)
        return std::nullopt;

    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        bool exponentNegative = false;
        if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
            exponentNegative = text[i++] == u'-';
        if (!isDigit(i))
            return std::nullopt;
        long long written = 0;
        for (; isDigit(i); ++i)
            written = std::min(written * 10 + digitAt(i), 1'000'000'000LL);
        exponent += exponentNegative ? -written : written;
    }
    // Any trailing character, including a space, makes the whole text invalid.
    if (i != text.size())
        return std::nullopt;

    // For a 40-digit input, the first 38 digits are stored, the 39th is appended here, and the
    // 40th only sets belowDropped. normalise then rounds on digit 39 and knows whether anything
    // lay below it.
    Wide wide(magnitude);
    if (firstDropped >= 0) {
        // Keep the first dropped digit so that normalise rounds on it.
        wide.multiplyBy(10);
        wide.add(Wide(u128(firstDropped)));
        --exponent;
    }
    const Parts parts = normalise(negative, wide, exponent, belowDropped);
    // Checked here so an out-of-range exponent gives empty instead of the exception make would
    // throw.
    if (!inRange(parts))
        return std::nullopt;
    return make(parts);
}

std::optional<Decimal> Decimal::fromDouble(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    // to_chars writes forms such as "0.1" or "1e+300", and fromString reads both.
    std::array<char, 64> buffer {};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    if (error != std::errc())
        return std::nullopt;
    return fromString(QString::fromLatin1(buffer.data(), end - buffer.data()));
}

QString Decimal::toString() const
{
    return plainText(m_mantissa, m_exponent, 0);
}

QString Decimal::toString(int places) const
{
    places = std::max(places, 0);
    // Rounds first and then pads. 2.5 with two places prints as "2.50", and 1.005 with two places
    // rounds to 1.01.
    const Decimal value = rounded(places, Rounding::halfAwayFromZero);
    return plainText(value.m_mantissa, value.m_exponent, places);
}

double Decimal::toDouble() const
{
    // Builds scientific text such as "-15e-1" so that from_chars does a correctly rounded
    // conversion.
    const std::string text
        = (m_mantissa < 0 ? "-" : "") + digitsOf(magnitudeOf(m_mantissa)) + 'e' + std::to_string(m_exponent);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Out of range means too large or too small for a double. The exponent's sign decides between
    // infinity and zero, and the value's sign is kept.
    if (error == std::errc::result_out_of_range) {
        const bool huge = m_exponent > 0;
        const double size = huge ? std::numeric_limits<double>::infinity() : 0.0;
        return m_mantissa < 0 ? -size : size;
    }
    return value;
}

Decimal Decimal::rounded(int places, Rounding rounding) const
{
    // dropped is how many mantissa digits lie below the requested place. 0.125 is (125, -3), so
    // two places drops one digit. A negative places value rounds to tens, hundreds and so on.
    const long long dropped = -static_cast<long long>(m_exponent) - places;
    if (m_mantissa == 0 || dropped <= 0)
        return *this;
    // Everything lies below half of the last kept place.
    if (dropped > kMaxDigits)
        return Decimal();
    // dropped is at most 38 here, so unit fits 128 bits.
    const u128 unit = powerOfTen(int(dropped));
    const u128 magnitude = magnitudeOf(m_mantissa);
    u128 kept = magnitude / unit;
    const u128 rest = magnitude % unit;
    const u128 half = unit / 2;
    // Take 0.125 rounded to two places: unit is 10, kept is 12, rest is 5 and half is 5. Half away
    // from zero gives 13, half even keeps 12, and down keeps 12.
    switch (rounding) {
    case Rounding::halfAwayFromZero:
        if (rest >= half)
            ++kept;
        break;
    case Rounding::halfEven:
        if (rest > half || (rest == half && (kept & 1)))
            ++kept;
        break;
    case Rounding::down:
        break;
    }
    const auto mantissa = static_cast<Int128>(kept);
    // fromParts strips trailing zeros again, so 1.999 rounded to two places gives 2, not 2.00.
    return fromParts(m_mantissa < 0 ? -mantissa : mantissa, -places);
}

Decimal Decimal::operator+(const Decimal &other) const
{
    if (other.isZero())
        return *this;
    if (isZero())
        return other;
    // Aligns the terms by scaling the one with the larger exponent up by the gap, so both share
    // the smaller exponent.
    const Decimal &high = m_exponent >= other.m_exponent ? *this : other;
    const Decimal &low = m_exponent >= other.m_exponent ? other : *this;
    long long gap = static_cast<long long>(high.m_exponent) - low.m_exponent;
    Wide lowMagnitude(magnitudeOf(low.m_mantissa));
    if (gap > 80) {
        // The smaller term lies wholly below the result's last digit: a stand-in one digit
        // long rounds the same way and keeps the sum small.
        gap = 80;
        lowMagnitude = Wide(1);
    }
    Wide highMagnitude(magnitudeOf(high.m_mantissa));
    highMagnitude.scaleByPowerOfTen(int(gap));
    const long long exponent = static_cast<long long>(high.m_exponent) - gap;

    // Equal signs add the magnitudes. Different signs subtract the smaller magnitude from the
    // larger, and the result takes the larger one's sign.
    if (high.isNegative() == low.isNegative()) {
        highMagnitude.add(lowMagnitude);
        return make(normalise(high.isNegative(), highMagnitude, exponent));
    }
    if (highMagnitude >= lowMagnitude) {
        highMagnitude.subtract(lowMagnitude);
        return make(normalise(high.isNegative(), highMagnitude, exponent));
    }
    lowMagnitude.subtract(highMagnitude);
    return make(normalise(low.isNegative(), lowMagnitude, exponent));
}

Decimal Decimal::operator-(const Decimal &other) const
{
    // Negation only flips the mantissa, so subtraction reuses the alignment and rounding of
    // addition.
    return *this + (-other);
}

Decimal Decimal::operator*(const Decimal &other) const
{
    if (isZero() || other.isZero())
        return Decimal();
    // Two magnitudes below 10^38 give a product below 10^76, well within Wide, and normalise
    // rounds it back to 38 digits.
    const Wide product = Wide::product(magnitudeOf(m_mantissa), magnitudeOf(other.m_mantissa));
    return make(
        normalise(isNegative() != other.isNegative(), product, static_cast<long long>(m_exponent) + other.m_exponent));
}

Decimal Decimal::operator/(const Decimal &other) const
{
    if (other.isZero())
        throw std::domain_error("Decimal division by zero.");
    if (isZero())
        return Decimal();
    const u128 dividend = magnitudeOf(m_mantissa);
    const u128 divisor = magnitudeOf(other.m_mantissa);
    // Scale the dividend so the quotient has at least 39 digits, one beyond those kept.
    const int scale = kMaxDigits + 2 + digitCount(divisor) - digitCount(dividend);
    Wide quotient(dividend);
    quotient.scaleByPowerOfTen(scale);
    // The remainder is below the divisor, so it only marks whether the quotient is exact.
    const u128 remainder = quotient.divideBy(divisor);
    return make(normalise(isNegative() != other.isNegative(), quotient,
        static_cast<long long>(m_exponent) - other.m_exponent - scale, remainder != 0));
}

Decimal Decimal::operator-() const
{
    Decimal result = *this;
    // Magnitudes stay below 10^38, so the negation cannot overflow, and the result stays
    // normalised.
    result.m_mantissa = -m_mantissa;
    return result;
}

std::strong_ordering Decimal::operator<=>(const Decimal &other) const
{
    const auto sign = [](Int128 value) { return value < 0 ? -1 : (value > 0 ? 1 : 0); };
    const int ownSign = sign(m_mantissa);
    // Signs decide first, which also settles zero against non-zero without looking at any digits.
    if (ownSign != sign(other.m_mantissa))
        return ownSign <=> sign(other.m_mantissa);
    if (ownSign == 0)
        return std::strong_ordering::equal;

    u128 left = magnitudeOf(m_mantissa);
    u128 right = magnitudeOf(other.m_mantissa);
    // Position of the leading digit decides first; equal positions leave a gap of at most 37 digits.
    const int leftLead = digitCount(left) + m_exponent;
    const int rightLead = digitCount(right) + other.m_exponent;
    std::strong_ordering magnitudeOrder = leftLead <=> rightLead;
    if (magnitudeOrder == std::strong_ordering::equal) {
        // For example, 1.5 (15, -1) against 1.25 (125, -2): both lead at position 1, so 15 is
        // scaled to 150 and compared with 125.
        if (m_exponent > other.m_exponent)
            left *= powerOfTen(m_exponent - other.m_exponent);
        else
            right *= powerOfTen(other.m_exponent - m_exponent);
        magnitudeOrder = left <=> right;
    }
    if (ownSign > 0)
        return magnitudeOrder;
    // For negative values the larger magnitude is the smaller number, so the order is reversed.
    return 0 <=> magnitudeOrder;
}

QJsonValue JsonCoding<Decimal>::encode(const Decimal &value, const CodingOptions &)
{
    // Written as a double, a whole number past 2^53 would come back as another number.
    if (value.exponent() >= 0) {
        // Multiplies the mantissa out and stops early once it leaves the symmetric 64-bit range.
        // Mantissa 15 with exponent 2 becomes 1500 and is written as an integer.
        constexpr Int128 largest = std::numeric_limits<qint64>::max();
        Int128 whole = value.mantissa();
        for (int i = 0; i < value.exponent() && whole >= -largest && whole <= largest; ++i)
            whole *= 10;
        if (whole >= -largest && whole <= largest)
            return static_cast<qint64>(whole);
    }
    // Fractions and wider whole numbers fall back to the nearest double.
    return value.toDouble();
}

Decimal JsonCoding<Decimal>::decode(const QJsonValue &value, const CodingOptions &, const QString &path)
{
    if (!value.isDouble())
        json::typeMismatch(QStringLiteral("a number"), value, path);
    // Whole numbers read from text keep all their digits.
    const QVariant variant = value.toVariant();
    if (variant.typeId() == QMetaType::LongLong)
        return Decimal(variant.toLongLong());
    // Other numbers go through their double, so 0.1 decodes as exactly 0.1. An empty result from
    // fromDouble becomes the data-corrupted error at the same path.
    if (auto decimal = Decimal::fromDouble(value.toDouble()))
        return *decimal;
    throw DecodingError(DecodingError::Kind::dataCorrupted, QStringLiteral("The number does not fit a decimal."), path);
}

} // namespace velmorant
