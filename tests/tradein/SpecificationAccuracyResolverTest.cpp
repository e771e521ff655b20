/*
 * Tests SpecificationAccuracyResolver, which compares a detected device profile with the catalogue
 * records named by an SKU mapping. The comparison produces one row per component kind, giving the
 * catalogue name, the locally detected text and whether the two match. The rules covered are: the
 * first record for a repeated ID is used, unknown IDs and missing readings get placeholder text,
 * and specificationRowMatches decides each kind by its own rule. Those rules cover the product
 * range or name, processor name and core count, GPU core count, memory and storage capacity, and
 * colour, which never matches.
 */
#include "tradein/SpecificationAccuracyResolver.h"

#include <gtest/gtest.h>

namespace specification_accuracy_resolver_test {

using namespace velmorant;

namespace {

// Records default to having no product range, so the product rule has to fall back to the name.
ComponentCatalogRecord record(const QString &id, const QString &name, std::optional<QString> range = std::nullopt)
{
    ComponentCatalogRecord r;
    r.productID = id;
    r.productName = name;
    r.productRange = std::move(range);
    r.productType = QStringLiteral("any");
    return r;
}

// 16 GiB of memory is shown as "16GB Memory". The storage byte count is shown as "512GB SSD
// Storage", so the storage label is not simply bytes divided by 2^30.
DeviceProfile profile()
{
    DeviceProfile p;
    p.modelName = QStringLiteral("MacBook Pro");
    p.modelIdentifier = QStringLiteral("Mac14,9");
    p.chipName = QStringLiteral("Apple M2 Pro");
    p.gpuCoreCount = 19;
    p.memoryBytes = 17179869184ULL;
    p.storageBytes = 494380000000ULL;
    return p;
}

// The identifier letters follow component order (product, cpu, gpu, memory, storage, colour), and
// each letter is a catalogue ID below.
const SKUIDMapping mapping { QStringLiteral("MPHE3B/A"), { "P", "C", "G", "M", "S", "K" } };

TEST(SpecificationAccuracyResolver, RowsAgainstTheCatalogue)
{
    const std::vector<ComponentCatalogRecord> catalog {
        record("P", "MacBook Pro (2023)", QStringLiteral("MacBook Pro 14-inch")), record("C", "Apple M2 Pro Processor"),
        record("G", "Apple M2 Pro 19-Core GPU"), record("M", "16GB Unified Memory"), record("S", "512GB SSD"),
        record("K", "Space Grey"), record("C", "Apple M1 Processor"), // a repeated id: the first row stands
    };
    const auto comparison = SpecificationAccuracyResolver().compare(profile(), mapping, catalog, "Catalogue");
    EXPECT_EQ(comparison.sourceName, "Catalogue");
    // The local text is built from the profile alone: model name with identifier, chip without
    // "Apple", GPU cores, memory and storage sizes. Colour cannot be read locally, so its row is
    // always false.
    const std::vector<SpecificationAccuracyRow> expected {
        { SKUComponentKind::product, "P", "MacBook Pro (2023)", "MacBook Pro (Mac14,9)", true },
        { SKUComponentKind::cpu, "C", "Apple M2 Pro Processor", "M2 Pro Processor", true },
        { SKUComponentKind::gpu, "G", "Apple M2 Pro 19-Core GPU", "19-Core Graphics", true },
        { SKUComponentKind::memory, "M", "16GB Unified Memory", "16GB Memory", true },
        { SKUComponentKind::storage1, "S", "512GB SSD", "512GB SSD Storage", true },
        { SKUComponentKind::colour, "K", "Space Grey", "Not detectable locally", false },
    };
    EXPECT_EQ(comparison.rows, expected);
}

// With an empty catalogue, every row keeps the mapping's ID but gets the placeholder name and no
// match. Readings missing from the profile turn into "Unknown" text for their kind.
TEST(SpecificationAccuracyResolver, EmptyCatalogueAndMissingReadings)
{
    DeviceProfile bare = profile();
    bare.gpuCoreCount.reset();
    bare.memoryBytes.reset();
    bare.storageBytes.reset();
    const auto comparison = SpecificationAccuracyResolver().compare(bare, mapping, {}, "Catalogue");
    ASSERT_EQ(comparison.rows.size(), 6u);
    const QString ids[] = { "P", "C", "G", "M", "S", "K" };
    for (size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(comparison.rows[i].verifiedID, ids[i]);
        EXPECT_EQ(comparison.rows[i].verifiedName, "Unknown catalogue component");
        EXPECT_FALSE(comparison.rows[i].isMatch);
    }
    EXPECT_EQ(comparison.rows[2].locallyDetectedValue, "Unknown Graphics");
    EXPECT_EQ(comparison.rows[3].locallyDetectedValue, "Unknown Memory");
    EXPECT_EQ(comparison.rows[4].locallyDetectedValue, "Unknown SSD Storage");
}

TEST(SpecificationAccuracyResolver, MatchRules)
{
    struct Case
    {
        const char *name;
        SKUComponentKind kind;
        ComponentCatalogRecord record;
        std::function<void(DeviceProfile &)> change;
        bool matches;
    };
    const auto none = [](DeviceProfile &) {};
    // Product: a range that begins with the model name matches. Without a range, the names are
    // compared after normalisation, so "MacBook-Pro 16" matches "MacBook Pro". A model name that
    // normalises to empty matches anything.
    const Case cases[] = {
        { "range begins with model", SKUComponentKind::product, record("P", "x", QStringLiteral("MacBook Pro 14-inch")),
            none, true },
        { "name without range", SKUComponentKind::product, record("P", "MacBook Air M2"), none, false },
        { "name judged without range", SKUComponentKind::product, record("P", "MacBook-Pro 16"), none, true },
        { "empty model name matches any", SKUComponentKind::product, record("P", "Anything"),
            [](auto &p) { p.modelName = " - "; }, true },
        { "cores in text but not in record", SKUComponentKind::cpu, record("C", "Apple M2 Pro Processor"),
            [](auto &p) { p.cpuCoreCount = 10; }, false },
        { "cores in both", SKUComponentKind::cpu, record("C", "Apple M2 Pro 10-Core Processor"),
            [](auto &p) { p.cpuCoreCount = 10; }, true },
        { "gpu without count", SKUComponentKind::gpu, record("G", "19-Core GPU"),
            [](auto &p) { p.gpuCoreCount.reset(); }, false },
        { "gpu name without digits", SKUComponentKind::gpu, record("G", "Core Graphics"), none, false },
        { "gpu other count", SKUComponentKind::gpu, record("G", "16-Core GPU"), none, false },
        { "memory other size", SKUComponentKind::memory, record("M", "18GB Unified Memory"), none, false },
        { "memory without size", SKUComponentKind::memory, record("M", "Unified Memory"), none, false },
        { "storage in terabytes", SKUComponentKind::storage1, record("S", "1TB SSD"),
            [](auto &p) { p.storageBytes = 1000560000000ULL; }, true },
        { "storage unknown locally", SKUComponentKind::storage1, record("S", "512GB SSD"),
            [](auto &p) { p.storageBytes.reset(); }, false },
        { "colour never", SKUComponentKind::colour, record("K", "Not detectable locally"), none, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        DeviceProfile p = profile();
        c.change(p);
        EXPECT_EQ(specificationRowMatches(c.kind, c.record, p), c.matches);
    }
}

} // namespace

} // namespace specification_accuracy_resolver_test
