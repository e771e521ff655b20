/*
 * Keeps catalogue answers in one JSON file, loaded lazily into a snapshot of four keyed tables.
 * Each public call packages a job over the shared State and runs it on a SerialWorker, so loads,
 * lookups and writes never overlap. A store copies the snapshot, changes one entry and rewrites
 * the whole file. A lookup reports an entry as fresh or stale by its age. A file that is
 * unreadable, too large or of another version is logged and treated as empty.
 */
#include "tradein/ORVDataCache.h"

#include "platform/AppPaths.h"
#include "platform/Error.h"
#include "platform/Log.h"
#include "platform/SerialWorker.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace velmorant {

static const Log orvDataCacheLog("ORVDataCache");

// Far above any real catalogue answer; a larger file is treated as unreadable.
static constexpr qint64 maxFileBytes = 32 * 1024 * 1024;

// A non-negative age is fresh up to and including maxAge: with maxAge 300, an entry 300 s old is
// fresh and one 301 s old is stale. An entry dated in the future is fresh unless maxAge is
// negative.
bool isCacheEntryFresh(Date updatedAt, Date now, double maxAge)
{
    const double age = now.secondsSince(updatedAt);
    if (age >= 0)
        return age <= maxAge;
    return maxAge >= 0;
}

QString multiIdentifierCacheKey(const QStringList &identifiers)
{
    // Blank identifiers are dropped and duplicates kept. The length prefix keeps keys distinct:
    // the single id "a|b" gives "3:a|b", while the two ids "a" and "b" give "1:a|1:b".
    std::vector<QByteArray> kept;
    for (const QString &identifier : identifiers) {
        const QString trimmed = trimmedKeyText(identifier);
        if (!trimmed.isEmpty())
            kept.push_back(trimmed.toUtf8());
    }
    // UTF-8 byte order is code-point order.
    std::sort(kept.begin(), kept.end());
    QStringList parts;
    for (const QByteArray &identifier : kept)
        parts.append(QString::number(identifier.size()) + QLatin1Char(':') + QString::fromUtf8(identifier));
    return parts.join(QLatin1Char('|'));
}

static QString describe(const std::exception &error)
{
    // Errors of the platform's Error type give their localized text; any other exception gives its
    // what() text.
    if (const auto *described = dynamic_cast<const Error *>(&error))
        return described->localizedDescription();
    return QString::fromUtf8(error.what());
}

// Everything here runs on the cache's worker thread, one operation at a time.
struct ORVDataCache::State
{
    QString fileURL;
    std::optional<Snapshot> snapshot;
    // Set even when the file is missing or unreadable, so a bad file is read at most once per
    // process.
    bool hasLoaded = false;

    const Snapshot &loadIfNeeded()
    {
        // Once loaded, the file is never read again; a missing snapshot is replaced with an empty
        // one.
        if (hasLoaded) {
            if (!snapshot)
                snapshot = Snapshot {};
            return *snapshot;
        }
        hasLoaded = true;
        // Starting from an empty snapshot means every failure below leaves empty tables.
        snapshot = Snapshot {};
        if (!QFileInfo::exists(fileURL))
            return *snapshot;
        try {
            Snapshot decoded = decodeJson<Snapshot>(AppPaths::readFile(fileURL, maxFileBytes));
            // A readable file of another version is ignored whole, not converted.
            if (decoded.version == supportedVersion)
                snapshot = std::move(decoded);
            else
                orvDataCacheLog.info(QStringLiteral("Ignoring an unsupported ORV cache version"));
        } catch (const std::exception &error) {
            orvDataCacheLog.error(QStringLiteral("Ignoring an unreadable ORV cache: %1").arg(describe(error)));
        }
        return *snapshot;
    }

    void persist(Snapshot changed)
    {
        // The new value serves this process even when the write fails.
        snapshot = std::move(changed);
        // Marking the snapshot as loaded stops a later load from replacing this value with the
        // file's contents.
        hasLoaded = true;
        try {
            // The folder is created first, since the file may be the first one in it.
            AppPaths::ensureFolder(QFileInfo(fileURL).path());
            AppPaths::writeFileAtomically(fileURL, encodeJson(*snapshot));
        } catch (const std::exception &error) {
            orvDataCacheLog.error(QStringLiteral("Could not persist the ORV cache: %1").arg(describe(error)));
        }
    }

    void clear()
    {
        snapshot = Snapshot {};
        hasLoaded = true;
        QFile file(fileURL);
        // A missing file is not an error; only a failed removal is logged. The in-memory snapshot
        // is emptied either way.
        if (file.exists() && !file.remove())
            orvDataCacheLog.error(QStringLiteral("Could not clear the ORV cache: %1").arg(file.errorString()));
    }

    // Returns nothing for an unknown key; otherwise the entry's value, tagged fresh or stale by
    // isCacheEntryFresh.
    template <typename Map> static auto lookup(const Map &map, const QString &key, Date now, double maxAge)
    {
        using Value = decltype(map.begin()->second.value);
        std::optional<ORVCacheLookup<Value>> result;
        const auto found = map.find(key);
        if (found == map.end())
            return result;
        const auto &entry = found->second;
        result = isCacheEntryFresh(entry.updatedAt, now, maxAge) ? ORVCacheLookup<Value>::fresh(entry.value)
                                                                 : ORVCacheLookup<Value>::stale(entry.value);
        return result;
    }
};

