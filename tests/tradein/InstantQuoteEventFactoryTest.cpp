/*
 * Exercises InstantQuoteEvent::make, which turns a SellOnboardingDraft, an optional price
 * breakdown, a device profile, bundle version info and a clock into an event with a fresh id and
 * nonce. The helpers draft, completeAnswers, modelRecord and macBook describe one notebook. Each
 * test copies the draft, changes one thing, and checks the payload members that the change
 * affects. The fixture class supplies a manual clock, so occurredAt can be compared exactly, and a
 * fixed bundle. The last test calls makeInstantQuoteNonce directly with an injected byte
 * generator.
 */
#include "tradein/InstantQuoteEvent.h"

#include "support/ManualClock.h"
#include "support/SampleAnswers.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace instant_quote_event_factory_test {

using namespace velmorant;
using Kind = SpecificationComponentKind;

namespace {

DeviceProfile macBook()
{
    DeviceProfile p;
    p.modelName = QStringLiteral("MacBook Pro");
    p.modelIdentifier = QStringLiteral("MacBookPro18,3");
    p.serialNumber = QStringLiteral("C02ABC123");
    return p;
}

ComponentCatalogRecord modelRecord()
{
    ComponentCatalogRecord r;
    r.productID = QStringLiteral("5526");
    r.productName = QStringLiteral("MacBook Pro 14-inch");
    r.productType = QStringLiteral("macbook");
    r.year = QStringLiteral("2021");
    r.generation = QStringLiteral("M1 Pro");
    return r;
}

TradeInIntakeAnswers completeAnswers()
{
    TradeInIntakeAnswers a = test::answeredNotebook();
    a.britishKeyboard = false;
    a.chargerIncluded = false;
    a.appleCareValid = true;
    return a;
}

SellOnboardingDraft draft()
{
    SellOnboardingDraft d;
    auto &s = d.specification;
    // Padded and lower case, so the expected serial C02ABC123 shows that the factory trims and
    // upper-cases it.
    s.serialNumber = QStringLiteral(" c02abc123 \n");
    s.modelRecord = modelRecord();
    // The expected selected components in FromAPricedIntake show where each position lands, for
    // example 801 as processor, 912 as graphics and 803 as memory.
    s.identifiers = SKUIdentifierSet { "5526", "801", "912", "803", "840", "" };
    // Only 801 has its selected flag set in the processor group. WithoutAPrice removes the
    // identifiers, which leaves processor filled from this option alone and memory empty.
    s.groups = {
        { Kind::processor, { { "799", "Other", {}, {}, false, false }, { "801", "M1 Pro", {}, {}, true, false } } },
        { Kind::memory, { { "804", "32GB", {}, {}, false, false } } }, // nothing selected: the identifier stands
    };
    d.answers = completeAnswers();
    return d;
}

class InstantQuoteEventFactoryTest : public ::testing::Test
{
protected:
    // A manual clock pins now(), so the event's timestamp is predictable.
    test::ManualClock clock { Date { 794059200 } };
    AppBundleInfo bundle { QStringLiteral("1.4.0"), QStringLiteral("212") };
};

TEST_F(InstantQuoteEventFactoryTest, FromAPricedIntake)
{
    // A breakdown with a cash price of 390; the expected payload takes its price and grade hash
    // from here.
    const TradeInQuoteBreakdown priced { "BAAYYYY", TradeInHashSchema::macBook, Decimal(1), Decimal(400), Decimal(400),
        {}, Decimal(390), Decimal(429), "Prices", "Modifiers" };
    const auto event = InstantQuoteEvent::make(draft(), priced, macBook(), bundle, clock);

    EXPECT_EQ(event.occurredAt, clock.now());
    EXPECT_EQ(event.appVersion, "1.4.0");
    EXPECT_EQ(event.appBuild, "212");
    EXPECT_FALSE(event.id.isNull());

    ORVEventPayload expected;
    expected.event = "price_offered";
    expected.selected = { std::nullopt, std::nullopt, "2021", "M1 Pro", "5526", "912", "803", "801", "840", "" };
    expected.condition = { "Good", "Good", "Excellent" };
    // Booleans come from the intake answers; those that completeAnswers and the sample answers
    // leave unset stay nullopt.
    expected.misc = { true, true, true, false, true, std::nullopt, std::nullopt, false, std::nullopt, false };
    expected.serial = "C02ABC123";
    expected.price = Decimal(390);
    expected.gradeHash = "BAAYYYY";
    // The nonce is random, so it is copied from the result; its form is checked in
    // RandomIdentifiersAndNonce.
    expected.nonce = event.payload.nonce;
    EXPECT_EQ(event.payload, expected);

    // Every payload key is written, absent values as null.
    const QJsonObject payload = encodeJsonValue(event).toObject().value(u"payload").toObject();
    EXPECT_EQ(payload.value(u"gaClientId"), QJsonValue(QJsonValue::Null));
    EXPECT_EQ(payload.value(u"selected").toObject().value(u"rangeFamily"), QJsonValue(QJsonValue::Null));
    EXPECT_EQ(payload.value(u"accessories").toObject(),
        QJsonObject({ { "keyboard", QJsonValue::Null }, { "mouse", QJsonValue::Null } }));
}

TEST_F(InstantQuoteEventFactoryTest, WithoutAPrice)
{
    struct Case
    {
        const char *name;
        std::function<void(SellOnboardingDraft &)> change;
        std::optional<TradeInQuoteBreakdown> breakdown;
        std::optional<QString> gradeHash;
        std::optional<QString> model;
    };
    // A breakdown with a zero cash price still counts as no price offered, yet its grade hash
    // DNNNNNN is kept.
    const TradeInQuoteBreakdown zero { "DNNNNNN", TradeInHashSchema::macBook, Decimal(0), Decimal(1), Decimal(0), {},
        Decimal(0), Decimal(0), "Prices", "Modifiers" };
    // Without a breakdown, the grade hash is computed from the answers only when they are complete
    // and a model record exists. The model falls back from the record to the identifiers, and is
    // empty only when both are gone.
    const Case cases[] = {
        { "zero cash price", [](auto &) {}, zero, "DNNNNNN", "5526" },
        { "hash from the answers", [](auto &) {}, std::nullopt, "BAAYYYY", "5526" },
        { "incomplete answers", [](auto &d) { d.answers.keyboardWorks.reset(); }, std::nullopt, std::nullopt, "5526" },
        { "no model record", [](auto &d) { d.specification.modelRecord.reset(); }, std::nullopt, std::nullopt, "5526" },
        { "nothing matched",
            [](auto &d) {
                d.specification.modelRecord.reset();
                d.specification.identifiers.reset();
            },
            std::nullopt, std::nullopt, std::nullopt },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto d = draft();
        c.change(d);
        const auto event = InstantQuoteEvent::make(d, c.breakdown, macBook(), bundle, clock);
        EXPECT_EQ(event.payload.event, "no_price_offered");
        // Every no-price event carries a price of zero rather than an absent one.
        EXPECT_EQ(event.payload.price, Decimal(0));
        EXPECT_EQ(event.payload.gradeHash, c.gradeHash);
        EXPECT_EQ(event.payload.selected.model, c.model);
    }

    auto d = draft();
    d.specification.identifiers.reset();
    d.specification.modelRecord.reset();
    const auto bare = InstantQuoteEvent::make(d, std::nullopt, macBook(), bundle, clock);
    EXPECT_EQ(bare.payload.selected.processor, "801"); // from the selected option
    EXPECT_EQ(bare.payload.selected.memory, std::nullopt);
    EXPECT_EQ(bare.payload.selected.year, std::nullopt);
}

TEST_F(InstantQuoteEventFactoryTest, AnswersSerialAndVersions)
{
    struct Case
    {
        const char *name;
        std::function<void(SellOnboardingDraft &)> change;
        std::function<void(const InstantQuoteEvent &)> check;
    };
    // Serials are trimmed and dropped when empty or Unknown. Any inconsistency note marks the spec
    // as assumed. The battery grade becomes a word only for good and bad.
    const Case cases[] = {
        { "unknown serial", [](auto &d) { d.specification.serialNumber = " Unknown "; },
            [](const auto &e) { EXPECT_EQ(e.payload.serial, std::nullopt); } },
        { "empty serial", [](auto &d) { d.specification.serialNumber = "\n"; },
            [](const auto &e) { EXPECT_EQ(e.payload.serial, std::nullopt); } },
        { "inconsistencies mean an assumed specification",
            [](auto &d) { d.specification.inconsistencies = { "A note." }; },
            [](const auto &e) { EXPECT_TRUE(e.payload.misc.assumedSpec); } },
        { "battery words only for good and bad",
            [](auto &d) { d.answers.batteryCondition = AutomaticBatteryGrade::unavailable; },
            [](const auto &e) { EXPECT_EQ(e.payload.condition.battery, std::nullopt); } },
        { "bad battery", [](auto &d) { d.answers.batteryCondition = AutomaticBatteryGrade::bad; },
            [](const auto &e) { EXPECT_EQ(e.payload.condition.battery, "Bad"); } },
        { "unanswered stays absent, cover defaults to no", [](auto &d) { d.answers = {}; },
            [](const auto &e) {
                EXPECT_EQ(e.payload.condition, ORVConditions {});
                EXPECT_EQ(e.payload.misc, ORVMiscAnswers {});
                EXPECT_EQ(e.payload.accessories, ORVAccessories {});
            } },
        { "desktop accessories feed three members", [](auto &d) { d.answers.desktopAccessoriesIncluded = true; },
            [](const auto &e) {
                // The single desktop-accessories answer sets keyboard, mouse and
                // keyboardMouseIncluded together.
                EXPECT_EQ(e.payload.accessories, (ORVAccessories { true, true }));
                EXPECT_EQ(e.payload.misc.keyboardMouseIncluded, true);
            } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto d = draft();
        c.change(d);
        c.check(InstantQuoteEvent::make(d, std::nullopt, macBook(), bundle, clock));
    }

    // A missing build number is written as the text unknown rather than left empty.
    const auto unknown = InstantQuoteEvent::make(draft(), std::nullopt, macBook(), AppBundleInfo { "2.0", {} }, clock);
    EXPECT_EQ(unknown.appVersion, "2.0");
    EXPECT_EQ(unknown.appBuild, "unknown");
    // main() reads the running binary's own bundle info; only a non-empty short version is
    // required of it.
    const auto main = AppBundleInfo::main();
    EXPECT_TRUE(main.shortVersion && !main.shortVersion->isEmpty());
}

TEST_F(InstantQuoteEventFactoryTest, RandomIdentifiersAndNonce)
{
    // Identical inputs must still give different ids and nonces.
    const auto first = InstantQuoteEvent::make(draft(), std::nullopt, macBook(), bundle, clock);
    const auto second = InstantQuoteEvent::make(draft(), std::nullopt, macBook(), bundle, clock);
    EXPECT_NE(first.id, second.id);
    EXPECT_NE(first.payload.nonce, second.payload.nonce);

    // Sixteen bytes encode to 24 base64 characters, of which the last two are padding; dropping
    // them leaves the 22 the pattern requires.
    const QRegularExpression urlSafe(QStringLiteral("^[A-Za-z0-9_-]{22}$"));
    EXPECT_TRUE(urlSafe.match(first.payload.nonce).hasMatch()) << first.payload.nonce.toStdString();

    // Known bytes: "+" and "/" become "-" and "_", padding is dropped.
    EXPECT_EQ(makeInstantQuoteNonce([](int count) { return QByteArray(count, char(0xfb)); }), "-_v7-_v7-_v7-_v7-_v7-w");

    // A failing generator falls back to a UUID's hexadecimal digits.
    const QString fallback = makeInstantQuoteNonce([](int) -> QByteArray { throw std::runtime_error("no entropy"); });
    // A UUID's 128 bits as 32 lowercase hex digits, with no dashes.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(fallback).hasMatch())
        << fallback.toStdString();
}

} // namespace

} // namespace instant_quote_event_factory_test
