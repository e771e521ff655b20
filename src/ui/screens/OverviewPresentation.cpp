/*
 * Derives the overview screen's content from a copy of store values: overviewInputs makes the
 * copy, and presentOverview builds from it the next-step card, the device issue list and the
 * device, registration, coverage and estimate cards. Every time-dependent result takes the moment
 * and time zone as arguments instead of reading a clock, so the same inputs, moment and zone give
 * the same presentation. The next step is chosen by a fixed order of checks, the first that
 * matches deciding.
 */
#include "ui/screens/OverviewPresentation.h"

#include "store/AppStore.h"

namespace velmorant::ui {

namespace {

using Status = CoverageRecord::Status;

QDate dayIn(Date date, const QTimeZone &zone)
{
    // The calendar day of a moment as seen in zone; a moment late in the evening in one zone can
    // fall on the next day in a zone further east.
    return date.toDateTime().toTimeZone(zone).date();
}

OverviewAction selectSection(const QString &section)
{
    return { OverviewAction::Kind::selectSection, section };
}

} // namespace

OverviewInputs overviewInputs(const AppStore &store)
{
    OverviewInputs inputs;
    inputs.deviceProfile = store.deviceProfile();
    inputs.sellingMode = store.settings().orvantaModeEnabled;
    inputs.estimateState = store.estimateState();
    inputs.coverageRecord = store.coverageRecord();
    inputs.coverageState = store.coverageState();
    inputs.registrationState = store.registrationState();
    inputs.registrationEmail = store.registrationEmail();
    inputs.shouldOfferServicePlan = store.shouldOfferServicePlan();
    inputs.currentServicePlan = store.currentServicePlan();
    return inputs;
}

bool isSerialMissing(const DeviceProfile &profile)
{
    // The text "Unknown" is treated as missing, the same as an empty serial.
    return profile.serialNumber.isEmpty() || profile.serialNumber == QLatin1String("Unknown");
}

OverviewNextStep overviewNextStep(const OverviewInputs &inputs, Date now, const QTimeZone &zone)
{
    // A missing serial comes before everything else in both modes.
    if (isSerialMissing(inputs.deviceProfile)) {
        return { QStringLiteral("Serial missing"),
            QStringLiteral("Refresh device info before registration or support."), QStringLiteral("Refresh"),
            QStringLiteral("number"), { OverviewAction::Kind::refreshDeviceInfo, {} } };
    }
    if (inputs.sellingMode) {
        // Any estimate state without a value, loading and failure included, offers to start a
        // trade-in.
        if (!inputs.estimateState.value()) {
            return { QStringLiteral("Start trade-in"),
                QStringLiteral("Match this Mac to a SKU and open checkout when you are ready."),
                QStringLiteral("Start trade-in"), QStringLiteral("arrow.triangle.2.circlepath"),
                { OverviewAction::Kind::startTradeIn, QStringLiteral("overview_next_step") } };
        }
        // In selling mode the coverage checks below are never reached.
        return { QStringLiteral("Finish trade-in prep"),
            QStringLiteral("Back up, sign out, disable Find My, then erase the Mac."), QStringLiteral("Open checklist"),
            QStringLiteral("checklist"), selectSection(QStringLiteral("tradeIn")) };
    }
    if (!inputs.coverageRecord) {
        return { QStringLiteral("Register or check coverage"),
            QStringLiteral("Use your email, postcode, and serial number to link this Mac."), QStringLiteral("Register"),
            QStringLiteral("checkmark.seal"), selectSection(QStringLiteral("register")) };
    }
    // The service-plan offer comes before the coverage status and returns only the warranty-form
    // action, with all four texts empty and the last field set to true.
    if (inputs.shouldOfferServicePlan)
        return { {}, {}, {}, {}, { OverviewAction::Kind::openWarrantyForm, {} }, true };
    const Status status = inputs.coverageRecord->status(now, zone);
    // Both expiring soon and expired send the user to support; any other status ends at the ready
    // message.
    if (status == Status::expiringSoon || status == Status::expired) {
        return { QStringLiteral("Contact support"),
            QStringLiteral("Coverage is ") + displayText(status).toLower()
                + QStringLiteral(". Support can explain renewal or service options."),
            QStringLiteral("Contact support"), QStringLiteral("bubble.left.and.text.bubble.right"),
            selectSection(QStringLiteral("support")) };
    }
    return { QStringLiteral("Everything looks ready"),
        QStringLiteral("Coverage is available and support details are ready if you need them."),
        QStringLiteral("Open support"), QStringLiteral("checkmark.circle"), selectSection(QStringLiteral("support")) };
}

std::vector<MessageText> overviewDeviceIssues(const OverviewInputs &inputs, Date now, const QTimeZone &zone)
{
    std::vector<MessageText> issues;
    const DeviceProfile &profile = inputs.deviceProfile;
    if (isSerialMissing(profile)) {
        issues.push_back({ QStringLiteral("number"), QStringLiteral("Missing serial"),
            QStringLiteral("Registration and warranty checks need a serial number.") });
    }
    if (!profile.modelNumber) {
        issues.push_back({ QStringLiteral("questionmark.app"), QStringLiteral("Unknown model number"),
            QStringLiteral("Trade-in matching may need manual confirmation.") });
    }
    if (!profile.chassisModelNumber) {
        issues.push_back({ QStringLiteral("macbook"), QStringLiteral("Missing chassis ID"),
            QStringLiteral("Support may ask for this during hardware triage.") });
    }
    // Only a failure of kind noSKUMatch adds an issue; other estimate failures add none.
    const auto *failure = inputs.estimateState.as<AppDataState<TradeInEstimate>::Failure>();
    if (failure && failure->error.kind() == AppAPIError::Case::noSKUMatch) {
        issues.push_back({ QStringLiteral("tag.slash"), QStringLiteral("SKU match failed"),
            QStringLiteral("Start checkout manually or contact support with this Mac's model number.") });
    }
    // Only expired coverage is an issue here; expiring soon is not.
    if (inputs.coverageRecord && inputs.coverageRecord->status(now, zone) == Status::expired) {
        issues.push_back({ QStringLiteral("shield.slash"), QStringLiteral("Coverage expired"),
            inputs.coverageRecord->warrantyExpiryText(now, zone) });
    }
    return issues;
}

QString deviceDetailText(const DeviceProfile &profile)
{
    const QString separator = QStringLiteral(" \u2022 ");
    return profile.chipName + separator + profile.memoryText() + separator + storageText(profile);
}

QString registrationStatusText(
    const AppDataState<RegistrationStatus> &state, const std::optional<CoverageRecord> &coverageRecord)
{
    using State = AppDataState<RegistrationStatus>;
    // Loading is checked first; a state that is neither loading, success nor failure falls back to
    // whether a coverage record is held.
    if (state.is<State::Loading>())
        return QStringLiteral("Checking");
    if (const auto *success = state.as<State::Success>())
        return success->value.summaryText();
    if (state.is<State::Failure>())
        return QStringLiteral("Check failed");
    return coverageRecord ? QStringLiteral("Checked") : QStringLiteral("Not checked");
}

std::optional<Date> registrationCheckedAt(const AppDataState<RegistrationStatus> &state)
{
    using State = AppDataState<RegistrationStatus>;
    if (const auto *success = state.as<State::Success>())
        return success->updatedAt;
    // An empty result also carries its check time, so a check that found nothing still counts as
    // checked; loading and failure give no time.
    if (const auto *empty = state.as<State::Empty>())
        return empty->updatedAt;
    return std::nullopt;
}

QString registrationFootnote(const AppDataState<RegistrationStatus> &state, Date now, const QTimeZone &zone)
{
    const std::optional<Date> checkedAt = registrationCheckedAt(state);
    if (!checkedAt)
        return QStringLiteral("Not checked yet");
    // Compares calendar days in zone, not elapsed time: a check at 23:50 seen at 00:10 the next
    // day reads "Checked earlier".
    if (dayIn(*checkedAt, zone) == dayIn(now, zone))
        return QStringLiteral("Checked today");
    return QStringLiteral("Checked earlier");
}

OverviewEstimateCard overviewEstimateCard(const AppDataState<TradeInEstimate> &state, bool sellingForm)
{
    using State = AppDataState<TradeInEstimate>;
    OverviewEstimateCard card;
    // Whenever the state yields an estimate its texts are shown, whatever the kind of state.
    if (const std::optional<TradeInEstimate> estimate = state.value()) {
        card.cashText = estimate->displayValue;
        card.storeCreditText = estimate->storeCreditDisplayValue();
        card.note = estimate->pricingNote();
        card.checkedAt = estimate->checkedAt;
    } else {
        // One word fills both the cash and the store-credit text.
        const QString word = state.is<State::Loading>() ? QStringLiteral("Calculating")
            : state.is<State::Failure>()                ? QStringLiteral("Unavailable")
                                                        : QStringLiteral("Not checked");
        card.cashText = word;
        card.storeCreditText = word;
        card.note = QStringLiteral("Start a quote to confirm a current value.");
    }
    card.accessibilityValue
        = QStringLiteral("Cash ") + card.cashText + QStringLiteral(", Store Credit ") + card.storeCreditText;
    card.showsProgress = state.is<State::Loading>();
    const auto *success = state.as<State::Success>();
    // Only a success state can be marked cached.
    card.isCached = success && success->isCached;
    card.isClickable = sellingForm;
    return card;
}

OverviewPresentation presentOverview(const OverviewInputs &inputs, Date now, const QTimeZone &zone)
{
    OverviewPresentation presentation;
    presentation.sellingForm = inputs.sellingMode;
    presentation.subtitle = inputs.sellingMode
        ? QStringLiteral("A compact prep dashboard for valuation, readiness, and support.")
        : QStringLiteral("Everything you need to manage your Mac, all in one place.");
    presentation.nextStep = overviewNextStep(inputs, now, zone);
    presentation.deviceIssues = overviewDeviceIssues(inputs, now, zone);
    if (!inputs.sellingMode && inputs.coverageRecord) {
        const std::optional<int> days = inputs.coverageRecord->daysUntilWarrantyExpiry(now, zone);
        // The estimate shows in the buying form only when the days left are below zero; no day
        // count gives false, and without a coverage record or in selling mode the field keeps its
        // default.
        presentation.showsEstimateInBuyingForm = days && *days < 0;
    }

    const DeviceProfile &profile = inputs.deviceProfile;
    presentation.deviceCard
        = { profile.modelName, deviceDetailText(profile), profile.serialNumber, !inputs.sellingMode };
    presentation.registrationCard = { registrationStatusText(inputs.registrationState, inputs.coverageRecord),
        inputs.registrationEmail.isEmpty() ? QStringLiteral("Email not saved") : inputs.registrationEmail,
        registrationFootnote(inputs.registrationState, now, zone) };
    const auto *coverageSuccess = inputs.coverageState.as<AppDataState<CoverageRecord>::Success>();
    presentation.coverageCard
        = { inputs.coverageRecord, inputs.currentServicePlan, coverageSuccess && coverageSuccess->isCached };
    presentation.estimateCard = overviewEstimateCard(inputs.estimateState, inputs.sellingMode);
    return presentation;
}

} // namespace velmorant::ui
