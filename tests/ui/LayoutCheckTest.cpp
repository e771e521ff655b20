// Every screen of the main window, the setup page, the questionnaire and the settings window laid
// out at the default and the minimum window size, with everyday and with long data, in the light
// and the dark palette, at every body font a desktop sets and after the font changes under an open
// window: no text cut off and no panels drawn over each other. Also the check itself on small
// made-up layouts, so that a pass means something.
#include "support/ui/LayoutCheck.h"
#include "support/FakeFileOpener.h"
#include "support/SampleAnswers.h"
#include "support/TradeInStoreFixture.h"
#include "support/ui/BodyFont.h"
#include "support/ui/Contrast.h"
#include "support/ui/FakeSoftwareUpdater.h"
#include "support/ui/MemorySceneStorage.h"
#include "support/ui/Palettes.h"
#include "support/ui/RecordingWindowFunctions.h"
#include "support/ui/ScreenQueries.h"
#include "support/ui/Screenshot.h"
#include "support/ui/ScriptedAdminPanelAccessChecker.h"
#include "support/ui/TextContrast.h"
#include "support/ui/TopLevelWidgets.h"
#include "ui/dashboard/DashboardNavigation.h"
#include "ui/dashboard/DashboardView.h"
#include "ui/screens/SettingsView.h"
#include "ui/shared/ElidingLabel.h"
#include "ui/shared/ExternalLinkService.h"
#include "ui/shared/SellTiles.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/UpdaterSettingsView.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <iostream>

namespace velmorant::ui {
namespace layout_check_test {

using S = DashboardSection;

// The check on hand-made layouts: each fault it exists for is found, and a fitting layout passes.
TEST(LayoutCheck, FindsCutTextAndOverlapsAndPassesWhatFits)
{
    // Four children of a 300x200 root, each placed to cause exactly one kind of fault, so the
    // check must report four lines.
    QWidget root;
    root.setObjectName(QStringLiteral("Root"));
    root.resize(300, 200);
    auto *wrapped
        = new QLabel(QStringLiteral("A sentence long enough to need three or four lines at this width"), &root);
    wrapped->setObjectName(QStringLiteral("Wrapped"));
    wrapped->setWordWrap(true);
    // One line of height for a text that wraps onto several lines at 120 pixels, so the first
    // fault reports the label as not high enough.
    wrapped->setGeometry(0, 0, 120, wrapped->fontMetrics().height());
    auto *line = new QLabel(QStringLiteral("Not currently scheduled"), &root);
    line->setObjectName(QStringLiteral("Line"));
    // At 30 pixels wide the single-line text cannot fit, so this label gives the "text cut" fault.
    line->setGeometry(0, 100, 30, 30);
    auto *button = new QPushButton(QStringLiteral("Open Find My"), &root);
    button->setObjectName(QStringLiteral("Button"));
    // A button 20 pixels wide is narrower than its own label, so the check must also look at
    // button texts, not only labels.
    button->setGeometry(0, 140, 20, 30);
    auto *outside = new QLabel(QStringLiteral("Hi"), &root);
    outside->setObjectName(QStringLiteral("Outside"));
    // From (290,190) a 40x40 label ends at (330,230), 30 pixels past the root on both axes, so its
    // parent cuts it.
    outside->setGeometry(290, 190, 40, 40);
    // The root is shown because hidden widgets are not checked, as the last block of this test
    // relies on.
    root.show();

    // The assertions below expect the faults in the order the widgets were created, each line led
    // by the object-name path from the root and the widget's text.
    const QStringList faults = test::layoutFaults(root);
    // ASSERT stops the test before faults[0] to faults[3] are read when the count differs; the
    // message lists every fault found.
    ASSERT_EQ(faults.size(), 4) << faults.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(faults[0].startsWith(QStringLiteral("Root/Wrapped \"A sentence")) && faults[0].contains(u"high"))
        << faults[0].toStdString();
    EXPECT_TRUE(faults[1].startsWith(QStringLiteral("Root/Line \"Not currently scheduled\": text cut")))
        << faults[1].toStdString();
    EXPECT_TRUE(faults[2].startsWith(QStringLiteral("Root/Button \"Open Find My\""))) << faults[2].toStdString();
    EXPECT_TRUE(faults[3].startsWith(QStringLiteral("Root/Outside \"Hi\": cut by Root"))) << faults[3].toStdString();

    // Laid out, the same texts fit.
    wrapped->setGeometry(0, 0, 120, wrapped->heightForWidth(120));
    // Each widget's size hint is the room its text asks for, so resizing to it must clear the
    // fault.
    line->resize(line->sizeHint());
    button->resize(button->sizeHint());
    // At (200,100) the 40x40 label ends at (240,140), inside 300x200, so the parent no longer cuts
    // it.
    outside->move(200, 100);
    EXPECT_EQ(test::layoutFaults(root), QStringList());

    // A label that elides on its own is left to do so; hidden widgets do not count.
    auto *eliding = new ElidingLabel(1, &root);
    // The text is far wider than 40 pixels, yet no fault is expected, because an ElidingLabel
    // shortens its text itself.
    eliding->setText(QStringLiteral("A text far longer than the room it is given here"));
    eliding->setGeometry(0, 60, 40, eliding->heightForWidth(40));
    eliding->show();
    // At 10x10 this label would be cut again; hiding it must keep it out of the check.
    line->resize(10, 10);
    line->hide();
    EXPECT_EQ(test::layoutFaults(root), QStringList());
}

// Overlap is checked between siblings. Two widgets in one row layout are first laid out properly,
// then moved over each other.
TEST(LayoutCheck, FindsOverlappingWidgetsOfOneLayout)
{
    QWidget root;
    root.setObjectName(QStringLiteral("Root"));
    auto *row = new QHBoxLayout(&root);
    auto *first = new QWidget(&root);
    first->setObjectName(QStringLiteral("Identifiers"));
    // Two minimum widths of 200 fit side by side in the 500-pixel root, so the layout can place
    // them without overlap.
    first->setMinimumWidth(200);
    auto *second = new QWidget(&root);
    second->setObjectName(QStringLiteral("LockCheck"));
    second->setMinimumWidth(200);
    row->addWidget(first);
    row->addWidget(second);
    root.resize(500, 100);
    root.show();
    // Processing events lets the layout give both widgets their geometry before they are checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(test::layoutFaults(root), QStringList());

    // Moved over each other as a layout squeezed below its minimum would.
    second->move(first->x() + 150, first->y());
    const QStringList faults = test::layoutFaults(root);
    // The overlapping pair gives a single line, led by the widget created first.
    ASSERT_EQ(faults.size(), 1);
    EXPECT_TRUE(faults[0].startsWith(QStringLiteral("Root/Identifiers overlaps Root/LockCheck by")))
        << faults[0].toStdString();
}

// The data a scene shows: what an owner typically has, or every text as long as it gets.
enum class Data { typical, longTexts, genericPC };

// The short name of a data set, used in scene labels, traces and screenshot names.
const char *dataName(Data data)
{
    switch (data) {
    case Data::typical:
        return "typical";
    case Data::longTexts:
        return "long";
    case Data::genericPC:
        return "generic PC";
    }
    // Only a value outside the three enumerators reaches here.
    return "";
}

// Link settings given to both the dashboard and the settings window. The live chat and review URLs
// are left empty, and every other address uses a test domain.
LinkConfig layoutLinkConfig()
{
    return LinkConfig {
        .storefrontOrigin = LinkConfig::originOf(QStringLiteral("https://shop.test")),
        .developmentStorefrontOrigin = LinkConfig::originOf(QStringLiteral("https://dev.shop.test")),
        .supportEmail = QStringLiteral("help@shop.test"),
        .supportPhone = QStringLiteral("+44 20 7946 0123"),
        .liveChatURL = {},
        .remoteSupportURL = QUrl(QStringLiteral("https://remote.test/linux")),
        .reviewURL = {},
        .findMyURL = QUrl(QStringLiteral("https://icloud.test/find")),
    };
}

// Builds the store's data for each scene and opens the main window or the settings window over it.
// Each scene runs in order: launch, then openWindow or openSettings. Tests that run several scenes
// reset the window and appStore between them, window first.
class LayoutCheckTest : public test::TradeInStoreFixture
{
protected:
    void TearDown() override
    {
        // The views go first, then any other top-level widgets left open; the application palette
        // is restored before the fixture's own teardown so the next test starts from the default
        // palette.
        window.reset();
        settingsView.reset();
        test::deleteTopLevelWidgets();
        QApplication::setPalette(QPalette());
        TradeInStoreFixture::TearDown();
    }

