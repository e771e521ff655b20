#include "store/InterfaceTestFixtures.h"
#include "support/FakeCatalogueService.h"
#include "support/LiveClientsStoreFixture.h"
#include "support/QuoteRoadMac.h"
#include "tradein/FirebaseORVDataProvider.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace sell_quote_road_test {

using namespace velmorant;
using namespace velmorant::test;

namespace {

const QString eventsPath = QStringLiteral("/v1/instant-quote-events");
const char *const matchQueries[] = { "FindOrvSerials", "ListOrvVariationsByProduct", "ListOrvProductsByIds" };

// Whether every object in the raw JSON text lists its keys in sorted order.
bool keysSortedEverywhere(const QJsonValue &value, const QByteArray &raw)
{
    // Writing the parsed value back with sorted keys gives the same bytes only when the original
    // was sorted at every level (and written compactly).
    return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact) == raw;
}

// A computer the catalogue fixture knows, and the figures its road gives.
struct QuoteRoadRow
{
    const char *name;
    DeviceProfile (*profile)(); // called in the test: the fixtures' texts are not made before main
    QString setupEstimate;
    QString hash;
    QString quote;
    int price;
    QString serial; // as the quote event carries it
};

void PrintTo(const QuoteRoadRow &row, std::ostream *out)
{
    *out << row.name;
}

const QuoteRoadRow quoteRoadRows[] = {
    { "quoteRoadMac", quoteRoadMac, QStringLiteral("\u00a3500.00"), QStringLiteral("BAAYYNN"),
        QStringLiteral("\u00a3390.00"), 390, QStringLiteral("C02ABC123") },
    // The computer end-to-end runs put in place of this one.
    { "uiTestDeviceProfile",
        [] { return uitest::uiTestDeviceProfile(QStringLiteral("Debian GNU/Linux 12 (bookworm)")); },
        QStringLiteral("\u00a3500.00"), QStringLiteral("BAAYYNN"), QStringLiteral("\u00a3390.00"), 390,
        QStringLiteral("UITESTSELL") },
};

// A trade-in quote as the setup page, the questionnaire and the trade-in section drive it: the
// real catalogue provider and cache over the fake catalogue service, the live quote-event sender
// to the fake service API.
class SellQuoteRoad : public LiveClientsStoreFixture, public ::testing::WithParamInterface<QuoteRoadRow>
{
protected:
    void SetUp() override
    {
        LiveClientsStoreFixture::SetUp();
        clock->setNow(at("2026-03-01T12:00:00Z"));
        device->profile = GetParam().profile();
        persistSettings(settingsStore, AppSettings::defaultValue());
        launchLive(quoteDependencies());
    }

    // A new cache object on the same file each launch, as after a relaunch.
    AppStore::Dependencies quoteDependencies()
    {
        const auto cache = std::make_shared<ORVDataCache>(cacheFile);
        const auto provider = FirebaseORVDataProvider::makeDefault(catalogue.makeConnector(transport), cache, clock);
        AppStore::Dependencies deps = liveClientDependencies();
        deps.skuResolver = std::make_shared<SKUResolver>(provider);
        deps.tradeInQuoteCalculator = std::make_shared<TradeInQuoteCalculator>(provider);
        deps.orvCache = cache;
        return deps;
    }

    const SellOnboardingDraft &draft() const { return *appStore->settings().sellOnboardingDraft; }

    // Waits until the queue is empty after `events` quote-event requests.
    bool delivered(std::size_t events)
    {
        return processEventsUntil([&] {
            return server.requestsTo(eventsPath).size() == events
                && appStore->settings().pendingInstantQuoteEvents.empty();
        });
    }

    FakeCatalogueService catalogue { QStringLiteral(VELMORANT_TEST_FIXTURES "/tradein/quote-road-catalogue.json") };
    QString cacheFile = folder.filePath(QStringLiteral("DataConnect/orv-cache-v1.json"));
};

