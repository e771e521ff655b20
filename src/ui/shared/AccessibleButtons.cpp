#include "ui/shared/AccessibleButtons.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QCheckBox>
#include <QRadioButton>

namespace velmorant::ui {

namespace {

class ClickingButtonAccessible : public QAccessibleWidget
{
public:
    explicit ClickingButtonAccessible(QAbstractButton *button)
        : QAccessibleWidget(button, QAccessible::CheckBox)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        QString text = QAccessibleWidget::text(kind);
        if (kind == QAccessible::Name && text.isEmpty())
            text = button()->text().remove(QLatin1Char('&'));
        return text;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = button()->isChecked();
        state.pressed = button()->isDown();
        return state;
    }

    QStringList actionNames() const override
    {
        return QStringList { toggleAction() } + QAccessibleWidget::actionNames();
    }

    void doAction(const QString &action) override
    {
        if (action != toggleAction()) {
            QAccessibleWidget::doAction(action);
            return;
        }
        if (button()->isEnabled())
            button()->click();
    }

    QStringList keyBindingsForAction(const QString &action) const override
    {
        if (action == toggleAction())
            return { QStringLiteral("Space") };
        return QAccessibleWidget::keyBindingsForAction(action);
    }

private:
    QAbstractButton *button() const { return static_cast<QAbstractButton *>(widget()); }
};

QAccessibleInterface *clickingButtonFactory(const QString &, QObject *object)
{
    auto *button = qobject_cast<QAbstractButton *>(object);
    if (!button || !button->isCheckable() || qobject_cast<QCheckBox *>(object) || qobject_cast<QRadioButton *>(object))
        return nullptr;
    return new ClickingButtonAccessible(button);
}

} // namespace

void installAccessibleButtons()
{
    static const bool installed = [] {
        QAccessible::installFactory(clickingButtonFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace velmorant::ui
