// The battery screen over a battery store with fake services.
#include "ui/screens/BatteryView.h"
#include "support/BatteryStoreFixture.h"
#include "support/ui/DashboardFixture.h"
#include "support/ui/Screenshot.h"
#include "support/ui/TextContrast.h"
#include "support/ui/Wheel.h"
#include "ui/dashboard/DashboardScreens.h"
#include "ui/screens/BatteryChartView.h"
#include "ui/screens/BatteryHelpButton.h"
#include "ui/shared/GlassPanel.h"
#include "ui/shared/WheelGuard.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace velmorant::ui {
namespace battery_view_test {

// Small is the size every test runs at; shoot() switches to large only for a screenshot and then
// returns.
const QSize small(940, 640);
const QSize large(1400, 900);

// The store, repository, service fakes, launch(), cycle(), reading() and full() come from the base
// fixture. This class adds the view and helpers that find, press and photograph its widgets by
// object name.
class BatteryViewTest : public test::BatteryStoreFixture
{
protected:
    void TearDown() override
    {
        // The view is destroyed before the gate is reopened and the base fixture tears down. The
        // gate is reopened in case a test left the stored state blocked.
        view.reset();
        repository->loadGate.open();
        test::BatteryStoreFixture::TearDown();
    }

    // The screen over the launched store, shown at the small window size.
    void show(BatteryScreenActions actions = {})
    {
        // Unless a test supplies its own predicate, each coverage question is recorded in
        // askedAbout and answered with the covered field. A custom predicate therefore records
        // nothing.
        if (!actions.isCoveredForBatteryService)
            actions.isCoveredForBatteryService = [this](NativeBatteryCondition condition) {
                askedAbout.push_back(condition);
                return covered;
            };
        view = std::make_unique<BatteryView>(store, std::move(actions), QTimeZone("Europe/London"));
        view->resize(small);
        view->show();
        // A fatal assertion here returns only from show(), not from the calling test.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        settle();
    }
    // Lets the queued refresh run.
    void settle()
    {
        // Several passes let events posted while handling one pass run as well.
        for (int pass = 0; pass < 3; ++pass)
            QApplication::processEvents();
    }
    void pass(std::optional<BatterySnapshot> snapshot)
    {
        // Feeds one snapshot through the fixture's cycle, then settles, so the screen reflects it
        // before the next check.
        cycle(std::move(snapshot));
        settle();
    }

    template <typename T = QWidget> T *find(const QString &name) const
    {
        // A missing child records a non-fatal failure and returns null, so every caller must check
        // the result before use.
        T *child = view->findChild<T *>(name);
        EXPECT_TRUE(child) << qPrintable(name);
        return child;
    }
    QString text(const QString &name) const
    {
        const QLabel *label = find<QLabel>(name);
        return label ? label->text() : QString();
    }
    bool shown(const QString &name) const
    {
        const QWidget *widget = find(name);
        // Visibility is judged relative to the view, so a widget scrolled out of the viewport
        // still counts as shown.
        return widget && widget->isVisibleTo(view.get());
    }
    // Presses a shown, enabled button.
    void press(const QString &name)
    {
        // Refusing hidden or disabled buttons keeps a test from passing by clicking something the
        // owner could not.
        QPushButton *button = find<QPushButton>(name);
        ASSERT_TRUE(button);
        ASSERT_TRUE(button->isVisibleTo(view.get())) << qPrintable(name);
        ASSERT_TRUE(button->isEnabled()) << qPrintable(name);
        button->click();
        settle();
    }
    // The whole page at a window size, not only the part the scroll area shows.
    void shoot(const QString &name, QSize size)
    {
        // widget() is the scroll area's content, so the capture covers the whole page at this
        // size. The view is restored to the small size afterwards.
        view->resize(size);
        settle();
        test::saveScreenshot(*view->widget(), name);
        view->resize(small);
        settle();
    }
    static QMessageBox *alertBox()
    {
        // Only a visible message box titled "Battery" counts, so other top-level boxes are
        // ignored. The result is null when none is shown.
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *box = qobject_cast<QMessageBox *>(widget);
            if (box && box->isVisible() && box->windowTitle() == QStringLiteral("Battery"))
                return box;
        }
        return nullptr;
    }
    // Closes the alert the way the owner does.
    void dismissAlert()
    {
        QMessageBox *box = alertBox();
        ASSERT_TRUE(box);
        // The alert has a single button, as asserted in the alert test, so clicking the first one
        // is clicking "Got It". The helper then waits up to 2000 ms for the box to close.
        box->buttons().first()->click();
        ASSERT_TRUE(test::processEventsUntil([] { return !alertBox(); }, 2000));
        settle();
    }
    int savedPreferences = 0;
    void countPreferences()
    {
        // Counts every preference save the store reports, whatever its source, so tests can prove
        // the view writes nothing on its own.
        store->onPreferencesChanged = [this](const BatteryPreferences &) { ++savedPreferences; };
    }

