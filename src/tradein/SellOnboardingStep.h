#pragma once

#include "core/EnumText.h"

namespace velmorant {

// The pages of the trade-in questionnaire, in the order they are offered.
enum class SellOnboardingStep { specification, body, screen, battery, functionality, info };

template <> struct EnumTexts<SellOnboardingStep>
{
    using S = SellOnboardingStep;
    static constexpr std::array values { std::pair { S::specification, "specification" }, std::pair { S::body, "body" },
        std::pair { S::screen, "screen" }, std::pair { S::battery, "battery" },
        std::pair { S::functionality, "functionality" }, std::pair { S::info, "info" } };
};

} // namespace velmorant
