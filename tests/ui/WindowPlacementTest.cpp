// Windows open within the available area of the screen they open on: the main window's default and
// restored sizes, and the settings window, on the test screens (a desktop monitor and a laptop's
// screen to its right).
#include "ui/shell/WindowPlacement.h"
#include "support/Await.h"
#include "support/FakeNotificationCenter.h"
#include "support/ui/BodyFont.h"
#include "support/ui/FakeSoftwareUpdater.h"
#include "support/ui/FakeWindowPort.h"
#include "support/ui/TopLevelWidgets.h"
#include "ui/shared/DesignedWidth.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/QtWindowPort.h"
#include "ui/shell/SceneStateFile.h"
#include "ui/shell/SettingsWindow.h"
#include "ui/shell/WindowState.h"

#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>

namespace velmorant::ui {

namespace window_placement_test {
namespace {

TEST(WindowPlacementTest, AFrameIsMovedAndShrunkIntoTheAreaButNeverBelowItsMinimum)
{
    struct Case
    {
        const char *name;
        QRect frame;
        QRect area;
        QSize minimum;
        QRect fitted;
    };
    const QRect laptop(0, 0, 1366, 768);
    const QRect right(1920, 0, 1366, 768); // a screen to the right of another
    const Case cases[] = {
        { "inside: unchanged", { 100, 50, 800, 600 }, laptop, { 400, 300 }, { 100, 50, 800, 600 } },
        { "wider and taller than the area", { 0, 0, 1396, 745 + 60 }, laptop, { 1256, 712 }, { 0, 0, 1366, 768 } },
        { "past the right and bottom edges", { 1000, 500, 800, 600 }, laptop, { 400, 300 }, { 566, 168, 800, 600 } },
        { "above and left of the area", { -30, -10, 800, 600 }, laptop, { 400, 300 }, { 0, 0, 800, 600 } },
        { "minimum wider than the area: kept, title bar on the area", { 300, 40, 1629, 745 }, laptop, { 1491, 693 },
            { 0, 23, 1491, 745 } },
        { "on the screen to the right", { 1800, 100, 1500, 700 }, right, { 400, 300 }, { 1920, 68, 1366, 700 } },
        { "no area: unchanged", { 10, 10, 900, 900 }, {}, { 400, 300 }, { 10, 10, 900, 900 } },
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(fitFrameWithin(row.frame, row.area, row.minimum), row.fitted);
    }
}

QScreen *screenNamed(const QString &name)
{
    for (QScreen *screen : QGuiApplication::screens()) {
        if (screen->name() == name)
            return screen;
    }
    return nullptr;
}

class WindowPlacementWindowsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        desktop = screenNamed(QStringLiteral("desktop"));
        laptop = screenNamed(QStringLiteral("laptop"));
        ASSERT_TRUE(desktop && laptop) << "the test main sets up two offscreen screens";
    }
    void TearDown() override
    {
        test::deleteTopLevelWidgets();
        QCursor::setPos(desktop->geometry().center());
    }

    MainWindow *openMainWindow()
    {
        auto *window = new MainWindow(nullptr, state, updater, storage, {});
        window->show();
        EXPECT_TRUE(test::processEventsUntil([&] { return window->windowHandle()->isExposed(); }));
        // The fit once the window is framed comes with its exposure.
        QCoreApplication::processEvents();
        return window;
    }
    static QRect available(const QWidget *window) { return window->screen()->availableGeometry(); }

