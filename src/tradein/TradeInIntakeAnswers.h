#pragma once

#include "core/JsonCoding.h"
#include "tradein/AutomaticBatteryGrade.h"
#include "tradein/TradeInConditionGrade.h"

#include <optional>

namespace velmorant {

// The questionnaire's answers; each stays absent until answered.
struct TradeInIntakeAnswers
{
    std::optional<TradeInConditionGrade> bodyCondition;
    std::optional<TradeInConditionGrade> screenCondition;
    std::optional<AutomaticBatteryGrade> batteryCondition;
    std::optional<bool> systemFunctions;
    std::optional<bool> trackpadWorks;
    std::optional<bool> keyboardWorks;
    std::optional<bool> britishKeyboard;
    std::optional<bool> chargerIncluded;
    std::optional<bool> desktopAccessoriesIncluded;
    std::optional<bool> appleCareValid;

    bool operator==(const TradeInIntakeAnswers &) const = default;
};

void toJson(JsonWriter &out, const TradeInIntakeAnswers &value);
void fromJson(const JsonReader &in, TradeInIntakeAnswers &out);

} // namespace velmorant
