#pragma once

#include <QByteArray>
#include <QImage>
#include <QProcess>
#include <QSize>
#include <QString>

#include <xcb/xcb.h>

namespace velmorant::test {

// Xvfb on a free display number, which it reports through -displayfd.
class VirtualDisplay
{
public:
    VirtualDisplay();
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

    // The whole screen as it is shown now.
    QImage capture();
    // One window's part of the screen as it is shown now (null when the window is gone).
    QImage capture(xcb_window_t window);

private:
    xcb_atom_t atom(const char *name);

    QProcess m_server;
    QString m_name;
    xcb_connection_t *m_connection = nullptr;
};

} // namespace velmorant::test
