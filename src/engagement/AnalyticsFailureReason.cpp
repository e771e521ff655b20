/*
 * Reduces an error to the failure reason reported to analytics. API errors map case by case; an
 * exception is first checked for a trade-in quote error and otherwise turned into an API error and
 * mapped the same way.
 */
#include "engagement/AnalyticsFailureReason.h"

#include "tradein/QuoteRecords.h"

namespace velmorant {

AnalyticsFailureReason failureKind(const AppAPIError &error)
{
    using C = AppAPIError::Case;
    using R = AnalyticsFailureReason;
    // Most cases map to their namesake; rateLimited counts as server, and noOrderFound,
    // quoteUnavailable and unknown all report unknown.
    switch (error.kind()) {
    case C::offline:
        return R::offline;
    case C::timeout:
        return R::timeout;
    case C::invalidCredentials:
        return R::invalidCredentials;
    case C::invalidDetails:
        return R::invalidDetails;
    case C::noSKUMatch:
        return R::noSKUMatch;
    case C::server:
    case C::rateLimited:
        return R::server;
    case C::invalidResponse:
        return R::invalidResponse;
    case C::cancelled:
        return R::cancelled;
    case C::noOrderFound:
    case C::quoteUnavailable:
    case C::unknown:
        break;
    }
    // Also reached for a kind outside the named cases.
    return R::unknown;
}

AnalyticsFailureReason failureKind(std::exception_ptr error)
{
    try {
        // A null pointer skips the rethrow and goes straight to the conversion at the end.
        if (error)
            std::rethrow_exception(error);
    } catch (const TradeInQuoteError &quoteError) {
        using C = TradeInQuoteError::Case;
        switch (quoteError.kind()) {
        case C::incompleteAnswers:
            return AnalyticsFailureReason::incompleteAnswers;
        case C::unsupportedDevice:
            return AnalyticsFailureReason::unsupportedDevice;
        case C::missingHash:
            // The quote error names differ from the reasons: missingHash reports as
            // missingModifier, missingBasePrice as missingPrice and missingModelRecord as
            // missingModel.
            return AnalyticsFailureReason::missingModifier;
        case C::missingBasePrice:
            return AnalyticsFailureReason::missingPrice;
        case C::missingModelRecord:
            return AnalyticsFailureReason::missingModel;
        }
    } catch (...) {
    }
    // Any other exception, and a quote error whose kind lies outside the switch, ends here and is
    // mapped as an API error.
    return failureKind(AppAPIError::fromError(error));
}

} // namespace velmorant
