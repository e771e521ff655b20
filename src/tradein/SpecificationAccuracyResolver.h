#pragma once

#include "core/DeviceProfile.h"
#include "tradein/CatalogueRecords.h"
#include "tradein/SKURecords.h"
#include "tradein/SpecificationAccuracyComparison.h"

#include <vector>

namespace velmorant {

// Checks the catalogue match of this computer against what it reports about itself. A diagnostic:
// nothing in pricing depends on it.
class SpecificationAccuracyResolver
{
public:
    // Never fails; duplicate product ids in the catalogue list resolve to their first record.
    SpecificationAccuracyComparison compare(const DeviceProfile &profile, const SKUIDMapping &identifiers,
        const std::vector<ComponentCatalogRecord> &catalog, const QString &sourceName) const;
};

// What this computer reports for one identifier kind ("16GB Memory", "Not detectable locally", ...).
QString locallyDetectedValue(SKUComponentKind kind, const DeviceProfile &profile);

// Whether a catalogue record agrees with this computer for that kind.
bool specificationRowMatches(SKUComponentKind kind, const ComponentCatalogRecord &record, const DeviceProfile &profile);

} // namespace velmorant
