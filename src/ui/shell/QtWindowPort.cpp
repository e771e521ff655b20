#include "ui/shell/QtWindowPort.h"

#include <QApplication>
#include <QWidget>

namespace velmorant::ui {

namespace {

bool isLive(const QWidget *widget)
{
    return !widget->property(closedWindowProperty).toBool();
}

} // namespace

void bringWindowToFront(QWidget *window)
{
    // An open popup (the tray panel, a menu) holds the pointer and the keyboard: it would take the
    // owner's next click and keys in the window, so it closes first.
    while (QWidget *popup = QApplication::activePopupWidget()) {
        popup->hide();
        if (QApplication::activePopupWidget() == popup)
            break;
    }
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

QWidget *QtWindowPort::findMainWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String(mainWindowName) && isLive(widget))
            return widget;
    }
    return nullptr;
}

bool QtWindowPort::hasMainWindow() const
{
    return findMainWindow();
}

void QtWindowPort::raiseMainWindow()
{
    if (QWidget *window = findMainWindow())
        bringWindowToFront(window);
}

bool QtWindowPort::raiseSettingsWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String(mainWindowName) || !widget->isVisible() || !isLive(widget))
            continue;
        if (widget->windowTitle().contains(QLatin1String("settings"), Qt::CaseInsensitive)) {
            bringWindowToFront(widget);
            return true;
        }
    }
    return false;
}

void QtWindowPort::activateApplication()
{
    // Desktops activate windows, not applications: the window in front is activated when shown.
}

} // namespace velmorant::ui
