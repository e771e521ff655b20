/*
 * Converts each of the four catalogue key types to and from JSON, one JSON key per member under
 * the member's own name. Every member is read as required, so a key missing any field follows
 * JsonReader's required-field failure.
 */
#include "catalogue/CatalogueTableKeys.h"

namespace velmorant {

void toJson(JsonWriter &out, const OrvProductKey &value)
{
    out.set(u"productId", value.productId);
}

void fromJson(const JsonReader &in, OrvProductKey &value)
{
    value.productId = in.required<QString>(u"productId");
}

void toJson(JsonWriter &out, const OrvSerialKey &value)
{
    out.set(u"orderNumber", value.orderNumber);
    out.set(u"productId", value.productId);
    out.set(u"cpuId", value.cpuId);
    out.set(u"graphicsId", value.graphicsId);
    out.set(u"memoryId", value.memoryId);
    out.set(u"storage1Id", value.storage1Id);
    out.set(u"colourId", value.colourId);
}

void fromJson(const JsonReader &in, OrvSerialKey &value)
{
    // All seven fields are read, matching the seven written above.
    value.orderNumber = in.required<QString>(u"orderNumber");
    value.productId = in.required<QString>(u"productId");
    value.cpuId = in.required<QString>(u"cpuId");
    value.graphicsId = in.required<QString>(u"graphicsId");
    value.memoryId = in.required<QString>(u"memoryId");
    value.storage1Id = in.required<QString>(u"storage1Id");
    value.colourId = in.required<QString>(u"colourId");
}

void toJson(JsonWriter &out, const OrvVariationKey &value)
{
    out.set(u"variationKey", value.variationKey);
}

void fromJson(const JsonReader &in, OrvVariationKey &value)
{
    // Read as a 64-bit integer to match the qint64 member.
    value.variationKey = in.required<qint64>(u"variationKey");
}

void toJson(JsonWriter &out, const TradeInHashModifierKey &value)
{
    out.set(u"hash", value.hash);
}

void fromJson(const JsonReader &in, TradeInHashModifierKey &value)
{
    value.hash = in.required<QString>(u"hash");
}

} // namespace velmorant