TEST_P(SellQuoteRoad, FromSetupToADeliveredEventAndBack)
{
    const QuoteRoadRow &row = GetParam();
    // 1. Selling setup: the draft at its first condition page, priced from the catalogue.
    auto finishing = appStore->finishOnboardingInOrvantaMode(true, false, true, true);
    await(std::move(finishing));
    ASSERT_TRUE(appStore->settings().sellOnboardingDraft);
    EXPECT_EQ(draft().currentStep, SellOnboardingStep::body);
    EXPECT_EQ(appStore->sellOnboardingSteps(),
        (std::vector<SellOnboardingStep> { SellOnboardingStep::body, SellOnboardingStep::screen,
            SellOnboardingStep::battery, SellOnboardingStep::functionality, SellOnboardingStep::info }));
    EXPECT_TRUE(draft().specification.isComplete());
    ASSERT_TRUE(appStore->estimateState().is<AppDataState<TradeInEstimate>::Success>());
    EXPECT_EQ(appStore->estimateState().value()->displayValue, row.setupEstimate);
    for (const char *query : matchQueries)
        EXPECT_EQ(catalogue.requestCount(QString::fromLatin1(query)), 1) << query;
    EXPECT_FALSE(appStore->settings().hasCompletedOnboarding);

    // 2. The questionnaire, page by page, and the quote.
    EXPECT_EQ(draft().answers.batteryCondition, AutomaticBatteryGrade::good);
    appStore->setBodyCondition(TradeInConditionGrade::good);
    appStore->moveSellOnboardingStep(SellOnboardingStep::screen);
    appStore->setScreenCondition(TradeInConditionGrade::excellent);
    appStore->moveSellOnboardingStep(SellOnboardingStep::battery);
    appStore->moveSellOnboardingStep(SellOnboardingStep::functionality);
    appStore->setSystemFunctions(true);
    appStore->setKeyboardWorks(true);
    appStore->setTrackpadWorks(false);
    appStore->setBritishKeyboard(false);
    appStore->moveSellOnboardingStep(SellOnboardingStep::info);
    appStore->setChargerIncluded(false);
    const Date quotedAt = clock->now();
    auto completing = appStore->completeSellOnboarding();
    await(std::move(completing));

    const AppSettings &settings = appStore->settings();
    ASSERT_TRUE(settings.lastCompletedTradeInIntake && settings.lastCompletedTradeInIntake->pricing);
    EXPECT_EQ(settings.lastCompletedTradeInIntake->pricing->hash, row.hash);
    ASSERT_TRUE(appStore->estimateState().is<AppDataState<TradeInEstimate>::Success>());
    EXPECT_EQ(appStore->estimateState().value()->displayValue, row.quote);
    EXPECT_EQ(appStore->estimateState().value()->source, "Firebase SQL Connect + Firebase SQL Connect");
    EXPECT_EQ(catalogue.requestCount(QStringLiteral("GetTradeInHashModifier")), 1);

    ASSERT_TRUE(delivered(1));
    const FakeServiceAPI::Request post = server.requestsTo(eventsPath).front();
    EXPECT_EQ(post.header("X-Firebase-AppCheck"), server.attestationToken);
    EXPECT_EQ(post.header("Content-Type"), "application/json");
    const QJsonObject body = post.json();
    EXPECT_TRUE(keysSortedEverywhere(body, post.body)) << post.body.toStdString();
    const QString installationID = body.value(u"installation_id").toString();
    EXPECT_EQ(installationID, settings.instantQuoteInstallationID.toString().toLower());
    EXPECT_NE(installationID, installationID.toUpper());
    EXPECT_EQ(body.value(u"occurred_at"), iso8601::format(quotedAt));
    const QJsonObject payload = body.value(u"payload").toObject();
    EXPECT_EQ(payload.value(u"price"), row.price);
    EXPECT_EQ(payload.value(u"event"), "price_offered");
    EXPECT_EQ(payload.value(u"gradeHash"), row.hash);
    EXPECT_EQ(payload.value(u"serial"), row.serial);

    EXPECT_TRUE(settings.pendingInstantQuoteEvents.empty());
    EXPECT_TRUE(settings.rejectedInstantQuoteEvents.empty());
    EXPECT_TRUE(settings.hasCompletedOnboarding);
    EXPECT_TRUE(settings.orvantaModeEnabled);
    EXPECT_FALSE(settings.sellOnboardingDraft);
    EXPECT_EQ(appStore->requestedDashboardSectionID(), "tradeIn");

    // 3. The trade-in section refreshes within the cache's 300 s: the saved intake is priced again
    //    from the cache alone.
    catalogue.clearRequests();
    clock->setNow(clock->now().addingSeconds(120));
    {
        int settled = 0;
        QObject context;
        QObject::connect(appStore.get(), &AppStore::estimateStateChanged, &context, [&] {
            if (!appStore->estimateState().is<AppDataState<TradeInEstimate>::Loading>())
                ++settled;
        });
        appStore->refreshQuote();
        ASSERT_TRUE(processEventsUntil([&] { return settled > 0; }));
    }
    EXPECT_TRUE(catalogue.requests().empty());
    ASSERT_TRUE(appStore->estimateState().is<AppDataState<TradeInEstimate>::Success>());
    EXPECT_EQ(appStore->estimateState().value()->displayValue, row.quote);
    EXPECT_TRUE(appStore->estimateState().value()->pricingBreakdown);
    EXPECT_EQ(appStore->settings().lastCompletedTradeInIntake->completedAt, quotedAt);

    // 4. The service is down for one event: the edited quote's event waits, and is delivered by
    //    the first retry, 60 s later.
    server.answerNext("POST", eventsPath, 1, 503);
    const std::size_t sleepers = clock->pendingSleepers();
    auto editing = appStore->editTradeInQuote();
    await(std::move(editing));
    auto completingAgain = appStore->completeSellOnboarding();
    await(std::move(completingAgain));
    ASSERT_TRUE(processEventsUntil(
        [&] { return server.requestsTo(eventsPath).size() == 2 && clock->pendingSleepers() > sleepers; }));
    ASSERT_EQ(appStore->settings().pendingInstantQuoteEvents.size(), 1u);
    const Uuid waiting = appStore->settings().pendingInstantQuoteEvents.front().id;
    clock->advance(59);
    EXPECT_EQ(server.requestsTo(eventsPath).size(), 2u);
    clock->advance(1);
    ASSERT_TRUE(delivered(3));
    EXPECT_EQ(server.requestsTo(eventsPath).back().json().value(u"event_id"), waiting.toString());
    EXPECT_TRUE(appStore->settings().rejectedInstantQuoteEvents.empty());

    // 5. A relaunch on the same files shows the saved quote at once.
    quit();
    launchLive(quoteDependencies());
    ASSERT_TRUE(appStore->estimateState().is<AppDataState<TradeInEstimate>::Success>());
    EXPECT_TRUE(appStore->estimateState().as<AppDataState<TradeInEstimate>::Success>()->isCached);
    EXPECT_EQ(appStore->estimateState().value()->displayValue, row.quote);
    EXPECT_TRUE(appStore->settings().pendingInstantQuoteEvents.empty());
    EXPECT_EQ(server.requestsTo(eventsPath).size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(Macs, SellQuoteRoad, ::testing::ValuesIn(quoteRoadRows),
    [](const ::testing::TestParamInfo<QuoteRoadRow> &info) { return std::string(info.param.name); });

} // namespace

} // namespace sell_quote_road_test