    QScreen *desktop = nullptr;
    QScreen *laptop = nullptr;
    QTemporaryDir folder;
    SceneStateFile storage { folder.filePath(QStringLiteral("scene-state.ini")) };
    test::FakeSoftwareUpdater updater;
    test::RecordingActivationPolicy policy;
    QtWindowPort windows;
    WindowState state { policy, windows, std::make_shared<test::FakeNotificationCenter>() };
};

// Moved to the laptop's screen and opened again at its default size: that size where it fits, else as
// much of the screen as the frame leaves; its minimum fits the screen at every font (at 14 point
// it is bounded by the screen). On the desktop monitor the default fits.
TEST_F(WindowPlacementWindowsTest, TheDefaultSizeIsBoundedByTheScreenAtEveryFont)
{
    for (const int points : test::desktopBodyPoints) {
        SCOPED_TRACE(test::pointsName(points));
        test::BodyFontScope font(points);
        storage.remove(MainWindow::geometryKey);
        MainWindow *window = openMainWindow();
        EXPECT_EQ(window->screen(), desktop);
        EXPECT_EQ(window->centralWidget()->width(), MainWindow::defaultSizeForFont().width());
        const QSize defaultSize = window->size();
        window->move(laptop->geometry().topLeft() + QPoint(40, 40));
        delete window; // keeps its size and place

        window = openMainWindow();
        ASSERT_EQ(window->screen(), laptop);
        const QRect frame = window->frameGeometry();
        const int sides = frame.width() - window->width();
        const QSize minimum = window->minimumSizeHint();
        // Never larger than the screen: the minimum too fits it.
        EXPECT_LE(minimum.width() + sides, available(window).width());
        EXPECT_TRUE(available(window).contains(frame)) << frame.x() << " " << frame.width();
        EXPECT_EQ(window->width(), std::min(defaultSize.width(), available(window).width() - sides));
        EXPECT_EQ(window->height(),
            std::min(defaultSize.height(), available(window).height() - (frame.height() - window->height())));
        EXPECT_GE(window->height(), minimum.height());
        delete window;
    }
}

// At 14 point on the laptop the content is narrower than designed: a page that keeps the designed
// width is laid out as at it and scrolls across by what the screen lacks; on the desktop monitor, or
// moved back to it, nothing scrolls across.
TEST_F(WindowPlacementWindowsTest, ANarrowScreenScrollsThePageAcross)
{
    test::BodyFontScope font(14);
    // Last closed on the laptop.
    MainWindow *window = openMainWindow();
    window->move(laptop->geometry().topLeft() + QPoint(40, 40));
    delete window;

    auto *content = new QWidget;
    auto *area = new QScrollArea(content);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setWidget(new QLabel(QStringLiteral("A page")));
    keepDesignedWidth(area);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(area);
    window = new MainWindow(content, state, updater, storage, {});
    window->show();
    ASSERT_TRUE(test::processEventsUntil([&] { return window->windowHandle()->isExposed(); }));
    QCoreApplication::processEvents();
    ASSERT_EQ(window->screen(), laptop);

    const int designed = MainWindow::contentMinimumSizeForFont().width();
    ASSERT_GT(designed + (window->frameGeometry().width() - window->width()), available(window).width());
    EXPECT_TRUE(available(window).contains(window->frameGeometry()));
    const int missing = designed - content->width();
    EXPECT_GT(missing, 0);
    EXPECT_EQ(area->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    EXPECT_TRUE(test::processEventsUntil([&] { return area->horizontalScrollBar()->maximum() == missing; }))
        << area->horizontalScrollBar()->maximum() << " for " << missing;
    EXPECT_EQ(area->widget()->width(), area->viewport()->width() + missing);

    window->move(desktop->geometry().topLeft() + QPoint(40, 40));
    window->resize(MainWindow::defaultSizeForFont());
    EXPECT_TRUE(test::processEventsUntil([&] { return area->horizontalScrollBar()->maximum() == 0; }));
    EXPECT_EQ(area->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(area->widget()->width(), area->viewport()->width());
}

// A size and place saved on a larger screen: the window opens whole on the screen it is restored to.
TEST_F(WindowPlacementWindowsTest, ASizeSavedForALargerScreenOpensWhole)
{
    test::BodyFontScope font(12);
    MainWindow *first = openMainWindow();
    first->setGeometry(QRect(laptop->geometry().topLeft() + QPoint(200, 100), QSize(1560, 1000)));
    QCoreApplication::processEvents();
    delete first; // saves its geometry

    MainWindow *window = openMainWindow();
    EXPECT_EQ(window->screen(), laptop);
    EXPECT_TRUE(laptop->availableGeometry().contains(window->frameGeometry())) << window->frameGeometry().x();
    EXPECT_LT(window->width(), 1560);
    EXPECT_LT(window->height(), 1000);
}

// The settings window, whose size is its content's, opens within its screen wherever it was left.
TEST_F(WindowPlacementWindowsTest, TheSettingsWindowOpensWithinItsScreen)
{
    auto *content = new QWidget;
    content->setFixedSize(560, 440);
    auto *settings = new SettingsWindow(content, state);
    const auto present = [&] {
        settings->present();
        ASSERT_TRUE(test::processEventsUntil([&] { return settings->windowHandle()->isExposed(); }));
        QCoreApplication::processEvents();
    };
    present();
    const QSize size = settings->size();
    EXPECT_TRUE(available(settings).contains(settings->frameGeometry()));

    // Left a third off the laptop screen's right edge, then opened again.
    settings->move(laptop->availableGeometry().right() - size.width() * 2 / 3, 300);
    settings->hide();
    present();
    EXPECT_EQ(settings->screen(), laptop);
    EXPECT_TRUE(laptop->availableGeometry().contains(settings->frameGeometry())) << settings->frameGeometry().x();
    EXPECT_EQ(settings->size(), size);

    // Content taller than the laptop's screen (a large font): the window keeps to the screen and the
    // content scrolls down in it.
    settings->hide();
    content->setFixedSize(560, laptop->availableGeometry().height() + 100);
    present();
    EXPECT_TRUE(laptop->availableGeometry().contains(settings->frameGeometry())) << settings->frameGeometry().height();
    auto *scroll = settings->findChild<QScrollArea *>();
    ASSERT_TRUE(scroll);
    EXPECT_GT(scroll->verticalScrollBar()->maximum(), 100);
    EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0);
}

} // namespace
} // namespace window_placement_test

} // namespace velmorant::ui
