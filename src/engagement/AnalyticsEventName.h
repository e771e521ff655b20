/*
 * Lists the usage events and pairs each with the snake-case name sent for it, which rawValue reads
 * through enumText.
 */
#pragma once

#include "core/EnumText.h"

namespace velmorant {

// The fixed table of usage events; the raw value is the name sent.
enum class AnalyticsEventName {
    // A case added here needs its pair in EnumTexts below, because rawValue takes the name sent
    // from that table.
    appContext,
    appModeSelected,
    screenView,
    buyOnboardingCompleted,
    deviceRegistrationStarted,
    deviceRegistrationSuccess,
    deviceRegistrationFailed,
    tradeInStarted,
    tradeInConditionStarted,
    adsTradeInConditionStarted,
    tradeInStepViewed,
    tradeInStepCompleted,
    tradeInResumed,
    tradeInCancelled,
    tradeInQuoteOffered,
    adsTradeInQuoteOffered,
    tradeInQuoteFailed,
    tradeInCheckoutOpened,
};

template <> struct EnumTexts<AnalyticsEventName>
{
    using N = AnalyticsEventName;
    // The texts are the names reported, so changing one changes which event is recorded, while
    // renaming a case in code alone does not.
    static constexpr std::array values {
        std::pair { N::appContext, "app_context" },
        std::pair { N::appModeSelected, "app_mode_selected" },
        std::pair { N::screenView, "screen_view" },
        std::pair { N::buyOnboardingCompleted, "buy_onboarding_completed" },
        std::pair { N::deviceRegistrationStarted, "device_registration_started" },
        std::pair { N::deviceRegistrationSuccess, "device_registration_success" },
        std::pair { N::deviceRegistrationFailed, "device_registration_failed" },
        std::pair { N::tradeInStarted, "trade_in_started" },
        std::pair { N::tradeInConditionStarted, "trade_in_condition_started" },
        std::pair { N::adsTradeInConditionStarted, "ads_trade_in_condition_started" },
        std::pair { N::tradeInStepViewed, "trade_in_step_viewed" },
        std::pair { N::tradeInStepCompleted, "trade_in_step_completed" },
        std::pair { N::tradeInResumed, "trade_in_resumed" },
        std::pair { N::tradeInCancelled, "trade_in_cancelled" },
        std::pair { N::tradeInQuoteOffered, "trade_in_quote_offered" },
        std::pair { N::adsTradeInQuoteOffered, "ads_trade_in_quote_offered" },
        std::pair { N::tradeInQuoteFailed, "trade_in_quote_failed" },
        std::pair { N::tradeInCheckoutOpened, "trade_in_checkout_opened" },
    };
};

// The text sent for the event, taken from the table above.
inline QString rawValue(AnalyticsEventName name)
{
    return enumText(name);
}

} // namespace velmorant
