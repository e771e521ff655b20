#include "ui/shared/AccessibleButtons.h"
#include "ui/screens/ScreenWidgets.h"
#include "ui/shared/ToggleSwitch.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QCheckBox>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace velmorant::ui {
namespace accessible_buttons_test {

namespace {

QAccessibleActionInterface *actions(QWidget *widget)
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible ? accessible->actionInterface() : nullptr;
}

class AccessibleButtonsTest : public ::testing::Test
{
protected:
    void SetUp() override { installAccessibleButtons(); }
};

// A card or a switch that acts on clicked() does so when assistive technology toggles it.
TEST_F(AccessibleButtonsTest, TheToggleActionClicksACheckableButton)
{
    CardButton card;
    card.setCheckable(true);
    card.setAccessibleName(QStringLiteral("Buy"));
    ToggleSwitch toggle;
    for (QAbstractButton *button : std::initializer_list<QAbstractButton *> { &card, &toggle }) {
        QSignalSpy clicked(button, &QAbstractButton::clicked);
        QAccessibleActionInterface *action = actions(button);
        ASSERT_TRUE(action);
        ASSERT_TRUE(action->actionNames().contains(QAccessibleActionInterface::toggleAction()));
        action->doAction(QAccessibleActionInterface::toggleAction());
        EXPECT_EQ(clicked.count(), 1);
        EXPECT_TRUE(button->isChecked());
        EXPECT_TRUE(QAccessible::queryAccessibleInterface(button)->state().checked);

        button->setEnabled(false);
        action->doAction(QAccessibleActionInterface::toggleAction());
        EXPECT_EQ(clicked.count(), 1);
        EXPECT_TRUE(button->isChecked());
    }
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&card)->text(QAccessible::Name), QStringLiteral("Buy"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&card)->role(), QAccessible::CheckBox);
}

// Check boxes and plain buttons keep Qt's own interface.
TEST_F(AccessibleButtonsTest, CheckBoxesAndPlainButtonsKeepTheirActions)
{
    QCheckBox box(QStringLiteral("I agree"));
    QPushButton plain(QStringLiteral("Open"));
    actions(&box)->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(box.isChecked());
    ASSERT_TRUE(actions(&plain)->actionNames().contains(QAccessibleActionInterface::pressAction()));
    EXPECT_FALSE(actions(&plain)->actionNames().contains(QAccessibleActionInterface::toggleAction()));
}

} // namespace

} // namespace accessible_buttons_test
} // namespace velmorant::ui