    // Typical data is the unchanged profile, long data lengthens its texts, and the generic PC
    // replaces the whole profile.
    DeviceProfile profileFor(Data data) const
    {
        DeviceProfile profile = macBookPro();
        if (data == Data::longTexts) {
            profile.name = QStringLiteral("Studio laptop of the design team on the third floor, by the window");
            profile.modelName = QStringLiteral("MacBook Pro (14-inch, November 2023, Three Thunderbolt Ports)");
            profile.chassisModelNumber = QStringLiteral("A2918-EMC-8102");
            profile.serialNumber = QStringLiteral("UITESTC02XY123");
            profile.modelIdentifier = QStringLiteral("MacBookPro18,3 (Apple Silicon, 2021)");
        }
        if (data == Data::genericPC) {
            // A desktop as a Linux machine reports it: no model number or serial, a long processor name.
            profile = DeviceProfile {};
            profile.name = QStringLiteral("tower");
            profile.modelName = QStringLiteral("Mac");
            profile.modelIdentifier = QStringLiteral("Tower 5000");
            profile.chipName = QStringLiteral("12th Gen Intel(R) Core(TM) i5-12600K");
            profile.cpuCoreCount = 10;
            profile.performanceCoreCount = 6;
            profile.efficiencyCoreCount = 4;
            // The ULL operands keep these products in 64 bits: 32617284 × 1024 is 33,400,098,816
            // bytes, beyond a 32-bit int. Storage is counted in 512-byte blocks, 1953525168 × 512
            // giving 1,000,204,886,016 bytes.
            profile.memoryBytes = 32617284ULL * 1024;
            profile.storageBytes = 1953525168ULL * 512;
            profile.storageFreeBytes = 512'000'000'000ULL;
            profile.macOSVersion = QStringLiteral("Debian GNU/Linux 13 (trixie)");
            profile.serialNumber = QStringLiteral("Unknown");
            profile.hasInternalBattery = false;
        }
        return profile;
    }

