/*
 * Turns the store's registration state into a plain RegistrationPresentation value that the view
 * applies to its widgets. registrationInputs takes a snapshot of the store's fields.
 * presentRegistration then works only from that snapshot plus the view's edit flag, a clock value
 * and a time zone. From these it chooses the titles, whether the form and code step show, button
 * states, where errors go, and the coverage and plan cards. No widgets are involved, so the same
 * inputs always give the same presentation.
 */
#include "ui/screens/RegistrationPresentation.h"

#include "store/AppStore.h"

namespace velmorant::ui {

RegistrationInputs registrationInputs(const AppStore &store)
{
    RegistrationInputs inputs;
    inputs.coverageRecord = store.coverageRecord();
    inputs.coverageState = store.coverageState();
    inputs.hasActivationChallenge = store.activationChallenge().has_value();
    inputs.isCheckingCoverage = store.isCheckingCoverage();
    inputs.isVerifyingActivation = store.isVerifyingActivation();
    inputs.registrationEmailError = store.registrationEmailError();
    inputs.postCodeError = store.postCodeError();
    inputs.errorMessage = store.errorMessage();
    // True only while the registration state holds the Failure alternative; a loading or success
    // state leaves it false.
    inputs.checkFailed = store.registrationState().is<AppDataState<RegistrationStatus>::Failure>();
    inputs.serialNumber = store.deviceProfile().serialNumber;
    inputs.hasUsableSerialNumber = store.hasUsableSerialNumber();
    inputs.currentServicePlan = store.currentServicePlan();
    inputs.shouldOfferServicePlan = store.shouldOfferServicePlan();
    return inputs;
}

// Checking takes priority over the record, so a running check shows "Checking" whether or not a
// record exists.
QString registrationPrimaryButtonTitle(bool isCheckingCoverage, bool hasCoverageRecord)
{
    if (isCheckingCoverage)
        return QStringLiteral("Checking");
    return hasCoverageRecord ? QStringLiteral("Refresh Registration") : QStringLiteral("Check Coverage");
}

// The status is computed once and used for both the pill and the note. Any status other than
// active, unknown included, gets the "no longer active" note.
RegistrationPlanCard registrationPlanCard(const ServicePlanDetails &details)
{
    const ServicePlanDetails::Status status = details.status();
    return { status, details.formattedStartDate(), details.formattedEndDate(), displayText(details.billingPeriod()),
        status == ServicePlanDetails::Status::active
            ? QStringLiteral(
                "An active service plan keeps this Mac covered even after the standard warranty has expired.")
            : QStringLiteral(
                "This service plan is no longer active. Contact support if you think this status is incorrect.") };
}

// Fills the presentation in three stages: header and form, then the code step, then the cards and
// banner, which appear only when a coverage record exists.
RegistrationPresentation presentRegistration(
    const RegistrationInputs &inputs, bool isEditingDetails, Date now, const QTimeZone &zone)
{
    using Status = CoverageRecord::Status;
    RegistrationPresentation p;
    const std::optional<CoverageRecord> &record = inputs.coverageRecord;
    if (record) {
        p.title = QStringLiteral("Device Registered");
        p.subtitle = QStringLiteral("Registration, coverage, and warranty details are shown below.");
    } else {
        p.title = QStringLiteral("Register Device");
        p.subtitle = QStringLiteral("Use your order email, postcode, and this Mac's serial number to check coverage.");
    }

    // For example, with a record and no editing the form hides and the coverage card takes its
    // place; pressing Update Details brings the form back over the card.
    p.showsForm = !record || isEditingDetails;
    p.emailError = inputs.registrationEmailError;
    p.postCodeError = inputs.postCodeError;
    p.serialNumber = inputs.serialNumber;
    if (!inputs.hasUsableSerialNumber)
        p.serialNumberError = AppStore::unusableSerialNumberMessage;
    p.primaryButtonTitle = registrationPrimaryButtonTitle(inputs.isCheckingCoverage, record.has_value());
    // Either a running check or an unusable serial disables the button, matching the card's
    // check-again rule below.
    p.primaryButtonEnabled = !inputs.isCheckingCoverage && inputs.hasUsableSerialNumber;
    p.showsCheckingProgress = inputs.isCheckingCoverage;
    // The error is suppressed while a code step shows, because codeError already shows the same
    // message there. It is also suppressed when it equals a field error: if errorMessage equals
    // the email error, it appears only under the email field.
    if (inputs.checkFailed && !inputs.hasActivationChallenge && inputs.errorMessage
        && inputs.errorMessage != inputs.registrationEmailError && inputs.errorMessage != inputs.postCodeError)
        p.checkError = inputs.errorMessage;

    p.showsCodeStep = inputs.hasActivationChallenge;
    // Always the store's error; it is only seen inside the code step, which is hidden without a
    // challenge.
    p.codeError = inputs.errorMessage;
    p.verifyEnabled = !inputs.isVerifyingActivation;
    p.sendNewCodeEnabled = !inputs.isCheckingCoverage && !inputs.isVerifyingActivation;
    p.showsVerifyingProgress = inputs.isVerifyingActivation;

    // Without a record, coverageCard and planCard stay empty and showsPlanBanner stays false.
    if (!record)
        return p;
    // The status depends on the given now and zone, so the same record can move from active to
    // expiringSoon to expired as the clock advances.
    const Status status = record->status(now, zone);
    // This is null unless the coverage state is a Success, so isCached is false for loading or
    // failed states even when a record exists.
    const auto *success = inputs.coverageState.as<AppDataState<CoverageRecord>::Success>();
    // Missing expiry, order number or postcode all show as "Unknown".
    const QString unknown = QStringLiteral("Unknown");
    p.coverageCard = RegistrationCoverageCard {
        .status = status,
        .serialNumber = record->serialNumber,
        .statusText = record->servicePlanStatus,
        .warrantyExpiry = record->warrantyExpiry.value_or(unknown),
        .daysRemaining = record->warrantyExpiryText(now, zone),
        .orderNumber = record->orderNumber.value_or(unknown),
        .postCode = record->postCode.value_or(unknown),
        .checkedAt = record->checkedAt,
        .isCached = success && success->isCached,
        .checkAgainEnabled = !inputs.isCheckingCoverage && inputs.hasUsableSerialNumber,
        .showsUpdateDetails = !isEditingDetails,
        .showsContactSupport = status == Status::expired || status == Status::expiringSoon,
    };

    const ServicePlanDisplayState &plan = inputs.currentServicePlan;
    // A plan with details shows its card, and the banner appears only if the store offers a plan;
    // needsPlan always shows the banner; notEligible shows neither.
    switch (plan.kind) {
    case ServicePlanDisplayState::Kind::plan:
        if (plan.details)
            p.planCard = registrationPlanCard(*plan.details);
        p.showsPlanBanner = inputs.shouldOfferServicePlan;
        break;
    case ServicePlanDisplayState::Kind::needsPlan:
        p.showsPlanBanner = true;
        break;
    case ServicePlanDisplayState::Kind::notEligible:
        break;
    }
    return p;
}

} // namespace velmorant::ui
