/*
 * Starts an Xvfb server, reads the display number it reports, and keeps an xcb connection to it.
 * The other methods inspect and drive windows on that display, through properties, geometry and
 * client messages over the connection, or through child processes: a window manager and xdotool.
 * m_name stays empty, or is cleared, when the server or the connection fails, and
 * startWindowManager returns false on that. The other methods use m_connection directly, so they
 * need a display that came up. The destructor stops the window manager, closes the connection,
 * then stops the server.
 */
#include "support/ui/VirtualDisplay.h"

#include "support/Await.h"

#include <cstdlib>
#include <cstring>

namespace velmorant::test {

VirtualDisplay::VirtualDisplay(QSize screen)
{
    // -displayfd 1 makes the server write its display number and a newline to standard output once
    // it accepts connections; -nolisten tcp keeps it off the network; the screen is width by
    // height at depth 24, e.g. "1280x800x24".
    m_server.start(QStringLiteral("Xvfb"),
        { QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
            QStringLiteral("-screen"), QStringLiteral("0"),
            QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height()) });
    // A server that does not start within 5 seconds leaves m_name empty.
    if (!m_server.waitForStarted(5000))
        return;
    QByteArray number;
    // Collects output in 50 ms waits until a newline ends the number, or until processEventsUntil
    // gives up.
    processEventsUntil([&] {
        m_server.waitForReadyRead(50);
        number += m_server.readAllStandardOutput();
        return number.contains('\n');
    });
    if (number.trimmed().isEmpty())
        return;
    // Output "99\n" gives the display name ":99".
    m_name = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
    m_connection = xcb_connect(m_name.toLatin1().constData(), nullptr);
    // On a failed connection the name is cleared so startWindowManager refuses; the connection is
    // still disconnected in the destructor.
    if (xcb_connection_has_error(m_connection))
        m_name.clear();
}

VirtualDisplay::~VirtualDisplay()
{
    // The window manager is a client of the server, so it is stopped first, each stop waiting up
    // to 5 seconds.
    m_windowManager.terminate();
    m_windowManager.waitForFinished(5000);
    if (m_connection)
        xcb_disconnect(m_connection);
    m_server.terminate();
    m_server.waitForFinished(5000);
}

xcb_window_t VirtualDisplay::windowWithRole(const QByteArray &role)
{
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    // Looks at the root's children and two levels below them.
    return findRole(root, atom("WM_WINDOW_ROLE"), role, 3);
}

xcb_window_t VirtualDisplay::findRole(xcb_window_t window, xcb_atom_t roleAtom, const QByteArray &role, int depth)
{
    xcb_query_tree_reply_t *tree = xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, window), nullptr);
    if (!tree)
        return XCB_WINDOW_NONE;
    xcb_window_t found = XCB_WINDOW_NONE;
    const xcb_window_t *children = xcb_query_tree_children(tree);
    // Depth first: a window's own role is checked before its children, and the loop stops at the
    // first match.
    for (int i = 0; i < xcb_query_tree_children_length(tree) && found == XCB_WINDOW_NONE; ++i) {
        auto *attributes = xcb_get_window_attributes_reply(
            m_connection, xcb_get_window_attributes(m_connection, children[i]), nullptr);
        const bool mapped = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        free(attributes);
        // An unmapped window and everything below it are skipped.
        if (!mapped)
            continue;
        auto *property = xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, children[i], roleAtom, XCB_ATOM_STRING, 0, 64), nullptr);
        if (property) {
            const QByteArray value(
                static_cast<const char *>(xcb_get_property_value(property)), xcb_get_property_value_length(property));
            if (value == role)
                found = children[i];
            free(property);
        }
        // depth counts the levels left; at 1 this window's children are not searched.
        if (found == XCB_WINDOW_NONE && depth > 1)
            found = findRole(children[i], roleAtom, role, depth - 1);
    }
    free(tree);
    return found;
}

