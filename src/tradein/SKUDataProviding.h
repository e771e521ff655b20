/*
 * Declares the interface the SKU resolver asks catalogue questions through. It offers a source
 * name and three asynchronous look-ups: model-number rows for a model number, variations of a
 * product, and records for several products.
 */
#pragma once

#include "tradein/CatalogueRecords.h"
#include "tradein/SKURecords.h"

#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <vector>

namespace velmorant {

// The catalogue questions of the SKU resolver.
class SKUDataProviding
{
public:
    virtual ~SKUDataProviding() = default;

    virtual QString sourceName() const = 0;
    virtual QCoro::Task<std::vector<SKUIDMapping>> skuLookup(QString modelNumber) = 0;
    virtual QCoro::Task<std::vector<ComponentVariationRecord>> variationLookup(QString productID) = 0;
    virtual QCoro::Task<std::vector<ComponentCatalogRecord>> catalogueComponents(QStringList productIDs) = 0;
};

} // namespace velmorant
