#include "tradein/TradeInEstimate.h"

#include "tradein/EstimateCurrencyFormatter.h"

namespace velmorant {

QString TradeInEstimate::pricingNote() const
{
    if (pricingBreakdown)
        return QStringLiteral("Condition and included-item adjustments have been applied.");
    if (isMatched)
        return QStringLiteral("Pricing may change after condition checks.");
    return QStringLiteral("Open checkout to confirm this Mac manually.");
}

QString TradeInEstimate::storeCreditDisplayValue() const
{
    Decimal figure;
    if (pricingBreakdown)
        figure = pricingBreakdown->storeCreditPrice;
    else if (!rawValue)
        return QStringLiteral("Unavailable");
    else
        figure = (*rawValue * Decimal(11) / Decimal(10)).rounded(2);
    const QString text = sharedEstimateCurrencyFormatter().string(figure);
    return text.isEmpty() ? QStringLiteral("Unavailable") : text;
}

void toJson(JsonWriter &out, const TradeInEstimate &value)
{
    out.set(u"displayValue", value.displayValue);
    out.set(u"rawValue", value.rawValue);
    out.set(u"source", value.source);
    out.set(u"checkedAt", value.checkedAt);
    out.set(u"isMatched", value.isMatched);
    out.set(u"missingComponentIDs", value.missingComponentIDs);
    out.set(u"pricingBreakdown", value.pricingBreakdown);
}

void fromJson(const JsonReader &in, TradeInEstimate &out)
{
    out.displayValue = in.required<QString>(u"displayValue");
    out.rawValue = in.optional<Decimal>(u"rawValue");
    out.source = in.required<QString>(u"source");
    out.checkedAt = in.required<Date>(u"checkedAt");
    out.isMatched = in.required<bool>(u"isMatched");
    out.missingComponentIDs = in.required<std::vector<QString>>(u"missingComponentIDs");
    out.pricingBreakdown = in.optional<TradeInQuoteBreakdown>(u"pricingBreakdown");
}

} // namespace velmorant
