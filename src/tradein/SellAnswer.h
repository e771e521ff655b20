#pragma once

#include "tradein/TradeInIntakeAnswers.h"

#include <variant>

namespace velmorant {

// A questionnaire field the owner answers.
enum class SellAnswerField {
    bodyCondition,
    screenCondition,
    batteryCondition,
    systemFunctions,
    trackpadWorks,
    keyboardWorks,
    britishKeyboard,
    chargerIncluded,
    desktopAccessoriesIncluded,
};

// One answer: the field and the value chosen for it, a grade for the two condition fields, a
// battery grade for the battery, yes or no for the rest.
struct SellAnswer
{
    SellAnswerField field = SellAnswerField::bodyCondition;
    std::variant<TradeInConditionGrade, AutomaticBatteryGrade, bool> value;

    bool operator==(const SellAnswer &) const = default;
};

// Writes the answer into its field.
void applySellAnswer(TradeInIntakeAnswers &answers, const SellAnswer &answer);

} // namespace velmorant
