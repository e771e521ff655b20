#pragma once

#include "core/Date.h"
#include "core/JsonFields.h"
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

template <> struct JsonFields<CompletedTradeInIntake>
{
    using R = CompletedTradeInIntake;
    static constexpr std::tuple fields {
        field(u"specification", &R::specification),
        field(u"answers", &R::answers),
        field(u"startedAt", &R::startedAt),
        field(u"completedAt", &R::completedAt),
        field(u"pricing", &R::pricing),
        field(u"pricingIssue", &R::pricingIssue),
    };
};

} // namespace velmorant
