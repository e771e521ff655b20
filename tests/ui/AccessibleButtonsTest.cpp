/*
 * Checks that installAccessibleButtons, called before each test, changes the accessibility
 * interfaces Qt gives to buttons. For checkable cards, toggle switches, check boxes and radio
 * buttons, the toggle action is expected to click the button, so clicked() fires and the checked
 * state follows. Plain cards take the press action instead. Roles and names are checked too, and
 * push buttons must keep Qt's own actions.
 */
#include "ui/shared/AccessibleButtons.h"
#include "ui/screens/ScreenWidgets.h"
#include "ui/shared/SellBinaryQuestionRow.h"
#include "ui/shared/ToggleSwitch.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace velmorant::ui {
namespace accessible_buttons_test {

namespace {

// Returns null when the widget has no accessible interface or that interface offers no action
// interface.
QAccessibleActionInterface *actions(QWidget *widget)
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible ? accessible->actionInterface() : nullptr;
}

class AccessibleButtonsTest : public ::testing::Test
{
protected:
    // Installed in SetUp so every test sees the replaced interfaces before any widget is queried.
    void SetUp() override { installAccessibleButtons(); }
};

// A card or a switch that acts on clicked() does so when assistive technology toggles it.
TEST_F(AccessibleButtonsTest, TheToggleActionClicksACheckableButton)
{
    CardButton card;
    card.setCheckable(true);
    card.setAccessibleName(QStringLiteral("Buy"));
    ToggleSwitch toggle;
    // Both buttons run the same sequence: while enabled, the toggle action clicks once and checks
    // the button; once disabled, it must be ignored.
    for (QAbstractButton *button : std::initializer_list<QAbstractButton *> { &card, &toggle }) {
        QSignalSpy clicked(button, &QAbstractButton::clicked);
        QAccessibleActionInterface *action = actions(button);
        ASSERT_TRUE(action);
        ASSERT_TRUE(action->actionNames().contains(QAccessibleActionInterface::toggleAction()));
        action->doAction(QAccessibleActionInterface::toggleAction());
        EXPECT_EQ(clicked.count(), 1);
        EXPECT_TRUE(button->isChecked());
        EXPECT_TRUE(QAccessible::queryAccessibleInterface(button)->state().checked);

        // After disabling, the toggle action must not click again, and the button stays checked.
        button->setEnabled(false);
        action->doAction(QAccessibleActionInterface::toggleAction());
        EXPECT_EQ(clicked.count(), 1);
        EXPECT_TRUE(button->isChecked());
    }
    // The checkable card keeps its accessible name and reports the CheckBox role, whereas an
    // uncheckable card reports Button.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&card)->text(QAccessible::Name), QStringLiteral("Buy"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&card)->role(), QAccessible::CheckBox);
}

// A questionnaire answer given through assistive technology reaches the page.
TEST_F(AccessibleButtonsTest, AQuestionAnsweredThroughTheToggleActionIsSelected)
{
    SellBinaryQuestionRow row(
        QStringLiteral("Trackpad Is Working?"), QStringLiteral("rectangle.and.hand.point.up.left"));
    QSignalSpy selected(&row, &SellBinaryQuestionRow::selected);
    // The second SellChoiceButton child of the row is taken as the No answer, which the text check
    // confirms before acting.
    auto *no = row.findChildren<SellChoiceButton *>().at(1);
    ASSERT_EQ(no->text(), QStringLiteral("No"));
    actions(no)->doAction(QAccessibleActionInterface::toggleAction());
    ASSERT_EQ(selected.count(), 1);
    // The selected signal carries false for the No answer.
    EXPECT_EQ(selected.at(0).at(0).toBool(), false);
}

// A card that is not checkable is pressed with a click.
TEST_F(AccessibleButtonsTest, ThePressActionClicksACard)
{
    CardButton card;
    QSignalSpy clicked(&card, &QAbstractButton::clicked);
    ASSERT_TRUE(actions(&card)->actionNames().contains(QAccessibleActionInterface::pressAction()));
    actions(&card)->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&card)->role(), QAccessible::Button);
}

// A check box or a radio button toggled by assistive technology is clicked, as a card is; push
// buttons keep Qt's own interface.
TEST_F(AccessibleButtonsTest, CheckBoxesAreClickedAndPushButtonsKeepTheirActions)
{
    QCheckBox box(QStringLiteral("I agree"));
    QRadioButton radio(QStringLiteral("Monthly"));
    for (QAbstractButton *button : std::initializer_list<QAbstractButton *> { &box, &radio }) {
        QSignalSpy clicked(button, &QAbstractButton::clicked);
        ASSERT_TRUE(actions(button)->actionNames().contains(QAccessibleActionInterface::toggleAction()));
        actions(button)->doAction(QAccessibleActionInterface::toggleAction());
        EXPECT_EQ(clicked.count(), 1);
        EXPECT_TRUE(button->isChecked());
        EXPECT_TRUE(QAccessible::queryAccessibleInterface(button)->state().checked);
    }
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&box)->role(), QAccessible::CheckBox);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&box)->text(QAccessible::Name), QStringLiteral("I agree"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&radio)->role(), QAccessible::RadioButton);

    // A partly checked tristate box is reported with the mixed check state.
    box.setTristate(true);
    box.setCheckState(Qt::PartiallyChecked);
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(&box)->state().checkStateMixed);

    // A plain push button offers press but no toggle.
    QPushButton plain(QStringLiteral("Open"));
    ASSERT_TRUE(actions(&plain)->actionNames().contains(QAccessibleActionInterface::pressAction()));
    EXPECT_FALSE(actions(&plain)->actionNames().contains(QAccessibleActionInterface::toggleAction()));
}

} // namespace

} // namespace accessible_buttons_test
} // namespace velmorant::ui
