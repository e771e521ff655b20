/*
 * Tests VelmorantConnector's four queries against FakeCatalogueService, plus how catalogue row
 * types decode, compare and hash. Each query's execute sends its operation name with its typed
 * arguments as JSON variables, then decodes the reply's data into typed rows in reply order.
 * lastOperation and lastVariables read back the most recent recorded request. Further tests cover
 * redirecting to a local service, the JSON coding of enums and table keys, and the connector's
 * fixed configuration and default settings.
 */
#include "catalogue/VelmorantConnector.h"
#include "catalogue/CatalogueTableKeys.h"
#include "core/DecodingError.h"
#include "support/Await.h"
#include "support/FakeCatalogueService.h"

#include "BuildConfig.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace velmorant_connector_test {

using namespace velmorant;
using velmorant::test::FakeCatalogueService;

namespace {

// Every query in these tests uses the cache-preferring policy.
constexpr auto preferCache = DataConnectFetchPolicy::preferCache;

class VelmorantConnectorTest : public ::testing::Test
{
protected:
    FakeCatalogueService service;
    // Built against the fake service, so every query goes to it and is recorded.
    std::shared_ptr<VelmorantConnector> connector = service.makeConnector(std::make_shared<HttpTransport>());

    // Both read the last recorded request, so they may only be called after at least one query was
    // sent.
    QJsonObject lastVariables() const { return service.requests().back().variables; }
    QString lastOperation() const { return service.requests().back().operationName; }
};

TEST_F(VelmorantConnectorTest, FourQueriesSendTheirVariablesAndDecodeRowsInOrder)
{
    // The two order numbers differ only in case; they are sent as given and each yields its own
    // row.
    const auto serials = test::await(connector->findOrvSerialsQuery.execute(
        { QStringLiteral("MK193B/A"), QStringLiteral("mk193b/a") }, preferCache));
    EXPECT_EQ(lastOperation(), "FindOrvSerials");
    EXPECT_EQ(lastVariables(), (QJsonObject { { "orderNumbers", QJsonArray { "MK193B/A", "mk193b/a" } } }));
    ASSERT_TRUE(serials.data);
    ASSERT_EQ(serials.data->orvSerials.size(), 2u);
    EXPECT_EQ(serials.data->orvSerials[0].cpuId, "812");
    EXPECT_EQ(serials.data->orvSerials[1].orderNumber, "mk193b/a");

    const auto products = test::await(
        connector->listOrvProductsByIdsQuery.execute({ QStringLiteral("812"), QStringLiteral("5526") }, preferCache));
    EXPECT_EQ(lastOperation(), "ListOrvProductsByIds");
    EXPECT_EQ(lastVariables(), (QJsonObject { { "productIds", QJsonArray { "812", "5526" } } }));
    ASSERT_TRUE(products.data);
    ASSERT_EQ(products.data->orvProducts.size(), 3u); // the fixture repeats 812
    // Rows come back in reply order, not in the order of the ids asked for: 5526 comes first
    // though 812 was asked for first.
    const auto &model = products.data->orvProducts[0];
    EXPECT_EQ(model.productId, "5526");
    EXPECT_EQ(model.buyPrice, 425.5);
    // An absent deduction decodes to nullopt, while a present one keeps its value.
    EXPECT_EQ(model.orvDeductAccessories, std::nullopt);
    EXPECT_EQ(model.orvDeductKeyboardLayout, 25.0);
    EXPECT_EQ(model.year, "2021");
    EXPECT_EQ(products.data->orvProducts[2].buyPrice, 95.0);

    const auto variations
        = test::await(connector->listOrvVariationsByProductQuery.execute(QStringLiteral("5526"), preferCache));
    EXPECT_EQ(lastOperation(), "ListOrvVariationsByProduct");
    EXPECT_EQ(lastVariables(), (QJsonObject { { "productId", "5526" } }));
    ASSERT_TRUE(variations.data);
    ASSERT_EQ(variations.data->orvVariations.size(), 3u);
    // variationKey decodes as an integer, while optionId stays a string.
    EXPECT_EQ(variations.data->orvVariations[2].variationKey, 3);
    EXPECT_EQ(variations.data->orvVariations[2].optionId, "702");

    const auto modifier
        = test::await(connector->getTradeInHashModifierQuery.execute(QStringLiteral("NO-SUCH"), preferCache));
    EXPECT_EQ(lastOperation(), "GetTradeInHashModifier");
    EXPECT_EQ(lastVariables(), (QJsonObject { { "hash", "NO-SUCH" } }));
    // A hash with no matching row still gives data, holding an empty list, rather than absent
    // data.
    ASSERT_TRUE(modifier.data);
    EXPECT_TRUE(modifier.data->tradeInHashModifiers.empty());
}

TEST_F(VelmorantConnectorTest, EmptyListsAreSentAsEmptyArrays)
{
    // An empty list argument still sends its key with an empty array instead of leaving it out.
    test::await(connector->findOrvSerialsQuery.execute({}, preferCache));
    EXPECT_EQ(lastVariables(), (QJsonObject { { "orderNumbers", QJsonArray() } }));
    test::await(connector->listOrvProductsByIdsQuery.execute({}, preferCache));
    EXPECT_EQ(lastVariables(), (QJsonObject { { "productIds", QJsonArray() } }));
    EXPECT_EQ(service.requests().size(), 2u);
}

TEST_F(VelmorantConnectorTest, AbsentDataIsAbsentAndUndecodableRowsFail)
{
    // Null data decodes to absent data without an error.
    service.enqueueReply(200, QJsonObject { { "data", QJsonValue::Null } });
    const auto absent
        = test::await(connector->listOrvVariationsByProductQuery.execute(QStringLiteral("1"), preferCache));
    EXPECT_FALSE(absent.data);

    // An empty data object lacks the variations list, so decoding throws.
    service.enqueueReply(200, QJsonObject { { "data", QJsonObject {} } });
    EXPECT_THROW(test::await(connector->listOrvVariationsByProductQuery.execute(QStringLiteral("2"), preferCache)),
        DecodingError);

    // A product row lacking fields the row type requires makes the whole query fail with
    // DecodingError.
    service.enqueueReply(200,
        QJsonObject { { "data",
            QJsonObject { { "orvProducts",
                QJsonArray { QJsonObject {
                    { "productId", "1" }, { "buyPrice", 1 }, { "maxPrice", 2 }, { "productType", "cpu" } } } } } } });
    EXPECT_THROW(
        test::await(connector->listOrvProductsByIdsQuery.execute({ QStringLiteral("1") }, preferCache)), DecodingError);
}

// An application redirected to the stand-in asks for the build's project, which it then answers.
TEST(FakeCatalogueProject, AnswersTheProjectItIsGiven)
{
    // The fake service answers for the build's configured project, so a connector from make, once
    // redirected to it, gets data.
    FakeCatalogueService service({}, QString::fromUtf8(BuildConfig::catalogueProject));
    const auto built = VelmorantConnector::make(std::make_shared<HttpTransport>());
    ASSERT_TRUE(built->redirectToEmulator(QStringLiteral("127.0.0.1"), service.port()));
    const auto found = test::await(built->findOrvSerialsQuery.execute({ QStringLiteral("MK193B/A") }, preferCache));
    ASSERT_TRUE(found.data);
    EXPECT_EQ(found.data->orvSerials.size(), 1u);

    FakeCatalogueService otherProject;
    // After redirecting to a service created without a project argument, the query is expected to
    // throw.
    ASSERT_TRUE(built->redirectToEmulator(QStringLiteral("127.0.0.1"), otherProject.port()));
    EXPECT_ANY_THROW(test::await(built->findOrvSerialsQuery.execute({ QStringLiteral("MK193B/B") }, preferCache)));
}

TEST(CatalogueRows, ProductRowWithNullOptionalsDecodesWithThemAbsent)
{
    // Every optional column is null; only productId, buyPrice, maxPrice, productName and
    // productType hold values.
    const QJsonObject row { { "productId", "9" }, { "buyPrice", 1.5 }, { "generation", QJsonValue::Null },
        { "maxPrice", 3 }, { "productFamily", QJsonValue::Null }, { "productName", "Option" },
        { "productRange", QJsonValue::Null }, { "productTermName", QJsonValue::Null }, { "productType", "memory" },
        { "orvDeductAccessories", QJsonValue::Null }, { "orvDeductKeyboardLayout", QJsonValue::Null },
        { "orvDeductPower", QJsonValue::Null }, { "orvProductDisplayName", QJsonValue::Null },
        { "year", QJsonValue::Null } };
    const auto product = decodeJsonValue<ListOrvProductsByIdsQuery::Data::OrvProduct>(row);
    EXPECT_EQ(product.productName, "Option");
    // Each null decodes to an empty optional.
    EXPECT_FALSE(product.generation || product.productFamily || product.productRange || product.productTermName
        || product.orvDeductAccessories || product.orvDeductKeyboardLayout || product.orvDeductPower
        || product.orvProductDisplayName || product.year);
}

TEST(CatalogueRows, RowsCompareAndHashByTableKeyOnly)
{
    using Variation = ListOrvVariationsByProductQuery::Data::OrvVariation;
    using Product = ListOrvProductsByIdsQuery::Data::OrvProduct;
    using Serial = FindOrvSerialsQuery::Data::OrvSerial;
    using Modifier = GetTradeInHashModifierQuery::Data::TradeInHashModifier;

    // Variations compare and hash by their first field, the variation key, so differing other
    // fields still compare equal; a different key makes them unequal.
    const Variation a { 7, QStringLiteral("812"), QStringLiteral("5526") };
    const Variation b { 7, QStringLiteral("913"), QStringLiteral("5526") };
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    EXPECT_NE(a, (Variation { 8, QStringLiteral("812"), QStringLiteral("5526") }));

    // Products compare and hash by productId, so a different buyPrice changes nothing.
    Product cheap;
    cheap.productId = QStringLiteral("5526");
    cheap.buyPrice = 10;
    Product dear = cheap;
    dear.buyPrice = 99;
    EXPECT_EQ(cheap, dear);
    EXPECT_EQ(qHash(cheap), qHash(dear));

    // Modifiers compare by hash alone, ignoring the modifier value.
    EXPECT_EQ((Modifier { QStringLiteral("H"), 0.5 }), (Modifier { QStringLiteral("H"), 0.9 }));

    // A serial's key covers all seven fields, so changing only colourId makes the rows unequal.
    const Serial serial { "MK193B/A", "5526", "812", "912", "701", "620", "330" };
    Serial otherColour = serial;
    otherColour.colourId = QStringLiteral("331");
    EXPECT_NE(serial, otherColour);
}

TEST(CatalogueSchema, EnumerationsAndKeysCodeAsTheirTexts)
{
    // Enum values decode only from their exact upper-case text.
    EXPECT_EQ(decodeJsonValue<OrderDirection>(QJsonValue("DESC")), OrderDirection::DESC);
    EXPECT_THROW(decodeJsonValue<OrderDirection>(QJsonValue("desc")), DecodingError);
    EXPECT_EQ(decodeJsonValue<SearchQueryFormat>(QJsonValue("PHRASE")), SearchQueryFormat::PHRASE);

    const OrvVariationKey key { 42 };
    // A table key encodes as an object named by its field and decodes back to an equal key.
    EXPECT_EQ(encodeJsonValue(key).toObject(), (QJsonObject { { "variationKey", 42 } }));
    EXPECT_EQ(decodeJsonValue<OrvVariationKey>(encodeJsonValue(key)), key);
    const OrvSerialKey serial { "MK193B/A", "5526", "812", "912", "701", "620", "330" };
    EXPECT_EQ(decodeJsonValue<OrvSerialKey>(encodeJsonValue(serial)), serial);
}

TEST(VelmorantConnector, ConfigurationAndDefaultSettings)
{
    // These identifiers appear in the hosted path that DataConnectClientTest checks.
    const auto config = VelmorantConnector::connectorConfig();
    EXPECT_EQ(config.serviceId, "velmorant");
    EXPECT_EQ(config.location, "europe-west2");
    EXPECT_EQ(config.connector, "velmorant");
    // Defaults: TLS on port 443, with cached results used for up to 300 seconds.
    const auto settings = VelmorantConnector::defaultSettings();
    EXPECT_EQ(settings.port, 443);
    EXPECT_TRUE(settings.sslEnabled);
    EXPECT_EQ(settings.maxCacheAge, 300.0);
}

} // namespace

} // namespace velmorant_connector_test
