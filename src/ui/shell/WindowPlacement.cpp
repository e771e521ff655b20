#include "ui/shell/WindowPlacement.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace velmorant::ui {

namespace {

constexpr Qt::WindowStates sizedByTheSystem = Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized;

// The frame a window manager gave this process's last framed window. Before one has, a title bar
// and borders as large as most draw them: a window a little smaller than it might be beats one
// whose edge is off the screen.
QMargins &lastFrame()
{
    static QMargins frame(8, 40, 8, 8);
    return frame;
}

// The screen a window not yet shown opens on: where its place is, if it has one, else where the
// pointer is, as Qt and most window managers choose.
QScreen *openingScreen(const QWidget *window)
{
    if (window->testAttribute(Qt::WA_Moved)) {
        if (QScreen *screen = QGuiApplication::screenAt(window->geometry().center()))
            return screen;
    }
    if (QScreen *screen = QGuiApplication::screenAt(QCursor::pos()))
        return screen;
    return window->screen();
}

int fitWithin(int start, int length, int areaStart, int areaLength)
{
    return std::max(areaStart, std::min(start, areaStart + areaLength - length));
}

} // namespace

QRect fitFrameWithin(const QRect &frame, const QRect &area, const QSize &minimumFrame)
{
    if (area.isEmpty())
        return frame;
    const QSize size = frame.size().boundedTo(area.size()).expandedTo(minimumFrame);
    return { fitWithin(frame.x(), size.width(), area.x(), area.width()),
        fitWithin(frame.y(), size.height(), area.y(), area.height()), size.width(), size.height() };
}

WindowPlacement::WindowPlacement(QWidget *window)
    : QObject(window)
    , m_window(window)
{
    window->installEventFilter(this);
}

QSize WindowPlacement::minimumSize() const
{
    return m_window->minimumSize().expandedTo(m_window->minimumSizeHint());
}

QScreen *WindowPlacement::screen() const
{
    if (m_window->isVisible() && m_nativeWindow)
        return m_nativeWindow->screen();
    return openingScreen(m_window);
}

QMargins WindowPlacement::frame() const
{
    if (m_window->isVisible() && m_nativeWindow && !m_nativeWindow->frameMargins().isNull())
        return m_nativeWindow->frameMargins();
    return lastFrame();
}

QSize WindowPlacement::room() const
{
    const QScreen *on = screen();
    if (!on)
        return {};
    return on->availableGeometry().marginsRemoved(frame()).size();
}

void WindowPlacement::roomChanged()
{
    if (!m_roomChanged)
        return;
    m_roomChanged();
    // The window's minimum, from its layout, follows at once.
    if (QLayout *layout = m_window->layout())
        layout->activate();
}

void WindowPlacement::fitBeforeShowing()
{
    QScreen *screen = openingScreen(m_window);
    roomChanged();
    if (!screen || (m_window->windowState() & sizedByTheSystem))
        return;
    const bool placed = m_window->testAttribute(Qt::WA_Moved);
    // Where the window manager places it, Qt centres it on this screen first.
    if (!placed && !m_window->windowHandle())
        m_window->setScreen(screen);
    const QMargins frame = lastFrame();
    const QRect fitted = fitFrameWithin(
        m_window->geometry().marginsAdded(frame), screen->availableGeometry(), minimumSize().grownBy(frame));
    if (placed)
        m_window->setGeometry(fitted.marginsRemoved(frame));
    else
        m_window->resize(fitted.marginsRemoved(frame).size());
}

void WindowPlacement::fitFramed()
{
    QScreen *screen = m_nativeWindow->screen();
    const QMargins frame = m_nativeWindow->frameMargins();
    if (!frame.isNull())
        lastFrame() = frame;
    roomChanged();
    if (!screen || (m_window->windowState() & sizedByTheSystem))
        return;
    const QRect framed = m_window->geometry().marginsAdded(frame);
    const QRect fitted = fitFrameWithin(framed, screen->availableGeometry(), minimumSize().grownBy(frame));
    if (fitted != framed)
        m_window->setGeometry(fitted.marginsRemoved(frame));
}

void WindowPlacement::noteNormalGeometry(const QRect &geometry)
{
    if (geometry.size() != m_normal.size())
        m_normalBefore = m_normal;
    m_normal = geometry;
}

QRect WindowPlacement::normalGeometry() const
{
    // Some window managers (xfwm4) give the window its maximised size before they tell it is
    // maximised, and Qt takes that size for its normal one: the size before it is.
    const QSize sized = m_window->size();
    if (m_normal.isValid() && m_normal.size() != sized)
        return m_normal;
    if (m_normalBefore.isValid() && m_normalBefore.size() != sized)
        return m_normalBefore;
    return m_window->normalGeometry().isValid() ? m_window->normalGeometry() : m_window->geometry();
}

void WindowPlacement::nativeWindowChanged()
{
    QWindow *native = m_window->windowHandle();
    // A window on its way out (no identifier) has nothing to keep yet.
    if (!native || !m_window->internalWinId() || native == m_nativeWindow)
        return;
    if (m_hadNativeWindow && m_window->isVisible()) {
        // Made, not yet shown: given the old window's place, size and state before the window manager
        // sees it.
        const Qt::WindowStates states = m_window->windowState() & ~Qt::WindowActive;
        QRect geometry = m_window->geometry();
        if (states & sizedByTheSystem)
            geometry = normalGeometry();
        native->setGeometry(geometry);
        native->setWindowStates(states);
        // Its focus widget takes the keyboard again once it is active.
        if (m_active)
            m_window->activateWindow();
    }
    m_hadNativeWindow = true;
    m_nativeWindow = native;
    native->installEventFilter(this);
    connect(native, &QWindow::screenChanged, this, &WindowPlacement::roomChanged);
}

bool WindowPlacement::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window) {
        switch (event->type()) {
        case QEvent::Show:
            if (!event->spontaneous())
                m_fitWhenFramed = true;
            break;
        case QEvent::WinIdChange:
            nativeWindowChanged();
            break;
        case QEvent::Move:
        case QEvent::Resize:
            if (!(m_window->windowState() & sizedByTheSystem))
                noteNormalGeometry(m_window->geometry());
            break;
        case QEvent::WindowActivate:
            m_active = true;
            break;
        case QEvent::WindowDeactivate:
            // Qt deactivates the window itself before it replaces its native window, while the desktop
            // still has it focused; only the desktop's own deactivation counts.
            if (!m_nativeWindow || QGuiApplication::focusWindow() != m_nativeWindow)
                m_active = false;
            break;
        default:
            break;
        }
    } else if (watched == m_nativeWindow && event->type() == QEvent::Expose && m_fitWhenFramed
        && m_nativeWindow->isExposed()) {
        // A window manager frames a window before it shows it: its frame is known from here.
        m_fitWhenFramed = false;
        fitFramed();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace velmorant::ui
