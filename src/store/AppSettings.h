#pragma once

#include "battery/BatteryPreferences.h"
#include "core/AnalyticsConsentRecord.h"
#include "core/JsonCoding.h"
#include "core/Uuid.h"
#include "service/CoverageRecord.h"
#include "service/OrderDetails.h"
#include "tradein/CompletedTradeInIntake.h"
#include "tradein/InstantQuoteEvent.h"
#include "tradein/SellOnboardingDraft.h"
#include "tradein/TradeInEstimate.h"
#include "tradein/TradeInPreparationItem.h"

#include <QString>

#include <optional>
#include <set>
#include <vector>

namespace velmorant {

// Everything the application remembers between runs, stored as one JSON object.
struct AppSettings
{
    static constexpr int legacySchemaVersion = 13;

    int schemaVersion = legacySchemaVersion;
    bool launchAtLoginEnabled = false;
    bool notificationsEnabled = false;
    bool adminPanelVisible = true;
    bool notificationMarketingEnabled = false;
    bool notificationTransactionalEnabled = true;
    bool analyticsEnabled = false;
    bool adsMeasurementEnabled = false;
    std::optional<AnalyticsConsentRecord> analyticsConsentRecord;
    bool hasCompletedOnboarding = false;
    bool orvantaModeEnabled = false;
    QString lastKnownEmail;
    QString lastPostCode;
    std::optional<CoverageRecord> lastCoverage;
    std::optional<OrderDetails> lastOrderDetails;
    bool lastServicePlanEligible = false;
    std::optional<TradeInEstimate> lastTradeInEstimate;
    std::vector<CoverageRecord> coverageHistory;
    std::set<TradeInPreparationItem> completedTradeInPreparationItems;
    std::optional<SellOnboardingDraft> sellOnboardingDraft;
    std::optional<CompletedTradeInIntake> lastCompletedTradeInIntake;
    Uuid instantQuoteInstallationID;
    std::vector<InstantQuoteEvent> pendingInstantQuoteEvents;
    std::vector<InstantQuoteEvent> rejectedInstantQuoteEvents;
    BatteryPreferences batteryPreferences { false, BatteryPreferences::defaultThresholdCelsius };

    // The default record, made once per process: every copy carries the same installation
    // identifier, drawn at random on first use.
    static const AppSettings &defaultValue();

    bool operator==(const AppSettings &) const = default;
};

// Lenient decoding: a missing or null key takes a fixed value (mostly the default, but
// onboarding reads as completed and a missing installation identifier is drawn anew);
// a present value of the wrong type, or a nested record that fails, fails the record.
void toJson(JsonWriter &out, const AppSettings &value);
void fromJson(const JsonReader &in, AppSettings &out);

} // namespace velmorant