    std::unique_ptr<BatteryView> view;
    // The coverage predicate's answer, which controls whether the covered-service banner can show.
    bool covered = false;
    std::vector<NativeBatteryCondition> askedAbout;
};

TEST_F(BatteryViewTest, ShowsPlaceholdersUntilTheFirstReadingThenTheSummaryAndTheChargeLimit)
{
    // Nothing is read while the stored state loads.
    repository->loadGate.close();
    // The store is created after the gate closes, so the screen first renders with no loaded state
    // and no reading.
    store = BatteryStore::create(false, 35, services());
    show();
    EXPECT_EQ(text("BatteryChargeText"), QStringLiteral("\u2014"));
    EXPECT_EQ(text("BatteryPowerSourceText"), QStringLiteral("Checking"));
    EXPECT_EQ(text("BatteryMaximumCapacityText"), QStringLiteral("Maximum capacity Checking\u2026"));
    EXPECT_FALSE(shown("BatteryCyclesText"));
    EXPECT_EQ(find<QLabel>("BatteryChargeSymbol")->property("symbolName"), QStringLiteral("battery.0percent"));
    const auto *summary = find<GlassPanel>("BatterySummaryCard");
    // Gray tint for the no-reading summary; the later green and red tints follow the condition.
    EXPECT_EQ(summary->tint(), QColor(142, 142, 147));
    EXPECT_EQ(summary->accessibleName(),
        QStringLiteral("Charge \u2014, Checking. Condition Checking\u2026. Maximum "
                       "capacity not available. Cycle count not available."));
    EXPECT_TRUE(shown("BatteryChargeLimitBody"));
    EXPECT_EQ(text("BatteryChargeLimitSetting"), QStringLiteral("Checking\u2026"));
    EXPECT_EQ(text("BatteryCurrentTemperature"), QStringLiteral("Current temperature: Checking\u2026"));
    EXPECT_EQ(text("BatteryMonitorStatusTitle"), QStringLiteral("Charge to 100% to begin"));
    EXPECT_FALSE(find<QPushButton>("BatteryMonitorCard.StartMonitoring")->isEnabled());
    EXPECT_TRUE(shown("BatteryMonitorCard.OpenBatterySettings"));
    EXPECT_TRUE(find("BatteryMonitorEmptyChartText")->isVisible());
    EXPECT_FALSE(shown("BatteryCoveredServiceBanner"));
    ASSERT_FALSE(askedAbout.empty());
    // Even without a reading the predicate is asked, about notAvailable.
    EXPECT_EQ(askedAbout.back(), NativeBatteryCondition::notAvailable) << "no reading asks about notAvailable";
    EXPECT_FALSE(shown("BatteryNotificationsOffNotice"));
    shoot(QStringLiteral("battery-first-run"), small);
    shoot(QStringLiteral("battery-first-run-large"), large);

    // The first pass reads the battery, its system health and its charge limit.
    health->value = { Date {}, QStringLiteral("Normal"), NativeBatteryCondition::normal, 91, 212 };
    BatterySnapshot snapshot = reading(87, false, false, 29.96);
    snapshot.chargeLimitPercent = 80;
    power->snapshot = snapshot;
    repository->loadGate.open();
    // Opening the gate lets the load finish and the first pass run. The wait ends on the charge
    // text, which is the first sign of the reading.
    ASSERT_TRUE(test::processEventsUntil([&] { return text("BatteryChargeText") == QStringLiteral("87%"); }));
    EXPECT_EQ(text("BatteryPowerSourceText"), QStringLiteral("On battery"));
    EXPECT_EQ(text("BatteryMaximumCapacityText"), QStringLiteral("Maximum capacity 91%"));
    EXPECT_EQ(text("BatteryCyclesText"), QStringLiteral("\u00b7 212 cycles"));
    EXPECT_EQ(find<QLabel>("BatteryChargeSymbol")->property("symbolName"), QStringLiteral("battery.100percent"));
    EXPECT_EQ(summary->accessibleName(),
        QStringLiteral("Charge 87%, On battery. Condition Normal. Maximum capacity 91 "
                       "per cent. Cycle count 212."));
    EXPECT_EQ(summary->tint(), QColor(52, 199, 89));
    EXPECT_EQ(text("BatteryChargeLimitSetting"), QStringLiteral("80%"));
    EXPECT_FALSE(shown("BatteryNoChargeLimitBody"));
    EXPECT_EQ(text("BatteryCurrentTemperature"), QStringLiteral("Current temperature: 30.0\u00b0C"));
    // The snapshot becomes the chart's single plotted sample, yet the empty-chart text remains
    // because the monitor has recorded nothing.
    EXPECT_EQ(view->chart()->samples().size(), 1u) << "the reading stands in for samples";
    EXPECT_TRUE(find("BatteryMonitorEmptyChartText")->isVisible());
    shoot(QStringLiteral("battery-charge-limit"), large);
    const QStringList faint = test::faintTexts(*view, QStringLiteral("charge limit"));
    EXPECT_EQ(faint, QStringList()) << faint.join(QLatin1Char('\n')).toStdString();

    // A battery whose kernel reports no limit.
    snapshot.chargeLimitPercent.reset();
    pass(snapshot);
    EXPECT_FALSE(shown("BatteryChargeLimitBody"));
    EXPECT_TRUE(shown("BatteryNoChargeLimitBody"));
    shoot(QStringLiteral("battery-no-charge-limit"), small);
}

