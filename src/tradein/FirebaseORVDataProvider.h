#pragma once

#include "core/Clock.h"
#include "tradein/ORVDataCaching.h"
#include "tradein/ORVDataFetching.h"
#include "tradein/SKUDataProviding.h"
#include "tradein/TradeInHashModifierProviding.h"

#include <memory>

namespace velmorant {

class VelmorantConnector;

// Answers the catalogue questions from the cache while an answer is fresh, otherwise from the
// catalogue (one cache-only retry after a failure), and falls back to a stale answer when the
// catalogue cannot answer.
class FirebaseORVDataProvider : public SKUDataProviding, public TradeInHashModifierProviding
{
public:
    static constexpr const char *defaultSourceName = "Firebase SQL Connect";
    static constexpr double defaultMaxAge = 300.0;

    FirebaseORVDataProvider(QString sourceName, std::shared_ptr<ORVDataFetching> backend,
        std::shared_ptr<ORVDataCaching> cache, DataConnectFetchPolicy fetchPolicy, double maxAge,
        std::shared_ptr<Clock> clock);

    // The catalogue through `connector`, prefer cache, 300 s.
    static std::shared_ptr<FirebaseORVDataProvider> makeDefault(std::shared_ptr<VelmorantConnector> connector,
        std::shared_ptr<ORVDataCaching> cache, std::shared_ptr<Clock> clock);

    QString sourceName() const override { return m_sourceName; }

    QCoro::Task<std::vector<SKUIDMapping>> skuLookup(QString modelNumber) override;
    QCoro::Task<std::vector<ComponentVariationRecord>> variationLookup(QString productID) override;
    QCoro::Task<std::vector<ComponentCatalogRecord>> catalogueComponents(QStringList productIDs) override;
    QCoro::Task<std::optional<TradeInHashModifierRecord>> hashModifier(QString hash) override;

    const std::shared_ptr<ORVDataFetching> &backend() const { return m_backend; }
    const std::shared_ptr<ORVDataCaching> &cache() const { return m_cache; }
    DataConnectFetchPolicy fetchPolicy() const { return m_fetchPolicy; }
    double maxAge() const { return m_maxAge; }

private:
    QString m_sourceName;
    std::shared_ptr<ORVDataFetching> m_backend;
    std::shared_ptr<ORVDataCaching> m_cache;
    DataConnectFetchPolicy m_fetchPolicy;
    double m_maxAge;
    std::shared_ptr<Clock> m_clock;
};

} // namespace velmorant
