/*
 * Declares the settings record with its default values and the table that maps each field to its
 * JSON key. fromJson reads the listed keys through readFields and then applies its fixups. The
 * coverageHistory entry is also kept as its own constant because decoding asks by its name whether
 * that key was present.
 */
#pragma once

#include "battery/BatteryPreferences.h"
#include "core/AnalyticsConsentRecord.h"
#include "core/JsonFields.h"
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
    // Floor for schemaVersion after decoding: fromJson raises any lower stored value to it, so a
    // record stored with 5 reads back as 13 and one with 20 stays 20.
    static constexpr qint64 legacySchemaVersion = 13;

    qint64 schemaVersion = legacySchemaVersion;
    bool launchAtLoginEnabled = false;
    bool notificationsEnabled = false;
    bool adminPanelVisible = true;
    bool notificationMarketingEnabled = false;
    bool notificationTransactionalEnabled = true;
    bool analyticsEnabled = false;
    // Decoding forces this false whenever analyticsEnabled is false, so a stored true without
    // analytics consent reads back as false.
    bool adsMeasurementEnabled = false;
    std::optional<AnalyticsConsentRecord> analyticsConsentRecord;
    // False only for a brand-new record; fromJson sets it true before reading, so a stored record
    // without the key counts as past onboarding.
    bool hasCompletedOnboarding = false;
    bool orvantaModeEnabled = false;
    QString lastKnownEmail;
    QString lastPostCode;
    std::optional<CoverageRecord> lastCoverage;
    std::optional<OrderDetails> lastOrderDetails;
    bool lastServicePlanEligible = false;
    std::optional<TradeInEstimate> lastTradeInEstimate;
    // When the stored record lacks this key but has lastCoverage, decoding starts the history with
    // that single record.
    std::vector<CoverageRecord> coverageHistory;
    std::set<TradeInPreparationItem> completedTradeInPreparationItems;
    std::optional<SellOnboardingDraft> sellOnboardingDraft;
    std::optional<CompletedTradeInIntake> lastCompletedTradeInIntake;
    // The default record draws it once per process; fromJson draws a fresh one before reading,
    // which a stored value then replaces.
    Uuid instantQuoteInstallationID;
    std::vector<InstantQuoteEvent> pendingInstantQuoteEvents;
    std::vector<InstantQuoteEvent> rejectedInstantQuoteEvents;
    // Temperature alerts start off, at the battery module's default threshold.
    BatteryPreferences batteryPreferences { false, BatteryPreferences::defaultThresholdCelsius };

    // The default record, made once per process: every copy carries the same installation
    // identifier, drawn at random on first use.
    static const AppSettings &defaultValue();

    bool operator==(const AppSettings &) const = default;
};

// Lenient decoding: a missing or null key takes a fixed value (mostly the default, but
// onboarding reads as completed and a missing installation identifier is drawn anew);
// a present value of the wrong type, or a nested record that fails, fails the record.
void fromJson(const JsonReader &in, AppSettings &out);

// The optional nested records are listed without the fallback rule; every other field carries it.
template <> struct JsonFields<AppSettings>
{
    using R = AppSettings;
    static constexpr auto fallback = FieldRule::fallback;
    // A named constant so fromJson can test for its key by name; the tuple reuses the same
    // constant, so the name lives in one place.
    static constexpr auto coverageHistory = field(u"coverageHistory", &R::coverageHistory, fallback);
    static constexpr std::tuple fields {
        field(u"schemaVersion", &R::schemaVersion, fallback),
        field(u"launchAtLoginEnabled", &R::launchAtLoginEnabled, fallback),
        field(u"notificationsEnabled", &R::notificationsEnabled, fallback),
        field(u"adminPanelVisible", &R::adminPanelVisible, fallback),
        field(u"notificationMarketingEnabled", &R::notificationMarketingEnabled, fallback),
        field(u"notificationTransactionalEnabled", &R::notificationTransactionalEnabled, fallback),
        field(u"analyticsEnabled", &R::analyticsEnabled, fallback),
        field(u"adsMeasurementEnabled", &R::adsMeasurementEnabled, fallback),
        field(u"analyticsConsentRecord", &R::analyticsConsentRecord),
        field(u"hasCompletedOnboarding", &R::hasCompletedOnboarding, fallback),
        field(u"orvantaModeEnabled", &R::orvantaModeEnabled, fallback),
        field(u"lastKnownEmail", &R::lastKnownEmail, fallback),
        field(u"lastPostCode", &R::lastPostCode, fallback),
        field(u"lastCoverage", &R::lastCoverage),
        field(u"lastOrderDetails", &R::lastOrderDetails),
        field(u"lastServicePlanEligible", &R::lastServicePlanEligible, fallback),
        field(u"lastTradeInEstimate", &R::lastTradeInEstimate),
        coverageHistory,
        field(u"completedTradeInPreparationItems", &R::completedTradeInPreparationItems, fallback),
        field(u"sellOnboardingDraft", &R::sellOnboardingDraft),
        field(u"lastCompletedTradeInIntake", &R::lastCompletedTradeInIntake),
        field(u"instantQuoteInstallationID", &R::instantQuoteInstallationID, fallback),
        field(u"pendingInstantQuoteEvents", &R::pendingInstantQuoteEvents, fallback),
        field(u"rejectedInstantQuoteEvents", &R::rejectedInstantQuoteEvents, fallback),
        field(u"batteryPreferences", &R::batteryPreferences, fallback),
    };
};

} // namespace velmorant