TEST_F(BatteryViewTest, TheBannerAsksThePredicateAndCallsTheDashboardsActions)
{
    launch();
    health->value = { Date {}, QStringLiteral("Service Required"), NativeBatteryCondition::serviceRequired, 71, 1100 };
    // A serviceRequired condition and a covered answer together are what let the banner appear.
    covered = true;
    int contacted = 0;
    int coverage = 0;
    BatteryScreenActions actions;
    actions.onContactSupport = [&] { ++contacted; };
    actions.onViewCoverage = [&] { ++coverage; };
    show(actions);
    pass(reading(40, true));
    ASSERT_TRUE(test::processEventsUntil([&] { return shown("BatteryCoveredServiceBanner"); }));
    EXPECT_EQ(askedAbout.back(), NativeBatteryCondition::serviceRequired);
    // A charge of 40 falls in the 26–50 band. The red tint follows serviceRequired.
    EXPECT_EQ(find<QLabel>("BatteryChargeSymbol")->property("symbolName"), QStringLiteral("battery.50percent"));
    EXPECT_EQ(find<GlassPanel>("BatterySummaryCard")->tint(), QColor(255, 59, 48));
    // Each banner button calls exactly one of the dashboard actions passed to show().
    press("BatteryCoveredServiceBanner.ContactSupport");
    press("BatteryCoveredServiceBanner.ViewCoverage");
    EXPECT_EQ(contacted, 1);
    EXPECT_EQ(coverage, 1);
}

