#pragma once

#include "core/Decimal.h"
#include "core/DeviceProfile.h"
#include "tradein/CatalogueRecords.h"
#include "tradein/QuoteRecords.h"
#include "tradein/TradeInConditionHashBuilder.h"
#include "tradein/TradeInHashModifierProviding.h"
#include "tradein/TradeInIntakeAnswers.h"

#include <QCoroTask>

#include <memory>
#include <optional>

namespace velmorant {

// Prices the questionnaire answers: condition hash, the catalogue's modifier for it, fixed
// deductions, cash and store-credit prices. All money is decimal, rounded to pence half away from zero.
class TradeInQuoteCalculator
{
public:
    explicit TradeInQuoteCalculator(std::shared_ptr<TradeInHashModifierProviding> modifierProvider);

    // Throws TradeInQuoteError, or the provider's error unchanged. Nothing is asked of the
    // provider until the answers are complete and the hash is built.
    QCoro::Task<TradeInQuoteBreakdown> quote(Decimal basePrice, QString priceSource, DeviceProfile profile,
        std::optional<ComponentCatalogRecord> modelRecord, TradeInIntakeAnswers answers) const;

    const std::shared_ptr<TradeInHashModifierProviding> &modifierProvider() const { return m_modifierProvider; }

private:
    std::shared_ptr<TradeInHashModifierProviding> m_modifierProvider;
    TradeInConditionHashBuilder m_hashBuilder;
};

} // namespace velmorant
