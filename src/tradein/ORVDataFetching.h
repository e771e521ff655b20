/*
 * Declares the abstract source of catalogue answers for the pricing engine. Each of its four
 * queries is a coroutine task that resolves to engine records. Each takes a DataConnect fetch
 * policy, which the caller passes through to control how the platform client serves that request.
 */
#pragma once

#include "platform/DataConnectClient.h"
#include "tradein/CatalogueRecords.h"
#include "tradein/QuoteRecords.h"
#include "tradein/SKURecords.h"

#include <QCoroTask>

#include <optional>
#include <vector>

namespace velmorant {

// The four catalogue queries as the pricing engine's records.
class ORVDataFetching
{
public:
    virtual ~ORVDataFetching() = default;

    // Answers with the model-number table rows for one model number, the same record type the
    // cache keeps under its mappings.
    virtual QCoro::Task<std::vector<SKUIDMapping>> findSerials(QString modelNumber, DataConnectFetchPolicy fetchPolicy)
        = 0;
    virtual QCoro::Task<std::vector<ComponentCatalogRecord>> listProducts(
        QStringList ids, DataConnectFetchPolicy fetchPolicy)
        = 0;
    virtual QCoro::Task<std::vector<ComponentVariationRecord>> listVariations(
        QString productID, DataConnectFetchPolicy fetchPolicy)
        = 0;
    virtual QCoro::Task<std::optional<TradeInHashModifierRecord>> hashModifier(
        QString hash, DataConnectFetchPolicy fetchPolicy)
        = 0;
};

} // namespace velmorant
