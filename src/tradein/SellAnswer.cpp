/*
 * Copies one questionnaire answer into its intake field, taking the value from the variant as the
 * type that field expects.
 */
#include "tradein/SellAnswer.h"

namespace velmorant {

void applySellAnswer(TradeInIntakeAnswers &answers, const SellAnswer &answer)
{
    // The lambdas defer std::get until a case is chosen; a variant holding another alternative,
    // such as a bool for bodyCondition, makes std::get throw std::bad_variant_access.
    const auto grade = [&answer] { return std::get<TradeInConditionGrade>(answer.value); };
    const auto flag = [&answer] { return std::get<bool>(answer.value); };
    switch (answer.field) {
    case SellAnswerField::bodyCondition:
        answers.bodyCondition = grade();
        return;
    case SellAnswerField::screenCondition:
        answers.screenCondition = grade();
        return;
    case SellAnswerField::batteryCondition:
        answers.batteryCondition = std::get<AutomaticBatteryGrade>(answer.value);
        return;
    case SellAnswerField::systemFunctions:
        answers.systemFunctions = flag();
        return;
    case SellAnswerField::trackpadWorks:
        answers.trackpadWorks = flag();
        return;
    case SellAnswerField::keyboardWorks:
        answers.keyboardWorks = flag();
        return;
    case SellAnswerField::britishKeyboard:
        answers.britishKeyboard = flag();
        return;
    case SellAnswerField::chargerIncluded:
        answers.chargerIncluded = flag();
        return;
    case SellAnswerField::desktopAccessoriesIncluded:
        answers.desktopAccessoriesIncluded = flag();
        // No default case, so a field value outside the listed ones leaves the answers unchanged.
        return;
    }
}

} // namespace velmorant
