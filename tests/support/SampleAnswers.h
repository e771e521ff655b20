#pragma once

#include "core/Date.h"
#include "tradein/CompletedTradeInIntake.h"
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

// A finished questionnaire saved for another serial number than this computer's, so that a
// refresh prices the computer from the catalogue rather than pricing the answers again.
inline CompletedTradeInIntake intakeForAnotherSerial(const std::optional<QString> &modelNumber, const Date &now)
{
    CompletedTradeInIntake value;
    value.specification.sourceName = QStringLiteral("catalogue");
    value.specification.serialNumber = QStringLiteral("C02OTHER1");
    value.specification.modelNumber = modelNumber;
    value.answers.bodyCondition = TradeInConditionGrade::good;
    value.answers.screenCondition = TradeInConditionGrade::fair;
    value.answers.batteryCondition = AutomaticBatteryGrade::good;
    value.answers.systemFunctions = true;
    value.answers.chargerIncluded = false;
    value.startedAt = now.addingSeconds(-600);
    value.completedAt = now.addingSeconds(-60);
    return value;
}

} // namespace velmorant::test
