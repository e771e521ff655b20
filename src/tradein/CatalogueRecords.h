/*
 * Declares the catalogue's product rows and compatibility rows, with their JSON field tables. Each
 * record's id() gives its identity: the product ID alone for a product row, and product and option
 * IDs joined by a hyphen for a variation. The JsonFields tables repeat the keys used by toJson and
 * fromJson, so renaming a key means changing both places.
 */
#pragma once

#include "core/Decimal.h"
#include "core/JsonFields.h"

#include <QString>

#include <optional>

namespace velmorant {

// One product row of the trade-in catalogue: a model or a component option.
struct ComponentCatalogRecord
{
    // Prices and the deductions use Decimal rather than floating point; a deduction stays absent
    // when the catalogue gives none.
    Decimal buyPrice;
    std::optional<QString> generation;
    Decimal maxPrice;
    std::optional<QString> productFamily;
    // productID is both a required JSON field and what id() returns.
    QString productID;
    QString productName;
    std::optional<QString> productRange;
    std::optional<QString> productTermName;
    QString productType;
    std::optional<Decimal> orvDeductAccessories;
    std::optional<Decimal> orvDeductKeyboardLayout;
    std::optional<Decimal> orvDeductPower;
    std::optional<QString> orvProductDisplayName;
    std::optional<QString> year;

    const QString &id() const { return productID; }
    // Defaulted equality compares every field, optional ones included, so two rows differing only
    // in year are unequal.
    bool operator==(const ComponentCatalogRecord &) const = default;
};

// An option the catalogue lists as compatible with a product.
struct ComponentVariationRecord
{
    // The only optional member of a variation row; it takes no part in id().
    std::optional<qint64> key;
    QString optionID;
    QString productID;

    // Product "P1" with option "O2" gives "P1-O2".
    QString id() const { return productID + QLatin1Char('-') + optionID; }
    bool operator==(const ComponentVariationRecord &) const = default;
};

template <> struct JsonFields<ComponentCatalogRecord>
{
    using R = ComponentCatalogRecord;
    // Keys and member order mirror toJson; each entry pairs a JSON key with the member it fills.
    static constexpr std::tuple fields {
        field(u"buy_price", &R::buyPrice),
        field(u"generation", &R::generation),
        field(u"max_price", &R::maxPrice),
        field(u"product_family", &R::productFamily),
        field(u"product_id", &R::productID),
        field(u"product_name", &R::productName),
        field(u"product_range", &R::productRange),
        field(u"product_term_name", &R::productTermName),
        field(u"product_type", &R::productType),
        field(u"orv_deduct_accessories", &R::orvDeductAccessories),
        field(u"orv_deduct_keyboard_layout", &R::orvDeductKeyboardLayout),
        field(u"orv_deduct_power", &R::orvDeductPower),
        field(u"orv_product_display_name", &R::orvProductDisplayName),
        field(u"year", &R::year),
    };
};

template <> struct JsonFields<ComponentVariationRecord>
{
    using R = ComponentVariationRecord;
    // The same three keys as the variation row's toJson and fromJson.
    static constexpr std::tuple fields {
        field(u"key", &R::key),
        field(u"option_id", &R::optionID),
        field(u"product_id", &R::productID),
    };
};

} // namespace velmorant
