/*
 * Checks the estimate currency formatter against a table of amounts: a pound sign, comma grouping
 * every three digits, exactly two decimals, and half-to-even rounding.
 */
#include "tradein/EstimateCurrencyFormatter.h"

#include <gtest/gtest.h>

namespace estimate_currency_formatter_test {

using namespace velmorant;

namespace {

// Dereferences without checking, so every literal here must parse as a Decimal.
Decimal dec(const char *text)
{
    return *Decimal::fromString(QString::fromLatin1(text));
}

TEST(EstimateCurrencyFormatter, PoundsWithGroupingAndTwoDigits)
{
    struct Case
    {
        const char *amount;
        QString text;
    };
    // Under half to even, 0.125 becomes 0.12. -0.001 rounds to zero and shows no minus sign. Other
    // negatives put the sign before the pound sign.
    const Case cases[] = {
        { "429", "£429.00" },
        { "1234.5", "£1,234.50" },
        { "0", "£0.00" },
        { "0.1", "£0.10" },
        { "999.99", "£999.99" },
        { "1000", "£1,000.00" },
        { "1234567.891", "£1,234,567.89" },
        { "110.055", "£110.06" }, // half to even at the third place: 110.055 -> 110.06
        { "0.125", "£0.12" },
        { "-5", "-£5.00" },
        { "-0.001", "£0.00" },
    };
    const auto formatter = makeEstimateCurrencyFormatter();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.amount);
        EXPECT_EQ(formatter.string(dec(c.amount)), c.text);
    }
}

} // namespace

} // namespace estimate_currency_formatter_test
