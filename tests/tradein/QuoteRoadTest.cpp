/*
 * Drives one quote from start to finish against a fake catalogue service, with no screens
 * involved. The test resolves the model's SKU and component prices through a cached data provider,
 * locks a specification snapshot and compares it with the detected hardware. It then prices an
 * answered questionnaire into a breakdown, wraps that breakdown in a display estimate, and builds
 * the instant-quote event. Each stage takes its input from the stage before, and all of them share
 * the same provider and manual clock. The event is checked as a payload and as a request body with
 * ISO dates, and must survive a round trip through both codings.
 */
#include "tradein/InstantQuoteEvent.h"
#include "tradein/SKUResolver.h"
#include "tradein/SpecificationAccuracyResolver.h"
#include "tradein/TradeInEstimate.h"
#include "tradein/TradeInQuoteCalculator.h"
#include "tradein/TradeInSpecificationResolver.h"

#include "support/Await.h"
#include "support/FakeCatalogueService.h"
#include "support/ManualClock.h"
#include "support/QuoteRoadMac.h"
#include "support/SampleAnswers.h"
#include "tradein/EstimateCurrencyFormatter.h"
#include "tradein/FirebaseORVBackend.h"
#include "tradein/FirebaseORVDataProvider.h"
#include "tradein/ORVDataCache.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quote_road_test {

using namespace velmorant;
using namespace velmorant::test;

