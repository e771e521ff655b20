#include "store/AppSettings.h"

namespace velmorant {

const AppSettings &AppSettings::defaultValue()
{
    static const AppSettings record = [] {
        AppSettings value;
        value.instantQuoteInstallationID = Uuid::random();
        return value;
    }();
    return record;
}

void toJson(JsonWriter &out, const AppSettings &value)
{
    out.set(u"schemaVersion", value.schemaVersion);
    out.set(u"launchAtLoginEnabled", value.launchAtLoginEnabled);
    out.set(u"notificationsEnabled", value.notificationsEnabled);
    out.set(u"adminPanelVisible", value.adminPanelVisible);
    out.set(u"notificationMarketingEnabled", value.notificationMarketingEnabled);
    out.set(u"notificationTransactionalEnabled", value.notificationTransactionalEnabled);
    out.set(u"analyticsEnabled", value.analyticsEnabled);
    out.set(u"adsMeasurementEnabled", value.adsMeasurementEnabled);
    out.set(u"analyticsConsentRecord", value.analyticsConsentRecord);
    out.set(u"hasCompletedOnboarding", value.hasCompletedOnboarding);
    out.set(u"orvantaModeEnabled", value.orvantaModeEnabled);
    out.set(u"lastKnownEmail", value.lastKnownEmail);
    out.set(u"lastPostCode", value.lastPostCode);
    out.set(u"lastCoverage", value.lastCoverage);
    out.set(u"lastOrderDetails", value.lastOrderDetails);
    out.set(u"lastServicePlanEligible", value.lastServicePlanEligible);
    out.set(u"lastTradeInEstimate", value.lastTradeInEstimate);
    out.set(u"coverageHistory", value.coverageHistory);
    out.set(u"completedTradeInPreparationItems", value.completedTradeInPreparationItems);
    out.set(u"sellOnboardingDraft", value.sellOnboardingDraft);
    out.set(u"lastCompletedTradeInIntake", value.lastCompletedTradeInIntake);
    out.set(u"instantQuoteInstallationID", value.instantQuoteInstallationID);
    out.set(u"pendingInstantQuoteEvents", value.pendingInstantQuoteEvents);
    out.set(u"rejectedInstantQuoteEvents", value.rejectedInstantQuoteEvents);
    out.set(u"batteryPreferences", value.batteryPreferences);
}

void fromJson(const JsonReader &in, AppSettings &out)
{
    const auto version = in.optional<int>(u"schemaVersion");
    out.schemaVersion
        = version && *version > AppSettings::legacySchemaVersion ? *version : AppSettings::legacySchemaVersion;
    out.launchAtLoginEnabled = in.optional<bool>(u"launchAtLoginEnabled").value_or(false);
    out.notificationsEnabled = in.optional<bool>(u"notificationsEnabled").value_or(false);
    out.adminPanelVisible = in.optional<bool>(u"adminPanelVisible").value_or(true);
    out.notificationMarketingEnabled = in.optional<bool>(u"notificationMarketingEnabled").value_or(false);
    out.notificationTransactionalEnabled = in.optional<bool>(u"notificationTransactionalEnabled").value_or(true);
    out.analyticsEnabled = in.optional<bool>(u"analyticsEnabled").value_or(false);
    // Advertising measurement never outlives consent to analytics.
    out.adsMeasurementEnabled = in.optional<bool>(u"adsMeasurementEnabled").value_or(false) && out.analyticsEnabled;
    out.analyticsConsentRecord = in.optional<AnalyticsConsentRecord>(u"analyticsConsentRecord");
    // Records from before first-run setup existed belong to owners who are past it.
    out.hasCompletedOnboarding = in.optional<bool>(u"hasCompletedOnboarding").value_or(true);
    out.orvantaModeEnabled = in.optional<bool>(u"orvantaModeEnabled").value_or(false);
    out.lastKnownEmail = in.optional<QString>(u"lastKnownEmail").value_or(QString());
    out.lastPostCode = in.optional<QString>(u"lastPostCode").value_or(QString());
    out.lastCoverage = in.optional<CoverageRecord>(u"lastCoverage");
    out.lastOrderDetails = in.optional<OrderDetails>(u"lastOrderDetails");
    out.lastServicePlanEligible = in.optional<bool>(u"lastServicePlanEligible").value_or(false);
    out.lastTradeInEstimate = in.optional<TradeInEstimate>(u"lastTradeInEstimate");
    if (auto history = in.optional<std::vector<CoverageRecord>>(u"coverageHistory"))
        out.coverageHistory = std::move(*history);
    else if (out.lastCoverage)
        out.coverageHistory = { *out.lastCoverage };
    else
        out.coverageHistory.clear();
    out.completedTradeInPreparationItems
        = in.optional<std::set<TradeInPreparationItem>>(u"completedTradeInPreparationItems")
              .value_or(std::set<TradeInPreparationItem> {});
    out.sellOnboardingDraft = in.optional<SellOnboardingDraft>(u"sellOnboardingDraft");
    out.lastCompletedTradeInIntake = in.optional<CompletedTradeInIntake>(u"lastCompletedTradeInIntake");
    if (auto id = in.optional<Uuid>(u"instantQuoteInstallationID"))
        out.instantQuoteInstallationID = *id;
    else
        out.instantQuoteInstallationID = Uuid::random();
    out.pendingInstantQuoteEvents = in.optional<std::vector<InstantQuoteEvent>>(u"pendingInstantQuoteEvents")
                                        .value_or(std::vector<InstantQuoteEvent> {});
    out.rejectedInstantQuoteEvents = in.optional<std::vector<InstantQuoteEvent>>(u"rejectedInstantQuoteEvents")
                                         .value_or(std::vector<InstantQuoteEvent> {});
    if (auto preferences = in.optional<BatteryPreferences>(u"batteryPreferences")) {
        preferences->temperatureAlertThresholdCelsius
            = BatteryPreferences::clampedThreshold(preferences->temperatureAlertThresholdCelsius);
        out.batteryPreferences = *preferences;
    } else {
        out.batteryPreferences = BatteryPreferences { false, BatteryPreferences::defaultThresholdCelsius };
    }
}

} // namespace velmorant
