/*
 * Lists the reasons a registration or a quote can fail and gives each one the snake_case text sent
 * as its parameter value. The EnumTexts specialization pairs each case with its text, and
 * failureReasonCode reads that pairing through enumText. The two failureKind overloads turn an
 * AppAPIError or a captured exception into one of these reasons.
 */
#pragma once

#include "core/AppAPIError.h"
#include "core/EnumText.h"

#include <exception>

namespace velmorant {

// Why a registration or a quote failed, sent as the "failure_reason" parameter.
enum class AnalyticsFailureReason {
    offline,
    timeout,
    invalidCredentials,
    invalidDetails,
    invalidEmail,
    invalidPostcode,
    invalidResponse,
    server,
    cancelled,
    noSKUMatch,
    missingPrice,
    missingModel,
    incompleteAnswers,
    unsupportedDevice,
    missingModifier,
    unknown,
};

// A case added to the enum needs its own pair here too, spelled in snake_case like the others,
// because these texts are the values that get sent.
template <> struct EnumTexts<AnalyticsFailureReason>
{
    using R = AnalyticsFailureReason;
    // Class template argument deduction takes the array's size and element type from the pairs, so
    // the count always follows the list.
    static constexpr std::array values {
        std::pair { R::offline, "offline" },
        std::pair { R::timeout, "timeout" },
        std::pair { R::invalidCredentials, "invalid_credentials" },
        std::pair { R::invalidDetails, "invalid_details" },
        std::pair { R::invalidEmail, "invalid_email" },
        std::pair { R::invalidPostcode, "invalid_postcode" },
        std::pair { R::invalidResponse, "invalid_response" },
        std::pair { R::server, "server" },
        std::pair { R::cancelled, "cancelled" },
        std::pair { R::noSKUMatch, "no_sku_match" },
        std::pair { R::missingPrice, "missing_price" },
        std::pair { R::missingModel, "missing_model" },
        std::pair { R::incompleteAnswers, "incomplete_answers" },
        std::pair { R::unsupportedDevice, "unsupported_device" },
        std::pair { R::missingModifier, "missing_modifier" },
        std::pair { R::unknown, "unknown" },
    };
};

// Returns the enumText form of the reason, which comes from the table above, for example
// "no_sku_match" for noSKUMatch.
inline QString failureReasonCode(AnalyticsFailureReason reason)
{
    return enumText(reason);
}

AnalyticsFailureReason failureKind(const AppAPIError &error);
// Quote errors by their own case; anything else through the shared conversion to AppAPIError.
AnalyticsFailureReason failureKind(std::exception_ptr error);

} // namespace velmorant
