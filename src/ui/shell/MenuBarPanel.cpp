/*
 * Sizes the panel to its content at a font-scaled fixed width, refitting the height on every
 * layout request, and places it at the anchor, clamped into the anchor's screen. `toggle` hides a
 * visible panel; otherwise it refits, positions, shows and activates it. On Wayland, `changeEvent`
 * hides the panel once it loses activation, taking the place of a popup's own closing.
 */
#include "ui/shell/MenuBarPanel.h"

#include "ui/shared/Typography.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

namespace velmorant::ui {

MenuBarPanel::MenuBarPanel(QWidget *content, bool wayland, QWidget *parent)
    : QWidget(parent, wayland ? Qt::Tool | Qt::FramelessWindowHint : Qt::Popup)
    , m_wayland(wayland)
{
    setObjectName(QStringLiteral("menu-bar-extra"));
    setWindowRole(QStringLiteral("menu-bar-extra"));
    setWindowTitle(QStringLiteral("Velmorant"));
    Typography::setFixedWidth(this, panelWidth);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (content)
        layout->addWidget(content);
    fitToContent();
}

int MenuBarPanel::contentHeight() const
{
    // The content's texts wrap: its height follows from the panel's width, not from its own hint.
    QLayout *content = layout();
    return content->hasHeightForWidth() ? content->totalHeightForWidth(width()) : content->totalSizeHint().height();
}

void MenuBarPanel::fitToContent()
{
    // Empty content gives a height of 0; the floor keeps the panel at least 1 pixel tall.
    setFixedHeight(std::max(1, contentHeight()));
}

bool MenuBarPanel::event(QEvent *event)
{
    // The content switched layouts or changed its texts.
    if (event->type() == QEvent::LayoutRequest)
        fitToContent();
    return QWidget::event(event);
}

void MenuBarPanel::toggle(const QPoint &anchor)
{
    if (isVisible()) {
        hide();
        return;
    }
    // The refit comes first because the placement below uses the current width and height.
    fitToContent();
    // The panel is centred horizontally on the anchor with its top at the anchor: a 340-wide panel
    // at anchor x 1000 starts at x 830.
    QRect frame(anchor - QPoint(width() / 2, 0), size());
    // With no screen under the anchor, the frame stays unclamped.
    if (const QScreen *screen = QGuiApplication::screenAt(anchor)) {
        const QRect available = screen->availableGeometry();
        // Above the cursor when the tray sits at the bottom of the screen.
        if (frame.bottom() > available.bottom())
            frame.moveBottom(anchor.y());
        frame.moveLeft(
            std::clamp(frame.left(), available.left(), std::max(available.left(), available.right() - width())));
        frame.moveTop(
            std::clamp(frame.top(), available.top(), std::max(available.top(), available.bottom() - height())));
    }
    move(frame.topLeft());
    show();
    raise();
    activateWindow();
}

void MenuBarPanel::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Only on Wayland: the X11 popup already closes by itself.
    if (m_wayland && event->type() == QEvent::ActivationChange && !isActiveWindow())
        hide();
}

} // namespace velmorant::ui
