#pragma once

#include "core/Date.h"
#include "core/JsonCoding.h"
#include "tradein/QuoteRecords.h"
#include "tradein/TradeInIntakeAnswers.h"
#include "tradein/TradeInSpecificationSnapshot.h"

#include <QString>

#include <optional>

namespace velmorant {

// The finished questionnaire with its price, or the reason there is none.
struct CompletedTradeInIntake
{
    TradeInSpecificationSnapshot specification;
    TradeInIntakeAnswers answers;
    Date startedAt;
    Date completedAt;
    std::optional<TradeInQuoteBreakdown> pricing;
    std::optional<QString> pricingIssue; // the description of the error that stopped the price calculation

    bool operator==(const CompletedTradeInIntake &) const = default;
};

void toJson(JsonWriter &out, const CompletedTradeInIntake &value);
void fromJson(const JsonReader &in, CompletedTradeInIntake &out);

} // namespace velmorant
