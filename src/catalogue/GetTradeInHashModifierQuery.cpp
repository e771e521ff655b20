#include "catalogue/GetTradeInHashModifierQuery.h"

namespace velmorant {

QCoro::Task<OperationResult<GetTradeInHashModifierQuery::Data>> GetTradeInHashModifierQuery::execute(
    QString hash, DataConnectFetchPolicy fetchPolicy) const
{
    return ref(std::move(hash)).execute(fetchPolicy);
}

void toJson(JsonWriter &out, const GetTradeInHashModifierQuery::Variables &value)
{
    out.set(u"hash", value.hash);
}

void fromJson(const JsonReader &in, GetTradeInHashModifierQuery::Variables &value)
{
    value.hash = in.required<QString>(u"hash");
}

void toJson(JsonWriter &out, const GetTradeInHashModifierQuery::Data::TradeInHashModifier &value)
{
    out.set(u"hash", value.hash);
    out.set(u"modifier", value.modifier);
}

void fromJson(const JsonReader &in, GetTradeInHashModifierQuery::Data::TradeInHashModifier &value)
{
    value.hash = in.required<QString>(u"hash");
    value.modifier = in.required<double>(u"modifier");
}

void toJson(JsonWriter &out, const GetTradeInHashModifierQuery::Data &value)
{
    out.set(u"tradeInHashModifiers", value.tradeInHashModifiers);
}

void fromJson(const JsonReader &in, GetTradeInHashModifierQuery::Data &value)
{
    value.tradeInHashModifiers
        = in.required<std::vector<GetTradeInHashModifierQuery::Data::TradeInHashModifier>>(u"tradeInHashModifiers");
}

} // namespace velmorant
