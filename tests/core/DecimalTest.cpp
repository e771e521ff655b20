/*
 * Specifies Decimal, a base-ten number type used for prices. It covers exact arithmetic where
 * binary doubles drift, rounding to a given number of places under three modes, strict text
 * parsing, and conversion to and from double. It also covers the 38-significant-digit limit on
 * results, ordering by value whatever the exponent, and JSON coding that keeps every digit. Each
 * test is a table checked row by row, with SCOPED_TRACE naming the row.
 */
#include "core/Decimal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <stdexcept>

namespace velmorant {
// gtest finds PrintTo in the value's namespace, so failure messages show the decimal as text
// instead of raw bytes.
void PrintTo(const Decimal &value, std::ostream *out)
{
    *out << value.toString().toStdString();
}
} // namespace velmorant

namespace decimal_test {

using namespace velmorant;

namespace {

// Parses or throws, so a typo in a literal fails the test instead of yielding some default value.
Decimal dec(const char *text)
{
    const auto value = Decimal::fromString(QString::fromLatin1(text));
    if (!value)
        throw std::invalid_argument(std::string("not a decimal: ") + text);
    return *value;
}

using Rounding = Decimal::Rounding;

TEST(DecimalTest, PricingArithmeticIsExact)
{
    // plain is toString() with trailing zeros dropped; twoPlaces is toString(2), which pads or
    // rounds to two places, e.g. 291.66375 gives 291.66 and 320.826 gives 320.83.
    const struct
    {
        const char *name;
        Decimal value;
        const char *plain;
        const char *twoPlaces;
    } cases[] = {
        { "500 x 0.85", Decimal(500) * dec("0.85"), "425", "425.00" },
        { "425 - 20 - 15", Decimal(425) - Decimal(20) - Decimal(15), "390", "390.00" },
        { "390 x 11 / 10", Decimal(390) * Decimal(11) / Decimal(10), "429", "429.00" },
        { "333.33 x 0.875", dec("333.33") * dec("0.875"), "291.66375", "291.66" },
        { "291.66 x 11 / 10", dec("291.66") * Decimal(11) / Decimal(10), "320.826", "320.83" },
        // A binary double makes this 110.05499... and rounds down.
        { "100.05 x 11 / 10", dec("100.05") * Decimal(11) / Decimal(10), "110.055", "110.06" },
        { "0.1 + 0.2", dec("0.1") + dec("0.2"), "0.3", "0.30" },
        { "19.99 - 20", dec("19.99") - Decimal(20), "-0.01", "-0.01" },
        { "-2.5 x -4", dec("-2.5") * dec("-4"), "10", "10.00" },
        { "1.10 - 1.1", dec("1.10") - dec("1.1"), "0", "0.00" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.value.toString(), QString::fromLatin1(c.plain));
        EXPECT_EQ(c.value.toString(2), QString::fromLatin1(c.twoPlaces));
    }
}

// halfEven sends a tie to the even last digit (0.125 to 0.12, 0.135 to 0.14), halfAwayFromZero
// moves a tie outward, and down truncates toward zero, so -0.129 gives -0.12.
TEST(DecimalTest, RoundingModes)
{
    const struct
    {
        const char *value;
        int places;
        Rounding rounding;
        const char *expected;
    } cases[] = {
        { "0.125", 2, Rounding::halfAwayFromZero, "0.13" },
        { "0.125", 2, Rounding::halfEven, "0.12" },
        { "0.135", 2, Rounding::halfEven, "0.14" },
        { "0.129", 2, Rounding::down, "0.12" },
        { "-0.125", 2, Rounding::halfAwayFromZero, "-0.13" },
        { "-0.125", 2, Rounding::halfEven, "-0.12" },
        { "-0.135", 2, Rounding::halfEven, "-0.14" },
        { "-0.129", 2, Rounding::down, "-0.12" },
        { "2.5", 0, Rounding::halfEven, "2" },
        { "3.5", 0, Rounding::halfEven, "4" },
        { "-2.5", 0, Rounding::halfAwayFromZero, "-3" },
        { "0.1251", 2, Rounding::halfEven, "0.13" }, // above the half, not a tie
        { "291.66375", 2, Rounding::halfAwayFromZero, "291.66" },
        { "9.995", 2, Rounding::halfAwayFromZero, "10" },
        { "0.005", 2, Rounding::halfEven, "0" },
        { "-0.004", 2, Rounding::halfAwayFromZero, "0" },
        { "1.2", 5, Rounding::halfEven, "1.2" },
        { "1e-50", 2, Rounding::halfAwayFromZero, "0" },
        { "12345678901234567890123456789012345678", 2, Rounding::halfEven, "12345678901234567890123456789012345678" },
    };
    // rounded drops trailing zeros (9.995 gives 10, not 10.00) and never adds places (1.2 at five
    // places stays 1.2). A negative value that rounds to zero prints as 0.
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.value) + " to " + std::to_string(c.places));
        EXPECT_EQ(dec(c.value).rounded(c.places, c.rounding).toString(), QString::fromLatin1(c.expected));
    }
}

