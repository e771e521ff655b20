#pragma once

#include "core/DeviceProfile.h"
#include "tradein/CatalogueRecords.h"
#include "tradein/QuoteRecords.h"
#include "tradein/TradeInIntakeAnswers.h"

#include <QString>

namespace velmorant {

struct TradeInConditionHash
{
    TradeInHashSchema schema = TradeInHashSchema::macBook;
    QString hash; // one capital letter per answer: "BAAYYNN"

    bool operator==(const TradeInConditionHash &) const = default;
};

// Turns questionnaire answers into the condition code the catalogue prices. Pure functions;
// failures are thrown as TradeInQuoteError.
class TradeInConditionHashBuilder
{
public:
    TradeInHashSchema schema(const DeviceProfile &profile, const ComponentCatalogRecord &record) const;
    TradeInConditionHash makeHash(
        const DeviceProfile &profile, const ComponentCatalogRecord &record, const TradeInIntakeAnswers &answers) const;
};

} // namespace velmorant
