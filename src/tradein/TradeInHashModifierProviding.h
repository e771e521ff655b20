#pragma once

#include "tradein/QuoteRecords.h"

#include <QString>

#include <QCoroTask>

#include <optional>

namespace velmorant {

// The catalogue question of the quote calculator.
class TradeInHashModifierProviding
{
public:
    virtual ~TradeInHashModifierProviding() = default;

    virtual QString sourceName() const = 0;
    // Absent when the catalogue has no modifier for the hash.
    virtual QCoro::Task<std::optional<TradeInHashModifierRecord>> hashModifier(QString hash) = 0;
};

} // namespace velmorant