    // The record takes the serial of the current device profile, so launch must set the profile
    // before calling this.
    CoverageRecord coverage(Data data) const
    {
        CoverageRecord record;
        record.serialNumber = device->profile.serialNumber;
        record.servicePlanStatus = QStringLiteral("Device Registered");
        record.orderNumber = data == Data::longTexts ? QStringLiteral("100234567890") : QStringLiteral("100234");
        record.postCode = QStringLiteral("N1 1AA");
        // Long data: the warranty ends within the month, so the coverage reads as expiring.
        const int days = data == Data::longTexts ? 12 : 300;
        // Being built from the fixture's clock and zone, the expiry is the same distance ahead on
        // every run, whatever the real date.
        record.warrantyExpiry = clock->now().toDateTime().toTimeZone(zone).date().addDays(days).toString(u"yyyy-MM-dd");
        record.checkedAt = clock->now();
        return record;
    }

    // An order that matches the coverage record: the same serial, and the order number taken from
    // coverage(data).
    OrderDetails order(Data data) const
    {
        OrderItem item;
        item.name = data == Data::longTexts
            ? QStringLiteral("MacBook Pro 14-inch (2023) Space Black with Nano-texture display and 96W adapter")
            : QStringLiteral("MacBook Pro 14-inch (2023)");
        item.serialNumber = device->profile.serialNumber;
        item.processor = QStringLiteral("Apple M2 8-Core");
        item.graphics = QStringLiteral("10-Core GPU");
        item.memory = QStringLiteral("16GB");
        item.storage = QStringLiteral("512GB SSD");
        item.condition = QStringLiteral("Excellent");
        // The prices are fixed literals. The item's 749.17 before tax plus the 149.83 tax gives
        // the 899.00 total and line total, with free delivery.
        item.priceExTax = *Decimal::fromString(u"749.17");
        item.lineTotal = *Decimal::fromString(u"899.00");
        item.taxClass = QStringLiteral("Standard");
        OrderDetails value;
        // The coverage order number is optional, so an absent one becomes an empty string.
        value.orderNumber = coverage(data).orderNumber.value_or(QString());
        value.orderDate = QStringLiteral("2025-11-02");
        value.total = *Decimal::fromString(u"899.00");
        value.totalTax = *Decimal::fromString(u"149.83");
        value.deliveryPrice = Decimal(0);
        value.paymentMethod = QStringLiteral("Visa ending 4242");
        value.billing.name = data == Data::longTexts ? QStringLiteral("Augusta Ada King, Countess of Lovelace")
                                                     : QStringLiteral("Ada Lovelace");
        value.billing.line1 = QStringLiteral("1 Analytical Row");
        value.billing.townCity = QStringLiteral("London");
        value.billing.postCode = QStringLiteral("N1 1AA");
        value.billing.email = QStringLiteral("ada@example.com");
        value.items = { item };
        value.checkedAt = clock->now();
        return value;
    }

    // A completed intake for another serial, built for the device's model number and dated by the
    // fixture clock.
    CompletedTradeInIntake intake() const
    {
        return test::intakeForAnotherSerial(device->profile.modelNumber, clock->now());
    }

    // Launches the store over `data` in the given mode, `seed` changing the settings last.
    void launch(Data data, bool selling, const std::function<void(AppSettings &)> &seed = {})
    {
        // The profile is set first because coverage() and order() read its serial number.
        device->profile = profileFor(data);
        admin->allowed = true;
        // The dependency hook must be in place before launchWith. It swaps in the scripted access
        // checker, which allows the admin panel.
        adjustDependencies = [this](AppStore::Dependencies &deps) { deps.adminPanelAccessChecker = admin; };
        AppSettings settings = AppSettings::defaultValue();
        settings.hasCompletedOnboarding = true;
        // The admin panel is made visible so that its section is among the ones checked.
        settings.adminPanelVisible = true;
        // The selling mode is the orvantaModeEnabled flag; only in that mode is a completed
        // trade-in intake stored.
        settings.orvantaModeEnabled = selling;
        settings.lastKnownEmail = data == Data::longTexts
            ? QStringLiteral("augusta.ada.king.countess.of.lovelace@analytical-engines.example.co.uk")
            : QStringLiteral("ada@example.com");
        settings.lastPostCode = QStringLiteral("N1 1AA");
        settings.lastCoverage = coverage(data);
        settings.lastOrderDetails = order(data);
        if (selling)
            settings.lastCompletedTradeInIntake = intake();
        // The seed runs after every default here, so it can override any of them, such as clearing
        // hasCompletedOnboarding to show the setup page.
        if (seed)
            seed(settings);
        launchWith(settings);
        // Registration is built from the settings after the seed ran, so it uses the same email
        // and order number the store was launched with.
        const RegistrationStatus registered { settings.lastKnownEmail, device->profile.serialNumber,
            settings.lastCoverage->orderNumber, clock->now() };
        appStore->setRegistrationState(AppDataState<RegistrationStatus>::success(registered, clock->now()));
        // Two debug events fill the debug log. With long data the second one is a long sentence,
        // so its row is checked for cut text.
        appStore->recordDebugEvent(QStringLiteral("SKU"),
            QStringLiteral("Resolved MK193B/A to product 5526 with cpu, gpu, memory and storage components from the "
                           "catalogue"));
        appStore->recordDebugEvent(QStringLiteral("Coverage"),
            data == Data::longTexts ? QStringLiteral("Coverage check for UITESTSERIAL0123456789 answered from the "
                                                     "cache because the service could not be reached in time")
                                    : QStringLiteral("Coverage refreshed"));
    }

