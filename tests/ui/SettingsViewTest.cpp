// The settings window's content over the store: sections by permission, switches written through
// the store, the confirmed resets, the quit action, the legal pages and the fixed size.
#include "ui/screens/SettingsView.h"
#include "support/FakeFileOpener.h"
#include "support/ui/DashboardFixture.h"
#include "support/ui/FakeSoftwareUpdater.h"
#include "support/ui/SampleLinks.h"
#include "support/ui/ScreenQueries.h"
#include "support/ui/Screenshot.h"
#include "support/ui/TopLevelWidgets.h"
#include "ui/shared/ExternalLinkService.h"
#include "ui/shared/InfoRow.h"
#include "ui/shared/ToggleSwitch.h"
#include "ui/shell/UpdaterSettingsView.h"

#include <QKeySequence>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>

#include <algorithm>

namespace velmorant::ui {
namespace settings_view_test {
namespace {

// The test starts from the shared shop links and adds a support phone. The legal-page test expects
// the shop.test addresses that come from this config.
LinkConfig settingsLinkConfig()
{
    LinkConfig links = test::shopSupportLinks();
    links.supportPhone = QStringLiteral("+44 20 7946 0123");
    return links;
}

class SettingsViewTest : public test::DashboardFixture
{
protected:
    // The view was built over appStore, so it is destroyed before the leftover top-level windows,
    // such as a reset alert, are deleted and before the base fixture tears down. The reset loop
    // also calls TearDown mid-test to start fresh, and reset() on an empty pointer does nothing
    // there.
    void TearDown() override
    {
        view.reset();
        test::deleteTopLevelWidgets();
        DashboardFixture::TearDown();
    }

    // The seed edits AppSettings before the store launches, and the bundle defaults to 3.1.0 and
    // 310. The quit action only counts its calls in quits. processEvents runs the events posted by
    // show() before any test checks what is visible.
    void start(const std::function<void(AppSettings &)> &seed = {},
        AppBundleInfo bundle = { QStringLiteral("3.1.0"), QStringLiteral("310") })
    {
        launchWith(seed);
        view = std::make_unique<SettingsView>(
            appStore, new UpdaterSettingsView(updater), [this] { ++quits; }, links, std::move(bundle));
        view->show();
        QCoreApplication::processEvents();
    }

    // Controls are found by object name. toggle() and button() turn a visible title into that name
    // through settingsIdentifier, so the tests can name controls by their labels.
    template <typename T = QWidget> T *child(const QString &name) const { return test::namedChild<T>(*view, name); }
    bool shown(const QString &name) const { return test::shownIn(child(name), *view); }
    ToggleSwitch *toggle(const QString &title) const { return child<ToggleSwitch>(settingsIdentifier(title)); }
    QPushButton *button(const QString &title) const { return child<QPushButton>(settingsIdentifier(title)); }
    // The view is used as a tab widget. Every tab whose title matches is selected in turn, so if
    // two tabs shared a title the last one would win.
    void showTab(const QString &title)
    {
        for (int index = 0; index < view->count(); ++index) {
            if (view->tabText(index) == title)
                view->setCurrentIndex(index);
        }
    }
    // Alert buttons are matched by their visible text. A miss records a failure that names the
    // text and returns null.
    QPushButton *alertButton(const QString &text) const
    {
        for (QAbstractButton *candidate : view->resetAlert()->buttons()) {
            if (candidate->text() == text)
                return qobject_cast<QPushButton *>(candidate);
        }
        ADD_FAILURE() << "no alert button " << text.toStdString();
        return nullptr;
    }
    // Only debug events whose message matches exactly are counted. The mode test uses this to show
    // that a press runs the operation again.
    int diagnosticCount(const QString &message) const
    {
        return int(std::count_if(appStore->debugEvents().begin(), appStore->debugEvents().end(),
            [&](const DiagnosticEvent &event) { return event.message == message; }));
    }

