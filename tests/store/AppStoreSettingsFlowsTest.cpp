/*
 * Tests the store's settings flows: recording analytics consent, switching app mode, screen and
 * checkout analytics, the launch-at-login switch, reminder consent switches and the notification
 * permission request. launchWith seeds default settings through a callback, persists them and
 * builds the store with the steerable login service. It then waits for startup and clears the
 * recorded analytics, so each check sees only what the test's own action reports. Looping tests
 * call TearDown and replace the fake they vary before relaunching, so every row starts with a
 * fresh store and fresh recordings.
 */
#include "core/LaunchAtLoginService.h"
#include "support/AppStoreFixture.h"

#include <gtest/gtest.h>

namespace app_store_settings_flows_test {

using namespace velmorant;
using namespace velmorant::test;

namespace {

// A login item the test steers: refuses when told to, else takes the wanted state.
class FakeLaunchAtLoginService : public LaunchAtLoginServicing
{
public:
    bool isEnabled() const override { return enabled; }
    // onSet runs before the refusal check, so a test can read the store's state mid-change whether
    // or not the change is refused; a refusal throws and leaves enabled unchanged.
    void setEnabled(bool wanted) override
    {
        if (onSet)
            onSet();
        if (refusal)
            throw LaunchAtLoginError(*refusal);
        enabled = wanted;
    }

    // The state the service reports; only a setEnabled call that is not refused changes it.
    bool enabled = false;
    // When set, every setEnabled call throws with this text.
    std::optional<QString> refusal;
    // Hook run at the start of each setEnabled call.
    std::function<void()> onSet;
};

class AppStoreSettingsFlowsTest : public AppStoreFixture
{
protected:
    void launchWith(const std::function<void(AppSettings &)> &seed)
    {
        AppSettings settings = AppSettings::defaultValue();
        seed(settings);
        persistSettings(settingsStore, settings);
        AppStore::Dependencies deps = dependencies();
        deps.launchAtLoginService = login;
        appStore = AppStore::create(std::move(deps));
        // Blocks until the test clock reports a pending sleeper; if it never does, the ASSERT ends
        // the helper before the recordings are cleared.
        ASSERT_TRUE(processEventsUntil([&] { return clock->pendingSleepers() >= 1; }));
        // Clears what startup reported, so analytics checks see only the test's action.
        analytics->events.clear();
        analytics->userProperties.clear();
        analytics->consentChanges.clear();
    }

    // Event names in recording order, for comparing against an expected list.
    std::vector<AnalyticsEventName> eventNames() const
    {
        std::vector<AnalyticsEventName> names;
        for (const AnalyticsEventRecord &record : analytics->events)
            names.push_back(record.name);
        return names;
    }

