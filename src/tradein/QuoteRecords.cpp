#include "tradein/QuoteRecords.h"

namespace velmorant {

TradeInQuoteError::TradeInQuoteError(Case kind, QString payload)
    : Error(describe(kind, payload))
    , m_case(kind)
    , m_payload(std::move(payload))
{
}

QString TradeInQuoteError::describe(Case kind, const QString &payload)
{
    switch (kind) {
    case Case::incompleteAnswers:
        return QStringLiteral("A required pricing answer is missing: %1.").arg(payload);
    case Case::unsupportedDevice:
        return QStringLiteral("No condition hash schema is configured for %1.").arg(payload);
    case Case::missingHash:
        return QStringLiteral("No price modifier exists for condition hash %1.").arg(payload);
    case Case::missingBasePrice:
        return QStringLiteral("The full component price is unavailable.");
    case Case::missingModelRecord:
        break;
    }
    return QStringLiteral("The detected model record is unavailable.");
}

void toJson(JsonWriter &out, const TradeInHashModifierRecord &value)
{
    out.set(u"hash", value.hash);
    out.set(u"modifier", value.modifier);
}

void fromJson(const JsonReader &in, TradeInHashModifierRecord &value)
{
    value.hash = in.required<QString>(u"hash");
    value.modifier = in.required<Decimal>(u"modifier");
}

void toJson(JsonWriter &out, const TradeInFixedDeduction &value)
{
    out.set(u"kind", value.kind);
    out.set(u"amount", value.amount);
}

void fromJson(const JsonReader &in, TradeInFixedDeduction &value)
{
    value.kind = in.required<TradeInFixedDeductionKind>(u"kind");
    value.amount = in.required<Decimal>(u"amount");
}

void toJson(JsonWriter &out, const TradeInQuoteBreakdown &value)
{
    out.set(u"hash", value.hash);
    out.set(u"schema", value.schema);
    out.set(u"modifier", value.modifier);
    out.set(u"basePrice", value.basePrice);
    out.set(u"adjustedPrice", value.adjustedPrice);
    out.set(u"deductions", value.deductions);
    out.set(u"cashPrice", value.cashPrice);
    out.set(u"storeCreditPrice", value.storeCreditPrice);
    out.set(u"priceSource", value.priceSource);
    out.set(u"modifierSource", value.modifierSource);
}

void fromJson(const JsonReader &in, TradeInQuoteBreakdown &value)
{
    value.hash = in.required<QString>(u"hash");
    value.schema = in.required<TradeInHashSchema>(u"schema");
    value.modifier = in.required<Decimal>(u"modifier");
    value.basePrice = in.required<Decimal>(u"basePrice");
    value.adjustedPrice = in.required<Decimal>(u"adjustedPrice");
    value.deductions = in.required<std::vector<TradeInFixedDeduction>>(u"deductions");
    value.cashPrice = in.required<Decimal>(u"cashPrice");
    value.storeCreditPrice = in.required<Decimal>(u"storeCreditPrice");
    value.priceSource = in.required<QString>(u"priceSource");
    value.modifierSource = in.required<QString>(u"modifierSource");
}

} // namespace velmorant
