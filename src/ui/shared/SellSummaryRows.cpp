#include "ui/shared/SellSummaryRows.h"

#include "store/SellOnboardingRules.h"
#include "tradein/TradeInConditionGrade.h"

#include <optional>

namespace velmorant::ui {

namespace {

void appendRow(std::vector<SellSummaryRow> &rows, const QString &label, const std::optional<QString> &value)
{
    // Blank values make no line; any other value is shown as it is, spaces included.
    if (!value || value->trimmed().isEmpty())
        return;
    rows.push_back({ label, *value });
}

std::optional<QString> yesNo(const std::optional<bool> &answer)
{
    if (!answer)
        return std::nullopt;
    return *answer ? QStringLiteral("Yes") : QStringLiteral("No");
}

std::optional<QString> gradeTitle(const std::optional<TradeInConditionGrade> &grade)
{
    if (!grade)
        return std::nullopt;
    return conditionTitle(*grade);
}

std::optional<QString> batteryText(const std::optional<AutomaticBatteryGrade> &grade)
{
    if (!grade)
        return std::nullopt;
    switch (*grade) {
    case AutomaticBatteryGrade::good:
        return QStringLiteral("Good Condition");
    case AutomaticBatteryGrade::bad:
        return QStringLiteral("Bad Condition");
    case AutomaticBatteryGrade::unavailable:
        return QStringLiteral("Unavailable");
    case AutomaticBatteryGrade::notApplicable:
        break;
    }
    return std::nullopt;
}

// The battery line waits until the furthest step reached is the battery step or a later one.
bool batteryStepReached(const std::vector<SellOnboardingStep> &steps, SellOnboardingStep furthest)
{
    const std::optional<int> battery = sellOnboardingStepIndex(SellOnboardingStep::battery, steps);
    const std::optional<int> reached = sellOnboardingStepIndex(furthest, steps);
    return battery && reached && *reached >= *battery;
}

} // namespace

const QStringList &sellSummaryLabels()
{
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
    const auto orElse = [](std::optional<QString> value, const QString &fallback) {
        return value ? *value : fallback;
    };

    std::vector<SellSummaryRow> rows;
    appendRow(rows, QStringLiteral("Product Range"),
        record && record->productRange ? *record->productRange : profile.modelName);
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
    appendRow(rows, QStringLiteral("Colour"), selectedName(SpecificationComponentKind::colour));

    const TradeInIntakeAnswers &answers = draft.answers;
    appendRow(rows, QStringLiteral("Body Condition"), gradeTitle(answers.bodyCondition));
    appendRow(rows, QStringLiteral("Screen Condition"), gradeTitle(answers.screenCondition));
    if (batteryStepReached(steps, draft.furthestStep))
        appendRow(rows, QStringLiteral("Battery Condition"), batteryText(answers.batteryCondition));
    appendRow(rows, QStringLiteral("System Functioning"), yesNo(answers.systemFunctions));
    appendRow(rows, QStringLiteral("Working Trackpad"), yesNo(answers.trackpadWorks));
    appendRow(rows, QStringLiteral("Working Keyboard"), yesNo(answers.keyboardWorks));
    appendRow(rows, QStringLiteral("British Keyboard"), yesNo(answers.britishKeyboard));
    appendRow(rows, QStringLiteral("Power Cable/Charger"), yesNo(answers.chargerIncluded));
    appendRow(rows, QStringLiteral("Keyboard & Mouse"), yesNo(answers.desktopAccessoriesIncluded));
    return rows;
}

QString sellSummaryRowIdentifier(const QString &label)
{
    QString identifier = QStringLiteral("SellSummary-");
    for (const char32_t codePoint : label.toUcs4()) {
        if (QChar::isLetter(codePoint))
            identifier += QString::fromUcs4(&codePoint, 1);
    }
    return identifier;
}

} // namespace velmorant::ui
