/*
 * Declares the records of a trade-in quote: the catalogue multiplier for a condition hash, the
 * schema choosing which answers form that hash, the fixed deductions, the full price breakdown,
 * and the error returned when no quote is computed. EnumTexts tables give the enums their JSON
 * spellings, and JsonFields tables give the records their keys. A TradeInQuoteError can only be
 * built through its named factories, each of which fixes the case and whether a payload is
 * carried.
 */
#pragma once

#include "core/Decimal.h"
#include "core/JsonFields.h"
#include "platform/Error.h"

#include <QString>

#include <vector>

namespace velmorant {

// The catalogue's price multiplier for one condition hash.
struct TradeInHashModifierRecord
{
    QString hash;
    Decimal modifier;

    bool operator==(const TradeInHashModifierRecord &) const = default;
};

// Which answers make up the condition hash.
enum class TradeInHashSchema { macBook, allInOneDesktop, headlessDesktop };

template <> struct EnumTexts<TradeInHashSchema>
{
    using S = TradeInHashSchema;
    // These texts are the JSON spellings of the schema. Renaming one changes what a breakdown's
    // "schema" key reads and writes.
    static constexpr std::array values { std::pair { S::macBook, "macBook" },
        std::pair { S::allInOneDesktop, "allInOneDesktop" }, std::pair { S::headlessDesktop, "headlessDesktop" } };
};

// The included-item deductions, in the order they are applied and listed.
enum class TradeInFixedDeductionKind { accessories, keyboardLayout, power };

template <> struct EnumTexts<TradeInFixedDeductionKind>
{
    using K = TradeInFixedDeductionKind;
    static constexpr std::array values { std::pair { K::accessories, "accessories" },
        std::pair { K::keyboardLayout, "keyboardLayout" }, std::pair { K::power, "power" } };
};

// One applied deduction; a breakdown holds at most one of each kind.
struct TradeInFixedDeduction
{
    TradeInFixedDeductionKind kind = TradeInFixedDeductionKind::accessories;
    Decimal amount;

    // The kind's text doubles as the id, so ids are unique within a breakdown only while it holds
    // at most one deduction per kind.
    QString id() const { return enumText(kind); }
    bool operator==(const TradeInFixedDeduction &) const = default;
};

// One price calculation.
struct TradeInQuoteBreakdown
{
    QString hash;
    TradeInHashSchema schema = TradeInHashSchema::macBook;
    Decimal modifier;
    Decimal basePrice;
    Decimal adjustedPrice;
    std::vector<TradeInFixedDeduction> deductions;
    Decimal cashPrice;
    Decimal storeCreditPrice;
    QString priceSource;
    QString modifierSource;

    bool operator==(const TradeInQuoteBreakdown &) const = default;
};

// Why no quote was computed.
class TradeInQuoteError : public Error
{
public:
    enum class Case { incompleteAnswers, unsupportedDevice, missingHash, missingBasePrice, missingModelRecord };

    // The answer name or model name becomes the payload, and describe puts it into the message's
    // %1.
    static TradeInQuoteError incompleteAnswers(QString answerName) { return { Case::incompleteAnswers, answerName }; }
    static TradeInQuoteError unsupportedDevice(QString modelName) { return { Case::unsupportedDevice, modelName }; }
    static TradeInQuoteError missingHash(QString hash) { return { Case::missingHash, hash }; }
    // The two cases without a payload store an empty text, which payload() then returns.
    static TradeInQuoteError missingBasePrice() { return { Case::missingBasePrice, {} }; }
    static TradeInQuoteError missingModelRecord() { return { Case::missingModelRecord, {} }; }

    Case kind() const { return m_case; }
    const QString &payload() const { return m_payload; } // empty for the cases without one
    QString errorDescription() const { return localizedDescription(); }

    // Compares the case and payload only. The message is built from those two at construction, so
    // comparing it would add nothing.
    bool operator==(const TradeInQuoteError &other) const
    {
        return m_case == other.m_case && m_payload == other.m_payload;
    }

private:
    // Private, so every error comes from a factory with a matching case and payload.
    TradeInQuoteError(Case kind, QString payload);
    static QString describe(Case kind, const QString &payload);

    Case m_case;
    QString m_payload;
};

template <> struct JsonFields<TradeInHashModifierRecord>
{
    using R = TradeInHashModifierRecord;
    static constexpr std::tuple fields {
        field(u"hash", &R::hash),
        field(u"modifier", &R::modifier),
    };
};

// kind is written through its EnumTexts spelling, e.g. "keyboardLayout", not as a number.
template <> struct JsonFields<TradeInFixedDeduction>
{
    using R = TradeInFixedDeduction;
    static constexpr std::tuple fields {
        field(u"kind", &R::kind),
        field(u"amount", &R::amount),
    };
};

template <> struct JsonFields<TradeInQuoteBreakdown>
{
    using R = TradeInQuoteBreakdown;
    static constexpr std::tuple fields {
        field(u"hash", &R::hash),
        field(u"schema", &R::schema),
        field(u"modifier", &R::modifier),
        field(u"basePrice", &R::basePrice),
        field(u"adjustedPrice", &R::adjustedPrice),
        field(u"deductions", &R::deductions),
        field(u"cashPrice", &R::cashPrice),
        field(u"storeCreditPrice", &R::storeCreditPrice),
        field(u"priceSource", &R::priceSource),
        field(u"modifierSource", &R::modifierSource),
    };
};

} // namespace velmorant
