// The main thread's longest hold while the first web page of a session opens, measured from outside
// the application as a window manager does: the program, built with test hooks, opens its main window
// on a virtual laptop screen (Xvfb, openbox); the owner opens Support from the sidebar's keyboard;
// meanwhile this program asks the window for a _NET_WM_PING every 5 ms, which the application answers
// only when its main thread runs its event loop. The longest wait for an answer after the key is the
// hold; the one in the second before the key, with nothing happening, is the floor. The chat page is
// served on loopback, so the run ends once the page has loaded and its step figures are logged.
//
//   velmorant_first_page_bench PROGRAM [RUNS]     (PROGRAM: build/dev/src/velmorant or build/ci/src/velmorant)
//
// One run a process of the program (the engine starts once a process). Beside busy loops, run it and
// the loops on the same cores (taskset).
#include "support/PrivateBus.h"
#include "support/ui/VirtualDisplay.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

#include <unistd.h>

using velmorant::test::PrivateBus;
using velmorant::test::VirtualDisplay;

namespace {

// The chat page, on loopback.
class ChatPage : public QTcpServer
{
public:
    ChatPage()
    {
        listen(QHostAddress::LocalHost, 0);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    if (!socket->readAll().contains("\r\n\r\n"))
                        return;
                    ++requests;
                    const QByteArray body = "<!DOCTYPE html><html><body><h1>Chat with Pennavorth</h1>"
                                            "<p>An adviser will be with you shortly.</p></body></html>";
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\nContent-Length: "
                        + QByteArray::number(body.size()) + "\r\n\r\n" + body);
                    socket->disconnectFromHost();
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/chat").arg(serverPort()); }
    int requests = 0;
};

// Pings a window and times its answers, on a connection of its own.
class Pinger
{
public:
    explicit Pinger(const QString &display)
        : m_connection(xcb_connect(display.toLatin1().constData(), nullptr))
    {
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        // The answer goes to the root window, to every client that listens for its structure.
        const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
        m_protocols = atom("WM_PROTOCOLS");
        m_ping = atom("_NET_WM_PING");
        m_clock.start();
    }
    ~Pinger() { xcb_disconnect(m_connection); }

    void ping(xcb_window_t window)
    {
        xcb_client_message_event_t event {};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = m_protocols;
        event.data.data32[0] = m_ping;
        event.data.data32[1] = ++m_sequence; // the time stamp comes back as it was sent
        event.data.data32[2] = window;
        xcb_send_event(m_connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&event));
        xcb_flush(m_connection);
        m_sent[m_sequence] = { m_clock.nsecsElapsed(), window };
    }

    // Notes the answers that have come, as they come: called every few milliseconds.
    void collect()
    {
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
            if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                const auto *answer = reinterpret_cast<xcb_client_message_event_t *>(event);
                if (answer->type == m_protocols && answer->data.data32[0] == m_ping) {
                    const auto sent = m_sent.find(answer->data.data32[1]);
                    if (sent != m_sent.end())
                        m_answered[sent->first] = m_clock.nsecsElapsed() - sent->second.at;
                }
            }
            free(event);
        }
    }

    // The longest wait of a ping sent from `since` (ns on this clock) on, answered or still waiting
    // at `window`, in milliseconds, and when it was sent. A window that went (Qt gave the window a new
    // native one) answers nothing more; its last pings are left out.
    struct Hold
    {
        double milliseconds = 0;
        qint64 sentAt = 0;
    };
    Hold longestSince(qint64 since, xcb_window_t window)
    {
        collect();
        Hold longest;
        for (const auto &[sequence, sent] : m_sent) {
            if (sent.at < since)
                continue;
            const auto answered = m_answered.find(sequence);
            if (answered == m_answered.end() && sent.window != window)
                continue;
            const qint64 waited = answered != m_answered.end() ? answered->second : m_clock.nsecsElapsed() - sent.at;
            if (waited / 1e6 > longest.milliseconds)
                longest = { waited / 1e6, sent.at };
        }
        return longest;
    }
    qint64 now() const { return m_clock.nsecsElapsed(); }

private:
    xcb_atom_t atom(const char *name)
    {
        auto *reply = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, uint16_t(strlen(name)), name), nullptr);
        const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(reply);
        return value;
    }

    xcb_connection_t *m_connection;
    xcb_window_t m_root = XCB_WINDOW_NONE;
    xcb_atom_t m_protocols = XCB_ATOM_NONE;
    xcb_atom_t m_ping = XCB_ATOM_NONE;
    uint32_t m_sequence = 0;
    struct Sent
    {
        qint64 at;
        xcb_window_t window;
    };
    std::map<uint32_t, Sent> m_sent;
    std::map<uint32_t, qint64> m_answered;
    QElapsedTimer m_clock;
};

// Runs the event loop for `milliseconds`, pinging the main window every 5 ms, until `done` is true.
template <typename Done> bool pingFor(Pinger &pinger, VirtualDisplay &screen, int milliseconds, Done done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > milliseconds)
            return false;
        if (const xcb_window_t window = screen.windowWithRole("main"); window != XCB_WINDOW_NONE)
            pinger.ping(window);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        for (int wait = 0; wait < 5; ++wait) {
            QThread::msleep(1);
            pinger.collect();
        }
    }
    return true;
}

