/*
 * Checks TradeInSpecificationSnapshot's identity key, its selected-option lookup and completeness
 * test, and its JSON coding. completeSnapshot builds a snapshot that passes isComplete, and each
 * check alters a fresh copy to see how the result moves. In every group the unselected option sits
 * first and the named selected one second, so options[1] is always the chosen one.
 */
#include "tradein/TradeInSpecificationSnapshot.h"

#include <gtest/gtest.h>

namespace trade_in_specification_snapshot_test {

using namespace velmorant;
using Kind = SpecificationComponentKind;

namespace {

// Both nullopt members stay empty and the last flag is false, so encoding leaves out the option's
// family key.
LockedSpecificationOption option(const QString &id, const QString &name, bool selected)
{
    return { id, name, std::nullopt, std::nullopt, selected, false };
}

// A complete snapshot: model record, identifiers and a named selected option of each kind.
TradeInSpecificationSnapshot completeSnapshot()
{
    TradeInSpecificationSnapshot s;
    s.capturedAt = Date { 100.5 };
    s.sourceName = QStringLiteral("Catalogue");
    s.serialNumber = QStringLiteral("C02ABC123");
    s.modelIdentifier = QStringLiteral("MacBookPro18,3");
    ComponentCatalogRecord model;
    model.productID = QStringLiteral("P");
    model.productName = QStringLiteral("MacBook Pro");
    model.productType = QStringLiteral("macbook");
    model.buyPrice = Decimal(300);
    model.maxPrice = Decimal(400);
    s.modelRecord = model;
    s.identifiers = SKUIdentifierSet { "P", "C", "G", "M", "S", "K" };
    // Groups are pushed in the order processor, memory, graphics, storage, colour, so index 1 is
    // memory and index 4 is colour in the changes below; modelNumber is left unset.
    for (const auto &[kind, id] : { std::pair { Kind::processor, "C" }, std::pair { Kind::memory, "M" },
             std::pair { Kind::graphics, "G" }, std::pair { Kind::storage, "S" }, std::pair { Kind::colour, "K" } })
        s.groups.push_back(
            { kind, { option("other", "Other", false), option(id, QStringLiteral("Name ") + id, true) } });
    s.inconsistencies = { QStringLiteral("A note.") };
    return s;
}

TEST(TradeInSpecificationSnapshot, IdentityKey)
{
    struct Case
    {
        QString serial;
        std::optional<QString> modelNumber;
        QString key;
    };
    // A real serial is used as the key as given. The serials Unknown and empty fall back to the
    // model identifier, a bar and the model number, with nothing after the bar when the number is
    // unset. The match is case-sensitive and untrimmed, so unknown and " C02 " stay as keys.
    const Case cases[] = {
        { "C02ABC123", "MK193B/A", "C02ABC123" },
        { "Unknown", std::nullopt, "MacBookPro18,3|" },
        { "", std::nullopt, "MacBookPro18,3|" },
        { "", "MK193B/A", "MacBookPro18,3|MK193B/A" },
        { "unknown", std::nullopt, "unknown" },
        { " C02 ", std::nullopt, " C02 " },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.serial.toStdString());
        auto s = completeSnapshot();
        s.serialNumber = c.serial;
        s.modelNumber = c.modelNumber;
        EXPECT_EQ(s.identityKey(), c.key);
    }
}

TEST(TradeInSpecificationSnapshot, SelectedOptionAndCompleteness)
{
    EXPECT_TRUE(completeSnapshot().isComplete());
    EXPECT_EQ(completeSnapshot().selectedOption(Kind::memory)->componentID, "M");
    // The complete snapshot has no group of the other kind, so there is nothing to select.
    EXPECT_EQ(completeSnapshot().selectedOption(Kind::other), std::nullopt);

    using Change = std::function<void(TradeInSpecificationSnapshot &)>;
    // Each change breaks one condition of completeness: a placeholder or blank name on a selected
    // option, missing identifiers or model record, a missing or unselected group of one of the
    // five kinds, or only an other group.
    const std::pair<const char *, Change> incomplete[] = {
        { "unknown colour", [](auto &s) { s.groups[4].options[1].name = "Unknown option (ID K)"; } },
        { "blank name", [](auto &s) { s.groups[1].options[1].name = " \n\t"; } },
        { "no identifiers", [](auto &s) { s.identifiers.reset(); } },
        { "no model record", [](auto &s) { s.modelRecord.reset(); } },
        { "no memory group", [](auto &s) { s.groups.erase(s.groups.begin() + 1); } },
        { "memory unselected", [](auto &s) { s.groups[1].options[1].isSelected = false; } },
        { "only other",
            [](auto &s) {
                s.groups = { { Kind::other, { option("X", "X", true) } } };
            } },
    };
    for (const auto &[name, change] : incomplete) {
        SCOPED_TRACE(name);
        auto s = completeSnapshot();
        change(s);
        EXPECT_FALSE(s.isComplete());
    }

    // Only the first group of a kind counts.
    auto s = completeSnapshot();
    s.groups.insert(s.groups.begin(), LockedSpecificationGroup { Kind::memory, { option("M0", "Zero", false) } });
    // The inserted memory group has no selected option, so lookup and completeness fail even
    // though the original memory group still follows it.
    EXPECT_EQ(s.selectedOption(Kind::memory), std::nullopt);
    EXPECT_FALSE(s.isComplete());

    // A lower-case "unknown option" prefix is a real name.
    s = completeSnapshot();
    s.groups[4].options[1].name = "unknown option (ID K)";
    EXPECT_TRUE(s.isComplete());
}

TEST(TradeInSpecificationSnapshot, Coding)
{
    const auto full = completeSnapshot();
    // Round-tripping the full snapshot through JSON must reproduce it exactly, fractional captured
    // date included.
    EXPECT_EQ(decodeJson<TradeInSpecificationSnapshot>(encodeJson(full)), full);

    auto bare = completeSnapshot();
    bare.modelRecord.reset();
    bare.identifiers.reset();
    // Unset optionals are left out of the encoded object, including the empty family of the first
    // option, and decoding that object still gives back an equal snapshot.
    const QJsonObject object = encodeJsonValue(bare).toObject();
    for (const char *key : { "modelNumber", "modelRecord", "identifiers" })
        EXPECT_FALSE(object.contains(QLatin1String(key))) << key;
    EXPECT_FALSE(object.value(u"groups")
                     .toArray()
                     .at(0)
                     .toObject()
                     .value(u"options")
                     .toArray()
                     .at(0)
                     .toObject()
                     .contains(u"family"));
    EXPECT_EQ(decodeJsonValue<TradeInSpecificationSnapshot>(object), bare);

    const auto without = [&](const char *key) {
        QJsonObject copy = object;
        copy.remove(QLatin1String(key));
        return copy;
    };
    // These keys are required: removing any one of them makes decoding throw DecodingError.
    for (const char *key :
        { "capturedAt", "sourceName", "serialNumber", "modelIdentifier", "groups", "inconsistencies" }) {
        SCOPED_TRACE(key);
        EXPECT_THROW(decodeJsonValue<TradeInSpecificationSnapshot>(without(key)), DecodingError);
    }
    QJsonObject badKind = object;
    QJsonArray groups = badKind.value(u"groups").toArray();
    QJsonObject group = groups.at(0).toObject();
    // A kind spelled Processor, with a capital, is rejected, so kind decoding matches exactly.
    group.insert(u"kind", "Processor");
    groups.replace(0, group);
    badKind.insert(u"groups", groups);
    EXPECT_THROW(decodeJsonValue<TradeInSpecificationSnapshot>(badKind), DecodingError);
}

} // namespace

} // namespace trade_in_specification_snapshot_test
