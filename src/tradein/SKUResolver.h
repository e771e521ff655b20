#pragma once

#include "tradein/SKUDataProviding.h"

#include <memory>
#include <optional>

namespace velmorant {

// Matches this computer's model number to the catalogue and prices its configuration.
class SKUResolver
{
public:
    explicit SKUResolver(std::shared_ptr<SKUDataProviding> provider);

    // At most three provider calls, one after the other; any provider failure ends the resolve
    // with that error. No model number, or no mapping for it, gives a resolution without a mapping.
    QCoro::Task<SKUResolution> resolve(std::optional<QString> modelNumber) const;

    const std::shared_ptr<SKUDataProviding> &provider() const { return m_provider; }

private:
    std::shared_ptr<SKUDataProviding> m_provider;
};

// One price row per kind from the first record of each identifier.
SKUBuyPriceResolution makeBuyPriceResolution(
    const QString &sourceName, const SKUIDMapping &mapping, const std::vector<ComponentCatalogRecord> &records);

} // namespace velmorant
