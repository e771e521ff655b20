#pragma once

#include "catalogue/VelmorantConnector.h"
#include "tradein/ORVDataFetching.h"

#include <memory>

namespace velmorant {

// The catalogue queries over the connector, rows mapped onto the pricing engine's records.
// Absent data fails with FirebaseORVDataProviderError::missingData naming the query.
class FirebaseORVBackend : public ORVDataFetching
{
public:
    explicit FirebaseORVBackend(std::shared_ptr<VelmorantConnector> connector)
        : m_connector(std::move(connector))
    {
    }

    QCoro::Task<std::vector<SKUIDMapping>> findSerials(
        QString modelNumber, DataConnectFetchPolicy fetchPolicy) override;
    QCoro::Task<std::vector<ComponentCatalogRecord>> listProducts(
        QStringList ids, DataConnectFetchPolicy fetchPolicy) override;
    QCoro::Task<std::vector<ComponentVariationRecord>> listVariations(
        QString productID, DataConnectFetchPolicy fetchPolicy) override;
    QCoro::Task<std::optional<TradeInHashModifierRecord>> hashModifier(
        QString hash, DataConnectFetchPolicy fetchPolicy) override;

    const std::shared_ptr<VelmorantConnector> &connector() const { return m_connector; }

private:
    std::shared_ptr<VelmorantConnector> m_connector;
};

// The distinct texts among s, s + " ", lower-case s and lower-case s + " ", in code-point order.
QStringList orvModelNumberVariants(const QString &modelNumber);
// Through the double's shortest text, so 0.1 becomes exactly 0.1.
Decimal catalogueDecimal(double value);

} // namespace velmorant