namespace {

// From a device profile and the catalogue service to the event the maker's service receives,
// the way the store drives it, without any screen.
TEST(QuoteRoad, ProfileToEventThroughTheCatalogueService)
{
    // The fake service answers from this fixture catalogue and counts the requests it receives by
    // operation name.
    FakeCatalogueService service(QStringLiteral(VELMORANT_TEST_FIXTURES "/tradein/quote-road-catalogue.json"));
    QTemporaryDir folder;
    // A fixed manual clock makes every timestamp predictable, including the occurred_at value
    // checked at the end.
    auto clock = std::make_shared<ManualClock>(*iso8601::parse(u"2026-03-01T12:00:00Z"));
    // The cache file sits inside a fresh temporary folder, so each run starts with an empty cache
    // and the first lookups go to the service.
    auto provider = std::make_shared<FirebaseORVDataProvider>(QStringLiteral("Firebase SQL Connect"),
        std::make_shared<FirebaseORVBackend>(service.makeConnector(std::make_shared<HttpTransport>())),
        std::make_shared<ORVDataCache>(folder.path() + "/DataConnect/orv-cache-v1.json"),
        DataConnectFetchPolicy::preferCache, 300.0, clock);
    const DeviceProfile profile = quoteRoadMac();

    // Match and price the configuration.
    const SKUResolution resolution = await(SKUResolver(provider).resolve(profile.modelNumber));
    ASSERT_TRUE(resolution.mapping && resolution.buyPriceResolution);
    ASSERT_TRUE(resolution.buyPriceResolution->missingPriceComponentIDs().isEmpty());
    // The base price is the sum of the component buy prices. Dereferencing each buyPrice relies on
    // the check above that no component price is missing.
    Decimal basePrice(0);
    for (const auto &row : resolution.buyPriceResolution->componentPrices)
        basePrice += *row.buyPrice;
    EXPECT_EQ(basePrice, Decimal(500));

    // Lock the specification and check it against the computer.
    const TradeInSpecificationSnapshot specification = TradeInSpecificationResolver(clock).resolve(profile, resolution);
    EXPECT_TRUE(specification.isComplete());
    // The identity key is the serial in lower case; the event payload below carries the same
    // serial as "C02ABC123".
    EXPECT_EQ(specification.identityKey(), "c02abc123");
    EXPECT_EQ(specification.inconsistencies,
        std::vector<QString> { "Compatible option 999 is missing from the component catalogue." });
    ASSERT_TRUE(specification.selectedOption(SpecificationComponentKind::processor));
    EXPECT_EQ(
        specification.selectedOption(SpecificationComponentKind::processor)->name, "Apple M1 Pro 10-Core Processor");
    // The first group is the processor group, and it must offer exactly two options.
    ASSERT_EQ(specification.groups.front().options.size(), 2u); // this processor and the other one offered

    const auto accuracy = SpecificationAccuracyResolver().compare(
        profile, *resolution.mapping, resolution.catalogComponents, resolution.sourceName);
    std::vector<bool> matches;
    for (const auto &row : accuracy.rows)
        matches.push_back(row.isMatch);
    // There are six rows in SKU component order, and only the last one, colour, fails to match.
    EXPECT_EQ(matches, (std::vector<bool> { true, true, true, true, true, false }));

    // Answer the questionnaire and price it.
    SellOnboardingDraft draft;
    draft.specification = specification;
    draft.startedAt = draft.updatedAt = clock->now();
    draft.answers = test::answeredNotebook();
    auto &answers = draft.answers;
    // Answering no to the trackpad, British keyboard and charger questions produces hash BAAYYNN,
    // together with the keyboard-layout and power deductions.
    answers.trackpadWorks = false;
    answers.britishKeyboard = false;
    answers.chargerIncluded = false;

    // Worked numbers: 500 × 0.85 = 425, then 425 − 20 (keyboard layout) − 15 (power) = 390 cash.
    // Store credit is 429, which is 390 × 1.1.
    const TradeInQuoteBreakdown breakdown = await(TradeInQuoteCalculator(provider).quote(
        basePrice, resolution.buyPriceResolution->sourceName, profile, specification.modelRecord, answers));
    // Exactly one modifier lookup reaches the service for the one hash.
    EXPECT_EQ(service.requestCount(QStringLiteral("GetTradeInHashModifier")), 1);
    EXPECT_EQ(breakdown,
        (TradeInQuoteBreakdown { "BAAYYNN", TradeInHashSchema::macBook, *Decimal::fromString(u"0.85"), Decimal(500),
            Decimal(425),
            { { TradeInFixedDeductionKind::keyboardLayout, Decimal(20) },
                { TradeInFixedDeductionKind::power, Decimal(15) } },
            Decimal(390), Decimal(429), "Firebase SQL Connect", "Firebase SQL Connect" }));

    // The estimate the screens show.
    TradeInEstimate estimate { makeEstimateCurrencyFormatter().string(breakdown.cashPrice), breakdown.cashPrice,
        breakdown.priceSource + " + " + breakdown.modifierSource, clock->now(), true, {}, breakdown };
    EXPECT_EQ(estimate.displayValue, "£390.00");
    EXPECT_EQ(estimate.storeCreditDisplayValue(), "£429.00");
    EXPECT_EQ(estimate.pricingNote(), "Condition and included-item adjustments have been applied.");

    // The event, stored with the settings and sent as a request body.
    const InstantQuoteEvent event
        = InstantQuoteEvent::make(draft, breakdown, profile, AppBundleInfo { "1.4.0", "212" }, *clock);
    QJsonObject payload = encodeJsonValue(event).toObject().value(u"payload").toObject();
    // The nonce differs on every run, so it is taken out of the payload after its length of 22 is
    // checked; the rest can then be compared exactly.
    EXPECT_EQ(payload.take(u"nonce").toString().size(), 22);
    EXPECT_EQ(payload, parseJson(R"({
        "event": "price_offered",
        "selected": {"rangeFamily": null, "range": null, "year": "2021", "generation": "M1 Pro", "model": "5526",
                     "graphics": "912", "memory": "701", "processor": "812", "storage": "620", "colour": "330"},
        "condition": {"system": "Good", "battery": "Good", "screen": "Excellent"},
        "accessories": {"keyboard": null, "mouse": null},
        "misc": {"systemWorks": true, "trackpadWorks": false, "keyboardWorks": true, "powerOrChargerIncluded": false,
                 "validApplecare": false, "networkUnlocked": null, "keyboardMouseIncluded": null,
                 "britishKeyboard": false, "thirdPartyParts": null, "assumedSpec": true},
        "serial": "C02ABC123", "price": 390, "gradeHash": "BAAYYNN", "gaClientId": null})"));

    // With the ISO date form, occurred_at is written as text; decoding must use the same options
    // to get the event back.
    const CodingOptions iso { DateForm::iso8601 };
    const QJsonObject body = encodeJsonValue(event, iso).toObject();
    EXPECT_EQ(body.value(u"occurred_at"), "2026-03-01T12:00:00Z");
    EXPECT_EQ(body.value(u"schema_version"), 1);
    EXPECT_EQ(decodeJsonValue<InstantQuoteEvent>(body, iso), event);
    // The default coding must also round-trip the event on its own.
    EXPECT_EQ(decodeJson<InstantQuoteEvent>(encodeJson(event)), event);
}

} // namespace

} // namespace quote_road_test
