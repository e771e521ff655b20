// Decimal texts: a read value prints and reads back to itself, and the arithmetic that money
// uses keeps its laws on it.
#include "FuzzSupport.h"

#include "core/Decimal.h"

#include <stdexcept>

using namespace velmorant;

// Inputs that do not parse as a decimal end the run at once, so every later law is tested only on
// values that fromString accepts.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = fuzz::textOf(data, size);
    const auto value = Decimal::fromString(text);
    if (!value)
        return 0;
    const QString printed = value->toString();
    fuzz::check(Decimal::fromString(printed) == value, "a printed decimal reads back to itself",
        text + QStringLiteral(" -> ") + printed);
    // The two-place text must parse to exactly rounded(2), whatever rounding rule rounded uses.
    // This ties the printer and the rounder to a single rule.
    const QString places = value->toString(2);
    fuzz::check(Decimal::fromString(places) == value->rounded(2), "two places print the value rounded to two places",
        text + QStringLiteral(" -> ") + places);
    fuzz::check(value->rounded(2).rounded(2) == value->rounded(2), "rounding twice changes nothing", text);
    fuzz::check((*value - *value).isZero(), "a value less itself is zero", text);
    fuzz::check(*value + Decimal() == *value && *value * Decimal(1) == *value, "zero and one are neutral", text);
    fuzz::check(-(-*value) == *value, "negating twice gives the value", text);
    // A std::overflow_error thrown here is turned into a broken promise that carries the input
    // text, instead of escaping the fuzz target.
    try {
        fuzz::check(*value / Decimal(1) == *value, "dividing by one gives the value", text);
    } catch (const std::overflow_error &) {
        fuzz::fail("dividing by one overflows", text);
    }
    // fromDouble may refuse a double. Only an accepted double has to come back to the same double.
    if (const auto fromDouble = Decimal::fromDouble(value->toDouble()))
        fuzz::check(fromDouble->toDouble() == value->toDouble(), "a decimal's double survives its shortest text", text);
    return 0;
}
