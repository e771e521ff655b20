// The shared controls every screen builds with: the busy indicator, the switch, the buttons'
// roles, flags kept in scene storage, the grid's column limit and the filled glyph.
#include "support/ui/Contrast.h"
#include "support/ui/MemorySceneStorage.h"
#include "support/ui/Screenshot.h"
#include "ui/shared/AdaptiveGridLayout.h"
#include "ui/shared/BusyIndicator.h"
#include "ui/shared/Buttons.h"
#include "ui/shared/Colours.h"
#include "ui/shared/HeaderRowLayout.h"
#include "ui/shared/SymbolCatalog.h"
#include "ui/shared/ToggleSwitch.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace velmorant::ui {

namespace shared_controls_test {
namespace {

TEST(SharedControlsTest, TheBusyIndicatorRunsATimerOnlyWhileVisible)
{
    QWidget window;
    auto *indicator = new BusyIndicator(16, &window);
    EXPECT_FALSE(indicator->isAnimating()); // never shown
    window.show();
    EXPECT_TRUE(indicator->isAnimating());
    indicator->hide();
    EXPECT_FALSE(indicator->isAnimating());
    indicator->show();
    EXPECT_TRUE(indicator->isAnimating());
    window.hide(); // hidden with its window
    EXPECT_FALSE(indicator->isAnimating());
}

TEST(SharedControlsTest, TheSwitchTogglesOnClickAndButtonsCarryTheirRoles)
{
    ToggleSwitch toggle;
    EXPECT_TRUE(toggle.isCheckable());
    EXPECT_FALSE(toggle.isChecked());
    toggle.click();
    EXPECT_TRUE(toggle.isChecked());

    std::unique_ptr<QPushButton> prominent(
        prominentButton(QStringLiteral("Open"), QStringLiteral("macwindow"), nullptr));
    EXPECT_EQ(prominent->accessibleName(), QStringLiteral("Open"));
    EXPECT_TRUE(prominent->property("prominent").toBool());
    EXPECT_FALSE(prominent->isDefault());
    EXPECT_FALSE(prominent->autoDefault());
    EXPECT_EQ(prominent->property("symbolName").toString(), QStringLiteral("macwindow"));

    std::unique_ptr<QPushButton> destructive(
        destructiveButton(QStringLiteral("Reset"), QStringLiteral("trash"), nullptr));
    // Red, dark enough to read on the button.
    const QColor red = destructive->palette().color(QPalette::ButtonText);
    EXPECT_GT(red.redF(), 2 * std::max(red.greenF(), red.blueF()));
    EXPECT_GE(test::contrastRatio(red, destructive->palette().color(QPalette::Button)), 4.5);
    EXPECT_EQ(destructive->property("symbolName").toString(), QStringLiteral("trash"));
    EXPECT_FALSE(destructive->autoDefault());
}

// A locked switch, on or off, still stands out from a light window: some of its pixels differ
// clearly from the window behind it.
TEST(SharedControlsTest, ALockedSwitchStaysVisibleOnALightWindow)
{
    QWidget window;
    QPalette light = window.palette();
    light.setColor(QPalette::Window, QColor(0xec, 0xec, 0xec));
    light.setColor(QPalette::WindowText, Qt::black);
    window.setPalette(light);
    window.setAutoFillBackground(true);
    window.resize(60, 30);
    auto *toggle = new ToggleSwitch(&window);
    toggle->setGeometry(QRect(QPoint(10, 4), toggle->sizeHint()));
    toggle->setEnabled(false);
    for (bool on : { false, true }) {
        SCOPED_TRACE(on ? "on" : "off");
        toggle->setChecked(on);
        const QImage image = window.grab().toImage();
        int contrast = 0;
        for (int x = 10; x < 10 + toggle->width(); ++x) {
            for (int y = 4; y < 4 + toggle->height(); ++y)
                contrast = std::max(contrast, std::abs(qGray(image.pixel(x, y)) - 0xec));
        }
        EXPECT_GE(contrast, 60);
        const QString name = on ? QStringLiteral("switch-locked-on") : QStringLiteral("switch-locked-off");
        test::saveScreenshot(window, name, window.size());
    }
}

TEST(SharedControlsTest, FlagsInSceneStorageReadTheirDefaultUnlessTrueOrFalseIsKept)
{
    test::MemorySceneStorage storage;
    const QString key = QStringLiteral("VelmorantSellOnboardingSummaryPresented");
    EXPECT_TRUE(storage.boolValue(key, true));
    EXPECT_FALSE(storage.boolValue(key, false));
    storage.setBoolValue(key, false);
    EXPECT_EQ(storage.values.value(key), QStringLiteral("false"));
    EXPECT_FALSE(storage.boolValue(key, true));
    storage.setBoolValue(key, true);
    EXPECT_EQ(storage.values.value(key), QStringLiteral("true"));
    EXPECT_TRUE(storage.boolValue(key, false));
    for (const char *stored : { "1", "TRUE", "", "yes" }) {
        storage.values.insert(key, QString::fromLatin1(stored));
        EXPECT_TRUE(storage.boolValue(key, true)) << stored;
        EXPECT_FALSE(storage.boolValue(key, false)) << stored;
    }
}

TEST(SharedControlsTest, AdaptiveColumnsStopAtTheirMaximumWidthAtTheLeadingEdge)
{
    QWidget host;
    auto *grid = new AdaptiveGridLayout(145, 10, &host);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setMaximumColumnWidth(210);
    QList<QWidget *> tiles;
    for (int index = 0; index < 3; ++index) {
        auto *tile = new QWidget(&host);
        tile->setMinimumHeight(40);
        grid->addWidget(tile);
        tiles << tile;
    }
    // 1000 wide: six columns of 145 fit; each would be 158 wide, under the limit.
    grid->setGeometry(QRect(0, 0, 1000, 200));
    EXPECT_EQ(tiles[0]->width(), 158);
    // 400 wide: two columns fit, 195 each.
    grid->setGeometry(QRect(0, 0, 400, 200));
    EXPECT_EQ(tiles[0]->width(), 195);
    EXPECT_EQ(tiles[1]->x(), 205);
    // 300 wide: two columns of 145; one column of 300 would pass the limit and stays 210.
    grid->setGeometry(QRect(0, 0, 300, 200));
    EXPECT_EQ(grid->columnCount(0, 300), 2);
    grid->setGeometry(QRect(0, 0, 299, 400));
    EXPECT_EQ(grid->columnCount(0, 299), 1);
    EXPECT_EQ(tiles[0]->width(), 210);
    EXPECT_EQ(tiles[0]->x(), 0);
}

// A header's buttons sit at its trailing edge beside the title while both fit, and go under the
// title, from the leading edge, when they do not; a hidden button takes no room.
TEST(SharedControlsTest, AHeadersButtonsGoUnderItsTitleWhereTheyDoNotFitBesideIt)
{
    QWidget header;
    auto *row = new HeaderRowLayout(8, &header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setLineSpacing(10);
    auto *title = new QLabel(QStringLiteral("Battery Health Check"), &header);
    auto *first = new QPushButton(QStringLiteral("Set Up Health Check"), &header);
    auto *second = new QPushButton(QStringLiteral("Stop"), &header);
    row->addWidget(title);
    row->addWidget(first);
    row->addWidget(second);
    const int oneLine = title->sizeHint().width() + 8 + first->sizeHint().width() + 8 + second->sizeHint().width();

    header.resize(oneLine + 40, row->heightForWidth(oneLine + 40));
    header.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(row->fitsOnOneLine(oneLine + 40));
    EXPECT_EQ(second->geometry().right(), header.width() - 1);
    EXPECT_EQ(first->geometry().center().y(), title->geometry().center().y());
    EXPECT_EQ(header.height(), std::max(title->sizeHint().height(), first->sizeHint().height()));

    header.resize(oneLine - 1, row->heightForWidth(oneLine - 1));
    QCoreApplication::processEvents();
    EXPECT_FALSE(row->fitsOnOneLine(oneLine - 1));
    EXPECT_EQ(first->x(), 0);
    EXPECT_EQ(first->y(), title->geometry().bottom() + 1 + 10);
    EXPECT_EQ(second->x(), first->geometry().right() + 1 + 8);
    EXPECT_EQ(title->width(), header.width());
    EXPECT_GE(first->width(), first->sizeHint().width());
    EXPECT_EQ(header.height(), title->sizeHint().height() + 10 + first->sizeHint().height());
    // No narrower than its widest line needs.
    EXPECT_EQ(row->minimumSize().width(),
        std::max(title->minimumSizeHint().width(),
            first->minimumSizeHint().width() + 8 + second->minimumSizeHint().width()));

    // Without the second button the rest fits on one line again.
    second->hide();
    QCoreApplication::processEvents();
    EXPECT_TRUE(row->fitsOnOneLine(oneLine - 1));
}

TEST(SharedControlsTest, AFilledGlyphIsWhiteOnADiscOfItsColour)
{
    const QImage image
        = SymbolCatalog::icon(QStringLiteral("sterlingsign.circle.fill"), Colours::blue).pixmap(64, 64).toImage();
    // Just inside the disc's edge, left of the glyph: the disc's colour.
    EXPECT_EQ(image.pixelColor(6, 32).rgb(), Colours::blue.rgb());
    bool hasWhite = false;
    for (int x = 16; x < 48 && !hasWhite; ++x) {
        for (int y = 16; y < 48 && !hasWhite; ++y)
            hasWhite = image.pixelColor(x, y).rgb() == QColor(Qt::white).rgb();
    }
    EXPECT_TRUE(hasWhite);
}

} // namespace
} // namespace shared_controls_test

} // namespace velmorant::ui
