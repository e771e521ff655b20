#pragma once

#include "core/Date.h"
#include "core/JsonCoding.h"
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
void toJson(JsonWriter &out, const SellOnboardingDraft &value);
void fromJson(const JsonReader &in, SellOnboardingDraft &out);

} // namespace velmorant
