#pragma once

#include "tradein/TradeInIntakeAnswers.h"

namespace velmorant::test {

// A notebook's questionnaire answered throughout: good body, excellent screen, good battery, a
// working Mac, trackpad and keyboard, a British keyboard and the charger included; desktop
// accessories and AppleCare unanswered. A test changes the answers its case is about.
inline TradeInIntakeAnswers answeredNotebook()
{
    return TradeInIntakeAnswers {
        .bodyCondition = TradeInConditionGrade::good,
        .screenCondition = TradeInConditionGrade::excellent,
        .batteryCondition = AutomaticBatteryGrade::good,
        .systemFunctions = true,
        .trackpadWorks = true,
        .keyboardWorks = true,
        .britishKeyboard = true,
        .chargerIncluded = true,
        .desktopAccessoriesIncluded = std::nullopt,
        .appleCareValid = std::nullopt,
    };
}

} // namespace velmorant::test
