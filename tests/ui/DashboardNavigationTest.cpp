// The main window's navigation over a store of fakes: keeping the selection visible, the
// remembered selection, section requests, the battery notification, screen views, the change
// reactions and the admin-access check.
#include "ui/dashboard/DashboardNavigation.h"
#include "support/ui/DashboardFixture.h"

#include <gtest/gtest.h>

namespace velmorant::ui {

namespace dashboard_navigation_test {
namespace {

using S = DashboardSection;

class DashboardNavigationTest : public test::DashboardFixture
{
protected:
    // The navigation is destroyed before the fixture tears down the store, storage and windows it
    // was built over.
    void TearDown() override
    {
        navigation.reset();
        DashboardFixture::TearDown();
    }

    // The navigation of a new window over the launched store.
    DashboardNavigation &open()
    {
        // Reassigning the pointer destroys any earlier navigation once the new one is built, so
        // only one window's navigation is live at a time.
        navigation = std::make_unique<DashboardNavigation>(appStore, sceneStorage, windows);
        return *navigation;
    }
    // Sets what the visibility rule reads, with no window open.
    void configure(bool battery, bool selling)
    {
        // The old navigation is dropped first, so no live navigation reacts to the profile and
        // settings writes below.
        navigation.reset();
        DeviceProfile profile = appStore->deviceProfile();
        profile.hasInternalBattery = battery;
        appStore->setDeviceProfile(profile);
        appStore->updateSettings([&](AppSettings &settings) { settings.orvantaModeEnabled = selling; });
    }
    // Lets the selection's change reaction run.
    static void settle() { QCoreApplication::processEvents(); }