VirtualDisplay::WindowSizes VirtualDisplay::windowSizes(xcb_window_t window)
{
    WindowSizes sizes;
    if (auto *geometry = xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr)) {
        sizes.size = QSize(geometry->width, geometry->height);
        free(geometry);
    }
    auto *hints = xcb_get_property_reply(m_connection,
        xcb_get_property(m_connection, 0, window, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 0, 18), nullptr);
    // Needs nine fields (36 bytes) before index 8, the maximum height, is read.
    if (hints && xcb_get_property_value_length(hints) >= int(9 * sizeof(uint32_t))) {
        // flags, x, y, width, height, min width, min height, max width, max height, …
        const auto *fields = static_cast<const uint32_t *>(xcb_get_property_value(hints));
        // These flag bits mark the program-given minimum and maximum sizes; a size whose flag is
        // clear stays unset.
        constexpr uint32_t minimumFlag = 1u << 4;
        constexpr uint32_t maximumFlag = 1u << 5;
        if (fields[0] & minimumFlag)
            sizes.minimum = QSize(int(fields[5]), int(fields[6]));
        if (fields[0] & maximumFlag)
            sizes.maximum = QSize(int(fields[7]), int(fields[8]));
    }
    free(hints);
    return sizes;
}

QImage VirtualDisplay::capture()
{
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    auto *reply = xcb_get_image_reply(m_connection,
        xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, 0, 0, screen->width_in_pixels,
            screen->height_in_pixels, ~0u),
        nullptr);
    if (!reply)
        return {};
    QImage image;
    // A 24-bit screen comes as 32 bits a pixel, the top byte unused.
    if (reply->depth == 24
        && xcb_get_image_data_length(reply) == int(screen->width_in_pixels) * screen->height_in_pixels * 4)
        image
            = QImage(xcb_get_image_data(reply), screen->width_in_pixels, screen->height_in_pixels, QImage::Format_RGB32)
                  .copy();
    free(reply);
    return image;
}

QImage VirtualDisplay::capture(xcb_window_t window)
{
    const QRect area = geometry(window);
    // Crops a whole-screen grab to the window's rectangle in root coordinates.
    return area.isEmpty() ? QImage() : capture().copy(area);
}

void VirtualDisplay::close(xcb_window_t window)
{
    xcb_client_message_event_t event {};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = atom("WM_PROTOCOLS");
    event.data.data32[0] = atom("WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    // The delete request goes to the window itself with no event mask, so only its owner gets it
    // and decides whether to close.
    xcb_send_event(m_connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&event));
    xcb_flush(m_connection);
}

void VirtualDisplay::setMaximised(xcb_window_t window, bool maximised)
{
    // As a pager or the owner asks the window manager (_NET_WM_STATE, source 2).
    xcb_client_message_event_t event {};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = atom("_NET_WM_STATE");
    // 1 adds both maximised states and 0 removes them, in one message.
    event.data.data32[0] = maximised ? 1 : 0;
    event.data.data32[1] = atom("_NET_WM_STATE_MAXIMIZED_VERT");
    event.data.data32[2] = atom("_NET_WM_STATE_MAXIMIZED_HORZ");
    event.data.data32[3] = 2;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    // Sent to the root with the substructure masks so the window manager receives it; with no
    // window manager nothing acts on it.
    xcb_send_event(m_connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
        reinterpret_cast<const char *>(&event));
    xcb_flush(m_connection);
}

bool VirtualDisplay::isMaximised(xcb_window_t window)
{
    auto *reply = xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, window, atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 0, 32), nullptr);
    int found = 0;
    if (reply && reply->format == 32) {
        const auto *states = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply));
        const int count = xcb_get_property_value_length(reply) / int(sizeof(xcb_atom_t));
        for (int index = 0; index < count; ++index) {
            found += states[index] == atom("_NET_WM_STATE_MAXIMIZED_VERT")
                || states[index] == atom("_NET_WM_STATE_MAXIMIZED_HORZ");
        }
    }
    free(reply);
    // True only when both the vertical and the horizontal state are set; one alone gives false.
    return found == 2;
}

