/*
 * Checks how the stored settings record reads from JSON and writes back to it. Every row goes
 * through the decode helper, which pins the installation identifier so results can be compared
 * with plain equality. The tests cover several behaviours: defaults for missing or null keys,
 * clamping and consent rules, the coverage-history fallback, rejection of wrong types in any
 * nested record, whole numbers past 32 bits, and an encoder that leaves out absent optionals. Each
 * encode test also round-trips the record to show the format reads back unchanged.
 */
#include "store/AppSettings.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <functional>

namespace app_settings_test {

using namespace velmorant;

namespace {

// Pinned identifier put into every decoded object that lacks one. An empty object otherwise draws
// a random identifier on each decode, as the first test shows, and two decodes would never compare
// equal.
const Uuid installationID = *Uuid::fromString(u"0B5C7E2A-41D3-4F6E-9A8B-7C6D5E4F3A21");

// The same coverage record that coverage() builds, written as stored JSON, with checkedAt as a
// plain number of seconds.
const char coverageJson[]
    = R"({"serialNumber":"C02XY1234567","servicePlanStatus":"Device Registered","checkedAt":762000000.5})";

// Builds the record that coverageJson decodes to. Passing another serial number gives a second,
// distinct record for the history rows.
CoverageRecord coverage(const char *serialNumber = "C02XY1234567")
{
    CoverageRecord record;
    record.serialNumber = QString::fromLatin1(serialNumber);
    record.servicePlanStatus = QStringLiteral("Device Registered");
    record.checkedAt = Date { 762000000.5 };
    return record;
}

// Decodes an object, pinning the installation identifier unless the object carries one.
AppSettings decode(const char *json)
{
    // A malformed document yields an empty object here rather than an error. That is why the
    // syntax-error and non-object cases at the end of the failure test call decodeJson directly.
    QJsonObject object = QJsonDocument::fromJson(json).object();
    // Only inserted when absent, so rows that carry their own identifier, valid or not, exercise
    // its parsing.
    if (!object.contains(u"instantQuoteInstallationID"))
        object.insert(u"instantQuoteInstallationID", installationID.toString());
    return decodeJsonValue<AppSettings>(object);
}

// What an empty stored object reads as, with the pinned identifier.
AppSettings emptyObjectRecord()
{
    // Differs from defaultValue in one flag: an empty stored object reads onboarding as completed.
    // The default record has it false, and only an explicit false in the stored object keeps it
    // false.
    AppSettings record = AppSettings::defaultValue();
    record.hasCompletedOnboarding = true;
    record.instantQuoteInstallationID = installationID;
    return record;
}

// The default record is one shared instance, so repeated calls return the same address and the
// same installation identifier.
TEST(AppSettings, DefaultRecordIsSharedWithinARun)
{
    const AppSettings &record = AppSettings::defaultValue();
    EXPECT_EQ(record.schemaVersion, 13);
    EXPECT_TRUE(record.adminPanelVisible);
    EXPECT_TRUE(record.notificationTransactionalEnabled);
    // Every flag in this list starts false, in contrast to the two flags checked just above.
    for (bool flag : { record.launchAtLoginEnabled, record.notificationsEnabled, record.notificationMarketingEnabled,
             record.analyticsEnabled, record.adsMeasurementEnabled, record.hasCompletedOnboarding,
             record.orvantaModeEnabled, record.lastServicePlanEligible })
        EXPECT_FALSE(flag);
    EXPECT_TRUE(record.lastKnownEmail.isEmpty() && record.lastPostCode.isEmpty());
    EXPECT_FALSE(record.analyticsConsentRecord || record.lastCoverage || record.lastOrderDetails
        || record.lastTradeInEstimate || record.sellOnboardingDraft || record.lastCompletedTradeInIntake);
    EXPECT_TRUE(record.coverageHistory.empty() && record.completedTradeInPreparationItems.empty());
    EXPECT_TRUE(record.pendingInstantQuoteEvents.empty() && record.rejectedInstantQuoteEvents.empty());
    EXPECT_FALSE(record.instantQuoteInstallationID.isNull());
    // The decode rows below show the first field following the alerts-enabled key and the second
    // the alert threshold.
    EXPECT_EQ(record.batteryPreferences, (BatteryPreferences { false, 35 }));

    EXPECT_EQ(AppSettings::defaultValue().instantQuoteInstallationID, record.instantQuoteInstallationID);
    EXPECT_EQ(&AppSettings::defaultValue(), &record);

    // An empty object draws its own identifier, anew on each decode.
    const auto first = decodeJson<AppSettings>("{}");
    const auto second = decodeJson<AppSettings>("{}");
    EXPECT_NE(first.instantQuoteInstallationID, record.instantQuoteInstallationID);
    EXPECT_NE(first.instantQuoteInstallationID, second.instantQuoteInstallationID);
    EXPECT_FALSE(first.instantQuoteInstallationID.isNull());
}

// Each row lists only how its decoded result differs from emptyObjectRecord. The schema version
// below 13, or null, reads as 13, while higher values are kept. Ads measurement survives only
// alongside analyticsEnabled true: with analytics false, null or missing it reads false. Duplicate
// preparation items collapse. A lowercase identifier equals its uppercase parse. The battery
// threshold is clamped, so 50 becomes 45 and 10 becomes 30. The heat-protection keys fill the same
// two fields.
TEST(AppSettings, MissingAndNullKeysTakeFixedValues)
{
    struct Row
    {
        const char *json;
        // Applied to a fresh copy of emptyObjectRecord. An empty lambda means the row must decode
        // exactly to that record.
        std::function<void(AppSettings &)> expected; // changes to the empty-object record
    };
    const Row rows[] = {
        { "{}", [](AppSettings &) {} },
        { R"({"unknownKey":[1,2],"schemaVersion":13})", [](AppSettings &) {} },
        { R"({"schemaVersion":7})", [](AppSettings &) {} },
        { R"({"schemaVersion":-1})", [](AppSettings &) {} },
        { R"({"schemaVersion":null})", [](AppSettings &) {} },
        { R"({"schemaVersion":14})", [](AppSettings &s) { s.schemaVersion = 14; } },
        { R"({"schemaVersion":20})", [](AppSettings &s) { s.schemaVersion = 20; } },
        { R"({"analyticsEnabled":false,"adsMeasurementEnabled":true})", [](AppSettings &) {} },
        { R"({"adsMeasurementEnabled":true})", [](AppSettings &) {} },
        { R"({"analyticsEnabled":null,"adsMeasurementEnabled":true})", [](AppSettings &) {} },
        { R"({"analyticsEnabled":true,"adsMeasurementEnabled":true})",
            [](AppSettings &s) { s.analyticsEnabled = s.adsMeasurementEnabled = true; } },
        { R"({"analyticsEnabled":true})", [](AppSettings &s) { s.analyticsEnabled = true; } },
        { R"({"hasCompletedOnboarding":null})", [](AppSettings &) {} },
        { R"({"hasCompletedOnboarding":false})", [](AppSettings &s) { s.hasCompletedOnboarding = false; } },
        { R"({"adminPanelVisible":false,"notificationTransactionalEnabled":false})",
            [](AppSettings &s) { s.adminPanelVisible = s.notificationTransactionalEnabled = false; } },
        { R"({"adminPanelVisible":null,"notificationTransactionalEnabled":null})", [](AppSettings &) {} },
        { R"({"launchAtLoginEnabled":true,"notificationsEnabled":true,"notificationMarketingEnabled":true,
             "orvantaModeEnabled":true,"lastServicePlanEligible":true})",
            [](AppSettings &s) {
                s.launchAtLoginEnabled = s.notificationsEnabled = s.notificationMarketingEnabled = true;
                s.orvantaModeEnabled = s.lastServicePlanEligible = true;
            } },
        { R"({"lastKnownEmail":null,"lastPostCode":"SW1A 1AA"})",
            [](AppSettings &s) { s.lastPostCode = QStringLiteral("SW1A 1AA"); } },
        { R"({"completedTradeInPreparationItems":["eraseMac","backUpMac","eraseMac"]})",
            [](AppSettings &s) {
                // The stored array eraseMac, backUpMac, eraseMac comes out as these two items in
                // this order.
                s.completedTradeInPreparationItems
                    = { TradeInPreparationItem::backUpMac, TradeInPreparationItem::eraseMac };
            } },
        { R"({"instantQuoteInstallationID":"a1b2c3d4-0000-4000-8000-00000000000f"})",
            [](AppSettings &s) {
                s.instantQuoteInstallationID = *Uuid::fromString(u"A1B2C3D4-0000-4000-8000-00000000000F");
            } },
        { R"({"pendingInstantQuoteEvents":null,"rejectedInstantQuoteEvents":[]})", [](AppSettings &) {} },
        { R"({"lastTradeInEstimate":null,"sellOnboardingDraft":null,"lastCompletedTradeInIntake":null})",
            [](AppSettings &) {} },
        { R"({"batteryPreferences":null})", [](AppSettings &) {} },
        { R"({"batteryPreferences":{}})", [](AppSettings &) {} },
        { R"({"batteryPreferences":{"temperatureAlertsEnabled":true,"temperatureAlertThresholdCelsius":50}})",
            [](AppSettings &s) {
                s.batteryPreferences = { true, 45 };
            } },
        { R"({"batteryPreferences":{"temperatureAlertThresholdCelsius":10}})",
            [](AppSettings &s) {
                s.batteryPreferences = { false, 30 };
            } },
        { R"({"batteryPreferences":{"heatProtectionEnabled":true,"heatLimitCelsius":40}})",
            [](AppSettings &s) {
                s.batteryPreferences = { true, 40 };
            } },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.json);
        // A fresh copy for each row, so changes made by one row's lambda never leak into the next.
        AppSettings expected = emptyObjectRecord();
        row.expected(expected);
        EXPECT_EQ(decode(row.json), expected);
    }
}

