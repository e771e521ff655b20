/*
 * Tests the X11 frontmost-application source against a private Xvfb server. The fixture stands in
 * for a window manager by writing _NET_ACTIVE_WINDOW on the root window and _NET_WM_PID on a test
 * window itself. SetUp starts the server, reads the display number it chose and opens an xcb
 * connection; TearDown closes the connection and stops the server. Each test builds the source on
 * that display, with a ProcessApplicationNamer over /proc. It then checks the name the source
 * reports as the properties change.
 */
#include "platform/X11FrontmostApplicationSource.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace x11_frontmost_application_source_test {

using namespace velmorant;

namespace {

// A private X server; the test plays the window manager by setting _NET_ACTIVE_WINDOW itself.
class X11Frontmost : public testing::Test
{
protected:
    void SetUp() override
    {
        // Cleared so the session the tests run in cannot affect the source;
        // AbsentInAWaylandSession shows that XDG_SESSION_TYPE=wayland alone makes it report
        // nothing.
        qunsetenv("WAYLAND_DISPLAY");
        qunsetenv("XDG_SESSION_TYPE");
        server.setProgram("Xvfb");
        // -displayfd 1: the server picks a free display and writes its number.
        server.setArguments({ "-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "320x200x24" });
        server.start();
        // waitForReadyRead waits for the display number on stdout; if Xvfb cannot start or never
        // writes it, the test is skipped rather than failed.
        if (!server.waitForStarted(5000) || !server.waitForReadyRead(10000))
            GTEST_SKIP() << "no Xvfb on this machine";
        // The output is a bare number such as 5, which becomes the display name ":5".
        display = ":" + QString::fromUtf8(server.readAllStandardOutput().trimmed());
        connection = xcb_connect(display.toLocal8Bit().constData(), nullptr);
        ASSERT_FALSE(xcb_connection_has_error(connection));
        // The first screen's root window, which is where _NET_ACTIVE_WINDOW is set.
        root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    }
    void TearDown() override
    {
        // connection is still null when SetUp skipped before connecting.
        if (connection)
            xcb_disconnect(connection);
        server.terminate();
        server.waitForFinished(3000);
    }

    // Interns name, creating the atom if it does not exist because only_if_exists is 0. xcb
    // allocates the reply with malloc, so it is released with free.
    xcb_atom_t atom(const char *name)
    {
        auto *reply
            = xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(strlen(name)), name), nullptr);
        const xcb_atom_t value = reply->atom;
        free(reply);
        return value;
    }
    void setCardinal(xcb_window_t window, const char *property, xcb_atom_t type, uint32_t value)
    {
        // Replaces the property with a single 32-bit value of the given type.
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, atom(property), type, 32, 1, &value);
        // A round trip: the server has applied the change before another client asks.
        free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    }
    xcb_window_t createWindow()
    {
        // The window is never mapped; the tests only use it to hold _NET_WM_PID.
        const xcb_window_t window = xcb_generate_id(connection);
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, root, 0, 0, 10, 10, 0,
            XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        return window;
    }

    QProcess server;
    QString display;
    xcb_connection_t *connection = nullptr;
    xcb_window_t root = 0;
};

TEST_F(X11Frontmost, NamesTheActiveWindowsProcess)
{
    X11FrontmostApplicationSource source(display, std::make_shared<ProcessApplicationNamer>("/proc", QStringList {}));
    EXPECT_EQ(source.frontmostApplicationName(), std::nullopt) << "no window manager has said anything yet";

    const xcb_window_t window = createWindow();
    setCardinal(root, "_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW, window);
    EXPECT_EQ(source.frontmostApplicationName(), std::nullopt) << "a window without a pid names no process";

    // The test's own pid, so the expected name is what /proc/self/comm holds for this process.
    setCardinal(window, "_NET_WM_PID", XCB_ATOM_CARDINAL, uint32_t(getpid()));
    QFile comm("/proc/self/comm");
    ASSERT_TRUE(comm.open(QIODevice::ReadOnly));
    EXPECT_EQ(source.frontmostApplicationName(), QString::fromUtf8(comm.readAll().trimmed()));

    // XCB_WINDOW_NONE clears the active window, and the source must then report nothing again.
    setCardinal(root, "_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW, XCB_WINDOW_NONE);
    EXPECT_EQ(source.frontmostApplicationName(), std::nullopt);
}

TEST_F(X11Frontmost, AbsentInAWaylandSession)
{
    const xcb_window_t window = createWindow();
    setCardinal(root, "_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW, window);
    setCardinal(window, "_NET_WM_PID", XCB_ATOM_CARDINAL, uint32_t(getpid()));
    // The source is made after both properties are set. The following assert confirms it names the
    // process before the session type changes.
    X11FrontmostApplicationSource source(display, std::make_shared<ProcessApplicationNamer>("/proc", QStringList {}));
    ASSERT_TRUE(source.frontmostApplicationName());
    // Only the environment changes; the X properties still name a window that has a pid.
    qputenv("XDG_SESSION_TYPE", "wayland");
    EXPECT_EQ(source.frontmostApplicationName(), std::nullopt);
    // Restored so later tests in the same process see no Wayland session.
    qunsetenv("XDG_SESSION_TYPE");
}

TEST(X11FrontmostWithoutDisplay, IsAbsent)
{
    // Built with only a display that no server is expected to serve, so the source must report
    // nothing rather than fail.
    X11FrontmostApplicationSource source(":987654");
    EXPECT_EQ(source.frontmostApplicationName(), std::nullopt);
}

} // namespace

} // namespace x11_frontmost_application_source_test
