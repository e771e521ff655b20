// The main window on a laptop's screen with a window manager (openbox) and a 12-point desktop font
// (qt6ct): it opens whole, a size saved on a larger screen comes back whole, and the window keeps its
// place and the keyboard when its first web page makes Qt replace its native window.
#include "smoke/ShellSmokeFixture.h"
#include "store/AppSettingsStore.h"
#include "support/ui/Screenshot.h"

#include <QLibraryInfo>
#include <QStandardPaths>

namespace velmorant {
namespace {

using smoke::ShownTextsSmokeTest;
using test::VirtualDisplay;

const QSize laptopScreen(1366, 768);

class WindowPlacementSmokeTest : public ShownTextsSmokeTest
{
protected:
    void SetUp() override
    {
        ShownTextsSmokeTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty())
            GTEST_SKIP() << "no openbox";
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            GTEST_SKIP() << "no xdotool";
        if (!QFile::exists(
                QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platformthemes/libqt6ct.so")))
            GTEST_SKIP() << "no qt6ct platform theme";
        // The desktop's font as qt6ct sets it; its own style is Qt's Fusion, as without it.
        const QString themeFolder = home.filePath(QStringLiteral("XDG_CONFIG_HOME/qt6ct"));
        ASSERT_TRUE(QDir().mkpath(themeFolder));
        QFile theme(themeFolder + QStringLiteral("/qt6ct.conf"));
        ASSERT_TRUE(theme.open(QIODevice::WriteOnly));
        theme.write("[Appearance]\nstyle=Fusion\n[Fonts]\ngeneral=\"DejaVu Sans,12,-1,5,50,0,0,0,0,0\"\n"
                    "fixed=\"DejaVu Sans Mono,12,-1,5,50,0,0,0,0,0\"\n");
        theme.close();
        environment.insert(QStringLiteral("QT_QPA_PLATFORMTHEME"), QStringLiteral("qt6ct"));
    }

    // The application draws on this display, with openbox managing it.
    bool useScreen(VirtualDisplay &screen)
    {
        if (screen.name().isEmpty() || !screen.startWindowManager())
            return false;
        environment.insert(QStringLiteral("DISPLAY"), screen.name());
        return true;
    }
    // The main window once the window manager has framed it and it stays where it is.
    static xcb_window_t settledMainWindow(VirtualDisplay &screen, xcb_window_t other = XCB_WINDOW_NONE)
    {
        xcb_window_t window = XCB_WINDOW_NONE;
        QRect last;
        int steady = 0;
        test::processEventsUntil(
            [&] {
                test::processEventsUntil([] { return false; }, 100);
                window = screen.windowWithRole("main");
                if (window == XCB_WINDOW_NONE || window == other || screen.frameExtents(window).isNull()) {
                    steady = 0;
                    return false;
                }
                const QRect now = screen.geometry(window);
                steady = now == last ? steady + 1 : 0;
                last = now;
                return steady >= 3;
            },
            40000);
        return steady >= 3 ? window : XCB_WINDOW_NONE;
    }
    static QRect frame(VirtualDisplay &screen, xcb_window_t window)
    {
        return screen.geometry(window).marginsAdded(screen.frameExtents(window));
    }
    void expectNoQtWarnings()
    {
        const QByteArray standardError = stopFirst();
        EXPECT_EQ(test::qtWarnings(standardError), QStringList()) << standardError.toStdString();
    }
};

TEST_F(WindowPlacementSmokeTest, OnALaptopTheWindowOpensWholeAndKeepsItsPlaceWhenItsFirstPageOpens)
{
    VirtualDisplay laptop(laptopScreen);
    ASSERT_TRUE(useScreen(laptop));
    ASSERT_TRUE(startFirst({ QStringLiteral("--ui-testing-open-main") }));
    const xcb_window_t window = settledMainWindow(laptop);
    ASSERT_NE(window, XCB_WINDOW_NONE);
    // At 12 point the default window is wider than this screen; its minimum is not.
    const QRect opened = laptop.geometry(window);
    EXPECT_TRUE(QRect(QPoint(), laptopScreen).contains(frame(laptop, window))) << frame(laptop, window).x();
    EXPECT_GE(opened.width(), laptop.windowSizes(window).minimum.width());
    test::saveScreenshot(laptop.capture(), QStringLiteral("placement-laptop-12pt-opened"));

    // The owner moves it, then opens Support from the keyboard: its web page makes Qt give the
    // window a new native window.
    const QPoint moved(101, 80);
    laptop.configure(window, QRect(moved, opened.size()));
    ASSERT_TRUE(test::processEventsUntil([&] { return laptop.geometry(window).topLeft() == moved; }));
    ASSERT_TRUE(test::processEventsUntil([&] { return laptop.activeWindow() == window; }));
    ASSERT_TRUE(laptop.pressKey(QStringLiteral("End")));
    const xcb_window_t replaced = settledMainWindow(laptop, window);
    ASSERT_NE(replaced, XCB_WINDOW_NONE) << "Support's page did not replace the native window";
    EXPECT_EQ(laptop.geometry(replaced), QRect(moved, opened.size()));
    EXPECT_EQ(laptop.activeWindow(), replaced);
    test::saveScreenshot(laptop.capture(), QStringLiteral("placement-laptop-12pt-support-opened"));

    // The keyboard is still in the sidebar: Home goes back to the overview.
    ASSERT_TRUE(laptop.pressKey(QStringLiteral("Home")));
    EXPECT_TRUE(test::processEventsUntil([&] {
        return shownTexts().contains(QStringLiteral("Everything you need to manage your Mac, all in one place."));
    })) << shownTexts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(first.state(), QProcess::Running);
    expectNoQtWarnings();
}

TEST_F(WindowPlacementSmokeTest, ASizeSavedOnALargerScreenOpensWholeOnALaptop)
{
    // Setup done, no tray host: a launch by hand shows the main window, and its place is kept.
    const QString folder = home.filePath(QStringLiteral("XDG_CONFIG_HOME/com.pennavorthltd.Velmorant"));
    ASSERT_TRUE(QDir().mkpath(folder));
    AppSettings settings;
    settings.hasCompletedOnboarding = true;
    persistSettings(AppSettingsStore(DefaultsDomain(folder + QStringLiteral("/defaults.ini"))), settings);

    const QRect large(40, 30, 1540, 820);
    {
        VirtualDisplay monitor(QSize(1600, 900));
        ASSERT_TRUE(useScreen(monitor));
        ASSERT_TRUE(startFirst({}));
        const xcb_window_t window = settledMainWindow(monitor);
        ASSERT_NE(window, XCB_WINDOW_NONE);
        monitor.configure(window, large);
        ASSERT_TRUE(test::processEventsUntil([&] { return monitor.geometry(window) == large; }))
            << monitor.geometry(window).width();
        monitor.close(window);
        ASSERT_TRUE(test::processEventsUntil([&] { return monitor.windowWithRole("main") == XCB_WINDOW_NONE; }));
        expectNoQtWarnings();
    }

    VirtualDisplay laptop(laptopScreen);
    ASSERT_TRUE(useScreen(laptop));
    ASSERT_TRUE(startFirst({}));
    const xcb_window_t window = settledMainWindow(laptop);
    ASSERT_NE(window, XCB_WINDOW_NONE);
    EXPECT_TRUE(QRect(QPoint(), laptopScreen).contains(frame(laptop, window))) << frame(laptop, window).x();
    EXPECT_LT(laptop.geometry(window).width(), large.width());
    test::saveScreenshot(laptop.capture(), QStringLiteral("placement-laptop-12pt-restored"));
    expectNoQtWarnings();
}

} // namespace
} // namespace velmorant
