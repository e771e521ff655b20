#pragma once

// The real application on a virtual display with a private session bus: what every smoke run shares.
#include "support/Await.h"
#include "support/PrivateBus.h"
#include "support/ui/HeadlessCompositor.h"
#include "support/ui/QtWarnings.h"
#include "support/ui/Screenshot.h"
#include "support/ui/VirtualDisplay.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <unistd.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace velmorant::smoke {

using test::VirtualDisplay;

// The display server a run's application draws on.
enum class Session {
    x11, // Xvfb
    wayland, // weston's headless backend
};

inline std::string sessionName(Session session)
{
    return session == Session::wayland ? "Wayland" : "X11";
}

class ShellSmokeTest : public ::testing::Test
{
protected:
    // Runs on Wayland override it.
    virtual Session session() const { return Session::x11; }

    void SetUp() override
    {
        if (!bus.isRunning())
            GTEST_SKIP() << "no dbus-daemon";
        if (session() == Session::wayland) {
            compositor.emplace();
            if (compositor->socketPath().isEmpty())
                GTEST_SKIP() << compositor->failure().toStdString();
        } else if (display.name().isEmpty()) {
            GTEST_SKIP() << "no Xvfb";
        }
        ASSERT_TRUE(bus.startService(
            QStringLiteral(VELMORANT_TEST_FIXTURES "/dbus/notification_server.py"), "org.freedesktop.Notifications"));
        QDir(home.path()).mkpath(QStringLiteral("runtime"));
        QFile::setPermissions(
            home.filePath(QStringLiteral("runtime")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        environment = QProcessEnvironment::systemEnvironment();
        if (session() == Session::wayland) {
            // An absolute path: the compositor's socket lives in a runtime folder of its own.
            environment.insert(QStringLiteral("WAYLAND_DISPLAY"), compositor->socketPath());
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
            environment.remove(QStringLiteral("DISPLAY"));
        } else {
            environment.insert(QStringLiteral("DISPLAY"), display.name());
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
            environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        }
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("runtime")));
        for (const char *variable : { "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME" })
            environment.insert(QString::fromLatin1(variable), home.filePath(QString::fromLatin1(variable)));
        environment.insert(
            QStringLiteral("VELMORANT_TEST_SHOWN_WINDOWS"), home.filePath(QStringLiteral("shown-windows.txt")));
        // Chromium refuses to start as root with its sandbox; the application never turns it off itself.
        if (geteuid() == 0)
            environment.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
        // The virtual display has no GPU: web pages draw in software.
        environment.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"), QStringLiteral("--disable-gpu"));
    }
    void TearDown() override
    {
        for (QProcess *process : { &first, &second }) {
            process->terminate();
            process->waitForFinished(5000);
        }
    }

    void launch(QProcess &process, const QStringList &arguments)
    {
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start(QStringLiteral(VELMORANT_APP), arguments);
        ASSERT_TRUE(process.waitForStarted(5000));
    }
    // A window of this WM_WINDOW_ROLE on screen: on X11 as the display maps it; on Wayland, where
    // no client sees another's windows, as the application reports it exposed.
    bool waitForRole(const QByteArray &role, int timeoutMs = 20000)
    {
        if (session() == Session::wayland) {
            return test::processEventsUntil(
                [&] { return lines(QStringLiteral("shown-windows.txt")).contains(QString::fromLatin1(role)); },
                timeoutMs);
        }
        return test::processEventsUntil([&] { return display.hasWindowWithRole(role); }, timeoutMs);
    }
    // The screen on X11; a client cannot take the compositor's picture on Wayland.
    void saveScreen(const QString &name)
    {
        if (session() == Session::x11)
            test::saveScreenshot(display.capture(), name);
    }
    // The lines of a file the application writes in the private home.
    QStringList lines(const QString &fileName) const
    {
        QFile file(home.filePath(fileName));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    test::PrivateBus bus;
    VirtualDisplay display;
    std::optional<test::HeadlessCompositor> compositor;
    QTemporaryDir home;
    QProcessEnvironment environment;
    QProcess first;
    QProcess second;
};

// A run that follows the texts the application shows.
class ShownTextsSmokeTest : public ShellSmokeTest
{
protected:
    // The texts the application wrote last, one a line; empty before it wrote any.
    QStringList shownTexts() const
    {
        QFile file(home.filePath(QStringLiteral("shown-texts.txt")));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // The first application on the fixture computer, writing the texts it shows, its Qt messages
    // marked so that warnings can be told.
    bool startFirst(const QStringList &arguments)
    {
        environment.insert(
            QStringLiteral("VELMORANT_TEST_SYSTEM_ROOT"), QStringLiteral(VELMORANT_TEST_FIXTURES "/device/intel-mac"));
        environment.insert(
            QStringLiteral("VELMORANT_TEST_SHOWN_TEXTS"), home.filePath(QStringLiteral("shown-texts.txt")));
        environment.insert(QStringLiteral("QT_MESSAGE_PATTERN"), test::qtMessagePattern());
        environment.remove(QStringLiteral("QT_LOGGING_RULES"));
        first.setProcessEnvironment(environment);
        first.setProcessChannelMode(QProcess::ForwardedOutputChannel);
        first.start(QStringLiteral(VELMORANT_APP), arguments);
        return first.waitForStarted(5000);
    }
    // Ends the first application; what it wrote to its standard error.
    QByteArray stopFirst()
    {
        first.terminate();
        first.waitForFinished(5000);
        return first.readAllStandardError();
    }
};

} // namespace velmorant::smoke