// The one-minute load average.
QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 0)
                                          : QStringLiteral("unknown");
}

struct Run
{
    double hold = -1; // ms
    double holdAt = 0; // ms after the key
    double floor = -1; // ms
    QString steps;
    QString failure;
};

Run measure(const QString &program)
{
    Run run;
    VirtualDisplay screen(QSize(1366, 768));
    PrivateBus bus;
    if (screen.name().isEmpty() || !screen.startWindowManager(VirtualDisplay::WindowManager::openbox, bus.address())) {
        run.failure = QStringLiteral("no Xvfb or openbox");
        return run;
    }
    QTemporaryDir home;
    QDir(home.path()).mkpath(QStringLiteral("runtime"));
    QFile::setPermissions(
        home.filePath(QStringLiteral("runtime")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ChatPage chat;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    for (const char *variable : { "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME" })
        environment.insert(QString::fromLatin1(variable), home.filePath(QString::fromLatin1(variable)));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("runtime")));
    environment.insert(QStringLiteral("DISPLAY"), screen.name());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    if (bus.isRunning())
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
    // Chromium refuses to start as root with its sandbox, as scripts/run.sh says.
    if (geteuid() == 0)
        environment.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    environment.insert(
        QStringLiteral("VELMORANT_TEST_SYSTEM_ROOT"), QStringLiteral(VELMORANT_TEST_FIXTURES "/device/intel-mac"));
    environment.insert(QStringLiteral("VELMORANT_TEST_LIVE_CHAT_URL"), chat.url());
    environment.insert(
        QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("com.pennavorthltd.Velmorant.WebView.info=true"));
    QProcess app;
    app.setProcessEnvironment(environment);
    app.start(program, { QStringLiteral("--ui-testing-open-main") });
    if (!app.waitForStarted(5000)) {
        run.failure = QStringLiteral("%1 did not start").arg(program);
        return run;
    }
    QByteArray log;
    const auto readLog = [&] { log += app.readAllStandardError() + app.readAllStandardOutput(); };

    // The window, shown and active, with its launch's work done.
    xcb_window_t window = XCB_WINDOW_NONE;
    QElapsedTimer waited;
    waited.start();
    while ((window = screen.windowWithRole("main")) == XCB_WINDOW_NONE || screen.activeWindow() != window) {
        if (waited.elapsed() > 40000) {
            run.failure = QStringLiteral("no active main window");
            return run;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(50);
    }
    Pinger pinger(screen.name());
    pingFor(pinger, screen, 3000, [] { return false; });
    const qint64 calm = pinger.now();
    pingFor(pinger, screen, 1000, [] { return false; });
    run.floor = pinger.longestSince(calm, window).milliseconds;

    const qint64 key = pinger.now();
    if (!screen.pressKey(QStringLiteral("End"))) {
        run.failure = QStringLiteral("no xdotool");
        return run;
    }
    const QRegularExpression steps(QStringLiteral("The web-engine module is loaded: ([^\\n]*)"));
    const bool loaded = pingFor(pinger, screen, 60000, [&] {
        readLog();
        return chat.requests > 0 && steps.match(QString::fromLocal8Bit(log)).hasMatch();
    });
    // The page's first frames come after its load.
    pingFor(pinger, screen, 2000, [] { return false; });
    const Pinger::Hold hold = pinger.longestSince(key, screen.windowWithRole("main"));
    run.hold = hold.milliseconds;
    run.holdAt = (hold.sentAt - key) / 1e6;
    readLog();
    run.steps = steps.match(QString::fromLocal8Bit(log)).captured(1);
    if (!loaded)
        run.failure = QStringLiteral("the chat page did not load (asked for %1 times)").arg(chat.requests);
    app.terminate();
    app.waitForFinished(20000);
    return run;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 2) {
        std::fprintf(stderr, "usage: %s PROGRAM [RUNS]\n", argv[0]);
        return 2;
    }
    const QString program = QFileInfo(arguments.at(1)).absoluteFilePath();
    const int runs = arguments.size() > 2 ? arguments.at(2).toInt() : 5;
    std::vector<double> holds;
    for (int index = 1; index <= runs; ++index) {
        const Run run = measure(program);
        if (!run.failure.isEmpty()) {
            std::fprintf(stderr, "run %d: %s\n", index, qPrintable(run.failure));
            return 1;
        }
        holds.push_back(run.hold);
        std::printf("run %d: longest hold %.0f ms (%.0f ms after the key), before the key %.0f ms; %s\n", index,
            run.hold, run.holdAt, run.floor, qPrintable(run.steps));
        std::fflush(stdout);
    }
    std::sort(holds.begin(), holds.end());
    std::printf("longest hold while the first page opens: median %.0f ms, most %.0f ms, of %d runs (load average %s)\n",
        holds[holds.size() / 2], holds.back(), runs, qPrintable(loadAverage()));
    return 0;
}
