#pragma once

#include "core/Date.h"
#include "core/JsonFields.h"
#include "tradein/SellOnboardingEntryPoint.h"
#include "tradein/SellOnboardingStep.h"
#include "tradein/TradeInIntakeAnswers.h"
#include "tradein/TradeInSpecificationSnapshot.h"

namespace velmorant {

// The trade-in questionnaire in progress.
struct SellOnboardingDraft
{
    SellOnboardingStep currentStep = SellOnboardingStep::specification;
    SellOnboardingStep furthestStep = SellOnboardingStep::specification;
    TradeInSpecificationSnapshot specification;
    TradeInIntakeAnswers answers;
    SellOnboardingEntryPoint entryPoint = SellOnboardingEntryPoint::onboarding;
    bool hasTrackedConditionStart = false; // the start of the condition questions is reported once per draft
    Date startedAt;
    Date updatedAt;

    bool operator==(const SellOnboardingDraft &) const = default;
};

// A stored draft without an entry point or tracking flag reads as onboarding, not yet tracked.
template <> struct JsonFields<SellOnboardingDraft>
{
    using R = SellOnboardingDraft;
    static constexpr std::tuple fields {
        field(u"currentStep", &R::currentStep),
        field(u"furthestStep", &R::furthestStep),
        field(u"specification", &R::specification),
        field(u"answers", &R::answers),
        field(u"entryPoint", &R::entryPoint, FieldRule::fallback),
        field(u"hasTrackedConditionStart", &R::hasTrackedConditionStart, FieldRule::fallback),
        field(u"startedAt", &R::startedAt),
        field(u"updatedAt", &R::updatedAt),
    };
};

} // namespace velmorant
