#pragma once

#include "core/Date.h"
#include "core/DeviceProfile.h"
#include "service/CoverageRecord.h"
#include "service/OrderDetails.h"
#include "tradein/CompletedTradeInIntake.h"
#include "tradein/TradeInEstimate.h"

#include <QTimeZone>
#include <QUrl>

#include <optional>

namespace velmorant {

// Everything the application reminders are built from, filled by the store at one moment.
struct ReminderInput
{
    bool notificationsEnabled = false; // the application's own switch
    bool notificationMarketingEnabled = false;
    bool notificationTransactionalEnabled = false;
    bool lastServicePlanEligible = false;
    std::optional<CoverageRecord> coverageRecord; // the current one
    std::optional<CoverageRecord> lastCoverage; // the saved one, used without a current one
    std::optional<OrderDetails> orderDetails;
    std::optional<OrderDetails> lastOrderDetails;
    std::optional<CompletedTradeInIntake> lastCompletedTradeInIntake;
    std::optional<TradeInEstimate> estimateStateValue; // the estimate the estimate state carries
    std::optional<TradeInEstimate> lastTradeInEstimate;
    DeviceProfile deviceProfile;
    bool hasInstallationRecord = false; // for deviceProfile.serialNumber
    Date now;
    QTimeZone zone;
    QUrl storefrontURL;
};

} // namespace velmorant
