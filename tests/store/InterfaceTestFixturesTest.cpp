/*
 * Checks the fixtures the interface tests run on: a catalogue provider that knows one model
 * number, its component variations and catalogue records, and a single priced condition hash, plus
 * the seeded coverage, estimate and device-profile records. Provider look-ups are coroutines, so
 * each is run to completion with test::await.
 */
#include "store/InterfaceTestFixtures.h"

#include "support/Await.h"

#include <gtest/gtest.h>

namespace interface_test_fixtures_test {

using namespace velmorant;
using namespace velmorant::uitest;

TEST(InterfaceTestFixturesTest, CatalogueMatchesOnlyTheFixtureModel)
{
    UITestORVDataProvider provider;
    EXPECT_EQ(provider.sourceName(), QStringLiteral("UI test ORV fixture"));

    // The model number matches only exactly: the lowercase form finds nothing.
    const auto mappings = test::await(provider.skuLookup(QStringLiteral("MK193B/A")));
    ASSERT_EQ(mappings.size(), 1u);
    EXPECT_EQ(mappings[0].identifiers, (SKUIdentifierSet { "5526", "5522", "5547", "5508", "5516", "5632" }));
    EXPECT_TRUE(test::await(provider.skuLookup(QStringLiteral("mk193b/a"))).empty());

    // Variations are listed only under 5526. 5522 appears among them but has no variations of its
    // own.
    const auto variations = test::await(provider.variationLookup(QStringLiteral("5526")));
    ASSERT_EQ(variations.size(), 5u);
    EXPECT_EQ(variations[0], (ComponentVariationRecord { 0, "5522", "5526" }));
    EXPECT_EQ(variations[4], (ComponentVariationRecord { 4, "5632", "5526" }));
    EXPECT_TRUE(test::await(provider.variationLookup(QStringLiteral("5522"))).empty());

    // The unknown id 9999 is dropped, and an empty request gives an empty result.
    const auto records = test::await(provider.catalogueComponents({ "5632", "5526", "9999" }));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].productID, QStringLiteral("5526")); // the fixture's order, not the request's
    EXPECT_EQ(records[0].productRange, QStringLiteral("MacBook Pro"));
    EXPECT_EQ(records[0].year, QStringLiteral("2021"));
    // The colour record has no product range and no accessories deduction, but does have a zero
    // keyboard-layout deduction.
    EXPECT_EQ(records[1].productFamily, QStringLiteral("Colour"));
    EXPECT_EQ(records[1].productTermName, QStringLiteral("Space Grey"));
    EXPECT_FALSE(records[1].productRange.has_value());
    EXPECT_EQ(records[1].orvDeductKeyboardLayout, Decimal(0));
    EXPECT_FALSE(records[1].orvDeductAccessories.has_value());
    EXPECT_TRUE(test::await(provider.catalogueComponents({})).empty());
}

TEST(InterfaceTestFixturesTest, PricesOnlyOneHash)
{
    UITestORVDataProvider provider;
    // Only AAAYYYN is priced, at modifier 1. Any other hash has no modifier.
    const auto modifier = test::await(provider.hashModifier(QStringLiteral("AAAYYYN")));
    ASSERT_TRUE(modifier.has_value());
    EXPECT_EQ(modifier->modifier, Decimal(1));
    EXPECT_FALSE(test::await(provider.hashModifier(QStringLiteral("BAAYYNN"))).has_value());
}

TEST(InterfaceTestFixturesTest, SeededRecords)
{
    const Date now { 800'000'000 };
    const CoverageRecord expired = expiredWarrantyCoverageFixture(now);
    EXPECT_EQ(expired.serialNumber, QStringLiteral("UITEST123"));
    EXPECT_EQ(expired.warrantyExpiry, QStringLiteral("2000-01-01"));
    ASSERT_TRUE(expired.servicePlan.has_value());
    EXPECT_EQ(expired.servicePlan->periodText, QStringLiteral("Yearly"));
    EXPECT_FALSE(registeredCoverageFixture(now).servicePlan.has_value());
    EXPECT_EQ(registeredCoverageFixture(now).checkedAt, now);

    // The stale estimate is dated staleEstimateAge before now. The next checks show that age is
    // 90,000 seconds, which is 25 hours.
    const TradeInEstimate stale = estimateFixture(Date { now.secondsSinceReferenceDate - staleEstimateAge });
    EXPECT_EQ(stale.displayValue, QStringLiteral("£725.00"));
    EXPECT_EQ(stale.checkedAt.secondsSinceReferenceDate, now.secondsSinceReferenceDate - 90'000);

    // The OS version given is passed through, while the model number is fixed.
    const DeviceProfile profile = UITestSellDeviceInfoService(QStringLiteral("Debian 12")).collectProfile();
    EXPECT_EQ(profile.modelNumber, QStringLiteral("MK193B/A"));
    EXPECT_EQ(profile.macOSVersion, QStringLiteral("Debian 12"));
    EXPECT_TRUE(profile.hasInternalBattery);
    EXPECT_FALSE(profile.storageFreeBytes.has_value());
}

} // namespace interface_test_fixtures_test