    // Wraps a DashboardView in a main window with one menu, as in the app, and shows it off-screen
    // at the default size for the current font. It then waits until the navigation's start tasks
    // and the store's loading states have finished.
    void openWindow()
    {
        window = std::make_unique<QMainWindow>();
        window->setObjectName(QStringLiteral("main"));
        // With a menu bar, the window's minimum size includes the menu's height, which
        // TheSmallestWindowFitsTheScreensOfItsFont adds back when comparing.
        window->menuBar()->addMenu(QStringLiteral("Velmorant"));
        ScreenServices services;
        services.links = layoutLinkConfig();
        dashboard = new DashboardView(appStore, sceneStorage, windows, std::move(services));
        MainWindow::keepMinimumSize(dashboard);
        window->setCentralWidget(dashboard);
        window->resize(MainWindow::defaultSizeForFont());
        // WA_DontShowOnScreen lets the window be shown and laid out without appearing on the
        // desktop.
        window->setAttribute(Qt::WA_DontShowOnScreen);
        window->show();
        // A fatal assertion in a helper returns only from the helper, so a timeout here fails the
        // test while the calling test body goes on.
        ASSERT_TRUE(test::processEventsUntil([&] { return dashboard->navigation().runningStartTasks() == 0; }));
        settle();
    }

    // The setup page with the Buy path chosen, showing its switches and the agreement.
    void openSetupOnTheBuyPath()
    {
        // Clearing hasCompletedOnboarding makes the window open on the setup page instead of the
        // sections.
        launch(Data::typical, false, [](AppSettings &settings) { settings.hasCompletedOnboarding = false; });
        openWindow();
        // Clicking this card chooses the Buy path, which brings up the switches and the agreement
        // checked later.
        test::namedChild<QAbstractButton>(*window, QStringLiteral("OnboardingPurchasedCard"))->click();
        settle();
    }

    // The questionnaire with "Good condition" chosen for the body.
    void openQuestionnaireWithAnAnswer()
    {
        launch(Data::typical, true);
        // The draft is captured before the window is built, so the window opens on the
        // questionnaire page, as EveryQuestionnairePageFits asserts.
        test::await(appStore->captureSellOnboardingDraft(SellOnboardingEntryPoint::onboarding));
        // This answer is what the accent test finds as the selected tile named "SellCondition-Good
        // condition".
        appStore->setSellAnswer({ SellAnswerField::bodyCondition, TradeInConditionGrade::good });
        openWindow();
    }

    // The settings window, on its first tab.
    void openSettings()
    {
        // A standalone settings window over the launched store, with a no-op callback, a link
        // service over a fake file opener, and fixed bundle information.
        settingsView = std::make_unique<SettingsView>(
            appStore, new UpdaterSettingsView(updater), [] {},
            std::make_shared<const ExternalLinkService>(layoutLinkConfig(), std::make_shared<test::FakeFileOpener>()),
            AppBundleInfo { QStringLiteral("3.1.0"), QStringLiteral("310") });
        // Shown off-screen, like the main window, and at its own size, which is never changed.
        settingsView->setAttribute(Qt::WA_DontShowOnScreen);
        settingsView->show();
    }

    // Until the quote, the catalogue match and the lock check the screens start have ended.
    void settle()
    {
        // The first passes let the views start their requests. The wait ends once the catalogue
        // match, the quote and the lock check have all left their loading states, and the last
        // passes let the views draw the results.
        for (int pass = 0; pass < 5; ++pass)
            QCoreApplication::processEvents();
        ASSERT_TRUE(test::processEventsUntil([&] {
            return !std::holds_alternative<SKUResolutionState::Loading>(appStore->skuResolutionState().value)
                && !appStore->estimateState().is<AppDataState<TradeInEstimate>::Loading>()
                && appStore->deviceLockCheckState().kind() != DeviceLockCheckState::Kind::checking;
        }));
        for (int pass = 0; pass < 5; ++pass)
            QCoreApplication::processEvents();
    }

    // The faults of the window at the default and at the minimum size, each line led by `scene`.
    QStringList faultsAtBothSizes(const QString &scene)
    {
        // The window is checked at its default size and then at its minimum size hint. Each fault
        // line is led by "[scene WxH] ", giving the central widget's size at the time.
        QStringList faults;
        for (const bool minimum : { false, true }) {
            // Resizing to the default size after the minimum also undoes the previous scene's
            // minimum size, so each scene starts from the same size.
            window->resize(minimum ? window->minimumSizeHint() : MainWindow::defaultSizeForFont());
            settle();
            const QString where = QStringLiteral("[%1 %2x%3] ")
                                      .arg(scene)
                                      .arg(window->centralWidget()->width())
                                      .arg(window->centralWidget()->height());
            for (const QString &fault : test::layoutFaults(*window))
                faults << where + fault;
        }
        return faults;
    }

    // Every section the mode shows, at both sizes.
    QStringList sectionFaults(Data data, bool selling, const QString &palette)
    {
        // Each section the current mode shows is selected in turn and checked at both window
        // sizes.
        QStringList faults;
        for (const S section : dashboard->navigation().currentVisibleSections()) {
            dashboard->navigation().setSelection(section);
            settle();
            faults << faultsAtBothSizes(
                QStringLiteral("%1 %2 %3 %4")
                    .arg(rawValue(section), QString::fromLatin1(dataName(data)),
                        selling ? QStringLiteral("selling") : QStringLiteral("buying"), palette));
            // Screenshots are taken only in the light palette, and only for three scenes: the
            // admin section with typical data while buying, the trade-in section with typical
            // data, and the overview with the generic PC.
            const bool pictured = palette == QStringLiteral("light")
                && ((section == S::admin && data == Data::typical && !selling)
                    || (section == S::tradeIn && data == Data::typical)
                    || (section == S::overview && data == Data::genericPC));
            if (pictured)
                test::saveScreenshot(*window,
                    QStringLiteral("layout-%1-%2")
                        .arg(rawValue(section), QString::fromLatin1(dataName(data)).replace(u' ', u'-')),
                    MainWindow::defaultSizeForFont());
        }
        return faults;
    }

