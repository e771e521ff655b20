#include "catalogue/ListOrvProductsByIdsQuery.h"

namespace velmorant {

QCoro::Task<OperationResult<ListOrvProductsByIdsQuery::Data>> ListOrvProductsByIdsQuery::execute(
    QStringList productIds, DataConnectFetchPolicy fetchPolicy) const
{
    return ref(std::move(productIds)).execute(fetchPolicy);
}

void toJson(JsonWriter &out, const ListOrvProductsByIdsQuery::Variables &value)
{
    out.set(u"productIds", std::vector<QString>(value.productIds.begin(), value.productIds.end()));
}

void fromJson(const JsonReader &in, ListOrvProductsByIdsQuery::Variables &value)
{
    const auto ids = in.required<std::vector<QString>>(u"productIds");
    value.productIds = QStringList(ids.begin(), ids.end());
}

// Optional fields are written as null, as the service sends them.
void toJson(JsonWriter &out, const ListOrvProductsByIdsQuery::Data::OrvProduct &value)
{
    out.set(u"productId", value.productId);
    out.set(u"buyPrice", value.buyPrice);
    out.setNullable(u"generation", value.generation);
    out.set(u"maxPrice", value.maxPrice);
    out.setNullable(u"productFamily", value.productFamily);
    out.set(u"productName", value.productName);
    out.setNullable(u"productRange", value.productRange);
    out.setNullable(u"productTermName", value.productTermName);
    out.set(u"productType", value.productType);
    out.setNullable(u"orvDeductAccessories", value.orvDeductAccessories);
    out.setNullable(u"orvDeductKeyboardLayout", value.orvDeductKeyboardLayout);
    out.setNullable(u"orvDeductPower", value.orvDeductPower);
    out.setNullable(u"orvProductDisplayName", value.orvProductDisplayName);
    out.setNullable(u"year", value.year);
}

void fromJson(const JsonReader &in, ListOrvProductsByIdsQuery::Data::OrvProduct &value)
{
    value.productId = in.required<QString>(u"productId");
    value.buyPrice = in.required<double>(u"buyPrice");
    value.generation = in.optional<QString>(u"generation");
    value.maxPrice = in.required<double>(u"maxPrice");
    value.productFamily = in.optional<QString>(u"productFamily");
    value.productName = in.required<QString>(u"productName");
    value.productRange = in.optional<QString>(u"productRange");
    value.productTermName = in.optional<QString>(u"productTermName");
    value.productType = in.required<QString>(u"productType");
    value.orvDeductAccessories = in.optional<double>(u"orvDeductAccessories");
    value.orvDeductKeyboardLayout = in.optional<double>(u"orvDeductKeyboardLayout");
    value.orvDeductPower = in.optional<double>(u"orvDeductPower");
    value.orvProductDisplayName = in.optional<QString>(u"orvProductDisplayName");
    value.year = in.optional<QString>(u"year");
}

void toJson(JsonWriter &out, const ListOrvProductsByIdsQuery::Data &value)
{
    out.set(u"orvProducts", value.orvProducts);
}

void fromJson(const JsonReader &in, ListOrvProductsByIdsQuery::Data &value)
{
    value.orvProducts = in.required<std::vector<ListOrvProductsByIdsQuery::Data::OrvProduct>>(u"orvProducts");
}

} // namespace velmorant
