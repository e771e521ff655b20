#pragma once

#include "tradein/SKURecords.h"

#include <QString>

#include <vector>

namespace velmorant {

// One catalogue identifier of a match beside what this computer reports for it.
struct SpecificationAccuracyRow
{
    SKUComponentKind kind = SKUComponentKind::product;
    QString verifiedID;
    QString verifiedName; // "Unknown catalogue component" without a catalogue record
    QString locallyDetectedValue;
    bool isMatch = false;

    bool operator==(const SpecificationAccuracyRow &) const = default;
};

// Six rows, one per identifier kind in declaration order.
struct SpecificationAccuracyComparison
{
    QString sourceName;
    std::vector<SpecificationAccuracyRow> rows;

    bool operator==(const SpecificationAccuracyComparison &) const = default;
};

} // namespace velmorant
