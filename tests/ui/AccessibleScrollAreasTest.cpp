#include "ui/shared/AccessibleScrollAreas.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace velmorant::ui {
namespace accessible_scroll_areas_test {

namespace {

class AccessibleScrollAreasTest : public ::testing::Test
{
protected:
    void SetUp() override { installAccessibleScrollAreas(); }
};

// A reader that counted the children while the page's scroll bar showed asks for the last one
// after it hid (the page taken out): it is told there is none, and the application lives on.
TEST_F(AccessibleScrollAreasTest, AChildAskedForPastTheEndIsNone)
{
    QScrollArea page;
    auto *tall = new QLabel(QStringLiteral("A long page"));
    tall->setMinimumHeight(2000);
    page.setWidget(tall);
    page.setWidgetResizable(true);
    page.resize(400, 300);
    page.show();
    QApplication::processEvents();

    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&page);
    ASSERT_TRUE(accessible);
    EXPECT_EQ(accessible->role(), QAccessible::Client);
    ASSERT_TRUE(page.verticalScrollBar()->isVisible());
    ASSERT_EQ(accessible->childCount(), 2);
    EXPECT_EQ(accessible->child(0)->object(), page.viewport());
    QAccessibleInterface *bar = accessible->child(1);
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->object(), page.verticalScrollBar()->parentWidget());
    EXPECT_EQ(accessible->indexOfChild(bar), 1);

    page.hide();
    EXPECT_EQ(accessible->childCount(), 1);
    EXPECT_EQ(accessible->indexOfChild(bar), -1);
    for (int index : { 1, 2, 3, 64, 1 << 20 })
        EXPECT_EQ(accessible->child(index), nullptr) << index;
    EXPECT_EQ(accessible->child(-1), nullptr);
    EXPECT_EQ(accessible->child(0)->object(), page.viewport());
}

// Item views keep Qt's own interfaces, which answer for their rows.
TEST_F(AccessibleScrollAreasTest, ItemViewsKeepTheirOwnInterfaces)
{
    QListWidget list;
    list.addItems({ QStringLiteral("Overview"), QStringLiteral("Battery") });
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&list);
    ASSERT_TRUE(accessible);
    EXPECT_EQ(accessible->role(), QAccessible::List);
    EXPECT_TRUE(accessible->tableInterface());
}

} // namespace

} // namespace accessible_scroll_areas_test
} // namespace velmorant::ui