TEST_F(BatteryViewTest, TheAlertShowsTheStoresMessageAndAnyClosingDismissesIt)
{
    launch();
    // The message is set before the screen exists, so the test covers an alert presented on first
    // show.
    store->setAlertMessage(QStringLiteral("First"));
    show();
    QMessageBox *box = alertBox();
    ASSERT_TRUE(box) << "a message set before the screen shows is presented when it shows";
    EXPECT_EQ(box->text(), QStringLiteral("First"));
    EXPECT_EQ(box->windowModality(), Qt::WindowModal);
    ASSERT_EQ(box->buttons().size(), 1);
    EXPECT_EQ(box->buttons().first()->text(), QStringLiteral("Got It"));
    test::saveScreenshot(*box, QStringLiteral("battery-alert"));

    store->setAlertMessage(QStringLiteral("Second"));
    settle();
    // A new message reuses the same box and only changes its text.
    EXPECT_EQ(alertBox(), box) << "a new message replaces the text";
    EXPECT_EQ(box->text(), QStringLiteral("Second"));
    dismissAlert();
    // Clicking the button also clears the message in the store.
    EXPECT_FALSE(store->alertMessage());

    // Escape closes it as well, and dismisses the message.
    store->setAlertMessage(QStringLiteral("Third"));
    settle();
    ASSERT_TRUE(alertBox());
    QTest::keyClick(alertBox(), Qt::Key_Escape);
    ASSERT_TRUE(test::processEventsUntil([] { return !alertBox(); }, 2000));
    EXPECT_FALSE(store->alertMessage());

    // The store clearing its message closes the alert.
    store->setAlertMessage(QStringLiteral("Fourth"));
    settle();
    ASSERT_TRUE(alertBox());
    // Clearing the message from the store side closes the box without any click.
    store->setAlertMessage(std::nullopt);
    ASSERT_TRUE(test::processEventsUntil([] { return !alertBox(); }, 2000));

    // While the screen is hidden the message waits, and stays in the store.
    view->hide();
    store->setAlertMessage(QStringLiteral("Fifth"));
    settle();
    EXPECT_FALSE(alertBox());
    view->show();
    settle();
    ASSERT_TRUE(alertBox());
    EXPECT_EQ(alertBox()->text(), QStringLiteral("Fifth"));
    view.reset();
    ASSERT_TRUE(test::processEventsUntil([] { return !alertBox(); }, 2000)) << "the alert goes with the screen";
    // Destroying the view closes its alert but leaves the message in the store.
    EXPECT_EQ(store->alertMessage(), QStringLiteral("Fifth"));
}

TEST_F(BatteryViewTest, TheSwitchAndThePickerCallTheStoreOnlyWhenTheOwnerActs)
{
    launch();
    countPreferences();
    show();
    pass(reading(80, true, false, 37.0));
    auto *alerts = find<QAbstractButton>("BatteryTemperatureAlertCard.TemperatureAlerts");
    // The picker has 16 entries from 30 to 45 °C, and shows the stored 35 without saving anything.
    auto *picker = find<QComboBox>("BatteryTemperatureAlertCard.Alertmeat");
    ASSERT_TRUE(alerts && picker);
    EXPECT_EQ(alerts->accessibleName(), QStringLiteral("Temperature Alerts"));
    ASSERT_EQ(picker->count(), 16);
    EXPECT_EQ(picker->itemText(0), QStringLiteral("30\u00b0C"));
    EXPECT_EQ(picker->itemData(15).toInt(), 45);
    EXPECT_EQ(picker->currentText(), QStringLiteral("35\u00b0C"));
    EXPECT_FALSE(alerts->isChecked());
    EXPECT_EQ(savedPreferences, 0) << "showing the stored values writes nothing";

    // The owner picks 45 from the keyboard.
    picker->setFocus();
    // End jumps to the last entry, 45, and that one owner action saves once.
    QTest::keyClick(picker, Qt::Key_End);
    settle();
    EXPECT_EQ(store->preferences().temperatureAlertThresholdCelsius, 45);
    EXPECT_EQ(savedPreferences, 1);

    QTest::mouseClick(alerts, Qt::LeftButton);
    settle();
    EXPECT_TRUE(store->preferences().temperatureAlertsEnabled);
    EXPECT_EQ(savedPreferences, 2);

    // A change from elsewhere shows without being written back.
    store->setPreferences({ true, 36 });
    ASSERT_EQ(savedPreferences, 3);
    pass(reading(80, true, false, 37.0));
    pass(reading(80, true, false, 37.0));
    EXPECT_EQ(picker->currentText(), QStringLiteral("36\u00b0C"));
    EXPECT_TRUE(alerts->isChecked());
    EXPECT_EQ(savedPreferences, 3) << "updates call nothing";
    // With alerts on at 36 and a 37 °C reading, the alert line appears.
    ASSERT_TRUE(test::processEventsUntil([&] { return shown("BatteryTemperatureAlertLine"); }));
    EXPECT_EQ(find("BatteryTemperatureAlertLine")->findChildren<QLabel *>().last()->text(),
        QStringLiteral("Battery temperature has reached your 36\u00b0C alert level."));
    shoot(QStringLiteral("battery-temperature-alert"), small);

    QTest::mouseClick(alerts, Qt::LeftButton);
    settle();
    // Turning alerts off hides the line again.
    EXPECT_FALSE(store->preferences().temperatureAlertsEnabled);
    EXPECT_FALSE(shown("BatteryTemperatureAlertLine"));
}

