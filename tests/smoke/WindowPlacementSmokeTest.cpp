// The main window on a laptop's screen with a window manager (openbox) and a 12-point desktop font
// (qt6ct): it opens whole, a size saved on a larger screen comes back whole, and its first web page
// neither blacks it out nor moves it or takes its keyboard.
#include "smoke/ShellSmokeFixture.h"
#include "store/AppSettingsStore.h"
#include "support/ui/LoopbackPage.h"
#include "support/ui/Screenshot.h"

#include <QLibraryInfo>
#include <QStandardPaths>

namespace velmorant {
namespace {

using smoke::ShownTextsSmokeTest;
using test::VirtualDisplay;

const QSize laptopScreen(1366, 768);

// The live chat on loopback: a page of one colour found nowhere else on the screens.
class GreenChatPage : public test::LoopbackPage
{
public:
    static constexpr QRgb colour = 0xff10c020;

    GreenChatPage()
        : LoopbackPage("<!DOCTYPE html><html><body style=\"margin:0;background:#10c020;min-height:100vh\">"
                       "<h1>Chat with Pennavorth</h1></body></html>")
    {
    }
};

// Every pixel black: a native window shown before anything was drawn in it.
bool allBlack(const QImage &picture)
{
    for (int y = 0; y < picture.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            if (qRed(line[x]) | qGreen(line[x]) | qBlue(line[x]))
                return false;
        }
    }
    return true;
}

// The chat page's colour over a good part of the window.
bool chatDrawnIn(const QImage &picture)
{
    qsizetype green = 0;
    for (int y = 0; y < picture.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            green += (line[x] & 0xffffff) == (GreenChatPage::colour & 0xffffff);
    }
    return green > picture.width() * picture.height() / 10;
}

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
        ASSERT_TRUE(useFont(12));
        environment.insert(QStringLiteral("QT_QPA_PLATFORMTHEME"), QStringLiteral("qt6ct"));
    }

    // The desktop's font as qt6ct sets it; its own style is Qt's Fusion, as without it.
    bool useFont(int points)
    {
        const QString themeFolder = home.filePath(QStringLiteral("XDG_CONFIG_HOME/qt6ct"));
        QFile theme(themeFolder + QStringLiteral("/qt6ct.conf"));
        if (!QDir().mkpath(themeFolder) || !theme.open(QIODevice::WriteOnly))
            return false;
        theme.write(QStringLiteral("[Appearance]\nstyle=Fusion\n[Fonts]\ngeneral=\"DejaVu Sans,%1,-1,5,50,0,0,0,0,0\"\n"
                                   "fixed=\"DejaVu Sans Mono,%1,-1,5,50,0,0,0,0,0\"\n")
                        .arg(points)
                        .toUtf8());
        return true;
    }

    // The application draws on this display, with a window manager (openbox unless told) managing it.
    bool useScreen(VirtualDisplay &screen, VirtualDisplay::WindowManager manager = {})
    {
        if (screen.name().isEmpty() || !screen.startWindowManager(manager, bus.address()))
            return false;
        environment.insert(QStringLiteral("DISPLAY"), screen.name());
        return true;
    }
    // The main window once the window manager has framed it and it stays where it is.
    static xcb_window_t settledMainWindow(VirtualDisplay &screen)
    {
        xcb_window_t window = XCB_WINDOW_NONE;
        QRect last;
        int steady = 0;
        test::processEventsUntil(
            [&] {
                test::processEventsUntil([] { return false; }, 100);
                window = screen.windowWithRole("main");
                if (window == XCB_WINDOW_NONE || screen.frameExtents(window).isNull()) {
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
    GreenChatPage chat;
    environment.insert(QStringLiteral("VELMORANT_TEST_LIVE_CHAT_URL"), chat.url().toString());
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

    // The owner moves it, then opens Support from the keyboard. Every picture of the window from the
    // key until the chat page is drawn in it: never one all black, as a native window made anew for
    // the page would be until its first frame.
    const QPoint moved(101, 80);
    laptop.configure(window, QRect(moved, opened.size()));
    ASSERT_TRUE(test::processEventsUntil([&] { return laptop.geometry(window).topLeft() == moved; }));
    ASSERT_TRUE(test::processEventsUntil([&] { return laptop.activeWindow() == window; }));
    ASSERT_TRUE(laptop.pressKey(QStringLiteral("End")));
    int pictures = 0;
    int black = 0;
    const bool drawn = test::processEventsUntil(
        [&] {
            const xcb_window_t shown = laptop.windowWithRole("main");
            const QImage picture = shown == XCB_WINDOW_NONE ? QImage() : laptop.capture(shown);
            if (picture.isNull())
                return false;
            ++pictures;
            black += allBlack(picture);
            return chatDrawnIn(picture);
        },
        60000);
    EXPECT_TRUE(drawn) << "the chat page was not drawn; asked for " << chat.requests << " times";
    EXPECT_EQ(black, 0) << "of " << pictures << " pictures";
    EXPECT_EQ(laptop.windowWithRole("main"), window) << "the page gave the window a new native window";
    EXPECT_EQ(laptop.geometry(window), QRect(moved, opened.size()));
    EXPECT_EQ(laptop.activeWindow(), window);
    test::saveScreenshot(laptop.capture(), QStringLiteral("placement-laptop-12pt-support-opened"));

    // The keyboard is still in the sidebar: Home goes back to the overview.
    ASSERT_TRUE(laptop.pressKey(QStringLiteral("Home")));
    EXPECT_TRUE(test::processEventsUntil([&] {
        return shownTexts().contains(QStringLiteral("Everything you need to manage your Mac, all in one place."));
    })) << shownTexts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(first.state(), QProcess::Running);
    expectNoQtWarnings();
}

// A large desktop font on a screen too small for the window's designed minimum: the window, its
// minimum and its maximised size lie within the screen, and every section opens whole there (its page
// scrolls across); a picture of each is kept. VELMORANT_PLACEMENT_SIZES measures more ("14x1366x768,...").
struct NarrowScreen
{
    int points;
    QSize screen;
};

std::vector<NarrowScreen> narrowScreens()
{
    std::vector<NarrowScreen> screens;
    const QString asked = qEnvironmentVariable("VELMORANT_PLACEMENT_SIZES", QStringLiteral("14x1366x768"));
    for (const QString &item : asked.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList parts = item.split(QLatin1Char('x'));
        if (parts.size() == 3)
            screens.push_back({ parts[0].toInt(), QSize(parts[1].toInt(), parts[2].toInt()) });
    }
    return screens;
}

TEST_F(WindowPlacementSmokeTest, OnASmallScreenWithALargeFontTheWindowAndEverySectionFit)
{
    for (const NarrowScreen &asked : narrowScreens()) {
        const QString name
            = QStringLiteral("%1pt-%2x%3").arg(asked.points).arg(asked.screen.width()).arg(asked.screen.height());
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(useFont(asked.points));
        VirtualDisplay screen(asked.screen);
        ASSERT_TRUE(useScreen(screen));
        ASSERT_TRUE(startFirst({ QStringLiteral("--ui-testing-open-main") }));
        const xcb_window_t window = settledMainWindow(screen);
        ASSERT_NE(window, XCB_WINDOW_NONE);
        const QRect whole(QPoint(), asked.screen);
        const QMargins frameExtents = screen.frameExtents(window);
        const QSize minimum = screen.windowSizes(window).minimum;
        const QRect opened = screen.geometry(window);
        EXPECT_TRUE(whole.contains(frame(screen, window))) << frame(screen, window).x();
        EXPECT_LE(minimum.width() + frameExtents.left() + frameExtents.right(), asked.screen.width());
        EXPECT_LE(minimum.height() + frameExtents.top() + frameExtents.bottom(), asked.screen.height());
        std::cerr << name.toStdString() << ": opened " << opened.width() << "x" << opened.height() << ", minimum "
                  << minimum.width() << "x" << minimum.height();

        // Every section, from the keyboard in the sidebar, whole on the screen.
        ASSERT_TRUE(test::processEventsUntil([&] { return screen.activeWindow() == window; }));
        for (int section = 0; section < 8; ++section) {
            if (section > 0)
                ASSERT_TRUE(screen.pressKey(QStringLiteral("Down")));
            test::processEventsUntil([] { return false; }, 1500);
            // Support's page keeps the window: the same native window, whole on the screen.
            EXPECT_EQ(screen.windowWithRole("main"), window) << section;
            EXPECT_TRUE(test::processEventsUntil([&] { return whole.contains(frame(screen, window)); })) << section;
            test::saveScreenshot(screen.capture(), QStringLiteral("placement-%1-section-%2").arg(name).arg(section));
        }

        screen.setMaximised(window, true);
        ASSERT_TRUE(test::processEventsUntil([&] { return screen.isMaximised(window); }));
        QRect maximised;
        test::processEventsUntil(
            [&] {
                const QRect now = screen.geometry(window);
                const bool steady = now == maximised;
                maximised = now;
                return steady && now != opened;
            },
            5000);
        // The window manager's own frame of a maximised window is its business; the window is on the
        // screen once the window manager has placed it.
        EXPECT_TRUE(test::processEventsUntil([&] { return whole.contains(screen.geometry(window)); }))
            << screen.geometry(window).x() << "," << screen.geometry(window).y();
        std::cerr << ", maximised " << maximised.width() << "x" << maximised.height() << std::endl;
        test::saveScreenshot(screen.capture(), QStringLiteral("placement-%1-maximised").arg(name));
        expectNoQtWarnings();
    }
}

// Maximised when Support's first page opens, the window stays maximised and gives back the size and
// place it had before maximising, under xfwm4 too (which takes a window's first mapped size as the one
// to give back, so a native window made anew for the page would lose it).
TEST_F(WindowPlacementSmokeTest, AWindowMaximisedWhenItsFirstPageOpensGivesBackItsSizeUnderXfwm4)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xfwm4")).isEmpty())
        GTEST_SKIP() << "no xfwm4";
    VirtualDisplay laptop(laptopScreen);
    ASSERT_TRUE(useScreen(laptop, VirtualDisplay::WindowManager::xfwm4));
    ASSERT_TRUE(startFirst({ QStringLiteral("--ui-testing-open-main") }));
    const xcb_window_t window = settledMainWindow(laptop);
    ASSERT_NE(window, XCB_WINDOW_NONE);
    const QRect normal = laptop.geometry(window);

    laptop.setMaximised(window, true);
    ASSERT_TRUE(test::processEventsUntil([&] { return laptop.isMaximised(window); }));
    ASSERT_TRUE(test::processEventsUntil([&] { return laptop.activeWindow() == window; }));
    ASSERT_TRUE(laptop.pressKey(QStringLiteral("End")));
    // The build's placeholder chat address cannot load: the engine has started once this shows.
    ASSERT_TRUE(
        test::processEventsUntil([&] { return shownTexts().contains(QStringLiteral("Chat unavailable")); }, 60000))
        << shownTexts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(laptop.windowWithRole("main"), window);
    EXPECT_TRUE(laptop.isMaximised(window));

    laptop.setMaximised(window, false);
    ASSERT_TRUE(test::processEventsUntil([&] { return !laptop.isMaximised(window); }));
    EXPECT_TRUE(test::processEventsUntil([&] { return laptop.geometry(window).size() == normal.size(); }))
        << laptop.geometry(window).width() << "x" << laptop.geometry(window).height() << " for " << normal.width()
        << "x" << normal.height();
    EXPECT_TRUE(QRect(QPoint(), laptopScreen).contains(frame(laptop, window))) << frame(laptop, window).x();
    test::saveScreenshot(laptop.capture(), QStringLiteral("placement-laptop-xfwm4-unmaximised"));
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
