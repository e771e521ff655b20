/*
 * Serves all four catalogue questions through one generic read. Each operation fills a CachedRead
 * with its key, a cache lookup, a cache store and a backend fetch. cachedRead first consults the
 * cache and fetches only when the entry is missing or stale. It then stores the new answer stamped
 * with the time after the fetch, and falls back to a stale entry when fetching fails. Identifiers
 * are trimmed or normalized before either the cache or the backend sees them.
 */
#include "tradein/FirebaseORVDataProvider.h"

#include "tradein/FirebaseORVBackend.h"

#include <algorithm>
#include <functional>

namespace velmorant {

namespace {

// How one provider operation reads, stores and fetches its kind of answer.
template <typename Value> struct CachedRead
{
    std::shared_ptr<Clock> clock;
    // The age limit in seconds, handed to the lookup, which judges freshness.
    double maxAge = 0;
    DataConnectFetchPolicy fetchPolicy = DataConnectFetchPolicy::preferCache;
    QString key;
    // Yields nothing when no entry exists; otherwise the value, marked fresh or stale.
    std::function<QCoro::Task<std::optional<ORVCacheLookup<Value>>>(QString, Date, double)> lookup;
    std::function<QCoro::Task<void>(Value, QString, Date)> store;
    std::function<QCoro::Task<Value>(DataConnectFetchPolicy)> fetch;
};

// The first attempt under the provider's policy, then once from the client's cache only.
// When both fail, the first error is the one that counts.
template <typename Value> QCoro::Task<Value> fetchWithRetry(CachedRead<Value> read)
{
    // Only the first attempt's error is kept; the retry's error is discarded.
    std::exception_ptr firstError;
    try {
        // A successful first attempt returns here; only an exception reaches the retry.
        co_return co_await read.fetch(read.fetchPolicy);
    } catch (...) {
        firstError = std::current_exception();
    }
    try {
        // The retry ignores the provider's policy and uses cacheOnly, so it can succeed only from
        // data the client already holds.
        co_return co_await read.fetch(DataConnectFetchPolicy::cacheOnly);
    } catch (...) {
    }
    std::rethrow_exception(firstError);
}

template <typename Value> QCoro::Task<Value> cachedRead(CachedRead<Value> read)
{
    const Date now = read.clock->now();
    const auto cached = co_await read.lookup(read.key, now, read.maxAge);
    // A fresh hit returns without touching the backend; a stale hit is kept as the fallback.
    if (cached && cached->isFresh())
        co_return cached->value;

    std::optional<Value> fetched;
    std::exception_ptr error;
    try {
        fetched.emplace(co_await fetchWithRetry(read));
    } catch (...) {
        error = std::current_exception();
    }
    if (error) {
        // A stale answer hides the failure.
        if (cached)
            co_return cached->value;
        std::rethrow_exception(error);
    }
    // The entry is stamped after the fetch rather than with `now`, so its age counts from when the
    // answer arrived.
    const Date fetchedAt = read.clock->now();
    // The answer is cached before it is returned. The store takes its value by value, so the
    // fetched value is copied here and moved out afterwards.
    co_await read.store(*fetched, read.key, fetchedAt);
    co_return std::move(*fetched);
}

} // namespace

FirebaseORVDataProvider::FirebaseORVDataProvider(QString sourceName, std::shared_ptr<ORVDataFetching> backend,
    std::shared_ptr<ORVDataCaching> cache, DataConnectFetchPolicy fetchPolicy, double maxAge,
    std::shared_ptr<Clock> clock)
    : m_sourceName(std::move(sourceName))
    , m_backend(std::move(backend))
    , m_cache(std::move(cache))
    , m_fetchPolicy(fetchPolicy)
    , m_maxAge(maxAge)
    , m_clock(std::move(clock))
{
}

std::shared_ptr<FirebaseORVDataProvider> FirebaseORVDataProvider::makeDefault(
    std::shared_ptr<VelmorantConnector> connector, std::shared_ptr<ORVDataCaching> cache, std::shared_ptr<Clock> clock)
{
    return std::make_shared<FirebaseORVDataProvider>(QString::fromUtf8(defaultSourceName),
        std::make_shared<FirebaseORVBackend>(std::move(connector)), std::move(cache),
        DataConnectFetchPolicy::preferCache, defaultMaxAge, std::move(clock));
}

// The lambdas below hold the cache and backend by shared_ptr and take their arguments by value,
// so a read outlives the provider that started it.

QCoro::Task<std::vector<SKUIDMapping>> FirebaseORVDataProvider::skuLookup(QString modelNumber)
{
    using Value = std::vector<SKUIDMapping>;
    auto cache = m_cache;
    auto backend = m_backend;
    // The normalized model number serves as both the cache key and the backend's search text, so
    // inputs that normalize alike share one entry.
    const QString key = normalizedKeyText(modelNumber);
    return cachedRead(CachedRead<Value> { m_clock, m_maxAge, m_fetchPolicy, key,
        [cache](QString k, Date now, double maxAge) { return cache->mappingsLookup(std::move(k), now, maxAge); },
        [cache](Value v, QString k, Date at) { return cache->storeMappings(std::move(v), std::move(k), at); },
        [backend, key](DataConnectFetchPolicy policy) { return backend->findSerials(key, policy); } });
}

QCoro::Task<std::vector<ComponentVariationRecord>> FirebaseORVDataProvider::variationLookup(QString productID)
{
    using Value = std::vector<ComponentVariationRecord>;
    auto cache = m_cache;
    auto backend = m_backend;
    const QString key = trimmedKeyText(productID);
    return cachedRead(CachedRead<Value> { m_clock, m_maxAge, m_fetchPolicy, key,
        [cache](QString k, Date now, double maxAge) { return cache->variationsLookup(std::move(k), now, maxAge); },
        [cache](Value v, QString k, Date at) { return cache->storeVariations(std::move(v), std::move(k), at); },
        [backend, key](DataConnectFetchPolicy policy) { return backend->listVariations(key, policy); } });
}

static QCoro::Task<std::vector<ComponentCatalogRecord>> noComponents()
{
    co_return std::vector<ComponentCatalogRecord> {};
}

QCoro::Task<std::vector<ComponentCatalogRecord>> FirebaseORVDataProvider::catalogueComponents(QStringList productIDs)
{
    using Value = std::vector<ComponentCatalogRecord>;
    // Only a literally empty list answers at once without using cache or backend. A list of only
    // blank identifiers passes on and reaches the read with no ids.
    if (productIDs.isEmpty())
        return noComponents();
    QStringList ids;
    for (const QString &id : std::as_const(productIDs)) {
        const QString trimmed = trimmedKeyText(id);
        if (!trimmed.isEmpty())
            ids.append(trimmed);
    }
    // Sorting by UTF-8 bytes gives the backend the same order that the cache key uses, so the
    // caller's order does not matter.
    std::sort(ids.begin(), ids.end(),
        [](const QString &left, const QString &right) { return left.toUtf8() < right.toUtf8(); });
    auto cache = m_cache;
    auto backend = m_backend;
    // The key is built from the raw list, because multiIdentifierCacheKey trims, drops blanks and
    // sorts by itself. Duplicates are kept: ["b", "a", " a "] gives "1:a|1:a|1:b".
    return cachedRead(CachedRead<Value> { m_clock, m_maxAge, m_fetchPolicy, multiIdentifierCacheKey(productIDs),
        [cache](QString k, Date now, double maxAge) { return cache->componentsLookup(std::move(k), now, maxAge); },
        [cache](Value v, QString k, Date at) { return cache->storeComponents(std::move(v), std::move(k), at); },
        [backend, ids](DataConnectFetchPolicy policy) { return backend->listProducts(ids, policy); } });
}

QCoro::Task<std::optional<TradeInHashModifierRecord>> FirebaseORVDataProvider::hashModifier(QString hash)
{
    using Value = std::optional<TradeInHashModifierRecord>;
    auto cache = m_cache;
    auto backend = m_backend;
    const QString key = normalizedKeyText(hash);
    return cachedRead(CachedRead<Value> { m_clock, m_maxAge, m_fetchPolicy, key,
        [cache](QString k, Date now, double maxAge) { return cache->modifierLookup(std::move(k), now, maxAge); },
        [cache](Value v, QString k, Date at) { return cache->storeModifier(std::move(v), std::move(k), at); },
        [backend, key](DataConnectFetchPolicy policy) { return backend->hashModifier(key, policy); } });
}

} // namespace velmorant