// Scrolling the page past the picker never changes the alert level: the wheel scrolls the page.
TEST_F(BatteryViewTest, TheWheelOverThePickerScrollsThePageAndKeepsTheLevel)
{
    // Installs the guard that makes wheel turns over the picker scroll the page instead.
    installWheelGuard();
    launch();
    countPreferences();
    show();
    pass(reading(80, true, false, 37.0));
    auto *picker = find<QComboBox>("BatteryTemperatureAlertCard.Alertmeat");
    ASSERT_TRUE(picker);
    QScrollBar *bar = view->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "the page must scroll at this size";
    // The picker in view, with room to scroll down past it.
    bar->setValue(0);
    view->ensureWidgetVisible(picker);
    settle();
    ASSERT_LT(bar->value(), bar->maximum());
    ASSERT_TRUE(view->viewport()->rect().contains(picker->mapTo(view->viewport(), picker->rect().center())));

    const int before = bar->value();
    // A negative turn scrolls down, so the bar value must rise while the level stays at 35 and
    // nothing is saved.
    test::turnWheel(picker, -3);
    settle();
    EXPECT_GT(bar->value(), before) << "the page scrolls";
    EXPECT_EQ(store->preferences().temperatureAlertThresholdCelsius, 35);
    EXPECT_EQ(picker->currentText(), QStringLiteral("35\u00b0C"));
    EXPECT_EQ(savedPreferences, 0);

    // The owner still chooses a level from the keyboard.
    picker->setFocus();
    // Down moves one entry, from 35 to 36.
    QTest::keyClick(picker, Qt::Key_Down);
    settle();
    EXPECT_EQ(store->preferences().temperatureAlertThresholdCelsius, 36);
}

TEST_F(BatteryViewTest, TheDeniedNoticeOpensNotificationSettingsAndGoesWithThePermission)
{
    notifications->state = NotificationPreferenceState::denied;
    launch();
    show();
    pass(reading(60, false));
    ASSERT_TRUE(shown("BatteryNotificationsOffNotice"));
    press("BatteryNotificationsOffNotice.OpenNotificationSettings");
    // The notice's button opens notification settings once through the fake.
    EXPECT_EQ(notifications->settingsOpened, 1);
    shoot(QStringLiteral("battery-notifications-denied"), small);

    notifications->state = NotificationPreferenceState::authorized;
    // Once permission is granted, the next pass removes the notice.
    pass(reading(60, false));
    EXPECT_FALSE(shown("BatteryNotificationsOffNotice"));
}

TEST_F(BatteryViewTest, HealthCheckButtonsRunTheStoresOperations)
{
    launch();
    covered = true;
    show();
    pass(reading(80, true));
    EXPECT_TRUE(shown("BatteryCheckCard.SetUpHealthCheck"));
    EXPECT_FALSE(shown("BatteryCheckPhase"));
    EXPECT_FALSE(shown("BatteryCheckCard.StopHealthCheck"));
    // Setting up starts the check in chargingToFull, where the settings link shows.
    press("BatteryCheckCard.SetUpHealthCheck");
    ASSERT_TRUE(test::processEventsUntil([&] { return shown("BatteryCheckCard.StopHealthCheck"); }));
    EXPECT_EQ(store->activeCheck()->phase, BatteryCheckPhase::chargingToFull);
    EXPECT_EQ(text("BatteryCheckPhaseTitle"), QStringLiteral("Charge to 100%"));
    press("BatteryCheckCard.OpenBatterySettings");
    EXPECT_FALSE(launcher->attempts.isEmpty());

    // A full battery moves the check to readyAtFull: Start becomes enabled and the settings link
    // hides.
    pass(full());
    ASSERT_TRUE(test::processEventsUntil([&] { return shown("BatteryCheckCard.StartHealthCheck"); }));
    EXPECT_TRUE(find<QPushButton>("BatteryCheckCard.StartHealthCheck")->isEnabled());
    EXPECT_FALSE(shown("BatteryCheckCard.OpenBatterySettings"));
    press("BatteryCheckCard.StartHealthCheck");
    ASSERT_TRUE(test::processEventsUntil([] { return alertBox() != nullptr; }));
    EXPECT_EQ(
        alertBox()->text(), QStringLiteral("Battery Health Check has started. Unplug your Mac and use it normally."));
    dismissAlert();

    // The test needs both on-battery readings before the check is in dischargingToTen.
    pass(reading(95, false));
    pass(reading(94, false));
    ASSERT_EQ(store->activeCheck()->phase, BatteryCheckPhase::dischargingToTen);
    EXPECT_EQ(text("BatteryCheckPhaseTitle"), QStringLiteral("Use your Mac until 10%"));
    // Steps 0 and 1 are blue while discharging, matching the phase table. The colour is read as
    // the int value of the Tint.
    for (int step = 0; step < 4; ++step) {
        EXPECT_EQ(find<QLabel>(QStringLiteral("BatteryCheckStep%1").arg(step))->property("stepColour").toInt(),
            int(step <= 1 ? Tint::blue : Tint::secondary))
            << step;
    }
    // A running check keeps the monitor from starting.
    EXPECT_FALSE(find<QPushButton>("BatteryMonitorCard.StartMonitoring")->isEnabled());
    shoot(QStringLiteral("battery-check-discharging"), large);

    press("BatteryCheckCard.StopHealthCheck");
    ASSERT_TRUE(test::processEventsUntil([&] { return shown("BatteryCheckCard.SetUpHealthCheck"); }));
    EXPECT_FALSE(store->activeCheck());
}

