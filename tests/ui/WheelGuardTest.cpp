// The wheel over a value control in a scrolling page scrolls the page and leaves the value; the
// keyboard still changes it, a combo box's open list still scrolls, and outside a page the wheel
// still changes the value.
#include "ui/shared/WheelGuard.h"
#include "support/ui/Wheel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

namespace velmorant::ui {

namespace wheel_guard_test {
namespace {

struct Control
{
    const char *name;
    std::function<QWidget *()> make;
    std::function<int(QWidget *)> value;
};

const Control controls[] = {
    { "combo box",
        [] {
            auto *combo = new QComboBox;
            for (int level = 30; level <= 45; ++level)
                combo->addItem(QString::number(level));
            combo->setCurrentIndex(5);
            return combo;
        },
        [](QWidget *widget) { return static_cast<QComboBox *>(widget)->currentIndex(); } },
    { "spin box",
        [] {
            auto *spin = new QSpinBox;
            spin->setRange(0, 100);
            spin->setValue(50);
            return spin;
        },
        [](QWidget *widget) { return static_cast<QSpinBox *>(widget)->value(); } },
    { "slider",
        [] {
            auto *slider = new QSlider(Qt::Horizontal);
            slider->setRange(0, 100);
            slider->setValue(50);
            return slider;
        },
        [](QWidget *widget) { return static_cast<QSlider *>(widget)->value(); } },
};

void settle()
{
    for (int pass = 0; pass < 3; ++pass)
        QApplication::processEvents();
}

// A page 400 pixels high around the widget, with room above and below it, shown.
bool showInPage(QScrollArea &page, QWidget *widget, int above, int below)
{
    page.setWidgetResizable(true);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->addSpacing(above);
    column->addWidget(widget);
    column->addSpacing(below);
    page.setWidget(content);
    page.resize(400, 400);
    page.show();
    return QTest::qWaitForWindowExposed(&page);
}

TEST(WheelGuardTest, TheWheelOverAValueControlScrollsThePageAndKeepsTheValue)
{
    installWheelGuard();
    for (const Control &control : controls) {
        SCOPED_TRACE(control.name);
        // A page three times as tall as its window, the control in the middle of it.
        QScrollArea page;
        QWidget *widget = control.make();
        ASSERT_TRUE(showInPage(page, widget, 600, 600));
        page.ensureWidgetVisible(widget, 0, 150);
        settle();
        QScrollBar *bar = page.verticalScrollBar();
        const int value = control.value(widget);
        const int scrolled = bar->value();
        ASSERT_LT(scrolled, bar->maximum());

        test::turnWheel(widget, -2);
        settle();
        EXPECT_EQ(control.value(widget), value);
        EXPECT_GT(bar->value(), scrolled) << "the page scrolls";

        widget->setFocus();
        QTest::keyClick(widget, Qt::Key_Up);
        EXPECT_NE(control.value(widget), value) << "the keyboard still changes it";
    }
}

// A combo box's open list is a window of its own: the wheel scrolls the list there.
TEST(WheelGuardTest, TheWheelStillScrollsACombosOpenList)
{
    installWheelGuard();
    auto *combo = new QComboBox;
    for (int level = 0; level < 60; ++level)
        combo->addItem(QString::number(level));
    QScrollArea page;
    ASSERT_TRUE(showInPage(page, combo, 0, 1200));
    combo->setMaxVisibleItems(10);
    combo->showPopup();
    QWidget *list = combo->view()->viewport();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window()));
    QScrollBar *bar = combo->view()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    const int scrolled = bar->value();
    test::turnWheel(list, -2);
    settle();
    EXPECT_GT(bar->value(), scrolled);
    combo->hidePopup();
}

// Where there is no page to scroll the control keeps the wheel: the wheel above reached it.
TEST(WheelGuardTest, OutsideAScrollingPageTheWheelStillChangesTheValue)
{
    installWheelGuard();
    for (const Control &control : controls) {
        SCOPED_TRACE(control.name);
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        QWidget *widget = control.make();
        column->addWidget(widget);
        window.resize(300, 100);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const int value = control.value(widget);
        test::turnWheel(widget, -1);
        settle();
        EXPECT_NE(control.value(widget), value);
    }
}

} // namespace
} // namespace wheel_guard_test

} // namespace velmorant::ui