ORVDataCache::ORVDataCache(QString fileURL)
    : m_fileURL(std::move(fileURL))
    , m_state(std::make_shared<State>())
    , m_worker(std::make_shared<SerialWorker>())
{
    // Jobs reach only State, so State needs its own copy of the path.
    m_state->fileURL = m_fileURL;
}

ORVDataCache::~ORVDataCache() = default;

QString ORVDataCache::defaultFileURL()
{
    return AppPaths::dataFolder() + QStringLiteral("/DataConnect/orv-cache-v1.json");
}

namespace {

// Runs one operation whole on the worker. The job and its task are named before the co_await:
// g++ 12 destroys temporaries with captures inside a co_await expression twice. Everything is
// taken by value, so the cache itself may go while the job runs.
template <typename Job> QCoro::Task<std::invoke_result_t<Job>> perform(std::shared_ptr<SerialWorker> worker, Job job)
{
    auto task = worker->run(std::move(job));
    co_return co_await std::move(task);
}

template <typename Map>
auto lookupJob(std::shared_ptr<ORVDataCache::State> state, Map ORVDataCache::Snapshot::*table, QString key, Date now,
    double maxAge)
{
    // The member pointer selects which table of the loaded snapshot is searched, so one job shape
    // serves the three vector tables.
    return [state = std::move(state), table, key = std::move(key), now, maxAge] {
        return ORVDataCache::State::lookup(state->loadIfNeeded().*table, key, now, maxAge);
    };
}

template <typename Map, typename Value>
auto storeJob(std::shared_ptr<ORVDataCache::State> state, Map ORVDataCache::Snapshot::*table, QString key,
    Date updatedAt, Value value)
{
    return [state = std::move(state), table, key = std::move(key), updatedAt, value = std::move(value)] {
        // The whole snapshot is copied and persisted for a single entry, so every store rewrites
        // the entire file.
        ORVDataCache::Snapshot changed = state->loadIfNeeded();
        (changed.*table)[key] = { updatedAt, value };
        state->persist(std::move(changed));
    };
}

} // namespace

QCoro::Task<ORVDataCache::MappingsLookup> ORVDataCache::mappingsLookup(QString key, Date now, double maxAge)
{
    return perform(m_worker, lookupJob(m_state, &Snapshot::mappings, std::move(key), now, maxAge));
}

QCoro::Task<void> ORVDataCache::storeMappings(std::vector<SKUIDMapping> value, QString key, Date updatedAt)
{
    return perform(m_worker, storeJob(m_state, &Snapshot::mappings, std::move(key), updatedAt, std::move(value)));
}

QCoro::Task<ORVDataCache::ComponentsLookup> ORVDataCache::componentsLookup(QString key, Date now, double maxAge)
{
    return perform(m_worker, lookupJob(m_state, &Snapshot::components, std::move(key), now, maxAge));
}

QCoro::Task<void> ORVDataCache::storeComponents(std::vector<ComponentCatalogRecord> value, QString key, Date updatedAt)
{
    return perform(m_worker, storeJob(m_state, &Snapshot::components, std::move(key), updatedAt, std::move(value)));
}

QCoro::Task<ORVDataCache::VariationsLookup> ORVDataCache::variationsLookup(QString key, Date now, double maxAge)
{
    return perform(m_worker, lookupJob(m_state, &Snapshot::variations, std::move(key), now, maxAge));
}

QCoro::Task<void> ORVDataCache::storeVariations(
    std::vector<ComponentVariationRecord> value, QString key, Date updatedAt)
{
    return perform(m_worker, storeJob(m_state, &Snapshot::variations, std::move(key), updatedAt, std::move(value)));
}

QCoro::Task<ORVDataCache::ModifierLookup> ORVDataCache::modifierLookup(QString hash, Date now, double maxAge)
{
    return perform(m_worker, [state = m_state, hash = std::move(hash), now, maxAge]() -> ModifierLookup {
        const Snapshot &snapshot = state->loadIfNeeded();
        // The modifier table is optional in the snapshot; when it is absent, the lookup finds
        // nothing, just as for an unknown hash.
        if (!snapshot.modifiersByHash)
            return std::nullopt;
        return State::lookup(*snapshot.modifiersByHash, hash, now, maxAge);
    });
}

QCoro::Task<void> ORVDataCache::storeModifier(
    std::optional<TradeInHashModifierRecord> value, QString hash, Date updatedAt)
{
    // The stored value may itself be empty, which records that the hash has no modifier; that
    // differs from the key being absent.
    return perform(m_worker, [state = m_state, value = std::move(value), hash = std::move(hash), updatedAt] {
        Snapshot changed = state->loadIfNeeded();
        // The table is created on the first modifier store.
        if (!changed.modifiersByHash)
            changed.modifiersByHash.emplace();
        (*changed.modifiersByHash)[hash] = { updatedAt, value };
        state->persist(std::move(changed));
    });
}

QCoro::Task<void> ORVDataCache::clear()
{
    // Clearing runs on the same worker, so it never overlaps a load or a store.
    return perform(m_worker, [state = m_state] { state->clear(); });
}

} // namespace velmorant
