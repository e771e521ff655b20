/*
 * Writes and reads a questionnaire draft as JSON, one key per member, using the same key names as
 * its JsonFields description.
 */
#include "tradein/SellOnboardingDraft.h"

namespace velmorant {

void toJson(JsonWriter &out, const SellOnboardingDraft &value)
{
    // These keys must match those read in fromJson, or a saved draft would not read back.
    out.set(u"currentStep", value.currentStep);
    out.set(u"furthestStep", value.furthestStep);
    out.set(u"specification", value.specification);
    out.set(u"answers", value.answers);
    out.set(u"entryPoint", value.entryPoint);
    out.set(u"hasTrackedConditionStart", value.hasTrackedConditionStart);
    out.set(u"startedAt", value.startedAt);
    out.set(u"updatedAt", value.updatedAt);
}

void fromJson(const JsonReader &in, SellOnboardingDraft &out)
{
    out.currentStep = in.required<SellOnboardingStep>(u"currentStep");
    out.furthestStep = in.required<SellOnboardingStep>(u"furthestStep");
    out.specification = in.required<TradeInSpecificationSnapshot>(u"specification");
    out.answers = in.required<TradeInIntakeAnswers>(u"answers");
    // Only entryPoint and hasTrackedConditionStart are read as optional; every other key goes
    // through required.
    out.entryPoint
        = in.optional<SellOnboardingEntryPoint>(u"entryPoint").value_or(SellOnboardingEntryPoint::onboarding);
    out.hasTrackedConditionStart = in.optional<bool>(u"hasTrackedConditionStart").value_or(false);
    out.startedAt = in.required<Date>(u"startedAt");
    out.updatedAt = in.required<Date>(u"updatedAt");
}

} // namespace velmorant
