/*
 * Checks how the trade-in catalogue records are read from and written to JSON through
 * decodeJsonValue and encodeJsonValue. It covers lenient identifier reading, the fallback from
 * gpu_id to graphics_id, the flat layout of a SKU mapping, required and optional keys of component
 * records, and the text of each component kind. Most tests are tables: each literal goes through
 * parse, is decoded, and one field is compared, with SCOPED_TRACE naming the failing literal. A
 * malformed required key must throw DecodingError, while identifier fields turn unusable values
 * into empty text.
 */
#include "tradein/CatalogueRecords.h"
#include "core/DecodingError.h"
#include "tradein/SKURecords.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace catalogue_records_test {

using namespace velmorant;

namespace {

// An invalid text or a non-object top level gives an empty object, so a broken literal decodes
// like {}.
QJsonObject parse(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

TEST(SKUIdentifierSet, IdentifiersAreReadLeniently)
{
    struct Case
    {
        const char *json;
        const char *expected;
    };
    // Numbers become their shortest text, so 5526.0 loses its fraction and 1e20 is written out in
    // full. Strings are trimmed of spaces, newlines and tabs. Booleans, null, arrays and a missing
    // key all give empty text rather than an error.
    const Case cases[] = {
        { R"({"cpu_id": 5526})", "5526" },
        { R"({"cpu_id": " 5526 "})", "5526" },
        { R"({"cpu_id": "\n812\t"})", "812" },
        { R"({"cpu_id": 12.5})", "12.5" },
        { R"({"cpu_id": 5526.0})", "5526" },
        { R"({"cpu_id": -7})", "-7" },
        { R"({"cpu_id": 1e20})", "100000000000000000000" },
        { R"({"cpu_id": true})", "" },
        { R"({"cpu_id": null})", "" },
        { R"({"cpu_id": [1]})", "" },
        { R"({})", "" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(decodeJsonValue<SKUIdentifierSet>(parse(c.json)).cpuID, QString::fromUtf8(c.expected));
    }
}

TEST(SKUIdentifierSet, GraphicsFallsBackToTheOlderKey)
{
    struct Case
    {
        const char *json;
        const char *expected;
    };
    // gpu_id wins only when it is non-blank after trimming. An empty, space-only or missing gpu_id
    // falls back to graphics_id, whose number 912 reads as "912".
    const Case cases[] = {
        { R"({"gpu_id": "", "graphics_id": 912})", "912" },
        { R"({"gpu_id": " ", "graphics_id": "912"})", "912" },
        { R"({"gpu_id": "801", "graphics_id": 912})", "801" },
        { R"({"graphics_id": "912"})", "912" },
        { R"({"gpu_id": null, "graphics_id": null})", "" },
        { R"({})", "" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(decodeJsonValue<SKUIdentifierSet>(parse(c.json)).gpuID, QString::fromUtf8(c.expected));
    }
    // The six strings fill the identifier set in order, so the third, "3", is the GPU identifier,
    // and writing uses only the newer key.
    const QJsonObject written = encodeJsonValue(SKUIdentifierSet { "1", "2", "3", "4", "5", "6" }).toObject();
    EXPECT_FALSE(written.contains("graphics_id"));
    EXPECT_EQ(written.value("gpu_id").toString(), "3");
}

TEST(SKUIDMapping, IsOneFlatObjectAndKeepsItsValues)
{
    // Identifiers run product, cpu, gpu, memory, storage1, colour, as the encoded keys show. An
    // empty colour is still written as an empty string, and decoding the object gives back an
    // equal mapping.
    const SKUIDMapping mapping { "MK193B/A", { "5526", "812", "912", "701", "620", "" } };
    const QJsonObject json = encodeJsonValue(mapping).toObject();
    EXPECT_EQ(json,
        (QJsonObject { { "order_number", "MK193B/A" }, { "product_id", "5526" }, { "cpu_id", "812" },
            { "gpu_id", "912" }, { "memory_id", "701" }, { "storage1_id", "620" }, { "colour_id", "" } }));
    EXPECT_EQ(decodeJsonValue<SKUIDMapping>(json), mapping);

    // id() trims and upper-cases the order number. A missing order_number decodes to empty text
    // without throwing.
    EXPECT_EQ((SKUIDMapping { " mk193b/a ", {} }).id(), "MK193B/A");
    EXPECT_EQ(decodeJsonValue<SKUIDMapping>(parse(R"({"product_id": 5526})")).orderNumber, "");
}

TEST(SKUBuyPriceResolution, MissingPricesListEmptyAndRepeatedIdentifiers)
{
    const SKUBuyPriceResolution prices { "Catalogue",
        { { SKUComponentKind::product, "5526", Decimal(425) }, { SKUComponentKind::cpu, "812", std::nullopt },
            { SKUComponentKind::gpu, "812", std::nullopt }, { SKUComponentKind::memory, "701", Decimal(1) },
            { SKUComponentKind::storage1, "620", Decimal(0) }, { SKUComponentKind::colour, "", std::nullopt } } };
    // The missing list keeps the components' order and keeps duplicates and empty identifiers: cpu
    // and gpu both say "812", and the colour has no identifier.
    EXPECT_EQ(prices.missingPriceComponentIDs(), (QStringList { "812", "812", "" }));
    // A component's id() is its kind's text, not its identifier: index 5 is the colour entry.
    EXPECT_EQ(prices.componentPrices[5].id(), "colour");
}

TEST(ComponentCatalogRecord, RequiredAndOptionalKeys)
{
    // The unknown key is ignored, and a null optional key reads as absent.
    const char *complete = R"({"buy_price": 12.50, "max_price": 20, "product_id": "812", "product_name": "CPU",
        "product_type": "cpu", "orv_deduct_power": 0.1, "generation": null, "unknown": 1})";
    const auto record = decodeJsonValue<ComponentCatalogRecord>(parse(complete));
    // 12.50 decodes to 125 × 10^-1, and 0.1 to 1 × 10^-1.
    EXPECT_EQ(record.buyPrice, Decimal::fromParts(125, -1));
    EXPECT_EQ(record.orvDeductPower, Decimal::fromParts(1, -1));
    EXPECT_FALSE(record.year);
    EXPECT_FALSE(record.generation);

    // Absent optional keys are left out when writing instead of being written as null, and the
    // written object decodes back to an equal record.
    const QJsonObject written = encodeJsonValue(record).toObject();
    EXPECT_FALSE(written.contains("year"));
    EXPECT_FALSE(written.contains("generation"));
    EXPECT_EQ(decodeJsonValue<ComponentCatalogRecord>(written), record);

    // Prices compare by value.
    ComponentCatalogRecord other = record;
    // 1250 × 10^-2 has the same value as 125 × 10^-1, so the records stay equal.
    other.buyPrice = Decimal::fromParts(1250, -2);
    EXPECT_EQ(record, other);

    // Each literal breaks one rule: max_price missing, buy_price as a string, product_id as a
    // number, or a year value the decoder rejects.
    for (const char *broken : {
             R"({"buy_price": 1, "product_id": "812", "product_name": "CPU", "product_type": "cpu"})",
             R"({"buy_price": "1", "max_price": 1, "product_id": "812", "product_name": "CPU", "product_type": "cpu"})",
             R"({"buy_price": 1, "max_price": 1, "product_id": 812, "product_name": "CPU", "product_type": "cpu"})",
             R"({"buy_price": 1, "max_price": 1, "product_id": "812", "product_name": "CPU", "product_type": "cpu",
                 "year": 2021})",
         }) {
        SCOPED_TRACE(broken);
        EXPECT_THROW(decodeJsonValue<ComponentCatalogRecord>(parse(broken)), DecodingError);
    }
}