    // Shared with the store through adjustDependencies, so the test can set allowed before launch.
    std::shared_ptr<test::ScriptedAdminPanelAccessChecker> admin
        = std::make_shared<test::ScriptedAdminPanelAccessChecker>();
    test::MemorySceneStorage sceneStorage;
    test::RecordingWindowFunctions windows;
    test::FakeSoftwareUpdater updater;
    std::unique_ptr<QMainWindow> window;
    // Once set as central widget, the dashboard is owned by the window, so it is valid only while
    // the window exists.
    DashboardView *dashboard = nullptr;
    std::unique_ptr<SettingsView> settingsView;
};

// The same at a body font of the parameter's points, set before any window is built.
class LayoutAtFontTest : public LayoutCheckTest, public testing::WithParamInterface<int>
{
protected:
    // The body font is set after the fixture's SetUp but before any test body builds a window, so
    // every window starts at the parameter's size.
    void SetUp() override
    {
        LayoutCheckTest::SetUp();
        font.emplace(GetParam());
    }
    void TearDown() override
    {
        LayoutCheckTest::TearDown();
        // The font scope ends only after the windows are destroyed, so they never reflow to
        // another font while being torn down.
        font.reset();
    }

    // The reference font is the first entry of desktopBodyPoints; the smallest-window and reflow
    // tests treat it differently.
    bool atReferenceFont() const { return GetParam() == test::desktopBodyPoints.front(); }

