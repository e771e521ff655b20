// The quote road's scene, shared by the benchmarks that start from it: a store over quiet services
// with this MacBook Pro's catalogue answers in a cache file. Building it runs the road once with the
// catalogue answering, which fills the cache through the cache's own store operations, prices the
// computer and leaves the answered draft to put back before each measured road.
#pragma once

#include "StoreBenchSupport.h"
#include "support/QuoteRoadMac.h"

#include "platform/Error.h"
#include "store/AppStore.h"
#include "tradein/FirebaseORVDataProvider.h"
#include "tradein/ORVDataCache.h"

#include <QTemporaryDir>

#include <stdexcept>

namespace velmorant::bench {

// Sets only the id, name, type and the two prices, turning the whole-number prices into Decimal;
// every other field keeps its default, so the model row below fills in the rest after the call.
inline ComponentCatalogRecord product(const char *id, const char *name, const char *type, int buyPrice, int maxPrice)
{
    ComponentCatalogRecord record;
    record.productID = QString::fromLatin1(id);
    record.productName = QString::fromLatin1(name);
    record.productType = QString::fromLatin1(type);
    record.buyPrice = Decimal(buyPrice);
    record.maxPrice = Decimal(maxPrice);
    return record;
}

// The catalogue of this MacBook Pro. It answers while the cache is being filled; once measuring
// starts, every request is counted and refused, and fails the benchmark.
class Catalogue : public ORVDataFetching
{
public:
    Catalogue()
    {
        ComponentCatalogRecord model = product("5526", "MacBook Pro 14-inch 2021", "MacBook", 300, 900);
        model.generation = QStringLiteral("M1 Pro");
        model.productFamily = QStringLiteral("MacBook Pro");
        model.productRange = QStringLiteral("MacBook Pro 14-inch");
        model.orvDeductAccessories = Decimal(25);
        model.orvDeductKeyboardLayout = Decimal(20);
        model.orvDeductPower = Decimal(15);
        model.orvProductDisplayName = QStringLiteral("MacBook Pro (14-inch, 2021)");
        model.year = QStringLiteral("2021");
        // Seven product rows: the model 5526 and six options. The serial answer below names five
        // of the options and leaves out 813, so 813 has a product row and a variation but is not
        // among the serial's identifiers.
        m_products = { model, product("812", "Apple M1 Pro 10-Core Processor", "Processor", 100, 200),
            product("813", "Apple M1 Max 10-Core Processor", "Processor", 150, 250),
            product("912", "16-Core GPU", "graphics", 50, 100),
            product("701", "16GB Unified Memory", "memory", 40, 300), product("620", "512GB SSD", "storage", 10, 150),
            product("330", "Space Grey", "colour", 0, 0) };
        // Pre-incremented from 0, so the six variations get keys 1 to 6 in the order listed: 812
        // is 1 and 330 is 6.
        qint64 key = 0;
        for (const char *option : { "812", "813", "912", "701", "620", "330" })
            m_variations.push_back({ ++key, QString::fromLatin1(option), QStringLiteral("5526") });
    }

    // The serial argument is ignored, so any serial yields the same single mapping from MK193B/A
    // to the model and five options. The refusal check runs before the answer, so while measuring
    // nothing is returned.
    QCoro::Task<std::vector<SKUIDMapping>> findSerials(QString, DataConnectFetchPolicy) override
    {
        refuseWhileMeasuring();
        co_return std::vector<SKUIDMapping> { { QStringLiteral("MK193B/A"),
            { QStringLiteral("5526"), QStringLiteral("812"), QStringLiteral("912"), QStringLiteral("701"),
                QStringLiteral("620"), QStringLiteral("330") } } };
    }
    // Walks m_products rather than ids, so rows come back in catalogue order. Unknown ids are
    // dropped without error, a repeated id still yields one row, and an empty list yields no rows.
    QCoro::Task<std::vector<ComponentCatalogRecord>> listProducts(QStringList ids, DataConnectFetchPolicy) override
    {
        refuseWhileMeasuring();
        std::vector<ComponentCatalogRecord> rows;
        for (const ComponentCatalogRecord &row : m_products) {
            if (ids.contains(row.productID))
                rows.push_back(row);
        }
        co_return rows;
    }
    // Every product id gets the full set of six variations, as a copy of m_variations.
    QCoro::Task<std::vector<ComponentVariationRecord>> listVariations(QString, DataConnectFetchPolicy) override
    {
        refuseWhileMeasuring();
        co_return std::vector<ComponentVariationRecord>(m_variations);
    }
    // Never answers with no modifier: whatever hash is asked is echoed back with 0.85, so the
    // provider's path for a missing modifier is not taken here.
    QCoro::Task<std::optional<TradeInHashModifierRecord>> hashModifier(QString hash, DataConnectFetchPolicy) override
    {
        refuseWhileMeasuring();
        co_return TradeInHashModifierRecord { hash, *Decimal::fromString(u"0.85") };
    }

