/*
 * Turns the store's device, order, coverage and trade-in data into the support screen's texts: the
 * reference rows, the opening-hours line, the prefilled e-mail and the live chat's state after
 * each web-view report. supportInputs takes one snapshot of the store, and the row and e-mail
 * builders read only that snapshot, so they work without a store. The order number comes from the
 * linked order first and the coverage record second, in the rows and the e-mail alike. With
 * selling mode on, the e-mail describes the trade-in and its cash value; otherwise the device,
 * order and warranty.
 */
#include "ui/screens/SupportPresentation.h"

#include "store/AppStore.h"
#include "ui/shared/SellSummaryRows.h"
#include "ui/shared/StatusPresentation.h"

#include <QStringList>

namespace velmorant::ui {

SupportChatState nextChatState(
    const SupportChatState &state, bool isLoading, const std::optional<QString> &errorMessage)
{
    // The loading write: true starts loading, false ends a load in progress.
    SupportChatState next = state;
    if (isLoading)
        next = SupportChatState::loading();
    else if (next.kind == SupportChatState::Kind::loading)
        next = SupportChatState::available();
    // The failure write always follows and decides: a text makes the chat unavailable, none available.
    next = errorMessage ? SupportChatState::unavailable(*errorMessage) : SupportChatState::available();
    return next;
}

// The message and the advice are joined by one space and no punctuation is added, so "Network
// down." gives "Network down. You can call, email, or open chat in your browser instead."
QString chatUnavailableDetail(const QString &message)
{
    return message + QStringLiteral(" You can call, email, or open chat in your browser instead.");
}

// The optionals decide, not the text: a present order with an empty number still wins. With no
// order and a coverage record holding "A1", the result is "A1"; a record without one gives
// "Unknown".
QString supportOrderNumber(const std::optional<OrderDetails> &order, const std::optional<CoverageRecord> &coverage)
{
    if (order)
        return order->orderNumber;
    if (coverage && coverage->orderNumber)
        return *coverage->orderNumber;
    return QStringLiteral("Unknown");
}

// The struct holds its own values, so store changes after this call don't reach it; callers
// rebuild it each time they need current data.
SupportInputs supportInputs(const AppStore &store)
{
    const AppSettings &settings = store.settings();
    return SupportInputs {
        .deviceProfile = store.deviceProfile(),
        .orderDetails = store.orderDetails(),
        .coverageRecord = store.coverageRecord(),
        .sellingMode = settings.orvantaModeEnabled,
        .lastCompletedTradeInIntake = settings.lastCompletedTradeInIntake,
        .lastTradeInEstimate = settings.lastTradeInEstimate,
        .estimateState = store.estimateState(),
        .sellOnboardingSteps = store.sellOnboardingSteps(),
    };
}

// The status text passes through unchanged; only the symbol is chosen here, from isOpen.
SupportOpeningText supportOpeningText(Date now, const QTimeZone &zone)
{
    const SupportOpeningStatus status = supportOpeningStatus(now, zone);
    return { status.text, status.isOpen ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("moon"),
        status.isOpen };
}

// The order Serial, Model, Order, Coverage is relied on: SupportView sets its three copyable rows
// by index and the coverage row from the last entry.
std::vector<RowText> supportReferenceRows(const SupportInputs &inputs)
{
    return {
        { QStringLiteral("Serial"), inputs.deviceProfile.serialNumber },
        { QStringLiteral("Model"), inputs.deviceProfile.modelIdentifier },
        { QStringLiteral("Order"), supportOrderNumber(inputs.orderDetails, inputs.coverageRecord) },
        { QStringLiteral("Coverage"),
            inputs.coverageRecord ? inputs.coverageRecord->servicePlanStatus : QStringLiteral("Not checked") },
    };
}

namespace {

// The My Mac summary of the finished questionnaire, as a draft at its last step; without one,
// this computer's own specification.
QStringList supportTradeInLines(const SupportInputs &inputs)
{
    // The saved intake is put back into a draft at the info step, as both its current and furthest
    // step, so sellSummaryRows can build the summary; each row becomes "label: value".
    const DeviceProfile &profile = inputs.deviceProfile;
    if (const std::optional<CompletedTradeInIntake> &intake = inputs.lastCompletedTradeInIntake) {
        SellOnboardingDraft draft;
        draft.currentStep = SellOnboardingStep::info;
        draft.furthestStep = SellOnboardingStep::info;
        draft.specification = intake->specification;
        draft.answers = intake->answers;
        draft.entryPoint = SellOnboardingEntryPoint::onboarding;
        draft.hasTrackedConditionStart = false;
        draft.startedAt = intake->startedAt;
        draft.updatedAt = intake->completedAt;
        QStringList lines;
        for (const SellSummaryRow &row : sellSummaryRows(profile, inputs.sellOnboardingSteps, draft))
            lines << row.label + QStringLiteral(": ") + row.value;
        return lines;
    }
    // Without a finished questionnaire, six lines describe this computer from its own profile.
    return {
        QStringLiteral("Device: ") + profile.modelName,
        QStringLiteral("Model Identifier: ") + profile.modelIdentifier,
        QStringLiteral("Processor: ") + profile.processorText(),
        QStringLiteral("Memory (RAM): ") + profile.memoryText(),
        QStringLiteral("Graphics: ") + profile.graphicsText(),
        QStringLiteral("Storage: ") + storageText(profile),
    };
}

// The estimate held in the store's estimate state wins over the last saved one; with neither, the
// text is "Unavailable".
QString supportCashValue(const SupportInputs &inputs)
{
    if (const std::optional<TradeInEstimate> carried = inputs.estimateState.value())
        return carried->displayValue;
    if (inputs.lastTradeInEstimate)
        return inputs.lastTradeInEstimate->displayValue;
    return QStringLiteral("Unavailable");
}

} // namespace

// With order "W123" the subject is "Support about order W123"; with no order number on either
// record it falls back to "Support about " followed by the serial.
SupportEmail supportEmail(const SupportInputs &inputs)
{
    const DeviceProfile &profile = inputs.deviceProfile;
    QString subject;
    if (inputs.orderDetails)
        subject = QStringLiteral("Support about order ") + inputs.orderDetails->orderNumber;
    else if (inputs.coverageRecord && inputs.coverageRecord->orderNumber)
        subject = QStringLiteral("Support about order ") + *inputs.coverageRecord->orderNumber;
    else
        subject = QStringLiteral("Support about ") + profile.serialNumber;

    QStringList lines;
    // Selling: the trade-in lines, then Serial and Cash Value. Buying: four fixed lines, with the
    // warranty "Unknown" when there is no coverage record or it has no expiry.
    if (inputs.sellingMode) {
        lines = supportTradeInLines(inputs);
        lines << QStringLiteral("Serial: ") + profile.serialNumber;
        lines << QStringLiteral("Cash Value: ") + supportCashValue(inputs);
    } else {
        const std::optional<QString> expiry
            = inputs.coverageRecord ? inputs.coverageRecord->warrantyExpiry : std::nullopt;
        lines << QStringLiteral("Device: ") + profile.modelName;
        lines << QStringLiteral("Serial: ") + profile.serialNumber;
        lines << QStringLiteral("Order: ") + supportOrderNumber(inputs.orderDetails, inputs.coverageRecord);
        lines << QStringLiteral("Warranty: ") + expiry.value_or(QStringLiteral("Unknown"));
    }
    // Lines are joined by single newlines, with none after the last.
    return { subject, lines.join(QLatin1Char('\n')) };
}

} // namespace velmorant::ui