    // Handed to the store through the dependencies; rows that vary it replace it before calling
    // launchWith.
    std::shared_ptr<FakeLaunchAtLoginService> login = std::make_shared<FakeLaunchAtLoginService>();
};

// Builds an estimate from a decimal string; a store-credit string adds a breakdown whose cash
// price is the same raw value, so estimate("500", "560.25") gives raw value 500, cash 500 and
// store credit 560.25.
TradeInEstimate estimate(const char *raw, std::optional<const char *> storeCredit = std::nullopt)
{
    TradeInEstimate value;
    value.displayValue = QStringLiteral("£") + QString::fromLatin1(raw);
    value.rawValue = Decimal::fromString(QString::fromLatin1(raw));
    if (storeCredit) {
        TradeInQuoteBreakdown breakdown;
        breakdown.cashPrice = *value.rawValue;
        breakdown.storeCreditPrice = *Decimal::fromString(QString::fromLatin1(*storeCredit));
        value.pricingBreakdown = breakdown;
    }
    return value;
}

} // namespace

TEST_F(AppStoreSettingsFlowsTest, ConsentRecordingByCase)
{
    using Source = AnalyticsConsentRecord::Source;
    // Each case seeds both switches and acts once; it then checks the saved switches, tracker
    // resets and app-context logging, plus the consent record and applied configuration only for
    // recorded rows.
    struct Case
    {
        const char *name;
        bool analyticsBefore, adsBefore;
        std::function<void(AppStore &)> act;
        bool recorded; // a new record was written and consent applied
        bool analyticsAfter, adsAfter;
        Source source;
        int resets;
        bool contextLogged;
    };
    // The rows show the rules: ads stay off without analytics, turning analytics off resets the
    // tracker once, and turning it on logs app context. An unchanged choice from settings records
    // nothing, while onboarding with a final argument of true records it anyway.
    const std::vector<Case> cases {
        { "off from on", true, true,
            [](AppStore &s) { s.recordAnalyticsConsent(false, false, Source::settings, false); }, true, false, false,
            Source::settings, 1, false },
        { "on again leaves ads off", false, false,
            [](AppStore &s) { s.recordAnalyticsConsent(true, false, Source::settings, false); }, true, true, false,
            Source::settings, 0, true },
        { "ads need analytics", false, false,
            [](AppStore &s) { s.recordAnalyticsConsent(false, true, Source::onboarding, true); }, true, false, false,
            Source::onboarding, 0, false },
        { "ads switch on without analytics", false, false, [](AppStore &s) { s.setAdsMeasurementEnabled(true); }, false,
            false, false, Source::settings, 0, false },
        { "ads switch on", true, false, [](AppStore &s) { s.setAdsMeasurementEnabled(true); }, true, true, true,
            Source::settings, 0, false },
        { "ads switch off", true, true, [](AppStore &s) { s.setAdsMeasurementEnabled(false); }, true, true, false,
            Source::settings, 0, false },
        { "identical from settings", true, false,
            [](AppStore &s) { s.recordAnalyticsConsent(true, false, Source::settings, false); }, false, true, false,
            Source::settings, 0, false },
        { "identical from onboarding, forced", true, false,
            [](AppStore &s) { s.recordAnalyticsConsent(true, false, Source::onboarding, true); }, true, true, false,
            Source::onboarding, 0, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        analytics = std::make_shared<RecordingAnalyticsTracker>();
        launchWith([&](AppSettings &settings) {
            settings.analyticsEnabled = c.analyticsBefore;
            settings.adsMeasurementEnabled = c.adsBefore;
        });
        // A fixed time, so the expected record's timestamp is known.
        clock->setNow(at("2026-03-02T10:00:00Z"));
        c.act(*appStore);
        const AppSettings saved = savedSettings();
        EXPECT_EQ(saved.analyticsEnabled, c.analyticsAfter);
        EXPECT_EQ(saved.adsMeasurementEnabled, c.adsAfter);
        EXPECT_EQ(analytics->resetCount, c.resets);
        const std::vector<AnalyticsEventName> names = eventNames();
        EXPECT_EQ(std::count(names.begin(), names.end(), AnalyticsEventName::appContext), c.contextLogged ? 1 : 0);
        EXPECT_EQ(analytics->userProperties.count(QStringLiteral("device_family")), c.contextLogged ? 1u : 0u);
        // Rows that record nothing leave no consent record and apply no configuration.
        if (!c.recorded) {
            EXPECT_FALSE(saved.analyticsConsentRecord);
            EXPECT_TRUE(analytics->consentChanges.empty());
            continue;
        }
        // The record holds the switches as the rules left them, the fixed time, the source and the
        // fixed string shown.
        const AnalyticsConsentRecord expected { c.analyticsAfter, c.adsAfter, at("2026-03-02T10:00:00Z"), c.source,
            QStringLiteral("2026-07-quote-attribution-v1") };
        EXPECT_EQ(saved.analyticsConsentRecord, expected);
        // Exactly one consent change is applied per recorded row.
        EXPECT_EQ(analytics->consentChanges,
            std::vector { AnalyticsConsentConfiguration::fromSwitches(c.analyticsAfter, c.adsAfter) });
    }
}

TEST_F(AppStoreSettingsFlowsTest, ModeSwitchReportsOnlyWithAnalyticsOn)
{
    // With analytics off, the mode still saves and logs a debug event, but nothing is reported.
    for (bool analyticsOn : { false, true }) {
        SCOPED_TRACE(analyticsOn);
        TearDown();
        analytics = std::make_shared<RecordingAnalyticsTracker>();
        launchWith([&](AppSettings &settings) { settings.analyticsEnabled = analyticsOn; });
        appStore->setOrvantaModeEnabled(true);
        EXPECT_TRUE(savedSettings().orvantaModeEnabled);
        ASSERT_FALSE(appStore->debugEvents().empty());
        EXPECT_EQ(appStore->debugEvents().front().message, QStringLiteral("Orvanta mode enabled"));
        if (!analyticsOn) {
            EXPECT_TRUE(analytics->events.empty());
            EXPECT_TRUE(analytics->userProperties.empty());
            continue;
        }
        // The Orvanta mode reports as sell, with the source given as settings.
        EXPECT_EQ(analytics->userProperties[QStringLiteral("app_mode")], QStringLiteral("sell"));
        ASSERT_EQ(eventNames(), std::vector { AnalyticsEventName::appModeSelected });
        EXPECT_EQ(analytics->events[0].parameters,
            (AnalyticsParameters { { QStringLiteral("app_mode"), AnalyticsValue::string(QStringLiteral("sell")) },
                { QStringLiteral("source"), AnalyticsValue::string(QStringLiteral("settings")) } }));
        // Switching back logs a new front event and sets the user property to buy.
        appStore->setOrvantaModeEnabled(false);
        EXPECT_EQ(appStore->debugEvents().front().message, QStringLiteral("Buy mode enabled"));
        EXPECT_EQ(analytics->userProperties[QStringLiteral("app_mode")], QStringLiteral("buy"));
    }
}

TEST_F(AppStoreSettingsFlowsTest, ScreenViewsOnlyWithAnalyticsOn)
{
    launchWith([](AppSettings &settings) { settings.analyticsEnabled = false; });
    appStore->trackScreenView(QStringLiteral("overview"));
    EXPECT_TRUE(analytics->events.empty());
    // Turning analytics on from settings reports its own events, so the list is cleared before the
    // screen view.
    appStore->recordAnalyticsConsent(true, false, AnalyticsConsentRecord::Source::settings, false);
    analytics->events.clear();
    appStore->trackScreenView(QStringLiteral("overview"));
    ASSERT_EQ(eventNames(), std::vector { AnalyticsEventName::screenView });
    // The screen class is always reported as the fixed value shown.
    EXPECT_EQ(analytics->events[0].parameters,
        (AnalyticsParameters { { QStringLiteral("screen_name"), AnalyticsValue::string(QStringLiteral("overview")) },
            { QStringLiteral("screen_class"), AnalyticsValue::string(QStringLiteral("Qt Widgets")) } }));
}

TEST_F(AppStoreSettingsFlowsTest, CheckoutAmountsByCase)
{
    struct Case
    {
        const char *name;
        std::optional<TradeInEstimate> estimate;
        std::optional<TradeInQuoteBreakdown> intakePricing;
        std::optional<double> value;
        std::optional<double> storeCredit;
    };
    // Intake pricing that differs from every estimate, so the intake row can show which source
    // won.
    TradeInQuoteBreakdown intake;
    intake.cashPrice = 390;
    intake.storeCreditPrice = *Decimal::fromString(u"429.5");
    // The value parameter reports the raw value unrounded, as the 12.345 row shows. Without a
    // breakdown, store credit is derived from the raw value (725 gives 797.5), and the 12.345 row
    // pins the two-place rounding at 13.58.
    const std::vector<Case> cases {
        { "plain estimate", estimate("725"), std::nullopt, 725.0, 797.5 },
        { "halves away from zero", estimate("12.345"), std::nullopt, 12.345, 13.58 },
        { "priced estimate", estimate("500", "560.25"), std::nullopt, 500.0, 560.25 },
        { "priced intake over a newer estimate", estimate("725"), intake, 390.0, 429.5 },
        { "nothing known", std::nullopt, std::nullopt, std::nullopt, std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        analytics = std::make_shared<RecordingAnalyticsTracker>();
        launchWith([&](AppSettings &settings) {
            settings.analyticsEnabled = true;
            // The intake is saved before launch, while the estimate is set in memory afterwards;
            // the intake row shows saved intake pricing taking precedence.
            if (c.intakePricing) {
                settings.lastCompletedTradeInIntake = CompletedTradeInIntake {};
                settings.lastCompletedTradeInIntake->pricing = c.intakePricing;
            }
        });
        if (c.estimate)
            appStore->setEstimateState(AppDataState<TradeInEstimate>::success(*c.estimate, clock->now()));
        appStore->trackTradeInCheckoutOpened(QStringLiteral("trade_in"));
        ASSERT_EQ(eventNames(), std::vector { AnalyticsEventName::tradeInCheckoutOpened });
        const AnalyticsParameters &parameters = analytics->events[0].parameters;
        EXPECT_EQ(parameters.at(QStringLiteral("entry_point")), AnalyticsValue::string(QStringLiteral("trade_in")));
        EXPECT_EQ(parameters.at(QStringLiteral("currency")), AnalyticsValue::string(QStringLiteral("GBP")));
        // Reads an amount parameter, or nullopt when the key is absent; a present key must hold a
        // double, or std::get throws.
        const auto amount = [&](const char *key) -> std::optional<double> {
            const auto found = parameters.find(QString::fromLatin1(key));
            if (found == parameters.end())
                return std::nullopt;
            return std::get<double>(found->second.value);
        };
        EXPECT_EQ(amount("value"), c.value);
        EXPECT_EQ(amount("store_credit_value"), c.storeCredit);
    }
    // Reported only with analytics on.
    appStore->recordAnalyticsConsent(false, false, AnalyticsConsentRecord::Source::settings, false);
    // Clearing after the consent change leaves only what the checkout call reports.
    analytics->events.clear();
    appStore->trackTradeInCheckoutOpened(QStringLiteral("overview"));
    EXPECT_TRUE(analytics->events.empty());
}

TEST_F(AppStoreSettingsFlowsTest, LoginItemShowsWhatTheSystemReports)
{
    struct Case
    {
        const char *name;
        bool enabledBefore;
        std::optional<QString> refusal;
        bool wanted;
        bool enabledAfter;
    };
    const std::vector<Case> cases {
        { "refused", false, QStringLiteral("The login item could not be registered."), true, false },
        { "already on", true, std::nullopt, true, true },
        { "switched on", false, std::nullopt, true, true },
        { "switched off", true, std::nullopt, false, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        login = std::make_shared<FakeLaunchAtLoginService>();
        login->enabled = c.enabledBefore;
        login->refusal = c.refusal;
        launchWith([](AppSettings &) {});
        appStore->setErrorMessage(QStringLiteral("An older error"));
        // onSet captures the busy flag and the error while the service is changing, so the test
        // can check that the store is already busy and has cleared the older error before calling
        // it.
        bool busyDuringChange = false;
        std::optional<QString> errorDuringChange;
        login->onSet = [&] {
            busyDuringChange = appStore->isUpdatingLaunchAtLogin();
            errorDuringChange = appStore->errorMessage();
        };
        appStore->setLaunchAtLogin(c.wanted);
        EXPECT_TRUE(busyDuringChange);
        EXPECT_EQ(errorDuringChange, std::nullopt);
        // Afterwards the busy flag is down and the switch shows what the service reports; a
        // refusal keeps the old state and becomes the error message.
        EXPECT_FALSE(appStore->isUpdatingLaunchAtLogin());
        EXPECT_EQ(appStore->launchAtLoginEnabled(), c.enabledAfter);
        EXPECT_EQ(savedSettings().launchAtLoginEnabled, c.enabledAfter);
        EXPECT_EQ(appStore->errorMessage(), c.refusal);
    }
}

TEST_F(AppStoreSettingsFlowsTest, ReminderConsentSwitchesAreSaved)
{
    launchWith([](AppSettings &) {});
    // Each switch saves on its own, in both directions.
    appStore->setNotificationMarketingEnabled(true);
    appStore->setNotificationTransactionalEnabled(false);
    AppSettings saved = savedSettings();
    EXPECT_TRUE(saved.notificationMarketingEnabled);
    EXPECT_FALSE(saved.notificationTransactionalEnabled);
    appStore->setNotificationMarketingEnabled(false);
    appStore->setNotificationTransactionalEnabled(true);
    saved = savedSettings();
    EXPECT_FALSE(saved.notificationMarketingEnabled);
    EXPECT_TRUE(saved.notificationTransactionalEnabled);
}

TEST_F(AppStoreSettingsFlowsTest, PermissionRequestSavesTheAnswerAndRebuildsTheReminders)
{
    using State = NotificationPreferenceState;
    struct Case
    {
        const char *name;
        State answer;
        std::optional<QString> refusal;
        bool enabledAfter;
    };
    const QString refusal = QStringLiteral("No notification server answered.");
    const std::vector<Case> cases {
        { "authorized", State::authorized, std::nullopt, true },
        { "provisional", State::provisional, std::nullopt, true },
        { "denied still rebuilds", State::denied, std::nullopt, false },
        { "refused changes nothing", State::authorized, refusal, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        reminderService = std::make_shared<RecordingNotificationService>();
        // The service starts undetermined and answers the request with the row's state, or refuses
        // when refusal is set.
        reminderService->state = State::notDetermined;
        reminderService->answerToRequest = c.answer;
        reminderService->requestRefusal = c.refusal;
        // The refused row starts enabled, to show that nothing moves.
        launchWith([&](AppSettings &settings) { settings.notificationsEnabled = c.refusal.has_value(); });
        // Waits for startup to hand the reminders to the service, then counts those calls so only
        // calls made by the request are compared.
        ASSERT_TRUE(processEventsUntil([&] { return !reminderService->calls.empty(); }));
        const std::size_t handOvers = reminderService->calls.size();
        appStore->setErrorMessage(QStringLiteral("An older error"));
        std::vector<bool> busy;
        // Records the busy flag at each change signal; the sequence must show exactly one rise and
        // one fall.
        QObject::connect(appStore.get(), &AppStore::isRequestingNotificationsChanged, appStore.get(),
            [&] { busy.push_back(appStore->isRequestingNotifications()); });

        auto requesting = appStore->requestNotificationPermission();
        await(std::move(requesting));

        EXPECT_EQ(busy, (std::vector<bool> { true, false }));
        EXPECT_EQ(reminderService->permissionRequests, 1);
        EXPECT_EQ(appStore->errorMessage(), c.refusal);
        // A refusal keeps the undetermined state and sets the error; any answer clears the older
        // error.
        EXPECT_EQ(appStore->notificationState(), c.refusal ? State::notDetermined : c.answer);
        // Enabled follows the answer (authorized and provisional turn it on, denied turns it off),
        // while the refused row was seeded on and stays on.
        EXPECT_EQ(appStore->settings().notificationsEnabled, c.enabledAfter);
        EXPECT_EQ(savedSettings().notificationsEnabled, c.enabledAfter);
        // One replacement (nothing removed first) per answer; none after a refusal.
        ASSERT_EQ(reminderService->calls.size(), handOvers + (c.refusal ? 0 : 1));
        if (!c.refusal)
            EXPECT_FALSE(reminderService->calls.back().removal);
    }
}

} // namespace app_store_settings_flows_test