// When coverageHistory is missing or null, the history becomes a one-item list holding
// lastCoverage. An explicit array, even an empty one, is kept exactly as given. With no
// lastCoverage and no history, both stay empty.
TEST(AppSettings, CoverageHistoryFallsBackToTheLastCoverage)
{
    const QString last = QString::fromLatin1(coverageJson);
    // Same JSON with only the serial number changed, so the history rows can tell the two records
    // apart.
    const QString other = QString::fromLatin1(coverageJson).replace("C02XY1234567", "C02OTHER");
    struct Row
    {
        QString json;
        std::optional<CoverageRecord> lastCoverage;
        std::vector<CoverageRecord> history;
    };
    const Row rows[] = {
        { "{\"lastCoverage\":" + last + "}", coverage(), { coverage() } },
        { "{\"lastCoverage\":" + last + ",\"coverageHistory\":null}", coverage(), { coverage() } },
        { "{\"lastCoverage\":" + last + ",\"coverageHistory\":[]}", coverage(), {} },
        { "{\"lastCoverage\":" + last + ",\"coverageHistory\":[" + other + "]}", coverage(), { coverage("C02OTHER") } },
        { "{\"coverageHistory\":[" + other + "," + last + "]}", std::nullopt, { coverage("C02OTHER"), coverage() } },
        { "{\"lastCoverage\":null}", std::nullopt, {} },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.json.toStdString());
        const AppSettings settings = decode(row.json.toUtf8().constData());
        EXPECT_EQ(settings.lastCoverage, row.lastCoverage);
        EXPECT_EQ(settings.coverageHistory, row.history);
    }
}

