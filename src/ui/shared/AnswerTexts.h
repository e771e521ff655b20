#pragma once

#include "tradein/AutomaticBatteryGrade.h"
#include "tradein/TradeInConditionGrade.h"

#include <QString>

#include <optional>

namespace velmorant::ui {

// The shown texts of questionnaire answers; none where there is no answer to show.

// "Yes" or "No".
std::optional<QString> yesNoText(const std::optional<bool> &answer);
// The grade's title: "Excellent Condition", ….
std::optional<QString> gradeText(const std::optional<TradeInConditionGrade> &grade);
// "Good Condition", "Bad Condition" or "Unavailable"; none for a battery that is not graded.
std::optional<QString> batteryGradeText(const std::optional<AutomaticBatteryGrade> &grade);

} // namespace velmorant::ui
