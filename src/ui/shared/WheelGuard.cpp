#include "ui/shared/WheelGuard.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QScrollBar>

namespace velmorant::ui {

namespace {

bool isValueControl(const QObject *object)
{
    if (qobject_cast<const QComboBox *>(object) || qobject_cast<const QAbstractSpinBox *>(object))
        return true;
    return qobject_cast<const QAbstractSlider *>(object) && !qobject_cast<const QScrollBar *>(object);
}

// Whether the widget lies in the scrolled content of a scroll area of its own window.
bool inScrollingPage(const QWidget *widget)
{
    for (const QWidget *below = widget, *above = widget->parentWidget(); above && !below->isWindow();
         below = above, above = above->parentWidget()) {
        const auto *area = qobject_cast<const QAbstractScrollArea *>(above);
        if (area && area->viewport() == below)
            return true;
    }
    return false;
}

class WheelGuard : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Wheel || !isValueControl(watched)
            || !inScrollingPage(static_cast<QWidget *>(watched)))
            return false;
        // Taken from the control but left unaccepted: Qt hands a spontaneous wheel on to the
        // control's parents until one accepts it, the page's viewport among them.
        event->ignore();
        return true;
    }
};

} // namespace

void installWheelGuard()
{
    static const bool installed = [] {
        qApp->installEventFilter(new WheelGuard(qApp));
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace velmorant::ui
