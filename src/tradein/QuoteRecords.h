#pragma once

#include "core/Decimal.h"
#include "core/JsonCoding.h"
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

    static TradeInQuoteError incompleteAnswers(QString answerName) { return { Case::incompleteAnswers, answerName }; }
    static TradeInQuoteError unsupportedDevice(QString modelName) { return { Case::unsupportedDevice, modelName }; }
    static TradeInQuoteError missingHash(QString hash) { return { Case::missingHash, hash }; }
    static TradeInQuoteError missingBasePrice() { return { Case::missingBasePrice, {} }; }
    static TradeInQuoteError missingModelRecord() { return { Case::missingModelRecord, {} }; }

    Case kind() const { return m_case; }
    const QString &payload() const { return m_payload; } // empty for the cases without one
    QString errorDescription() const { return localizedDescription(); }

    bool operator==(const TradeInQuoteError &other) const
    {
        return m_case == other.m_case && m_payload == other.m_payload;
    }

private:
    TradeInQuoteError(Case kind, QString payload);
    static QString describe(Case kind, const QString &payload);

    Case m_case;
    QString m_payload;
};

void toJson(JsonWriter &out, const TradeInHashModifierRecord &value);
void fromJson(const JsonReader &in, TradeInHashModifierRecord &value);
void toJson(JsonWriter &out, const TradeInFixedDeduction &value);
void fromJson(const JsonReader &in, TradeInFixedDeduction &value);
void toJson(JsonWriter &out, const TradeInQuoteBreakdown &value);
void fromJson(const JsonReader &in, TradeInQuoteBreakdown &value);

} // namespace velmorant
