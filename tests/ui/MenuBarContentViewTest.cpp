// The tray panel's widget over the store: layouts, each action's event and request, the appearance task.
#include "ui/dashboard/MenuBarContentView.h"
#include "support/AppStoreFixture.h"
#include "support/ui/BodyFont.h"
#include "support/ui/LayoutCheck.h"
#include "support/ui/Palettes.h"
#include "support/ui/Screenshot.h"
#include "support/ui/TextContrast.h"
#include "ui/shared/CoverageStatusContent.h"
#include "ui/shared/FreshnessText.h"
#include "ui/shared/WindowFunctions.h"
#include "ui/shell/MenuBarPanel.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace velmorant::ui {

namespace menu_bar_content_view_test {
namespace {

// Stands in for the window functions: each override only appends its own name to calls, so a test
// can compare the exact sequence of window actions the panel asked for without opening any window.
class RecordingWindowFunctions : public WindowFunctions
{
public:
    void applyActivationPolicy() override { calls << QStringLiteral("applyActivationPolicy"); }
    void setSetupIncomplete(bool incomplete) override
    {
        calls << QStringLiteral("setSetupIncomplete(%1)").arg(incomplete);
    }
    void showMainWindow() override { calls << QStringLiteral("showMainWindow"); }
    void openSettings() override { calls << QStringLiteral("openSettings"); }
    void syncSetupReminderTask() override { calls << QStringLiteral("syncSetupReminderTask"); }

    // Keeps calls in the order they were made; tests clear it between cases so each case sees only
    // its own calls.
    QStringList calls;
};

class MenuBarContentViewTest : public test::AppStoreFixture
{
protected:
    // Launches a fresh store and sets both flags before the panel exists, so the panel's first
    // layout already reflects them; assigning panel destroys any earlier panel.
    void start(bool onboarded, bool selling)
    {
        launch();
        appStore->updateSettings([&](AppSettings &settings) {
            settings.hasCompletedOnboarding = onboarded;
            settings.orvantaModeEnabled = selling;
        });
        panel = std::make_unique<MenuBarContentView>(appStore, windows);
    }

    template <typename T = QWidget> T *child(const char *name)
    {
        // findChild searches all descendants by object name. A miss records a failure naming the
        // widget but still returns null, so callers must check the result before using it.
        T *found = panel->findChild<T *>(QString::fromLatin1(name));
        EXPECT_TRUE(found) << name;
        return found;
    }
    // isVisibleTo measures visibility relative to the panel, so this works while the panel itself
    // is hidden. The && stops after a missing child, so a miss logs only one failure.
    bool visible(const char *name) { return child(name) && child(name)->isVisibleTo(panel.get()); }

    // Returns the front entry of the store's debug events, or an empty string when none were
    // recorded, and checks that it belongs to the Menu category. Each test reads it right after a
    // single action on a fresh store.
    QString lastEvent()
    {
        const std::vector<DiagnosticEvent> &events = appStore->debugEvents();
        if (events.empty())
            return {};
        EXPECT_EQ(events.front().category, QStringLiteral("Menu"));
        return events.front().message;
    }

    // Stores a successful estimate built from a fixture dated the given number of seconds before
    // the clock's now, loaded at now; for example, 60 yields an estimate one minute old.
    void setEstimateAged(double seconds)
    {
        appStore->setEstimateState(AppDataState<TradeInEstimate>::success(
            uitest::estimateFixture(clock->now().addingSeconds(-seconds)), clock->now()));
    }

