#include "ui/shell/SettingsWindow.h"

#include "ui/shell/QtWindowPort.h"
#include "ui/shell/WindowPlacement.h"
#include "ui/shell/WindowState.h"

#include <QVBoxLayout>

namespace velmorant::ui {

SettingsWindow::SettingsWindow(QWidget *content, WindowState &windowState, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_windowState(windowState)
{
    setObjectName(QLatin1String(settingsWindowName));
    setWindowRole(QLatin1String(settingsWindowName));
    setWindowTitle(QStringLiteral("Velmorant Settings"));
    auto *layout = new QVBoxLayout(this);
    // The window is as large as its content and its padding, and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    if (content)
        layout->addWidget(content);
    m_placement = new WindowPlacement(this);
}

void SettingsWindow::present()
{
    const bool wasVisible = isVisible();
    if (!wasVisible)
        m_placement->fitBeforeShowing();
    bringWindowToFront(this);
    if (wasVisible)
        m_windowState.activateForSettings();
}

void SettingsWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_windowState.activateForSettings();
}

} // namespace velmorant::ui
