/*
 * Runs a private D-Bus session hosting a Python notification server under dbus-run-session, and
 * talks to it two ways. A named Qt D-Bus connection goes to the bus address the script prints.
 * Line commands are written to the script's standard input. Its standard output is parsed by
 * readOutput, called while start waits, while waiting for notifications, and whenever a test reads
 * notifications or closures. start must succeed before bus() is connected; the destructor delivers
 * outstanding replies, drops the connection, and ends the process.
 */
#include "support/StandInNotificationServer.h"

#include "support/Await.h"

#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QFileInfo>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QUuid>

namespace velmorant::test {

namespace {

const QString interpreter = QStringLiteral("/usr/bin/python3");

QString fixture(const char *name)
{
    return QStringLiteral(VELMORANT_TEST_FIXTURES "/dbus/") + QLatin1String(name);
}

} // namespace

QString StandInNotificationServer::unavailableReason()
{
    // Checked in order, so the first missing tool is the one reported.
    if (QStandardPaths::findExecutable(QStringLiteral("dbus-run-session")).isEmpty())
        return QStringLiteral("dbus-run-session is not installed");
    if (!QFileInfo(interpreter).isExecutable())
        return QStringLiteral("/usr/bin/python3 is not installed");
    return {};
}

StandInNotificationServer::StandInNotificationServer(Mode mode)
    : m_mode(mode)
    , m_connectionName(QStringLiteral("stand-in-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    // Error output goes straight to the test's console, leaving standard output to the protocol
    // lines readOutput parses.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
}

StandInNotificationServer::~StandInNotificationServer()
{
    settle();
    QDBusConnection::disconnectFromBus(m_connectionName);
    // Nothing left to end when start was never called or the process has already exited.
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.closeWriteChannel(); // the server ends at the end of its input, and the bus with it
    // Waits up to 5 s for a clean exit, then kills the process and waits up to 2 s more.
    if (!processEventsUntil([&] { return m_process.state() == QProcess::NotRunning; }, 5000)) {
        m_process.kill();
        processEventsUntil([&] { return m_process.state() == QProcess::NotRunning; }, 2000);
    }
}

// The server answers calls in order and tells of a notification before answering it, so a
// caller may still be waiting for its answer. One more call answered means every earlier
// answer has been read; delivering them lets their callers finish before the bus goes.
void StandInNotificationServer::settle()
{
    const QDBusConnection connection = bus();
    if (!connection.isConnected())
        return;
    const QDBusPendingCall ping = connection.asyncCall(
        QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.Notifications"),
            QStringLiteral("/org/freedesktop/Notifications"), QStringLiteral("org.freedesktop.Notifications"),
            QStringLiteral("GetServerInformation")),
        2000);
    processEventsUntil([&] { return ping.isFinished(); }, 3000);
    QCoreApplication::processEvents();
    // Objects scheduled with deleteLater by the finished callers are deleted here, before the
    // destructor drops the connection.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool StandInNotificationServer::start(QString *error)
{
    QStringList arguments { QStringLiteral("--config-file=") + fixture("session.conf"), QStringLiteral("--"),
        interpreter, fixture("notification_server.py") };
    if (m_mode == Mode::noServer)
        arguments.append(QStringLiteral("--no-server"));
    m_process.start(QStringLiteral("dbus-run-session"), arguments);

    const bool ready = processEventsUntil(
        [&] {
            readOutput();
            // Stops as soon as the address is known or the process exits, whichever comes first,
            // else after 15 s.
            return !m_address.isEmpty() || m_process.state() == QProcess::NotRunning;
        },
        15000);
    // A process that exits without printing its address also lands here, reported with QProcess's
    // error string.
    if (!ready || m_address.isEmpty()) {
        *error = QStringLiteral("the stand-in server did not start: ") + m_process.errorString();
        return false;
    }
    const QDBusConnection connection = QDBusConnection::connectToBus(m_address, m_connectionName);
    if (!connection.isConnected()) {
        *error = QStringLiteral("could not connect to the private bus: ") + connection.lastError().message();
        return false;
    }
    return true;
}

QDBusConnection StandInNotificationServer::bus() const
{
    return QDBusConnection(m_connectionName);
}

void StandInNotificationServer::readOutput()
{
    m_buffer.append(m_process.readAllStandardOutput());
    qsizetype end;
    // Only complete lines are parsed; a partial line stays in m_buffer until its newline arrives
    // in a later read.
    while ((end = m_buffer.indexOf('\n')) >= 0) {
        const QByteArray line = m_buffer.left(end);
        m_buffer.remove(0, end + 1);
        // The offsets skip the prefix and its space: 6 for "READY " and "CLOSE ", 7 for "NOTIFY ".
        // Lines with any other prefix are dropped.
        if (line.startsWith("READY "))
            m_address = QString::fromUtf8(line.mid(6));
        else if (line.startsWith("NOTIFY "))
            m_notifications.push_back(QJsonDocument::fromJson(line.mid(7)).object());
        else if (line.startsWith("CLOSE "))
            m_closed.push_back(line.mid(6).toUInt());
    }
}

const std::vector<QJsonObject> &StandInNotificationServer::notifications()
{
    readOutput();
    return m_notifications;
}

bool StandInNotificationServer::waitForNotifications(std::size_t count, int timeoutMs)
{
    return processEventsUntil([&] { return notifications().size() >= count; }, timeoutMs);
}

void StandInNotificationServer::invoke(uint id, const QString &action)
{
    // Each command is one line; QProcess buffers the write and sends it when the event loop runs.
    m_process.write(QStringLiteral("invoke %1 %2\n").arg(id).arg(action).toUtf8());
}

void StandInNotificationServer::close(uint id)
{
    m_process.write(QStringLiteral("close %1\n").arg(id).toUtf8());
}

void StandInNotificationServer::stop()
{
    m_process.write("stop\n");
}

void StandInNotificationServer::serve()
{
    m_process.write("serve\n");
}

const std::vector<uint> &StandInNotificationServer::closedByApplication()
{
    readOutput();
    return m_closed;
}

} // namespace velmorant::test