    std::optional<test::BodyFontScope> font;
};

TEST_P(LayoutAtFontTest, EverySectionFits)
{
    // Five runs: typical and long data in both modes, and the generic PC only while buying.
    for (const Data data : { Data::typical, Data::longTexts, Data::genericPC }) {
        for (const bool selling : { false, true }) {
            if (data == Data::genericPC && selling)
                continue;
            SCOPED_TRACE(std::string(dataName(data)) + (selling ? " selling" : " buying"));
            launch(data, selling);
            openWindow();
            QStringList faults = sectionFaults(data, selling, QStringLiteral("light"));
            if (data != Data::genericPC) {
                // Colours change no sizes: the dark palette at every font, the darker one at the reference.
                for (const auto &[name, palette] : test::testPalettes()) {
                    // Light was already checked above. Dark runs at every font, while "darker"
                    // runs only at the reference font.
                    if (name == QLatin1String("light") || (name == QLatin1String("darker") && !atReferenceFont()))
                        continue;
                    QApplication::setPalette(palette);
                    faults << sectionFaults(data, selling, name);
                }
                // The default palette is restored so the next run starts light.
                QApplication::setPalette(QPalette());
            }
            EXPECT_EQ(faults, QStringList()) << faults.join(QLatin1Char('\n')).toStdString();
            // The window goes before the store it shows; the next launch builds a new store.
            window.reset();
            appStore.reset();
        }
    }
}

TEST_P(LayoutAtFontTest, TheSetupPageFits)
{
    for (const Data data : { Data::typical, Data::longTexts }) {
        SCOPED_TRACE(dataName(data));
        launch(data, false, [](AppSettings &settings) { settings.hasCompletedOnboarding = false; });
        openWindow();
        // ASSERT stops the test if the window did not open on the setup page, since the fault
        // check would then measure the wrong page.
        ASSERT_EQ(dashboard->gatePage(), DashboardView::GatePage::onboarding);
        const QStringList faults = faultsAtBothSizes(QStringLiteral("setup ") + QString::fromLatin1(dataName(data)));
        EXPECT_EQ(faults, QStringList()) << faults.join(QLatin1Char('\n')).toStdString();
        window.reset();
        appStore.reset();
    }
}

TEST_P(LayoutAtFontTest, EveryQuestionnairePageFits)
{
    for (const Data data : { Data::typical, Data::longTexts }) {
        SCOPED_TRACE(dataName(data));
        launch(data, true);
        test::await(appStore->captureSellOnboardingDraft(SellOnboardingEntryPoint::onboarding));
        openWindow();
        // Capturing a draft before the window opens must put it on the questionnaire.
        ASSERT_EQ(dashboard->gatePage(), DashboardView::GatePage::questionnaire);
        QStringList faults;
        // All five steps are visited in order, each checked at both sizes.
        for (const SellOnboardingStep step : { SellOnboardingStep::body, SellOnboardingStep::screen,
                 SellOnboardingStep::battery, SellOnboardingStep::functionality, SellOnboardingStep::info }) {
            appStore->moveSellOnboardingStep(step);
            settle();
            faults << faultsAtBothSizes(
                QStringLiteral("questionnaire %1 %2").arg(enumText(step), QString::fromLatin1(dataName(data))));
        }
        EXPECT_EQ(faults, QStringList()) << faults.join(QLatin1Char('\n')).toStdString();
        window.reset();
        appStore.reset();
    }
}

// The settings window has one size: its content's.
TEST_P(LayoutAtFontTest, EverySettingsTabFits)
{
    for (const Data data : { Data::typical, Data::longTexts }) {
        SCOPED_TRACE(dataName(data));
        launch(data, false);
        openSettings();
        QStringList faults;
        // Each tab is checked at the window's own size only, with every fault led by the tab's
        // title and the data name.
        for (int tab = 0; tab < settingsView->count(); ++tab) {
            settingsView->setCurrentIndex(tab);
            settle();
            for (const QString &fault : test::layoutFaults(*settingsView))
                faults << QStringLiteral("[settings %1 %2] ").arg(settingsView->tabText(tab), dataName(data)) + fault;
        }
        EXPECT_EQ(faults, QStringList()) << faults.join(QLatin1Char('\n')).toStdString();
        settingsView.reset();
        appStore.reset();
    }
}

// Returns the first child named `name` that would be visible whenever `root` is, which skips
// widgets on pages not shown. If none is shown, it records a non-fatal failure and returns
// nullptr.
template <typename T = QWidget> T *shownNamed(const QWidget &root, const QString &name)
{
    for (T *candidate : root.findChildren<T *>(name)) {
        if (candidate->isVisibleTo(&root))
            return candidate;
    }
    ADD_FAILURE() << "nothing shown named " << name.toStdString();
    return nullptr;
}

// Trade-in's card for a quote the service cannot give, at both sizes. At 12 points, pictures of it
// and of Battery and Support at the smallest window.
TEST_P(LayoutAtFontTest, TheUnavailableQuoteCardFits)
{
    launch(Data::typical, true);
    openWindow();
    // A failed quote of the quoteUnavailable kind is what brings up the unavailable-quote banner
    // asserted below.
    appStore->setEstimateState(AppDataState<TradeInEstimate>::failure(AppAPIError::Case::quoteUnavailable));
    dashboard->navigation().setSelection(S::tradeIn);
    settle();
    ASSERT_TRUE(shownNamed(*window, QStringLiteral("TradeInInstantQuoteUnavailableBanner")));
    const QStringList faults = faultsAtBothSizes(QStringLiteral("tradeIn unavailable"));
    EXPECT_EQ(faults, QStringList()) << faults.join(QLatin1Char('\n')).toStdString();
    // Only at 12 points are the pictures of the smallest window taken; at other fonts the test
    // ends after the fault check.
    if (GetParam() != 12)
        return;
    window->resize(window->minimumSizeHint());
    settle();
    test::saveScreenshot(*window, QStringLiteral("font-12pt-tradeIn-unavailable-smallest"));
    for (const S section : { S::battery, S::support }) {
        dashboard->navigation().setSelection(section);
        settle();
        test::saveScreenshot(*window, QStringLiteral("font-12pt-%1-smallest").arg(rawValue(section)));
    }
}

// The smallest window grows with the font no more than a laptop's screen holds: 1280x720 at
// 12 points (a 1366x768 screen), 1600x900 at 14; at the reference font it is the window's own.
TEST_P(LayoutAtFontTest, TheSmallestWindowFitsTheScreensOfItsFont)
{
    launch(Data::typical, false);
    openWindow();
    // The minimum size hint of the whole window, including the menu bar, as printed to standard
    // output for each font.
    const QSize smallest = window->minimumSizeHint();
    std::cout << "smallest window at " << GetParam() << "pt: " << smallest.width() << "x" << smallest.height()
              << std::endl;
    // Only the menu bar's height is added, because the content minimum covers the central widget
    // alone.
    const QSize menu(0, window->menuBar()->sizeHint().height());
    // At the reference font the minimum is the content minimum plus the menu bar; at any other
    // parameter font it must be wider.
    if (atReferenceFont())
        EXPECT_EQ(smallest, MainWindow::contentMinimumSize + menu);
    else
        EXPECT_GT(smallest.width(), MainWindow::contentMinimumSize.width());
    // Fonts up to 12 points must fit in 1280x720, and larger ones in 1600x900.
    const QSize bound = GetParam() <= 12 ? QSize(1280, 720) : QSize(1600, 900);
    EXPECT_LE(smallest.width(), bound.width());
    EXPECT_LE(smallest.height(), bound.height());
    // The default size must grow by the same amount as the content minimum, so the gap between the
    // default and the minimum stays the same at every font.
    EXPECT_EQ(MainWindow::defaultSizeForFont() - MainWindow::defaultSize,
        MainWindow::contentMinimumSizeForFont() - MainWindow::contentMinimumSize);
}

// A desktop can change its font while a window is open: the open window, its sections and the
// settings window reflow to the new one, larger or smaller.
TEST_P(LayoutAtFontTest, AnOpenWindowReflowsWhenTheDesktopChangesItsFont)
{
    // At the reference font the window opens at the largest font and shrinks; at every other font
    // it opens at the reference font and grows.
    const int opened = atReferenceFont() ? test::desktopBodyPoints.back() : test::desktopBodyPoints.front();
    QStringList faults;
    for (const bool selling : { false, true }) {
        SCOPED_TRACE(selling ? "selling" : "buying");
        // Setting the font before launch builds the window at the opening size; the later font
        // change is what the window has to reflow to.
        QApplication::setFont(test::bodyFont(opened));
        launch(Data::typical, selling);
        openWindow();
        const QSize openedMinimum = window->minimumSizeHint();
        QApplication::setFont(test::bodyFont(GetParam()));
        settle();
        // The minimum width must grow exactly when the new font is larger than the opening one. At
        // the reference font the window opened larger, so the expected value is false.
        EXPECT_EQ(window->minimumSizeHint().width() > openedMinimum.width(), GetParam() > opened);
        for (const S section : dashboard->navigation().currentVisibleSections()) {
            dashboard->navigation().setSelection(section);
            settle();
            faults << faultsAtBothSizes(
                QStringLiteral("%1 %2 from %3pt").arg(rawValue(section), selling ? "selling" : "buying").arg(opened));
        }
        window.reset();
        appStore.reset();
    }

    // The settings window is tested the same way, built at the opening font and then switched to
    // the parameter's font.
    QApplication::setFont(test::bodyFont(opened));
    launch(Data::typical, false);
    openSettings();
    QApplication::setFont(test::bodyFont(GetParam()));
    // The font change is not settled on its own here; the settle for each tab processes it before
    // the first check.
    for (int tab = 0; tab < settingsView->count(); ++tab) {
        settingsView->setCurrentIndex(tab);
        settle();
        for (const QString &fault : test::layoutFaults(*settingsView))
            faults << QStringLiteral("[settings %1 from %2pt] ").arg(settingsView->tabText(tab)).arg(opened) + fault;
    }
    EXPECT_EQ(faults, QStringList()) << faults.join(QLatin1Char('\n')).toStdString();
}

// One suite run per desktop body size, each named by pointsName of its size in points.
INSTANTIATE_TEST_SUITE_P(DesktopFonts, LayoutAtFontTest, testing::ValuesIn(test::desktopBodyPoints),
    [](const testing::TestParamInfo<int> &info) { return test::pointsName(info.param); });

// The colour of a symbol: its most opaque pixel's.
QColor symbolInk(const QLabel &symbol)
{
    // Scans every pixel row by row and keeps the first pixel with the highest alpha. Converting to
    // ARGB32 first gives each pixel its alpha channel.
    const QImage image = symbol.pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    // Starting at full transparency means an empty or fully transparent pixmap returns
    // transparent.
    QColor ink = Qt::transparent;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y).alpha() > ink.alpha())
                ink = image.pixelColor(x, y);
        }
    }
    return ink;
}

