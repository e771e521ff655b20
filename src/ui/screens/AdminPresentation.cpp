/*
 * Turns a snapshot of the app store into plain display data for the admin panel. adminInputs
 * copies the store's values into AdminInputs, and presentAdmin hands each part to a builder that
 * returns AdminItem lists or small section structs. No widgets are touched here: each section is a
 * vector of kind/key/label/value items. The comparison and components sections carry their table
 * data beside a placeholder item that marks where they go. One intake builder serves both the
 * saved draft and the completed intake, and money and clock text go through adminMoneyText and
 * adminTimeText so the intake, lookup and event sections share one format.
 */
#include "ui/screens/AdminPresentation.h"

#include "store/AppStore.h"
#include "tradein/SpecificationComponentKind.h"
#include "tradein/TradeInConditionGrade.h"
#include "ui/shared/AnswerTexts.h"

#include <QLocale>
#include <QStringList>

#include <algorithm>

namespace velmorant::ui {

namespace {

using Kind = AdminItem::Kind;

// Builds a label/value row whose key falls back to its label, so two rows with the same label in
// one section need an explicit key to stay unique.
AdminItem row(const QString &label, const QString &value, const QString &key = {})
{
    return { Kind::row, key.isEmpty() ? label : key, label, value };
}

// Builds a non-row item; the argument order puts value before label because most kinds read only
// value.
AdminItem item(Kind kind, const QString &key, const QString &value = {}, const QString &label = {})
{
    return { kind, key, label, value };
}

// Only an absent optional reads "Unknown"; a present empty string is shown as it is.
QString orUnknown(const std::optional<QString> &value)
{
    return value ? *value : QStringLiteral("Unknown");
}

// A present zero count prints "0"; only an absent count reads "Unknown".
QString countText(const std::optional<std::int64_t> &count)
{
    return count ? QString::number(*count) : QStringLiteral("Unknown");
}

// Integer digits with the locale's group separator every three places.
QString groupedDigits(const QString &digits, const QLocale &locale)
{
    // Digits are left ungrouped when the locale asks to omit group separators.
    if (locale.numberOptions().testFlag(QLocale::OmitGroupSeparator))
        return digits;
    const QString separator = locale.groupSeparator();
    QString grouped;
    for (qsizetype index = 0; index < digits.size(); ++index) {
        // A separator goes before each digit that has a multiple of three digits from it to the
        // end: "1234567" (size 7) gets one before index 1 and one before index 4, giving
        // "1,234,567" with a comma separator.
        if (index > 0 && (digits.size() - index) % 3 == 0)
            grouped += separator;
        grouped += digits.at(index);
    }
    return grouped;
}

// A missing body grade uses the first text; the screen and every yes/no answer use the second,
// which covers both cases in one label.
const QString notAnswered = QStringLiteral("Not answered");
const QString notApplicableOrUnanswered = QStringLiteral("Not applicable / unanswered");

QString answerText(const std::optional<bool> &answer)
{
    // Uses yesNoText's wording for a present answer and the combined label when it gives none.
    return yesNoText(answer).value_or(notApplicableOrUnanswered);
}

QString stepTitle(SellOnboardingStep step)
{
    // The info step and any value not listed fall through to "Device Info", so every value gets a
    // title.
    switch (step) {
    case SellOnboardingStep::specification:
        return QStringLiteral("Specification");
    case SellOnboardingStep::body:
        return QStringLiteral("Body Condition");
    case SellOnboardingStep::screen:
        return QStringLiteral("Screen Condition");
    case SellOnboardingStep::battery:
        return QStringLiteral("Battery Condition");
    case SellOnboardingStep::functionality:
        return QStringLiteral("Device Functionality");
    case SellOnboardingStep::info:
        break;
    }
    return QStringLiteral("Device Info");
}

QString deductionLabel(TradeInFixedDeductionKind kind)
{
    // The power kind and any value not listed fall through to the charger label.
    switch (kind) {
    case TradeInFixedDeductionKind::accessories:
        return QStringLiteral("Missing Accessories");
    case TradeInFixedDeductionKind::keyboardLayout:
        return QStringLiteral("Non-British Keyboard");
    case TradeInFixedDeductionKind::power:
        break;
    }
    return QStringLiteral("Missing Power Cable / Charger");
}

QString capitalisedWords(const QString &text)
{
    // Splits on single spaces only, so runs of spaces keep their empty words and rejoin unchanged;
    // each word gets an upper-case first letter and a lower-case rest, e.g. "LAPTOP cpu" becomes
    // "Laptop Cpu".
    QStringList words = text.split(QLatin1Char(' '));
    for (QString &word : words) {
        if (!word.isEmpty())
            word = word.left(1).toUpper() + word.mid(1).toLower();
    }
    return words.join(QLatin1Char(' '));
}

// Padded em dash that separates ID, name and price parts within one value.
const QString emDash = QStringLiteral(" \u2014 ");

// Builds the rows shared by the draft and the completed intake, in order: header rows, the model
// record, two rows per specification group, data issues, the answers, then pricing or the reason
// there is none.
std::vector<AdminItem> intakeItems(const QString &status, Date date, const TradeInSpecificationSnapshot &spec,
    const TradeInIntakeAnswers &answers, const std::optional<TradeInQuoteBreakdown> &pricing,
    const std::optional<QString> &pricingIssue, const QTimeZone &zone)
{
    std::vector<AdminItem> items {
        row(QStringLiteral("Status"), status),
        row(QStringLiteral("Updated"), adminTimeText(date, zone)),
        row(QStringLiteral("Source"), spec.sourceName),
        row(QStringLiteral("Serial"), spec.serialNumber),
        row(QStringLiteral("Model Number"), orUnknown(spec.modelNumber)),
    };
    // Product rows appear only when a model record was matched; otherwise the list goes straight
    // on to the groups.
    if (const auto &record = spec.modelRecord) {
        items.push_back(row(QStringLiteral("Product"), record->productID + emDash + record->productName));
        items.push_back(row(QStringLiteral("Product Family"), orUnknown(record->productFamily)));
        items.push_back(row(QStringLiteral("Product Type"), record->productType));
        items.push_back(row(QStringLiteral("Range / Year"),
            orUnknown(record->productRange) + QStringLiteral(" / ") + orUnknown(record->year)));
    }
    for (std::size_t index = 0; index < spec.groups.size(); ++index) {
        const LockedSpecificationGroup &group = spec.groups[index];
        const QString label = title(group.kind);
        // Takes the first option flagged selected; later flagged options are ignored, and with
        // none the value stays "No detected selection".
        const auto selected = std::find_if(group.options.begin(), group.options.end(),
            [](const LockedSpecificationOption &option) { return option.isSelected; });
        QString value = QStringLiteral("No detected selection");
        if (selected != group.options.end()) {
            // The bracketed kind prefers the option's family, then its product type, then
            // "Unknown".
            const QString kind = selected->family ? *selected->family : orUnknown(selected->productType);
            value = selected->componentID + emDash + selected->name + QStringLiteral(" [") + kind + QStringLiteral("]");
        }
        QStringList ids;
        for (const LockedSpecificationOption &option : group.options)
            ids << option.componentID;
        // Keys use the group's index rather than its label, so two groups with the same title
        // still get unique keys, e.g. group0 and group0Options for the first group.
        const QString key = QStringLiteral("group%1").arg(index);
        items.push_back(row(label, value, key));
        items.push_back(
            row(label + QStringLiteral(" Options"), ids.join(QStringLiteral(", ")), key + QStringLiteral("Options")));
    }
    // Labels count from 1, so the first inconsistency reads "Data Issue 1"; the label also serves
    // as its key.
    for (std::size_t index = 0; index < spec.inconsistencies.size(); ++index)
        items.push_back(row(QStringLiteral("Data Issue %1").arg(index + 1), spec.inconsistencies[index]));
    items.push_back(item(Kind::divider, QStringLiteral("answersDivider")));
    items.push_back(row(QStringLiteral("Body"), gradeText(answers.bodyCondition).value_or(notAnswered)));
    items.push_back(
        row(QStringLiteral("Screen"), gradeText(answers.screenCondition).value_or(notApplicableOrUnanswered)));
    // Battery separates a missing answer ("Not answered") from a present one for which
    // batteryGradeText gives no text ("Not Applicable").
    items.push_back(row(QStringLiteral("Battery"),
        answers.batteryCondition ? batteryGradeText(answers.batteryCondition).value_or(QStringLiteral("Not Applicable"))
                                 : notAnswered));
    items.push_back(row(QStringLiteral("Functions"), answerText(answers.systemFunctions)));
    items.push_back(row(QStringLiteral("Trackpad"), answerText(answers.trackpadWorks)));
    items.push_back(row(QStringLiteral("Keyboard"), answerText(answers.keyboardWorks)));
    items.push_back(row(QStringLiteral("British Layout"), answerText(answers.britishKeyboard)));
    items.push_back(row(QStringLiteral("Power / Charger"), answerText(answers.chargerIncluded)));
    items.push_back(row(QStringLiteral("Desktop Accessories"), answerText(answers.desktopAccessoriesIncluded)));
    items.push_back(row(QStringLiteral("AppleCare Valid"), answerText(answers.appleCareValid)));
    items.push_back(item(Kind::divider, QStringLiteral("pricingDivider")));
    if (pricing) {
        items.push_back(row(QStringLiteral("Condition Hash"), pricing->hash));
        items.push_back(row(QStringLiteral("Hash Schema"), enumText(pricing->schema)));
        items.push_back(row(QStringLiteral("Modifier"), pricing->modifier.toString()));
        items.push_back(row(QStringLiteral("Base Price"), adminMoneyText(pricing->basePrice)));
        items.push_back(row(QStringLiteral("Adjusted Price"), adminMoneyText(pricing->adjustedPrice)));
        // Sums the listed fixed deductions for the total row; the breakdown's own prices are shown
        // as given and are not recomputed from this sum.
        Decimal total;
        for (const TradeInFixedDeduction &deduction : pricing->deductions) {
            // Each deduction is keyed by its id, so two deductions of the same kind still get
            // distinct keys.
            items.push_back(row(deductionLabel(deduction.kind), adminMoneyText(deduction.amount),
                QStringLiteral("deduction-") + deduction.id()));
            total += deduction.amount;
        }
        items.push_back(row(QStringLiteral("Total Deductions"), adminMoneyText(total)));
        items.push_back(row(QStringLiteral("Cash Quote"), adminMoneyText(pricing->cashPrice)));
        items.push_back(row(QStringLiteral("Store Credit"), adminMoneyText(pricing->storeCreditPrice)));
        items.push_back(row(QStringLiteral("Modifier Source"), pricing->modifierSource));
        items.push_back(row(QStringLiteral("Price Source"), pricing->priceSource));
    } else {
        // A draft reaches here with both optionals empty, so it always shows "Not calculated yet".
        items.push_back(row(QStringLiteral("Pricing"), pricingIssue.value_or(QStringLiteral("Not calculated yet"))));
    }
    return items;
}

} // namespace

AdminInputs adminInputs(const AppStore &store)
{
    // Holds each store value in its own field, so the builders work from this one snapshot rather
    // than reading the store while they run.
    AdminInputs inputs;
    inputs.deviceProfile = store.deviceProfile();
    inputs.settings = store.settings();
    inputs.skuResolutionState = store.skuResolutionState();
    inputs.specificationAccuracyComparison = store.specificationAccuracyComparison();
    inputs.specificationAccuracyError = store.specificationAccuracyError();
    inputs.coverageState = store.coverageState();
    inputs.orderState = store.orderState();
    inputs.estimateState = store.estimateState();
    inputs.debugEvents = store.debugEvents();
    inputs.workflows = store.notificationWorkflowStatuses();
    return inputs;
}

QString adminMoneyText(const Decimal &amount)
{
    const QLocale locale;
    // Rounds half to even first, so 1234.565 becomes 1234.56 and 0.135 becomes 0.14; toString(2)
    // then gives exact digits.
    const Decimal rounded = amount.rounded(2, Decimal::Rounding::halfEven);
    QString plain = rounded.toString(2); // exact after rounding
    // Grouping works on the unsigned digits; the sign is added back to the finished text.
    const bool negative = plain.startsWith(QLatin1Char('-'));
    if (negative)
        plain.remove(0, 1);
    const qsizetype point = plain.indexOf(QLatin1Char('.'));
    // Only integer digits are grouped and the fraction digits follow the locale's decimal mark
    // unchanged; the amount never passes through a double, so large values keep every digit.
    const QString number = groupedDigits(plain.left(point), locale) + locale.decimalPoint() + plain.mid(point + 1);
    // Where the locale puts the symbol, read off a formatted zero.
    const QString pattern = locale.toCurrencyString(0.0, QStringLiteral("\u00a3"), 2);
    // The zero is rendered the same way as inside the currency pattern, so replacing it with the
    // built number keeps the locale's symbol placement and spacing, e.g. "£0.00" becomes
    // "£1,234.56".
    const QString zero = locale.toString(0.0, 'f', 2);
    const qsizetype at = pattern.indexOf(zero);
    // If the zero cannot be found in the pattern, falls back to "GBP " and the rounded value's own
    // text; the empty check matters because an empty string would be found at index 0.
    if (at < 0 || zero.isEmpty())
        return QStringLiteral("GBP ") + rounded.toString();
    QString text = pattern;
    text.replace(at, zero.size(), number);
    return negative ? QStringLiteral("-") + text : text;
}

QString adminMoneyText(const std::optional<Decimal> &amount)
{
    return amount ? adminMoneyText(*amount) : QStringLiteral("Missing");
}

QString adminTimeText(Date date, const QTimeZone &zone)
{
    // Shows only the time of day in the given zone; the date is dropped, so events from different
    // days can share a time label.
    return date.toDateTime().toTimeZone(zone).toString(QStringLiteral("HH:mm:ss"));
}

std::vector<AdminItem> adminSystemInformation(const DeviceProfile &profile)
{
    // Storage always ends in " SSD Storage", so a missing size reads "Unknown SSD Storage".
    return {
        row(QStringLiteral("Model Number"), orUnknown(profile.modelNumber)),
        row(QStringLiteral("Model Identifier"), profile.modelIdentifier),
        row(QStringLiteral("Chassis Model"), orUnknown(profile.chassisModelNumber)),
        row(QStringLiteral("Chip"), profile.chipName),
        row(QStringLiteral("CPU Cores"), countText(profile.cpuCoreCount)),
        row(QStringLiteral("GPU Cores"), countText(profile.gpuCoreCount)),
        row(QStringLiteral("Memory"), profile.memoryText()),
        row(QStringLiteral("Storage"),
            (profile.storageBytes ? marketingStorageText(*profile.storageBytes) : QStringLiteral("Unknown"))
                + QStringLiteral(" SSD Storage")),
    };
}

QString catalogueColumnLabel(SKUComponentKind kind)
{
    switch (kind) {
    case SKUComponentKind::product:
        return QStringLiteral("product_id (Model)");
    case SKUComponentKind::cpu:
        return QStringLiteral("cpu_id");
    case SKUComponentKind::gpu:
        return QStringLiteral("gpu_id");
    case SKUComponentKind::memory:
        return QStringLiteral("memory_id");
    case SKUComponentKind::storage1:
        return QStringLiteral("storage1_id");
    case SKUComponentKind::colour:
        break;
    }
    return QStringLiteral("colour_id");
}

std::vector<ComponentCatalogRecord> sortedCatalogueComponents(std::vector<ComponentCatalogRecord> components)
{
    // Type and name compare case-insensitively through toLower, but the final ID comparison is
    // exact and case-sensitive; records equal on all three keep their input order.
    std::stable_sort(
        components.begin(), components.end(), [](const ComponentCatalogRecord &a, const ComponentCatalogRecord &b) {
            const QString typeA = a.productType.toLower();
            const QString typeB = b.productType.toLower();
            if (typeA != typeB)
                return typeA < typeB;
            const QString nameA = a.productName.toLower();
            const QString nameB = b.productName.toLower();
            if (nameA != nameB)
                return nameA < nameB;
            return a.productID < b.productID;
        });
    return components;
}

AdminSkuLookup adminSkuLookup(const SKUResolutionState &state,
    const std::optional<SpecificationAccuracyComparison> &comparison, const std::optional<QString> &comparisonError)
{
    AdminSkuLookup lookup;
    auto &items = lookup.items;
    // Each unresolved state returns its own short list early, so the code below runs only for a
    // resolved lookup.
    if (std::holds_alternative<SKUResolutionState::Idle>(state.value)) {
        items.push_back(item(Kind::text, QStringLiteral("idle"), QStringLiteral("Lookup has not run.")));
        return lookup;
    }
    if (const auto *loading = std::get_if<SKUResolutionState::Loading>(&state.value)) {
        items.push_back(item(Kind::progress, QStringLiteral("loading"),
            QStringLiteral("Looking up ") + loading->modelNumber.value_or(QStringLiteral("unknown model number"))));
        return lookup;
    }
    if (const auto *failed = std::get_if<SKUResolutionState::Failed>(&state.value)) {
        items.push_back(row(QStringLiteral("Lookup Value"), orUnknown(failed->modelNumber)));
        items.push_back(row(QStringLiteral("Error"), failed->message));
        return lookup;
    }
    // Reached only once Idle, Loading and Failed are ruled out.
    const SKUResolution &resolution = std::get<SKUResolutionState::Resolved>(state.value).resolution;
    // These model numbers are plain strings, so an empty one reads "Unknown" here.
    const auto nonEmpty = [](const QString &text) { return text.isEmpty() ? QStringLiteral("Unknown") : text; };
    items.push_back(row(QStringLiteral("Source"), resolution.sourceName));
    items.push_back(row(QStringLiteral("Lookup Column"), QStringLiteral("order_number")));
    items.push_back(row(QStringLiteral("Lookup Value"), nonEmpty(resolution.requestedModelNumber)));
    items.push_back(row(QStringLiteral("Normalized Lookup"), nonEmpty(resolution.normalizedModelNumber)));
    items.push_back(item(Kind::divider, QStringLiteral("lookupDivider")));
    // Without a mapping the list stops after the divider, with no comparison, prices or
    // components.
    if (!resolution.mapping) {
        items.push_back(item(
            Kind::text, QStringLiteral("noMatch"), QStringLiteral("No primary-source match for this model number.")));
        return lookup;
    }
    const SKUIDMapping &mapping = *resolution.mapping;
    items.push_back(row(QStringLiteral("Matched order_number"), mapping.orderNumber));
    items.push_back(item(Kind::note, QStringLiteral("note"),
        QStringLiteral("The Local Detection column uses only system data, as if the order number were absent. The "
                       "verified IDs are applied afterward only to score each result.")));
    // The comparison item is only a marker whose table data goes into lookup.comparison; an error
    // shows as a warning, and with neither a result nor an error the comparison is shown as still
    // running.
    if (comparison) {
        items.push_back(item(Kind::comparison, QStringLiteral("comparison")));
        lookup.comparison.sourceName = comparison->sourceName;
        for (const SpecificationAccuracyRow &entry : comparison->rows) {
            // The raw kind text becomes the row key and catalogueColumnLabel gives the displayed
            // field.
            lookup.comparison.rows.push_back({ enumText(entry.kind), catalogueColumnLabel(entry.kind), entry.verifiedID,
                entry.verifiedName, entry.locallyDetectedValue, entry.isMatch });
        }
    } else if (comparisonError) {
        items.push_back(item(Kind::warning, QStringLiteral("comparisonError"), *comparisonError,
            QStringLiteral("Local comparison unavailable")));
    } else {
        items.push_back(item(Kind::progress, QStringLiteral("comparing"),
            QStringLiteral("Comparing local detection with verified IDs\u2026")));
    }
    if (const auto &prices = resolution.buyPriceResolution) {
        items.push_back(item(Kind::divider, QStringLiteral("priceDivider")));
        items.push_back(row(QStringLiteral("Buy Price Source"), prices->sourceName));
        Decimal total;
        QStringList missing;
        // Present buy prices add to the total and missing ones are listed by component ID, so
        // prices of 100 and none give "Total Buy Price" £100.00 plus one missing ID.
        for (std::size_t index = 0; index < prices->componentPrices.size(); ++index) {
            const SKUComponentPriceResolution &price = prices->componentPrices[index];
            items.push_back(row(catalogueColumnLabel(price.kind) + QStringLiteral(" buy price"),
                price.componentID + QStringLiteral(" -> ") + adminMoneyText(price.buyPrice),
                QStringLiteral("price%1").arg(index)));
            if (price.buyPrice)
                total += *price.buyPrice;
            else
                missing << price.componentID;
        }
        items.push_back(row(QStringLiteral("Total Buy Price"), adminMoneyText(total)));
        if (!missing.isEmpty())
            items.push_back(row(QStringLiteral("Missing Price IDs"), missing.join(QStringLiteral(", "))));
    }
    items.push_back(item(Kind::divider, QStringLiteral("componentsDivider")));
    items.push_back(item(Kind::components, QStringLiteral("components")));

    const SKUIdentifierSet &ids = mapping.identifiers;
    // The six mapped IDs are checked without regard to kind: a catalogue record is marked selected
    // if its ID equals any of them.
    const QStringList selected { ids.productID, ids.cpuID, ids.gpuID, ids.memoryID, ids.storage1ID, ids.colourID };
    const auto components = sortedCatalogueComponents(resolution.catalogComponents);
    // The count is taken after sorting, so an empty result gives "(0)" in the title and the single
    // noComponents text as its rows.
    lookup.components.title = QStringLiteral("Resolved Catalogue Components (%1)").arg(components.size());
    if (components.empty()) {
        lookup.components.rows.push_back(
            item(Kind::text, QStringLiteral("noComponents"), QStringLiteral("No catalogue components were returned.")));
    }
    for (std::size_t index = 0; index < components.size(); ++index) {
        const ComponentCatalogRecord &record = components[index];
        QString value = record.productID + emDash + record.productName + emDash + adminMoneyText(record.buyPrice);
        if (selected.contains(record.productID))
            value += QStringLiteral(" \u2022 selected");
        lookup.components.rows.push_back(
            row(capitalisedWords(record.productType), value, QStringLiteral("component%1").arg(index)));
    }
    return lookup;
}

AdminSellOnboarding adminSellOnboarding(const AppSettings &settings, const QTimeZone &zone)
{
    // A draft in progress takes precedence over a completed intake; both offer clearing, while the
    // empty case leaves offersClear at its default false.
    if (const auto &draft = settings.sellOnboardingDraft) {
        return { QStringLiteral("Sell Onboarding Draft"),
            intakeItems(stepTitle(draft->currentStep) + QStringLiteral(", furthest: ") + stepTitle(draft->furthestStep),
                draft->updatedAt, draft->specification, draft->answers, std::nullopt, std::nullopt, zone),
            true };
    }
    if (const auto &intake = settings.lastCompletedTradeInIntake) {
        return { QStringLiteral("Saved Trade-in Intake"),
            intakeItems(QStringLiteral("Completed"), intake->completedAt, intake->specification, intake->answers,
                intake->pricing, intake->pricingIssue, zone),
            true };
    }
    return { QStringLiteral("Sell Onboarding Data"),
        { item(Kind::text, QStringLiteral("empty"),
            QStringLiteral("No sell onboarding draft or completed intake is saved.")) } };
}

std::vector<AdminWorkflowRow> adminWorkflowRows(
    const std::vector<NotificationWorkflowStatus> &workflows, const QTimeZone &zone)
{
    std::vector<AdminWorkflowRow> rows;
    for (const NotificationWorkflowStatus &workflow : workflows) {
        // A workflow counts as eligible when it has a request, and its category is kept as raw
        // enum text.
        rows.push_back({ workflow.id, enumText(workflow.category), workflow.title, workflow.hasRequest(),
            {
                row(QStringLiteral("Automatic Trigger"), workflow.automaticTrigger),
                row(QStringLiteral("Who Qualifies"), workflow.qualificationCriteria),
                row(QStringLiteral("Required State"), workflow.requiredState),
                row(QStringLiteral("Exclusions"), workflow.exclusionRules),
                row(QStringLiteral("Cooldown"), workflow.frequency),
                row(QStringLiteral("Next Send"),
                    workflow.nextAutomaticSend ? enGB::mediumDateShortTime(*workflow.nextAutomaticSend, zone)
                                               : QStringLiteral("Not currently scheduled")),
            } });
    }
    return rows;
}

std::vector<AdminItem> adminEventRows(const std::vector<DiagnosticEvent> &events, const QTimeZone &zone)
{
    if (events.empty())
        return { item(Kind::text, QStringLiteral("noEvents"), QStringLiteral("No diagnostic events yet.")) };
    std::vector<AdminItem> rows;
    // Lists at most the first eight events in the order given; each row is keyed by its event id
    // rather than its position.
    for (std::size_t index = 0; index < events.size() && index < 8; ++index) {
        const DiagnosticEvent &event = events[index];
        rows.push_back(row(
            event.category, adminTimeText(event.date, zone) + QLatin1Char(' ') + event.message, event.id.toString()));
    }
    return rows;
}

std::optional<TradeInIntakeAnswers> makeTestCheckoutIntake(const AppSettings &settings)
{
    if (settings.sellOnboardingDraft)
        return settings.sellOnboardingDraft->answers;
    if (settings.lastCompletedTradeInIntake)
        return settings.lastCompletedTradeInIntake->answers;
    return std::nullopt;
}

AdminPresentation presentAdmin(const AdminInputs &inputs, const QTimeZone &zone)
{
    // Values are listed in AdminPresentation's field order, which aggregate initialisation
    // requires; the three data-state rows are built here directly.
    return {
        adminSystemInformation(inputs.deviceProfile),
        adminSkuLookup(
            inputs.skuResolutionState, inputs.specificationAccuracyComparison, inputs.specificationAccuracyError),
        adminSellOnboarding(inputs.settings, zone),
        adminWorkflowRows(inputs.workflows, zone),
        {
            row(QStringLiteral("Coverage State"), adminDataStateDescription(inputs.coverageState)),
            row(QStringLiteral("Order State"), adminDataStateDescription(inputs.orderState)),
            row(QStringLiteral("Estimate State"), adminDataStateDescription(inputs.estimateState)),
        },
        adminEventRows(inputs.debugEvents, zone),
    };
}

} // namespace velmorant::ui