    // False while the constructor runs the first road, so the cache fills from these answers. The
    // constructor sets it true as its last step, and BM_QuoteRoadFromCache fails the run if
    // requestsWhileMeasuring is above zero.
    bool measuring = false;
    int requestsWhileMeasuring = 0;

private:
    // Counts before throwing, so a request is recorded even if the caller catches the Error and
    // carries on.
    void refuseWhileMeasuring()
    {
        if (!measuring)
            return;
        ++requestsWhileMeasuring;
        throw Error(QStringLiteral("The catalogue was asked while measuring."));
    }

    std::vector<ComponentCatalogRecord> m_products;
    std::vector<ComponentVariationRecord> m_variations;
};

// The provider's cache; relaunch() puts a new cache object on the same file, whose first look-up
// reads it, as after a launch.
class RelaunchedCache : public ORVDataCaching
{
public:
    explicit RelaunchedCache(QString file)
        : m_file(std::move(file))
        , m_current(std::make_shared<ORVDataCache>(m_file))
    {
    }
    // The old pointer is dropped before the new object is made, so when it is the last reference,
    // the old object's pending writes finish before anything new reads the file.
    void relaunch()
    {
        m_current.reset(); // waits for its queued operations
        m_current = std::make_shared<ORVDataCache>(m_file);
    }

    // Each forwarder asks m_current at call time, so calls after relaunch() reach the new object.
    QCoro::Task<MappingsLookup> mappingsLookup(QString key, Date now, double maxAge) override
    {
        return m_current->mappingsLookup(std::move(key), now, maxAge);
    }
    QCoro::Task<void> storeMappings(std::vector<SKUIDMapping> value, QString key, Date updatedAt) override
    {
        return m_current->storeMappings(std::move(value), std::move(key), updatedAt);
    }
    QCoro::Task<ComponentsLookup> componentsLookup(QString key, Date now, double maxAge) override
    {
        return m_current->componentsLookup(std::move(key), now, maxAge);
    }
    QCoro::Task<void> storeComponents(std::vector<ComponentCatalogRecord> value, QString key, Date updatedAt) override
    {
        return m_current->storeComponents(std::move(value), std::move(key), updatedAt);
    }
    QCoro::Task<VariationsLookup> variationsLookup(QString key, Date now, double maxAge) override
    {
        return m_current->variationsLookup(std::move(key), now, maxAge);
    }
    QCoro::Task<void> storeVariations(std::vector<ComponentVariationRecord> value, QString key, Date updatedAt) override
    {
        return m_current->storeVariations(std::move(value), std::move(key), updatedAt);
    }
    QCoro::Task<ModifierLookup> modifierLookup(QString hash, Date now, double maxAge) override
    {
        return m_current->modifierLookup(std::move(hash), now, maxAge);
    }
    QCoro::Task<void> storeModifier(
        std::optional<TradeInHashModifierRecord> value, QString hash, Date updatedAt) override
    {
        return m_current->storeModifier(std::move(value), std::move(hash), updatedAt);
    }
    QCoro::Task<void> clear() override { return m_current->clear(); }

private:
    QString m_file;
    std::shared_ptr<ORVDataCache> m_current;
};

// Checks before each wait, so an empty queue returns at once. Otherwise it waits for the next
// settingsChanged and looks again, and it never finishes if events stay queued and the settings
// stop changing.
inline QCoro::Task<void> untilQueueEmpty(AppStore *store)
{
    while (!store->settings().pendingInstantQuoteEvents.empty()) {
        auto changed = qCoro(store, &AppStore::settingsChanged);
        co_await std::move(changed);
    }
}

// The store over quiet services and no-op senders, its settings and the catalogue cache in a
// folder beside the application's real data.
struct QuoteRoadScene
{
    QuoteRoadScene()
        : folder(dataLocation() + "/velmorant-bench-quote-XXXXXX")
    {
        if (!folder.isValid())
            throw std::runtime_error("no folder for the benchmark");
        // Written before the store exists, so the store starts from a default record in this file.
        persistSettings(settingsStore, AppSettings::defaultValue());
        const auto device = std::make_shared<Device>();
        device->profile = test::quoteRoadMac();
        // The provider gets the scene's own catalogue and RelaunchedCache, and the same cache goes
        // to the store. Flipping the measuring flag and calling relaunch() therefore reach every
        // user.
        const auto provider
            = std::make_shared<FirebaseORVDataProvider>(QString::fromUtf8(FirebaseORVDataProvider::defaultSourceName),
                catalogue, cache, DataConnectFetchPolicy::preferCache, FirebaseORVDataProvider::defaultMaxAge, clock);
        AppStore::Dependencies services = quietStoreDependencies(clock, settingsStore, device, cache);
        services.skuResolver = std::make_shared<SKUResolver>(provider);
        services.tradeInQuoteCalculator = std::make_shared<TradeInQuoteCalculator>(provider);
        store = AppStore::create(std::move(services));

        // Runs while the catalogue still answers, so its look-ups fill the cache file. The check
        // that follows stops construction if no draft was captured.
        runUntilDone(store->finishOnboardingInOrvantaMode(false, false, false, false));
        if (!store->settings().sellOnboardingDraft)
            throw std::runtime_error("no draft was captured");
        // Answers each question and moves step by step, leaving the draft the measured roads start
        // from. Trackpad, British keyboard and charger are all answered false.
        store->setBodyCondition(TradeInConditionGrade::good);
        store->moveSellOnboardingStep(SellOnboardingStep::screen);
        store->setScreenCondition(TradeInConditionGrade::excellent);
        store->moveSellOnboardingStep(SellOnboardingStep::battery);
        store->moveSellOnboardingStep(SellOnboardingStep::functionality);
        store->setSystemFunctions(true);
        store->setKeyboardWorks(true);
        store->setTrackpadWorks(false);
        store->setBritishKeyboard(false);
        store->moveSellOnboardingStep(SellOnboardingStep::info);
        store->setChargerIncluded(false);
        // Copied after the last answer and before completion, because prepareRoad() writes this
        // copy back before each measured road.
        answeredDraft = *store->settings().sellOnboardingDraft;
        // The first completion is followed by the same drain and flush the measured road ends
        // with, so the first timed road inherits no queued events or pending writes.
        runUntilDone(store->completeSellOnboarding());
        runUntilDone(untilQueueEmpty(store.get()));
        runUntilDone(store->settingsFlushed());
        if (!isPriced())
            throw std::runtime_error("the road did not price this computer");
        // Set last, so every request made during construction is answered and any later one is
        // counted and refused.
        catalogue->measuring = true;
    }