// The texts an owner reads where the accent or a disabled state colours them stand out from
// what is behind them in the light palette and in both dark ones: 4.5:1 for text, 3:1 for a
// symbol; a locked switch's name is drawn as disabled.
TEST_F(LayoutCheckTest, AccentTextsStandOutAndLockedSwitchesLookLockedInEveryPalette)
{
    // Each palette is set before the store and the window are built. Every scene is torn down
    // inside the loop, so the next palette starts with no window open.
    for (const auto &[name, palette] : test::testPalettes()) {
        SCOPED_TRACE(name.toStdString());
        QApplication::setPalette(palette);

        // The questionnaire's chosen answer.
        openQuestionnaireWithAnAnswer();
        // The tile named after the answer set in openQuestionnaireWithAnAnswer must exist and show
        // as selected before its texts are measured.
        SellSelectionTile *chosen
            = test::namedChild<SellSelectionTile>(*window, QStringLiteral("SellCondition-Good condition"));
        ASSERT_TRUE(chosen);
        ASSERT_TRUE(chosen->isSelected());
        // Every label on the selected tile is measured against what is drawn behind it, each
        // traced by its text.
        for (const QLabel *text : chosen->findChildren<QLabel *>()) {
            SCOPED_TRACE(text->text().toStdString());
            EXPECT_GE(test::contrastBehind(*window, *text, test::textInk(*text)), 4.5);
        }
        // One picture of the selected answer, in the darker palette, at the default size.
        if (name == QLatin1String("darker"))
            test::saveScreenshot(
                *window, QStringLiteral("layout-questionnaire-chosen-answer-darker"), MainWindow::defaultSize);
        window.reset();
        appStore.reset();

        // Overview's tick and Battery's settings link, and the chart at the smallest window.
        launch(Data::typical, false);
        openWindow();
        dashboard->navigation().setSelection(S::overview);
        settle();
        const QLabel *tick = shownNamed<QLabel>(*window, QStringLiteral("OverviewNextStepSymbol"));
        ASSERT_TRUE(tick);
        EXPECT_EQ(shownNamed<QLabel>(*window, QStringLiteral("OverviewNextStepTitle"))->text(),
            QStringLiteral("Everything looks ready"));
        // The tick is a pixmap, so its colour is taken from its most opaque pixel and held to the
        // 3:1 symbol threshold.
        EXPECT_GE(test::contrastBehind(*window, *tick, symbolInk(*tick)), 3.0);
        dashboard->navigation().setSelection(S::battery);
        settle();
        const QPushButton *link
            = shownNamed<QPushButton>(*window, QStringLiteral("BatteryMonitorCard.OpenBatterySettings"));
        ASSERT_TRUE(link);
        // The link is drawn as a button, so its ink is the ButtonText colour of its own palette.
        EXPECT_GE(test::contrastBehind(*window, *link, link->palette().color(QPalette::ButtonText)), 4.5);
        // In every palette but "dark", the battery page is also pictured at the smallest window,
        // scrolled to its end.
        if (name != QLatin1String("dark")) {
            window->resize(window->minimumSizeHint());
            settle();
            // The monitor's card is the page's last.
            QScrollBar *scroll = shownNamed<QScrollArea>(*window, QStringLiteral("BatteryView"))->verticalScrollBar();
            // The scrollbar is set to its maximum twice, with a settle after each, so the page
            // still reaches its end if the range changes after the first settle.
            for (int pass = 0; pass < 2; ++pass) {
                scroll->setValue(scroll->maximum());
                settle();
            }
            test::saveScreenshot(*window, QStringLiteral("layout-battery-chart-smallest-") + name);
        }
        window.reset();
        appStore.reset();

        // The setup page with analytics off: the ads switch and its name locked; the policy link.
        openSetupOnTheBuyPath();
        // With analytics off, the ads switch must be disabled.
        const auto *ads = test::namedChild<QAbstractButton>(*window, QStringLiteral("OnboardingAdsMeasurementToggle"));
        ASSERT_TRUE(ads);
        EXPECT_FALSE(ads->isEnabled());
        const QLabel *adsName = nullptr;
        const QLabel *analyticsName = nullptr;
        // Labels are found by their exact text; if two match, the last one found is kept.
        for (const QLabel *label : window->findChildren<QLabel *>()) {
            if (label->text() == QLatin1String("Help us understand which ads work"))
                adsName = label;
            if (label->text() == QLatin1String("Help make Velmorant better"))
                analyticsName = label;
        }
        ASSERT_TRUE(adsName && analyticsName);
        EXPECT_FALSE(adsName->isEnabled());
        // The disabled name must be drawn in the palette's disabled window-text colour.
        EXPECT_EQ(test::textInk(*adsName).rgb(), palette.color(QPalette::Disabled, QPalette::WindowText).rgb());
        EXPECT_GE(test::contrastBehind(*window, *analyticsName, test::textInk(*analyticsName)), 4.5);
        // Besides being disabled, the locked name must stand out less than the enabled analytics
        // name next to it.
        EXPECT_LT(test::contrastBehind(*window, *adsName, test::textInk(*adsName)),
            test::contrastBehind(*window, *analyticsName, test::textInk(*analyticsName)));
        const QLabel *policy = test::namedChild<QLabel>(*window, QStringLiteral("OnboardingPrivacyPolicyLabel"));
        // The policy label is measured in its palette's Link colour.
        EXPECT_GE(test::contrastBehind(*window, *policy, policy->palette().color(QPalette::Link)), 4.5);
        window.reset();
        appStore.reset();
    }
    QApplication::setPalette(QPalette());
}

