#pragma once

#include "core/EnumText.h"

namespace velmorant {

// The questionnaire's battery verdict; unavailable when a notebook's health figures are missing,
// notApplicable when there is no battery to grade.
enum class AutomaticBatteryGrade { good, bad, unavailable, notApplicable };

template <> struct EnumTexts<AutomaticBatteryGrade>
{
    using G = AutomaticBatteryGrade;
    static constexpr std::array values { std::pair { G::good, "good" }, std::pair { G::bad, "bad" },
        std::pair { G::unavailable, "unavailable" }, std::pair { G::notApplicable, "notApplicable" } };
};

} // namespace velmorant
