/*
 * Tests the text helpers used by the specification accuracy checks. The normalisers lower-case
 * text and keep only letters and digits, and the processor form also drops the words "apple" and
 * "processor". coreCountBeforeCore reads the first count written before "core" or "cores".
 * capacityInGigabytes reads the first GB or TB size and converts TB at 1024. Text that cannot be
 * read, numbers too large to fit, and unsupported units all give no value.
 */
#include "tradein/SpecificationAccuracyText.h"

#include <gtest/gtest.h>

namespace specification_accuracy_text_test {

using namespace velmorant;

namespace {

TEST(SpecificationAccuracyText, Normalisers)
{
    struct Case
    {
        QString text;
        QString alphanumeric;
        QString processor;
    };
    // Any letter or number character survives, including accented letters, ½ and ①, while the en
    // dash, commas and brackets are dropped. "apple" is removed wherever it appears, at either
    // end.
    const Case cases[] = {
        { "MacBook Pro 14-inch", "macbookpro14inch", "macbookpro14inch" },
        { "Apple M2 Pro Processor", "applem2proprocessor", "m2pro" },
        { "M2 Pro, 10-Core Processor", "m2pro10coreprocessor", "m2pro10core" },
        { "APPLE m1 (PROCESSOR) apple", "applem1processorapple", "m1" },
        { "Café – Ünïcode ½ ①", "caféünïcode½①", "caféünïcode½①" },
        { " ,-()", "", "" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(normalizedAlphanumeric(c.text), c.alphanumeric);
        EXPECT_EQ(normalizedProcessorName(c.text), c.processor);
    }
    // Combining marks stay, emoji (outside the basic plane) go.
    EXPECT_EQ(normalizedAlphanumeric(QString::fromUtf8("e\u0301 \U0001F600x")), QString::fromUtf8("e\u0301x"));
}

TEST(SpecificationAccuracyText, CoreCountBeforeCore)
{
    struct Case
    {
        QString text;
        std::optional<std::int64_t> count;
    };
    // Only the first count is taken, and the case of "core" does not matter. Superscript digits
    // and a run of digits too long to fit give no value.
    const Case cases[] = {
        { "Apple M2 Pro 19-Core GPU", 19 },
        { "10-Core", 10 },
        { "16 CORE graphics, 32-core later", 16 },
        { "Core Graphics", std::nullopt },
        { "M3 Graphics", std::nullopt },
        { "8 cores", 8 },
        { "M2 ²-core", std::nullopt }, // a numeric run that is no decimal integer
        { "99999999999999999999-Core", std::nullopt },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(coreCountBeforeCore(c.text), c.count);
    }
}

TEST(SpecificationAccuracyText, CapacityInGigabytes)
{
    struct Case
    {
        QString text;
        std::optional<std::int64_t> gigabytes;
    };
    // TB sizes are multiplied by 1024, so 1.5 TB becomes 1536. Only the first size counts, and 0.5
    // GB rounds away from zero to 1. MB sizes and numbers too long to fit give no value.
    const Case cases[] = {
        { "1TB SSD", 1024 },
        { "1.5 tb", 1536 },
        { "16GB Unified Memory", 16 },
        { "Unknown SSD Storage", std::nullopt },
        { "512GB SSD Storage", 512 },
        { "Storage 0.5gb then 2TB", 1 }, // first match, halves away from zero
        { "2 TB", 2048 },
        { "8 MB", std::nullopt },
        { QString(400, u'9') + "GB", std::nullopt },
        { "99999999999999999999GB", std::nullopt },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.left(40).toStdString());
        EXPECT_EQ(capacityInGigabytes(c.text), c.gigabytes);
    }
}

} // namespace

} // namespace specification_accuracy_text_test
