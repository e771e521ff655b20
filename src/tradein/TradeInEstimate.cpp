/*
 * Derives the note and store-credit text shown with an estimate, preferring the pricing breakdown
 * over the raw value.
 */
#include "tradein/TradeInEstimate.h"

#include "tradein/EstimateCurrencyFormatter.h"

namespace velmorant {

QString TradeInEstimate::pricingNote() const
{
    // A breakdown takes precedence over isMatched.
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
    // Empty formatter output also shows "Unavailable".
    return text.isEmpty() ? QStringLiteral("Unavailable") : text;
}

} // namespace velmorant
