/*
 * Tests SKUResolver against a recording stub and end to end against the fake catalogue service.
 * The stub returns fixed mappings, variations and catalogue records, and logs every question it
 * receives. That log shows which lookups the resolver makes, in what order, and that it skips or
 * stops early for blank input, no match or a failing provider. The fixture cases cover model
 * number normalisation, choosing the first matching mapping, gathering component IDs without
 * empties or repeats, and per-component pricing. The end-to-end test then shows a second resolver,
 * using only the cache file written by the first, giving an equal result with no new requests.
 */
#include "tradein/SKUResolver.h"
#include "support/Await.h"
#include "support/FakeCatalogueService.h"
#include "support/ManualClock.h"
#include "tradein/FirebaseORVBackend.h"
#include "tradein/FirebaseORVDataProvider.h"
#include "tradein/ORVDataCache.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace sku_resolver_test {

using namespace velmorant;
using velmorant::test::await;
using velmorant::test::FakeCatalogueService;

namespace {

// A distinct exception type lets the failure test check that the provider's own error reaches the
// caller unchanged.
struct VariationFailure : std::runtime_error
{
    VariationFailure()
        : std::runtime_error("variations failed")
    {
    }
};

// Fixed answers; records what it was asked.
class RecordingProvider : public SKUDataProviding
{
public:
    // Each lookup appends one line to asked before answering, so the test can compare the exact
    // sequence of calls.
    QString sourceName() const override { return QStringLiteral("Fixture source"); }

    QCoro::Task<std::vector<SKUIDMapping>> skuLookup(QString modelNumber) override
    {
        asked.push_back("mappings " + modelNumber);
        return ready(mappings);
    }
    QCoro::Task<std::vector<ComponentVariationRecord>> variationLookup(QString productID) override
    {
        asked.push_back("variations " + productID);
        // When failVariations is set, only the variation lookup fails; the mapping and catalogue
        // lookups still answer normally.
        if (failVariations)
            return failing<std::vector<ComponentVariationRecord>>();
        return ready(variations);
    }
    QCoro::Task<std::vector<ComponentCatalogRecord>> catalogueComponents(QStringList productIDs) override
    {
        asked.push_back("components " + productIDs.join(','));
        return ready(records);
    }

