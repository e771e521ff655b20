/*
 * Hand-written JSON conversion for the two catalogue record types, using the snake_case keys also
 * listed in their JsonFields tables. toJson writes every field. fromJson reads the prices, product
 * ID, name and type with required and every other field with optional, so only those five keys are
 * demanded by the reader.
 */
#include "tradein/CatalogueRecords.h"

namespace velmorant {

void toJson(JsonWriter &out, const ComponentCatalogRecord &value)
{
    // Keys are written in the same order they are read below; optional fields are passed as they
    // stand, so JsonWriter::set decides how an absent value appears.
    out.set(u"buy_price", value.buyPrice);
    out.set(u"generation", value.generation);
    out.set(u"max_price", value.maxPrice);
    out.set(u"product_family", value.productFamily);
    out.set(u"product_id", value.productID);
    out.set(u"product_name", value.productName);
    out.set(u"product_range", value.productRange);
    out.set(u"product_term_name", value.productTermName);
    out.set(u"product_type", value.productType);
    out.set(u"orv_deduct_accessories", value.orvDeductAccessories);
    out.set(u"orv_deduct_keyboard_layout", value.orvDeductKeyboardLayout);
    out.set(u"orv_deduct_power", value.orvDeductPower);
    out.set(u"orv_product_display_name", value.orvProductDisplayName);
    out.set(u"year", value.year);
}

void fromJson(const JsonReader &in, ComponentCatalogRecord &value)
{
    // Both prices are required Decimals, while the three orv deductions below may be absent.
    value.buyPrice = in.required<Decimal>(u"buy_price");
    value.generation = in.optional<QString>(u"generation");
    value.maxPrice = in.required<Decimal>(u"max_price");
    value.productFamily = in.optional<QString>(u"product_family");
    value.productID = in.required<QString>(u"product_id");
    value.productName = in.required<QString>(u"product_name");
    value.productRange = in.optional<QString>(u"product_range");
    value.productTermName = in.optional<QString>(u"product_term_name");
    value.productType = in.required<QString>(u"product_type");
    value.orvDeductAccessories = in.optional<Decimal>(u"orv_deduct_accessories");
    value.orvDeductKeyboardLayout = in.optional<Decimal>(u"orv_deduct_keyboard_layout");
    value.orvDeductPower = in.optional<Decimal>(u"orv_deduct_power");
    value.orvProductDisplayName = in.optional<QString>(u"orv_product_display_name");
    value.year = in.optional<QString>(u"year");
}

void toJson(JsonWriter &out, const ComponentVariationRecord &value)
{
    // All three fields are written; key may be absent.
    out.set(u"key", value.key);
    out.set(u"option_id", value.optionID);
    out.set(u"product_id", value.productID);
}

void fromJson(const JsonReader &in, ComponentVariationRecord &value)
{
    // key is the only optional field; both ID fields are required, and id() joins them.
    value.key = in.optional<qint64>(u"key");
    value.optionID = in.required<QString>(u"option_id");
    value.productID = in.required<QString>(u"product_id");
}

} // namespace velmorant
