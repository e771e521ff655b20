/*
 * Gives plain buttons, check boxes and radio buttons an accessible interface whose press or toggle
 * action calls click(), so assistive technology gets the clicked() signal that a mouse click or
 * key press sends. The factory offers this interface for every QAbstractButton except push and
 * tool buttons, which keep Qt's interfaces. The interface reads the role, the state and its own
 * action from the button on every call, never when it is created.
 */
#include "ui/shared/AccessibleButtons.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace velmorant::ui {

namespace {

class ClickingButtonAccessible : public QAccessibleWidget
{
public:
    explicit ClickingButtonAccessible(QAbstractButton *button)
        : QAccessibleWidget(button, QAccessible::Button)
    {
    }

    // Radio buttons keep their own role, and any other checkable button reads as a check box, so a
    // checkable tile or switch announces whether it is checked.
    QAccessible::Role role() const override
    {
        if (qobject_cast<QRadioButton *>(button()))
            return QAccessible::RadioButton;
        return button()->isCheckable() ? QAccessible::CheckBox : QAccessible::Button;
    }

    QString text(QAccessible::Text kind) const override
    {
        QString text = QAccessibleWidget::text(kind);
        // With no accessible name set, the visible title is read, less its ampersands, so a
        // mnemonic marker is not spoken.
        if (kind == QAccessible::Name && text.isEmpty())
            text = button()->text().remove(QLatin1Char('&'));
        return text;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = button()->isCheckable();
        state.checked = button()->isChecked();
        // A tristate check box in its partial state reports the mixed state.
        if (const auto *box = qobject_cast<const QCheckBox *>(button()))
            state.checkStateMixed = box->checkState() == Qt::PartiallyChecked;
        state.pressed = button()->isDown();
        return state;
    }

    // The button's own action is listed ahead of the inherited ones.
    QStringList actionNames() const override { return QStringList { ownAction() } + QAccessibleWidget::actionNames(); }

    void doAction(const QString &action) override
    {
        if (action != ownAction()) {
            QAccessibleWidget::doAction(action);
            return;
        }
        // A disabled button ignores the action, as it ignores a mouse click; click() toggles a
        // checkable button before it emits clicked().
        if (button()->isEnabled())
            button()->click();
    }

    QStringList keyBindingsForAction(const QString &action) const override
    {
        if (action == ownAction())
            return { QStringLiteral("Space") };
        return QAccessibleWidget::keyBindingsForAction(action);
    }

private:
    QAbstractButton *button() const { return static_cast<QAbstractButton *>(widget()); }
    // Read on every call: a button made checkable after its interface was created moves from the
    // press action to the toggle action.
    QString ownAction() const { return button()->isCheckable() ? toggleAction() : pressAction(); }
};

QAccessibleInterface *clickingButtonFactory(const QString &, QObject *object)
{
    auto *button = qobject_cast<QAbstractButton *>(object);
    // Null for any object that is not a QAbstractButton, and for push and tool buttons, so Qt's
    // own interfaces serve them.
    if (!button || qobject_cast<QPushButton *>(object) || qobject_cast<QToolButton *>(object))
        return nullptr;
    return new ClickingButtonAccessible(button);
}

} // namespace

void installAccessibleButtons()
{
    // The static's initialiser runs only once, so the factory is installed once however often this
    // is called.
    static const bool installed = [] {
        QAccessible::installFactory(clickingButtonFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace velmorant::ui
