#include "catalogue/FindOrvSerialsQuery.h"

namespace velmorant {

QCoro::Task<OperationResult<FindOrvSerialsQuery::Data>> FindOrvSerialsQuery::execute(
    QStringList orderNumbers, DataConnectFetchPolicy fetchPolicy) const
{
    return ref(std::move(orderNumbers)).execute(fetchPolicy);
}

void toJson(JsonWriter &out, const FindOrvSerialsQuery::Variables &value)
{
    out.set(u"orderNumbers", std::vector<QString>(value.orderNumbers.begin(), value.orderNumbers.end()));
}

void fromJson(const JsonReader &in, FindOrvSerialsQuery::Variables &value)
{
    const auto numbers = in.required<std::vector<QString>>(u"orderNumbers");
    value.orderNumbers = QStringList(numbers.begin(), numbers.end());
}

void toJson(JsonWriter &out, const FindOrvSerialsQuery::Data::OrvSerial &value)
{
    out.set(u"orderNumber", value.orderNumber);
    out.set(u"productId", value.productId);
    out.set(u"cpuId", value.cpuId);
    out.set(u"graphicsId", value.graphicsId);
    out.set(u"memoryId", value.memoryId);
    out.set(u"storage1Id", value.storage1Id);
    out.set(u"colourId", value.colourId);
}

void fromJson(const JsonReader &in, FindOrvSerialsQuery::Data::OrvSerial &value)
{
    value.orderNumber = in.required<QString>(u"orderNumber");
    value.productId = in.required<QString>(u"productId");
    value.cpuId = in.required<QString>(u"cpuId");
    value.graphicsId = in.required<QString>(u"graphicsId");
    value.memoryId = in.required<QString>(u"memoryId");
    value.storage1Id = in.required<QString>(u"storage1Id");
    value.colourId = in.required<QString>(u"colourId");
}

void toJson(JsonWriter &out, const FindOrvSerialsQuery::Data &value)
{
    out.set(u"orvSerials", value.orvSerials);
}

void fromJson(const JsonReader &in, FindOrvSerialsQuery::Data &value)
{
    value.orvSerials = in.required<std::vector<FindOrvSerialsQuery::Data::OrvSerial>>(u"orvSerials");
}

} // namespace velmorant
