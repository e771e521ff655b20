#pragma once

#include "core/JsonFields.h"
#include "tradein/ORVDataCaching.h"

#include <map>
#include <memory>

namespace velmorant {

class SerialWorker;

// One stored answer and when it was stored.
template <typename Value> struct ORVCacheEntry
{
    Date updatedAt;
    Value value {};
    bool operator==(const ORVCacheEntry &) const = default;
};

// The catalogue answers on disk: one JSON file, read at most once per process and rewritten whole
// after every store. An actor: each operation runs whole, one at a time, on the cache's own worker
// thread (file work included) and callers await it.
class ORVDataCache : public ORVDataCaching
{
public:
    template <typename Value> using Entry = ORVCacheEntry<Value>;

    struct Snapshot
    {
        qint64 version = 1;
        std::map<QString, Entry<std::vector<SKUIDMapping>>> mappings;
        std::map<QString, Entry<std::vector<ComponentCatalogRecord>>> components;
        std::map<QString, Entry<std::vector<ComponentVariationRecord>>> variations;
        // Never filled here; kept as read so that the next write carries it on.
        std::optional<Entry<std::vector<TradeInHashModifierRecord>>> modifiers;
        std::optional<std::map<QString, Entry<std::optional<TradeInHashModifierRecord>>>> modifiersByHash;
        bool operator==(const Snapshot &) const = default;
    };

    static constexpr qint64 supportedVersion = 1;

    explicit ORVDataCache(QString fileURL);
    ~ORVDataCache() override; // waits for queued operations

    // <data folder>/com.pennavorthltd.Velmorant/DataConnect/orv-cache-v1.json
    static QString defaultFileURL();

    const QString &fileURL() const { return m_fileURL; }

    QCoro::Task<MappingsLookup> mappingsLookup(QString key, Date now, double maxAge) override;
    QCoro::Task<void> storeMappings(std::vector<SKUIDMapping> value, QString key, Date updatedAt) override;
    QCoro::Task<ComponentsLookup> componentsLookup(QString key, Date now, double maxAge) override;
    QCoro::Task<void> storeComponents(std::vector<ComponentCatalogRecord> value, QString key, Date updatedAt) override;
    QCoro::Task<VariationsLookup> variationsLookup(QString key, Date now, double maxAge) override;
    QCoro::Task<void> storeVariations(
        std::vector<ComponentVariationRecord> value, QString key, Date updatedAt) override;
    QCoro::Task<ModifierLookup> modifierLookup(QString hash, Date now, double maxAge) override;
    QCoro::Task<void> storeModifier(
        std::optional<TradeInHashModifierRecord> value, QString hash, Date updatedAt) override;
    QCoro::Task<void> clear() override;

    struct State; // lives on the worker thread

private:
    QString m_fileURL;
    std::shared_ptr<State> m_state;
    std::shared_ptr<SerialWorker> m_worker;
};

// An entry of an optional answer stores its absence as null.
template <typename Value> struct JsonFields<ORVCacheEntry<Value>>
{
    using R = ORVCacheEntry<Value>;
    static constexpr std::tuple fields {
        field(u"updatedAt", &R::updatedAt),
        field(u"value", &R::value, FieldRule::nullable),
    };
};

template <> struct JsonFields<ORVDataCache::Snapshot>
{
    using R = ORVDataCache::Snapshot;
    static constexpr std::tuple fields {
        field(u"version", &R::version),
        field(u"mappings", &R::mappings),
        field(u"components", &R::components),
        field(u"variations", &R::variations),
        field(u"modifiers", &R::modifiers),
        field(u"modifiersByHash", &R::modifiersByHash),
    };
};

} // namespace velmorant