TEST_F(BatteryViewTest, TheMonitorRecordsSixHoursShowsTheReadoutAndReachesItsReports)
{
    launch();
    show();
    pass(reading(80, true));
    press("BatteryCheckCard.SetUpHealthCheck");
    pass(full());
    // Only the health check is active here, so the disabled Start shows the check blocks the
    // monitor; stopping the check frees it.
    EXPECT_FALSE(find<QPushButton>("BatteryMonitorCard.StartMonitoring")->isEnabled())
        << "a health check holds the monitor back";
    press("BatteryCheckCard.StopHealthCheck");
    ASSERT_TRUE(
        test::processEventsUntil([&] { return find<QPushButton>("BatteryMonitorCard.StartMonitoring")->isEnabled(); }));
    EXPECT_EQ(text("BatteryMonitorStatusTitle"), QStringLiteral("Ready at 100%"));
    EXPECT_FALSE(shown("BatteryMonitorCard.OpenBatterySettings"));

    press("BatteryMonitorCard.StartMonitoring");
    ASSERT_TRUE(test::processEventsUntil([] { return alertBox() != nullptr; }));
    EXPECT_EQ(alertBox()->text(), QStringLiteral("Battery Monitor is ready. Unplug your Mac and use it normally."));
    dismissAlert();
    EXPECT_EQ(text("BatteryMonitorStatusTitle"), QStringLiteral("Ready \u2014 unplug to begin"));
    EXPECT_TRUE(shown("BatteryMonitorCard.StopMonitoring"));
    // Symmetrically, a running monitor disables setting up a health check.
    EXPECT_FALSE(find<QPushButton>("BatteryCheckCard.SetUpHealthCheck")->isEnabled());

    // Six hours on battery, a sample a minute.
    for (int second = 30; second <= 6 * 3600; second += 30)
        cycle(reading(100 - second / 360, false));
    settle();
    ASSERT_EQ(store->activeMonitor()->phase, BatteryMonitorPhase::recording);
    EXPECT_EQ(text("BatteryMonitorStatusTitle"), QStringLiteral("Monitoring battery use"));
    BatteryChartView *chart = view->chart();
    ASSERT_GT(chart->samples().size(), 300u);
    EXPECT_FALSE(find("BatteryMonitorEmptyChartText")->isVisible());
    // The middle sample lies well inside the chart. The page is scrolled to the bottom at the
    // large size so the chart is on screen for the mouse move.
    const BatteryMonitorSample target = chart->samples()[chart->samples().size() / 2];
    view->resize(large);
    settle();
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
    settle();
    QTest::mouseMove(chart->viewport(), chart->viewPosition(target.capturedAt, target.chargePercent));
    ASSERT_TRUE(chart->selectedSample());
    EXPECT_FALSE(chart->readoutText().isEmpty());
    shoot(QStringLiteral("battery-monitor-recording"), large);
    shoot(QStringLiteral("battery-monitor-recording-small"), small);
    pass(reading(40, false));
    // A new reading must not clear the selected sample.
    EXPECT_TRUE(chart->selectedSample()) << "a refresh keeps the readout";

    // Down to 10 %: the report is written and the monitor ends.
    pass(reading(10, false));
    ASSERT_TRUE(test::processEventsUntil([&] { return shown("BatteryMonitorReportRow"); }));
    if (alertBox())
        dismissAlert();
    EXPECT_TRUE(shown("BatteryMonitorCard.StartMonitoring"));
    EXPECT_TRUE(text("BatteryMonitorLastCompleted").startsWith(QStringLiteral("Last completed 1 Mar 2026, ")));
    const QUrl report = *store->lastMonitorReportURL();
    // Opening calls the opener once. Show in Folder only reveals the local file, so the opened
    // count stays at one.
    press("BatteryMonitorCard.OpenLatestReport");
    press("BatteryMonitorCard.ShowinFolder");
    ASSERT_EQ(opener->opened.size(), 1u);
    EXPECT_EQ(opener->opened.front(), report);
    EXPECT_EQ(opener->revealed, QStringList { report.toLocalFile() });
    press(QStringLiteral("BatteryMonitorCard.SaveaCopy\u2026"));
    // The first save waits for the chooser request; with no path chosen, no alert follows.
    ASSERT_TRUE(test::processEventsUntil([&] { return chooser->requests.size() == 1; }));
    settle();
    EXPECT_FALSE(alertBox()) << "a cancelled save says nothing";
    // A copy that cannot be made (the fake's report has no file) ends in the screen's alert.
    QTemporaryDir folder;
    chooser->choose(folder.filePath(QStringLiteral("copy.txt")));
    press(QStringLiteral("BatteryMonitorCard.SaveaCopy\u2026"));
    ASSERT_TRUE(test::processEventsUntil([] { return alertBox() != nullptr; }));
    EXPECT_EQ(alertBox()->text(),
        QStringLiteral("Couldn\u2019t save the report in that location. Choose another folder and try again."));
    test::saveScreenshot(*alertBox(), QStringLiteral("battery-alert-export-failed"));
    dismissAlert();

    // A second run stopped by the owner leaves an incomplete report beside the first.
    pass(full());
    press("BatteryMonitorCard.StartMonitoring");
    dismissAlert();
    press("BatteryMonitorCard.StopMonitoring");
    ASSERT_TRUE(test::processEventsUntil([&] { return shown("BatteryMonitorCard.OpenIncompleteReport"); }));
    if (alertBox())
        dismissAlert();
    EXPECT_TRUE(shown("BatteryMonitorReportRow"));
    EXPECT_TRUE(shown("BatteryMonitorLastCompleted"));
    press("BatteryMonitorCard.OpenIncompleteReport");
    ASSERT_EQ(opener->opened.size(), 2u);
    EXPECT_EQ(opener->opened.back(), *store->lastIncompleteMonitorReportURL());
    shoot(QStringLiteral("battery-both-reports"), large);
}

