#pragma once

#include "core/Decimal.h"
#include "core/JsonCoding.h"

#include <QString>

#include <optional>

namespace velmorant {

// One product row of the trade-in catalogue: a model or a component option.
struct ComponentCatalogRecord
{
    Decimal buyPrice;
    std::optional<QString> generation;
    Decimal maxPrice;
    std::optional<QString> productFamily;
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
    bool operator==(const ComponentCatalogRecord &) const = default;
};

// An option the catalogue lists as compatible with a product.
struct ComponentVariationRecord
{
    std::optional<qint64> key;
    QString optionID;
    QString productID;

    QString id() const { return productID + QLatin1Char('-') + optionID; }
    bool operator==(const ComponentVariationRecord &) const = default;
};

void toJson(JsonWriter &out, const ComponentCatalogRecord &value);
void fromJson(const JsonReader &in, ComponentCatalogRecord &value);
void toJson(JsonWriter &out, const ComponentVariationRecord &value);
void fromJson(const JsonReader &in, ComponentVariationRecord &value);

} // namespace velmorant
