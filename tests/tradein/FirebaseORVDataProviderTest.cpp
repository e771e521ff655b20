/*
 * Tests FirebaseORVDataProvider. A lookup is answered from ORVDataCache while its entry is younger
 * than the maximum age. Otherwise the provider fetches from an ORVDataFetching backend and stores
 * the result stamped with the time after the fetch. ScriptedBackend records each call, moves the
 * shared ManualClock by two seconds, and raises queued failures before giving its fixed values.
 * Tests cover the age limit, a failed fetch retried once with cacheOnly and then falling back to a
 * stale entry, remembering an absent modifier, and how keys and query arguments are normalised.
 */
#include "tradein/FirebaseORVDataProvider.h"
#include "support/Await.h"
#include "support/FakeCatalogueService.h"
#include "support/ManualClock.h"
#include "tradein/FirebaseORVBackend.h"
#include "tradein/FirebaseORVDataProviderError.h"
#include "tradein/ORVDataCache.h"

#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>
#include <stdexcept>

namespace firebase_orv_data_provider_test {

using namespace velmorant;
using velmorant::test::await;

namespace {

constexpr auto preferCache = DataConnectFetchPolicy::preferCache;
constexpr auto cacheOnly = DataConnectFetchPolicy::cacheOnly;

// 2026-03-01T12:00:00Z
const Date noon = Date::fromUnixSeconds(1772366400);

// Two distinct error types let the tests tell which attempt's error reached the caller.
struct FirstError : std::runtime_error
{
    FirstError()
        : std::runtime_error("first attempt")
    {
    }
};
struct SecondError : std::runtime_error
{
    SecondError()
        : std::runtime_error("cache-only attempt")
    {
    }
};

// Answers from fixed values after the scripted failures; each call moves the clock by two seconds.
class ScriptedBackend : public ORVDataFetching
{
public:
    struct Call
    {
        QString operation;
        QStringList arguments;
        DataConnectFetchPolicy policy;
    };

    explicit ScriptedBackend(std::shared_ptr<test::ManualClock> clock)
        : m_clock(std::move(clock))
    {
    }

    QCoro::Task<std::vector<SKUIDMapping>> findSerials(QString modelNumber, DataConnectFetchPolicy policy) override
    {
        return answer(QStringLiteral("findSerials"), { modelNumber }, policy, mappings);
    }
    QCoro::Task<std::vector<ComponentCatalogRecord>> listProducts(
        QStringList ids, DataConnectFetchPolicy policy) override
    {
        return answer(QStringLiteral("listProducts"), ids, policy, products);
    }
    QCoro::Task<std::vector<ComponentVariationRecord>> listVariations(
        QString productID, DataConnectFetchPolicy policy) override
    {
        return answer(QStringLiteral("listVariations"), { productID }, policy, variations);
    }
    QCoro::Task<std::optional<TradeInHashModifierRecord>> hashModifier(
        QString hash, DataConnectFetchPolicy policy) override
    {
        return answer(QStringLiteral("hashModifier"), { hash }, policy, modifier);
    }

    std::vector<Call> calls;
    std::deque<std::exception_ptr> failures; // consumed one per call before the values are given
    std::vector<SKUIDMapping> mappings { { "MK193B/A", { "5526", "812", "912", "701", "620", "330" } } };
    std::vector<ComponentCatalogRecord> products;
    std::vector<ComponentVariationRecord> variations { { 1, "812", "5526" } };
    std::optional<TradeInHashModifierRecord> modifier;

private:
    // Records the call and moves the clock before any failure is raised, so a failed attempt still
    // counts as a call and still takes two seconds.
    template <typename Value>
    QCoro::Task<Value> answer(QString operation, QStringList arguments, DataConnectFetchPolicy policy, Value value)
    {
        calls.push_back({ operation, arguments, policy });
        m_clock->setNow(m_clock->now().addingSeconds(2));
        std::exception_ptr failure;
        if (!failures.empty()) {
            failure = failures.front();
            failures.pop_front();
        }
        return finish(failure, std::move(value));
    }

    // Inside a coroutine the rethrown failure is held by the task and surfaces when the task is
    // awaited, instead of escaping the backend method itself.
    template <typename Value> static QCoro::Task<Value> finish(std::exception_ptr failure, Value value)
    {
        if (failure)
            std::rethrow_exception(failure);
        co_return value;
    }

    std::shared_ptr<test::ManualClock> m_clock;
};

class FirebaseORVDataProviderTest : public ::testing::Test
{
protected:
    // The fixture's cache is built on this path inside the test's temporary folder.
    QString cachePath() const { return folder.path() + "/orv-cache-v1.json"; }
    // Reads the cache file directly and returns one entry's updatedAt from one map. It gives -1
    // when the file cannot be opened or the entry or its time is missing.
    double storedAt(const char *map, const QString &key) const
    {
        QFile file(cachePath());
        if (!file.open(QIODevice::ReadOnly))
            return -1;
        const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
        return root.value(map).toObject().value(key).toObject().value("updatedAt").toDouble(-1);
    }
    std::vector<DataConnectFetchPolicy> policies() const
    {
        std::vector<DataConnectFetchPolicy> list;
        for (const auto &call : backend->calls)
            list.push_back(call.policy);
        return list;
    }

