/*
 * Tests the display helpers and JSON coding of TradeInEstimate. The store-credit text and the
 * pricing note come from the attached breakdown when there is one, and otherwise from the raw
 * value and the match flag. Coding round-trips a full estimate, leaves out absent optional fields,
 * and rejects an object missing isMatched.
 */
#include "tradein/TradeInEstimate.h"

#include <gtest/gtest.h>

namespace trade_in_estimate_test {

using namespace velmorant;

namespace {

// The text must be a valid decimal, because the optional result is dereferenced without a check.
Decimal dec(const char *text)
{
    return *Decimal::fromString(QString::fromLatin1(text));
}

// The hash and modifier stay fixed; only the cash and store-credit amounts vary between cases.
TradeInQuoteBreakdown breakdown(const char *cash, const char *storeCredit)
{
    return { "BAAYYNN", TradeInHashSchema::macBook, dec("0.85"), Decimal(500), dec("425"), {}, dec(cash),
        dec(storeCredit), "Prices", "Modifiers" };
}

TEST(TradeInEstimate, NoteAndStoreCredit)
{
    struct Case
    {
        const char *name;
        std::optional<Decimal> raw;
        bool matched;
        std::optional<TradeInQuoteBreakdown> pricing;
        QString storeCredit;
        QString note;
    };
    const QString applied = "Condition and included-item adjustments have been applied.";
    // Without a breakdown, store credit is the raw value × 1.1: 100.05 × 1.1 = 110.055, which
    // rounds half away from zero to £110.06. With a breakdown, its store-credit price is shown and
    // the note reports applied adjustments, even when unmatched. With no value at all, the text
    // reads "Unavailable".
    const Case cases[] = {
        { "half away from zero", dec("100.05"), true, std::nullopt, "£110.06",
            "Pricing may change after condition checks." },
        { "breakdown wins over raw value", dec("1"), false, breakdown("390", "429"), "£429.00", applied },
        { "breakdown without raw value", std::nullopt, true, breakdown("1234.5", "1357.95"), "£1,357.95", applied },
        { "nothing known", std::nullopt, true, std::nullopt, "Unavailable",
            "Pricing may change after condition checks." },
        { "unmatched", dec("0"), false, std::nullopt, "£0.00", "Open checkout to confirm this Mac manually." },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TradeInEstimate estimate;
        estimate.rawValue = c.raw;
        estimate.isMatched = c.matched;
        estimate.pricingBreakdown = c.pricing;
        EXPECT_EQ(estimate.storeCreditDisplayValue(), c.storeCredit);
        EXPECT_EQ(estimate.pricingNote(), c.note);
    }
}

TEST(TradeInEstimate, Coding)
{
    // This estimate has every field filled in, including a missing-ID list that contains an empty
    // string.
    TradeInEstimate estimate { "£390.00", dec("390.00"), "Prices + Modifiers", Date { 5000 }, true, { "812", "" },
        breakdown("390", "429") };
    EXPECT_EQ(decodeJson<TradeInEstimate>(encodeJson(estimate)), estimate);

    estimate.rawValue.reset();
    estimate.pricingBreakdown.reset();
    // Absent optional fields are left out of the object rather than written as null, and the date
    // is written as the number 5000.
    const QJsonObject object = encodeJsonValue(estimate).toObject();
    EXPECT_EQ(
        object, parseJson(R"({"displayValue":"£390.00","source":"Prices + Modifiers","checkedAt":5000,"isMatched":true,
                      "missingComponentIDs":["812",""]})"));
    EXPECT_EQ(decodeJsonValue<TradeInEstimate>(object), estimate);

    // isMatched is required even though the other fields decode without it.
    QJsonObject withoutMatch = object;
    withoutMatch.remove(u"isMatched");
    EXPECT_THROW(decodeJsonValue<TradeInEstimate>(withoutMatch), DecodingError);
}

} // namespace

} // namespace trade_in_estimate_test
