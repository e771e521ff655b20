#pragma once

#include "core/DeviceProfile.h"
#include "tradein/SellOnboardingDraft.h"
#include "tradein/SellOnboardingStep.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace velmorant::ui {

// One line of the "My Mac" summary; its label is its identity.
struct SellSummaryRow
{
    QString label;
    QString value;

    bool operator==(const SellSummaryRow &) const = default;
};

// Every label a summary can hold, in the order the lines appear.
const QStringList &sellSummaryLabels();

// The summary lines of a questionnaire draft: the catalogue match and the selected specification,
// falling back on what this computer reports, then the answers given so far. A blank value makes no
// line. The battery line appears only once the draft has reached a battery step of `steps`.
std::vector<SellSummaryRow> sellSummaryRows(
    const DeviceProfile &profile, const std::vector<SellOnboardingStep> &steps, const SellOnboardingDraft &draft);

// "SellSummary-" and the letters of the label ("Memory (RAM)" gives "SellSummary-MemoryRAM").
QString sellSummaryRowIdentifier(const QString &label);

} // namespace velmorant::ui
