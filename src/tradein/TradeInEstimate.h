#pragma once

#include "core/Date.h"
#include "core/Decimal.h"
#include "core/JsonCoding.h"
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

void toJson(JsonWriter &out, const TradeInEstimate &value);
void fromJson(const JsonReader &in, TradeInEstimate &out);

} // namespace velmorant
