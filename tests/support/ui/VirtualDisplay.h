#pragma once

#include <QByteArray>
#include <QImage>
#include <QMargins>
#include <QProcess>
#include <QSize>
#include <QString>

#include <optional>
#include <vector>

#include <xcb/xcb.h>

namespace velmorant::test {

// Xvfb on a free display number, which it reports through -displayfd; a window manager on it when
// asked for one.
class VirtualDisplay
{
public:
    explicit VirtualDisplay(QSize screen = { 1280, 800 });
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay &) = delete;
    VirtualDisplay &operator=(const VirtualDisplay &) = delete;

    // ":N", or empty when Xvfb is missing or did not come up.
    const QString &name() const { return m_name; }

    // Whether a mapped window carries this WM_WINDOW_ROLE.
    bool hasWindowWithRole(const QByteArray &role) { return windowWithRole(role) != XCB_WINDOW_NONE; }
    // The mapped window with this WM_WINDOW_ROLE, or none.
    xcb_window_t windowWithRole(const QByteArray &role);

    // A window's size and the minimum and maximum sizes it asks the window manager for
    // (WM_NORMAL_HINTS; empty when it asks for none).
    struct WindowSizes
    {
        QSize size;
        QSize minimum;
        QSize maximum;
    };
    WindowSizes windowSizes(xcb_window_t window);

    // Asks a window to close, as a window manager's close button does (WM_DELETE_WINDOW).
    void close(xcb_window_t window);

    // Starts a window manager on the display and waits until it manages it; false when it cannot.
    // xfwm4 reads its settings from a session bus (xfconf).
    enum class WindowManager { openbox, xfwm4 };
    bool startWindowManager(WindowManager manager = WindowManager::openbox, const QString &busAddress = {});
    // Asks the window manager to maximise a window or give back its size, as its title bar's button
    // does; and whether it is maximised both ways (_NET_WM_STATE).
    void setMaximised(xcb_window_t window, bool maximised);
    bool isMaximised(xcb_window_t window);
    // A window's own area on the screen, and the frame a window manager put around it
    // (_NET_FRAME_EXTENTS; none without one).
    QRect geometry(xcb_window_t window);
    QMargins frameExtents(xcb_window_t window);
    // Asks for a window's place and size as a program or the owner's dragging does; a window manager
    // carries it out.
    void configure(xcb_window_t window, const QRect &geometry);
    // The window the window manager has made active (_NET_ACTIVE_WINDOW).
    xcb_window_t activeWindow();
    // Types a key (an X keysym name such as "End") into the focused window; false without xdotool.
    bool pressKey(const QString &key);

    // The whole screen as it is shown now.
    QImage capture();
    // One window's part of the screen as it is shown now (null when the window is gone).
    QImage capture(xcb_window_t window);

private:
    xcb_atom_t atom(const char *name);
    // The first window of this role at or below `window`: below it sit a window manager's frames.
    xcb_window_t findRole(xcb_window_t window, xcb_atom_t roleAtom, const QByteArray &role, int depth);
    std::optional<std::vector<uint32_t>> cardinals(xcb_window_t window, const char *property, int count);

    QProcess m_server;
    QProcess m_windowManager;
    QString m_name;
    xcb_connection_t *m_connection = nullptr;
};

} // namespace velmorant::test