    QStringList asked;
    std::vector<SKUIDMapping> mappings;
    std::vector<ComponentVariationRecord> variations;
    std::vector<ComponentCatalogRecord> records;
    bool failVariations = false;

private:
    // Returns a coroutine task that finishes at once with the given value.
    template <typename T> static QCoro::Task<T> ready(T value) { co_return value; }
    // The co_return makes this a coroutine, so the throw is stored in the task and surfaces when
    // the task is awaited rather than when variationLookup is called.
    template <typename T> static QCoro::Task<T> failing()
    {
        throw VariationFailure();
        co_return T {};
    }
};

// The record's name is the same as its ID, and its buy price and max price are both set to the
// given price.
ComponentCatalogRecord record(const char *id, Decimal price)
{
    ComponentCatalogRecord r;
    r.productID = QString::fromUtf8(id);
    r.productName = r.productID;
    r.productType = QStringLiteral("option");
    r.buyPrice = price;
    r.maxPrice = price;
    return r;
}

class SKUResolverTest : public ::testing::Test
{
protected:
    std::shared_ptr<RecordingProvider> provider = std::make_shared<RecordingProvider>();
    SKUResolver resolver { provider };
    // The identifiers are listed in component order: product, cpu, gpu, memory, storage, colour.
    // The trailing space in the order number still matches "MK193B/A" in the failure test, so
    // order numbers are compared after trimming.
    const SKUIDMapping mapping { "MK193B/A ", { "5526", "812", "912", "701", "620", "330" } };
};

TEST_F(SKUResolverTest, NoModelNumberOrNoMatchGivesNoMapping)
{
    struct Case
    {
        const char *name;
        std::optional<QString> modelNumber;
        std::vector<SKUIDMapping> mappings;
        QString requested;
        QStringList asked;
    };
    // An absent or blank model number makes no request at all and leaves the requested text empty.
    // Otherwise, the trimmed input is kept as typed, and the lookup uses its upper-case form.
    const Case cases[] = {
        { "absent", std::nullopt, {}, "", {} },
        { "blank", QStringLiteral(" \n"), {}, "", {} },
        { "another model only", QStringLiteral("MK193B/A"), { { "MK183B/A", {} } }, "MK193B/A",
            { "mappings MK193B/A" } },
        { "nothing found", QStringLiteral("mk193b/a"), {}, "mk193b/a", { "mappings MK193B/A" } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        provider->asked.clear();
        provider->mappings = c.mappings;
        const SKUResolution resolution = await(resolver.resolve(c.modelNumber));
        // The normalised model number is always the upper-case form of the requested text; with no
        // mapping, both price fields are empty and both lists are empty.
        EXPECT_EQ(resolution,
            (SKUResolution {
                c.requested, c.requested.toUpper(), "Fixture source", std::nullopt, std::nullopt, {}, {} }));
        EXPECT_FALSE(resolution.hasMapping());
        EXPECT_EQ(provider->asked, c.asked);
    }
}

TEST_F(SKUResolverTest, ResolvesTheFirstMatchingMappingAndPricesIt)
{
    // Both mappings match the input once case is ignored. The one without a colour comes first, so
    // it wins even though the other has a different cpu ID.
    SKUIDMapping other = mapping;
    other.orderNumber = QStringLiteral("mk193b/a");
    other.identifiers.cpuID = QStringLiteral("813");
    SKUIDMapping noColour = mapping;
    noColour.identifiers.colourID.clear();
    provider->mappings = { noColour, other };
    // The variations are for product 5526: memory 701, which repeats the mapping's memory, memory
    // 702, and one with an empty ID.
    provider->variations = { { 1, "701", "5526" }, { 2, "702", "5526" }, { 3, "", "5526" } };
    // ID 812 appears twice, priced 120 first and 95 second; the expected prices show that the
    // first row is the one used.
    provider->records = { record("812", Decimal(120)), record("5526", Decimal::fromParts(4255, -1)),
        record("812", Decimal(95)), record("701", Decimal::fromParts(19999, -2)) };

    const SKUResolution resolution = await(resolver.resolve(QStringLiteral("  mk193b/a\n")));

    EXPECT_EQ(resolution.requestedModelNumber, "mk193b/a");
    EXPECT_EQ(resolution.normalizedModelNumber, "MK193B/A");
    EXPECT_EQ(resolution.mapping, noColour); // the first of the two with this identity
    // The memory option equals the mapping's memory: asked once; empty identifiers never asked.
    EXPECT_EQ(provider->asked,
        (QStringList { "mappings MK193B/A", "variations 5526", "components 5526,620,701,702,812,912" }));
    ASSERT_TRUE(resolution.buyPriceResolution);
    const auto &prices = *resolution.buyPriceResolution;
    EXPECT_EQ(prices.sourceName, "Fixture source");
    // GPU 912 and storage 620 have no catalogue record, and the colour ID is empty, so these three
    // have no price. The result still lists every component in mapping order.
    EXPECT_EQ(prices.componentPrices,
        (std::vector<SKUComponentPriceResolution> { { SKUComponentKind::product, "5526", Decimal::fromParts(4255, -1) },
            { SKUComponentKind::cpu, "812", Decimal(120) }, { SKUComponentKind::gpu, "912", std::nullopt },
            { SKUComponentKind::memory, "701", Decimal::fromParts(19999, -2) },
            { SKUComponentKind::storage1, "620", std::nullopt }, { SKUComponentKind::colour, "", std::nullopt } }));
    // Missing IDs are listed in component order, and the empty colour ID is included as an empty
    // string.
    EXPECT_EQ(prices.missingPriceComponentIDs(), (QStringList { "912", "620", "" }));
    EXPECT_EQ(resolution.catalogComponents, provider->records); // order and duplicates kept
    EXPECT_EQ(resolution.componentVariations, provider->variations);
}

TEST_F(SKUResolverTest, ProviderFailureEndsTheResolve)
{
    provider->mappings = { mapping };
    provider->failVariations = true;
    // The variation failure ends the resolve, so the catalogue lookup is never asked.
    EXPECT_THROW(await(resolver.resolve(QStringLiteral("MK193B/A"))), VariationFailure);
    EXPECT_EQ(provider->asked, (QStringList { "mappings MK193B/A", "variations 5526" }));
}

// The whole road: the real client over HTTP to the fake catalogue, the cache file, then a second
// process answering from that file alone.
TEST(SKUResolverEndToEnd, ResolvesThroughTheServiceThenFromTheCacheFile)
{
    FakeCatalogueService service;
    QTemporaryDir folder;
    const QString cacheFile = folder.path() + "/DataConnect/orv-cache-v1.json";
    // The manual clock starts at a fixed instant. The second resolve below moves it forward by 120
    // seconds.
    auto clock = std::make_shared<test::ManualClock>(Date::fromUnixSeconds(1772366400));
    const auto makeResolver = [&] {
        auto connector = service.makeConnector(std::make_shared<HttpTransport>());
        return SKUResolver(std::make_shared<FirebaseORVDataProvider>("Firebase SQL Connect",
            std::make_shared<FirebaseORVBackend>(connector), std::make_shared<ORVDataCache>(cacheFile),
            DataConnectFetchPolicy::preferCache, 300.0, clock));
    };

    const SKUResolution first = await(makeResolver().resolve(QStringLiteral("mk193b/a")));
    // The three requests are mappings, variations and catalogue components, in that order.
    EXPECT_EQ(service.requests().size(), 3u);
    // The product IDs sent to the service are sorted text values without repeats.
    EXPECT_EQ(service.requests()[2].variables.value("productIds").toVariant().toStringList(),
        (QStringList { "330", "5526", "620", "701", "702", "812", "813", "912" }));

    ASSERT_TRUE(first.mapping);
    EXPECT_EQ(first.mapping->identifiers.cpuID, "812"); // the service's first row wins over "mk193b/a"
    ASSERT_TRUE(first.buyPriceResolution);
    EXPECT_TRUE(first.buyPriceResolution->missingPriceComponentIDs().isEmpty());
    QStringList prices;
    for (const auto &row : first.buyPriceResolution->componentPrices)
        prices.append(row.buyPrice->toString());
    // Prices are written without trailing zeros, so 425.50 is written as 425.5.
    EXPECT_EQ(prices, (QStringList { "425.5", "120", "60", "199.99", "80", "0" }));
    EXPECT_EQ(first.catalogComponents.size(), 9u);
    EXPECT_EQ(first.componentVariations.size(), 3u);

    // The second resolver builds a new provider and cache object on the same file. With the clock
    // 120 seconds later, it answers from the file alone: the request count stays at 3 and the
    // result is equal to the first.
    clock->setNow(clock->now().addingSeconds(120));
    const SKUResolution again = await(makeResolver().resolve(QStringLiteral("mk193b/a")));
    EXPECT_EQ(again, first);
    EXPECT_EQ(service.requests().size(), 3u);
}

} // namespace

} // namespace sku_resolver_test
