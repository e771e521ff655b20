#pragma once

#include "core/Date.h"
#include "core/DeviceProfile.h"
#include "engagement/AnalyticsValue.h"
#include "tradein/SKURecords.h"
#include "tradein/SellOnboardingStep.h"
#include "tradein/TradeInIntakeAnswers.h"
#include "tradein/TradeInSpecificationSnapshot.h"

#include <QString>

#include <optional>
#include <vector>

namespace velmorant {

// Model-family tests of the questionnaire: "MacBook" as a prefix, the headless desktops by equality.
bool isMacBookModel(const QString &modelName);
bool isHeadlessDesktopModel(const QString &modelName); // "Mac mini", "Mac Studio", "Mac Pro"

// The questionnaire pages for a specification of this model, in order; never empty. The
// specification page leads while the specification is absent or incomplete.
std::vector<SellOnboardingStep> sellOnboardingStepsFor(
    const std::optional<TradeInSpecificationSnapshot> &specification, const QString &modelName);
std::optional<int> sellOnboardingStepIndex(SellOnboardingStep step, const std::vector<SellOnboardingStep> &steps);
// "step_name", "step_index" (1-based) and "step_total"; empty for an absent step or one not listed.
AnalyticsParameters sellOnboardingStepParameters(
    const std::optional<SellOnboardingStep> &step, const std::vector<SellOnboardingStep> &steps);

// The carried-over answers with what this computer decides for itself: its battery grade from
// health and cycle count, its detected keyboard layout, and no answers for parts it lacks.
TradeInIntakeAnswers answersForDevice(const TradeInIntakeAnswers &carried, const DeviceProfile &profile);

// The specification from this computer's own hardware, for when the catalogue specification cannot
// be built: one injected, selected option per catalogue identifier of the match; no model record.
TradeInSpecificationSnapshot catalogueFallbackSpecification(const DeviceProfile &profile,
    const std::optional<SKUResolution> &resolution, const QString &errorDescription, Date capturedAt);

} // namespace velmorant
