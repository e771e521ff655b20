/*
 * The settings window is built around a given content widget inside a frameless scroll area, and
 * the scroll area is sized to that content, capped by the room WindowPlacement reports. fitContent
 * runs at construction, whenever the placement's room changes, and whenever the content is resized
 * (seen through the event filter). present fits the window to its screen before it is first shown
 * and then brings it to the front; the window state's settings activation runs on every showing.
 */
#include "ui/shell/SettingsWindow.h"

#include "ui/shell/QtWindowPort.h"
#include "ui/shell/WindowPlacement.h"
#include "ui/shell/WindowState.h"

#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>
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
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("SettingsWindowScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->viewport()->setAutoFillBackground(false);
    layout->addWidget(m_scroll);
    // Without content the scroll area stays empty, and fitContent returns at once.
    if (content) {
        m_scroll->setWidget(content);
        content->setAutoFillBackground(false);
        // Its size follows the desktop's font.
        content->installEventFilter(this);
    }
    m_placement = new WindowPlacement(this);
    m_placement->setRoomChanged([this] { fitContent(); });
    fitContent();
}

void SettingsWindow::fitContent()
{
    QWidget *content = m_scroll->widget();
    if (!content)
        return;
    const QSize whole = content->size();
    QSize size = whole;
    const QSize room = m_placement->room();
    // An invalid room leaves the scroll area at exactly the content's own size.
    if (room.isValid()) {
        const QMargins padding = layout()->contentsMargins();
        // For example, with room 800×600 and margins of 11 on each side, bound is 778×578. A
        // 500×900 content is too tall, so it gains a vertical bar's width, and its height is then
        // cut to 578.
        const QSize bound = room - QSize(padding.left() + padding.right(), padding.top() + padding.bottom());
        // A scroll bar one way takes room the other way too.
        if (whole.height() > bound.height())
            size.rwidth() += m_scroll->verticalScrollBar()->sizeHint().width();
        if (whole.width() > bound.width())
            size.rheight() += m_scroll->horizontalScrollBar()->sizeHint().height();
        size = size.boundedTo(bound);
    }
    m_scroll->setFixedSize(size);
}

bool SettingsWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_scroll->widget() && event->type() == QEvent::Resize)
        fitContent();
    return QWidget::eventFilter(watched, event);
}

void SettingsWindow::present()
{
    const bool wasVisible = isVisible();
    if (!wasVisible)
        m_placement->fitBeforeShowing();
    bringWindowToFront(this);
    // A hidden window gets activateForSettings from showEvent. One that is already visible gets no
    // show event, so the call is made here instead.
    if (wasVisible)
        m_windowState.activateForSettings();
}

void SettingsWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_windowState.activateForSettings();
}

} // namespace velmorant::ui