// One bad field anywhere, however deeply nested, makes the whole decode throw rather than fall
// back to a default. The rows cover a bool given as a string or a number, a fractional or quoted
// version number, and nested records missing required keys. They also include an unknown enum
// value, a consent record with an unknown source, one with no notice version, and one with a null
// bool.
TEST(AppSettings, AWrongTypeOrAFailingNestedRecordFailsTheWholeRecord)
{
    const char *const rows[] = {
        R"({"launchAtLoginEnabled":"true"})",
        R"({"hasCompletedOnboarding":1})",
        R"({"schemaVersion":"14"})",
        R"({"schemaVersion":14.5})",
        R"({"lastKnownEmail":5})",
        R"({"coverageHistory":{}})",
        R"({"coverageHistory":[null]})",
        R"({"lastCoverage":{"serialNumber":"C02","servicePlanStatus":"x"}})",
        R"({"lastOrderDetails":{"orderNumber":"1001"}})",
        R"({"completedTradeInPreparationItems":["backUpMac","paintIt"]})",
        R"({"instantQuoteInstallationID":"not-a-uuid"})",
        R"({"pendingInstantQuoteEvents":[{}]})",
        R"({"rejectedInstantQuoteEvents":{}})",
        R"({"batteryPreferences":[]})",
        R"({"lastTradeInEstimate":{"displayValue":"£390.00"}})",
        R"({"sellOnboardingDraft":{}})",
        R"({"lastCompletedTradeInIntake":{}})",
        R"({"analyticsConsentRecord":{"analyticsEnabled":true,"adsMeasurementEnabled":false,"updatedAt":1,
            "source":"email","noticeVersion":"2025-01"}})",
        R"({"analyticsConsentRecord":{"analyticsEnabled":true,"adsMeasurementEnabled":false,"updatedAt":1,
            "source":"settings"}})",
        R"({"analyticsConsentRecord":{"analyticsEnabled":true,"adsMeasurementEnabled":null,"updatedAt":1,
            "source":"onboarding","noticeVersion":"2025-01"}})",
    };
    for (const char *json : rows) {
        SCOPED_TRACE(json);
        EXPECT_THROW(decode(json), DecodingError);
    }
    // A top-level array and a truncated document go to decodeJson directly, because the decode
    // helper would turn both into an empty object.
    EXPECT_THROW(decodeJson<AppSettings>("[]"), DecodingError);
    EXPECT_THROW(decodeJson<AppSettings>("{\"schemaVersion\":"), DecodingError);
}