// Parsing accepts a sign, leading zeros, a missing integer or fraction part, and an exponent with
// either case of e; negative zero prints as 0.
TEST(DecimalTest, TextRoundTrip)
{
    const struct
    {
        const char *text;
        const char *plain;
        const char *twoPlaces;
    } cases[] = {
        { "1.50", "1.5", "1.50" },
        { "-0.0", "0", "0.00" },
        { "+3", "3", "3.00" },
        { "007.50", "7.5", "7.50" },
        { ".5", "0.5", "0.50" },
        { "5.", "5", "5.00" },
        { "1e3", "1000", "1000.00" },
        { "1.5E-3", "0.0015", "0.00" },
        { "-0.005", "-0.005", "-0.01" },
        { "-0.001", "-0.001", "0.00" },
        { "12.5e+1", "125", "125.00" },
        // 39 digits round to 38, half to even.
        { "123456789012345678901234567890123456785", "123456789012345678901234567890123456780", nullptr },
        { "123456789012345678901234567890123456775", "123456789012345678901234567890123456780", nullptr },
        { "1234567890123456789012345678901234567850001", "1234567890123456789012345678901234567900000", nullptr },
        { "0.0000000000000000000000000000000000000000012345678901234567890123456789012345678",
            "0.0000000000000000000000000000000000000000012345678901234567890123456789012345678", "0.00" },
    };
    // The 43-digit row is above a tie: the digits after the 38th are 50001, so ...45678 rounds up
    // to ...45679 and the dropped places print as zeros.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const Decimal value = dec(c.text);
        EXPECT_EQ(value.toString(), QString::fromLatin1(c.plain));
        if (c.twoPlaces) {
            EXPECT_EQ(value.toString(2), QString::fromLatin1(c.twoPlaces));
        }
        // Reading the printed text back gives an equal value, so toString loses no digits.
        EXPECT_EQ(Decimal::fromString(value.toString()), value);
    }
}

TEST(DecimalTest, RejectsMalformedText)
{
    // Rejected inputs: empty or sign-only text, surrounding or inner spaces, grouping marks, hex,
    // words such as inf and NaN, non-ASCII digits, and an exponent too large to hold.
    const char16_t *cases[] = { u"", u".", u"-", u"+", u" 1", u"1 ", u"1,000", u"1_000", u"1e", u"1e+", u"e5", u"0x10",
        u"1.2.3", u"--1", u"+-1", u"inf", u"NaN", u"\u0661", u"\uFF11", u"1e5000", u"1\u00A0000" };
    for (const char16_t *text : cases) {
        SCOPED_TRACE(QString::fromUtf16(text).toStdString());
        EXPECT_FALSE(Decimal::fromString(QStringView(text)).has_value());
    }
    // A zero mantissa is accepted even with an exponent that is rejected for 1.
    EXPECT_EQ(Decimal::fromString(u"0e5000"), Decimal(0));
}

TEST(DecimalTest, FromDoubleUsesShortestText)
{
    const struct
    {
        double value;
        const char *plain;
    } cases[] = {
        { 0.1, "0.1" },
        { 150.0, "150" },
        { 199.99, "199.99" },
        { 12.5, "12.5" },
        { -0.0, "0" },
        { 0.1 + 0.2, "0.30000000000000004" },
        { 1e21, "1000000000000000000000" },
        { -1.5e-7, "-0.00000015" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.plain);
        const auto decimal = Decimal::fromDouble(c.value);
        ASSERT_TRUE(decimal.has_value());
        EXPECT_EQ(decimal->toString(), QString::fromLatin1(c.plain));
        EXPECT_EQ(decimal->toDouble(), c.value);
    }
    EXPECT_EQ(Decimal::fromDouble(0.1), Decimal::fromString(u"0.1"));
    // NaN and infinity have no decimal value. In the other direction, magnitudes outside double's
    // range become 0 or infinity.
    EXPECT_FALSE(Decimal::fromDouble(std::numeric_limits<double>::quiet_NaN()).has_value());
    EXPECT_FALSE(Decimal::fromDouble(std::numeric_limits<double>::infinity()).has_value());
    EXPECT_EQ(dec("1e-1000").toDouble(), 0.0);
    EXPECT_EQ(dec("-1e500").toDouble(), -std::numeric_limits<double>::infinity());
}

// Quotients keep 38 significant digits with the last one rounded, so 2/3 ends in 7. Exact
// quotients such as 1/8 stay short, and the 1e-10 row shows that leading zeros are not counted.
TEST(DecimalTest, DivisionKeeps38Digits)
{
    const struct
    {
        const char *dividend;
        const char *divisor;
        const char *quotient;
    } cases[] = {
        { "1", "3", "0.33333333333333333333333333333333333333" },
        { "2", "3", "0.66666666666666666666666666666666666667" },
        { "-1", "3", "-0.33333333333333333333333333333333333333" },
        { "1", "7", "0.14285714285714285714285714285714285714" },
        { "1e-10", "3", "0.000000000033333333333333333333333333333333333333" },
        { "1", "8", "0.125" },
        { "10", "-4", "-2.5" },
        { "0", "5", "0" },
        { "98765432109876543210987654321098765432", "12345678901234567890123456789012345678",
            "8.0000000729000006633900060368490549359" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.dividend) + " / " + c.divisor);
        EXPECT_EQ((dec(c.dividend) / dec(c.divisor)).toString(), QString::fromLatin1(c.quotient));
    }
    // Division by zero throws domain_error instead of giving a value.
    EXPECT_THROW(Decimal(1) / Decimal(0), std::domain_error);
}

