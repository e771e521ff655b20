#pragma once

#include "core/AppDataState.h"
#include "core/Date.h"
#include "service/CoverageRecord.h"

#include <QString>
#include <QTimeZone>

#include <optional>

namespace velmorant {
class AppStore;
}

namespace velmorant::ui {

// What the registration screen reads of the store.
struct RegistrationInputs
{
    std::optional<CoverageRecord> coverageRecord;
    AppDataState<CoverageRecord> coverageState;
    bool hasActivationChallenge = false;
    bool isCheckingCoverage = false;
    bool isVerifyingActivation = false;
    std::optional<QString> registrationEmailError;
    std::optional<QString> postCodeError;
    std::optional<QString> errorMessage;
    bool checkFailed = false; // the last coverage check ended in a failure
    QString serialNumber;
    bool hasUsableSerialNumber = true;
    ServicePlanDisplayState currentServicePlan;
    bool shouldOfferServicePlan = false;
};

RegistrationInputs registrationInputs(const AppStore &store);

struct RegistrationCoverageCard
{
    CoverageRecord::Status status = CoverageRecord::Status::unknown;
    QString serialNumber;
    QString statusText; // as stored
    QString warrantyExpiry; // as stored, "Unknown" when absent
    QString daysRemaining;
    QString orderNumber;
    QString postCode;
    Date checkedAt;
    bool isCached = false; // only a cached success of the coverage state
    bool checkAgainEnabled = true;
    bool showsUpdateDetails = true;
    bool showsContactSupport = false; // expired or expiring soon

    bool operator==(const RegistrationCoverageCard &) const = default;
};

struct RegistrationPlanCard
{
    ServicePlanDetails::Status status = ServicePlanDetails::Status::unknown;
    QString startDate;
    QString endDate;
    QString billingPeriod;
    QString note;

    bool operator==(const RegistrationPlanCard &) const = default;
};

struct RegistrationPresentation
{
    QString title;
    QString subtitle;

    bool showsForm = false;
    std::optional<QString> emailError;
    std::optional<QString> postCodeError;
    QString serialNumber;
    // A serial number no check can use: said under the serial, and no check can start.
    std::optional<QString> serialNumberError;
    QString primaryButtonTitle;
    bool primaryButtonEnabled = true;
    bool showsCheckingProgress = false;
    // A failed check's words (the key store's or the service's) while no code step shows the
    // store's error: under the form's buttons, or under the card's while the form is closed. Not
    // repeated when they are already a field's error.
    std::optional<QString> checkError;

    bool showsCodeStep = false;
    std::optional<QString> codeError;
    bool verifyEnabled = true;
    bool sendNewCodeEnabled = true;
    bool showsVerifyingProgress = false;

    std::optional<RegistrationCoverageCard> coverageCard;
    std::optional<RegistrationPlanCard> planCard;
    bool showsPlanBanner = false;
};

// `isEditingDetails` is the screen's own flag; `now` and `zone` are the store's clock and zone.
RegistrationPresentation presentRegistration(
    const RegistrationInputs &inputs, bool isEditingDetails, Date now, const QTimeZone &zone);

// "Checking" while a check runs, else "Refresh Registration" with a record, else "Check Coverage".
QString registrationPrimaryButtonTitle(bool isCheckingCoverage, bool hasCoverageRecord);
RegistrationPlanCard registrationPlanCard(const ServicePlanDetails &details);

} // namespace velmorant::ui
