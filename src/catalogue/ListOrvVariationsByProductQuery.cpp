#include "catalogue/ListOrvVariationsByProductQuery.h"

namespace velmorant {

QCoro::Task<OperationResult<ListOrvVariationsByProductQuery::Data>> ListOrvVariationsByProductQuery::execute(
    QString productId, DataConnectFetchPolicy fetchPolicy) const
{
    return ref(std::move(productId)).execute(fetchPolicy);
}

void toJson(JsonWriter &out, const ListOrvVariationsByProductQuery::Variables &value)
{
    out.set(u"productId", value.productId);
}

void fromJson(const JsonReader &in, ListOrvVariationsByProductQuery::Variables &value)
{
    value.productId = in.required<QString>(u"productId");
}

void toJson(JsonWriter &out, const ListOrvVariationsByProductQuery::Data::OrvVariation &value)
{
    out.set(u"variationKey", value.variationKey);
    out.set(u"optionId", value.optionId);
    out.set(u"productId", value.productId);
}

void fromJson(const JsonReader &in, ListOrvVariationsByProductQuery::Data::OrvVariation &value)
{
    value.variationKey = in.required<qint64>(u"variationKey");
    value.optionId = in.required<QString>(u"optionId");
    value.productId = in.required<QString>(u"productId");
}

void toJson(JsonWriter &out, const ListOrvVariationsByProductQuery::Data &value)
{
    out.set(u"orvVariations", value.orvVariations);
}

void fromJson(const JsonReader &in, ListOrvVariationsByProductQuery::Data &value)
{
    value.orvVariations
        = in.required<std::vector<ListOrvVariationsByProductQuery::Data::OrvVariation>>(u"orvVariations");
}

} // namespace velmorant
