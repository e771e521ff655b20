#pragma once

#include "core/AppDataState.h"
#include "core/Date.h"
#include "core/DeviceProfile.h"
#include "core/RegistrationStatus.h"
#include "service/CoverageRecord.h"
#include "tradein/TradeInEstimate.h"
#include "ui/screens/ScreenTexts.h"

#include <QString>
#include <QTimeZone>

#include <optional>
#include <vector>

namespace velmorant {
class AppStore;
}

namespace velmorant::ui {

// What the overview reads of the store.
struct OverviewInputs
{
    DeviceProfile deviceProfile;
    bool sellingMode = false; // settings.orvantaModeEnabled
    AppDataState<TradeInEstimate> estimateState;
    std::optional<CoverageRecord> coverageRecord;
    AppDataState<CoverageRecord> coverageState;
    AppDataState<RegistrationStatus> registrationState;
    QString registrationEmail;
    bool shouldOfferServicePlan = false;
    ServicePlanDisplayState currentServicePlan;
};

OverviewInputs overviewInputs(const AppStore &store);

// What a button of the overview does; `argument` is the entry point of startTradeIn or the
// section of selectSection.
struct OverviewAction
{
    enum class Kind { refreshDeviceInfo, startTradeIn, selectSection, openWarrantyForm };

    Kind kind = Kind::selectSection;
    QString argument;

    bool operator==(const OverviewAction &) const = default;
};

// The next-step card; with showsServicePlanOffer the card is the plan offer and only the action
// (the warranty form) is used.
struct OverviewNextStep
{
    QString title;
    QString message;
    QString buttonTitle;
    QString symbol;
    OverviewAction action;
    bool showsServicePlanOffer = false;

    bool operator==(const OverviewNextStep &) const = default;
};

struct OverviewDeviceCard
{
    QString modelName;
    QString detailText; // "Apple M2 • 16GB Memory • 512GB SSD Storage"
    QString serialNumber;
    bool isClickable = false; // opens My Mac; only in the buying form
};

struct OverviewRegistrationCard
{
    QString value;
    QString detail;
    QString footnote;
};

struct OverviewCoverageCard
{
    std::optional<CoverageRecord> coverage;
    ServicePlanDisplayState servicePlan;
    bool isCached = false;
};

struct OverviewEstimateCard
{
    QString cashText;
    QString storeCreditText;
    QString note;
    QString accessibilityValue; // "Cash …, Store Credit …"
    bool showsProgress = false;
    std::optional<Date> checkedAt; // for the freshness caption
    bool isCached = false;
    // Opens the trade-in section. The buying form does not list that section, so there the card
    // is no button and only its inner buttons act.
    bool isClickable = false;
};

struct OverviewPresentation
{
    QString subtitle;
    OverviewNextStep nextStep;
    std::vector<MessageText> deviceIssues;
    bool sellingForm = false;
    // Buying form: the estimate card takes the previous-Mac card's place once the warranty has run out.
    bool showsEstimateInBuyingForm = false;
    OverviewDeviceCard deviceCard;
    OverviewRegistrationCard registrationCard;
    OverviewCoverageCard coverageCard;
    OverviewEstimateCard estimateCard;
};

OverviewPresentation presentOverview(const OverviewInputs &inputs, Date now, const QTimeZone &zone);

// The parts, each from the values it reads.
bool isSerialMissing(const DeviceProfile &profile);
OverviewNextStep overviewNextStep(const OverviewInputs &inputs, Date now, const QTimeZone &zone);
std::vector<MessageText> overviewDeviceIssues(const OverviewInputs &inputs, Date now, const QTimeZone &zone);
// chip • memory • storage.
QString deviceDetailText(const DeviceProfile &profile);
QString registrationStatusText(
    const AppDataState<RegistrationStatus> &state, const std::optional<CoverageRecord> &coverageRecord);
std::optional<Date> registrationCheckedAt(const AppDataState<RegistrationStatus> &state);
// "Not checked yet", "Checked today" (the calendar day of `now` in `zone`) or "Checked earlier".
QString registrationFootnote(const AppDataState<RegistrationStatus> &state, Date now, const QTimeZone &zone);
OverviewEstimateCard overviewEstimateCard(const AppDataState<TradeInEstimate> &state, bool sellingForm);

} // namespace velmorant::ui