TEST_F(BatteryViewTest, AHelpPopoverOpensBesideItsFigure)
{
    launch();
    show();
    pass(reading(87, false));
    BatteryHelpButton *help = nullptr;
    // The maximum-capacity button is found by accessible name among the screen's three help
    // buttons.
    for (auto *button : view->findChildren<BatteryHelpButton *>()) {
        if (button->accessibleName() == QStringLiteral("About maximum capacity"))
            help = button;
    }
    ASSERT_TRUE(help);
    EXPECT_EQ(view->findChildren<BatteryHelpButton *>().size(), 3);
    QTest::mouseClick(help, Qt::LeftButton);
    ASSERT_TRUE(help->isPresented());
    test::saveScreenshot(*help->popup(), QStringLiteral("battery-help-popover"));
    // The popup is hidden after the screenshot so it does not outlive the test.
    help->popup()->hide();
}

class BatteryScreenFactoryTest : public test::DashboardFixture
{
};

TEST_F(BatteryScreenFactoryTest, TheBatterySectionShowsTheBatteryScreen)
{
    launchWith();
    // The context carries only the store, scene storage and windows. The screen is owned by the
    // unique_ptr and checked for its type and object name.
    DashboardScreenContext context;
    context.store = appStore;
    context.sceneStorage = &sceneStorage;
    context.windows = &windows;
    std::unique_ptr<QWidget> screen(makeDashboardScreen(DashboardSection::battery, context, nullptr));
    EXPECT_TRUE(qobject_cast<BatteryView *>(screen.get()));
    EXPECT_EQ(screen->objectName(), QStringLiteral("BatteryView"));
}

} // namespace battery_view_test
} // namespace velmorant::ui