bool VirtualDisplay::startWindowManager(WindowManager manager, const QString &busAddress)
{
    // No display, no window manager.
    if (m_name.isEmpty())
        return false;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), m_name);
    if (!busAddress.isEmpty())
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);
    m_windowManager.setProcessEnvironment(environment);
    // The manager's errors go to the test's standard error; its standard output is discarded.
    m_windowManager.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_windowManager.setStandardOutputFile(QProcess::nullDevice());
    // xfwm4 with its compositor off; any other choice starts openbox without session management.
    if (manager == WindowManager::xfwm4)
        m_windowManager.start(QStringLiteral("xfwm4"), { QStringLiteral("--compositor=off") });
    else
        m_windowManager.start(QStringLiteral("openbox"), { QStringLiteral("--sm-disable") });
    if (!m_windowManager.waitForStarted(5000))
        return false;
    // A window manager that has taken over names its check window on the root.
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    // Succeeds once the process still runs and the root's check property holds a window, with
    // 20000 passed as the limit; a manager that exits early fails.
    return processEventsUntil(
        [&] { return m_windowManager.state() == QProcess::Running && cardinals(root, "_NET_SUPPORTING_WM_CHECK", 1); },
        20000);
}

QRect VirtualDisplay::geometry(xcb_window_t window)
{
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    auto *geometry = xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr);
    if (!geometry)
        return {};
    const QSize size(geometry->width, geometry->height);
    free(geometry);
    auto *position = xcb_translate_coordinates_reply(
        m_connection, xcb_translate_coordinates(m_connection, window, root, 0, 0), nullptr);
    if (!position)
        return {};
    // Width and height are the window's own, without any frame.
    const QRect area(position->dst_x, position->dst_y, size.width(), size.height());
    free(position);
    return area;
}

QMargins VirtualDisplay::frameExtents(xcb_window_t window)
{
    // Left, right, top, bottom.
    const auto extents = cardinals(window, "_NET_FRAME_EXTENTS", 4);
    if (!extents)
        return {};
    // The property's left, right, top, bottom are reordered into QMargins' left, top, right,
    // bottom: 2, 2, 24, 2 gives a top of 24.
    return { int((*extents)[0]), int((*extents)[2]), int((*extents)[1]), int((*extents)[3]) };
}

void VirtualDisplay::configure(xcb_window_t window, const QRect &geometry)
{
    const uint32_t values[]
        = { uint32_t(geometry.x()), uint32_t(geometry.y()), uint32_t(geometry.width()), uint32_t(geometry.height()) };
    // The request goes to the server; under a window manager that redirects configuration, the
    // manager decides what happens.
    xcb_configure_window(m_connection, window,
        XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values);
    xcb_flush(m_connection);
}

xcb_window_t VirtualDisplay::activeWindow()
{
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    const auto active = cardinals(root, "_NET_ACTIVE_WINDOW", 1);
    // A missing or malformed property gives XCB_WINDOW_NONE.
    return active ? xcb_window_t((*active)[0]) : xcb_window_t(XCB_WINDOW_NONE);
}

bool VirtualDisplay::pressKey(const QString &key)
{
    QProcess xdotool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), m_name);
    xdotool.setProcessEnvironment(environment);
    xdotool.start(QStringLiteral("xdotool"), { QStringLiteral("key"), key });
    // True only when xdotool exits normally with code 0 within 10 seconds on this display.
    return xdotool.waitForFinished(10000) && xdotool.exitStatus() == QProcess::NormalExit && xdotool.exitCode() == 0;
}

std::optional<std::vector<uint32_t>> VirtualDisplay::cardinals(xcb_window_t window, const char *property, int count)
{
    auto *reply = xcb_get_property_reply(m_connection,
        xcb_get_property(m_connection, 0, window, atom(property), XCB_GET_PROPERTY_TYPE_ANY, 0, count), nullptr);
    std::optional<std::vector<uint32_t>> values;
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) >= int(count * sizeof(uint32_t))) {
        const auto *data = static_cast<const uint32_t *>(xcb_get_property_value(reply));
        values.emplace(data, data + count);
    }
    free(reply);
    return values;
}

xcb_atom_t VirtualDisplay::atom(const char *name)
{
    // only_if_exists is 0, so an unknown name is created; each call is a round trip to the server,
    // with no cache.
    auto *reply = xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, 0, strlen(name), name), nullptr);
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return value;
}

} // namespace velmorant::test
