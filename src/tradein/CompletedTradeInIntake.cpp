/*
 * JSON conversion for a finished intake. The specification, answers and both timestamps are
 * required on read, while pricing and pricingIssue are optional.
 */
#include "tradein/CompletedTradeInIntake.h"

namespace velmorant {

void toJson(JsonWriter &out, const CompletedTradeInIntake &value)
{
    out.set(u"specification", value.specification);
    out.set(u"answers", value.answers);
    out.set(u"startedAt", value.startedAt);
    out.set(u"completedAt", value.completedAt);
    out.set(u"pricing", value.pricing);
    out.set(u"pricingIssue", value.pricingIssue);
}

void fromJson(const JsonReader &in, CompletedTradeInIntake &out)
{
    out.specification = in.required<TradeInSpecificationSnapshot>(u"specification");
    out.answers = in.required<TradeInIntakeAnswers>(u"answers");
    out.startedAt = in.required<Date>(u"startedAt");
    out.completedAt = in.required<Date>(u"completedAt");
    // The two are read independently; nothing here requires exactly one of them to be present.
    out.pricing = in.optional<TradeInQuoteBreakdown>(u"pricing");
    out.pricingIssue = in.optional<QString>(u"pricingIssue");
}

} // namespace velmorant