// The schema version, item count and signed item quantity all hold 3,000,000,000 in magnitude,
// past the 32-bit range. They must survive both decoding and a full encode–decode round trip.
TEST(AppSettings, WholeNumbersBeyondThirtyTwoBitsLoad)
{
    const AppSettings settings = decode(R"({"schemaVersion":3000000000,"lastOrderDetails":{"orderNumber":"1001",
        "itemQuantity":3000000000,"canRequestRMA":false,"canBeReturned":false,"canCancel":false,"billing":{},
        "delivery":{},"items":[{"name":"Laptop","quantity":-3000000000}],"checkedAt":762000000}})");
    EXPECT_EQ(settings.schemaVersion, 3'000'000'000);
    ASSERT_TRUE(settings.lastOrderDetails);
    EXPECT_EQ(settings.lastOrderDetails->itemQuantity, 3'000'000'000);
    EXPECT_EQ(settings.lastOrderDetails->items.at(0).quantity, -3'000'000'000);
    EXPECT_EQ(decodeJson<AppSettings>(encodeJson(settings)), settings);
}

// An absent optional such as lastOrderDetails is left out of the encoded object, not written as
// null. Dates are written as raw seconds, 760000000.25 here. The consent source is written as its
// name, preparation items as a string array, and the identifier in its toString form.
TEST(AppSettings, EncodingWritesEveryPresentKeyAndNoNulls)
{
    AppSettings settings = AppSettings::defaultValue();
    settings.schemaVersion = 20;
    settings.analyticsEnabled = true;
    settings.adsMeasurementEnabled = true;
    settings.analyticsConsentRecord
        = AnalyticsConsentRecord { true, true, Date { 760000000.25 }, AnalyticsConsentRecord::Source::settings, "3" };
    settings.lastCoverage = coverage();
    settings.coverageHistory = { coverage(), coverage("C02OTHER") };
    settings.completedTradeInPreparationItems = { TradeInPreparationItem::disableFindMy };

    const QJsonObject object = encodeJsonValue(settings).toObject();
    EXPECT_EQ(object.value(u"schemaVersion"), 20);
    EXPECT_FALSE(object.contains(u"lastOrderDetails"));
    for (auto it = object.begin(); it != object.end(); ++it)
        EXPECT_FALSE(it->isNull()) << it.key().toStdString();
    EXPECT_EQ(object.value(u"analyticsConsentRecord").toObject().value(u"updatedAt"), 760000000.25);
    EXPECT_EQ(object.value(u"analyticsConsentRecord").toObject().value(u"source"), "settings");
    EXPECT_EQ(object.value(u"completedTradeInPreparationItems"), QJsonArray { "disableFindMy" });
    EXPECT_EQ(object.value(u"instantQuoteInstallationID"), settings.instantQuoteInstallationID.toString());

    EXPECT_EQ(decodeJson<AppSettings>(encodeJson(settings)), settings);
}

} // namespace

} // namespace app_settings_test
