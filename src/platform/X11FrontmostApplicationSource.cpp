/*
 * Finds the process that owns the X11 active window through XCB, to name the frontmost
 * application. activeWindowProcess opens one connection lazily and caches it with the chosen
 * screen's root window and two interned atoms. It reconnects when the cached connection reports an
 * error. It then reads _NET_ACTIVE_WINDOW from the root and _NET_WM_PID from that window, and
 * frontmostApplicationName hands the pid to the shared namer. A Wayland session, a failed
 * connection or a missing property yields no value.
 */
#include "platform/X11FrontmostApplicationSource.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace velmorant {

// Holds the connection and what is looked up once per connection; the destructor disconnects, so
// resetting the unique_ptr closes the display.
struct X11FrontmostApplicationSource::Connection
{
    xcb_connection_t *connection = nullptr;
    xcb_window_t root = 0;
    xcb_atom_t activeWindow = XCB_ATOM_NONE;
    xcb_atom_t windowPid = XCB_ATOM_NONE;

    ~Connection()
    {
        if (connection)
            xcb_disconnect(connection);
    }
};

namespace {

bool isWaylandSession()
{
    // Either sign is enough: a session type of wayland, or any WAYLAND_DISPLAY value.
    return qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland")
        || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

xcb_atom_t internAtom(xcb_connection_t *connection, const char *name)
{
    // only_if_exists is 0, so the server creates the atom if needed. A failed reply gives
    // XCB_ATOM_NONE, which activeWindowProcess treats as unusable.
    const auto cookie = xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    if (!reply)
        return XCB_ATOM_NONE;
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    return atom;
}

// The first 32-bit value of a window property of the given type.
std::optional<uint32_t> cardinalProperty(
    xcb_connection_t *connection, xcb_window_t window, xcb_atom_t property, xcb_atom_t type)
{
    // Requests one 32-bit unit at offset 0. A reply of another type or format, or one shorter than
    // four bytes, yields no value.
    const auto cookie = xcb_get_property(connection, 0, window, property, type, 0, 1);
    xcb_get_property_reply_t *reply = xcb_get_property_reply(connection, cookie, nullptr);
    if (!reply)
        return std::nullopt;
    std::optional<uint32_t> value;
    if (reply->type == type && reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
        value = *static_cast<const uint32_t *>(xcb_get_property_value(reply));
    std::free(reply);
    return value;
}

} // namespace

X11FrontmostApplicationSource::X11FrontmostApplicationSource(
    QString displayName, std::shared_ptr<ProcessApplicationNamer> namer)
    : m_displayName(std::move(displayName))
    , m_namer(std::move(namer))
{
}

X11FrontmostApplicationSource::~X11FrontmostApplicationSource() = default;

std::optional<qint64> X11FrontmostApplicationSource::activeWindowProcess() const
{
    if (isWaylandSession())
        return std::nullopt;
    // A broken connection is dropped so that this call opens a fresh one.
    if (m_connection && xcb_connection_has_error(m_connection->connection))
        m_connection.reset();
    if (!m_connection) {
        auto connection = std::make_unique<Connection>();
        const QByteArray display = m_displayName.toLocal8Bit();
        int screenNumber = 0;
        connection->connection = xcb_connect(display.isEmpty() ? nullptr : display.constData(), &screenNumber);
        // xcb_connect returns an object even on failure. The local Connection's destructor
        // disconnects it on this return, and nothing is cached, so the next call tries again.
        if (xcb_connection_has_error(connection->connection))
            return std::nullopt;
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection->connection));
        // Steps to the screen number that xcb_connect parsed from the display name, for example 1
        // for ":0.1". Running out of screens leaves no root window.
        for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
            xcb_screen_next(&screens);
        if (screens.rem == 0)
            return std::nullopt;
        connection->root = screens.data->root;
        connection->activeWindow = internAtom(connection->connection, "_NET_ACTIVE_WINDOW");
        connection->windowPid = internAtom(connection->connection, "_NET_WM_PID");
        // Stored only after setup succeeds, so any early return above leaves m_connection empty.
        m_connection = std::move(connection);
    }
    const Connection &c = *m_connection;
    // Without both atoms, neither property can be requested.
    if (c.activeWindow == XCB_ATOM_NONE || c.windowPid == XCB_ATOM_NONE)
        return std::nullopt;
    const auto window = cardinalProperty(c.connection, c.root, c.activeWindow, XCB_ATOM_WINDOW);
    if (!window || *window == XCB_WINDOW_NONE)
        return std::nullopt;
    const auto pid = cardinalProperty(c.connection, *window, c.windowPid, XCB_ATOM_CARDINAL);
    if (!pid || *pid == 0)
        return std::nullopt;
    return qint64(*pid);
}

std::optional<QString> X11FrontmostApplicationSource::frontmostApplicationName() const
{
    const auto pid = activeWindowProcess();
    if (!pid)
        return std::nullopt;
    return m_namer->nameOfProcess(*pid);
}

} // namespace velmorant
