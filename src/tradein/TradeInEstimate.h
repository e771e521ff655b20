#pragma once

#include "core/Date.h"
#include "core/Decimal.h"
#include "core/JsonFields.h"
#include "tradein/QuoteRecords.h"

#include <QString>

#include <optional>
#include <vector>

namespace velmorant {

// The trade-in value shown for this computer.
struct TradeInEstimate
{
    QString displayValue; // "£390.00", or a word such as "Unavailable"
    std::optional<Decimal> rawValue;
    QString source;
    Date checkedAt;
    bool isMatched = false; // matched to catalogue pricing
    std::vector<QString> missingComponentIDs;
    std::optional<TradeInQuoteBreakdown> pricingBreakdown;

    QString pricingNote() const;
    // The breakdown's store-credit price, else the raw value x 11 / 10; "Unavailable" without either.
    QString storeCreditDisplayValue() const;

    bool operator==(const TradeInEstimate &) const = default;
};

template <> struct JsonFields<TradeInEstimate>
{
    using R = TradeInEstimate;
    static constexpr std::tuple fields {
        field(u"displayValue", &R::displayValue),
        field(u"rawValue", &R::rawValue),
        field(u"source", &R::source),
        field(u"checkedAt", &R::checkedAt),
        field(u"isMatched", &R::isMatched),
        field(u"missingComponentIDs", &R::missingComponentIDs),
        field(u"pricingBreakdown", &R::pricingBreakdown),
    };
};

} // namespace velmorant
