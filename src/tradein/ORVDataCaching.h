#pragma once

#include "core/Date.h"
#include "tradein/CatalogueRecords.h"
#include "tradein/QuoteRecords.h"
#include "tradein/SKURecords.h"

#include <QString>

#include <QCoroTask>

#include <optional>
#include <vector>

namespace velmorant {

// A cached catalogue answer, judged against the caller's clock and maximum age.
template <typename Value> struct ORVCacheLookup
{
    enum class Freshness { fresh, stale };

    Freshness freshness = Freshness::fresh;
    Value value {};

    static ORVCacheLookup fresh(Value value) { return { Freshness::fresh, std::move(value) }; }
    static ORVCacheLookup stale(Value value) { return { Freshness::stale, std::move(value) }; }
    bool isFresh() const { return freshness == Freshness::fresh; }
    bool operator==(const ORVCacheLookup &) const = default;
};

// Fresh when at most maxAge seconds old; an entry dated after now is fresh unless maxAge is negative.
bool isCacheEntryFresh(Date updatedAt, Date now, double maxAge);

// The catalogue cache's look-ups and stores. Look-ups answer absent when nothing is stored under
// the key. No operation reports an error.
class ORVDataCaching
{
public:
    using MappingsLookup = std::optional<ORVCacheLookup<std::vector<SKUIDMapping>>>;
    using ComponentsLookup = std::optional<ORVCacheLookup<std::vector<ComponentCatalogRecord>>>;
    using VariationsLookup = std::optional<ORVCacheLookup<std::vector<ComponentVariationRecord>>>;
    using ModifierLookup = std::optional<ORVCacheLookup<std::optional<TradeInHashModifierRecord>>>;

    virtual ~ORVDataCaching() = default;

    virtual QCoro::Task<MappingsLookup> mappingsLookup(QString key, Date now, double maxAge) = 0;
    virtual QCoro::Task<void> storeMappings(std::vector<SKUIDMapping> value, QString key, Date updatedAt) = 0;
    virtual QCoro::Task<ComponentsLookup> componentsLookup(QString key, Date now, double maxAge) = 0;
    virtual QCoro::Task<void> storeComponents(std::vector<ComponentCatalogRecord> value, QString key, Date updatedAt)
        = 0;
    virtual QCoro::Task<VariationsLookup> variationsLookup(QString key, Date now, double maxAge) = 0;
    virtual QCoro::Task<void> storeVariations(std::vector<ComponentVariationRecord> value, QString key, Date updatedAt)
        = 0;
    virtual QCoro::Task<ModifierLookup> modifierLookup(QString hash, Date now, double maxAge) = 0;
    // An absent value records that the catalogue has no modifier for the hash.
    virtual QCoro::Task<void> storeModifier(
        std::optional<TradeInHashModifierRecord> value, QString hash, Date updatedAt)
        = 0;
    virtual QCoro::Task<void> clear() = 0;
};

// "4:5526|3:812": identifiers trimmed, empty ones dropped, sorted by code point, each written
// as its UTF-8 length, a colon and itself, joined with "|". Duplicates stay.
QString multiIdentifierCacheKey(const QStringList &identifiers);

} // namespace velmorant