    // Declared before panel so the panel, which is given these functions at construction, is
    // destroyed first.
    RecordingWindowFunctions windows;
    std::unique_ptr<MenuBarContentView> panel;
};

TEST_F(MenuBarContentViewTest, SetupLayoutInEitherModeOpensTheMainWindowWithoutARequest)
{
    for (bool selling : { false, true }) {
        start(false, selling);
        EXPECT_TRUE(visible("MenuSetupRequiredNotice"));
        EXPECT_TRUE(visible("MenuSetupOpenButton"));
        EXPECT_FALSE(visible("MenuHeader"));
        EXPECT_FALSE(visible("MenuOpenButton"));
        EXPECT_FALSE(visible("MenuEstimateSummary"));
        EXPECT_FALSE(visible("MenuCoverageSummary"));
        // The setup layout keeps the panel at a fixed width of 340.
        EXPECT_EQ(panel->width(), 340);

        auto *notice = child<QAbstractButton>("MenuSetupRequiredNotice");
        EXPECT_EQ(notice->accessibleName(),
            QStringLiteral("Setup Required, Finish setting up Velmorant to see your device status."));
        EXPECT_EQ(notice->accessibleDescription(), QStringLiteral("Opens Velmorant"));
        auto *open = child<QPushButton>("MenuSetupOpenButton");
        EXPECT_EQ(open->text(), QStringLiteral("Open Velmorant"));
        EXPECT_EQ(open->property("symbolName").toString(), QStringLiteral("macwindow"));

        // Both the notice and the button record the same event and each calls showMainWindow once,
        // giving two entries, while no dashboard section is ever requested.
        notice->click();
        EXPECT_EQ(lastEvent(), QStringLiteral("Open Velmorant"));
        open->click();
        EXPECT_EQ(lastEvent(), QStringLiteral("Open Velmorant"));
        EXPECT_EQ(windows.calls, QStringList({ QStringLiteral("showMainWindow"), QStringLiteral("showMainWindow") }));
        EXPECT_FALSE(appStore->requestedDashboardSectionID());
        // Only the buying pass saves a screenshot, so the file name is never written twice.
        if (!selling)
            test::saveScreenshot(*panel, QStringLiteral("menu-setup"));
        // Tear down in this order: panel, recorded calls, then store, so the next start begins
        // with nothing left over.
        panel.reset();
        windows.calls.clear();
        appStore.reset();
    }
}

TEST_F(MenuBarContentViewTest, ThePanelWindowIsAsHighAsItsContentInBothLayoutsAndOpenIsProminent)
{
    for (bool onboarded : { false, true }) {
        launch();
        appStore->updateSettings([&](AppSettings &settings) { settings.hasCompletedOnboarding = onboarded; });
        // Created with new because MenuBarPanel is handed the content widget.
        auto *content = new MenuBarContentView(appStore, windows);
        MenuBarPanel window(content, false);
        window.toggle(QPoint(200, 5));
        QCoreApplication::processEvents();
        // The window should match the content's height at the panel's width: heightForWidth when
        // the content supports it, otherwise the height of its size hint.
        const int expected = content->hasHeightForWidth() ? content->heightForWidth(MenuBarPanel::panelWidth)
                                                          : content->sizeHint().height();
        EXPECT_EQ(window.height(), expected) << onboarded;
        EXPECT_EQ(window.height(), window.contentHeight());
        auto *open = content->findChild<QPushButton *>(
            onboarded ? QStringLiteral("MenuOpenButton") : QStringLiteral("MenuSetupOpenButton"));
        ASSERT_TRUE(open);
        // The open button is marked prominent through a dynamic property, yet it is not a default
        // button.
        EXPECT_TRUE(open->property("prominent").toBool());
        EXPECT_FALSE(open->isDefault());
        test::saveScreenshot(
            window, onboarded ? QStringLiteral("menu-panel-main") : QStringLiteral("menu-panel-setup"));
        window.hide();
        appStore.reset();
    }
}

// The panel's texts stand out in the light palette and both dark ones, in either mode and layout.
TEST_F(MenuBarContentViewTest, TextsStandOutInEveryPalette)
{
    for (const auto &[name, palette] : test::testPalettes()) {
        QApplication::setPalette(palette);
        for (const bool onboarded : { false, true }) {
            for (const bool selling : { false, true }) {
                // Labels any failure with its palette, layout and mode, for example "<palette>
                // main selling".
                SCOPED_TRACE(
                    name.toStdString() + (onboarded ? " main" : " setup") + (selling ? " selling" : " buying"));
                start(onboarded, selling);
                // An estimate one minute old makes the selling layout show amounts rather than the
                // calculating text.
                setEstimateAged(60);
                // release hands the panel to the window and leaves panel null; the window then
                // owns and deletes it.
                MenuBarPanel window(panel.release(), false);
                window.toggle(QPoint(200, 5));
                QCoreApplication::processEvents();
                // faintTexts lists the texts whose contrast falls short; joining them puts each
                // failing text on its own line in the failure message.
                const QStringList faint = test::faintTexts(window, name);
                EXPECT_EQ(faint, QStringList()) << faint.join(QLatin1Char('\n')).toStdString();
                window.hide();
                appStore.reset();
            }
        }
    }
    QApplication::setPalette(QPalette());
}

// The panel at a body font of the parameter's points.
class MenuBarAtFontTest : public MenuBarContentViewTest, public testing::WithParamInterface<int>
{
protected:
    // The panel's window in each layout and mode: setup; buying with its notice; selling while
    // the estimate is calculating (with the refresh notice) and with one.
    QStringList faultsOfEveryLayout(const QString &scene, int openedAt = 0)
    {
        // One panel state to check. An estimateAge of nullopt leaves the estimate unset, which
        // selling shows as Calculating.
        struct Layout
        {
            const char *name;
            bool onboarded;
            bool selling;
            std::optional<double> estimateAge;
        };
        const Layout layouts[] = {
            { "setup", false, false, std::nullopt },
            { "buying", true, false, std::nullopt },
            { "selling calculating", true, true, std::nullopt },
            { "selling estimated", true, true, 60 },
        };
        QStringList faults;
        for (const Layout &layout : layouts) {
            // When openedAt is set, the window is first opened at that font and then switched to
            // the parameter's font while open. Several event passes let the posted font-change and
            // relayout events, and any events those post in turn, be handled before measuring.
            if (openedAt)
                QApplication::setFont(test::bodyFont(openedAt));
            start(layout.onboarded, layout.selling);
            if (layout.estimateAge)
                setEstimateAged(*layout.estimateAge);
            MenuBarPanel window(panel.release(), false);
            window.toggle(QPoint(200, 5));
            QCoreApplication::processEvents();
            if (openedAt) {
                QApplication::setFont(test::bodyFont(GetParam()));
                for (int pass = 0; pass < 3; ++pass)
                    QCoreApplication::processEvents();
            }
            // The window must keep following its content's height, including after a live font
            // change.
            EXPECT_EQ(window.height(), window.contentHeight()) << layout.name;
            for (const QString &fault : test::layoutFaults(window))
                faults << QStringLiteral("[%1 %2] ").arg(scene, QString::fromLatin1(layout.name)) + fault;
            // Saves one screenshot only: at 12pt, opened directly, selling while the estimate is
            // still calculating.
            if (GetParam() == 12 && !openedAt && layout.selling && !layout.estimateAge)
                test::saveScreenshot(window, QStringLiteral("font-12pt-menu-selling-calculating"));
            window.hide();
            appStore.reset();
        }
        return faults;
    }
};

// Every text of the panel shows whole at the desktop's font, and after the font changes while it is open.
TEST_P(MenuBarAtFontTest, EveryTextShowsWhole)
{
    // Holds the parameter's body font for the duration of the test.
    test::BodyFontScope font(GetParam());
    QStringList faults = faultsOfEveryLayout(QStringLiteral("opened"));
    // Picks the other end of the desktop sizes. With hypothetical sizes 10 to 14, a parameter of
    // 10 starts from 14, and any other parameter starts from 10.
    const int other = GetParam() == test::desktopBodyPoints.front() ? test::desktopBodyPoints.back()
                                                                    : test::desktopBodyPoints.front();
    faults << faultsOfEveryLayout(QStringLiteral("changed from %1pt").arg(other), other);
    EXPECT_EQ(faults, QStringList()) << faults.join(QLatin1Char('\n')).toStdString();
}

// Runs one instance per desktop body size, named by pointsName.
INSTANTIATE_TEST_SUITE_P(DesktopFonts, MenuBarAtFontTest, testing::ValuesIn(test::desktopBodyPoints),
    [](const testing::TestParamInfo<int> &info) { return test::pointsName(info.param); });

TEST_F(MenuBarContentViewTest, ButtonsRecordTheirEventRequestTheSectionAndShowTheMainWindow)
{
    struct Case
    {
        bool selling;
        const char *button;
        const char *event;
        std::optional<QString> section;
        const char *call;
    };
    // Settings requests no section and calls openSettings instead. Each notice appears because a
    // fresh store holds no coverage record in buying mode and no estimate in selling mode.
    const Case cases[] = {
        { false, "MenuOpenButton", "Open Overview", QStringLiteral("overview"), "showMainWindow" },
        { true, "MenuOpenButton", "Open Trade-in", QStringLiteral("tradeIn"), "showMainWindow" },
        { false, "MenuSupportButton", "Open Support", QStringLiteral("support"), "showMainWindow" },
        { true, "MenuSupportButton", "Open Support", QStringLiteral("support"), "showMainWindow" },
        { false, "MenuSettingsButton", "Open Settings", std::nullopt, "openSettings" },
        { false, "MenuDeviceUnregisteredNotice", "Register device", QStringLiteral("register"), "showMainWindow" },
        { true, "MenuQuoteRefreshRequiredNotice", "Review trade-in quote", QStringLiteral("tradeIn"),
            "showMainWindow" },
    };
    for (const Case &c : cases) {
        start(true, c.selling);
        auto *button = child<QAbstractButton>(c.button);
        ASSERT_TRUE(button);
        EXPECT_TRUE(button->isVisibleTo(panel.get())) << c.button;
        button->click();
        EXPECT_EQ(lastEvent(), QString::fromLatin1(c.event)) << c.button;
        EXPECT_EQ(appStore->requestedDashboardSectionID(), c.section) << c.button;
        // Every button should cause exactly one window call.
        EXPECT_EQ(windows.calls, QStringList { QString::fromLatin1(c.call) }) << c.button;
        panel.reset();
        windows.calls.clear();
        appStore.reset();
    }
}

TEST_F(MenuBarContentViewTest, ControlOOpensThePrimarySectionOrTheSetupWindow)
{
    start(true, true);
    // A key click reaches only the focus widget of an active window, so the test waits up to 5000
    // ms for activation.
    panel->show();
    panel->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(panel.get(), 5000));
    // Focus sits on another button, which shows that Ctrl+O acts no matter which child has focus.
    child("MenuSupportButton")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(lastEvent(), QStringLiteral("Open Trade-in"));
    EXPECT_EQ(appStore->requestedDashboardSectionID(), QStringLiteral("tradeIn"));