    std::unique_ptr<DashboardNavigation> navigation;
};

TEST_F(DashboardNavigationTest, RestoreAndRepairKeepTheSelectionVisible)
{
    struct Case
    {
        const char *name;
        bool battery;
        bool selling;
        std::optional<const char *> stored;
        S expected;
        std::optional<const char *> keptAfter; // a selection that never left overview changes nothing kept
    };
    // Hidden or unknown stored values end at overview. For example, "battery" without a battery
    // repairs to overview and stores "overview". "Overview" in another letter case also ends at
    // overview, but the stored value stays as it was. "myMac" in selling mode becomes tradeIn.
    const Case cases[] = {
        { "nothing stored", true, false, std::nullopt, S::overview, std::nullopt },
        { "stored battery with a battery", true, false, "battery", S::battery, "battery" },
        { "stored battery without a battery", false, false, "battery", S::overview, "overview" },
        { "another letter case", true, false, "Overview", S::overview, "Overview" },
        { "no section", true, false, "settings", S::overview, "settings" },
        { "stored orders", true, false, "orders", S::orders, "orders" },
        { "buying section in selling mode", true, true, "myMac", S::tradeIn, "tradeIn" },
        { "admin while not allowed", true, false, "admin", S::overview, "overview" },
    };
    launchWith();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        configure(c.battery, c.selling);
        // Each case starts from empty storage, so only its own stored value is read.
        sceneStorage.values.clear();
        if (c.stored)
            sceneStorage.values.insert(DashboardNavigation::selectionKey, QLatin1String(*c.stored));
        DashboardNavigation &nav = open();
        // Restore reads the stored value first, then repair replaces any selection the current
        // profile and settings hide.
        nav.restoreStoredSelection();
        nav.repairSelection();
        EXPECT_EQ(nav.selection(), c.expected);
        // Storage is read after settling, because the write happens in the selection's change
        // reaction.
        settle();
        EXPECT_EQ(sceneStorage.value(DashboardNavigation::selectionKey),
            c.keptAfter ? std::optional(QString::fromLatin1(*c.keptAfter)) : std::nullopt);
    }
}

TEST_F(DashboardNavigationTest, RequestsAreAppliedWhenVisibleAndAlwaysCleared)
{
    // With no internal battery, a battery request names a hidden section and must be ignored.
    device->profile.hasInternalBattery = false;
    launchWith();
    DashboardNavigation &nav = open();
    nav.setSelection(S::myMac);
    int writes = 0;
    // Counts every change of the requested section ID: the write by the test and the navigation's
    // clearing.
    QObject::connect(appStore.get(), &AppStore::requestedDashboardSectionIDChanged, [&] { ++writes; });

    struct Case
    {
        const char *request;
        S expected;
    };
    // Only exact-case names of visible sections move the selection. "Register" with a capital
    // letter is ignored, while "register" selects register_.
    const Case cases[] = {
        { "tradeIn", S::myMac }, // hidden in buying mode
        { "battery", S::myMac }, // no internal battery
        { "Register", S::myMac }, // names no section
        { "register", S::register_ },
        { "support", S::support },
    };
    for (const Case &c : cases) {
        writes = 0;
        appStore->setRequestedDashboardSectionID(QLatin1String(c.request));
        EXPECT_EQ(nav.selection(), c.expected) << c.request;
        // The request is cleared whether or not it was applied.
        EXPECT_EQ(appStore->requestedDashboardSectionID(), std::nullopt) << c.request;
        // The request and its one clearing; the clearing's own reaction finds none and writes nothing.
        EXPECT_EQ(writes, 2) << c.request;
    }

    writes = 0;
    nav.applyRequestedSection(); // none pending: nothing is written
    EXPECT_EQ(writes, 0);
    // The selection from the last case, support, is untouched.
    EXPECT_EQ(nav.selection(), S::support);
}

TEST_F(DashboardNavigationTest, BatteryNotificationSelectsBatteryOrTheFirstVisibleSection)
{
    struct Case
    {
        const char *name;
        bool battery;
        bool selling;
        S before;
        S expected;
    };
    // When battery is hidden, the first visible section is chosen: overview without a battery,
    // tradeIn in selling mode.
    const Case cases[] = {
        { "battery visible", true, false, S::orders, S::battery },
        { "no internal battery", false, false, S::orders, S::overview },
        { "selling mode", true, true, S::support, S::tradeIn },
    };
    launchWith();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        configure(c.battery, c.selling);
        DashboardNavigation &nav = open();
        nav.setSelection(c.before);
        nav.requestBatterySection();
        EXPECT_EQ(nav.selection(), c.expected);
    }
}

TEST_F(DashboardNavigationTest, ScreenViewsAreReportedOncePerChange)
{
    device->profile.hasInternalBattery = true;
    launchWith();
    DashboardNavigation &nav = open();
    // The initial screen, overview, is the first reported view.
    nav.trackVisibleScreen(QStringLiteral("overview"));
    // The second overview repeats the current selection, so three views are reported in all,
    // including the initial one.
    for (S section : { S::battery, S::overview, S::overview }) {
        nav.setSelection(section);
        settle();
    }
    EXPECT_EQ(screenViews(), (QStringList { "overview", "battery", "overview" }));

    analytics->events.clear();
    // Selecting or recording the section already shown reports nothing and keeps overview as the
    // last tracked screen.
    nav.selectDashboardSection(S::overview); // already selected
    nav.recordSelection(S::overview);
    settle();
    EXPECT_EQ(screenViews(), QStringList());
    EXPECT_EQ(nav.lastTrackedScreen(), QStringLiteral("overview"));

    // A null selection stores nothing new, so storage and the shown section keep overview.
    nav.setSelection(std::nullopt); // the list lost its selection: nothing stored or reported
    settle();
    EXPECT_EQ(screenViews(), QStringList());
    EXPECT_EQ(sceneStorage.values.value(DashboardNavigation::selectionKey), QStringLiteral("overview"));
    EXPECT_EQ(nav.shownSection(), S::overview);
}

TEST_F(DashboardNavigationTest, ModeAndAdminChangesRepairTheSelectionOnlyWhenTheyChange)
{
    device->profile.hasInternalBattery = true;
    launchWith();
    DashboardNavigation &nav = open();
    nav.setSelection(S::myMac);

    // A settings change that leaves the mode alone calls nothing on the windows.
    appStore->updateSettings([](AppSettings &settings) { settings.analyticsEnabled = true; }); // no mode change
    EXPECT_TRUE(windows.calls.isEmpty());

    // Each mode change repairs the selection and applies the activation policy once: myMac becomes
    // tradeIn, then turning the mode off leaves overview, with two calls in all.
    appStore->updateSettings([](AppSettings &settings) { settings.orvantaModeEnabled = true; });
    EXPECT_EQ(nav.selection(), S::tradeIn);
    EXPECT_EQ(windows.calls, QStringList { "applyActivationPolicy" });
    appStore->updateSettings([](AppSettings &settings) { settings.orvantaModeEnabled = false; });
    EXPECT_EQ(nav.selection(), S::overview);
    EXPECT_EQ(windows.calls.size(), 2);

    // Admin stays selectable only while it is both allowed and set visible. Turning off either one
    // repairs the selection to overview.
    appStore->setAdminPanelAllowed(true);
    nav.setSelection(S::admin);
    appStore->updateSettings([](AppSettings &settings) { settings.adminPanelVisible = false; });
    EXPECT_EQ(nav.selection(), S::overview);
    appStore->updateSettings([](AppSettings &settings) { settings.adminPanelVisible = true; });
    nav.setSelection(S::admin);
    appStore->setAdminPanelAllowed(false);
    EXPECT_EQ(nav.selection(), S::overview);
}

TEST_F(DashboardNavigationTest, CoveredBatteryServiceReadsTheStoreAtTheCall)
{
    launchWith();
    DashboardNavigation &nav = open();
    // Without a coverage record, nothing counts as covered.
    EXPECT_FALSE(nav.isCoveredForBatteryService(NativeBatteryCondition::serviceRequired)); // no record

    CoverageRecord record;
    record.serialNumber = QStringLiteral("C02XY1234567");
    record.servicePlanStatus = QStringLiteral("Active");
    appStore->setCoverageRecord(record);
    DeviceProfile profile = appStore->deviceProfile();
    // The profile's serial differs from the record's in letter case and by a trailing space, yet
    // still matches. Coverage holds only for serviceRequired and is lost once selling mode is on,
    // all read at each call.
    profile.serialNumber = QStringLiteral("c02xy1234567 ");
    appStore->setDeviceProfile(profile);
    EXPECT_TRUE(nav.isCoveredForBatteryService(NativeBatteryCondition::serviceRequired));
    EXPECT_FALSE(nav.isCoveredForBatteryService(NativeBatteryCondition::normal));
    EXPECT_FALSE(nav.isCoveredForBatteryService(NativeBatteryCondition::notAvailable));
    appStore->updateSettings([](AppSettings &settings) { settings.orvantaModeEnabled = true; });
    EXPECT_FALSE(nav.isCoveredForBatteryService(NativeBatteryCondition::serviceRequired));
}

TEST_F(DashboardNavigationTest, AdminAccessIsNotAskedBeforeOnboarding)
{
    // Before onboarding is complete, no check is sent and the earlier allowed flag is reset to
    // false.
    launchWith([](AppSettings &settings) { settings.hasCompletedOnboarding = false; });
    appStore->setAdminPanelAllowed(true);
    admin->allowed = true;
    DashboardNavigation &nav = open();
    test::await(nav.refreshAdminPanelAccess());
    EXPECT_FALSE(appStore->adminPanelAllowed());
    EXPECT_TRUE(admin->checks.empty());
}

TEST_F(DashboardNavigationTest, AnOlderAdminAnswerNeverOverwritesANewerOne)
{
    launchWith([](AppSettings &settings) { settings.hasCompletedOnboarding = true; });
    // While holding, checks wait until the test answers them by index in the order they were sent.
    admin->holding = true;
    DashboardNavigation &nav = open();

    // Two checks overlap; the older answers true after the newer answered false.
    auto first = nav.refreshAdminPanelAccess();
    auto second = nav.refreshAdminPanelAccess();
    ASSERT_EQ(admin->checks.size(), 2u);
    // The newer check answers false first. The older check's later true answer must then be
    // dropped.
    admin->answer(1, false);
    admin->answer(0, true);
    test::await(std::move(first));
    test::await(std::move(second));
    EXPECT_FALSE(appStore->adminPanelAllowed());

    // A reset writes false while a check that was sent before it is still out.
    auto third = nav.refreshAdminPanelAccess();
    // The reset comes after the third check was sent, so that check's true answer is older than
    // the reset and is dropped.
    appStore->setAdminPanelAllowed(false);
    admin->answer(2, true);
    test::await(std::move(third));
    EXPECT_FALSE(appStore->adminPanelAllowed());

    // An answer with nothing after it is written.
    auto fourth = nav.refreshAdminPanelAccess();
    // The fourth check is the latest, so its true answer is stored.
    admin->answer(3, true);
    test::await(std::move(fourth));
    EXPECT_TRUE(appStore->adminPanelAllowed());
}

TEST_F(DashboardNavigationTest, AnAnswerArrivingAfterTheWindowClosedIsDropped)
{
    launchWith();
    admin->holding = true;
    open();
    auto check = navigation->refreshAdminPanelAccess();
    // The navigation is destroyed while its check is still out. The answer arrives afterwards, the
    // await still completes, and nothing is written.
    navigation.reset();
    admin->answer(0, true);
    test::await(std::move(check));
    EXPECT_FALSE(appStore->adminPanelAllowed());
}

} // namespace
} // namespace dashboard_navigation_test

} // namespace velmorant::ui
