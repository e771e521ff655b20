/*
 * Tests the JSON coding of trade-in quote records and the wording and equality of quote errors. A
 * sample breakdown is encoded, checked key by key and decoded back to an equal value, both with
 * and without deductions. Dropping any one of the ten keys, or giving an unknown schema name, must
 * make decoding throw DecodingError. Modifier records compare by numeric value, so differently
 * written decimals decode as equal.
 */
#include "tradein/QuoteRecords.h"
#include "core/DecodingError.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace quote_records_test {

using namespace velmorant;

namespace {

// Fields follow the breakdown's order: hash, schema, modifier 0.9, base 425.50, adjusted 382.95,
// deductions (empty), cash 382.95, store credit 421.25, price source and modifier source.
TradeInQuoteBreakdown sampleBreakdown()
{
    return { "MB-A1B2C3", TradeInHashSchema::macBook, Decimal::fromParts(9, -1), Decimal::fromParts(42550, -2),
        Decimal::fromParts(38295, -2), {}, Decimal::fromParts(38295, -2), Decimal::fromParts(42125, -2), "Catalogue",
        "Firebase SQL Connect" };
}

TEST(TradeInQuoteBreakdown, RoundTripsAndNeedsEveryKey)
{
    TradeInQuoteBreakdown breakdown = sampleBreakdown();
    const QJsonObject json = encodeJsonValue(breakdown).toObject();
    // An empty deduction list is written as an empty array rather than left out, which is why
    // removing "deductions" below counts as a missing key.
    EXPECT_EQ(json.value("deductions"), QJsonValue(QJsonArray()));
    EXPECT_EQ(json.value("schema"), "macBook");
    EXPECT_EQ(decodeJsonValue<TradeInQuoteBreakdown>(json), breakdown);

    breakdown.deductions = { { TradeInFixedDeductionKind::keyboardLayout, Decimal(25) },
        { TradeInFixedDeductionKind::power, Decimal(0) } };
    const QJsonObject withDeductions = encodeJsonValue(breakdown).toObject();
    EXPECT_EQ(withDeductions.value("deductions").toArray().at(0).toObject().value("kind"), "keyboardLayout");
    EXPECT_EQ(decodeJsonValue<TradeInQuoteBreakdown>(withDeductions), breakdown);

    // Every one of these ten keys is required; each pass removes just one from the otherwise valid
    // object.
    for (const char *key : { "hash", "schema", "modifier", "basePrice", "adjustedPrice", "deductions", "cashPrice",
             "storeCreditPrice", "priceSource", "modifierSource" }) {
        SCOPED_TRACE(key);
        QJsonObject missing = json;
        missing.remove(QString::fromUtf8(key));
        EXPECT_THROW(decodeJsonValue<TradeInQuoteBreakdown>(missing), DecodingError);
    }
    // "laptop" is not a schema case name, so decoding rejects it even though all keys are present.
    QJsonObject laptop = json;
    laptop.insert("schema", "laptop");
    EXPECT_THROW(decodeJsonValue<TradeInQuoteBreakdown>(laptop), DecodingError);
}

TEST(TradeInHashModifierRecord, ModifiersCompareByValue)
{
    // 0.9 and 0.90 differ only in written scale, and the records still compare equal, so Decimal
    // equality goes by value.
    const auto point9 = decodeJson<TradeInHashModifierRecord>(R"({"hash": "H", "modifier": 0.9})");
    const auto point90 = decodeJson<TradeInHashModifierRecord>(R"({"hash": "H", "modifier": 0.90})");
    EXPECT_EQ(point9, point90);
    EXPECT_EQ(point9.modifier, Decimal::fromParts(9, -1));
    // The modifier is required; a record carrying only a hash fails to decode.
    EXPECT_THROW(decodeJson<TradeInHashModifierRecord>(R"({"hash": "H"})"), DecodingError);
}

TEST(TradeInQuoteError, DescriptionsPerCase)
{
    struct Case
    {
        TradeInQuoteError error;
        const char *description;
    };
    // Each error case has its own fixed sentence, with the case's payload inserted where it has
    // one.
    const Case cases[] = {
        { TradeInQuoteError::incompleteAnswers("Body condition"),
            "A required pricing answer is missing: Body condition." },
        { TradeInQuoteError::unsupportedDevice("Mac Pro"), "No condition hash schema is configured for Mac Pro." },
        { TradeInQuoteError::missingHash("MB-1"), "No price modifier exists for condition hash MB-1." },
        { TradeInQuoteError::missingBasePrice(), "The full component price is unavailable." },
        { TradeInQuoteError::missingModelRecord(), "The detected model record is unavailable." },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.description);
        EXPECT_EQ(c.error.errorDescription(), c.description);
    }
    // Errors compare by case, and within a case by payload, so two missingHash errors with
    // different hashes differ.
    EXPECT_NE(TradeInQuoteError::missingBasePrice(), TradeInQuoteError::missingModelRecord());
    EXPECT_NE(TradeInQuoteError::missingHash("A"), TradeInQuoteError::missingHash("B"));
}

} // namespace

} // namespace quote_records_test