    QTemporaryDir folder;
    std::shared_ptr<test::ManualClock> clock = std::make_shared<test::ManualClock>(noon);
    std::shared_ptr<ScriptedBackend> backend = std::make_shared<ScriptedBackend>(clock);
    std::shared_ptr<ORVDataCache> cache = std::make_shared<ORVDataCache>(cachePath());
    // Arguments are the source name, backend, cache, default fetch policy, a maximum age of 300
    // seconds, and the clock shared with the backend.
    FirebaseORVDataProvider provider { "Catalogue", backend, cache, preferCache, 300.0, clock };
};

TEST_F(FirebaseORVDataProviderTest, FreshEntryAnswersAndOldEntryIsRefreshed)
{
    await(cache->storeVariations({ { 9, "old", "5526" } }, "5526", noon));

    // At 299 seconds the noon entry is still fresh, so it answers and the backend is not called.
    clock->setNow(noon.addingSeconds(299));
    EXPECT_EQ(await(provider.variationLookup("5526")).at(0).optionID, "old");
    EXPECT_TRUE(backend->calls.empty());

    // At 301 seconds the entry is too old, so the backend is asked with the provider's preferCache
    // policy.
    clock->setNow(noon.addingSeconds(301));
    EXPECT_EQ(await(provider.variationLookup("5526")).at(0).optionID, "812");
    ASSERT_EQ(backend->calls.size(), 1u);
    EXPECT_EQ(backend->calls[0].policy, preferCache);
    // Stamped with the time after the fetch, which took two seconds.
    EXPECT_EQ(storedAt("variations", "5526"), noon.addingSeconds(303).secondsSinceReferenceDate);
}

TEST_F(FirebaseORVDataProviderTest, FailuresRetryOnceFromTheClientCacheThenFallBackToStale)
{
    struct Case
    {
        const char *name;
        bool staleEntry;
        int failures; // 1: only the first attempt fails; 2: both do
        const char *expectedOption; // empty: the first error is thrown
        double expectedStoredAt; // seconds after noon; -1: nothing in the file for the key
    };
    // The stale fallback keeps the entry's own stamp, 172800 seconds before noon, since nothing
    // new is stored. With no entry, the first attempt's error is thrown, not the second. A
    // successful retry is stamped at noon plus four seconds, two per backend call.
    const Case cases[] = {
        { "both fail, two-day-old entry", true, 2, "old", -172800 },
        { "both fail, no entry", false, 2, "", -1 },
        { "cache-only retry succeeds", false, 1, "812", 4 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty cache file, a new provider, the clock at noon and no
        // recorded calls. The backend object is kept, so its call list is cleared.
        QFile::remove(cachePath());
        cache = std::make_shared<ORVDataCache>(cachePath());
        provider = FirebaseORVDataProvider("Catalogue", backend, cache, preferCache, 300.0, clock);
        clock->setNow(noon);
        backend->calls.clear();
        if (c.staleEntry)
            await(cache->storeVariations({ { 9, "old", "5526" } }, "5526", noon.addingSeconds(-172800)));
        // The first attempt always fails; the second fails only in the two-failure cases.
        backend->failures = { std::make_exception_ptr(FirstError()) };
        if (c.failures == 2)
            backend->failures.push_back(std::make_exception_ptr(SecondError()));

        if (*c.expectedOption) {
            EXPECT_EQ(await(provider.variationLookup("5526")).at(0).optionID, c.expectedOption);
        } else {
            EXPECT_THROW(await(provider.variationLookup("5526")), FirstError);
        }
        // Every case makes exactly two calls, a preferCache attempt then a cacheOnly retry, even
        // when a stale entry exists.
        EXPECT_EQ(policies(), (std::vector { preferCache, cacheOnly }));
        const double expected
            = c.expectedStoredAt == -1 ? -1 : noon.addingSeconds(c.expectedStoredAt).secondsSinceReferenceDate;
        EXPECT_EQ(storedAt("variations", "5526"), expected);
    }
}

TEST_F(FirebaseORVDataProviderTest, AbsentModifierIsRememberedToo)
{
    // The hash is trimmed and upper-cased before the query, and an absent result is cached like a
    // found one.
    EXPECT_EQ(await(provider.hashModifier(" mb-none\n")), std::nullopt);
    ASSERT_EQ(backend->calls.size(), 1u);
    EXPECT_EQ(backend->calls[0].arguments, QStringList { "MB-NONE" });

    // 100 seconds later is within the 300-second age, so the remembered absence answers without a
    // call.
    clock->setNow(clock->now().addingSeconds(100));
    EXPECT_EQ(await(provider.hashModifier("MB-NONE")), std::nullopt);
    EXPECT_EQ(backend->calls.size(), 1u);

    backend->modifier = TradeInHashModifierRecord { "MB-A1", Decimal::fromParts(9, -1) };
    // Lower- and upper-case hashes share one entry, so the two lookups make only one new call.
    EXPECT_EQ(await(provider.hashModifier("mb-a1")), backend->modifier);
    EXPECT_EQ(await(provider.hashModifier("MB-A1")), backend->modifier);
    EXPECT_EQ(backend->calls.size(), 2u);
}

TEST_F(FirebaseORVDataProviderTest, KeysAndQueryArguments)
{
    // Identifiers are trimmed, blanks dropped, and the rest sorted before the query. The cache key
    // joins each identifier's length and text with '|', as in "4:5526|3:812".
    await(provider.catalogueComponents({ "812", " 5526", "" }));
    ASSERT_EQ(backend->calls.size(), 1u);
    EXPECT_EQ(backend->calls[0].arguments, (QStringList { "5526", "812" }));
    EXPECT_GE(storedAt("components", "4:5526|3:812"), 0);

    // A list of blank texts is not empty: the empty key, and an empty identifier list on a miss.
    await(provider.catalogueComponents({ " ", "" }));
    ASSERT_EQ(backend->calls.size(), 2u);
    EXPECT_EQ(backend->calls[1].arguments, QStringList());
    EXPECT_GE(storedAt("components", ""), 0);

    // An empty list answers at once: no clock, no cache, no catalogue.
    const Date before = clock->now();
    // The unchanged clock shows the backend was not reached, since each backend call moves it.
    EXPECT_TRUE(await(provider.catalogueComponents({})).empty());
    EXPECT_EQ(backend->calls.size(), 2u);
    EXPECT_EQ(clock->now(), before);

    // SKU keys are trimmed and upper-cased before the query.
    await(provider.skuLookup("mk193b/a \n"));
    EXPECT_EQ(backend->calls.back().arguments, QStringList { "MK193B/A" });
    EXPECT_GE(storedAt("mappings", "MK193B/A"), 0);

    // Product identifiers are trimmed but keep their case.
    await(provider.variationLookup(" Ab12 "));
    EXPECT_EQ(backend->calls.back().arguments, QStringList { "Ab12" });
    EXPECT_GE(storedAt("variations", "Ab12"), 0);

    EXPECT_EQ(provider.sourceName(), "Catalogue");
}

// Through the real client: the cache-only retry finds nothing and the first error stands.
TEST_F(FirebaseORVDataProviderTest, MissingDataWithoutEntryFailsNamingTheQuery)
{
    test::FakeCatalogueService service;
    // Built on the real backend over FakeCatalogueService's connector, sharing the fixture's cache
    // and clock.
    FirebaseORVDataProvider live("Catalogue",
        std::make_shared<FirebaseORVBackend>(service.makeConnector(std::make_shared<HttpTransport>())), cache,
        preferCache, 300.0, clock);
    service.enqueueReply(200, QJsonObject { { "data", QJsonValue::Null } });
    try {
        await(live.variationLookup("5526"));
        ADD_FAILURE() << "no error";
    } catch (const FirebaseORVDataProviderError &error) {
        EXPECT_EQ(error.operation(), "ListOrvVariationsByProduct");
    }
    // Only one request reaches the service, so the cacheOnly retry makes none, and no entry is
    // written for the key.
    EXPECT_EQ(service.requests().size(), 1u);
    EXPECT_EQ(storedAt("variations", "5526"), -1);
}

TEST(FirebaseORVDataProviderDefaults, DefaultProviderSettings)
{
    // The path cannot be opened; the test reads only the provider's settings.
    const auto cache = std::make_shared<ORVDataCache>(QStringLiteral("/nonexistent/orv-cache-v1.json"));
    const auto provider = FirebaseORVDataProvider::makeDefault(
        VelmorantConnector::make(std::make_shared<HttpTransport>()), cache, std::make_shared<test::ManualClock>());
    // makeDefault uses this source name, preferCache, a 300-second maximum age, and the passed
    // cache as its ORVDataCaching.
    EXPECT_EQ(provider->sourceName(), "Firebase SQL Connect");
    EXPECT_EQ(provider->fetchPolicy(), DataConnectFetchPolicy::preferCache);
    EXPECT_EQ(provider->maxAge(), 300.0);
    EXPECT_EQ(provider->cache(), std::static_pointer_cast<ORVDataCaching>(cache));
}

} // namespace

} // namespace firebase_orv_data_provider_test
