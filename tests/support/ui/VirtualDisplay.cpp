#include "support/ui/VirtualDisplay.h"

#include "support/Await.h"

#include <cstdlib>
#include <cstring>

namespace velmorant::test {

VirtualDisplay::VirtualDisplay()
{
    m_server.start(QStringLiteral("Xvfb"),
        { QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
            QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1280x800x24") });
    if (!m_server.waitForStarted(5000))
        return;
    QByteArray number;
    processEventsUntil([&] {
        m_server.waitForReadyRead(50);
        number += m_server.readAllStandardOutput();
        return number.contains('\n');
    });
    if (number.trimmed().isEmpty())
        return;
    m_name = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
    m_connection = xcb_connect(m_name.toLatin1().constData(), nullptr);
    if (xcb_connection_has_error(m_connection))
        m_name.clear();
}

VirtualDisplay::~VirtualDisplay()
{
    if (m_connection)
        xcb_disconnect(m_connection);
    m_server.terminate();
    m_server.waitForFinished(5000);
}

xcb_window_t VirtualDisplay::windowWithRole(const QByteArray &role)
{
    const xcb_atom_t roleAtom = atom("WM_WINDOW_ROLE");
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    xcb_query_tree_reply_t *tree = xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, root), nullptr);
    if (!tree)
        return XCB_WINDOW_NONE;
    xcb_window_t found = XCB_WINDOW_NONE;
    const xcb_window_t *children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree) && found == XCB_WINDOW_NONE; ++i) {
        auto *attributes = xcb_get_window_attributes_reply(
            m_connection, xcb_get_window_attributes(m_connection, children[i]), nullptr);
        const bool mapped = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        free(attributes);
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
    if (hints && xcb_get_property_value_length(hints) >= int(9 * sizeof(uint32_t))) {
        // flags, x, y, width, height, min width, min height, max width, max height, …
        const auto *fields = static_cast<const uint32_t *>(xcb_get_property_value(hints));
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
    const QRect area(position->dst_x, position->dst_y, size.width(), size.height());
    free(position);
    return capture().copy(area);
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
    xcb_send_event(m_connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&event));
    xcb_flush(m_connection);
}

xcb_atom_t VirtualDisplay::atom(const char *name)
{
    auto *reply = xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, 0, strlen(name), name), nullptr);
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return value;
}

} // namespace velmorant::test