TEST(DecimalTest, WideResultsRoundTo38Digits)
{
    // The exact 76-digit product is kept as 38 significant digits at exponent 75.
    EXPECT_EQ((dec("12345678901234567890123456789012345678") * dec("98765432109876543210987654321098765432")),
        dec("1.2193263113702179522618503273386678859e75"));
    EXPECT_EQ(dec("99999999999999999999999999999999999999") + Decimal(1), dec("1e38"));
    // An addend below the 38th significant digit of the larger one is lost, so 1e900 + 1 is
    // exactly 1e900 and the subtraction gives 0.
    EXPECT_EQ(dec("0.1") + dec("1e-40"), dec("0.1"));
    EXPECT_EQ(dec("1e900") + Decimal(1) - dec("1e900"), Decimal(0));
    EXPECT_EQ(dec("1e900") - dec("1e-900"), dec("1e900"));
    // A result whose exponent leaves the supported range throws overflow_error, and that includes
    // a result that is too small: 1e-999 / 1e10 throws instead of becoming 0.
    EXPECT_THROW(dec("1e999") * dec("1e10"), std::overflow_error);
    EXPECT_THROW(dec("1e-999") / dec("1e10"), std::overflow_error);
}

TEST(DecimalTest, OrdersByValueAcrossExponents)
{
    const struct
    {
        const char *left;
        const char *right;
        std::strong_ordering order;
    } cases[] = {
        { "1.50", "1.5", std::strong_ordering::equal },
        { "1e2", "100", std::strong_ordering::equal },
        { "-0", "0", std::strong_ordering::equal },
        { "1.5", "1.51", std::strong_ordering::less },
        { "-1.5", "-1.49", std::strong_ordering::less },
        { "10", "9.99", std::strong_ordering::greater },
        { "-0.001", "0", std::strong_ordering::less },
        { "0.001", "-1000", std::strong_ordering::greater },
        { "12345678901234567890123456789012345678", "1.2e37", std::strong_ordering::greater },
        { "1e-900", "1e900", std::strong_ordering::less },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.left) + " <=> " + c.right);
        // Ordering is by value, not by representation, so 1.50 equals 1.5. 0 <=> order swaps less
        // and greater for the reversed operands.
        EXPECT_EQ(dec(c.left) <=> dec(c.right), c.order);
        EXPECT_EQ(dec(c.right) <=> dec(c.left), 0 <=> c.order);
    }
}

TEST(DecimalTest, JsonNumbersDecodeThroughTheirDigits)
{
    // JSON numbers decode from their digits, not through a double: 9007199254740993 is 2^53 + 1,
    // which no double holds, yet it comes back exactly.
    const QJsonValue numbers = parseJson("[0.1, 5526, 12.5, 199.99, 9007199254740993, -3e-2]");
    const char *expected[] = { "0.1", "5526", "12.5", "199.99", "9007199254740993", "-0.03" };
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(expected[i]);
        EXPECT_EQ(decodeJsonValue<Decimal>(numbers.toArray().at(i)).toString(), QString::fromLatin1(expected[i]));
    }
    // Strings, booleans and arrays are type mismatches, even a string that holds digits.
    for (const QJsonValue &wrong :
        { QJsonValue(QStringLiteral("1")), QJsonValue(true), QJsonValue(QJsonArray { 1 }) }) {
        try {
            decodeJsonValue<Decimal>(wrong);
            ADD_FAILURE() << "decoded a non-number";
        } catch (const DecodingError &error) {
            EXPECT_EQ(error.kind(), DecodingError::Kind::typeMismatch);
        }
    }
    // Encoding gives a JSON number, not a string, with the trailing zero dropped.
    EXPECT_EQ(encodeJsonValue(dec("425.50")), QJsonValue(425.5));
}

// Fuzz input: a price of 166666666666666299.99 read as 166666666666666304 and, once written as a
// double, came back as 166666666666666300.
TEST(DecimalTest, FuzzInputPrice166666666666666299_99)
{
    // Each value must survive decode, encode, serialise, parse and decode unchanged, including
    // values past double precision and 1e19, which is beyond the signed 64-bit range.
    const QJsonArray numbers
        = parseJson("[166666666666666299.99, -111111111111111111, 9007199254740993, -9223372036854775807, 1e19, 0.1]")
              .toArray();
    for (const QJsonValue &number : numbers) {
        const Decimal value = decodeJsonValue<Decimal>(number);
        SCOPED_TRACE(value.toString().toStdString());
        const QJsonValue written = parseJson(serializeJson(QJsonArray { encodeJsonValue(value) })).toArray().at(0);
        EXPECT_EQ(decodeJsonValue<Decimal>(written), value);
    }
}

} // namespace

} // namespace decimal_test