TEST(ComponentVariationRecord, IdentityAndOptionalKey)
{
    // Fields are key, option_id, product_id. id() joins product and option as "5522-44".
    const ComponentVariationRecord variation { std::nullopt, "44", "5522" };
    EXPECT_EQ(variation.id(), "5522-44");
    EXPECT_FALSE(encodeJsonValue(variation).toObject().contains("key"));
    EXPECT_EQ(
        decodeJsonValue<ComponentVariationRecord>(parse(R"({"key": null, "option_id": "44", "product_id": "5522"})")),
        variation);
    // key must be a whole number: 3 reads, 1.5 throws, and a missing product_id throws too.
    EXPECT_EQ(
        decodeJsonValue<ComponentVariationRecord>(parse(R"({"key": 3, "option_id": "44", "product_id": "5522"})")).key,
        3);
    EXPECT_THROW(
        decodeJsonValue<ComponentVariationRecord>(parse(R"({"key": 1.5, "option_id": "44", "product_id": "5522"})")),
        DecodingError);
    EXPECT_THROW(decodeJsonValue<ComponentVariationRecord>(parse(R"({"option_id": "44"})")), DecodingError);
}

TEST(SKUComponentKind, KindsInOrderAndUnknownTextFails)
{
    QStringList texts;
    // allCases yields the kinds in declaration order. Decoding accepts only these texts, so
    // "graphics" throws even though graphics_id is still read as an identifier key.
    for (const auto kind : allCases<SKUComponentKind>())
        texts.append(enumText(kind));
    EXPECT_EQ(texts, (QStringList { "product", "cpu", "gpu", "memory", "storage1", "colour" }));
    EXPECT_THROW(decodeJsonValue<SKUComponentKind>(QJsonValue("graphics")), DecodingError);
}

} // namespace

} // namespace catalogue_records_test
