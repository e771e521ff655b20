/*
 * Turns optional questionnaire answers into the texts shown for them; a missing answer passes
 * through as none.
 */
#include "ui/shared/AnswerTexts.h"

namespace velmorant::ui {

std::optional<QString> yesNoText(const std::optional<bool> &answer)
{
    if (!answer)
        return std::nullopt;
    return *answer ? QStringLiteral("Yes") : QStringLiteral("No");
}

std::optional<QString> gradeText(const std::optional<TradeInConditionGrade> &grade)
{
    if (!grade)
        return std::nullopt;
    // The title comes from conditionTitle, not from a table in this file.
    return conditionTitle(*grade);
}

std::optional<QString> batteryGradeText(const std::optional<AutomaticBatteryGrade> &grade)
{
    if (!grade)
        return std::nullopt;
    switch (*grade) {
    case AutomaticBatteryGrade::good:
        return QStringLiteral("Good Condition");
    case AutomaticBatteryGrade::bad:
        return QStringLiteral("Bad Condition");
    case AutomaticBatteryGrade::unavailable:
        return QStringLiteral("Unavailable");
    case AutomaticBatteryGrade::notApplicable:
        // A battery that is not applicable leaves the switch and answers none, as a missing grade
        // does; the switch has no default, so a compiler can warn about an unhandled new grade.
        break;
    }
    return std::nullopt;
}

} // namespace velmorant::ui
