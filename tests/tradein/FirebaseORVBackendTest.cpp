/*
 * Tests the catalogue backend against FakeCatalogueService. It covers the order-number variants it
 * sends, how catalogue doubles become Decimals, how rows turn into records, and the error raised
 * when a query returns no data. The fixture builds the backend on a connector from the service.
 * Queries answer from the service's catalogue, which a test can extend, or from a reply queued
 * with enqueueReply. The service records each request, so tests can check the variables sent.
 */
#include "tradein/FirebaseORVBackend.h"
#include "support/Await.h"
#include "support/FakeCatalogueService.h"
#include "tradein/FirebaseORVDataProviderError.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace firebase_orv_backend_test {

using namespace velmorant;
using velmorant::test::await;
using velmorant::test::FakeCatalogueService;

namespace {

constexpr auto preferCache = DataConnectFetchPolicy::preferCache;

class FirebaseORVBackendTest : public ::testing::Test
{
protected:
    FakeCatalogueService service;
    FirebaseORVBackend backend { service.makeConnector(std::make_shared<HttpTransport>()) };
};

TEST(OrvModelNumberVariants, DistinctVariantsInCodePointOrder)
{
    struct Case
    {
        const char *modelNumber;
        QStringList variants;
    };
    // Each number gives four variants: as given, with a trailing space, lower-cased, and
    // lower-cased with a trailing space. Duplicates drop, so text with no letters gives two. Order
    // is by code point, so "MK193B/A" < "MK193B/A " < "mk193b/a" < "mk193b/a ".
    const Case cases[] = {
        { "MK193B/A", { "MK193B/A", "MK193B/A ", "mk193b/a", "mk193b/a " } },
        { "12345", { "12345", "12345 " } },
        { "", { "", " " } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.modelNumber);
        EXPECT_EQ(orvModelNumberVariants(QString::fromUtf8(c.modelNumber)), c.variants);
    }
}

TEST(CatalogueDecimal, ShortestTextOfTheDouble)
{
    struct Case
    {
        double value;
        Decimal expected;
    };
    // The double's shortest round-trip text is read as a decimal. So 199.99 gives 19999 × 10^-2
    // rather than the binary value's long expansion, and 150 stays a whole number.
    const Case cases[] = {
        { 199.99, Decimal::fromParts(19999, -2) },
        { 0.1, Decimal::fromParts(1, -1) },
        { 12.5, Decimal::fromParts(125, -1) },
        { 150, Decimal(150) },
        { 0, Decimal(0) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(catalogueDecimal(c.value), c.expected);
    }
}

TEST_F(FirebaseORVBackendTest, RowsBecomeRecordsUnchangedInOrder)
{
    const auto mappings = await(backend.findSerials("MK193B/A", preferCache));
    // All four variants go out together as the orderNumbers variable of the last request.
    EXPECT_EQ(service.requests().back().variables.value("orderNumbers"),
        (QJsonArray { "MK193B/A", "MK193B/A ", "mk193b/a", "mk193b/a " }));
    // Both matching rows come back in the catalogue's order, and the lower-case row keeps its own
    // order number.
    ASSERT_EQ(mappings.size(), 2u);
    EXPECT_EQ(mappings[0], (SKUIDMapping { "MK193B/A", { "5526", "812", "912", "701", "620", "330" } }));
    EXPECT_EQ(mappings[1].orderNumber, "mk193b/a");

    const auto unchanged = await(backend.findSerials("Z15G", preferCache));
    ASSERT_EQ(unchanged.size(), 1u);
    EXPECT_EQ(unchanged[0].orderNumber, "Z15G "); // no trimming
    // A row without a GPU identifier gives empty text, not an error.
    EXPECT_EQ(unchanged[0].identifiers.gpuID, "");

    const auto products = await(backend.listProducts({ "5526", "701", "702", "812" }, preferCache));
    // Four identifiers give five records, so the result is the rows as returned, not one record
    // per identifier.
    ASSERT_EQ(products.size(), 5u);
    const auto &model = products[0];
    EXPECT_EQ(model.buyPrice, Decimal::fromParts(4255, -1));
    EXPECT_EQ(model.maxPrice, Decimal(900));
    // An absent optional deduction stays nullopt rather than becoming zero.
    EXPECT_EQ(model.orvDeductAccessories, std::nullopt);
    EXPECT_EQ(model.orvDeductKeyboardLayout, Decimal(25));
    EXPECT_EQ(model.orvProductDisplayName, "MacBook Pro (14-inch, 2021)");
    EXPECT_EQ(products[1].productID, "812");
    EXPECT_EQ(products[2].buyPrice, Decimal(95));
    EXPECT_EQ(products[3].buyPrice, Decimal::fromParts(19999, -2));
    EXPECT_EQ(products[4].buyPrice, Decimal::fromParts(1, -1));

    const auto variations = await(backend.listVariations("5526", preferCache));
    ASSERT_EQ(variations.size(), 3u);
    EXPECT_EQ(variations[1], (ComponentVariationRecord { 2, "813", "5526" }));

    // A matching hash gives its record; no match gives nullopt rather than an error.
    EXPECT_EQ(await(backend.hashModifier("MB-A1B2C3", preferCache)),
        (TradeInHashModifierRecord { "MB-A1B2C3", Decimal::fromParts(9, -1) }));
    EXPECT_EQ(await(backend.hashModifier("MB-NONE", preferCache)), std::nullopt);

    // Further rows are ignored.
    service.catalogue().insert("tradeInHashModifiers",
        QJsonArray { QJsonObject { { "hash", "H" }, { "modifier", 0.7 } },
            QJsonObject { { "hash", "H" }, { "modifier", 0.2 } } });
    // With two rows for hash H, the first row's 0.7 is used.
    EXPECT_EQ(await(backend.hashModifier("H", preferCache))->modifier, Decimal::fromParts(7, -1));
}

TEST_F(FirebaseORVBackendTest, MissingDataNamesTheQuery)
{
    struct Case
    {
        const char *operation;
        std::function<QCoro::Task<void>()> call;
    };
    // Wraps each differently typed task in a void task so all cases share one std::function type.
    const auto discard = [](auto task) -> QCoro::Task<void> { co_await std::move(task); };
    const Case cases[] = {
        { "FindOrvSerials", [&] { return discard(backend.findSerials("X", preferCache)); } },
        { "ListOrvProductsByIds", [&] { return discard(backend.listProducts({ "1" }, preferCache)); } },
        { "ListOrvVariationsByProduct", [&] { return discard(backend.listVariations("1", preferCache)); } },
        { "GetTradeInHashModifier", [&] { return discard(backend.hashModifier("H", preferCache)); } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.operation);
        // A null data member makes the query fail with an error naming its operation; one queued
        // reply is used per case.
        service.enqueueReply(200, QJsonObject { { "data", QJsonValue::Null } });
        try {
            await(c.call());
            ADD_FAILURE() << "no error";
        } catch (const FirebaseORVDataProviderError &error) {
            EXPECT_EQ(error.operation(), c.operation);
            EXPECT_EQ(error.localizedDescription(),
                QStringLiteral("Firebase SQL Connect returned no data for %1. Check that the connector operations are "
                               "deployed.")
                    .arg(c.operation));
        }
    }

    // An empty list of rows is data.
    service.enqueueReply(200, QJsonObject { { "data", QJsonObject { { "orvVariations", QJsonArray() } } } });
    // An empty rows array is a valid empty result, not missing data.
    EXPECT_TRUE(await(backend.listVariations("1", preferCache)).empty());
}

} // namespace

} // namespace firebase_orv_backend_test