    // Turning onboarding off switches the live panel to its setup layout. Clearing the requested
    // section lets the test see that Ctrl+O requests nothing there.
    appStore->updateSettings([](AppSettings &settings) { settings.hasCompletedOnboarding = false; });
    appStore->setRequestedDashboardSectionID(std::nullopt);
    child("MenuSetupOpenButton")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(lastEvent(), QStringLiteral("Open Velmorant"));
    EXPECT_FALSE(appStore->requestedDashboardSectionID());
    EXPECT_EQ(windows.calls, QStringList({ QStringLiteral("showMainWindow"), QStringLiteral("showMainWindow") }));
}

TEST_F(MenuBarContentViewTest, FollowsTheStoreAndTestsTheAgeAtDrawing)
{
    start(true, true);
    EXPECT_TRUE(visible("MenuQuoteRefreshRequiredNotice"));
    EXPECT_EQ(child<QLabel>("MenuCashValue")->text(), QStringLiteral("Calculating"));
    EXPECT_EQ(child<QLabel>("MenuStoreCreditValue")->text(), QStringLiteral("Calculating"));
    EXPECT_EQ(child<QLabel>("MenuModeText")->text(), QStringLiteral("Orvanta"));

    // An age of 86'399 seconds is one second short of a day and shows no notice; after advancing
    // the clock by 1, the age reaches 86'400 and the notice appears.
    setEstimateAged(86'399);
    EXPECT_FALSE(panel->presentation().noticeKind);
    EXPECT_FALSE(visible("MenuQuoteRefreshRequiredNotice"));
    // The amounts come from the estimate fixture.
    EXPECT_EQ(child<QLabel>("MenuCashValue")->text(), QStringLiteral("\u00a3725.00"));
    EXPECT_EQ(child<QLabel>("MenuStoreCreditValue")->text(), QStringLiteral("\u00a3797.50"));
    test::saveScreenshot(*panel, QStringLiteral("menu-selling"));

    // Time alone redraws nothing; the next showing draws with the clock's time.
    panel->hide();
    clock->advance(1);
    EXPECT_FALSE(panel->presentation().noticeKind);
    panel->show();
    EXPECT_EQ(panel->presentation().noticeKind, MenuNoticeKind::quoteRefreshRequired);
    EXPECT_TRUE(visible("MenuQuoteRefreshRequiredNotice"));
    test::saveScreenshot(*panel, QStringLiteral("menu-quote-notice"));
    panel->hide();

    // Switching to buying on the live panel replaces the estimate summary with the coverage
    // summary. With no coverage record stored, the unregistered notice shows.
    appStore->updateSettings([](AppSettings &settings) { settings.orvantaModeEnabled = false; });
    EXPECT_EQ(child<QLabel>("MenuModeText")->text(), QStringLiteral("Quenmora"));
    EXPECT_TRUE(visible("MenuDeviceUnregisteredNotice"));
    EXPECT_TRUE(visible("MenuCoverageSummary"));
    EXPECT_FALSE(visible("MenuEstimateSummary"));
    test::saveScreenshot(*panel, QStringLiteral("menu-unregistered"));

    // The coverage summary is the shared coverage card.
    CoverageStatusContent *card = panel->coverageCard();
    ASSERT_TRUE(card);
    EXPECT_EQ(card->statusLabel()->text(), QStringLiteral("Not checked"));
    // Once a coverage record is stored, the unregistered notice goes away and the card shows the
    // record's service-plan status and warranty text.
    appStore->setCoverageRecord(uitest::expiredWarrantyCoverageFixture(clock->now()));
    EXPECT_FALSE(panel->presentation().noticeKind);
    EXPECT_FALSE(visible("MenuDeviceUnregisteredNotice"));
    EXPECT_EQ(card->statusLabel()->text(), appStore->coverageRecord()->servicePlanStatus);
    EXPECT_EQ(card->warrantyLabel()->text(),
        appStore->coverageRecord()->warrantyExpiryText(clock->now(), appStore->timeZone()));
    EXPECT_EQ(card->freshness()->symbolName(), QStringLiteral("clock"));
    // The third argument marks the state as cached, which sets isCached and swaps the freshness
    // symbol.
    appStore->setCoverageState(AppDataState<CoverageRecord>::success(
        uitest::expiredWarrantyCoverageFixture(clock->now()), clock->now(), true));
    EXPECT_TRUE(panel->presentation().isCached);
    EXPECT_EQ(card->freshness()->symbolName(), QStringLiteral("externaldrive.badge.checkmark"));
    test::saveScreenshot(*panel, QStringLiteral("menu-coverage"));
}

TEST_F(MenuBarContentViewTest, EachShowingReadsTheNotificationStateThenRefreshesTheQuoteInSellingOnly)
{
    for (bool selling : { true, false }) {
        start(true, selling);
        // Counts the notification-state reads made before showing, so the showing's own read can
        // be isolated.
        const int readsBefore = reminderService->stateReads;
        int loadingStates = 0;
        // The panel is the connection's context, so the connection ends when the panel is
        // destroyed; every Loading estimate state adds one.
        QObject::connect(appStore.get(), &AppStore::estimateStateChanged, panel.get(),
            [&] { loadingStates += appStore->estimateState().is<AppDataState<TradeInEstimate>::Loading>(); });
        // A closed gate holds the state read open, which lets the test confirm that exactly one
        // read is pending and that no refresh has started yet.
        reminderService->stateGate.close();
        panel->show();
        ASSERT_TRUE(test::processEventsUntil([&] { return reminderService->stateGate.waiting() == 1; }));
        EXPECT_EQ(reminderService->stateReads, readsBefore + 1);
        EXPECT_EQ(loadingStates, 0); // not before the notification state is read
        reminderService->stateGate.open();
        // The predicate is never true, so events run for the full 200 ms, enough time for the
        // refresh to begin.
        test::processEventsUntil([] { return false; }, 200);
        EXPECT_EQ(loadingStates, selling ? 1 : 0) << selling;
        // The panel is reset before the store, so it never outlives the store it was built over.
        panel.reset();
        appStore.reset();
    }
}

} // namespace
} // namespace menu_bar_content_view_test

} // namespace velmorant::ui
