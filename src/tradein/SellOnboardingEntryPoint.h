#pragma once

#include "core/EnumText.h"

namespace velmorant {

// How the questionnaire was entered: first run in selling mode, or reopening a completed intake.
enum class SellOnboardingEntryPoint { onboarding, editQuote };

template <> struct EnumTexts<SellOnboardingEntryPoint>
{
    using E = SellOnboardingEntryPoint;
    static constexpr std::array values { std::pair { E::onboarding, "onboarding" },
        std::pair { E::editQuote, "edit_quote" } };
};

} // namespace velmorant