    bool isPriced() const
    {
        // All three are needed: a Success state, an estimate present, and a display value of
        // exactly £390.00. Any other price or formatting counts as not priced.
        const auto estimate = store->estimateState().value();
        return store->estimateState().is<AppDataState<TradeInEstimate>::Success>() && estimate
            && estimate->displayValue == QStringLiteral("£390.00");
    }

    // As before a first quote after a launch: the answered draft saved, onboarding not complete, no
    // intake yet, and a cache object that has not read its file.
    void prepareRoad()
    {
        // Restores the answered draft and clears what the last completion set, so each road starts
        // as a first quote. The benchmark calls this with timing paused.
        store->updateSettings([this](AppSettings &settings) {
            settings.sellOnboardingDraft = answeredDraft;
            settings.hasCompletedOnboarding = false;
            settings.lastCompletedTradeInIntake.reset();
            settings.lastTradeInEstimate.reset();
        });
        store->setRequestedDashboardSectionID(std::nullopt);
        // Flushed before relaunch(), so the timed road carries no save of this reset. The cache is
        // swapped last so the road's first look-up reads the file.
        runUntilDone(store->settingsFlushed());
        cache->relaunch();
    }

    void road()
    {
        // Each step runs to its end before the next. The road is done only when the queue is empty
        // and the settings are on disk, so the measured time includes those writes.
        runUntilDone(store->captureSellOnboardingDraft(SellOnboardingEntryPoint::onboarding));
        runUntilDone(store->completeSellOnboarding());
        runUntilDone(untilQueueEmpty(store.get()));
        runUntilDone(store->settingsFlushed());
    }

    // Members are built in declaration order, so the folder exists before the settings store and
    // cache path use it. They are destroyed in reverse, so the folder is removed after the store
    // and cache.
    QTemporaryDir folder;
    std::shared_ptr<BenchClock> clock = std::make_shared<BenchClock>();
    AppSettingsStore settingsStore { DefaultsDomain(folder.filePath("defaults.ini")) };
    QString cacheFile = folder.filePath("DataConnect/orv-cache-v1.json");
    std::shared_ptr<Catalogue> catalogue = std::make_shared<Catalogue>();
    std::shared_ptr<RelaunchedCache> cache = std::make_shared<RelaunchedCache>(cacheFile);
    std::shared_ptr<AppStore> store;
    SellOnboardingDraft answeredDraft;
};

} // namespace velmorant::bench
