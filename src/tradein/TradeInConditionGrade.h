#pragma once

#include "core/EnumText.h"

#include <QString>

namespace velmorant {

// Condition grade of the body or the screen, in the order the grade tiles are offered.
enum class TradeInConditionGrade { poor, fair, good, excellent };

template <> struct EnumTexts<TradeInConditionGrade>
{
    using G = TradeInConditionGrade;
    static constexpr std::array values { std::pair { G::poor, "poor" }, std::pair { G::fair, "fair" },
        std::pair { G::good, "good" }, std::pair { G::excellent, "excellent" } };
};

// "Poor", "Fair", "Good", "Excellent".
QString capitalizedText(TradeInConditionGrade grade);
QString conditionLabel(TradeInConditionGrade grade); // "Excellent condition"
QString conditionTitle(TradeInConditionGrade grade); // "Excellent Condition"
QString bodyDescription(TradeInConditionGrade grade);
QString screenDescription(TradeInConditionGrade grade);

} // namespace velmorant