// Every shown text of every section, the setup page, the questionnaire and the settings window
// stands out from what is behind it, in the light palette and in both dark ones. Each palette is the application's
// before the window opens, as when the owner starts it.
TEST_F(LayoutCheckTest, EveryShownTextStandsOutInEveryPalette)
{
    // Each palette is set before any scene is built. All faint texts of one palette are gathered
    // and reported in one expectation after every scene.
    for (const auto &[name, palette] : test::testPalettes()) {
        SCOPED_TRACE(name.toStdString());
        QApplication::setPalette(palette);
        QStringList faint;
        for (const bool selling : { false, true }) {
            // Both modes are covered, since each shows a different set of sections.
            launch(Data::typical, selling);
            openWindow();
            for (const S section : dashboard->navigation().currentVisibleSections()) {
                dashboard->navigation().setSelection(section);
                settle();
                faint << test::faintTexts(
                    *window, QStringLiteral("%1 %2").arg(rawValue(section), selling ? "selling" : "buying"));
            }
            window.reset();
            appStore.reset();
        }

        openSetupOnTheBuyPath();
        faint << test::faintTexts(*window, QStringLiteral("setup"));
        window.reset();
        appStore.reset();

        openQuestionnaireWithAnAnswer();
        for (const SellOnboardingStep step : { SellOnboardingStep::body, SellOnboardingStep::screen,
                 SellOnboardingStep::battery, SellOnboardingStep::functionality, SellOnboardingStep::info }) {
            appStore->moveSellOnboardingStep(step);
            settle();
            faint << test::faintTexts(*window, QStringLiteral("questionnaire ") + enumText(step));
        }
        window.reset();
        appStore.reset();

        launch(Data::typical, false);
        openSettings();
        for (int tab = 0; tab < settingsView->count(); ++tab) {
            settingsView->setCurrentIndex(tab);
            settle();
            faint << test::faintTexts(*settingsView, QStringLiteral("settings ") + settingsView->tabText(tab));
            // One picture of the first settings tab, in the darker palette.
            if (tab == 0 && name == QLatin1String("darker"))
                test::saveScreenshot(*settingsView, QStringLiteral("layout-settings-general-darker"));
        }
        settingsView.reset();
        appStore.reset();
        EXPECT_EQ(faint, QStringList()) << faint.join(QLatin1Char('\n')).toStdString();
    }
    QApplication::setPalette(QPalette());
}

// The section on screen when the desktop turns dark still reads: its secondary texts follow the
// new palette.
TEST_F(LayoutCheckTest, TheShownSectionFollowsThePaletteWhenTheDesktopTurnsDark)
{
    // Each mode opens light. Every section is shown in the light palette, then the palette
    // switches to darker while it is on screen, and only then are its texts measured.
    for (const bool selling : { false, true }) {
        SCOPED_TRACE(selling ? "selling" : "buying");
        launch(Data::typical, selling);
        openWindow();
        QStringList faint;
        for (const S section : dashboard->navigation().currentVisibleSections()) {
            // Going back to light before each selection makes every section come up light before
            // the switch.
            QApplication::setPalette(test::lightPalette());
            dashboard->navigation().setSelection(section);
            settle();
            QApplication::setPalette(test::darkerPalette());
            settle();
            faint << test::faintTexts(*window, rawValue(section));
        }
        EXPECT_EQ(faint, QStringList()) << faint.join(QLatin1Char('\n')).toStdString();
        window.reset();
        appStore.reset();
    }
    // The default palette is restored so later tests do not start dark.
    QApplication::setPalette(QPalette());
}

} // namespace layout_check_test
} // namespace velmorant::ui
