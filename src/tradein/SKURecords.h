#pragma once

#include "core/Decimal.h"
#include "core/JsonFields.h"
#include "tradein/CatalogueRecords.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <variant>
#include <vector>

namespace velmorant {

// The six identifier kinds of a configuration, in the order of price and accuracy rows.
enum class SKUComponentKind { product, cpu, gpu, memory, storage1, colour };

template <> struct EnumTexts<SKUComponentKind>
{
    using K = SKUComponentKind;
    static constexpr std::array values { std::pair { K::product, "product" }, std::pair { K::cpu, "cpu" },
        std::pair { K::gpu, "gpu" }, std::pair { K::memory, "memory" }, std::pair { K::storage1, "storage1" },
        std::pair { K::colour, "colour" } };
};

// Leading and trailing white space and line breaks removed.
QString trimmedKeyText(const QString &text);
// Trimmed, then upper-cased: the form model numbers and condition hashes are compared in.
QString normalizedKeyText(const QString &text);

// The catalogue identifiers of one configuration; any of them may be empty.
struct SKUIdentifierSet
{
    QString productID;
    QString cpuID;
    QString gpuID;
    QString memoryID;
    QString storage1ID;
    QString colourID;

    const QString &identifier(SKUComponentKind kind) const;
    bool operator==(const SKUIdentifierSet &) const = default;
};

// One row of the catalogue's model-number table.
struct SKUIDMapping
{
    QString orderNumber;
    SKUIdentifierSet identifiers;

    QString id() const { return normalizedKeyText(orderNumber); }
    bool operator==(const SKUIDMapping &) const = default;
};

// The price of one identifier of a configuration.
struct SKUComponentPriceResolution
{
    SKUComponentKind kind = SKUComponentKind::product;
    QString componentID;
    std::optional<Decimal> buyPrice; // absent when the catalogue has no record for the identifier

    QString id() const { return enumText(kind); }
    bool operator==(const SKUComponentPriceResolution &) const = default;
};

// The price rows of one configuration, one per kind in kind order.
struct SKUBuyPriceResolution
{
    QString sourceName;
    std::vector<SKUComponentPriceResolution> componentPrices;

    // Identifiers without a price, in row order, empty texts and duplicates included.
    QStringList missingPriceComponentIDs() const;
    bool operator==(const SKUBuyPriceResolution &) const = default;
};

// The outcome of matching one model number to the catalogue.
struct SKUResolution
{
    QString requestedModelNumber;
    QString normalizedModelNumber;
    QString sourceName;
    std::optional<SKUIDMapping> mapping;
    std::optional<SKUBuyPriceResolution> buyPriceResolution;
    std::vector<ComponentCatalogRecord> catalogComponents;
    std::vector<ComponentVariationRecord> componentVariations;

    bool hasMapping() const { return mapping.has_value(); }
    bool operator==(const SKUResolution &) const = default;
};

// The published state of the trade-in match.
struct SKUResolutionState
{
    struct Idle
    {
        bool operator==(const Idle &) const = default;
    };
    struct Loading
    {
        std::optional<QString> modelNumber;
        bool operator==(const Loading &) const = default;
    };
    struct Resolved
    {
        SKUResolution resolution;
        bool operator==(const Resolved &) const = default;
    };
    struct Failed
    {
        std::optional<QString> modelNumber;
        QString message;
        bool operator==(const Failed &) const = default;
    };

    std::variant<Idle, Loading, Resolved, Failed> value;

    bool operator==(const SKUResolutionState &) const = default;
};

// Identifiers are read leniently: strings trimmed, numbers as their digits, anything else empty.
QString identifierText(const QJsonValue &value);

struct IdentifierTextCoding
{
    static QJsonValue encode(const QString &value, const CodingOptions &) { return value; }
    static QString decode(const QJsonValue &value, const CodingOptions &, const QString &)
    {
        return identifierText(value);
    }
};

// A missing identifier reads as empty; the GPU's may also come as "graphics_id".
void fromJson(const JsonReader &in, SKUIdentifierSet &value);

template <> struct JsonFields<SKUIdentifierSet>
{
    using R = SKUIdentifierSet;
    static constexpr auto text = coding<IdentifierTextCoding>;
    static constexpr std::tuple fields {
        field(u"product_id", &R::productID, FieldRule::fallback, text),
        field(u"cpu_id", &R::cpuID, FieldRule::fallback, text),
        field(u"gpu_id", &R::gpuID, FieldRule::fallback, text),
        field(u"memory_id", &R::memoryID, FieldRule::fallback, text),
        field(u"storage1_id", &R::storage1ID, FieldRule::fallback, text),
        field(u"colour_id", &R::colourID, FieldRule::fallback, text),
    };
};

// One flat object: "order_number" beside the six identifier keys.
void toJson(JsonWriter &out, const SKUIDMapping &value);
void fromJson(const JsonReader &in, SKUIDMapping &value);

template <> struct JsonFields<SKUIDMapping>
{
    using R = SKUIDMapping;
    static constexpr std::tuple fields {
        field(u"order_number", &R::orderNumber, FieldRule::fallback, JsonFields<SKUIdentifierSet>::text),
    };
};

} // namespace velmorant
