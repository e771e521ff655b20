/*
 * Turns a questionnaire draft into the label/value lines of the "My Mac" summary. sellSummaryRows
 * appends lines in the order of sellSummaryLabels, taking catalogue values first, then the
 * selected specification options, then what the profile reports, and finally the intake answers
 * through the answer-text helpers; appendRow drops any blank result. sellSummaryLabels is the
 * fixed order the summary view builds its lines from, and sellSummaryRowIdentifier names those
 * lines.
 */
#include "ui/shared/SellSummaryRows.h"

#include "store/SellOnboardingRules.h"
#include "ui/shared/AnswerTexts.h"

#include <optional>

namespace velmorant::ui {

namespace {

void appendRow(std::vector<SellSummaryRow> &rows, const QString &label, const std::optional<QString> &value)
{
    // Blank values make no line; any other value is shown as it is, spaces included.
    if (!value || value->trimmed().isEmpty())
        return;
    // Rows are appended in call order, so the order of the calls below is the order on screen.
    rows.push_back({ label, *value });
}

// The battery line waits until the furthest step reached is the battery step or a later one.
bool batteryStepReached(const std::vector<SellOnboardingStep> &steps, SellOnboardingStep furthest)
{
    // If either step is absent from `steps`, the result is false and the battery line stays
    // hidden; with battery at index 3, a furthest step at index 5 gives true and one at index 2
    // gives false.
    const std::optional<int> battery = sellOnboardingStepIndex(SellOnboardingStep::battery, steps);
    const std::optional<int> reached = sellOnboardingStepIndex(furthest, steps);
    return battery && reached && *reached >= *battery;
}

} // namespace

const QStringList &sellSummaryLabels()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid; these strings must equal the ones sellSummaryRows passes, since the view finds
    // rows by exact label.
    static const QStringList labels {
        QStringLiteral("Product Range"),
        QStringLiteral("Screen Size"),
        QStringLiteral("Year"),
        QStringLiteral("Model"),
        QStringLiteral("Processor"),
        QStringLiteral("Memory (RAM)"),
        QStringLiteral("Graphics"),
        QStringLiteral("Storage"),
        QStringLiteral("Colour"),
        QStringLiteral("Body Condition"),
        QStringLiteral("Screen Condition"),
        QStringLiteral("Battery Condition"),
        QStringLiteral("System Functioning"),
        QStringLiteral("Working Trackpad"),
        QStringLiteral("Working Keyboard"),
        QStringLiteral("British Keyboard"),
        QStringLiteral("Power Cable/Charger"),
        QStringLiteral("Keyboard & Mouse"),
    };
    return labels;
}

std::vector<SellSummaryRow> sellSummaryRows(
    const DeviceProfile &profile, const std::vector<SellOnboardingStep> &steps, const SellOnboardingDraft &draft)
{
    const TradeInSpecificationSnapshot &specification = draft.specification;
    const std::optional<ComponentCatalogRecord> &record = specification.modelRecord;
    const auto selectedName = [&specification](SpecificationComponentKind kind) -> std::optional<QString> {
        if (const std::optional<LockedSpecificationOption> option = specification.selectedOption(kind))
            return option->name;
        return std::nullopt;
    };
    // A selected option wins even if its name is blank; appendRow then drops it rather than
    // falling back.
    const auto orElse = [](std::optional<QString> value, const QString &fallback) { return value ? *value : fallback; };

    std::vector<SellSummaryRow> rows;
    appendRow(rows, QStringLiteral("Product Range"),
        record && record->productRange ? *record->productRange : profile.modelName);
    // Screen size and year come only from the catalogue record, so with no record these lines are
    // left out.
    appendRow(rows, QStringLiteral("Screen Size"), record ? record->orvProductDisplayName : std::nullopt);
    appendRow(rows, QStringLiteral("Year"), record ? record->year : std::nullopt);
    appendRow(rows, QStringLiteral("Model"),
        record ? record->productName
               : profile.modelName + QStringLiteral(" (") + profile.modelIdentifier + QStringLiteral(")"));
    appendRow(rows, QStringLiteral("Processor"),
        orElse(selectedName(SpecificationComponentKind::processor), profile.processorText()));
    appendRow(rows, QStringLiteral("Memory (RAM)"),
        orElse(selectedName(SpecificationComponentKind::memory), profile.memoryText()));
    appendRow(rows, QStringLiteral("Graphics"),
        orElse(selectedName(SpecificationComponentKind::graphics), profile.graphicsText()));
    appendRow(rows, QStringLiteral("Storage"),
        orElse(selectedName(SpecificationComponentKind::storage),
            profile.storageBytes ? marketingStorageText(*profile.storageBytes) + QStringLiteral(" SSD Storage")
                                 : QStringLiteral("Unknown SSD Storage")));
    // Colour has no fallback, so it appears only once a colour option is selected.
    appendRow(rows, QStringLiteral("Colour"), selectedName(SpecificationComponentKind::colour));

    const TradeInIntakeAnswers &answers = draft.answers;
    appendRow(rows, QStringLiteral("Body Condition"), gradeText(answers.bodyCondition));
    appendRow(rows, QStringLiteral("Screen Condition"), gradeText(answers.screenCondition));
    // Only the battery answer is gated on the step reached; every other answer shows as soon as
    // its text is non-blank.
    if (batteryStepReached(steps, draft.furthestStep))
        appendRow(rows, QStringLiteral("Battery Condition"), batteryGradeText(answers.batteryCondition));
    appendRow(rows, QStringLiteral("System Functioning"), yesNoText(answers.systemFunctions));
    appendRow(rows, QStringLiteral("Working Trackpad"), yesNoText(answers.trackpadWorks));
    appendRow(rows, QStringLiteral("Working Keyboard"), yesNoText(answers.keyboardWorks));
    appendRow(rows, QStringLiteral("British Keyboard"), yesNoText(answers.britishKeyboard));
    appendRow(rows, QStringLiteral("Power Cable/Charger"), yesNoText(answers.chargerIncluded));
    appendRow(rows, QStringLiteral("Keyboard & Mouse"), yesNoText(answers.desktopAccessoriesIncluded));
    return rows;
}

QString sellSummaryRowIdentifier(const QString &label)
{
    QString identifier = QStringLiteral("SellSummary-");
    // Only letters survive, so digits, spaces and punctuation are dropped; walking the label as
    // UCS-4 keeps letters outside the basic plane whole.
    for (const char32_t codePoint : label.toUcs4()) {
        if (QChar::isLetter(codePoint))
            identifier += QString::fromUcs4(&codePoint, 1);
    }
    return identifier;
}

} // namespace velmorant::ui