    test::FakeSoftwareUpdater updater;
    std::shared_ptr<test::FakeFileOpener> linkOpener = std::make_shared<test::FakeFileOpener>();
    std::shared_ptr<const ExternalLinkService> links
        = std::make_shared<const ExternalLinkService>(settingsLinkConfig(), linkOpener);
    // The quit action passed to the view adds one here on each call.
    int quits = 0;
    std::unique_ptr<SettingsView> view;
};

TEST_F(SettingsViewTest, ModeAndAdminShowOnlyWithThePermissionAndLeaveAfterTheOnboardingReset)
{
    start();
    // The fixed title list also fixes the expected order. A title with no child page simply drops
    // out of the result.
    const auto shownSections = [&] {
        QStringList titles;
        for (const char *title : { "Mode", "Startup", "Updates", "App", "About", "Analytics", "Admin", "Stored Locally",
                 "Reset", "Legal" }) {
            QWidget *section = child(settingsIdentifier(QString::fromLatin1(title)));
            // Each tab's page is checked on its own: hidden tabs hide their pages.
            if (section && !section->isHidden())
                titles << QString::fromLatin1(title);
        }
        return titles;
    };
    const QStringList without { "Startup", "Updates", "App", "About", "Analytics", "Stored Locally", "Reset", "Legal" };
    const QStringList with { "Mode", "Startup", "Updates", "App", "About", "Analytics", "Admin", "Stored Locally",
        "Reset", "Legal" };
    EXPECT_EQ(shownSections(), without);
    // The screenshots are taken before and after the permission is granted, with one image per
    // tab.
    for (const char *tab : { "General", "Data", "Legals" }) {
        showTab(QString::fromLatin1(tab));
        test::saveScreenshot(*view, QStringLiteral("settings-") + QString::fromLatin1(tab).toLower());
    }

    // Granting the permission shows Mode and Admin without rebuilding the view, so the sections
    // follow the store while the window is open.
    appStore->setAdminPanelAllowed(true);
    EXPECT_EQ(shownSections(), with);
    for (const char *tab : { "General", "Data" }) {
        showTab(QString::fromLatin1(tab));
        test::saveScreenshot(*view, QStringLiteral("settings-") + QString::fromLatin1(tab).toLower() + "-admin");
    }

    // A confirmed onboarding reset also clears the admin permission, so both sections go away
    // again.
    button(QStringLiteral("Reset Onboarding"))->click();
    ASSERT_TRUE(view->resetAlert());
    alertButton(QStringLiteral("Reset"))->click();
    EXPECT_FALSE(appStore->settings().hasCompletedOnboarding);
    EXPECT_FALSE(appStore->adminPanelAllowed());
    EXPECT_EQ(shownSections(), without);
}

TEST_F(SettingsViewTest, EachResetAsksItsOwnQuestionAndOnlyResetRunsIt)
{
    struct Case
    {
        const char *button;
        const char *title;
        const char *message;
        const char *storeMessage;
    };
    const Case cases[] = {
        { "Reset Registration", "Reset Registration?", "This clears the saved email and postcode only.",
            "Registration details cleared." },
        { "Reset Saved Data", "Reset Saved Data?",
            "This clears cached coverage, order, estimate, trade-in catalogue data, and coverage history.",
            "Cached API data cleared." },
        { "Reset Onboarding", "Reset Onboarding?", "This makes the setup flow appear again.",
            "Onboarding will show again." },
        { "Reset All Data", "Reset All Data?",
            "This clears setup, mode, registration, and all cached API and trade-in catalogue data.",
            "Local data reset. Setup will show again." },
    };
    const auto seed = [](AppSettings &settings) {
        settings.lastKnownEmail = QStringLiteral("owner@example.com");
        settings.lastPostCode = QStringLiteral("SW1A 1AA");
    };
    // Each case starts from a new store and view, so the effects of the previous case's confirmed
    // reset cannot leak into the next one.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.button);
        TearDown();
        start(seed);
        showTab(QStringLiteral("Data"));
        QPushButton *reset = button(QString::fromLatin1(c.button));
        ASSERT_TRUE(reset);
        // Of the four reset buttons, only Reset All Data carries the destructive property.
        EXPECT_EQ(reset->property("destructive").toBool(), QLatin1String(c.button) == QLatin1String("Reset All Data"));

        // Cancel, Escape, Return, closing the alert or the settings window: everything stays as it was.
        const AppSettings before = appStore->settings();
        // The count of debug events is saved as well as the settings, so even a logged but
        // unapplied reset would fail the check below.
        const std::size_t eventsBefore = appStore->debugEvents().size();
        // Return counts as a dismissal because Cancel is the alert's default button, as checked
        // inside the loop.
        for (const char *dismissal : { "cancel", "escape", "return", "close", "window closed" }) {
            SCOPED_TRACE(dismissal);
            reset->click();
            QPointer<QMessageBox> alert = view->resetAlert();
            ASSERT_TRUE(alert);
            EXPECT_TRUE(alert->isVisible());
            EXPECT_EQ(alert->windowModality(), Qt::WindowModal);
            EXPECT_EQ(alert->text(), QString::fromLatin1(c.title));
            EXPECT_EQ(alert->informativeText(), QString::fromLatin1(c.message));
            EXPECT_EQ(alert->defaultButton(), alertButton(QStringLiteral("Cancel")));
            EXPECT_EQ(alert->buttonRole(alertButton(QStringLiteral("Reset"))), QMessageBox::DestructiveRole);
            if (QLatin1String(dismissal) == QLatin1String("cancel"))
                alertButton(QStringLiteral("Cancel"))->click();
            else if (QLatin1String(dismissal) == QLatin1String("escape"))
                QTest::keyClick(alert, Qt::Key_Escape);
            else if (QLatin1String(dismissal) == QLatin1String("return"))
                QTest::keyClick(alert, Qt::Key_Return);
            else if (QLatin1String(dismissal) == QLatin1String("close"))
                alert->close();
            else
                view->hide();
            // Deferred deletes are flushed so that the QPointer becomes null if dismissing deleted
            // the alert. The view is shown again because the window-closed case hid it, and the
            // next click needs it visible.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            view->show();
            EXPECT_FALSE(alert);
            EXPECT_FALSE(view->resetTarget());
        }
        EXPECT_EQ(appStore->settings(), before);
        EXPECT_EQ(appStore->debugEvents().size(), eventsBefore);
        EXPECT_FALSE(appStore->message());

        reset->click();
        // &c - cases is the row's index. The pending target matches resetButtons() at that index,
        // so the Data tab's buttons follow that list's order.
        EXPECT_EQ(rawValue(*view->resetTarget()), rawValue(resetButtons()[&c - cases].target));
        if (&c == cases)
            test::saveScreenshot(*view->resetAlert(), QStringLiteral("settings-reset-alert"));
        alertButton(QStringLiteral("Reset"))->click();
        // Each reset leaves its own store message, which confirms which reset actually ran.
        EXPECT_EQ(appStore->message(), QString::fromLatin1(c.storeMessage));
        EXPECT_FALSE(view->resetTarget());
    }
}

// A coverage check held at the service: the registration reset ends it and nothing it answers
// afterwards is kept.
TEST_F(SettingsViewTest, TheRegistrationResetEndsAHeldCheckWithNothingWrittenBack)
{
    // A device profile is needed so that refreshCoverage has a serial number to look up.
    device->profile = test::sampleDeviceProfile();
    start();
    appStore->setRegistrationEmail(QStringLiteral("owner@example.com"));
    appStore->setPostCode(QStringLiteral("SW1A 1AA"));
    api->activations.insert(QStringLiteral("C02XY1234567"));
    // Closing the gate parks the lookup, so the queued answer, with order PV-2002, cannot come
    // back until the gate opens.
    api->lookup.gate.close();
    CoverageRecord answered;
    answered.serialNumber = QStringLiteral("C02XY1234567");
    answered.servicePlanStatus = QStringLiteral("Device Registered");
    answered.orderNumber = QStringLiteral("PV-2002");
    answered.checkedAt = clock->now();
    OrderDetails order;
    order.orderNumber = QStringLiteral("PV-2002");
    api->lookup.answers.push_back(RegistrationResult { answered, order, {}, true });
    appStore->refreshCoverage();
    // The wait ends once one lookup is parked at the gate, so the check is in progress when the
    // reset is pressed.
    ASSERT_TRUE(test::processEventsUntil([&] { return api->lookup.gate.waiting() == 1; }));
    ASSERT_TRUE(appStore->isCheckingCoverage());

    button(QStringLiteral("Reset Registration"))->click();
    alertButton(QStringLiteral("Reset"))->click();
    // The reset ends the check at once, before the held answer is released.
    EXPECT_FALSE(appStore->isCheckingCoverage());
    // Opening the gate releases the answer, and the two event passes let its queued delivery run.
    // None of it may reach the record, the order, the registration state or the saved settings.
    api->lookup.gate.open();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();

    EXPECT_FALSE(appStore->isCheckingCoverage());
    EXPECT_FALSE(appStore->coverageRecord());
    EXPECT_FALSE(appStore->orderDetails());
    EXPECT_TRUE(appStore->registrationState().is<AppDataState<RegistrationStatus>::Idle>());
    const AppSettings saved = savedSettings();
    EXPECT_FALSE(saved.lastCoverage);
    EXPECT_TRUE(saved.lastKnownEmail.isEmpty());
}

// The ads setting is seeded on. Analytics must also read as on at start, as checked below, so the
// ads switch begins enabled.
TEST_F(SettingsViewTest, AnalyticsOffTakesTheAdsSwitchOffAndDisablesItUntilAnalyticsReturns)
{
    start([](AppSettings &settings) { settings.adsMeasurementEnabled = true; });
    ToggleSwitch *analyticsSwitch = toggle(QStringLiteral("Help make Velmorant better"));
    ToggleSwitch *ads = toggle(QStringLiteral("Help us understand which ads work"));
    ASSERT_TRUE(analyticsSwitch && ads);
    EXPECT_TRUE(analyticsSwitch->isChecked());
    EXPECT_TRUE(ads->isChecked());
    EXPECT_TRUE(ads->isEnabled());

    struct Step
    {
        const char *name;
        ToggleSwitch *control;
        bool analyticsOn;
        bool adsOn;
        bool adsEnabled;
    };
    // Turning analytics back on does not bring the ads switch back on. The ads switch only becomes
    // enabled again and must be pressed on its own.
    const Step steps[] = {
        { "analytics off", analyticsSwitch, false, false, false },
        { "analytics on again", analyticsSwitch, true, false, true },
        { "ads on", ads, true, true, true },
        { "analytics off", analyticsSwitch, false, false, false },
    };
    for (const Step &step : steps) {
        step.control->click();
        EXPECT_EQ(analyticsSwitch->isChecked(), step.analyticsOn) << step.name;
        EXPECT_EQ(ads->isChecked(), step.adsOn) << step.name;
        EXPECT_EQ(ads->isEnabled(), step.adsEnabled) << step.name;
        EXPECT_EQ(appStore->settings().analyticsEnabled, step.analyticsOn) << step.name;
        EXPECT_EQ(appStore->settings().adsMeasurementEnabled, step.adsOn) << step.name;
        // Every change, including the forced ads-off change, is recorded with the settings screen
        // as its consent source.
        EXPECT_EQ(appStore->settings().analyticsConsentRecord->source, AnalyticsConsentRecord::Source::settings);
    }
}

TEST_F(SettingsViewTest, EveryCardPressRunsTheModeOperationEvenOnTheSelectedCard)
{
    start();
    appStore->setAdminPanelAllowed(true);
    auto *buy = child<QAbstractButton>(settingsIdentifier(QStringLiteral("Buy mode")));
    auto *sell = child<QAbstractButton>(settingsIdentifier(QStringLiteral("Sell mode")));
    ASSERT_TRUE(buy && sell);
    EXPECT_EQ(buy->accessibleDescription(), QStringLiteral("Register a purchased device and manage support."));
    EXPECT_EQ(sell->accessibleDescription(), QStringLiteral("Get a quick valuation to trade in a device."));
    EXPECT_TRUE(buy->isChecked());
    EXPECT_FALSE(sell->isChecked());

    // Pressing an already selected buy card still runs the mode operation, and the diagnostic
    // count goes up by one per press. The checked state of both cards does not change.
    for (int press = 1; press <= 2; ++press) {
        buy->click();
        EXPECT_EQ(diagnosticCount(QStringLiteral("Buy mode enabled")), press);
        EXPECT_TRUE(buy->isChecked());
        EXPECT_FALSE(sell->isChecked());
    }
    sell->click();
    EXPECT_TRUE(appStore->settings().orvantaModeEnabled);
    EXPECT_EQ(diagnosticCount(QStringLiteral("Orvanta mode enabled")), 1);
    EXPECT_TRUE(sell->isChecked());
    EXPECT_FALSE(buy->isChecked());
}

TEST_F(SettingsViewTest, TheAdminSwitchWritesTheSettingOnceAndTheQuitButtonRunsTheAction)
{
    start([](AppSettings &settings) { settings.adminPanelVisible = true; });
    appStore->setAdminPanelAllowed(true);
    ToggleSwitch *admin = toggle(QStringLiteral("Show admin panel"));
    ASSERT_TRUE(admin);
    EXPECT_TRUE(admin->isChecked());
    // The spy shows that a single click writes the settings exactly once.
    QSignalSpy changes(appStore.get(), &AppStore::settingsChanged);
    admin->click();
    EXPECT_EQ(changes.count(), 1);
    EXPECT_FALSE(admin->isChecked());
    EXPECT_FALSE(savedSettings().adminPanelVisible);

    EXPECT_EQ(quits, 0);
    child<QPushButton>(QStringLiteral("SettingsQuitButton"))->click();
    EXPECT_EQ(quits, 1);
    // The quit button is styled as destructive, the same as Reset All Data.
    EXPECT_TRUE(child<QPushButton>(QStringLiteral("SettingsQuitButton"))->property("destructive").toBool());
}

TEST_F(SettingsViewTest, TheLoginSwitchIsDisabledWhileAChangeRuns)
{
    start();
    ToggleSwitch *login = toggle(QStringLiteral("Launch Velmorant at login"));
    ASSERT_TRUE(login);
    // The login switch is locked while a login-item change runs. After the change it is enabled
    // again and shows the new state.
    appStore->setIsUpdatingLaunchAtLogin(true);
    EXPECT_FALSE(login->isEnabled());
    appStore->setIsUpdatingLaunchAtLogin(false);
    appStore->setLaunchAtLoginEnabled(true);
    EXPECT_TRUE(login->isEnabled());
    EXPECT_TRUE(login->isChecked());
}

TEST_F(SettingsViewTest, EachLegalButtonOpensItsStorefrontPage)
{
    start();
    showTab(QStringLiteral("Legals"));
    const std::pair<const char *, const char *> pages[] = {
        { "Terms & Conditions", "https://shop.test/terms-and-conditions/" },
        { "Privacy Policy", "https://shop.test/privacy-policy/" },
        { "Cookie Policy", "https://shop.test/cookie-policy/" },
        { "Terms of Use", "https://shop.test/terms-of-use/" },
        { "Acceptable Use Policy", "https://shop.test/acceptable-use-policy/" },
        { "Consumer Orvanta Terms & Conditions", "https://shop.test/consumer-orvanta-terms-conditions/" },
        { "Business Orvanta Terms & Conditions", "https://shop.test/business-orvanta-terms-conditions/" },
        { "Mobile Terms of Service", "https://shop.test/mobile-terms-of-service/" },
    };
    // Each click should open exactly one address. The final size check confirms that no click
    // opened extra pages.
    for (const auto &[title, address] : pages) {
        QPushButton *legal = button(QString::fromUtf8(title));
        ASSERT_TRUE(legal) << title;
        EXPECT_EQ(legal->property("symbolName").toString(), QStringLiteral("doc.text"));
        EXPECT_TRUE(QKeySequence::mnemonic(legal->text()).isEmpty()) << title; // "&" shown as itself
        legal->click();
        ASSERT_FALSE(linkOpener->opened.empty());
        EXPECT_EQ(linkOpener->opened.back(), QUrl(QString::fromLatin1(address))) << title;
    }
    EXPECT_EQ(linkOpener->opened.size(), std::size(pages));
}

TEST_F(SettingsViewTest, AnUnversionedBuildShowsDebugAndTheWindowKeepsItsSizeWithLargeFonts)
{
    // The doubled font applies only while the view is being built and is restored straight after,
    // so the fixed size is checked against large text.
    const QFont body = QApplication::font();
    QFont large = body;
    large.setPointSizeF(body.pointSizeF() * 2);
    QApplication::setFont(large);
    start({}, { std::nullopt, std::nullopt });
    QApplication::setFont(body);
    auto *version = child<InfoRow>(settingsIdentifier(QStringLiteral("Version")));
    auto *build = child<InfoRow>(settingsIdentifier(QStringLiteral("Build")));
    ASSERT_TRUE(version && build);
    EXPECT_EQ(version->value(), QStringLiteral("Debug"));
    EXPECT_EQ(build->value(), QStringLiteral("Debug"));
    // The window's size, minimum and maximum are all 560 by 440, so larger fonts cannot resize it.
    EXPECT_EQ(view->size(), QSize(560, 440));
    EXPECT_EQ(view->minimumSize(), QSize(560, 440));
    EXPECT_EQ(view->maximumSize(), QSize(560, 440));
    // The General tab does not fit at this size: it scrolls.
    auto *general = child<QScrollArea>(settingsIdentifier(QStringLiteral("General")));
    ASSERT_TRUE(general);
    EXPECT_GT(general->verticalScrollBar()->maximum(), 0);
    test::saveScreenshot(*view, QStringLiteral("settings-general-large-font"));
}

} // namespace
} // namespace settings_view_test
} // namespace velmorant::ui
