/*
 * Builds a trade-in quote error's message from its case and payload. The constructor hands that
 * message to the Error base and keeps the case and payload for kind, payload and equality.
 */
#include "tradein/QuoteRecords.h"

namespace velmorant {

TradeInQuoteError::TradeInQuoteError(Case kind, QString payload)
    : Error(describe(kind, payload))
    , m_case(kind)
    , m_payload(std::move(payload))
{
}

QString TradeInQuoteError::describe(Case kind, const QString &payload)
{
    // The payload fills %1 in the first three messages. The last two cases never use it.
    switch (kind) {
    case Case::incompleteAnswers:
        return QStringLiteral("A required pricing answer is missing: %1.").arg(payload);
    case Case::unsupportedDevice:
        return QStringLiteral("No condition hash schema is configured for %1.").arg(payload);
    case Case::missingHash:
        return QStringLiteral("No price modifier exists for condition hash %1.").arg(payload);
    case Case::missingBasePrice:
        return QStringLiteral("The full component price is unavailable.");
    // missingModelRecord falls out of the switch to the return below, which also answers for any
    // value outside the enum.
    case Case::missingModelRecord:
        break;
    }
    return QStringLiteral("The detected model record is unavailable.");
}

} // namespace velmorant
