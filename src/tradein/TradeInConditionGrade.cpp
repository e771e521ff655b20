/*
 * Builds capitalized grade names and the fixed body and screen descriptions shown for each
 * condition grade; label and title differ only in the case of "condition".
 */
#include "tradein/TradeInConditionGrade.h"

namespace velmorant {

QString capitalizedText(TradeInConditionGrade grade)
{
    const QString text = enumText(grade);
    // Upper-cases the first character of the enum text: "excellent" gives "Excellent"; an empty
    // text stays empty.
    return text.left(1).toUpper() + text.mid(1);
}

QString conditionLabel(TradeInConditionGrade grade)
{
    return capitalizedText(grade) + QStringLiteral(" condition");
}

QString conditionTitle(TradeInConditionGrade grade)
{
    return capitalizedText(grade) + QStringLiteral(" Condition");
}

QString bodyDescription(TradeInConditionGrade grade)
{
    // Each grade has its own fixed sentence; the order of cases does not matter.
    switch (grade) {
    case TradeInConditionGrade::excellent:
        return QStringLiteral("No noticeable scratches, dents or marks. Out of the box condition.");
    case TradeInConditionGrade::good:
        return QStringLiteral("Minor scratches and marks. No dents, bent corners or discolouration to the chassis.");
    case TradeInConditionGrade::fair:
        return QStringLiteral("Noticeable scratches, dents, discolouration or marks around the chassis, without "
                              "excessive heavy wear.");
    case TradeInConditionGrade::poor:
        return QStringLiteral("Numerous significant scratches, cuts, marks and dents, visible misshaping or "
                              "excessive body damage.");
    }
    // A value outside the four grades gives an empty description.
    return {};
}

QString screenDescription(TradeInConditionGrade grade)
{
    // Screen descriptions follow the same grade-to-text pattern as the body ones.
    switch (grade) {
    case TradeInConditionGrade::excellent:
        return QStringLiteral("The screen is in mint condition with no imperfections.");
    case TradeInConditionGrade::good:
        return QStringLiteral(
            "Minor hairline scratches or lamination wear, but nothing visible at normal viewing distance.");
    case TradeInConditionGrade::fair:
        return QStringLiteral(
            "Screen coating wear, keyboard marks, one or two scratches or indents, or a single dead pixel.");
    case TradeInConditionGrade::poor:
        return QStringLiteral(
            "Large cracks, scratches or chips, multiple dead pixels, screen bleeds, bruises or functional issues.");
    }
    // Again empty for a value outside the four grades.
    return {};
}

} // namespace velmorant
