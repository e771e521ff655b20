/*
 * Checks how TradeInSpecificationResolver turns a device profile and an optional SKU resolution
 * into a snapshot of component groups. Helpers build catalogue rows, compatibility rows and a
 * resolution with a fixed model number and source name. expectGroups then compares each group's
 * kind, and each option's id, selection and injection flag, in order. A ManualClock held at one
 * instant lets capturedAt be compared exactly. The cases cover a full match, no mapping, selected
 * ids missing from both lists, mixed kinds with duplicates and empty identifiers, and an empty
 * product id.
 */
#include "tradein/TradeInSpecificationResolver.h"

#include "support/ManualClock.h"

#include <gtest/gtest.h>

namespace trade_in_specification_resolver_test {

using namespace velmorant;
using Kind = SpecificationComponentKind;

namespace {

// Every row gets the same prices and a family derived from its id, so a test can tell which
// catalogue row an option came from; for example, id M2 gives family "Family of M2".
ComponentCatalogRecord record(const QString &id, const QString &name, const QString &type)
{
    ComponentCatalogRecord r;
    r.buyPrice = Decimal(10);
    r.maxPrice = Decimal(20);
    r.productID = id;
    r.productName = name;
    r.productType = type;
    r.productFamily = QStringLiteral("Family of ") + id;
    return r;
}

// Builds one compatibility row per option, all linked to the same product, keeping the given order
// and any repeats.
std::vector<ComponentVariationRecord> variations(const QString &product, const QStringList &options)
{
    std::vector<ComponentVariationRecord> rows;
    for (const auto &option : options)
        rows.push_back({ 1, option, product });
    return rows;
}

// Every resolution has the requested and normalised model number MK193B/A and the source name
// Catalogue; only the identifier mapping, the catalogue and the compatibility rows vary per test.
SKUResolution resolution(const SKUIdentifierSet &ids, std::vector<ComponentCatalogRecord> catalog,
    std::vector<ComponentVariationRecord> variations)
{
    SKUResolution r;
    r.requestedModelNumber = r.normalizedModelNumber = QStringLiteral("MK193B/A");
    r.sourceName = QStringLiteral("Catalogue");
    r.mapping = SKUIDMapping { QStringLiteral("MK193B/A"), ids };
    r.catalogComponents = std::move(catalog);
    r.componentVariations = std::move(variations);
    return r;
}

// Kind, then (id, selected, injected) per option.
struct Expected
{
    Kind kind;
    std::vector<std::tuple<QString, bool, bool>> options;
};

// Group counts and per-group option counts are asserted fatally so the indexed reads below never
// run past the end; the scoped trace names the kind when a field check fails.
void expectGroups(const TradeInSpecificationSnapshot &snapshot, const std::vector<Expected> &expected)
{
    ASSERT_EQ(snapshot.groups.size(), expected.size());
    for (size_t g = 0; g < expected.size(); ++g) {
        SCOPED_TRACE(enumText(expected[g].kind).toStdString());
        const auto &group = snapshot.groups[g];
        EXPECT_EQ(group.kind, expected[g].kind);
        ASSERT_EQ(group.options.size(), expected[g].options.size());
        for (size_t o = 0; o < group.options.size(); ++o) {
            const auto &[id, selected, injected] = expected[g].options[o];
            EXPECT_EQ(group.options[o].componentID, id);
            EXPECT_EQ(group.options[o].isSelected, selected) << id.toStdString();
            EXPECT_EQ(group.options[o].wasInjected, injected) << id.toStdString();
        }
    }
}

// Each test gets a fresh clock, a resolver sharing it, and a profile whose serial, model
// identifier and model number the snapshot is expected to copy.
class TradeInSpecificationResolverTest : public ::testing::Test
{
protected:
    std::shared_ptr<test::ManualClock> clock = std::make_shared<test::ManualClock>(Date { 794059200 });
    TradeInSpecificationResolver resolver { clock };
    DeviceProfile profile = [] {
        DeviceProfile p;
        p.modelName = QStringLiteral("MacBook Pro");
        p.modelIdentifier = QStringLiteral("MacBookPro18,3");
        p.modelNumber = QStringLiteral("MK193B/A");
        p.serialNumber = QStringLiteral("C02ABC123");
        return p;
    }();
};

TEST_F(TradeInSpecificationResolverTest, WorkedExample)
{
    // The identifier slots are read in the order product, processor, graphics, memory, storage,
    // colour, as the expected groups show; the empty colour slot yields no colour group.
    const SKUIdentifierSet ids { "P", "C1", "G1", "M2", "S1", "" };
    const auto snapshot = resolver.resolve(profile,
        resolution(ids,
            { record("P", "MacBook Pro 14-inch", "macbook"), record("C1", "M1 Pro 8-Core", "processor"),
                record("M1", "16GB", "Memory"), record("M2", "32GB", "Memory"), record("G1", "14-Core", "graphics"),
                record("S1", "512GB", "storage") },
            variations("P", { "C1", "M1", "G1", "S1", "X9" })));

    // M2 is selected but absent from P's compatibility rows, so it is expected first in the memory
    // group and marked injected, ahead of the linked but unselected M1. The capitalised type
    // Memory still lands in the memory kind. X9 has no catalogue row and falls under other.
    expectGroups(snapshot,
        {
            { Kind::processor, { { "C1", true, false } } },
            { Kind::memory, { { "M2", true, true }, { "M1", false, false } } },
            { Kind::graphics, { { "G1", true, false } } },
            { Kind::storage, { { "S1", true, false } } },
            { Kind::other, { { "X9", false, false } } },
        });
    // An option without a catalogue row gets a placeholder name built from its id and no family or
    // product type.
    const auto &unknown = snapshot.groups.back().options.front();
    EXPECT_EQ(unknown.name, "Unknown option (ID X9)");
    EXPECT_EQ(unknown.family, std::nullopt);
    EXPECT_EQ(unknown.productType, std::nullopt);
    EXPECT_EQ(snapshot.groups[1].options[0].name, "32GB");
    EXPECT_EQ(snapshot.groups[1].options[0].family, "Family of M2");
    EXPECT_EQ(snapshot.groups[1].options[0].productType, "Memory");
    // Both kinds of inconsistency are expected, in exactly this order.
    EXPECT_EQ(snapshot.inconsistencies,
        (std::vector<QString> { "Compatible option X9 is missing from the component catalogue.",
            "Selected Memory (RAM) option M2 was not linked to product P." }));
    ASSERT_TRUE(snapshot.modelRecord);
    EXPECT_EQ(snapshot.modelRecord->productID, "P");
    EXPECT_EQ(snapshot.identifiers, ids);
    EXPECT_EQ(snapshot.sourceName, "Catalogue");
    EXPECT_EQ(snapshot.capturedAt, clock->now());
    EXPECT_EQ(snapshot.serialNumber, "C02ABC123");
    EXPECT_EQ(snapshot.modelIdentifier, "MacBookPro18,3");
    EXPECT_EQ(snapshot.modelNumber, "MK193B/A");
}

TEST_F(TradeInSpecificationResolverTest, WithoutMatch)
{
    // With no resolution at all, the snapshot carries only the Unavailable source name and one
    // message.
    const auto none = resolver.resolve(profile, std::nullopt);
    EXPECT_EQ(none.sourceName, "Unavailable");
    EXPECT_TRUE(none.groups.empty());
    EXPECT_EQ(none.modelRecord, std::nullopt);
    EXPECT_EQ(none.identifiers, std::nullopt);
    EXPECT_EQ(none.inconsistencies, std::vector<QString> { "No product ID was resolved for this Mac." });

    // A resolution without a mapping keeps its own source name but gives the same single message
    // and no groups, even though catalogue and compatibility rows are present.
    SKUResolution unmapped;
    unmapped.sourceName = QStringLiteral("Catalogue");
    unmapped.catalogComponents = { record("P", "MacBook", "macbook") };
    unmapped.componentVariations = variations("P", { "C1" });
    const auto snapshot = resolver.resolve(profile, unmapped);
    EXPECT_EQ(snapshot.sourceName, "Catalogue");
    EXPECT_TRUE(snapshot.groups.empty());
    EXPECT_EQ(snapshot.inconsistencies, none.inconsistencies);
}

TEST_F(TradeInSpecificationResolverTest, OwnOptionsWithoutVariationsAreInjected)
{
    // There are no compatibility rows and P has no catalogue row, so every non-empty selected id
    // must be injected into its own group.
    const auto snapshot = resolver.resolve(profile,
        resolution({ "P", "C1", "G1", "M1", "S1", "K1" },
            { record("C1", "M1 Pro", "processor"), record("M1", "16GB", "memory") }, {}));

    expectGroups(snapshot,
        {
            { Kind::processor, { { "C1", true, true } } },
            { Kind::memory, { { "M1", true, true } } },
            { Kind::graphics, { { "G1", true, true } } },
            { Kind::storage, { { "S1", true, true } } },
            { Kind::colour, { { "K1", true, true } } },
        });
    // A selected id with no catalogue row still takes its kind from the identifier slot it came
    // from (here G1 as graphics) and gets the placeholder name.
    EXPECT_EQ(snapshot.groups[0].options[0].name, "M1 Pro");
    EXPECT_EQ(snapshot.groups[2].options[0].name, "Unknown option (ID G1)");
    // One unlinked message per selected option, in group order, is followed by the missing-product
    // message; modelRecord stays empty because P has no catalogue row.
    EXPECT_EQ(snapshot.inconsistencies,
        (std::vector<QString> {
            "Selected Processor option C1 was not linked to product P.",
            "Selected Memory (RAM) option M1 was not linked to product P.",
            "Selected Graphics option G1 was not linked to product P.",
            "Selected Storage option S1 was not linked to product P.",
            "Selected Colour option K1 was not linked to product P.",
            "Product P is missing from the component catalogue.",
        }));
    EXPECT_EQ(snapshot.modelRecord, std::nullopt);
}

TEST_F(TradeInSpecificationResolverTest, KindsDuplicatesAndEmptyIdentifiers)
{
    // M1 is typed memory but given as the processor; "Color" is no colour; X1 is listed twice;
    // the memory id is empty; the catalogue repeats C9 and the first row wins.
    const auto snapshot = resolver.resolve(profile,
        resolution({ "P", "M1", "", "", "", "" },
            { record("P", "MacBook", "macbook"), record("M1", "16GB", "memory"), record("K1", "Silver", "Color"),
                record("X1", "Adapter", "accessory"), record("C9", "First", "processor"),
                record("C9", "Second", "memory") },
            variations("P", { "M1", "K1", "X1", "X1", "C9" })));

    // M1 appears twice: selected under processor because its slot says so, and unselected under
    // memory because its catalogue type says so. It is not injected, since it is in P's rows, yet
    // it is still reported as unlinked as a processor. Empty slots add no groups or messages, and
    // the repeated X1 rows give two identical options.
    expectGroups(snapshot,
        {
            { Kind::processor, { { "M1", true, false }, { "C9", false, false } } },
            { Kind::memory, { { "M1", false, false } } },
            { Kind::other, { { "K1", false, false }, { "X1", false, false }, { "X1", false, false } } },
        });
    // C9 takes the name and processor kind of its first catalogue row, not those of the later
    // memory row.
    EXPECT_EQ(snapshot.groups[0].options[1].name, "First");
    EXPECT_EQ(snapshot.groups[2].options[1], snapshot.groups[2].options[2]);
    EXPECT_EQ(
        snapshot.inconsistencies, std::vector<QString> { "Selected Processor option M1 was not linked to product P." });
}

TEST_F(TradeInSpecificationResolverTest, EmptyProductIdentifier)
{
    // An empty product id is matched literally: the row linking C1 to the empty product counts,
    // while the row linking C2 to P is ignored.
    const SKUIdentifierSet ids { "", "C1", "", "", "", "" };
    auto rows = variations("", { "C1" });
    rows.push_back({ 2, "C2", "P" });
    const auto snapshot = resolver.resolve(profile, resolution(ids, { record("C1", "M1", "processor") }, rows));
    expectGroups(snapshot, { { Kind::processor, { { "C1", true, false } } } });
    // The message embeds the empty id, which leaves two spaces between Product and is.
    EXPECT_EQ(snapshot.inconsistencies, std::vector<QString> { "Product  is missing from the component catalogue." });

    // A catalogue row with an empty id satisfies the empty product id, so the model record is
    // found and no message remains.
    const auto withEmptyRecord = resolver.resolve(
        profile, resolution(ids, { record("C1", "M1", "processor"), record("", "Nameless", "macbook") }, rows));
    EXPECT_TRUE(withEmptyRecord.inconsistencies.empty());
    EXPECT_TRUE(withEmptyRecord.modelRecord);
}

} // namespace

} // namespace trade_in_specification_resolver_test
